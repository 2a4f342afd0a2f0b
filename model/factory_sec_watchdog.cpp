#include "model/model_factory.h"
#include "service/sec_watchdog.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(SEC_WATCHDOG)
}  // namespace PRCMU_NMS
