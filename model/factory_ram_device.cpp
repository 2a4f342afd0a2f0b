/*
 * Compiles the skeleton code of RAMDevice and defines RAMDevice_GetFactory.
 */
#include "common/ram_device.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__RAMDevice>;
PRCMU_DEFINE_FACTORY(RAMDevice)
}  // namespace PRCMU_NMS
