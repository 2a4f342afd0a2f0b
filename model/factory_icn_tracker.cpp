#include "model/model_factory.h"
#include "shared_periph/icn_tracker.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(ICN_TRACKER)
}  // namespace PRCMU_NMS
