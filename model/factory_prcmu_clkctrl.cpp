#include "clock_reset/prcmu_clkctrl.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(PRCMU_CLKCTRL)
}  // namespace PRCMU_NMS
