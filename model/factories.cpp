// The lookup of a factory by catalogue type name, over the model's list of
// types and the platform's and the M4 hub's own components.
#include "model/factories.h"

#include <map>
#include <string>

#include "catalogue/component_factory.h"
#include "platform/m4_hub/m4_hub.h"
#include "platform/pv_components.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

FactoryFn find_factory(const std::string& type) {
  static const std::map<std::string, FactoryFn> table = {
#define PRCMU_FACTORY_ENTRY(T) {#T, &T##_GetFactory},
      PRCMU_MODEL_TYPES(PRCMU_FACTORY_ENTRY)
#undef PRCMU_FACTORY_ENTRY
      {"PVBusSlave", &::PVBusSlave_GetFactory},
      {"PVBusDecoder", &::PVBusDecoder_GetFactory},
      {"PVBusMapper", &::PVBusMapper_GetFactory},
      {"ClockTimer", &::ClockTimer_GetFactory},
      {"ClockDivider", &::ClockDivider_GetFactory},
      {"M4_HUB", &M4_HUB_NMS::M4_HUB_GetFactory},
  };
  auto it = table.find(type);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace PRCMU_NMS
