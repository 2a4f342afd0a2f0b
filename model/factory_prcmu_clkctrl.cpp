/*
 * Compiles the skeleton and register code of PRCMU_CLKCTRL and defines PRCMU_CLKCTRL_GetFactory.
 */
#include "clock_reset/prcmu_clkctrl.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__PRCMU_CLKCTRL>;
template class RegisterDevice<Component__PRCMU_CLKCTRL>;
PRCMU_DEFINE_FACTORY(PRCMU_CLKCTRL)
}  // namespace PRCMU_NMS
