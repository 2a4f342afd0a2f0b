#include "common/stub_fm.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(STUB_FM)
}  // namespace PRCMU_NMS
