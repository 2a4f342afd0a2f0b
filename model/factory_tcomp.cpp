/*
 * Compiles the skeleton and register code of tcomp and defines tcomp_GetFactory.
 */
#include "model/model_factory.h"
#include "timebase/tcomp.h"

namespace PRCMU_NMS {
template class Skeleton<Component__tcomp>;
template class RegisterDevice<Component__tcomp>;
PRCMU_DEFINE_FACTORY(tcomp)
}  // namespace PRCMU_NMS
