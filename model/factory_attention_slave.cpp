#include "model/model_factory.h"
#include "service/attention_slave.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(ATTENTION_SLAVE)
}  // namespace PRCMU_NMS
