#include "model/model_factory.h"
#include "service/rng.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(RNG)
}  // namespace PRCMU_NMS
