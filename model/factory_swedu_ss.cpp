/*
 * Compiles the skeleton code of SWEDU_SS and defines SWEDU_SS_GetFactory.
 */
#include "model/model_factory.h"
#include "wakeup/swedu_ss.h"

namespace PRCMU_NMS {
template class Skeleton<Component__SWEDU_SS>;
PRCMU_DEFINE_FACTORY(SWEDU_SS)
}  // namespace PRCMU_NMS
