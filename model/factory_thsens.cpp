#include "model/model_factory.h"
#include "shared_periph/thsens.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(THSENS)
}  // namespace PRCMU_NMS
