/*
 * Compiles the skeleton and register code of SCR and defines SCR_GetFactory.
 */
#include "cpu_periph/scr.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__SCR>;
template class RegisterDevice<Component__SCR>;
PRCMU_DEFINE_FACTORY(SCR)
}  // namespace PRCMU_NMS
