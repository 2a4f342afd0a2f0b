#include "model/model_factory.h"
#include "shared_periph/pwl.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(PWL)
}  // namespace PRCMU_NMS
