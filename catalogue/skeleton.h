// What every component of the model shares: construction, the "$control"
// lifecycle entries with their forwarding to children, the property map, the
// parameter accessors, the debug-port behaviours and the debug view.
//
// A component derives from Skeleton<Component__X> and gives only what is its
// own: ports and members, a spec() table (catalogue type, parameter bindings,
// registers, children), its port hooks (bind_ports, publish_ports,
// connect_ports) and the lifecycle bodies it has (hiding init(), reset(level),
// terminate()... of the skeleton, which only forward to the children).
//
// Its constructor calls construct(params) last; construct runs the fixed
// construction order:
//   3 read own parameters (unclamped)        9  bind the debug-port behaviours
//   4 create the filters of filtered children 10 connect the children's $control
//   5 fill the property map                   11 reset_resources__()
//   6 copy the own catalogue entry            12 bind_ports()
//   7 create the children                     13 publish_ports()
//   8 bind the 18 $control behaviours         14 connect_ports()
//                                             15 write every parameter again
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "catalogue/catalogue_data.h"
#include "catalogue/cadi_view.h"
#include "catalogue/factories.h"
#include "catalogue/filters.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

// Factory function of any type a catalogue names (model, platform, M4 hub), or null.
FactoryFn find_factory(const std::string& type);

// One own parameter: its name and the member that stores it.
template <class D>
struct ParamBinding {
  using Member = std::variant<bool D::*, uint32_t D::*, int32_t D::*, uint64_t D::*, std::string D::*>;
  const char* name;
  Member member;
  // Default used only by types without a catalogue entry of their own.
  int64_t fallback_default = 0;
  const char* fallback_text = "";
};

// One register: offset as registerRead/registerWrite see it, name, reset value,
// the member word that holds it, and whether the debug view lists it.
template <class D>
struct RegisterSpec {
  uint32_t offset;
  const char* name;
  uint32_t reset_value;
  uint32_t D::*member;
  bool listed = true;
  const char* description = "";
};

// One child, in creation order.
struct ChildSpec {
  const char* instance;
  FactoryFn factory;
  const char* filter;  // filter name (without "ParameterFilter_"), or nullptr
  // True when the created object is of the class the parent expects.
  bool (*expected)(sg::ComponentBase*) = nullptr;
};

template <class T>
bool is_a(sg::ComponentBase* c) {
  return dynamic_cast<T*>(c) != nullptr;
}

template <class D>
struct ComponentSpec {
  const char* type;  // catalogue type name, e.g. "STUB_FM"
  std::vector<ParamBinding<D>> params;
  std::vector<RegisterSpec<D>> registers;
  std::vector<ChildSpec> children;
};

// Helpers written once for every skeleton instantiation.
namespace skeleton_detail {
void fill_properties(std::map<std::string, std::string>& props, const catalogue::TypeSpec* type);
// Reads the own catalogue entry through a fresh factory of the type.
void read_own_entry(FactoryFn own_factory, std::vector<eslapi::CADIParameterInfo_t>& out);
void report_child_error(const std::string& parent_path, const char* instance, const char* what);
eslapi::CADIReturn_t get_parameters(const std::vector<eslapi::CADIParameterInfo_t>& list, uint32_t start,
                                    uint32_t wanted, uint32_t* count, eslapi::CADIParameterInfo_t* out);
eslapi::CADIReturn_t get_parameter_info(const std::vector<eslapi::CADIParameterInfo_t>& list,
                                        const std::string& name, eslapi::CADIParameterInfo_t* out);
bool forward_parameter_to_subcomponent(CADIParameterProxy* proxy, const char* name, int64_t value, const char* text);
// Writes the values a filter forces into a child's parameter subset.
void apply_forced_entry(sg::Params& subset, const catalogue::FilterEntrySpec& entry, uint64_t value);
}  // namespace skeleton_detail

template <class D>
class Skeleton : public SystemGenComponent {
 public:
  using View = Component_CADI<D>;

  Skeleton(const char* name, sg::SimulationContext* context, const sg::Params& params)
      : SystemGenComponent(name ? name : "", context, params) {}

