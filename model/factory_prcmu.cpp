/*
 * Compiles the skeleton code of PRCMU and defines PRCMU_GetFactory.
 */
#include "model/model_factory.h"
#include "top/prcmu.h"

namespace PRCMU_NMS {
template class Skeleton<Component__PRCMU>;
PRCMU_DEFINE_FACTORY(PRCMU)
}  // namespace PRCMU_NMS
