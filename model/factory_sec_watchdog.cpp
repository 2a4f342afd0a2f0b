/*
 * Compiles the skeleton and register code of SEC_WATCHDOG and defines SEC_WATCHDOG_GetFactory.
 */
#include "model/model_factory.h"
#include "service/sec_watchdog.h"

namespace PRCMU_NMS {
template class Skeleton<Component__SEC_WATCHDOG>;
template class RegisterDevice<Component__SEC_WATCHDOG>;
PRCMU_DEFINE_FACTORY(SEC_WATCHDOG)
}  // namespace PRCMU_NMS
