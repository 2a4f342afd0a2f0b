/*
 * Fills a factory's target list from the catalogue the first time it is needed. Each query or
 * publishing call first runs lazyPublish unless published_ is set, then hands over to the base
 * class. Sub-components are found by type name through find_factory and published under their
 * instance names.
 */
#include "model/model_factory.h"

#include <memory>

#include "catalogue/catalogue_data.h"
#include "catalogue/filters.h"
#include "catalogue/records.h"

namespace PRCMU_NMS {

unsigned int CatalogueTypeFactory::getTargetCount() {
  if (!published_) lazyPublish();
  return ComponentFactoryBase::getTargetCount();
}

sg::TargetInfo* CatalogueTypeFactory::getTargetInfo(unsigned int index) {
  if (!published_) lazyPublish();
  return index < getTargetCount() ? ComponentFactoryBase::getTargetInfo(index) : nullptr;
}

sg::TargetInfo* CatalogueTypeFactory::getTargetInfo(const std::string& path) {
  if (!published_) lazyPublish();
  return ComponentFactoryBase::getTargetInfo(path);
}

void CatalogueTypeFactory::publishSubComponent(sg::ComponentFactory* sub, const std::string& path, bool own,
                                               const sg::ParameterFilter& filter) {
  if (!published_) lazyPublish();
  ComponentFactoryBase::publishSubComponent(sub, path, own, filter);
}

void CatalogueTypeFactory::publishComponent(sg::ComponentFactory* sub, const std::string& path, bool own) {
  if (!published_) lazyPublish();
  sg::BasicComponentFactory::publishComponent(sub, path, own);
}

// The publishing calls below name their base class because published_ is still false: the
// overrides here would enter lazyPublish again without end.
void CatalogueTypeFactory::lazyPublish() {
  const catalogue::TypeRow* t = catalogue::find_type(type_);
  // A type that is unknown or does not publish gets no targets, yet still counts as published.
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
      if (fn == nullptr) continue;
      sg::ComponentFactory* sub = fn();
      if (s.filter != nullptr) {
        // A filter name without a shared filter falls back to publishing the sub-component
        // unfiltered.
        const DataParameterFilter* f = shared_filter(s.filter);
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

}  // namespace PRCMU_NMS
