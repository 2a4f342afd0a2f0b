#include "cpu_periph/rtt.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(RTT)
}  // namespace PRCMU_NMS
