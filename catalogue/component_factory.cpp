#include "catalogue/component_factory.h"

#include <memory>
#include <vector>

namespace PRCMU_NMS {

void ComponentFactoryBase::publishSubComponent(sg::ComponentFactory* sub, const std::string& path, bool publish_own,
                                               const sg::ParameterFilter& filter) {
  if (!filter.hasEntries()) {
    publishComponent(sub, path, publish_own);
    return;
  }
  for (unsigned int i = 0; i < sub->getTargetCount(); ++i) {
    sg::TargetInfo* t = sub->getTargetInfo(i);
    if (t == nullptr) continue;
    if (t->instance_path.empty() && !publish_own) continue;
    const std::string full = t->instance_path.empty() ? path : path + "." + t->instance_path;
    // An entry with nothing to hide or re-default keeps its own records.
    if (!filter.changes(t->parameter_info, t->parameter_count, t->instance_path)) {
      publishTarget(*t, full);
      continue;
    }
    std::vector<eslapi::CADIParameterInfo_t> visible;
    visible.reserve(t->parameter_count);  // records are large: no regrowth
    filter.filter(t->parameter_info, t->parameter_count, t->instance_path, visible);
    // The copies belong to the entry (and to every later copy of it).
    struct Copies {
      eslapi::CADITargetInfo_t info;
      std::vector<eslapi::CADIParameterInfo_t> params;
    };
    auto copies = std::make_shared<Copies>();
    copies->info = *t->info;
    copies->info.numberOfParameters = static_cast<uint32_t>(visible.size());
    copies->params = std::move(visible);
    sg::TargetInfo entry;
    entry.info = &copies->info;
    entry.parameter_count = static_cast<uint32_t>(copies->params.size());
    entry.parameter_info = copies->params.empty() ? nullptr : copies->params.data();
    entry.storage = copies;
    publishTarget(entry, full);
  }
}

}  // namespace PRCMU_NMS
