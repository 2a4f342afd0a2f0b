// The test harness every model test shares: captures of the message library's
// reports, of trace lines and of stop requests; a bus master and a recording
// bus target; recorders that keep every value sent on a port, in order; a
// control-port spy; a clock source; and build<T>(), which makes a component
// through its factory and runs it through its lifecycle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/component_factory.h"
#include "catalogue/protocols_inhouse.h"
#include "catalogue/skeleton.h"
#include "catalogue/trace.h"
#include "platform/cadi.h"
#include "platform/kernel_services.h"
#include "platform/protocols.h"
#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/pv_types.h"
#include "platform/sg_component.h"
#include "platform/sg_diag.h"
#include "platform/timing.h"
#include "platform/tlm_message.h"

namespace harness {

// ---- attributes -----------------------------------------------------------------

inline pv::MemoryAttributes secure(uint32_t master_id = 0, bool privileged = false) {
  return pv::MemoryAttributes(false, privileged, master_id);
}
inline pv::MemoryAttributes normal(uint32_t master_id = 0, bool privileged = false) {
  return pv::MemoryAttributes(true, privileged, master_id);
}

// ---- messages, traces, stops ------------------------------------------------------

// Shown warnings and errors as "W<level> <text>" and "E<level> <text>", with
// the message library reset to its starting state before and after; calls of
// the exit function are counted instead of acted on.
class MessageCapture : public zqm_tlm_message::message_if {
 public:
  MessageCapture();
  ~MessageCapture() override;
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  void warning(unsigned int level, const char* text) override;
  void error(unsigned int level, int, const char* text) override;

  // Reports whose text contains `part`.
  size_t count(const std::string& part) const;
  // The texts alone, without the level prefix.
  std::vector<std::string> texts() const;
  std::vector<std::string> take();
  void clear() { log.clear(); }

  std::vector<std::string> log;
  unsigned exits = 0;
};

// Every trace line written while it lives, with the component that wrote it.
class TraceCapture {
 public:
  struct Line {
    const sg::ComponentBase* source;
    std::string text;
  };
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // All texts in order, and those of one component.
  std::vector<std::string> texts() const;
  std::vector<std::string> texts_of(const sg::ComponentBase* source) const;
  // Everything written, as one string.
  std::string text() const;
  std::vector<std::string> take();
  void clear() { lines.clear(); }

  std::vector<Line> lines;

 private:
  PRCMU_NMS::TraceSinkSlot saved_;
};

// Counts the simulation's stop requests instead of stopping.
class StopSpy {
 public:
  StopSpy();
  ~StopSpy();
  unsigned count = 0;
};

// Scripts the values of the C library's rand() for the life of the object:
// each draw takes the next value; a draw past the end gives 0.  `drawn`
// counts the draws.
class RandScript {
 public:
  explicit RandScript(std::vector<int> values);
  ~RandScript();
  RandScript(const RandScript&) = delete;
  RandScript& operator=(const RandScript&) = delete;
  std::vector<int> values;
  size_t drawn = 0;
};

// Sets the message library's exit error level for the life of the object.
class ExitLevel {
 public:
  explicit ExitLevel(unsigned int level);
  ~ExitLevel();

 private:
  unsigned int saved_;
};

// ---- bus ------------------------------------------------------------------------

// The answer to one access: its result and, for a read, the first eight bytes
// of the answer buffer as a little-endian number.
struct Answer {
  uint32_t result = 0;
  uint64_t data = 0;
  bool ok() const { return result == 1; }
};

// A bus master: issues accesses on a port of its own joined to a slave port,
// or on an existing PVBus port.  Widths in bits (8, 16, 32, 64).  A read's
// answer buffer starts filled with `fill`, so that bytes a device did not
// write are told apart from zeros.
class Bus {
 public:
  Bus() = default;
  explicit Bus(sg::Port* target) { attach(target); }
  // Joins the master's own port to `target` (a slave port).
  bool attach(sg::Port* target);
  // Issues on `port` itself instead (a published master port, to play that
  // master, or a slave port to reach what lies behind it).
  void use(sg::Port* port);

  Answer read(uint64_t address, unsigned width = 32, const pv::MemoryAttributes& attributes = secure()) const;
  Answer write(uint64_t address, uint64_t data, unsigned width = 32,
               const pv::MemoryAttributes& attributes = secure()) const;
  Answer debug_read(uint64_t address, unsigned width = 32, const pv::MemoryAttributes& attributes = secure()) const;
  Answer debug_write(uint64_t address, uint64_t data, unsigned width = 32,
                     const pv::MemoryAttributes& attributes = secure()) const;

