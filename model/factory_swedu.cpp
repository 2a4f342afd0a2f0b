#include "model/model_factory.h"
#include "wakeup/swedu.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(SWEDU)
}  // namespace PRCMU_NMS
