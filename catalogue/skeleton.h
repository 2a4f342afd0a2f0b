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

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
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

// `count` new ports of one protocol, made and released together.
class PortBlock {
 public:
  virtual ~PortBlock() = default;
  virtual sg::Port* at(unsigned i) = 0;
};
std::unique_ptr<PortBlock> make_protocol_ports(PortProto protocol, unsigned count);

// Helpers written once for every skeleton instantiation.
namespace skeleton_detail {
void fill_properties(sg::PropertyMap& props, const catalogue::TypeRow* type);
void report_child_error(const std::string& parent_path, const char* instance, const char* what);
eslapi::CADIReturn_t get_parameters(catalogue::ParamList list, uint32_t start,
                                    uint32_t wanted, uint32_t* count, eslapi::CADIParameterInfo_t* out);
eslapi::CADIReturn_t get_parameter_info(catalogue::ParamList list,
                                        const std::string& name, eslapi::CADIParameterInfo_t* out);
bool forward_parameter_to_subcomponent(CADIParameterProxy* proxy, const char* name, int64_t value, const char* text);
// Writes the values a filter forces into a child's parameter subset.
void apply_forced_entry(sg::Params& subset, const catalogue::FilterEntryRow& entry, uint64_t value);
// Publishes the elements of one port row: a single port by name, an array
// element by element.
void publish_elements(sg::ComponentWithPorts& owner, const char* name, sg::PortDirection direction, bool array,
                      sg::Port* const* elements, size_t count);
// Lays the windows of one decoder child: each gets a master port of its own
// from the decoder's mapRange, joined to `target(window)`.  The temporary port
// that asks mapRange is named `control` when given.
void lay_window(const std::string& owner_name, sg::Port* range, const WindowRow& w, sg::Port* target,
                const char* control = nullptr);
void report_undefined_id(const sg::ComponentBase* source, const char* class_name, const char* accessor, uint32_t id);

// What every component of one type shares: its catalogue entry, and its
// children as its rows or that entry list them, with their factories,
// their parameter filters (read only, so made once) and their positions
// by name.
struct TypeFacts {
  const catalogue::TypeRow* type = nullptr;
  std::vector<std::string> child_names;
  std::vector<FactoryFn> child_factories;
  std::vector<const DataParameterFilter*> child_filters;
  std::vector<uint32_t> child_order;  // positions by name (many children only)
};
TypeFacts make_type_facts(const char* type, const std::vector<ChildRow>& own_children);
// Position of the first child named `instance`, or the number of children.
size_t child_position(const TypeFacts& f, std::string_view instance);

// The positions of a type's port rows by name, made once per type.
class PortIndex {
 public:
  explicit PortIndex(const std::vector<std::string_view>& names);
  // Position of the first row named `name`, or the number of rows.
  size_t find(std::string_view name) const;

