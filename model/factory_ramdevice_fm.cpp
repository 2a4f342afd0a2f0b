#include "common/ramdevice_fm.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(ramdevice_fm)
}  // namespace PRCMU_NMS
