#include "model/model_factory.h"
#include "wakeup/swedu_ss.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(SWEDU_SS)
}  // namespace PRCMU_NMS
