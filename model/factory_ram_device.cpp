#include "common/ram_device.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(RAMDevice)
}  // namespace PRCMU_NMS
