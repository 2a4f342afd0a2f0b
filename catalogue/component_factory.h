// What the catalogue layer knows of factories: the factory function of a type,
// the lookup of a factory by catalogue type name, and a factory base that
// publishes a sub-factory's targets through a parameter filter.
#pragma once

#include <string>

#include "platform/sg_factory.h"

namespace PRCMU_NMS {

// Factory function of a type.
using FactoryFn = sg::ComponentFactory* (*)();

// Factory function of any type a catalogue names (model, platform, M4 hub), or
// null.  The folder above the components (model/), which knows every type,
// gives it; the skeleton looks up its children's factories through it.
FactoryFn find_factory(const std::string& type);

// Appends the targets of a sub-factory, each passed through a filter first.
class ComponentFactoryBase : public sg::BasicComponentFactory {
 public:
  void publishSubComponent(sg::ComponentFactory* sub, const std::string& path, bool publish_own,
                           const sg::ParameterFilter& filter);
};

}  // namespace PRCMU_NMS
