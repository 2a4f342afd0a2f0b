#include "model/model_factory.h"
#include "service/prcmu_p1.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(prcmu_p1)
}  // namespace PRCMU_NMS