  // A tree destroyed without terminate still releases its views.
  ~Skeleton() override { freeCADIResources__(); }

  std::string getClassName() const override { return D::kClassName; }

  // ---- lifecycle bodies: forwarding only; components hide what they extend --
  void init() { forward([](Ctrl& c) { if (!c.init.empty()) c.init(); }); }
  void interconnect() { forward([](Ctrl& c) { if (!c.interconnect.empty()) c.interconnect(); }); }
  void reset(int level) { forward([level](Ctrl& c) { if (!c.reset.empty()) c.reset(level); }); }
  void reset(int level, int, char**) { static_cast<D*>(this)->reset(level); }
  void loadApplicationFile(const std::string& name) {
    forward([&name](Ctrl& c) { if (!c.loadApplicationFile.empty()) c.loadApplicationFile(name); });
  }
  void disconnect() { forward([](Ctrl& c) { if (!c.disconnect.empty()) c.disconnect(); }); }
  void terminate() { forward([](Ctrl& c) { if (!c.terminate.empty()) c.terminate(); }); }
  void step() { forward([](Ctrl& c) { if (!c.step.empty()) c.step(); }); }

  // ---- $control entries -----------------------------------------------------
  void control_port__configure(const sg::Params& params) {
    for (size_t i = 0; i < children_.size(); ++i) {
      Ctrl& c = *child_ctrl_[i];
      if (!c.configure.empty()) c.configure(params.getParamsFor(spec().children[i].instance));
    }
    // Every configure builds the view, the debug-interface map and the proxies
    // afresh.  A second configure replaces the view instead of leaking it, and
    // a map left from before (by a configure before terminate, or by a
    // populateCADIMap before any view existed) is dropped, so that the map
    // never names a freed view or none.
    freeCADIResources__();
    cadi_map.clear();
    view_ = new View(static_cast<D*>(this), getSimulationContext() ? getSimulationContext()->getSystemComponentBase()
                                                                   : nullptr);
    view_->cadi_port.connectTo(cadi_port);
    CADIMap scratch;
    control_port__populateCADIMap(scratch, "");
    view_->EnableSubComponentCADIImport();
  }
  void control_port__reset(int level) {
    reset_resources__();
    static_cast<D*>(this)->reset(level);
  }
  void control_port__terminate() {
    static_cast<D*>(this)->terminate();
    freeCADIResources__();
  }
  void control_port__populateCADIMap(CADIMap& out, const std::string& prefix) {
    if (cadi_map.empty()) {
      cadi_map[getName()] = view_;
      const std::string p = getName() + ".";
      for (size_t i = 0; i < children_.size(); ++i) {
        CADIMap m;
        Ctrl& c = *child_ctrl_[i];
        if (!c.populateCADIMap.empty()) c.populateCADIMap(m, "");
        insertCADIMap__(p, m);
        if (filters_[i] != nullptr) {
          eslapi::CADI* cadi = obtainCADI__(spec().children[i].instance, m);
          if (cadi != nullptr) {
            delete proxies_[i];
            proxies_[i] = new CADIParameterProxy(cadi, filters_[i].get());
          }
        }
      }
    }
    for (const auto& e : cadi_map) out.emplace(prefix + e.first, e.second);
  }
  std::string control_port__getProperty(const std::string& key) {
    auto it = properties.find(key);
    return it == properties.end() ? std::string() : it->second;
  }
  std::string control_port__bypass(const std::string&) { return std::string(); }
  std::string control_port__callSimEngine(const std::string&) { return std::string(); }
  void control_port__run() {}
  void control_port__stop() {}
  void control_port__idle() {}
  void control_port__quit() {}
  void control_port__setSimulationEngine(SimulationEngine*) {}
  void control_port__message(const std::string&, int) {}

