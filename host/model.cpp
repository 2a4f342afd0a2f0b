/*
 * Loads the model library, builds the top component and joins a port of the host's to the elements
 * of the top's published ports. load must succeed before build, since build uses the factory that
 * load obtained; the lifecycle calls then go through the control port build joined, and release
 * takes it all down. A drive from the model enters through a recorder or bus target, which stores
 * it in the OutputElement it points at and calls on_drive_ if that element is watched. In the
 * other direction, the host reaches the model through the drivers in inputs_ and the bus masters
 * in buses_.
 */
#include "host/model.h"

#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>

#include "host/values.h"
#include "platform/pv_components.h"
#include "platform/rational_number.h"

namespace prcmu_host {

namespace {

// The one symbol the model library exports: PRCMU_NMS::PRCMU_GetFactory().
constexpr const char kFactorySymbol[] = "_ZN9PRCMU_NMS16PRCMU_GetFactoryEv";
using GetFactoryFn = sg::ComponentFactory* (*)();

// The host's side of an output element: what a drive brings is stored as it
// came, and the runner hears of it only when the element is watched.
struct Recorded {
  // Both pointers are borrowed: the element is owned by the Model's outputs_ and the function is
  // its on_drive_, so neither may go away while the recorder can still be driven.
  Recorded(OutputElement* e, const std::function<void(OutputElement&)>* on_drive) : element(e), on_drive(on_drive) {}
  // A one-number protocol leaves `second` at 0, so it overwrites whatever was there.
  void take(uint64_t first, uint64_t second = 0) {
    element->driven = true;
    element->last.first = first;
    element->last.second = second;
    // The value is stored before the callback runs, so on_drive can call text() and see this
    // drive. `watched` is read at each drive and can therefore be switched at any time; an empty
    // function is skipped, as calling it would throw.
    if (__builtin_expect(element->watched, 0) && *on_drive) (*on_drive)(*element);
  }
  OutputElement* element;
  const std::function<void(OutputElement&)>* on_drive;
};

// A recorder of a protocol with the one behaviour setValue.
template <class PortT, class T>
struct SetValueRecorder : PortT, Recorded {
  SetValueRecorder(OutputElement* e, const std::function<void(OutputElement&)>* on_drive) : Recorded(e, on_drive) {
    // The behaviour keeps `this`, so a recorder must stay at its address; the Model holds
    // recorders by unique_ptr for that reason. `this->` and `template` are needed because setValue
    // belongs to a base that depends on PortT.
    this->setValue.template bind<&SetValueRecorder::set>(this);
  }
  void set(T v) { take(static_cast<uint64_t>(v)); }
};

struct ClockRecorder : PRCMU_NMS::PRCMU__ClockSignal, Recorded {
  ClockRecorder(OutputElement* e, const std::function<void(OutputElement&)>* on_drive) : Recorded(e, on_drive) {
    setRate.bind<&ClockRecorder::set>(this);
  }
  void set(uint64_t num, uint64_t den) { take(num, den); }
};

struct RouteRecorder : PRCMU_NMS::PRCMU__TZSwitchControl, Recorded {
  RouteRecorder(OutputElement* e, const std::function<void(OutputElement&)>* on_drive) : Recorded(e, on_drive) {
    routeAccesses.bind<&RouteRecorder::set>(this);
  }
  // The two enums are stored as plain numbers, and OutputElement::text() casts them back in the
  // same order, filter first.
  void set(TZSwitch_InputFilter filter, TZSwitch_RouteOption route) { take(filter, route); }
};

// A port of the model's tlm_frequency protocol, of the host's own kind: the
// model's port class is compiled into the model library and not exported, so
// the host gives its recorder the same protocol name and behaviours.
struct TlmFrequencyRecorder : sg::Port, Recorded {
  TlmFrequencyRecorder(OutputElement* e, const std::function<void(OutputElement&)>* on_drive)
      : sg::Port("tlm_frequency"), Recorded(e, on_drive) {
    addConnector("init_frequency", &init_frequency);
    addConnector("update_frequency", &update_frequency);
    // Both behaviours end in the same set, so an update simply replaces the initial frequency in
    // the element.
    init_frequency.bind<&TlmFrequencyRecorder::set>(this);
    update_frequency.bind<&TlmFrequencyRecorder::set>(this);
  }
  void set(const zqm_rational_number::rational_number& f) { take(f.numerator(), f.denominator()); }
  sg::SlaveConnector<void(const zqm_rational_number::rational_number&)> init_frequency;
  sg::SlaveConnector<void(const zqm_rational_number::rational_number&)> update_frequency;
};

}  // namespace

// The match is exact, including case. A name outside the table gives Other, which the bind methods
// treat as a port they can't join.
Protocol protocol_of(const std::string& name) {
  static const std::map<std::string, Protocol> table = {
      {"Signal", Protocol::Signal},
      {"Value", Protocol::Value},
      {"Value_64", Protocol::Value_64},
      {"Frequency", Protocol::Frequency},
      {"Voltage", Protocol::Voltage},
      {"ClockSignal", Protocol::ClockSignal},
      {"PVBus", Protocol::PVBus},
      {"TZSwitchControl", Protocol::TZSwitchControl},
      {"tlm_frequency", Protocol::TlmFrequency},
  };
  auto it = table.find(name);
  return it == table.end() ? Protocol::Other : it->second;
}

// A bus target outside the model: completes every access, reads give 0, and
// keeps the last access as the element's value.
struct Model::BusTarget : Recorded {
  BusTarget(OutputElement* element, const std::function<void(OutputElement&)>* on_drive,
            sg::SimulationContext* context)
      : Recorded(element, on_drive), slave("host_target", context, sg::Params()) {
    // Debug accesses share the handlers of the ordinary ones, so they are recorded too; the
    // `debug` flag taken from the transaction tells them apart.
    slave.device.read.bind<&BusTarget::read>(this);
    slave.device.debugRead.bind<&BusTarget::read>(this);
    slave.device.write.bind<&BusTarget::write>(this);
    slave.device.debugWrite.bind<&BusTarget::write>(this);
  }
  pv::Tx_Result read(pv::ReadTransaction tx) {
    seen(tx, false, 0);
    tx.setReturnData64(0);
    return pv::Tx_Result(pv::Tx_Result::Done);
  }
  pv::Tx_Result write(pv::WriteTransaction tx) {
    uint64_t data = 0;
    // Assembles the bytes with the lowest address as the least significant: a 4-byte write of 78
    // 56 34 12 starts at b = 3 and gives 0x12345678. An access wider than 8 bytes would keep its
    // lowest 8, the others being shifted out.
    for (unsigned b = tx.getAccessByteWidth(); b-- > 0;) data = (data << 8) | tx.data()[b];
    seen(tx, true, data);
    return pv::Tx_Result(pv::Tx_Result::Done);
  }
  void seen(const pv::Transaction& tx, bool write, uint64_t data) {
    DrivenValue& v = element->last;
    v.master = tx.getMasterID();
    v.width_bits = tx.getAccessBitWidth();
    v.write = write;
    v.normal = tx.isNormalWorld();
    v.privileged = tx.isPrivileged();
    v.debug = tx.isDebug();
    // Must come last: take() may call on_drive, which has to find the attributes of this access
    // and not those of the one before.
    take(tx.getAddress(), data);
  }
  sg::PVBusSlave slave;
};

// Turns the stored numbers into text according to the protocol, which decides what `first` and
// `second` mean. The same number reads differently by protocol: a Value goes through format_hex,
// while a Frequency of 24000000 gives "24000000" in decimal.
std::string OutputElement::text() const {
  switch (protocol) {
    case Protocol::Signal: return format_signal(static_cast<sg::Signal::State>(last.first));
    case Protocol::Value:
    case Protocol::Value_64: return format_hex(last.first);
    case Protocol::Frequency:
    case Protocol::Voltage: return std::to_string(last.first);
    case Protocol::ClockSignal:
    case Protocol::TlmFrequency: return format_ratio(last.first, last.second);
    case Protocol::TZSwitchControl:
      return format_route(static_cast<TZSwitch_InputFilter>(last.first), static_cast<TZSwitch_RouteOption>(last.second));
    case Protocol::PVBus:
      return format_bus_access(last.write, last.first, last.second, last.width_bits, last.normal, last.master,
                               last.privileged, last.debug);
    // Elements whose join failed are also set to Other by bind_output, so their text is empty.
    case Protocol::Other: break;
  }
  return std::string();
}

Model::Model() = default;
// release() can run twice, once by the caller and again here, because it leaves each pointer null
// and each container it clears empty.
Model::~Model() { release(); }

bool Model::load(const std::string& library, std::string* error) {
  // RTLD_NOW makes an unresolved function fail here, with a message, and not in the middle of a
  // run. RTLD_LOCAL keeps the library's symbols out of the global lookup, so the factory function
  // is fetched through the handle.
  library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* why = dlerror();
    *error = "cannot load the model library '" + library + "': " + (why ? why : "unknown reason");
    return false;
  }
  dlerror();
  void* symbol = dlsym(library_, kFactorySymbol);
  if (symbol == nullptr) {
    *error = "'" + library + "' exports no PRCMU_NMS::PRCMU_GetFactory";
    return false;
  }
  // dlsym gives an untyped address, so nothing checks that GetFactoryFn agrees with the function
  // in the library; the two must be kept in step by hand.
  GetFactoryFn get_factory = reinterpret_cast<GetFactoryFn>(symbol);
  factory_ = get_factory();
  if (factory_ == nullptr) {
    *error = "PRCMU_NMS::PRCMU_GetFactory gave no factory";
    return false;
  }

