/*
 * Compiles the skeleton code of prcmu_p1 and defines prcmu_p1_GetFactory.
 */
#include "model/model_factory.h"
#include "service/prcmu_p1.h"

namespace PRCMU_NMS {
template class Skeleton<Component__prcmu_p1>;
PRCMU_DEFINE_FACTORY(prcmu_p1)
}  // namespace PRCMU_NMS
