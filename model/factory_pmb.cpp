/*
 * Compiles the skeleton and register code of PMB and defines PMB_GetFactory.
 */
#include "clock_reset/pmb.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__PMB>;
template class RegisterDevice<Component__PMB>;
PRCMU_DEFINE_FACTORY(PMB)
}  // namespace PRCMU_NMS
