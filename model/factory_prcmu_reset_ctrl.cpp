#include "clock_reset/prcmu_reset_ctrl.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(PRCMU_RESET_CTRL)
}  // namespace PRCMU_NMS
