/*
 * Compiles the skeleton code of STUB_FM and defines STUB_FM_GetFactory.
 */
#include "common/stub_fm.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__STUB_FM>;
PRCMU_DEFINE_FACTORY(STUB_FM)
}  // namespace PRCMU_NMS
