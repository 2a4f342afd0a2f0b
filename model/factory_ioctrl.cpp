#include "model/model_factory.h"
#include "shared_periph/ioctrl.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(IOCTRL)
}  // namespace PRCMU_NMS
