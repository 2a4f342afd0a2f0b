/*
 * Compiles the skeleton and register code of RNG and defines RNG_GetFactory.
 */
#include "model/model_factory.h"
#include "service/rng.h"

namespace PRCMU_NMS {
template class Skeleton<Component__RNG>;
template class RegisterDevice<Component__RNG>;
PRCMU_DEFINE_FACTORY(RNG)
}  // namespace PRCMU_NMS
