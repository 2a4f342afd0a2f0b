/*
 * Compiles the skeleton code of prcmu_p2 and defines prcmu_p2_GetFactory.
 */
#include "model/model_factory.h"
#include "shared_periph/prcmu_p2.h"

namespace PRCMU_NMS {
template class Skeleton<Component__prcmu_p2>;
PRCMU_DEFINE_FACTORY(prcmu_p2)
}  // namespace PRCMU_NMS