  return true;
}

// The factory publishes its catalogue when first asked; a scenario that names
// no parameter never asks.
void Model::read_catalogue() const {
  // Without a factory the flag stays false, so a call made before load() doesn't prevent a later
  // one from reading the catalogue.
  if (catalogue_read_ || factory_ == nullptr) return;
  catalogue_read_ = true;
  const unsigned n = factory_->getTargetCount();
  for (unsigned i = 0; i < n; ++i) {
    sg::TargetInfo* t = factory_->getTargetInfo(i);
    // Entries without target information are left out; the entries kept hold pointers into the
    // factory's tables, not copies.
    if (t == nullptr || t->info == nullptr) continue;
    CatalogueEntry e;
    e.path = t->instance_path;
    e.info = t->info;
    for (uint32_t k = 0; k < t->parameter_count && t->parameter_info != nullptr; ++k)
      e.parameters.push_back(&t->parameter_info[k]);
    // The top's own entry first.
    if (e.path.empty()) catalogue_.insert(catalogue_.begin(), std::move(e));
    else catalogue_.push_back(std::move(e));
  }
  // Runs after the entries are in order because emplace keeps the first of two equal names, so the
  // top's own parameter wins. Path "TCM_PRGM" with parameter "size" gives "TCM_PRGM.size"; a
  // parameter of the top, whose path is empty, is just its name.
  for (const CatalogueEntry& e : catalogue_)
    for (const eslapi::CADIParameterInfo_t* p : e.parameters)
      parameters_.emplace(e.path.empty() ? std::string(p->name) : e.path + "." + p->name, p);
}