  uint64_t fill = 0;

 private:
  Answer access(bool write, bool debug, uint64_t address, uint64_t data, unsigned width,
                const pv::MemoryAttributes& attributes) const;
  PRCMU_NMS::PRCMU__PVBus own_;
  PRCMU_NMS::PRCMU__PVBus* port_ = &own_;
};

// Whether two ports belong to one connection.
bool same_connection(sg::Port* a, sg::Port* b);

// Where an access issued on `start` arrives: the stages are walked as the bus
// walks them, without reaching any device, up to the first port that shares a
// connection with `target`; `address` is what the target sees there.
struct Arrival {
  bool reached = false;
  uint64_t address = 0;
  pv::MemoryAttributes attributes;
};
Arrival arrival(sg::Port* start, uint64_t address, const pv::MemoryAttributes& attributes, bool write,
                sg::Port* target);

// A bus target outside the model: a platform bus slave (of `size` bytes, 0
// for the whole space) whose device behaviours record every access and answer
// reads with `answer`, every access with `result`.
class BusTarget {
 public:
  struct Access {
    bool write;
    bool debug;
    uint64_t address;
    unsigned width;
    pv::MemoryAttributes attributes;
    uint64_t data;  // written data
  };
  explicit BusTarget(uint64_t size = 0, const char* name = "target");
  sg::Port* port();
  // Joins the target's slave port to `master` (a master port or window).
  bool attach(sg::Port* master);

  std::vector<Access> seen;
  uint64_t answer = 0x5a5a5a5a;
  uint32_t result = 1;

 private:
  sg::SimulationContext context_;
  std::unique_ptr<sg::PVBusSlave> slave_;
  PRCMU_NMS::PRCMU__PVDevice device_;
};

// ---- recorders -----------------------------------------------------------------

// One value received: which port and element, and the value (a signal's
// state, a frequency in hertz, a rational's numerator and denominator).
struct Sent {
  std::string port;
  unsigned element = 0;
  uint64_t value = 0;
  uint64_t den = 1;  // for rational values
  bool operator==(const Sent& o) const {
    return port == o.port && element == o.element && value == o.value && den == o.den;
  }
};
std::ostream& operator<<(std::ostream& os, const Sent& s);

// Keeps everything sent on the ports it watches, repeats included, in the
// order it arrived across all of them.
class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Watches `count` elements of a component's published port (every element
  // when count is 0).  Signal, Value, Value_64, Frequency, Voltage,
  // tlm_frequency and TZSwitchControl ports are understood.  False when the
  // port cannot be watched.
  bool watch(sg::ComponentBase& component, const std::string& port, unsigned count = 0);
  // Watches one port directly, under a name of the test's choosing.
  bool watch_port(sg::Port* port, const std::string& name, unsigned element = 0);

  // What arrived on one port (every element), or on one element.
  std::vector<Sent> of(const std::string& port) const;
  std::vector<uint64_t> values(const std::string& port, unsigned element = 0) const;
  std::vector<Sent> take();
  void clear() { sent.clear(); }

  std::vector<Sent> sent;

 private:
  std::vector<std::unique_ptr<sg::Port>> ports_;
};

// A TAC target: its read and write behaviours record every call, in order,
// and answer with `status`; a read fills the data word with `read_data`.
// `on_call`, when set, runs before the answer: it may change the status and,
// for a read, the data word (`read_word` points at the caller's word and may
// be kept, to fill it in later; it is null for a write).
class TacTarget {
 public:
  struct Call {
    bool write;
    uint32_t address;
    uint32_t data;  // the written word, or the word a read was handed
    uint32_t byte_enable;
    uint32_t a;
    uint32_t b;
    bool operator==(const Call& o) const {
      return write == o.write && address == o.address && data == o.data && byte_enable == o.byte_enable &&
             a == o.a && b == o.b;
    }
  };
  TacTarget();
  // Joins the target's port to `master` (a TAC master port).
  bool attach(sg::Port* master) { return master != nullptr && port.connectTo(master); }

  std::vector<Call> calls;
  uint32_t status = 0;
  uint32_t read_data = 0;
  std::function<void(const Call& call, uint32_t* read_word, kvq_tlm_tac::tac_status& status)> on_call;
  PRCMU_NMS::PRCMU__TAC port;
};

std::ostream& operator<<(std::ostream& os, const TacTarget::Call& c);

// Signal states as they travel: Set is 0, Clear is 1.
constexpr uint64_t kSet = sg::Signal::Set;
constexpr uint64_t kClear = sg::Signal::Clear;