 private:
  std::vector<std::pair<std::string_view, uint32_t>> sorted_;
};

// Reports each expected class given for an instance that is no child.
void check_expected(const char* class_name, const std::vector<std::string>& names,
                    const std::vector<ChildCheck>& expected);
// Value of the owner's own parameter `name`, for a forwarded filter entry.
using OwnValueFn = uint64_t (*)(const sg::ComponentBase& owner, const char* name);
// Creates the children in order (the parent side of each one's $control
// named, its parameters filtered, its class checked) into `children`; a
// child that cannot be made, or is of an unexpected class, is reported and
// left null.
void create_children(SystemGenComponent& owner, const TypeFacts& f, const std::vector<ChildCheck>& expected,
                     const sg::Params& params, OwnValueFn own_value, std::vector<sg::ComponentBase*>& children,
                     std::unique_ptr<PRCMU__Builtin__ControlProtocol[]>& child_ctrl);
// The shape of a port row: what making its elements takes besides the
// component's own member ports.
struct PortShape {
  const char* name;
  unsigned count;
  bool array;
  bool published;
  bool member;  // the elements are the component's members, not owned
  PortProto owned_protocol;
};
// Element k of port row `row`, a member of the owner.
using MemberPortFn = sg::Port* (*)(SystemGenComponent& owner, size_t row, unsigned k);
// The elements of every port row, row after row: the member ports, or new
// ones owned in `owned`; row_start gets each row's first element, then the
// total.  Internal rows are named here.
void make_ports(SystemGenComponent& owner, const std::vector<PortShape>& rows, MemberPortFn member,
                std::vector<size_t>& row_start, std::vector<sg::Port*>& elements,
                std::vector<std::unique_ptr<PortBlock>>& owned);
// The number of ports the owner publishes: the published rows and $control.
size_t published_count(const std::vector<PortShape>& rows);
// Joins the parent side of each created child's $control to the child's.
void connect_child_controls(const std::vector<sg::ComponentBase*>& children,
                            PRCMU__Builtin__ControlProtocol* child_ctrl);
// The owner's parameter accessors, reached through plain functions.
struct ParamWriters {
  void* owner;
  uint32_t (*id_of)(void* owner, const std::string& name);
  void (*write)(void* owner, uint32_t id, const int64_t* value);
  void (*write_text)(void* owner, uint32_t id, const std::string& value);
};
// Writes every parameter of the list once more, clamped to its published range.
void write_parameters(catalogue::ParamList list, const sg::Params& params, const ParamWriters& w);
eslapi::CADI* obtain_cadi(const std::string& name, const std::map<std::string, eslapi::CAInterface*>& source);
// Builds the owner's debug-interface map when it is empty (see fill_cadi_map).
void fill_cadi_map(SystemGenComponent& owner, eslapi::CAInterface* view, const TypeFacts& f,
                   PRCMU__Builtin__ControlProtocol* child_ctrl, size_t child_count,
                   std::vector<CADIParameterProxy*>& proxies);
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
    for (size_t i = 0; i < child_count_; ++i) {
      Ctrl& c = child_ctrl_[i];
      if (!c.configure.empty()) c.configure(params.getParamsFor(facts().child_names[i]));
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
    fill_cadi_map();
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
    fill_cadi_map();
    for (const auto& e : cadi_map) out.emplace(prefix + e.first, e.second);
  }
  // Builds the debug-interface map when it is empty: this component's view
  // under its name, and each child's map under "<name>.<child>...", which the
  // child writes into this map directly; a filtered child gets its
  // parameter proxy.
  void fill_cadi_map() {
    skeleton_detail::fill_cadi_map(*this, view_, facts(), child_ctrl_.get(), child_count_, proxies_);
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
    return skeleton_detail::obtain_cadi(name, source);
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

  // The parameters of the component's catalogue entry.
  catalogue::ParamList parameterInfos() const { return param_infos_; }

  // Child in creation order (null when it could not be created or has an
  // unexpected class).
  sg::ComponentBase* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  sg::ComponentBase* child(std::string_view instance) const {
    const size_t i = child_position(instance);
    return i < children_.size() ? children_[i] : nullptr;
  }
  template <class T>
  T* child_as(std::string_view instance) const {
    return dynamic_cast<T*>(child(instance));
  }
  const std::vector<std::string>& childNames() const {
    static const std::vector<std::string> none;
    return constructed_ ? facts().child_names : none;
  }

  // Element `index` of a port row of this component (published or internal),
  // or null (reported) when no row has that name or index.
  sg::Port* own_port(std::string_view name, unsigned index = 0) {
    const std::vector<PortRow<D>>& r = rows().ports;
    const size_t i = port_row(name);
    if (i < r.size()) {
      if (index < row_size(i)) return port_elements_[row_start_[i] + index];
      sg::report_error("%s: index %u out of range for port '%s' (%u elements)", getInstancePath().c_str(), index,
                       r[i].name, r[i].count);
      return nullptr;
    }
    sg::report_error("%s: no port row '%.*s'", getInstancePath().c_str(), static_cast<int>(name.size()),
                     name.data());
    return nullptr;
  }
  // Element `index` of a published port of a child, or of a port row of this
  // component for the empty instance.  Null when the child was left out (it
  // has been reported already); an unknown child, port or index is reported.
  sg::Port* port_of(std::string_view instance, const char* port, unsigned index = 0) {
    if (instance.empty()) return own_port(port, index);
    const size_t i = child_position(instance);
    if (i < child_count_) {
      if (children_[i] == nullptr) return nullptr;
      const sg::PublishedPort* p = children_[i]->findPublished(port);
      if (p != nullptr && index < p->elements.size() && p->elements[index] != nullptr) return p->elements[index];
      return children_[i]->findPort(port, index);  // reports what is missing
    }
    sg::report_error("%s: no sub-component '%.*s' (port '%s')", getInstancePath().c_str(),
                     static_cast<int>(instance.size()), instance.data(), port);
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
    const catalogue::TypeRow* type = facts().type;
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
    list_children();
    proxies_.assign(child_count_, nullptr);
    // 5. properties
    skeleton_detail::fill_properties(properties, type);
    // 6. own catalogue entry
    if (type != nullptr) {
      const catalogue::TypeRecords& rec = catalogue::records_of(*type);
      param_infos_ = catalogue::ParamList(rec.params.data(), rec.count());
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
    skeleton_detail::connect_child_controls(children_, child_ctrl_.get());
    // 11.
    reset_resources__();
    // 12. - 14.
    make_ports();
    bind_port_rows();
    if (s.bind_ports != nullptr) (derived().*s.bind_ports)();
    publish_port_rows();
    PortLookup from;
    PortLookup to;
    for (const ConnectionRow& c : s.connections)
      for (unsigned k = 0; k < c.count; ++k)
        join(from.get(*this, c.from, c.from_port, c.from_index + k), to.get(*this, c.to, c.to_port, c.to_index + k));
    for (const WindowRow& w : s.windows) {
      sg::Port* range = port_of(w.decoder, "pvbus_m_range");
      sg::Port* target = port_of(w.target, w.port);
      if (range != nullptr) skeleton_detail::lay_window(getName(), range, w, target, s.window_control);
    }
    if (s.connect_ports != nullptr) (derived().*s.connect_ports)();
    // 15. every parameter once more, now clamped to its published range
    const skeleton_detail::ParamWriters writers{
        this,
        [](void* self, const std::string& name) {
          return static_cast<Skeleton*>(self)->paramNameToParamAccessFuncID(name);
        },
        [](void* self, uint32_t id, const int64_t* v) { static_cast<Skeleton*>(self)->parameter_write_func(id, v); },
        [](void* self, uint32_t id, const std::string& v) {
          static_cast<Skeleton*>(self)->parameter_write_string_func(id, v);
        }};
    skeleton_detail::write_parameters(param_infos_, params, writers);
  }

 protected:
  using Ctrl = PRCMU__Builtin__ControlProtocol;

 private:
  D& derived() { return static_cast<D&>(*this); }
  const D& derived() const { return static_cast<const D&>(*this); }

  template <class F>
  void forward(F call) {
    for (size_t i = 0; i < child_count_; ++i) call(child_ctrl_[i]);
  }

  using TypeFacts = skeleton_detail::TypeFacts;
  static const TypeFacts& facts() {
    static const TypeFacts f = skeleton_detail::make_type_facts(rows().type, rows().own_children);
    return f;
  }

  // The elements of the port that the last connection row's end named, kept
  // while the rows go on naming the same one (by the same pointers), so that
  // the rows of a port array cost no lookup per element.  Anything missing
  // goes through port_of, which reports it.
  struct Elements {
    sg::Port* const* data = nullptr;
    size_t size = 0;
  };
  struct PortLookup {
    const char* instance = nullptr;
    const char* port = nullptr;
    Elements elements;

    sg::Port* get(Skeleton& self, const char* i, const char* p, unsigned index) {
      if (i != instance || p != port) {
        instance = i;
        port = p;
        elements = self.elements_of(i, p);
      }
      if (index < elements.size && elements.data[index] != nullptr) return elements.data[index];
      return self.port_of(i, p, index);
    }
  };
  // The elements of a port row, or of a child's published port; none when
  // there is no such port (or child).
  Elements elements_of(std::string_view instance, const char* port) {
    if (instance.empty()) {
      const size_t i = port_row(port);
      if (i >= rows().ports.size()) return {};
      return {port_elements_.data() + row_start_[i], row_size(i)};
    }
    const size_t i = child_position(instance);
    if (i >= children_.size() || children_[i] == nullptr) return {};
    const sg::PublishedPort* p = children_[i]->findPublished(port);
    if (p == nullptr) return {};
    return {p->elements.data(), p->elements.size()};
  }
  // Number of elements of port row i (none before make_ports).
  size_t row_size(size_t i) const { return i + 1 < row_start_.size() ? row_start_[i + 1] - row_start_[i] : 0; }

  // Position of the first port row named `name`, or the number of rows.  The
  // rows are the type's, so their index is made once per type.
  static size_t port_row(std::string_view name) {
    static const skeleton_detail::PortIndex index = [] {
      std::vector<std::string_view> names;
      for (const PortRow<D>& r : rows().ports) names.emplace_back(r.name);
      return skeleton_detail::PortIndex(names);
    }();
    return index.find(name);
  }
  // Position of the first child named `instance`, or the number of children.
  size_t child_position(std::string_view instance) const {
    if (child_count_ == 0) return 0;
    return skeleton_detail::child_position(facts(), instance);
  }

  static const catalogue::ParamRow* catalogue_param(const catalogue::TypeRow* type, const char* name) {
    if (type == nullptr) return nullptr;
    for (size_t i = 0; i < type->param_count; ++i)
      if (std::strcmp(type->params[i].name, name) == 0) return &type->params[i];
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
      if (std::strcmp(b.name, name) == 0) return static_cast<uint64_t>(read_member(b));
    return 0;
  }

  // The children in creation order: the catalogue entry's sub-components, or
  // the component's own list.
  void list_children() {
    const std::vector<std::string>& names = facts().child_names;
    child_count_ = names.size();
    skeleton_detail::check_expected(D::kClassName, names, rows().expected);
  }

  void create_children(const sg::Params& params) {
    skeleton_detail::create_children(
        *this, facts(), rows().expected, params,
        [](const sg::ComponentBase& owner, const char* name) {
          return static_cast<const Skeleton&>(owner).own_value(name);
        },
        children_, child_ctrl_);
  }

  // The elements of every port row: the member ports, or new ones the
  // skeleton owns.
  void make_ports() {
    static const std::vector<skeleton_detail::PortShape> shapes = [] {
      std::vector<skeleton_detail::PortShape> v;
      for (const PortRow<D>& r : rows().ports)
        v.push_back({r.name, r.count, r.array, r.published, r.member != nullptr, r.owned_protocol});
      return v;
    }();
    reservePublished(skeleton_detail::published_count(shapes));
    skeleton_detail::make_ports(
        *this, shapes,
        [](SystemGenComponent& owner, size_t row, unsigned k) {
          return rows().ports[row].member(static_cast<Skeleton&>(owner).derived(), k);
        },
        row_start_, port_elements_, owned_ports_);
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
        skeleton_detail::publish_elements(*this, r[i].name, r[i].direction, r[i].array,
                                          port_elements_.data() + row_start_[i], row_size(i));
  }

  // The $control behaviours, each calling the component's entry as the
  // component declares it (its own override or the skeleton's).
  void ctrl__configure(const sg::Params& p) { derived().control_port__configure(p); }
  void ctrl__init() { derived().init(); }
  void ctrl__interconnect() { derived().interconnect(); }
  void ctrl__reset(int level) { derived().control_port__reset(level); }
  void ctrl__loadApplicationFile(const std::string& n) { derived().loadApplicationFile(n); }
  void ctrl__disconnect() { derived().disconnect(); }
  void ctrl__terminate() { derived().control_port__terminate(); }
  void ctrl__populateCADIMap(CADIMap& m, const std::string& p) { derived().control_port__populateCADIMap(m, p); }
  void ctrl__step() { derived().step(); }
  std::string ctrl__getProperty(const std::string& k) { return derived().control_port__getProperty(k); }
  std::string ctrl__bypass(const std::string& k) { return derived().control_port__bypass(k); }
  std::string ctrl__callSimEngine(const std::string& k) { return derived().control_port__callSimEngine(k); }
  void ctrl__run() { derived().control_port__run(); }
  void ctrl__stop() { derived().control_port__stop(); }
  void ctrl__idle() { derived().control_port__idle(); }
  void ctrl__quit() { derived().control_port__quit(); }
  void ctrl__setSimulationEngine(SimulationEngine* e) { derived().control_port__setSimulationEngine(e); }
  void ctrl__message(const std::string& m, int v) { derived().control_port__message(m, v); }

  // Fixed calls: no std::function per behaviour.
  void bind_control() {
    control_port.configure.template bind<&Skeleton::ctrl__configure>(this);
    control_port.init.template bind<&Skeleton::ctrl__init>(this);
    control_port.interconnect.template bind<&Skeleton::ctrl__interconnect>(this);
    control_port.reset.template bind<&Skeleton::ctrl__reset>(this);
    control_port.loadApplicationFile.template bind<&Skeleton::ctrl__loadApplicationFile>(this);
    control_port.disconnect.template bind<&Skeleton::ctrl__disconnect>(this);
    control_port.terminate.template bind<&Skeleton::ctrl__terminate>(this);
    control_port.populateCADIMap.template bind<&Skeleton::ctrl__populateCADIMap>(this);
    control_port.step.template bind<&Skeleton::ctrl__step>(this);
    control_port.getProperty.template bind<&Skeleton::ctrl__getProperty>(this);
    control_port.bypass.template bind<&Skeleton::ctrl__bypass>(this);
    control_port.callSimEngine.template bind<&Skeleton::ctrl__callSimEngine>(this);
    control_port.run.template bind<&Skeleton::ctrl__run>(this);
    control_port.stop.template bind<&Skeleton::ctrl__stop>(this);
    control_port.idle.template bind<&Skeleton::ctrl__idle>(this);
    control_port.quit.template bind<&Skeleton::ctrl__quit>(this);
    control_port.setSimulationEngine.template bind<&Skeleton::ctrl__setSimulationEngine>(this);
    control_port.message.template bind<&Skeleton::ctrl__message>(this);
    for (sg::DirectedConnectorBase* c :
         {static_cast<sg::DirectedConnectorBase*>(&control_port.configure), static_cast<sg::DirectedConnectorBase*>(&control_port.init),
          static_cast<sg::DirectedConnectorBase*>(&control_port.interconnect), static_cast<sg::DirectedConnectorBase*>(&control_port.reset),
          static_cast<sg::DirectedConnectorBase*>(&control_port.loadApplicationFile), static_cast<sg::DirectedConnectorBase*>(&control_port.disconnect),
          static_cast<sg::DirectedConnectorBase*>(&control_port.terminate), static_cast<sg::DirectedConnectorBase*>(&control_port.populateCADIMap),
          static_cast<sg::DirectedConnectorBase*>(&control_port.getProperty), static_cast<sg::DirectedConnectorBase*>(&control_port.bypass)})
      c->setLocalOnly(true);
  }

  bool constructed_ = false;
  catalogue::ParamList param_infos_;
  size_t child_count_ = 0;  // the type's children, once constructed (facts())
  std::vector<sg::ComponentBase*> children_;
  std::unique_ptr<Ctrl[]> child_ctrl_;  // the parent side of each child's $control
  std::vector<CADIParameterProxy*> proxies_;
  std::vector<sg::Port*> port_elements_;  // the elements of every port row, row after row
  std::vector<size_t> row_start_;         // row i's first element, then the total
  std::vector<std::unique_ptr<PortBlock>> owned_ports_;
  View* view_ = nullptr;
};

}  // namespace PRCMU_NMS
