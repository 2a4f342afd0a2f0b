/*
 * Builds a factory for each model type and maps type names to factory functions. A factory starts
 * empty; the first query or publish call makes it publish its own catalogue record, then the
 * targets of its sub-components, which it obtains through the same name lookup. Since each
 * sub-factory fills itself in the same way when asked for its targets, one query at the top
 * unfolds the whole tree below it. Instantiation does not need the published list.
 */
#include "catalogue/factories.h"

#include <map>
#include <memory>
#include <vector>

#include "catalogue/catalogue_data.h"
#include "catalogue/components.h"
#include "catalogue/filters.h"
#include "catalogue/records.h"
#include "catalogue/skeleton.h"
#include "platform/m4_hub/m4_hub.h"

namespace PRCMU_NMS {

// Publishes each target of the sub-factory with a filtered copy of its parameter records, leaving
// the sub-factory's own records unchanged. A filter without entries takes the plain publishing
// path and copies nothing.
void ComponentFactoryBase::publishSubComponent(sg::ComponentFactory* sub, const std::string& path, bool publish_own,
                                               const sg::ParameterFilter& filter) {
  if (!filter.hasEntries()) {
    publishComponent(sub, path, publish_own);
    return;
  }
  for (unsigned int i = 0; i < sub->getTargetCount(); ++i) {
    sg::TargetInfo* t = sub->getTargetInfo(i);
    if (t == nullptr) continue;
    std::vector<eslapi::CADIParameterInfo_t> visible;
    filter.filter(t->parameter_info, t->parameter_count, t->instance_path, visible);
    // The copies belong to the entry (and to every later copy of it).
    struct Copies {
      eslapi::CADITargetInfo_t info;
      std::vector<eslapi::CADIParameterInfo_t> params;
    };
    auto copies = std::make_shared<Copies>();
    copies->info = *t->info;
    // The count must follow the filtered list, and is read before the move below empties it. With
    // 5 records of which 2 are hidden, both this field and the entry's parameter_count become 3.
    copies->info.numberOfParameters = static_cast<uint32_t>(visible.size());
    copies->params = std::move(visible);
    sg::TargetInfo entry;
    entry.info = &copies->info;
    entry.parameter_count = static_cast<uint32_t>(copies->params.size());
    entry.parameter_info = copies->params.empty() ? nullptr : copies->params.data();
    entry.instance_path = t->instance_path;
    // The entry holds raw pointers into the copies, so this shared ownership is what keeps them
    // valid after the loop iteration ends.
    entry.storage = copies;
    // Nested targets get the path as prefix: path "a" and instance path "b" give "a.b". An empty
    // instance path marks the sub-factory's own target, which appears only when publish_own is
    // set.
    if (!t->instance_path.empty())
      publishTarget(entry, path + "." + t->instance_path);
    else if (publish_own)
      publishTarget(entry, path);
  }
}

namespace {

// The factory of one model type; C is its component class.
template <class C>
class ModelFactory : public ComponentFactoryBase {
 public:
  explicit ModelFactory(const char* type) : type_(type) {}
  // Factories are not counted: one call destroys the object, so it must come from new and be
  // released once.
  void dereference() override { delete this; }
  unsigned int getTargetCount() override {
    if (!published_) lazyPublish();
    return ComponentFactoryBase::getTargetCount();
  }
  sg::TargetInfo* getTargetInfo(unsigned int index) override {
    if (!published_) lazyPublish();
    return index < getTargetCount() ? ComponentFactoryBase::getTargetInfo(index) : nullptr;
  }
  sg::TargetInfo* getTargetInfo(const std::string& path) override {
    if (!published_) lazyPublish();
    return ComponentFactoryBase::getTargetInfo(path);
  }
  sg::ComponentBase* instantiate(const std::string& name, sg::SimulationContext* context,
                                 const sg::Params& params) override {
    // Construction runs in two steps: the object, then the skeleton's
    // construction order, which may call the component's own hooks.
    C* c = new C(name.c_str(), context, params);
    c->construct(params);
    return c;
  }
  virtual void publishSubComponent(sg::ComponentFactory* sub, const std::string& path, bool own,
                                   const sg::ParameterFilter& filter) {
    if (!published_) lazyPublish();
    ComponentFactoryBase::publishSubComponent(sub, path, own, filter);
  }
  virtual void publishComponent(sg::ComponentFactory* sub, const std::string& path, bool own) {
    if (!published_) lazyPublish();
    sg::BasicComponentFactory::publishComponent(sub, path, own);
  }

 private:
  // Fills the target list once. A type that is unknown or does not publish leaves it empty, yet
  // still counts as published. The base-class qualifiers on the publishing calls matter: this
  // class's own versions would call back here while published_ is still false and recurse without
  // end.
  void lazyPublish() {
    const catalogue::TypeRow* t = catalogue::find_type(type_);
    if (t != nullptr && t->publishes) {
      catalogue::TypeRecords& r = catalogue::records_of(*t);
      sg::TargetInfo own;
      own.info = &r.info;
      own.parameter_count = static_cast<uint32_t>(r.count());
      own.parameter_info = r.params.data();
      publishTarget(own, "");
      for (size_t i = 0; i < t->sub_count; ++i) {
        const catalogue::SubComponentRow& s = t->subs[i];
        FactoryFn fn = find_factory(s.type);
        // A sub-component whose type has no factory is left out of the list, and the rest are
        // still published.
        if (fn == nullptr) continue;
        sg::ComponentFactory* sub = fn();
        if (s.filter != nullptr) {
          std::unique_ptr<DataParameterFilter> f = make_filter(s.filter);
          if (f != nullptr)
            ComponentFactoryBase::publishSubComponent(sub, s.instance, true, *f);
          else
            sg::BasicComponentFactory::publishComponent(sub, s.instance, true);
        } else {
          sg::BasicComponentFactory::publishComponent(sub, s.instance, true);
        }
        sub->dereference();
      }
    }
    published_ = true;
  }

  // Only the pointer is kept, so the name must outlive the factory; the macro below passes a
  // string literal.
  const char* type_;
  bool published_ = false;
};

}  // namespace

// The token T supplies the component class, the function name and the catalogue key, so its
// spelling must match the type name in the catalogue exactly.
#define PRCMU_DEFINE_FACTORY(T)                                                        \
  namespace {                                                                          \
  class T##_ComponentFactoryClass final : public ModelFactory<Component__##T> {        \
   public:                                                                             \
    T##_ComponentFactoryClass() : ModelFactory(#T) {}                                  \
  };                                                                                   \
  }                                                                                    \
  sg::ComponentFactory* T##_GetFactory() { return new T##_ComponentFactoryClass(); }
PRCMU_MODEL_TYPES(PRCMU_DEFINE_FACTORY)
#undef PRCMU_DEFINE_FACTORY

FactoryFn find_factory(const std::string& type) {
  // Built on the first call. Model types come from the shared list, while platform types and the
  // hub are added by hand under the names that sub-component rows use.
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

