/*
 * Compiles the skeleton and register code of ATTENTION_SLAVE and defines
 * ATTENTION_SLAVE_GetFactory.
 */
#include "model/model_factory.h"
#include "service/attention_slave.h"

namespace PRCMU_NMS {
template class Skeleton<Component__ATTENTION_SLAVE>;
template class RegisterDevice<Component__ATTENTION_SLAVE>;
PRCMU_DEFINE_FACTORY(ATTENTION_SLAVE)
}  // namespace PRCMU_NMS
