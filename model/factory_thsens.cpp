/*
 * Compiles the skeleton and register code of THSENS and defines THSENS_GetFactory.
 */
#include "model/model_factory.h"
#include "shared_periph/thsens.h"

namespace PRCMU_NMS {
template class Skeleton<Component__THSENS>;
template class RegisterDevice<Component__THSENS>;
PRCMU_DEFINE_FACTORY(THSENS)
}  // namespace PRCMU_NMS
