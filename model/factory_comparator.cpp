#include "model/model_factory.h"
#include "timebase/comparator.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(comparator)
}  // namespace PRCMU_NMS
