/*
 * Compiles the skeleton and register code of SWEDU and defines SWEDU_GetFactory.
 */
#include "model/model_factory.h"
#include "wakeup/swedu.h"

namespace PRCMU_NMS {
template class Skeleton<Component__SWEDU>;
template class RegisterDevice<Component__SWEDU>;
PRCMU_DEFINE_FACTORY(SWEDU)
}  // namespace PRCMU_NMS
