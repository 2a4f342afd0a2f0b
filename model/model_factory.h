// The factory of a model type: it publishes the type's catalogue entry and
// those of its sub-components (on first use), and makes the component.  Only
// the making depends on the component class.  It instantiates the class's
// whole skeleton, several seconds of compiling per type, so each type's
// factory is defined in a file of its own (model/factory_<header>.cpp).
#pragma once

#include <string>

#include "catalogue/component_factory.h"
#include "model/factories.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/sg_params.h"

namespace PRCMU_NMS {

// What the factories of all types share: the targets of the type's catalogue
// entry, published when the factory is first asked for them.
class CatalogueTypeFactory : public ComponentFactoryBase {
 public:
  explicit CatalogueTypeFactory(const char* type) : type_(type) {}
  void dereference() override { delete this; }
  unsigned int getTargetCount() override;
  sg::TargetInfo* getTargetInfo(unsigned int index) override;
  sg::TargetInfo* getTargetInfo(const std::string& path) override;
  virtual void publishSubComponent(sg::ComponentFactory* sub, const std::string& path, bool own,
                                   const sg::ParameterFilter& filter);
  virtual void publishComponent(sg::ComponentFactory* sub, const std::string& path, bool own);

 private:
  void lazyPublish();

  const char* type_;
  bool published_ = false;
};

// The factory of one model type; C is its component class.
template <class C>
class ModelFactory final : public CatalogueTypeFactory {
 public:
  using CatalogueTypeFactory::CatalogueTypeFactory;
  sg::ComponentBase* instantiate(const std::string& name, sg::SimulationContext* context,
                                 const sg::Params& params) override {
    // Construction runs in two steps: the object, then the skeleton's
    // construction order, which may call the component's own hooks.
    C* c = new C(name.c_str(), context, params);
    c->construct(params);
    return c;
  }
};

}  // namespace PRCMU_NMS

// Defines the factory function of type T, whose class is Component__T, in
// namespace PRCMU_NMS.
#define PRCMU_DEFINE_FACTORY(T) \
  sg::ComponentFactory* T##_GetFactory() { return new ModelFactory<Component__##T>(#T); }
