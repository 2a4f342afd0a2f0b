/*
 * Drives components from outside and keeps what they send, so that tests can compare it. The
 * capture and spy objects hook into process-wide settings in their constructors and unhook in
 * their destructors, so their lifetime is the span in which they listen. Bus turns plain addresses
 * and values into transactions, BusTarget and TacTarget answer as the far end, and Recorder
 * connects a port of the matching protocol that appends to one list. Their callbacks hold raw
 * pointers to these objects, which must therefore stay in place while connected. Nothing timed
 * happens until run_ps advances the simulation.
 */
#include "tests/support/harness.h"

#include <cstdio>
#include <ostream>
#include <systemc>

namespace harness {

// ---- messages, traces, stops ------------------------------------------------------

MessageCapture::MessageCapture() {
  // Comes first because the destructor uses the same call to remove the hooks; after the lines
  // below it would undo them.
  zqm_tlm_message::tlm_message_reset_for_tests();
  zqm_tlm_message::tlm_message::m_global_message_if = this;
  // The exit hook is a plain function pointer, so its lambda cannot capture this. The static
  // pointer carries the object instead, and the newest capture gets the counts.
  static MessageCapture* current = nullptr;
  current = this;
  // Replaces the exit by a count, so a message that would end the program leaves the test running.
  zqm_tlm_message::tlm_message::m_exit_function_ptr = [](int) {
    if (current != nullptr) ++current->exits;
  };
}

// No earlier hook is saved, so the defaults come back and not an outer capture. Use one at a time.
MessageCapture::~MessageCapture() { zqm_tlm_message::tlm_message_reset_for_tests(); }

// An entry is the kind letter with the level, a space, then the text: "W2 some text". texts()
// relies on that first space.
void MessageCapture::warning(unsigned int level, const char* text) {
  log.push_back("W" + std::to_string(level) + " " + text);
}

void MessageCapture::error(unsigned int level, int, const char* text) {
  log.push_back("E" + std::to_string(level) + " " + text);
}

// Counts messages, not occurrences: an entry that holds the part twice counts once. The search
// covers the prefix too, so "E1 " finds errors of level 1, and an empty part matches each entry.
size_t MessageCapture::count(const std::string& part) const {
  size_t n = 0;
  for (const std::string& s : log)
    if (s.find(part) != std::string::npos) ++n;
  return n;
}

// Cuts up to the first space, so "E1 bus error" becomes "bus error" and later spaces stay.
std::vector<std::string> MessageCapture::texts() const {
  std::vector<std::string> out;
  for (const std::string& s : log) {
    const size_t space = s.find(' ');
    out.push_back(space == std::string::npos ? s : s.substr(space + 1));
  }
  return out;
}

std::vector<std::string> MessageCapture::take() {
  std::vector<std::string> out;
  out.swap(log);
  return out;
}

namespace {
// The text comes with its length and is copied at once, so it needs neither an end mark nor a life
// beyond the call. context is the capture that was registered.
void keep_line(void* context, const sg::ComponentBase* source, const char* text, size_t length) {
  static_cast<TraceCapture*>(context)->lines.push_back({source, std::string(text, length)});
}
}  // namespace

// Keeps the sink that was there and puts it back at the end, so captures can be nested as long as
// the inner one goes first.
TraceCapture::TraceCapture() : saved_(PRCMU_NMS::set_trace_sink(&keep_line, this)) {}

TraceCapture::~TraceCapture() { PRCMU_NMS::set_trace_sink(saved_.sink, saved_.context); }

std::vector<std::string> TraceCapture::texts() const {
  std::vector<std::string> out;
  for (const Line& l : lines) out.push_back(l.text);
  return out;
}

// The source is just compared by address and never followed, so the lines of a component can be
// picked out even after it is gone.
std::vector<std::string> TraceCapture::texts_of(const sg::ComponentBase* source) const {
  std::vector<std::string> out;
  for (const Line& l : lines)
    if (l.source == source) out.push_back(l.text);
  return out;
}

std::string TraceCapture::text() const {
  std::string out;
  for (const Line& l : lines) out += l.text;
  return out;
}

// Returns the texts and forgets the lines, so the next check sees just what came in between.
std::vector<std::string> TraceCapture::take() {
  std::vector<std::string> out = texts();
  lines.clear();
  return out;
}

// A stop request is counted instead of being acted on. The handler points at this object and is
// removed in the destructor.
StopSpy::StopSpy() {
  sg::set_stop_handler([this] { ++count; });
}

StopSpy::~StopSpy() { sg::set_stop_handler({}); }

RandScript::RandScript(std::vector<int> v) : values(std::move(v)) {
  // Once the values are used up, draws give 0 but are still counted. With {5, 9}, three draws give
  // 5, 9, 0 and drawn is 3, so a test can see that more was drawn than it planned.
  sg::set_rand_source([this] { return drawn < values.size() ? values[drawn++] : (++drawn, 0); });
}

RandScript::~RandScript() { sg::set_rand_source({}); }

ExitLevel::ExitLevel(unsigned int level) : saved_(zqm_tlm_message::tlm_message::m_exit_error_level) {
  zqm_tlm_message::tlm_message::m_exit_error_level = level;
}

ExitLevel::~ExitLevel() { zqm_tlm_message::tlm_message::m_exit_error_level = saved_; }

// ---- bus ------------------------------------------------------------------------

bool Bus::attach(sg::Port* target) {
  // Goes back to the own port first, which ends an earlier use() even when the connection then
  // fails.
  port_ = &own_;
  return target != nullptr && own_.connectTo(target);
}

// Sends later accesses through a port that belongs to a component, which must outlive them. A port
// of another kind is reported as a failure and the own port is used, so port_ does not become
// null.
void Bus::use(sg::Port* port) {
  auto* bus = dynamic_cast<PRCMU_NMS::PRCMU__PVBus*>(port);
  EXPECT_NE(bus, nullptr) << "not a PVBus port";
  port_ = bus != nullptr ? bus : &own_;
}

// The four public calls end here. An unsupported width records a test failure and returns the
// default answer without sending anything.
Answer Bus::access(bool write, bool debug, uint64_t address, uint64_t data, unsigned width,
                   const pv::MemoryAttributes& attributes) const {
  pv::AccessWidth code;
  Answer a;
  if (!pv::BusMaster::width_code(width, &code)) {
    ADD_FAILURE() << "no access width " << width;
    return a;
  }
  pv::TransactionBuffer buffer;
  if (write) {
    // The buffer takes just the bytes of the access: four for a width of 32.
    buffer.set(data, width / 8);
    pv::WriteTransaction tx(buffer, address, code, attributes);
    a.result = debug ? port_->debugWrite(tx) : port_->write(tx);
  } else {
    // All bytes are filled before the read and all are returned after it, so bytes the target did
    // not write still show the pattern. An 8-bit read of 1 over a fill of 0xEE bytes gives
    // 0xEEEEEEEEEEEEEE01.
    buffer.set(fill, pv::TransactionBuffer::kBytes);
    pv::ReadTransaction tx(buffer, address, code, attributes);
    a.result = debug ? port_->debugRead(tx) : port_->read(tx);
    a.data = buffer.get(pv::TransactionBuffer::kBytes);
  }
  return a;
}

Answer Bus::read(uint64_t address, unsigned width, const pv::MemoryAttributes& attributes) const {
  return access(false, false, address, 0, width, attributes);
}
Answer Bus::write(uint64_t address, uint64_t data, unsigned width, const pv::MemoryAttributes& attributes) const {
  return access(true, false, address, data, width, attributes);
}
Answer Bus::debug_read(uint64_t address, unsigned width, const pv::MemoryAttributes& attributes) const {
  return access(false, true, address, 0, width, attributes);
}
Answer Bus::debug_write(uint64_t address, uint64_t data, unsigned width,
                        const pv::MemoryAttributes& attributes) const {
  return access(true, true, address, data, width, attributes);
}

// Looks through the connections of a for b itself. A null on either side is no match, so two
// missing ports do not count as connected.
bool same_connection(sg::Port* a, sg::Port* b) {
  if (a == nullptr || b == nullptr) return false;
  for (sg::Port* p : a->connection())
    if (p == b) return true;
  return false;
}

// Follows the routing step by step without sending a transaction, and reports the address and
// attributes as they stand on arrival at target. If the path ends elsewhere, reached keeps its
// default.
Arrival arrival(sg::Port* start, uint64_t address, const pv::MemoryAttributes& attributes, bool write,
                sg::Port* target) {
  Arrival out;
  auto* port = dynamic_cast<PRCMU_NMS::PRCMU__PVBus*>(start);
  uint64_t at = address;
  pv::MemoryAttributes attrs = attributes;
  // The limit of 32 steps ends a route that runs in a circle. A start or next port that is null or
  // not a PVBus ends the loop too.
  for (int depth = 0; port != nullptr && depth < 32; ++depth) {
    // Checked before routing, so a start port connected straight to the target arrives with the
    // address unchanged.
    if (same_connection(port, target)) {
      out.reached = true;
      out.address = at;
      out.attributes = attrs;
      return out;
    }
    if (port->route.empty()) return out;
    pv::detail::RouteStep step;
    step.address = at;
    // Worked out anew at each step, because the step before may have changed the attributes.
    step.flags = pv::detail::access_flags(write, false, attrs);
    step.attributes = attrs;
    port->route(step);
    if (step.outcome != pv::detail::StepOutcome::Forward) return out;
    port = dynamic_cast<PRCMU_NMS::PRCMU__PVBus*>(step.next);
    // The translated address and the changed attributes are the input of the next step, so remaps
    // along the path add up.
    at = step.next_address;
    attrs = step.attributes;
  }
  return out;
}

BusTarget::BusTarget(uint64_t size, const char* name) {
  sg::Params p;
  // The slave is created through its factory like any component, because size is passed as a
  // parameter. The factory reference is given back once the slave exists.
  p["size"] = size;
  sg::ComponentFactory* f = PVBusSlave_GetFactory();
  slave_.reset(dynamic_cast<sg::PVBusSlave*>(f->instantiate(name, &context_, p)));
  f->dereference();
  // Each handler records the access first and then answers with the values of answer and result at
  // that moment, so a test can change them between two accesses. Reads are recorded with data 0.
  device_.read.bind([this](pv::ReadTransaction tx) -> pv::Tx_Result {
    seen.push_back({false, tx.isDebug(), tx.getAddress(), tx.getAccessBitWidth(), tx.getMemoryAttributes(), 0});
    tx.setReturnData64(answer);
    return result;
  });
  device_.write.bind([this](pv::WriteTransaction tx) -> pv::Tx_Result {
    seen.push_back(
        {true, tx.isDebug(), tx.getAddress(), tx.getAccessBitWidth(), tx.getMemoryAttributes(), tx.getData64()});
    return result;
  });
  // Debug accesses have handlers of their own and are recorded with the second field set to true,
  // which keeps them apart from normal ones in the same list.
  device_.debugRead.bind([this](pv::ReadTransaction tx) -> pv::Tx_Result {
    seen.push_back({false, true, tx.getAddress(), tx.getAccessBitWidth(), tx.getMemoryAttributes(), 0});
    tx.setReturnData64(answer);
    return result;
  });
  device_.debugWrite.bind([this](pv::WriteTransaction tx) -> pv::Tx_Result {
    seen.push_back({true, true, tx.getAddress(), tx.getAccessBitWidth(), tx.getMemoryAttributes(), tx.getData64()});
    return result;
  });
  slave_->device.connectTo(device_);
}

sg::Port* BusTarget::port() { return &slave_->pvbus_s; }

bool BusTarget::attach(sg::Port* master) { return master != nullptr && master->connectTo(&slave_->pvbus_s); }

// ---- recorders -----------------------------------------------------------------

std::ostream& operator<<(std::ostream& os, const Sent& s) {
  // Prints PWLOUT[0]=1, and adds the denominator when it is not 1, as in name[0]=3/2.
  os << s.port << "[" << s.element << "]=" << s.value;
  if (s.den != 1) os << "/" << s.den;
  return os;
}

namespace {

// Works for the protocols with a single setValue. The value is widened to 64 bits so that all
// protocols share one record type; name and element are copied into the callback, but the list is
// held by pointer and must outlive the port.
template <class P, class V>
std::unique_ptr<sg::Port> recording_port(std::vector<Sent>* out, const std::string& name, unsigned element) {
  auto p = std::make_unique<P>();
  p->setValue.bind([out, name, element](V v) { out->push_back({name, element, static_cast<uint64_t>(v), 1}); });
  return p;
}

std::unique_ptr<sg::Port> make_recording_port(const std::string& protocol, std::vector<Sent>* out,
                                              const std::string& name, unsigned element) {
  using namespace PRCMU_NMS;
  // Each protocol has its own port class with its own value type, so the class is chosen by the
  // protocol's name. An unknown name falls through to the null at the end.
  if (protocol == "Signal") return recording_port<PRCMU__Signal, sg::Signal::State>(out, name, element);
  if (protocol == "Value") return recording_port<PRCMU__Value, uint32_t>(out, name, element);
  if (protocol == "Value_64") return recording_port<PRCMU__Value_64, uint64_t>(out, name, element);
  if (protocol == "Frequency") return recording_port<PRCMU__Frequency, uint32_t>(out, name, element);
  if (protocol == "Voltage") return recording_port<PRCMU__Voltage, uint32_t>(out, name, element);
  if (protocol == "TZSwitchControl") {
    auto p = std::make_unique<PRCMU__TZSwitchControl>();
    p->routeAccesses.bind([out, name, element](TZSwitch_InputFilter f, TZSwitch_RouteOption o) {
      // Packs both arguments into one value, the filter in the upper 32 bits: filter 1 with option
      // 2 is recorded as 0x100000002.
      out->push_back({name, element, (uint64_t(f) << 32) | uint64_t(o), 1});
    });
    return p;
  }
  if (protocol == "tlm_frequency") {
    // init_frequency and update_frequency both record; the test tells them
    // apart by the order of what it drove.
    auto p = std::make_unique<PRCMU__tlm_frequency>();
    auto keep = [out, name, element](const zqm_rational_number::rational_number& r) {
      out->push_back({name, element, r.numerator(), r.denominator()});
    };
    p->init_frequency.bind(keep);
    p->update_frequency.bind(keep);
    return p;
  }
  return nullptr;
}

}  // namespace

bool Recorder::watch_port(sg::Port* port, const std::string& name, unsigned element) {
  if (port == nullptr) return false;
  // The callback keeps the address of sent, so the recorder must not move once it watches a port.
  std::unique_ptr<sg::Port> p = make_recording_port(port->protocol(), &sent, name, element);
  if (p == nullptr) {
    ADD_FAILURE() << "cannot record a " << port->protocol() << " port (" << name << ")";
    return false;
  }
  // A port that cannot be connected is dropped here. A connected one is stored, since its callback
  // must live as long as the component may send.
  if (!p->connectTo(port)) return false;
  ports_.push_back(std::move(p));
  return true;
}

bool Recorder::watch(sg::ComponentBase& component, const std::string& port, unsigned count) {
  const sg::PublishedPort* pub = component.findPublished(port);
  if (pub == nullptr) {
    ADD_FAILURE() << "no published port " << port;
    return false;
  }
  // A count of 0 means the whole port array. A larger count than the array has is cut to its size
  // without a failure.
  const unsigned n = count != 0 ? count : static_cast<unsigned>(pub->elements.size());
  bool ok = true;
  // The call stands before ok, so the remaining elements are still connected after one has failed.
  for (unsigned i = 0; i < n && i < pub->elements.size(); ++i) ok = watch_port(pub->elements[i], port, i) && ok;
  return ok;
}

std::vector<Sent> Recorder::of(const std::string& port) const {
  std::vector<Sent> out;
  for (const Sent& s : sent)
    if (s.port == port) out.push_back(s);
  return out;
}

// Values come in the order they were sent. The denominator is left out, so rational frequencies
// need of() instead.
std::vector<uint64_t> Recorder::values(const std::string& port, unsigned element) const {
  std::vector<uint64_t> out;
  for (const Sent& s : sent)
    if (s.port == port && s.element == element) out.push_back(s.value);
  return out;
}

std::vector<Sent> Recorder::take() {
  std::vector<Sent> out;
  out.swap(sent);
  return out;
}

// ---- TAC target -----------------------------------------------------------------

std::ostream& operator<<(std::ostream& os, const TacTarget::Call& c) {
  // std::hex stays set on a stream, so without saving the flags later numbers in the same failure
  // message would print in hexadecimal.
  const std::ios_base::fmtflags saved = os.flags();
  os << (c.write ? "write" : "read") << std::hex << " @0x" << c.address << " data 0x" << c.data << " enable 0x"
     << c.byte_enable << " " << c.a << " " << c.b;
  os.flags(saved);
  return os;
}

TacTarget::TacTarget() {
  port.read.bind([this](const uint32_t& address, uint32_t& data, kvq_tlm_tac::tac_error_reason&, uint32_t enable,
                        uint32_t a, uint32_t b) {
    // Recorded before the answer is put into data, so the log shows what the caller passed in.
    const Call call{false, address, data, enable, a, b};
    calls.push_back(call);
    kvq_tlm_tac::tac_status answer(status);
    data = read_data;
    // Runs after the defaults are in place, so it can replace the data, the status or both for a
    // single call.
    if (on_call) on_call(call, &data, answer);
    return answer;
  });
  port.write.bind([this](const uint32_t& address, const uint32_t& data, kvq_tlm_tac::tac_error_reason&,
                         uint32_t enable, uint32_t a, uint32_t b) {
    const Call call{true, address, data, enable, a, b};
    calls.push_back(call);
    kvq_tlm_tac::tac_status answer(status);
    // A write has no data to give back, so the handler gets a null pointer and must check it, or
    // the call's write flag, before storing anything.
    if (on_call) on_call(call, nullptr, answer);
    return answer;
  });
}

// ---- debug views -------------------------------------------------------------

namespace {
// Reads the register map of group 0 in pages of 64. With 70 registers the calls start at 0, 64 and
// 70 and bring 64, 6 and none, which ends the loop; an error status ends it too. A null view gives
// an empty list.
std::vector<eslapi::CADIRegInfo_t> default_group(eslapi::CADI* view) {
  std::vector<eslapi::CADIRegInfo_t> out;
  if (view == nullptr) return out;
  eslapi::CADIRegInfo_t regs[64];
  uint32_t n = 0;
  for (uint32_t start = 0; view->CADIRegGetMap(0, start, 64, &n, regs) == eslapi::CADI_STATUS_OK && n > 0;
       start += n)
    out.insert(out.end(), regs, regs + n);
  return out;
}
}  // namespace

std::vector<std::string> DebugRegisters::names() const {
  std::vector<std::string> out;
  // Large enough for the longest text: "@0x", eight digits and the end mark take 12 characters.
  char offset[16];
  for (const eslapi::CADIRegInfo_t& r : default_group(view_)) {
    std::snprintf(offset, sizeof offset, "@0x%x", r.identifier);
    out.push_back(std::string(r.name) + offset);
  }
  return out;
}

// The view addresses registers by number, while tests know offsets, so the map is searched for
// each access. The first match wins, and on a miss the number stays unchanged.
bool DebugRegisters::number_of(uint32_t offset, uint32_t* number) const {
  for (const eslapi::CADIRegInfo_t& r : default_group(view_)) {
    if (r.identifier != offset) continue;
    *number = r.regNumber;
    return true;
  }
  ADD_FAILURE() << "no debug-view register at offset " << offset;
  return false;
}

bool DebugRegisters::read(uint32_t offset, uint32_t* value) const {
  eslapi::CADIReg_t r;
  uint32_t done = 0;
  // The search comes first and fails on a null view, whose list is empty, so the call after it is
  // not reached with a null pointer.
  if (!number_of(offset, &r.regNumber) || view_->CADIRegRead(1, &r, &done, false) != eslapi::CADI_STATUS_OK)
    return false;
  *value = uint32_t(r.bytes[0]) | uint32_t(r.bytes[1]) << 8 | uint32_t(r.bytes[2]) << 16 | uint32_t(r.bytes[3]) << 24;
  // An OK status alone is not enough: the view must also report that it handled the one register.
  return done == 1;
}

bool DebugRegisters::write(uint32_t offset, uint32_t value) const {
  eslapi::CADIReg_t r;
  uint32_t done = 0;
  if (!number_of(offset, &r.regNumber)) return false;
  // The lowest byte goes first, as read() expects it: 0x12345678 is stored as 78 56 34 12.
  for (int b = 0; b < 4; ++b) r.bytes[b] = static_cast<uint8_t>(value >> (8 * b));
  return view_->CADIRegWrite(1, &r, &done, false) == eslapi::CADI_STATUS_OK && done == 1;
}

// ---- control spy ----------------------------------------------------------------

ControlSpy::ControlSpy(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {
  // Several spies can share one log. The name in front of each entry then shows the order of calls
  // across components, as in "a init" followed by "b init". The configure parameters themselves
  // are not recorded.
  port.configure.bind([this](const sg::Params&) { note("configure"); });
  port.init.bind([this] { note("init"); });
  port.interconnect.bind([this] { note("interconnect"); });
  port.reset.bind([this](int level) { note("reset " + std::to_string(level)); });
  port.loadApplicationFile.bind([this](const std::string& file) { note("load " + file); });
  port.disconnect.bind([this] { note("disconnect"); });
  port.terminate.bind([this] { note("terminate"); });
  port.step.bind([this] { note("step"); });
}

bool ControlSpy::attach(sg::Port* control) { return control != nullptr && port.connectTo(control); }

// The log belongs to the test and must outlive the spy.
void ControlSpy::note(const std::string& what) { log_->push_back(name_ + " " + what); }

sg::Params params(std::initializer_list<std::pair<const char*, std::string>> values) {
  sg::Params p;
  // If a name appears twice, the later value replaces the earlier one.
  for (const auto& v : values) p[v.first] = v.second;
  return p;
}

// ---- time -------------------------------------------------------------------------

void run_ps(uint64_t ps) {
  // A double holds whole picoseconds exactly up to 2^53, about 9007 s of simulated time.
  sc_core::sc_start(sc_core::sc_time(static_cast<double>(ps), sc_core::SC_PS));
  // A timer due exactly at the end time may be ready but not yet run when the first start returns.
  // The second start runs it without moving time, so a decision due at tick 32 is already there
  // after running 32 ticks.
  if (sc_core::sc_pending_activity_at_current_time()) sc_core::sc_start(sc_core::SC_ZERO_TIME);
}

}  // namespace harness
