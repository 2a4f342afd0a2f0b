/*
 * Compiles the skeleton and register code of PRCMU_RESET_CTRL and defines
 * PRCMU_RESET_CTRL_GetFactory.
 */
#include "clock_reset/prcmu_reset_ctrl.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__PRCMU_RESET_CTRL>;
template class RegisterDevice<Component__PRCMU_RESET_CTRL>;
PRCMU_DEFINE_FACTORY(PRCMU_RESET_CTRL)
}  // namespace PRCMU_NMS