  // ---- debug-view support ---------------------------------------------------
  void insertCADIMap__(std::string prefix, const CADIMap& source) {
    for (const auto& e : source) cadi_map[prefix + e.first] = e.second;
  }
  eslapi::CADI* obtainCADI__(const std::string& name, const CADIMap& source) {
    auto it = source.find(name);
    if (it == source.end() || it->second == nullptr) return nullptr;
    return static_cast<eslapi::CADI*>(it->second->ObtainInterface("eslapi.CADI2", 0, nullptr));
  }
  void freeCADIResources__() {
    for (CADIParameterProxy*& p : proxies_) {
      delete p;
      p = nullptr;
    }
    delete view_;
    view_ = nullptr;
  }
  View* cadi() const { return view_; }
  CADIParameterProxy* parameterProxy(size_t child) const { return child < proxies_.size() ? proxies_[child] : nullptr; }

  void simHalt() { view_->StopSimulation(); }
  void simRun() { view_->CADIExecContinue(); }
  bool simIsRunning() {
    uint32_t mode = 0;
    view_->CADIExecGetMode(&mode);
    return mode != 0;
  }
  void simReset(unsigned int level) { view_->CADIExecReset(level); }
  void simShutdown() { cadi_port.simShutdown(); }

  // ---- debug-port behaviours ------------------------------------------------
  eslapi::CADIReturn_t cadiPort__GetParameters(uint32_t start, uint32_t wanted, uint32_t* count,
                                               eslapi::CADIParameterInfo_t* out) {
    return skeleton_detail::get_parameters(param_infos_, start, wanted, count, out);
  }
  eslapi::CADIReturn_t cadiPort__GetParameterInfo(const std::string& name, eslapi::CADIParameterInfo_t* out) {
    return skeleton_detail::get_parameter_info(param_infos_, name, out);
  }
  eslapi::CADIReturn_t cadiPort__GetProperty(const std::string& key, std::string& value) {
    auto it = properties.find(key);
    if (it == properties.end()) {
      value.clear();
      return eslapi::CADI_STATUS_GeneralError;
    }
    value = it->second;
    return eslapi::CADI_STATUS_OK;
  }
  void cadiPort__LoadApplicationFile(const std::string& name) {
    static_cast<D*>(this)->loadApplicationFile(name);
    applications[name] = "";
  }
  void cadiPort__GetApplicationsAndCommandLineParams(std::map<std::string, std::string>& out) {
    if (&out != &applications) out = applications;
  }

