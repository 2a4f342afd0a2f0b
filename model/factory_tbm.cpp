#include "model/model_factory.h"
#include "timebase/tbm.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(tbm)
}  // namespace PRCMU_NMS
