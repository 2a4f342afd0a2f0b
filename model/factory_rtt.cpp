/*
 * Compiles the skeleton and register code of RTT and defines RTT_GetFactory.
 */
#include "cpu_periph/rtt.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__RTT>;
template class RegisterDevice<Component__RTT>;
PRCMU_DEFINE_FACTORY(RTT)
}  // namespace PRCMU_NMS
