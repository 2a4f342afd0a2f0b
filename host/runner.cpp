/*
 * Turns each command into a Step, which holds the command with the bus, port element or converted
 * value it needs, and carries that Step out on the model. Both passes begin with prepare():
 * check() then adds up run durations and counts expect-trace and expect-warning commands, while
 * play() executes the Step and takes what the model printed. Checking has to be finished before
 * start_play(), because the counts decide how long Output keeps lines. Results, mismatches and
 * refused commands leave through Output::line(), and fail() alone adds to the failure count. The
 * bus found last is cached and shared by both passes.
 */
#include "host/runner.h"

#include <fnmatch.h>

#include <algorithm>

#include <systemc>

#include "host/values.h"
#include "platform/pv_types.h"

namespace prcmu_host {

namespace {

std::string join_names(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Picoseconds as kernel units; false when the duration is finer than the
// kernel's resolution or too long.
bool to_units(uint64_t picoseconds, uint64_t units_per_second, uint64_t* units) {
  // The product needs more than 64 bits: 2 s is 2*10^12 ps, and at 10^12 units a second that makes
  // 2*10^24, while uint64_t ends near 1.8*10^19.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(picoseconds) * units_per_second;
  constexpr uint64_t kPsPerSecond = 1000000000000ull;
  // A remainder means a fraction of a unit. At 10^9 units a second, 1500 ps scales to 1.5*10^12
  // and is refused, while 2000 ps gives exactly 2 units.
  if (scaled % kPsPerSecond != 0) return false;
  const unsigned __int128 u = scaled / kPsPerSecond;
  if (u > UINT64_MAX) return false;
  *units = static_cast<uint64_t>(u);
  return true;
}

}  // namespace

std::string Runner::where(const Command& c) const { return c.origin.file + ":" + std::to_string(c.origin.line); }

std::string Runner::now() const { return format_time(sc_core::sc_time_stamp().value(), units_per_second_); }

// The constant false lets a caller report and refuse in one return statement. failures_ is left
// alone: it counts the mismatches of played commands.
bool Runner::error(const Command& c, const std::string& message) {
  out_.line("error " + where(c) + ": " + message);
  return false;
}

// A mismatch does not end the play: it is printed and counted, and the next command still runs.
void Runner::fail(const Command& c, const std::string& expected, const std::string& got) {
  out_.line("FAIL " + where(c) + ": expected " + expected + ", got " + got);
  ++failures_;
}

// Takes the elements found under one port name and picks by each element's own index, not by its
// place in the vector. An array needs an explicit index; a port that is no array may carry one, as
// long as it equals the element's.
template <class E>
bool Runner::element(const Command& c, std::vector<E*> elements, E** out) {
  const PortRef& r = c.port;
  // Guards front() below. No message is printed here, so callers report an unknown name themselves
  // before they call.
  if (elements.empty()) return false;
  const bool array = elements.front()->is_array;
  if (array && !r.indexed)
    return error(c, "'" + r.name + "' is an array of " + std::to_string(elements.size()) + "; name an element as " +
                        r.name + "[INDEX]");
  for (E* e : elements)
    if (e->index == r.index) {
      *out = e;
      return true;
    }
  return error(c, "'" + r.text() + "': index out of range (" + std::to_string(elements.size()) +
                      (elements.size() == 1 ? " element)" : " elements)"));
}

// Runs in check() and again in play(), so what it looks up need not outlive one Step. The Step
// points to the command instead of copying it, so c must live as long as the Step is used.
bool Runner::prepare(const Command& c, Step* step) {
  Step& s = *step;
  s.command = &c;
  std::string why;
  switch (c.kind) {
    case CommandKind::Param:
      break;  // taken before the model was built
    case CommandKind::Read:
    case CommandKind::Write:
      // Mostly the bus of the command before.
      if (c.access.bus != bus_name_ || bus_ == nullptr) {
        // The name is stored even if the lookup finds nothing. The null bus_ then forces a new
        // lookup at the next access, so an unknown bus is reported for every command that names
        // it.
        bus_name_ = c.access.bus;
        bus_ = model_.bus(c.access.bus);
      }
      s.bus = bus_;
      if (s.bus == nullptr) {
        error(c, "unknown bus '" + c.access.bus + "' (buses: " + join_names(model_.bus_names()) + ")");
        return false;
      }
      break;
    case CommandKind::Set: {
      std::vector<InputElement*> in = model_.inputs(c.port.name);
      if (in.empty()) {
        // The command is already refused at this point; the further lookups only choose the
        // message that helps most.
        if (model_.bus(c.port.name) != nullptr)
          error(c, "'" + c.port.name + "' is a bus: use read or write");
        else if (!model_.outputs(c.port.name).empty())
          error(c, "'" + c.port.name + "' is an output of the model; set drives inputs");
        else
          error(c, "unknown port '" + c.port.name + "'");
        return false;
      }
      if (!element(c, in, &s.input)) return false;
      // drive() does nothing for this protocol, so without the refusal the set would be lost
      // without a word.
      if (s.input->protocol == Protocol::Other) {
        error(c, "the host cannot drive '" + c.port.text() + "' (its protocol is not one the host binds)");
        return false;
      }
      if (!parse_input_value(s.input->protocol, c.text, &s.value, &why)) {
        error(c, c.port.text() + ": " + why);
        return false;
      }
      break;
    }
    case CommandKind::Expect: {
      std::vector<OutputElement*> outs = model_.outputs(c.port.name);
      if (outs.empty()) {
        if (!model_.inputs(c.port.name).empty() || model_.bus(c.port.name) != nullptr)
          error(c, "'" + c.port.name + "' is an input of the model; expect checks outputs");
        else
          error(c, "unknown port '" + c.port.name + "'");
        return false;
      }
      if (!element(c, outs, &s.output)) return false;
      // Tested before the protocol, so "none" may also be expected of an output on which the host
      // records nothing.
      if (c.text == "none") {
        s.expected = "none";
      } else if (s.output->protocol == Protocol::Other) {
        error(c, "the host records nothing on '" + c.port.text() + "' (its protocol is not one the host binds)");
        return false;
      } else if (!canonical_expected(s.output->protocol, c.text, &s.expected, &why)) {
        error(c, c.port.text() + ": " + why);
        return false;
      }
      break;
    }
    case CommandKind::Watch: {
      // A pattern that matches nothing is an error, which catches a mistyped name before anything
      // is played. With no flags given to fnmatch(), a star also crosses dots: "a*" matches "a.b".
      bool any = false;
      for (auto& e : model_.all_outputs())
        if (fnmatch(c.text.c_str(), e->port.c_str(), 0) == 0) any = true;
      if (!any) {
        error(c, "no output of the model matches '" + c.text + "'");
        return false;
      }
      break;
    }
    case CommandKind::Run:
      if (!to_units(c.picoseconds, units_per_second_, &s.value)) {
        error(c, "the duration does not fit the kernel's time resolution");
        return false;
      }
      break;
    // Nothing to look up by name: the parser has bounded the reset level and the CAF numbers, and
    // the texts of the two expects are searched for when they are played.
    case CommandKind::Reset:
    case CommandKind::CafRegion:
    case CommandKind::CafPerm:
    case CommandKind::ExpectWarning:
    case CommandKind::ExpectTrace:
      break;
  }
  return true;
}

// The Step is thrown away; what remains of a check is the end of the runs so far and the two
// counts.
bool Runner::check(const Command& c) {
  Step s;
  if (!prepare(c, &s)) return false;
  switch (c.kind) {
    case CommandKind::Run: {
      // The kernel refuses a run past the end of its time in the middle of
      // the play: the sum is refused here, before anything is played.
      const uint64_t end = sc_core::sc_max_time().value();
      // The first run counts from the present time, a later one from the end of the run before it.
      // If time ends at 1000 units and runs of 600 and 300 have passed, from is 900 and a run of
      // 200 is refused, as only 100 are left. Comparing with end - from avoids the overflow that
      // from + s.value could have.
      const uint64_t from = std::max(checked_end_, static_cast<uint64_t>(sc_core::sc_time_stamp().value()));
      if (s.value > end - from)
        return error(c, "the runs up to this line pass the end of simulated time (" +
                            format_time(end, units_per_second_) + ")");
      checked_end_ = from + s.value;
      break;
    }
    case CommandKind::ExpectTrace:
      ++trace_checks_;
      break;
    case CommandKind::ExpectWarning:
      ++warning_checks_;
      break;
    default:
      break;
  }
  return true;
}

// A kind of check that the scenario does not use is switched off here, because the countdown in
// execute() would never reach zero for it.
void Runner::start_play() {
  planned_ = true;
  out_.keep_traces(trace_checks_ > 0);
  out_.keep_messages(warning_checks_ > 0);
}

// After a stop the remaining commands pass without effect, and their expectations count neither as
// met nor as failed.
void Runner::play(const Command& c) {
  if (stop_.requested) return;
  Step s;
  if (!prepare(c, &s)) return;
  execute(s);
  // What the model printed while the command ran goes out before the next
  // command runs.  An access has taken it already: it prints its own line,
  // which takes the model's output first, after its last call of the model.
  if (c.kind != CommandKind::Read && c.kind != CommandKind::Write) out_.drain_all();
}

// The time comes from stop_.at, not from the clock, so the line may be printed later than the stop
// itself.
void Runner::report_stop() {
  if (!stop_.requested || stop_.reported) return;
  stop_.reported = true;
  out_.line("stopped at " + format_time(stop_.at, units_per_second_));
}

// Output::line() takes pending model output first, so traces printed before this drive come out
// ahead of it.
void Runner::on_drive(OutputElement& e) {
  if (e.watched) out_.line("@" + now() + " " + e.label() + " " + e.text());
}

void Runner::execute(const Step& s) {
  const Command& c = *s.command;
  switch (c.kind) {
    case CommandKind::Param:
      break;
    case CommandKind::Read:
    case CommandKind::Write:
      access(s);
      break;
    case CommandKind::Set:
      drive(s);
      break;
    case CommandKind::Run:
      out_.flush();  // what came before is out while the time runs
      // from_value() takes kernel units as they are, so the exact fit that to_units() demanded is
      // not rounded again.
      sc_core::sc_start(sc_core::sc_time::from_value(s.value));
      break;
    case CommandKind::Reset:
      model_.reset(c.level);
      break;
    case CommandKind::CafRegion:
      // The notice comes after the assignment, so that whatever it sets off finds the new value in
      // the bank. The same order holds for permissions.
      model_.caf_bank()("CAF_REGION_#", c.caf_index)("Addr_val") = c.caf_last;
      model_.caf_bank_changed();
      break;
    case CommandKind::CafPerm:
      // Direction and master code choose the field: "caf perm 3 w 5 1" sets W# number 5 of
      // CAF_PERMISSION_# number 3 to 1.
      model_.caf_bank()("CAF_PERMISSION_#", c.caf_index)(c.caf_write ? "W#" : "R#", c.caf_code) = c.caf_allow ? 1 : 0;
      model_.caf_bank_changed();
      break;
    case CommandKind::Expect: {
      // Comparing strings is enough, because prepare() has put the expected value into canonical
      // form.
      const std::string got = s.output->driven ? s.output->text() : "none";
      if (got != s.expected) fail(c, s.expected, got);
      break;
    }
    case CommandKind::ExpectWarning:
    case CommandKind::ExpectTrace: {
      const bool warning = c.kind == CommandKind::ExpectWarning;
      // Taking empties the store, so a check sees only lines that came after the previous check of
      // its kind. It must happen before the switches below, which drop whatever is still stored.
      const std::vector<std::string> seen = warning ? out_.take_messages() : out_.take_traces();
      // Once the last check of its kind has read them, no line is kept.
      if (planned_ && warning && warning_checks_ > 0 && --warning_checks_ == 0) out_.keep_messages(false);
      if (planned_ && !warning && trace_checks_ > 0 && --trace_checks_ == 0) out_.keep_traces(false);
      bool found = false;
      for (const std::string& line : seen)
        if (line.find(c.text) != std::string::npos) found = true;
      // Lines that did not match are counted, not quoted: three traces without the text give "got
      // 3 other trace lines".
      if (!found) {
        const char* what = warning ? "warning" : "trace line";
        fail(c, std::string("a ") + what + " containing '" + c.text + "'",
             seen.empty() ? std::string("none since the last check")
                          : std::to_string(seen.size()) + " other " + what + (seen.size() == 1 ? "" : "s"));
      }
      break;
    }
    case CommandKind::Watch:
      // The flag is only set here, so several watch commands add up.
      for (auto& e : model_.all_outputs())
        if (fnmatch(c.text.c_str(), e->port.c_str(), 0) == 0) e->watched = true;
      break;
  }
}

// Makes the bus call, prints its line and only then judges the expectation, so a FAIL line follows
// the access it is about.
void Runner::access(const Step& s) {
  const Command& c = *s.command;
  const Access& a = c.access;
  const pv::MemoryAttributes attributes(a.normal, a.privileged, a.master);
  const bool write = c.kind == CommandKind::Write;
  uint64_t value = 0;
  pv::Tx_Result result;
  if (write)
    result = a.debug ? s.bus->debugWrite(a.address, a.width_bits, attributes, a.value)
                     : s.bus->write(a.address, a.width_bits, attributes, a.value);
  else
    result = a.debug ? s.bus->debugRead(a.address, a.width_bits, attributes, &value)
                     : s.bus->read(a.address, a.width_bits, attributes, &value);
  // The value of a read counts only when this is true; both uses of it below test ok first.
  const bool ok = result.isOK();

  // The line is built in one buffer: a long scenario is mostly accesses.
  std::string& line = line_;
  line.assign(write ? "write " : "read ");
  line += a.bus;
  line += ' ';
  append_hex(line, a.address, 1);
  if (write) {
    line += ' ';
    // One hex digit covers 4 bits, so w8 asks for 2 digits and w64 for 16.
    append_hex(line, a.value, a.width_bits / 4);
  }
  line += " -> ";
  // Marks where the result starts, so that got() can cut "abort", "ok" or the hex value out of the
  // printed line. line_ must therefore stay unchanged until the expectation is judged.
  const size_t got_at = line.size();
  if (!ok) line += "abort";
  else if (write) line += "ok";
  else append_hex(line, value, a.width_bits / 4);
  out_.line(line);
  auto got = [&] { return line.substr(got_at); };

  switch (a.expect) {
    case AccessExpect::None:
      break;
    case AccessExpect::Value:
      if (!ok || value != a.expect_value) fail(c, format_padded(a.expect_value, a.width_bits), got());
      break;
    case AccessExpect::Ok:
      if (!ok) fail(c, "ok", got());
      break;
    case AccessExpect::Abort:
      if (ok) fail(c, "abort", got());
      break;
  }
}

// The casts are not checked at run time: e.protocol has to name the real type of the driver. The
// value was accepted for that protocol by parse_input_value() in prepare(), which is why it can be
// narrowed here.
void Runner::drive(const Step& s) {
  InputElement& e = *s.input;
  switch (e.protocol) {
    case Protocol::Signal:
      static_cast<PRCMU_NMS::PRCMU__Signal*>(e.driver.get())->setValue(static_cast<sg::Signal::State>(s.value));
      break;
    case Protocol::Value:
      static_cast<PRCMU_NMS::PRCMU__Value*>(e.driver.get())->setValue(static_cast<uint32_t>(s.value));
      break;
    case Protocol::Value_64:
      static_cast<PRCMU_NMS::PRCMU__Value_64*>(e.driver.get())->setValue(s.value);
      break;
    case Protocol::Frequency:
      static_cast<PRCMU_NMS::PRCMU__Frequency*>(e.driver.get())->setValue(static_cast<uint32_t>(s.value));
      break;
    case Protocol::Voltage:
      static_cast<PRCMU_NMS::PRCMU__Voltage*>(e.driver.get())->setValue(static_cast<uint32_t>(s.value));
      break;
    case Protocol::ClockSignal:
      static_cast<sg::ClockSource*>(e.driver.get())->set(s.value, 1);
      break;
    default:
      break;
  }
}

}  // namespace prcmu_host