const std::vector<CatalogueEntry>& Model::catalogue() const {
  read_catalogue();
  return catalogue_;
}

const eslapi::CADIParameterInfo_t* Model::find_parameter(const std::string& name) const {
  read_catalogue();
  auto it = parameters_.find(name);
  return it == parameters_.end() ? nullptr : it->second;
}

bool Model::build(const sg::Params& params, std::function<void(OutputElement&)> on_drive, std::string* error) {
  // Stored before any port is bound, since the recorders keep the address of on_drive_ and may be
  // driven from the moment they are joined.
  on_drive_ = std::move(on_drive);
  caf_bank_ = zqm_tlm_register_bank::make_caf_register_bank();
  ddr_bank_ = zqm_tlm_register_bank::make_ddr_register_bank();
  // The globals are set before the top is instantiated, so a component that looks at them while
  // being constructed already finds the banks.
  prcmu_ahb_caf_rbank = caf_bank_.get();
  ddr_caf_rbank = ddr_bank_.get();

  top_ = factory_->instantiate("PRCMU", &context_, params);
  if (top_ == nullptr) {
    *error = "the factory could not create the top component";
    return false;
  }
  sg::Port* control = top_->findPort("$control");
  control_ = std::make_unique<PRCMU_NMS::PRCMU__Builtin__ControlProtocol>();
  control_->setDebugName("prcmu-run.$control");
  if (control == nullptr || !control_->connectTo(control)) {
    *error = "the top component has no $control port";
    return false;
  }

  for (const sg::PublishedPort& p : top_->publishedPorts()) {
    // $control was joined just above and must not be bound a second time as an ordinary port;
    // cadi_port is left alone.
    if (p.name == "$control" || p.name == "cadi_port") continue;
    // The host's ports are named after the top's: "prcmu-run.<port>[<i>]".
    const TopPort top{p, protocol_of(p.protocol), std::make_shared<const std::string>("prcmu-run." + p.name)};
    // Null elements are skipped but still counted, so `index` remains the position in the top's
    // array even when there are gaps.
    for (unsigned i = 0; i < p.elements.size(); ++i) {
      if (p.elements[i] == nullptr) continue;
      // The direction is the top's: its Master ports drive outwards and become the host's outputs.
      if (p.direction == sg::PortDirection::Master) bind_output(top, i, p.elements[i]);
      else bind_input(top, i, p.elements[i]);
    }
  }

  // The M4 hub's bus masters.
  if (auto* composite = dynamic_cast<sg::ComponentWithPorts*>(top_)) {
    // Here the BusMaster is built on the hub's own port, where bind_input makes a master with a
    // port of its own and joins it to the top. The first element of each port is used.
    for (sg::ComponentBase* c : composite->children()) {
      if (c == nullptr || c->getName() != "M4_HUB") continue;
      for (const sg::PublishedPort& p : c->publishedPorts())
        if (p.direction == sg::PortDirection::Master && p.protocol == "PVBus" && !p.elements.empty())
          buses_["m4." + p.name] = std::make_unique<pv::BusMaster>(p.elements[0]);
    }
  }
  return true;
}

