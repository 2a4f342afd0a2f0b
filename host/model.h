// The model as prcmu-run holds it: the loaded library and its factory, the
// catalogue, the top component built from it, and the host's side of every
// external port.
//
// Binding.  Every published port of the top is walked generically by its
// protocol:
//   inputs   Signal, Value, Value_64, Frequency, Voltage: a driver port of the
//            same protocol joined to each element; ClockSignal: a clock
//            source; PVBus (pvbus_s, dma_s): a bus master on a port of the
//            host's own, joined to it.
//   outputs  PVBus (pvbus_m, export_CAF_registers_m, export_DDRCTRL_m): a bus
//            target that completes every access (reads give 0) and keeps the
//            last one; Signal, Value, Value_64, Frequency, Voltage,
//            ClockSignal, TZSwitchControl and tlm_frequency: a recorder of the
//            last value.
// A recorder keeps the value as it was driven (the number, the state, the
// access) and its text is made only when something reads it: an expect, or
// the line of a watched output.  Some outputs are driven at every tick of a
// fast clock (the time base's count), so a drive costs a few stores.  The
// recorders' behaviours are bound as member functions, called without a
// std::function in between.
// The tlm_frequency recorder is a port of the host's own kind with the
// protocol's name and behaviours (the model's port class lives inside the
// model library).  Ports of any other protocol (the in-house TAC protocol)
// are left unbound and named in `unbound_ports`.  The M4 hub's four bus
// masters are played by bus masters on the hub's own published ports, named
// "m4.<port>".
//
// The two register banks the model uses are the host's: the access-filter
// bank (every identity allowed everywhere until a scenario changes it) and the
// DDR controller's protection bank, which the model writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/register_bank.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/timing.h"

namespace prcmu_host {

// One catalogue entry as the host reads it.
struct CatalogueEntry {
  std::string path;
  const eslapi::CADITargetInfo_t* info = nullptr;
  std::vector<const eslapi::CADIParameterInfo_t*> parameters;
};

enum class Protocol {
  Signal,
  Value,
  Value_64,
  Frequency,
  Voltage,
  ClockSignal,
  PVBus,
  TZSwitchControl,
  TlmFrequency,
  Other,
};

Protocol protocol_of(const std::string& name);

// What the model last drove on an output, as it came.
struct DrivenValue {
  // Signal: the state; Value, Value_64, Frequency, Voltage: the value;
  // ClockSignal, tlm_frequency: the numerator; TZSwitchControl: the filter;
  // PVBus: the address.
  uint64_t first = 0;
  // ClockSignal, tlm_frequency: the denominator; TZSwitchControl: the route;
  // PVBus: the written data.
  uint64_t second = 0;
  // PVBus only.
  uint32_t master = 0;
  unsigned width_bits = 0;
  bool write = false;
  bool normal = false;
  bool privileged = false;
  bool debug = false;
};

// One element of an external output and what the model last drove on it.
struct OutputElement {
  std::string port;   // published name
  unsigned index = 0;
  bool is_array = false;
  Protocol protocol = Protocol::Other;
  bool driven = false;
  DrivenValue last;
  bool watched = false;
  std::string label() const { return is_array ? port + "[" + std::to_string(index) + "]" : port; }
  // The canonical text of the last value (see values.h); meaningful once
  // driven.
  std::string text() const;
};

// One element of an external input and the host's driver of it.
struct InputElement {
  std::string port;
  unsigned index = 0;
  bool is_array = false;
  Protocol protocol = Protocol::Other;
  std::unique_ptr<sg::Port> driver;  // Signal, Value... port, or a ClockSource
};

class Model {
 public:
  Model();
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // Opens the library and obtains the top's factory.  False with a reason.
  bool load(const std::string& library, std::string* error);
  const std::vector<CatalogueEntry>& catalogue() const;
  // A parameter by its dotted name below the top ("TCM_PRGM.size"), or null.
  const eslapi::CADIParameterInfo_t* find_parameter(const std::string& name) const;

  // Instantiates the top as "PRCMU" and binds every external port.  Called
  // once.  `on_drive` is called after every recorded drive of a watched
  // output.
  bool build(const sg::Params& params, std::function<void(OutputElement&)> on_drive, std::string* error);

  // The lifecycle through the top's $control.
  void configure(const sg::Params& params);
  void init();
  void interconnect();
  void reset(int level);
  void terminate();
  // Releases the tree, then the factory.
  void release();

  // ---- ports --------------------------------------------------------------
  // Elements of a published name (empty for an unknown name).
  std::vector<OutputElement*> outputs(const std::string& name);
  std::vector<InputElement*> inputs(const std::string& name);
  std::vector<std::unique_ptr<OutputElement>>& all_outputs() { return outputs_; }
  std::vector<std::unique_ptr<InputElement>>& all_inputs() { return inputs_; }
  pv::BusMaster* bus(const std::string& name);
  std::vector<std::string> bus_names() const;
  const std::vector<std::string>& unbound_ports() const { return unbound_; }
  bool has_port(const std::string& name) const;

  // The access-filter bank the top reads (every identity allowed in every
  // region until a scenario changes it), and the announcement of a change.
  zqm_tlm_register_bank::tlm_register_bank& caf_bank() { return *caf_bank_; }
  void caf_bank_changed();

 private:
  struct BusTarget;

  // One of the top's published ports as the host binds its elements.
  struct TopPort {
    const sg::PublishedPort& published;
    Protocol protocol;
    std::shared_ptr<const std::string> name;  // the host's: "prcmu-run.<port>"
  };
  void bind_output(const TopPort& top, unsigned index, sg::Port* port);
  void bind_input(const TopPort& top, unsigned index, sg::Port* port);
  static void name_after(sg::Port& host_port, const TopPort& top, unsigned index);

  void* library_ = nullptr;
  sg::ComponentFactory* factory_ = nullptr;
  // Read from the factory on first use (read_catalogue).
  void read_catalogue() const;
  mutable bool catalogue_read_ = false;
  mutable std::vector<CatalogueEntry> catalogue_;
  mutable std::map<std::string, const eslapi::CADIParameterInfo_t*> parameters_;

  sg::SimulationContext context_;
  sg::ComponentBase* top_ = nullptr;
  std::unique_ptr<PRCMU_NMS::PRCMU__Builtin__ControlProtocol> control_;
  std::function<void(OutputElement&)> on_drive_;

  std::vector<std::unique_ptr<OutputElement>> outputs_;
  std::vector<std::unique_ptr<InputElement>> inputs_;
  std::vector<std::unique_ptr<sg::Port>> recorder_ports_;
  std::vector<std::unique_ptr<BusTarget>> bus_targets_;
  std::map<std::string, std::unique_ptr<pv::BusMaster>> buses_;
  std::vector<std::string> unbound_;

  std::unique_ptr<zqm_tlm_register_bank::tlm_register_bank> caf_bank_;
  std::unique_ptr<zqm_tlm_register_bank::tlm_register_bank> ddr_bank_;
};

}  // namespace prcmu_host
