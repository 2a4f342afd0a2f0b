#include "cpu_periph/scr.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(SCR)
}  // namespace PRCMU_NMS
