/*
 * Compiles the skeleton code of TZSwitch and defines TZSwitch_GetFactory.
 */
#include "common/tz_switch.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__TZSwitch>;
PRCMU_DEFINE_FACTORY(TZSwitch)
}  // namespace PRCMU_NMS