// ---- control spy and clock ------------------------------------------------------

// Records every lifecycle call that reaches a $control connection it joins
// ("init", "reset 2", "configure", "load <file>", ...), beside the real
// receiver, under a name of the test's choosing.
class ControlSpy {
 public:
  ControlSpy(std::vector<std::string>* log, std::string name);
  bool attach(sg::Port* control);
  PRCMU_NMS::PRCMU__Builtin__ControlProtocol port;

 private:
  void note(const std::string& what);
  std::vector<std::string>* log_;
  std::string name_;
};

// A clock driving a ClockSignal input: set(hz) or set(num, den).
class Clock {
 public:
  bool attach(sg::Port* input) { return source.connectTo(input); }
  void set(uint64_t num, uint64_t den = 1) { source.set(num, den); }
  sg::ClockSource source;
};

// ---- debug views -------------------------------------------------------------

// The registers of a debug view's group "Default" as a debugger sees them:
// "NAME@0xOFFSET" in the view's order, and reads and writes by offset.
class DebugRegisters {
 public:
  explicit DebugRegisters(eslapi::CADI* view) : view_(view) {}
  std::vector<std::string> names() const;
  bool read(uint32_t offset, uint32_t* value) const;
  bool write(uint32_t offset, uint32_t value) const;

 private:
  bool number_of(uint32_t offset, uint32_t* number) const;
  eslapi::CADI* view_;
};

// ---- building components ----------------------------------------------------------

// How far build() takes a component through its lifecycle.
enum class Stage { Constructed, Configured, Initialised, Reset };

// A component made through a factory, driven by a control port of its own.
template <class T>
class Built {
 public:
  Built(sg::ComponentFactory* factory, const char* name, const sg::Params& params, Stage stage) : params_(params) {
    if (factory != nullptr) {
      component_.reset(dynamic_cast<T*>(factory->instantiate(name, &context_, params)));
      factory->dereference();
    }
    if (component_ == nullptr) {
      ADD_FAILURE() << "the factory made no " << T::kClassName;
      return;
    }
    control.connectTo(component_->findPort("$control"));
    if (stage >= Stage::Configured) control.configure(params_);
    if (stage >= Stage::Initialised) control.init();
    if (stage >= Stage::Reset) {
      control.interconnect();
      control.reset(0);
    }
  }
  ~Built() {
    if (component_ != nullptr && !terminated_) terminate();
  }

  T* get() const { return component_.get(); }
  T* operator->() const { return component_.get(); }
  T& operator*() const { return *component_; }
  explicit operator bool() const { return component_ != nullptr; }

  void terminate() {
    control.terminate();
    terminated_ = true;
  }
  sg::Port* port(const std::string& name, unsigned index = 0) const { return component_->findPort(name, index); }
  sg::SimulationContext& context() { return context_; }

  PRCMU_NMS::PRCMU__Builtin__ControlProtocol control;

 private:
  sg::SimulationContext context_;
  sg::Params params_;
  std::unique_ptr<T> component_;
  bool terminated_ = false;
};

// Builds a component of type T through its type's factory (as a parent
// would) and runs it to `stage`.
template <class T>
std::unique_ptr<Built<T>> build(const sg::Params& params = sg::Params(), Stage stage = Stage::Reset,
                                const char* name = "inst") {
  PRCMU_NMS::FactoryFn fn = PRCMU_NMS::find_factory(T::rows().type);
  return std::make_unique<Built<T>>(fn != nullptr ? fn() : nullptr, name, params, stage);
}

// A factory for a component class of a test's own (one that no catalogue
// factory makes): new, then the skeleton's construction.
template <class T>
class TestFactory : public sg::BasicComponentFactory {
 public:
  void dereference() override { delete this; }
  sg::ComponentBase* instantiate(const std::string& name, sg::SimulationContext* context,
                                 const sg::Params& params) override {
    T* c = new T(name.c_str(), context, params);
    c->construct(params);
    return c;
  }
};
template <class T>
sg::ComponentFactory* test_factory() {
  return new TestFactory<T>();
}

// Parameters from name/value pairs.
sg::Params params(std::initializer_list<std::pair<const char*, std::string>> values);

// ---- time -------------------------------------------------------------------------

// Runs simulated time for `ps` picoseconds, and then what falls due at the
// final instant (the kernel runs processes woken at the end of an sc_start
// only at the next start), so that a tick due at t has fired once the
// simulation has run up to t.
void run_ps(uint64_t ps);
inline void run_us(uint64_t us) { run_ps(us * 1000000u); }

}  // namespace harness
