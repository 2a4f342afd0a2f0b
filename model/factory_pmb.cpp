#include "clock_reset/pmb.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(PMB)
}  // namespace PRCMU_NMS
