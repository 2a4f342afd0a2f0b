// What every component of the model shares: construction, the "$control"
// lifecycle entries with their forwarding to children, the property map, the
// parameter accessors, the debug-port behaviours and the debug view.
//
// A component derives from Skeleton<Component__X>, inherits its constructor
// and gives only what is its own: ports and members, a rows() table
// (catalogue type, parameter bindings, registers, ports, connections, windows,
// expected child classes, its own construction steps), its behaviours and
// the lifecycle bodies it extends.
//
// What the build checks: the rows name ports, behaviours and the construction
// steps (bind_ports, connect_ports) by member pointer, so a misspelt name
// there does not compile.  The lifecycle bodies (init, reset, terminate, ...)
// are virtual: the build has -Wsuggest-override -Werror, so an override
// without `override` does not compile, and `override` on a misspelt name does
// not either; a misspelt name written without `override` compiles as a new
// function that nobody calls, which only the component's tests can catch.
//
// The factory calls construct(params) right after creating the object; it runs
// the fixed construction order:
//   3 read own parameters (unclamped)        9  bind the debug-port behaviours
//   4 create the filters of filtered children 10 connect the children's $control
//   5 fill the property map                   11 reset_resources__()
//   6 copy the own catalogue entry            12 bind the port rows, then the rows' bind_ports
//   7 create the children                     13 publish the port rows
//   8 bind the 18 $control behaviours         14 connection rows, windows, the rows' connect_ports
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

#include "catalogue/cadi_view.h"
#include "catalogue/catalogue_data.h"
#include "catalogue/component_factory.h"
#include "catalogue/filters.h"
#include "catalogue/records.h"
#include "catalogue/rows.h"
#include "catalogue/trace.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

// A new port of the protocol.
std::unique_ptr<sg::Port> make_protocol_port(PortProto protocol);

// Helpers written once for every skeleton instantiation.
namespace skeleton_detail {
void fill_properties(std::map<std::string, std::string>& props, const catalogue::TypeRow* type);
void report_child_error(const std::string& parent_path, const char* instance, const char* what);
eslapi::CADIReturn_t get_parameters(const std::vector<eslapi::CADIParameterInfo_t>& list, uint32_t start,
                                    uint32_t wanted, uint32_t* count, eslapi::CADIParameterInfo_t* out);
eslapi::CADIReturn_t get_parameter_info(const std::vector<eslapi::CADIParameterInfo_t>& list,
                                        const std::string& name, eslapi::CADIParameterInfo_t* out);
bool forward_parameter_to_subcomponent(CADIParameterProxy* proxy, const char* name, int64_t value, const char* text);
// Writes the values a filter forces into a child's parameter subset.
void apply_forced_entry(sg::Params& subset, const catalogue::FilterEntryRow& entry, uint64_t value);
// Publishes the elements of one port row: a single port by name, an array
// element by element.
void publish_elements(sg::ComponentWithPorts& owner, const char* name, sg::PortDirection direction, bool array,
                      const std::vector<sg::Port*>& elements);
// Lays the windows of one decoder child: each gets a master port of its own
// from the decoder's mapRange, joined to `target(window)`.  The temporary port
// that asks mapRange is named `control` when given.
void lay_window(const std::string& owner_name, sg::Port* range, const WindowRow& w, sg::Port* target,
                const char* control = nullptr);
void report_undefined_id(const sg::ComponentBase* source, const char* class_name, const char* accessor, uint32_t id);
}  // namespace skeleton_detail

template <class D>
class Skeleton : public SystemGenComponent {
 public:
  using View = Component_CADI<D>;
  using Rows = ComponentRows<D>;

  Skeleton(const char* name, sg::SimulationContext* context, const sg::Params& params)
      : SystemGenComponent(name ? name : "", context, params) {}

  // A tree destroyed without terminate still releases its views.
  ~Skeleton() override { freeCADIResources__(); }

  std::string getClassName() const override { return D::kClassName; }
  static const Rows& rows() { return D::rows(); }

