/*
 * Compiles the skeleton code of comparator and defines comparator_GetFactory.
 */
#include "model/model_factory.h"
#include "timebase/comparator.h"

namespace PRCMU_NMS {
template class Skeleton<Component__comparator>;
PRCMU_DEFINE_FACTORY(comparator)
}  // namespace PRCMU_NMS
