#include "common/port_spy.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
PRCMU_DEFINE_FACTORY(PORT_SPY)
}  // namespace PRCMU_NMS
