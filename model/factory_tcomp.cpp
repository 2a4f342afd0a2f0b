#include "model/model_factory.h"
#include "timebase/tcomp.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(tcomp)
}  // namespace PRCMU_NMS
