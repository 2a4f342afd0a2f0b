#include "common/or_gate8.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(OrGate8)
}  // namespace PRCMU_NMS
