/*
 * Compiles the skeleton code of periph_prcmu and defines periph_prcmu_GetFactory.
 */
#include "cpu_periph/periph_prcmu.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__periph_prcmu>;
PRCMU_DEFINE_FACTORY(periph_prcmu)
}  // namespace PRCMU_NMS
