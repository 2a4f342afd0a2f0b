/*
 * Compiles the skeleton and register code of PWL and defines PWL_GetFactory.
 */
#include "model/model_factory.h"
#include "shared_periph/pwl.h"

namespace PRCMU_NMS {
template class Skeleton<Component__PWL>;
template class RegisterDevice<Component__PWL>;
PRCMU_DEFINE_FACTORY(PWL)
}  // namespace PRCMU_NMS