// Names a host port after element `index` of the top's port.
void Model::name_after(sg::Port& host_port, const TopPort& top, unsigned index) {
  if (top.published.is_array) host_port.setDebugName(top.name, index);
  else host_port.setDebugName(*top.name);
}

void Model::bind_output(const TopPort& top, unsigned index, sg::Port* port) {
  const sg::PublishedPort& p = top.published;
  auto element = std::make_unique<OutputElement>();
  // The raw pointer stays valid after `element` is moved into outputs_, because the vector moves
  // unique_ptrs and not the elements themselves.
  OutputElement* e = element.get();
  e->port = p.name;
  e->index = index;
  e->is_array = p.is_array;
  e->protocol = top.protocol;

  using PRCMU_NMS::PRCMU__Frequency;
  using PRCMU_NMS::PRCMU__Signal;
  using PRCMU_NMS::PRCMU__Value;
  using PRCMU_NMS::PRCMU__Value_64;
  using PRCMU_NMS::PRCMU__Voltage;
  const std::function<void(OutputElement&)>* on_drive = &on_drive_;
  std::unique_ptr<sg::Port> recorder;
  switch (e->protocol) {
    case Protocol::Signal:
      recorder = std::make_unique<SetValueRecorder<PRCMU__Signal, sg::Signal::State>>(e, on_drive);
      break;
    case Protocol::Value:
      recorder = std::make_unique<SetValueRecorder<PRCMU__Value, uint32_t>>(e, on_drive);
      break;
    case Protocol::Value_64:
      recorder = std::make_unique<SetValueRecorder<PRCMU__Value_64, uint64_t>>(e, on_drive);
      break;
    case Protocol::Frequency:
      recorder = std::make_unique<SetValueRecorder<PRCMU__Frequency, uint32_t>>(e, on_drive);
      break;
    case Protocol::Voltage:
      recorder = std::make_unique<SetValueRecorder<PRCMU__Voltage, uint32_t>>(e, on_drive);
      break;
    case Protocol::ClockSignal:
      recorder = std::make_unique<ClockRecorder>(e, on_drive);
      break;
    case Protocol::TZSwitchControl:
      recorder = std::make_unique<RouteRecorder>(e, on_drive);
      break;
    case Protocol::TlmFrequency:
      recorder = std::make_unique<TlmFrequencyRecorder>(e, on_drive);
      break;
    case Protocol::PVBus: {
      auto target = std::make_unique<BusTarget>(e, &on_drive_, &context_);
      name_after(target->slave.pvbus_s, top, index);
      // A failed join is listed for each element by its label, and the element keeps the PVBus
      // protocol. The target lives in bus_targets_ and not among the recorders, hence the early
      // return.
      if (!target->slave.pvbus_s.connectTo(port)) unbound_.push_back(e->label());
      bus_targets_.push_back(std::move(target));
      outputs_.push_back(std::move(element));
      return;
    }
    case Protocol::Other:
      break;
  }
  if (recorder == nullptr || !recorder->connectTo(port)) {
    // Reported for element 0 alone, so an array of 16 elements with an unsupported protocol adds
    // one line and not 16. The element still goes into outputs_, where outputs() finds it as
    // Other.
    if (index == 0) unbound_.push_back(p.name + " (" + p.protocol + ")");
    e->protocol = Protocol::Other;
  } else {
    name_after(*recorder, top, index);
    recorder_ports_.push_back(std::move(recorder));
  }
  outputs_.push_back(std::move(element));
}

