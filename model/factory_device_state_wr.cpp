/*
 * Compiles the skeleton code of DeviceState_wr and defines DeviceState_wr_GetFactory.
 */
#include "common/device_state_wr.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__DeviceState_wr>;
PRCMU_DEFINE_FACTORY(DeviceState_wr)
}  // namespace PRCMU_NMS
