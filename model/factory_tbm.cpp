/*
 * Compiles the skeleton and register code of tbm and defines tbm_GetFactory.
 */
#include "model/model_factory.h"
#include "timebase/tbm.h"

namespace PRCMU_NMS {
template class Skeleton<Component__tbm>;
template class RegisterDevice<Component__tbm>;
PRCMU_DEFINE_FACTORY(tbm)
}  // namespace PRCMU_NMS