void Model::bind_input(const TopPort& top, unsigned index, sg::Port* port) {
  const sg::PublishedPort& p = top.published;
  const Protocol protocol = top.protocol;
  if (protocol == Protocol::PVBus) {
    // A bus input gets one master, on element 0, and no InputElement: it is reached through bus()
    // by its published name, not through inputs().
    if (index != 0) return;
    auto master = std::make_unique<pv::BusMaster>();
    master->port()->setDebugName(*top.name);
    if (master->port()->connectTo(port)) buses_[p.name] = std::move(master);
    else unbound_.push_back(p.name);
    return;
  }
  auto element = std::make_unique<InputElement>();
  element->port = p.name;
  element->index = index;
  element->is_array = p.is_array;
  element->protocol = protocol;
  switch (protocol) {
    case Protocol::Signal: element->driver = std::make_unique<PRCMU_NMS::PRCMU__Signal>(); break;
    case Protocol::Value: element->driver = std::make_unique<PRCMU_NMS::PRCMU__Value>(); break;
    case Protocol::Value_64: element->driver = std::make_unique<PRCMU_NMS::PRCMU__Value_64>(); break;
    case Protocol::Frequency: element->driver = std::make_unique<PRCMU_NMS::PRCMU__Frequency>(); break;
    case Protocol::Voltage: element->driver = std::make_unique<PRCMU_NMS::PRCMU__Voltage>(); break;
    case Protocol::ClockSignal: element->driver = std::make_unique<sg::ClockSource>(); break;
    // Protocols without a driver here, such as TZSwitchControl, leave `driver` null and are
    // handled as a failed join below.
    default: break;
  }
  if (element->driver == nullptr || !element->driver->connectTo(port)) {
    if (index == 0) unbound_.push_back(p.name + " (" + p.protocol + ")");
    // Driver and protocol are changed together: a protocol other than Other means a joined driver
    // of the matching type, which is what lets caf_bank_changed cast it without a check.
    element->driver.reset();
    element->protocol = Protocol::Other;
  } else {
    name_after(*element->driver, top, index);
  }
  inputs_.push_back(std::move(element));
}

