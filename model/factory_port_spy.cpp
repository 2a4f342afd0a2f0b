/*
 * Compiles the skeleton code of PORT_SPY and defines PORT_SPY_GetFactory.
 */
#include "common/port_spy.h"
#include "model/model_factory.h"

namespace PRCMU_NMS {
template class Skeleton<Component__PORT_SPY>;
PRCMU_DEFINE_FACTORY(PORT_SPY)
}  // namespace PRCMU_NMS