  // ---- lifecycle bodies: forwarding only; components override what they extend
  virtual void init() { forward([](Ctrl& c) { if (!c.init.empty()) c.init(); }); }
  virtual void interconnect() { forward([](Ctrl& c) { if (!c.interconnect.empty()) c.interconnect(); }); }
  virtual void reset(int level) { forward([level](Ctrl& c) { if (!c.reset.empty()) c.reset(level); }); }
  virtual void loadApplicationFile(const std::string& name) {
    forward([&name](Ctrl& c) { if (!c.loadApplicationFile.empty()) c.loadApplicationFile(name); });
  }
  virtual void disconnect() { forward([](Ctrl& c) { if (!c.disconnect.empty()) c.disconnect(); }); }
  virtual void terminate() { forward([](Ctrl& c) { if (!c.terminate.empty()) c.terminate(); }); }
  virtual void step() { forward([](Ctrl& c) { if (!c.step.empty()) c.step(); }); }

  // ---- $control entries -----------------------------------------------------
  virtual void control_port__configure(const sg::Params& params) {
    for (size_t i = 0; i < child_names_.size(); ++i) {
      Ctrl& c = *child_ctrl_[i];
      if (!c.configure.empty()) c.configure(params.getParamsFor(child_names_[i]));
    }
    // Every configure builds the view, the debug-interface map and the proxies
    // afresh.  A second configure replaces the view instead of leaking it, and
    // a map left from before (by a configure before terminate, or by a
    // populateCADIMap before any view existed) is dropped, so that the map
    // never names a freed view or none.
    freeCADIResources__();
    cadi_map.clear();
    view_ = new View(&derived(), getSimulationContext() ? getSimulationContext()->getSystemComponentBase() : nullptr);
    view_->cadi_port.connectTo(cadi_port);
    CADIMap scratch;
    control_port__populateCADIMap(scratch, "");
    view_->EnableSubComponentCADIImport();
  }
  virtual void control_port__reset(int level) {
    reset_resources__();
    reset(level);
  }
  virtual void control_port__terminate() {
    terminate();
    freeCADIResources__();
  }
  virtual void control_port__populateCADIMap(CADIMap& out, const std::string& prefix) {
    if (cadi_map.empty()) {
      cadi_map[getName()] = view_;
      const std::string p = getName() + ".";
      for (size_t i = 0; i < child_names_.size(); ++i) {
        CADIMap m;
        Ctrl& c = *child_ctrl_[i];
        if (!c.populateCADIMap.empty()) c.populateCADIMap(m, "");
        insertCADIMap__(p, m);
        if (filters_[i] != nullptr) {
          eslapi::CADI* cadi = obtainCADI__(child_names_[i], m);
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
    loadApplicationFile(name);
    applications[name] = "";
  }
  void cadiPort__GetApplicationsAndCommandLineParams(std::map<std::string, std::string>& out) {
    if (&out != &applications) out = applications;
  }

  // ---- parameter access -----------------------------------------------------
  virtual uint32_t paramNameToParamAccessFuncID(const std::string& name) const {
    uint32_t id = name.empty() ? 0xFFFFFFFFu : 0u;
    for (const ParamBinding<D>& b : rows().params)
      if (name == b.name) id = b.id;
    return id;
  }
  virtual eslapi::CADIReturn_t parameter_read_func(uint32_t id, int64_t* out) {
    if (out == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || b->is_text()) {
      skeleton_detail::report_undefined_id(this, D::kClassName, "parameter_read_func", id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    *out = read_member(*b);
    return eslapi::CADI_STATUS_OK;
  }
  virtual eslapi::CADIReturn_t parameter_write_func(uint32_t id, const int64_t* value) {
    if (value == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || b->is_text()) {
      skeleton_detail::report_undefined_id(this, D::kClassName, "parameter_write_func", id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    write_member(*b, *value);
    return eslapi::CADI_STATUS_OK;
  }
  virtual eslapi::CADIReturn_t parameter_read_string_func(uint32_t id, std::string& out) {
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || !b->is_text()) {
      skeleton_detail::report_undefined_id(this, D::kClassName, "parameter_read_string_func", id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    out = derived().*std::get<std::string D::*>(b->member);
    return eslapi::CADI_STATUS_OK;
  }
  virtual eslapi::CADIReturn_t parameter_write_string_func(uint32_t id, const std::string& value) {
    const ParamBinding<D>* b = binding(id);
    if (b == nullptr || !b->is_text()) {
      skeleton_detail::report_undefined_id(this, D::kClassName, "parameter_write_string_func", id);
      return eslapi::CADI_STATUS_GeneralError;
    }
    derived().*std::get<std::string D::*>(b->member) = value;
    return eslapi::CADI_STATUS_OK;
  }
  bool ForwardParameterValueToSubcomponent(CADIParameterProxy* proxy, const char* name, int64_t value,
                                           const char* text) {
    return skeleton_detail::forward_parameter_to_subcomponent(proxy, name, value, text);
  }

  // Sets every register word to its reset value.  Rows without a word of their
  // own (set, clear and toggle aliases, strobes) have nothing to restore.
  void reset_resources__() {
    D& d = derived();
    for (const RegisterRow<D>& r : rows().registers)
      if (r.word) r.word.of(d) = r.reset_from != nullptr ? d.*(r.reset_from) : r.reset_value;
  }

  const std::vector<eslapi::CADIParameterInfo_t>& parameterInfos() const { return param_infos_; }

  // Child in creation order (null when it could not be created or has an
  // unexpected class).
  sg::ComponentBase* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  sg::ComponentBase* child(const std::string& instance) const {
    for (size_t i = 0; i < child_names_.size(); ++i)
      if (instance == child_names_[i]) return children_[i];
    return nullptr;
  }
  template <class T>
  T* child_as(const std::string& instance) const {
    return dynamic_cast<T*>(child(instance));
  }
  const std::vector<std::string>& childNames() const { return child_names_; }

  // Element `index` of a port row of this component (published or internal),
  // or null (reported) when no row has that name or index.
  sg::Port* own_port(const std::string& name, unsigned index = 0) {
    const std::vector<PortRow<D>>& r = rows().ports;
    for (size_t i = 0; i < r.size(); ++i) {
      if (name != r[i].name) continue;
      if (index < port_elements_[i].size()) return port_elements_[i][index];
      sg::report_error("%s: index %u out of range for port '%s' (%u elements)", getInstancePath().c_str(), index,
                       r[i].name, r[i].count);
      return nullptr;
    }
    sg::report_error("%s: no port row '%s'", getInstancePath().c_str(), name.c_str());
    return nullptr;
  }
  // Element `index` of a published port of a child, or of a port row of this
  // component for the empty instance.  Null when the child was left out (it
  // has been reported already); an unknown child, port or index is reported.
  sg::Port* port_of(const std::string& instance, const char* port, unsigned index = 0) {
    if (instance.empty()) return own_port(port, index);
    for (size_t i = 0; i < child_names_.size(); ++i) {
      if (instance != child_names_[i]) continue;
      return children_[i] != nullptr ? children_[i]->findPort(port, index) : nullptr;
    }
    sg::report_error("%s: no sub-component '%s' (port '%s')", getInstancePath().c_str(), instance.c_str(), port);
    return nullptr;
  }
  // Joins two ports; a missing end has been reported where it was looked up.
  void join(sg::Port* from, sg::Port* to) {
    if (from != nullptr && to != nullptr) from->connectTo(to);
  }

  // Runs construction steps 3 to 15.  The factory calls it once, right after
  // creating the object; a second call does nothing.
  void construct(const sg::Params& params) {
    if (constructed_) return;
    constructed_ = true;
    const Rows& s = rows();
    const catalogue::TypeRow* type = catalogue::find_type(s.type);
    // 3. own parameters, unclamped, with the published defaults
    for (const ParamBinding<D>& b : s.params) {
      const catalogue::ParamRow* ps = catalogue_param(type, b.name);
      if (b.is_text()) {
        derived().*std::get<std::string D::*>(b.member) =
            GetParameterValue(params, b.name, std::string(ps ? ps->default_text : ""));
      } else {
        write_member(b, GetParameterValue(params, b.name, ps ? ps->default_int : 0, catalogue::kMin64,
                                          catalogue::kMax64));
      }
    }
    // 4. the children and their filters
    list_children(type);
    filters_.resize(child_names_.size());
    proxies_.assign(child_names_.size(), nullptr);
    for (size_t i = 0; i < child_filters_.size(); ++i)
      if (child_filters_[i] != nullptr) filters_[i] = make_filter(child_filters_[i]);
    // 5. properties
    skeleton_detail::fill_properties(properties, type);
    // 6. own catalogue entry
    if (type != nullptr) {
      const catalogue::TypeRecords& rec = catalogue::records_of(*type);
      param_infos_.assign(rec.params.begin(), rec.params.begin() + static_cast<long>(rec.count()));
    }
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
    // 12. - 14.
    make_ports();
    bind_port_rows();
    if (s.bind_ports != nullptr) (derived().*s.bind_ports)();
    publish_port_rows();
    for (const ConnectionRow& c : s.connections)
      for (unsigned k = 0; k < c.count; ++k) join(port_of(c.from, c.from_port, c.from_index + k),
                                                  port_of(c.to, c.to_port, c.to_index + k));
    for (const WindowRow& w : s.windows) {
      sg::Port* range = port_of(w.decoder, "pvbus_m_range");
      sg::Port* target = port_of(w.target, w.port);
      if (range != nullptr) skeleton_detail::lay_window(getName(), range, w, target, s.window_control);
    }
    if (s.connect_ports != nullptr) (derived().*s.connect_ports)();
    // 15. every parameter once more, now clamped to its published range
    for (const eslapi::CADIParameterInfo_t& rec : param_infos_) {
      const uint32_t id = paramNameToParamAccessFuncID(rec.name);
      if (rec.dataType == eslapi::CADI_PARAM_STRING) {
        parameter_write_string_func(id, GetParameterValue(params, rec.name, std::string(rec.defaultString)));
      } else if (rec.dataType == eslapi::CADI_PARAM_BOOL || rec.dataType == eslapi::CADI_PARAM_INT) {
        const int64_t v = GetParameterValue(params, rec.name, rec.defaultValue, rec.minValue, rec.maxValue);
        parameter_write_func(id, &v);
      }
    }
  }

 protected:
  using Ctrl = PRCMU__Builtin__ControlProtocol;

 private:
  D& derived() { return static_cast<D&>(*this); }
  const D& derived() const { return static_cast<const D&>(*this); }

  template <class F>
  void forward(F call) {
    for (auto& c : child_ctrl_) call(*c);
  }

  static const catalogue::ParamRow* catalogue_param(const catalogue::TypeRow* type, const char* name) {
    if (type == nullptr) return nullptr;
    for (size_t i = 0; i < type->param_count; ++i)
      if (std::string(type->params[i].name) == name) return &type->params[i];
    return nullptr;
  }
  const ParamBinding<D>* binding(uint32_t id) const {
    if (id == 0 || id == 0xFFFFFFFFu) return nullptr;
    for (const ParamBinding<D>& b : rows().params)
      if (b.id == id) return &b;
    return nullptr;
  }
  int64_t read_member(const ParamBinding<D>& b) const {
    return std::visit(
        [this](auto m) -> int64_t {
          using T = std::decay_t<decltype(derived().*m)>;
          if constexpr (std::is_same_v<T, std::string>) return 0;
          else if constexpr (std::is_same_v<T, bool>) return (derived().*m) ? 1 : 0;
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
    for (const ParamBinding<D>& b : rows().params)
      if (std::string(b.name) == name) return static_cast<uint64_t>(read_member(b));
    return 0;
  }

  // The children in creation order: the catalogue entry's sub-components, or
  // the component's own list.
  void list_children(const catalogue::TypeRow* type) {
    const Rows& s = rows();
    if (!s.own_children.empty()) {
      for (const ChildRow& c : s.own_children) {
        child_names_.push_back(c.instance);
        child_factories_.push_back(c.factory);
        child_filters_.push_back(c.filter);
      }
    } else if (type != nullptr) {
      for (size_t i = 0; i < type->sub_count; ++i) {
        const catalogue::SubComponentRow& sub = type->subs[i];
        child_names_.push_back(sub.instance);
        child_factories_.push_back(find_factory(sub.type));
        child_filters_.push_back(sub.filter);
      }
    }
    for (const ChildCheck& check : s.expected) {
      bool found = false;
      for (const std::string& n : child_names_) found = found || n == check.instance;
      if (!found)
        sg::report_error("%s: expected class given for '%s', which is no sub-component", D::kClassName,
                         check.instance);
    }
  }

  bool expected_class(const std::string& instance, sg::ComponentBase* obj) const {
    for (const ChildCheck& check : rows().expected)
      if (instance == check.instance) return check.expected(obj);
    return true;
  }

  void create_children(const sg::Params& params) {
    std::vector<sg::ComponentFactory*> factories;
    factories.reserve(child_names_.size());
    for (FactoryFn fn : child_factories_) factories.push_back(fn ? fn() : nullptr);
    children_.assign(child_names_.size(), nullptr);
    for (size_t i = 0; i < child_names_.size(); ++i) {
      const char* instance = child_names_[i].c_str();
      child_ctrl_.push_back(std::make_unique<Ctrl>());
      child_ctrl_[i]->setDebugName(getName() + "." + instance + ".$control(parent side)");
      sg::Params subset = params.getParamsFor(instance);
      if (filters_[i] != nullptr) apply_filter(*filters_[i], subset);
      if (factories[i] == nullptr) {
        skeleton_detail::report_child_error(getInstancePath(), instance, "has no factory");
        continue;
      }
      sg::ComponentBase* obj = factories[i]->instantiate(instance, getSimulationContext(), subset);
      if (obj == nullptr) {
        skeleton_detail::report_child_error(getInstancePath(), instance, "could not be created");
        continue;
      }
      add(obj);  // owned from now on, even when it is of an unexpected class
      if (!expected_class(child_names_[i], obj)) {
        skeleton_detail::report_child_error(getInstancePath(), instance, "is of an unexpected class");
        continue;
      }
      children_[i] = obj;
    }
    for (sg::ComponentFactory* f : factories)
      if (f != nullptr) f->dereference();
  }

  void apply_filter(const DataParameterFilter& filter, sg::Params& subset) const {
    for (size_t k = 0; k < filter.row().entry_count; ++k) {
      const catalogue::FilterEntryRow& e = filter.row().entries[k];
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

  // The elements of every port row: the member ports, or new ones the
  // skeleton owns.
  void make_ports() {
    const std::vector<PortRow<D>>& r = rows().ports;
    port_elements_.resize(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
      for (unsigned k = 0; k < r[i].count; ++k) {
        sg::Port* p = nullptr;
        if (r[i].member != nullptr) {
          p = r[i].member(derived(), k);
        } else {
          owned_ports_.push_back(make_protocol_port(r[i].owned_protocol));
          p = owned_ports_.back().get();
        }
        port_elements_[i].push_back(p);
        if (!r[i].published && p != nullptr)
          p->setDebugName(getName() + "." + r[i].name + (r[i].array ? "[" + std::to_string(k) + "]" : ""));
      }
    }
  }
  void bind_port_rows() {
    const std::vector<PortRow<D>>& r = rows().ports;
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].bind != nullptr)
        for (unsigned k = 0; k < r[i].count; ++k) r[i].bind(derived(), k);
  }
  void publish_port_rows() {
    const std::vector<PortRow<D>>& r = rows().ports;
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].published)
        skeleton_detail::publish_elements(*this, r[i].name, r[i].direction, r[i].array, port_elements_[i]);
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

  bool constructed_ = false;
  std::vector<eslapi::CADIParameterInfo_t> param_infos_;
  std::vector<std::string> child_names_;
  std::vector<FactoryFn> child_factories_;
  std::vector<const char*> child_filters_;
  std::vector<sg::ComponentBase*> children_;
  std::vector<std::unique_ptr<Ctrl>> child_ctrl_;
  std::vector<std::unique_ptr<DataParameterFilter>> filters_;
  std::vector<CADIParameterProxy*> proxies_;
  std::vector<std::vector<sg::Port*>> port_elements_;
  std::vector<std::unique_ptr<sg::Port>> owned_ports_;
  View* view_ = nullptr;
};

}  // namespace PRCMU_NMS
