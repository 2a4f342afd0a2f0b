/*
 * Compiles the skeleton and register code of PRCMU_REG and defines PRCMU_REG_GetFactory.
 */
#include "model/model_factory.h"
#include "prcmu_reg/prcmu_reg.h"

namespace PRCMU_NMS {
template class Skeleton<Component__PRCMU_REG>;
template class RegisterDevice<Component__PRCMU_REG>;
PRCMU_DEFINE_FACTORY(PRCMU_REG)
}  // namespace PRCMU_NMS
