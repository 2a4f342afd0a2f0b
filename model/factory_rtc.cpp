/*
 * Compiles the skeleton and register code of RTC and defines RTC_GetFactory.
 */
#include "cpu_periph/rtc.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__RTC>;
template class RegisterDevice<Component__RTC>;
PRCMU_DEFINE_FACTORY(RTC)
}  // namespace PRCMU_NMS