  // ---- parameter access -----------------------------------------------------
  uint32_t paramNameToParamAccessFuncID(const std::string& name) const {
    uint32_t id = name.empty() ? 0xFFFFFFFFu : 0u;
    for (const ParamBinding<D>& b : spec().params)
      if (name == b.name) id = id_of(b);
    return id;
  }
  eslapi::CADIReturn_t parameter_read_func(uint32_t id, int64_t* out) {
    if (out == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || std::holds_alternative<std::string D::*>(b->member)) {
      std::printf("error: %s::parameter_read_func: undefined parameter id '0x%08x'\n", D::kClassName, id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    *out = read_member(*b);
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_write_func(uint32_t id, const int64_t* value) {
    if (value == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || std::holds_alternative<std::string D::*>(b->member)) {
      std::printf("error: %s::parameter_write_func: undefined parameter id '0x%08x'\n", D::kClassName, id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    write_member(*b, *value);
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_read_string_func(uint32_t id, std::string& out) {
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || !std::holds_alternative<std::string D::*>(b->member)) {
      std::printf("error: %s::parameter_read_string_func: undefined parameter id '0x%08x'\n", D::kClassName, id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    out = derived().*std::get<std::string D::*>(b->member);
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_write_string_func(uint32_t id, const std::string& value) {
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || !std::holds_alternative<std::string D::*>(b->member)) {
      std::printf("error: %s::parameter_write_string_func: undefined parameter id '0x%08x'\n", D::kClassName, id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    derived().*std::get<std::string D::*>(b->member) = value;
    return eslapi::CADI_STATUS_OK;
  }
  bool ForwardParameterValueToSubcomponent(CADIParameterProxy* proxy, const char* name, int64_t value,
                                           const char* text) {
    return skeleton_detail::forward_parameter_to_subcomponent(proxy, name, value, text);
  }

  // Sets every register member to its reset value.
  void reset_resources__() {
    for (const RegisterSpec<D>& r : spec().registers) derived().*(r.member) = r.reset_value;
  }

  const std::vector<eslapi::CADIParameterInfo_t>& parameterInfos() const { return param_infos_; }

  // Child in creation order (null when it could not be created or has an
  // unexpected class).
  sg::ComponentBase* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  sg::ComponentBase* child(const std::string& instance) const {
    for (size_t i = 0; i < children_.size(); ++i)
      if (instance == spec().children[i].instance) return children_[i];
    return nullptr;
  }
  template <class T>
  T* child_as(const std::string& instance) const {
    return dynamic_cast<T*>(child(instance));
  }
  // A published port of a child, or of this component for the empty instance.
  sg::Port* port_of(const std::string& instance, const char* port, int index = -1) {
    sg::ComponentBase* c = instance.empty() ? this : child(instance);
    if (c == nullptr) return nullptr;
    return index < 0 ? c->findPort(port) : c->findPort(port, static_cast<unsigned>(index));
  }
  // Joins two ports found by name; a missing end is skipped (the missing child
  // has already been reported).
  void join(sg::Port* master, sg::Port* slave) {
    if (master != nullptr && slave != nullptr) master->connectTo(slave);
  }

  static const ComponentSpec<D>& spec() { return D::spec(); }

 protected:
  using Ctrl = PRCMU__Builtin__ControlProtocol;

  // Port hooks; components hide the ones they need.
  void bind_ports() {}
  void publish_ports() {}
  void connect_ports() {}

  // Runs construction steps 3 to 15.  Called last by the component's constructor.
  void construct(const sg::Params& params) {
    const ComponentSpec<D>& s = spec();
    const catalogue::TypeSpec* type = catalogue::find_type(s.type);
    // 3. own parameters, unclamped, with the published defaults
    for (const ParamBinding<D>& b : s.params) {
      const catalogue::ParamSpec* ps = catalogue_param(type, b.name);
      if (std::holds_alternative<std::string D::*>(b.member)) {
        derived().*std::get<std::string D::*>(b.member) =
            GetParameterValue(params, b.name, std::string(ps ? ps->default_text : b.fallback_text));
      } else {
        write_member(b, GetParameterValue(params, b.name, ps ? ps->default_int : b.fallback_default,
                                          catalogue::kMin64, catalogue::kMax64));
      }
    }
    // 4. filters of the filtered children
    filters_.resize(s.children.size());
    proxies_.assign(s.children.size(), nullptr);
    for (size_t i = 0; i < s.children.size(); ++i)
      if (s.children[i].filter != nullptr) filters_[i] = make_filter(s.children[i].filter);
    // 5. properties
    skeleton_detail::fill_properties(properties, type);
    // 6. own catalogue entry
    skeleton_detail::read_own_entry(find_factory(s.type), param_infos_);
    // 7. children
    create_children(params);
    // 8. $control
    bind_control();
    // 9. debug port
    cadi_port.GetParameters.bind(this, &Skeleton::cadiPort__GetParameters);
    cadi_port.GetParameterInfo.bind(this, &Skeleton::cadiPort__GetParameterInfo);
    cadi_port.GetProperty.bind(this, &Skeleton::cadiPort__GetProperty);
    cadi_port.LoadApplicationFile.bind(this, &Skeleton::cadiPort__LoadApplicationFile);
    cadi_port.GetApplicationsAndCommandLineParams.bind(this, &Skeleton::cadiPort__GetApplicationsAndCommandLineParams);
    // 10. children's control ports
    for (size_t i = 0; i < children_.size(); ++i) {
      if (children_[i] == nullptr) continue;
      sg::Port* p = children_[i]->findPort("$control");
      if (p != nullptr) child_ctrl_[i]->connectTo(p);
    }
    // 11.
    reset_resources__();
    // 12 - 14.
    derived().bind_ports();
    derived().publish_ports();
    derived().connect_ports();
    // 15. every parameter once more, now clamped to its published range
    for (const eslapi::CADIParameterInfo_t& rec : param_infos_) {
      const uint32_t id = derived().paramNameToParamAccessFuncID(rec.name);
      if (rec.dataType == eslapi::CADI_PARAM_STRING) {
        derived().parameter_write_string_func(id, GetParameterValue(params, rec.name, std::string(rec.defaultString)));
      } else if (rec.dataType == eslapi::CADI_PARAM_BOOL || rec.dataType == eslapi::CADI_PARAM_INT) {
        const int64_t v = GetParameterValue(params, rec.name, rec.defaultValue, rec.minValue, rec.maxValue);
        derived().parameter_write_func(id, &v);
      }
    }
  }

 private:
  D& derived() { return static_cast<D&>(*this); }
  const D& derived() const { return static_cast<const D&>(*this); }

  template <class F>
  void forward(F call) {
    for (auto& c : child_ctrl_) call(*c);
  }

  static const catalogue::ParamSpec* catalogue_param(const catalogue::TypeSpec* type, const char* name) {
    if (type == nullptr) return nullptr;
    for (size_t i = 0; i < type->param_count; ++i)
      if (std::string(type->params[i].name) == name) return &type->params[i];
    return nullptr;
  }
  static uint32_t id_of(const ParamBinding<D>& b) {
    const int n = catalogue::global_param_index(b.name);
    return n < 0 ? 0u : catalogue::param_id(static_cast<uint32_t>(n));
  }
  const ParamBinding<D>* binding(uint32_t id) const {
    if (id == 0 || id == 0xFFFFFFFFu) return nullptr;
    for (const ParamBinding<D>& b : spec().params)
      if (id_of(b) == id) return &b;
    return nullptr;
  }
  int64_t read_member(const ParamBinding<D>& b) const {
    return std::visit(
        [this](auto m) -> int64_t {
          using T = std::decay_t<decltype(derived().*m)>;
          if constexpr (std::is_same_v<T, std::string>) return 0;
          else if constexpr (std::is_same_v<T, bool>) return (derived().*m) ? 1 : 0;
          else if constexpr (std::is_same_v<T, int32_t>) return static_cast<int64_t>(derived().*m);
          else return static_cast<int64_t>(derived().*m);
        },
        b.member);
  }
  void write_member(const ParamBinding<D>& b, int64_t v) {
    std::visit(
        [this, v](auto m) {
          using T = std::decay_t<decltype(derived().*m)>;
          if constexpr (std::is_same_v<T, std::string>) return;
          else if constexpr (std::is_same_v<T, bool>) derived().*m = v != 0;
          else derived().*m = static_cast<T>(static_cast<uint64_t>(v));
        },
        b.member);
  }
  // Value of an own parameter for a forwarded filter entry.
  uint64_t own_value(const char* name) const {
    for (const ParamBinding<D>& b : spec().params)
      if (std::string(b.name) == name) return static_cast<uint64_t>(read_member(b));
    return 0;
  }

  void create_children(const sg::Params& params) {
    const ComponentSpec<D>& s = spec();
    std::vector<sg::ComponentFactory*> factories;
    factories.reserve(s.children.size());
    for (const ChildSpec& c : s.children) factories.push_back(c.factory ? c.factory() : nullptr);
    children_.assign(s.children.size(), nullptr);
    for (size_t i = 0; i < s.children.size(); ++i) {
      child_ctrl_.push_back(std::make_unique<Ctrl>());
      const ChildSpec& c = s.children[i];
      child_ctrl_[i]->setDebugName(getName() + "." + c.instance + ".$control(parent side)");
      sg::Params subset = params.getParamsFor(c.instance);
      if (filters_[i] != nullptr) apply_filter(*filters_[i], subset);
      if (factories[i] == nullptr) {
        skeleton_detail::report_child_error(getInstancePath(), c.instance, "has no factory");
        continue;
      }
      sg::ComponentBase* obj = factories[i]->instantiate(c.instance, getSimulationContext(), subset);
      if (obj == nullptr) {
        skeleton_detail::report_child_error(getInstancePath(), c.instance, "could not be created");
        continue;
      }
      add(obj);  // owned from now on, even when it is of an unexpected class
      if (c.expected != nullptr && !c.expected(obj)) {
        skeleton_detail::report_child_error(getInstancePath(), c.instance, "is of an unexpected class");
        continue;
      }
      children_[i] = obj;
    }
    for (sg::ComponentFactory* f : factories)
      if (f != nullptr) f->dereference();
  }

  void apply_filter(const DataParameterFilter& filter, sg::Params& subset) const {
    for (size_t k = 0; k < filter.spec().entry_count; ++k) {
      const catalogue::FilterEntrySpec& e = filter.spec().entries[k];
      switch (e.action) {
        case catalogue::FilterAction::Fix:
          skeleton_detail::apply_forced_entry(subset, e, e.fixed_value);
          break;
        case catalogue::FilterAction::Forward:
          skeleton_detail::apply_forced_entry(subset, e, own_value(e.parent_param));
          break;
        case catalogue::FilterAction::Redefault:
          if (!static_cast<const sg::Params&>(subset)[e.name].get_value())
            filter.override_default(subset[e.name], e.name);
          break;
      }
    }
  }

  void bind_control() {
    D* d = &derived();
    control_port.configure.bind([d](const sg::Params& p) { d->control_port__configure(p); });
    control_port.init.bind([d] { d->init(); });
    control_port.interconnect.bind([d] { d->interconnect(); });
    control_port.reset.bind([d](int level) { d->control_port__reset(level); });
    control_port.loadApplicationFile.bind([d](const std::string& n) { d->loadApplicationFile(n); });
    control_port.disconnect.bind([d] { d->disconnect(); });
    control_port.terminate.bind([d] { d->control_port__terminate(); });
    control_port.populateCADIMap.bind([d](CADIMap& m, const std::string& p) { d->control_port__populateCADIMap(m, p); });
    control_port.step.bind([d] { d->step(); });
    control_port.getProperty.bind([d](const std::string& k) { return d->control_port__getProperty(k); });
    control_port.bypass.bind([d](const std::string& k) { return d->control_port__bypass(k); });
    control_port.callSimEngine.bind([d](const std::string& k) { return d->control_port__callSimEngine(k); });
    control_port.run.bind([d] { d->control_port__run(); });
    control_port.stop.bind([d] { d->control_port__stop(); });
    control_port.idle.bind([d] { d->control_port__idle(); });
    control_port.quit.bind([d] { d->control_port__quit(); });
    control_port.setSimulationEngine.bind([d](SimulationEngine* e) { d->control_port__setSimulationEngine(e); });
    control_port.message.bind([d](const std::string& m, int v) { d->control_port__message(m, v); });
    for (sg::DirectedConnectorBase* c :
         {static_cast<sg::DirectedConnectorBase*>(&control_port.configure), static_cast<sg::DirectedConnectorBase*>(&control_port.init),
          static_cast<sg::DirectedConnectorBase*>(&control_port.interconnect), static_cast<sg::DirectedConnectorBase*>(&control_port.reset),
          static_cast<sg::DirectedConnectorBase*>(&control_port.loadApplicationFile), static_cast<sg::DirectedConnectorBase*>(&control_port.disconnect),
          static_cast<sg::DirectedConnectorBase*>(&control_port.terminate), static_cast<sg::DirectedConnectorBase*>(&control_port.populateCADIMap),
          static_cast<sg::DirectedConnectorBase*>(&control_port.getProperty), static_cast<sg::DirectedConnectorBase*>(&control_port.bypass)})
      c->setLocalOnly(true);
  }

  std::vector<eslapi::CADIParameterInfo_t> param_infos_;
  std::vector<sg::ComponentBase*> children_;
  std::vector<std::unique_ptr<Ctrl>> child_ctrl_;
  std::vector<std::unique_ptr<DataParameterFilter>> filters_;
  std::vector<CADIParameterProxy*> proxies_;
  View* view_ = nullptr;
};

}  // namespace PRCMU_NMS
