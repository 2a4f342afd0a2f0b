#include "common/device_state_wr.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(DeviceState_wr)
}  // namespace PRCMU_NMS
