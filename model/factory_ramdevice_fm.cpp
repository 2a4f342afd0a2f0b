/*
 * Compiles the skeleton code of ramdevice_fm and defines ramdevice_fm_GetFactory.
 */
#include "common/ramdevice_fm.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__ramdevice_fm>;
PRCMU_DEFINE_FACTORY(ramdevice_fm)
}  // namespace PRCMU_NMS
