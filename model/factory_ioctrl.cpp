/*
 * Compiles the skeleton and register code of IOCTRL and defines IOCTRL_GetFactory.
 */
#include "model/model_factory.h"
#include "shared_periph/ioctrl.h"

namespace PRCMU_NMS {
template class Skeleton<Component__IOCTRL>;
template class RegisterDevice<Component__IOCTRL>;
PRCMU_DEFINE_FACTORY(IOCTRL)
}  // namespace PRCMU_NMS
