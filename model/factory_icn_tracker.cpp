/*
 * Compiles the skeleton and register code of ICN_TRACKER and defines ICN_TRACKER_GetFactory.
 */
#include "model/model_factory.h"
#include "shared_periph/icn_tracker.h"

namespace PRCMU_NMS {
template class Skeleton<Component__ICN_TRACKER>;
template class RegisterDevice<Component__ICN_TRACKER>;
PRCMU_DEFINE_FACTORY(ICN_TRACKER)
}  // namespace PRCMU_NMS
