#include "model/model_factory.h"
#include "prcmu_reg/prcmu_reg.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(PRCMU_REG)
}  // namespace PRCMU_NMS