// Like the four calls after it, does nothing before build() or after release(), when control_ is
// null, or when the top gives the behaviour no implementation. The order of the calls is up to the
// caller; nothing here enforces it.
void Model::configure(const sg::Params& params) {
  if (control_ && !control_->configure.empty()) control_->configure(params);
}
void Model::init() {
  if (control_ && !control_->init.empty()) control_->init();
}
void Model::interconnect() {
  if (control_ && !control_->interconnect.empty()) control_->interconnect();
}
void Model::reset(int level) {
  if (control_ && !control_->reset.empty()) control_->reset(level);
}
void Model::terminate() {
  if (control_ && !control_->terminate.empty()) control_->terminate();
}

void Model::release() {
  // The host's ports go first, while the ports they are joined to still exist.
  buses_.clear();
  // outputs_ is not cleared with the recorders, so the last driven values can still be read after
  // the release.
  recorder_ports_.clear();
  bus_targets_.clear();
  inputs_.clear();
  control_.reset();
  // The tree goes before the factory that made it, and while the register banks still exist, so
  // its destructors can still use them.
  delete top_;
  top_ = nullptr;
  if (factory_ != nullptr) factory_->dereference();
  factory_ = nullptr;
  catalogue_.clear();
  parameters_.clear();
  catalogue_read_ = false;
  // Cleared only if the global still points at this model's bank; a bank put there since by
  // someone else is left in place. This has to happen before the banks are destroyed, or the
  // globals would dangle.
  if (prcmu_ahb_caf_rbank == caf_bank_.get()) prcmu_ahb_caf_rbank = nullptr;
  if (ddr_caf_rbank == ddr_bank_.get()) ddr_caf_rbank = nullptr;
  caf_bank_.reset();
  ddr_bank_.reset();
  // The library stays loaded: objects of the kernel (the timers' scheduler
  // process) may still run its code until the process ends.
}

// Elements come in the order they were bound, so by rising index. The pointers still belong to the
// Model.
std::vector<OutputElement*> Model::outputs(const std::string& name) {
  std::vector<OutputElement*> out;
  for (auto& e : outputs_)
    if (e->port == name) out.push_back(e.get());
  return out;
}

std::vector<InputElement*> Model::inputs(const std::string& name) {
  std::vector<InputElement*> out;
  for (auto& e : inputs_)
    if (e->port == name) out.push_back(e.get());
  return out;
}

// Asks the top and not the host's lists, so a port that was left unbound still counts as present.
bool Model::has_port(const std::string& name) const {
  return top_ != nullptr && top_->findPublished(name) != nullptr;
}

// Gives null for a name that is no bus and also for a bus input whose join failed, as that one is
// never put in the map.
pv::BusMaster* Model::bus(const std::string& name) {
  auto it = buses_.find(name);
  return it == buses_.end() ? nullptr : it->second.get();
}

// The names come in the map's sorted order, not in the order the ports were bound.
std::vector<std::string> Model::bus_names() const {
  std::vector<std::string> out;
  for (const auto& b : buses_) out.push_back(b.first);
  return out;
}

void Model::caf_bank_changed() {
  for (InputElement* e : inputs("pvdg_prcmu_caf"))
    if (e->protocol == Protocol::Signal)
      static_cast<PRCMU_NMS::PRCMU__Signal*>(e->driver.get())->setValue(sg::Signal::Set);
}

}  // namespace prcmu_host
