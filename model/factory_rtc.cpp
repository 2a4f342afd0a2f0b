#include "cpu_periph/rtc.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(RTC)
}  // namespace PRCMU_NMS
