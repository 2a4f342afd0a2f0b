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
    if (!cadi_map.empty()) return;
    cadi_map[getName()] = view_;
    const std::string p = getName() + ".";
    const TypeFacts& f = facts();
    for (size_t i = 0; i < child_count_; ++i) {
      Ctrl& c = child_ctrl_[i];
      if (!c.populateCADIMap.empty()) c.populateCADIMap(cadi_map, p);
      if (f.child_filters[i] != nullptr) {
        eslapi::CADI* cadi = obtainCADI__(p + f.child_names[i], cadi_map);
        if (cadi != nullptr) {
          delete proxies_[i];
          proxies_[i] = new CADIParameterProxy(cadi, f.child_filters[i]);
        }
      }
    }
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
    for (size_t i = 0; i < children_.size(); ++i) {
      if (children_[i] == nullptr) continue;
      sg::Port* p = children_[i]->findPort("$control");
      if (p != nullptr) child_ctrl_[i].connectTo(p);
    }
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
    for (size_t i = 0; i < child_count_; ++i) call(child_ctrl_[i]);
  }

  // What every component of type D shares: its catalogue entry, and its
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
  static const TypeFacts& facts() {
    static const TypeFacts f = [] {
      TypeFacts t;
      const Rows& s = rows();
      t.type = catalogue::find_type(s.type);
      std::vector<const char*> filters;
      if (!s.own_children.empty()) {
        for (const ChildRow& c : s.own_children) {
          t.child_names.emplace_back(c.instance);
          t.child_factories.push_back(c.factory);
          filters.push_back(c.filter);
        }
      } else if (t.type != nullptr) {
        for (size_t i = 0; i < t.type->sub_count; ++i) {
          const catalogue::SubComponentRow& sub = t.type->subs[i];
          t.child_names.emplace_back(sub.instance);
          t.child_factories.push_back(find_factory(sub.type));
          filters.push_back(sub.filter);
        }
      }
      for (const char* name : filters) t.child_filters.push_back(name != nullptr ? shared_filter(name) : nullptr);
      if (t.child_names.size() > 8) {
        t.child_order.resize(t.child_names.size());
        for (size_t i = 0; i < t.child_order.size(); ++i) t.child_order[i] = static_cast<uint32_t>(i);
        const std::vector<std::string>& n = t.child_names;
        std::stable_sort(t.child_order.begin(), t.child_order.end(),
                         [&n](uint32_t a, uint32_t b) { return n[a] < n[b]; });
      }
      return t;
    }();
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
    using Entry = std::pair<std::string_view, uint32_t>;
    static const std::vector<Entry> sorted = [] {
      const std::vector<PortRow<D>>& r = rows().ports;
      std::vector<Entry> v;
      v.reserve(r.size());
      for (size_t i = 0; i < r.size(); ++i) v.emplace_back(r[i].name, static_cast<uint32_t>(i));
      std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
      return v;
    }();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                               [](const Entry& e, std::string_view n) { return e.first < n; });
    return it != sorted.end() && it->first == name ? it->second : rows().ports.size();
  }
  // Position of the first child named `instance`, or the number of children.
  size_t child_position(std::string_view instance) const {
    if (child_count_ == 0) return 0;
    const TypeFacts& f = facts();
    const std::vector<std::string>& names = f.child_names;
    if (f.child_order.empty()) {
      for (size_t i = 0; i < names.size(); ++i)
        if (instance == names[i]) return i;
      return names.size();
    }
    auto it = std::lower_bound(f.child_order.begin(), f.child_order.end(), instance,
                               [&names](uint32_t k, std::string_view n) { return std::string_view(names[k]) < n; });
    return it != f.child_order.end() && names[*it] == instance ? *it : names.size();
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
    for (const ChildCheck& check : rows().expected) {
      bool found = false;
      for (const std::string& n : names) found = found || n == check.instance;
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
    const TypeFacts& f = facts();
    const std::vector<std::string>& names = f.child_names;
    std::vector<sg::ComponentFactory*> factories;
    factories.reserve(child_count_);
    for (FactoryFn fn : f.child_factories) factories.push_back(fn ? fn() : nullptr);
    children_.assign(child_count_, nullptr);
    if (child_count_ != 0) child_ctrl_.reset(new Ctrl[child_count_]);
    static const char kCtrlSuffix[] = ".$control(parent side)";
    for (size_t i = 0; i < child_count_; ++i) {
      const char* instance = names[i].c_str();
      std::string ctrl_name;
      ctrl_name.reserve(getName().size() + 1 + names[i].size() + sizeof kCtrlSuffix);
      ctrl_name.append(getName()).append(1, '.').append(names[i]).append(kCtrlSuffix);
      child_ctrl_[i].setDebugName(std::move(ctrl_name));
      sg::Params subset = params.getParamsFor(instance);
      if (f.child_filters[i] != nullptr) apply_filter(*f.child_filters[i], subset);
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
      if (!expected_class(names[i], obj)) {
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
    row_start_.assign(r.size() + 1, 0);
    size_t owned = 0;
    size_t published = 1;  // $control
    for (size_t i = 0; i < r.size(); ++i) {
      row_start_[i + 1] = row_start_[i] + r[i].count;
      if (r[i].member == nullptr) ++owned;
      if (r[i].published) ++published;
    }
    port_elements_.reserve(row_start_.back());
    owned_ports_.reserve(owned);
    reservePublished(published);
    for (size_t i = 0; i < r.size(); ++i) {
      // The ports the skeleton owns are made row by row.
      PortBlock* block = nullptr;
      if (r[i].member == nullptr) {
        owned_ports_.push_back(make_protocol_ports(r[i].owned_protocol, r[i].count));
        block = owned_ports_.back().get();
      }
      // An internal row is named here; a published one when it is published.
      std::shared_ptr<const std::string> label;
      if (!r[i].published && r[i].array) label = std::make_shared<const std::string>(getName() + "." + r[i].name);
      for (unsigned k = 0; k < r[i].count; ++k) {
        sg::Port* p = block != nullptr ? block->at(k) : r[i].member(derived(), k);
        port_elements_.push_back(p);
        if (p == nullptr || r[i].published) continue;
        if (label != nullptr) p->setDebugName(label, k);
        else p->setDebugName(getName() + "." + r[i].name);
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
