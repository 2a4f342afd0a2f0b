/*
 * Compiles the skeleton code of OrGate8 and defines OrGate8_GetFactory.
 */
#include "common/or_gate8.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__OrGate8>;
PRCMU_DEFINE_FACTORY(OrGate8)
}  // namespace PRCMU_NMS
