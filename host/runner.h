// Plays a parsed scenario against the model, one command at a time: every
// command is first checked against the built tree (names of buses and ports,
// values for their protocols), then, once all have passed, the commands are
// played in order, printing results, failed expectations and watched drives.
// Commands are handed over one by one, so that a scenario of any length is
// played without holding it whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/model.h"
#include "host/output.h"
#include "host/scenario.h"

namespace prcmu_host {

// Why the simulation stopped, filled by the host's stop handler.
struct StopState {
  bool requested = false;
  uint64_t at = 0;  // kernel units
  bool reported = false;
};

class Runner {
 public:
  Runner(Model& model, Output& output, StopState& stop, uint64_t units_per_second)
      : model_(model), out_(output), stop_(stop), units_per_second_(units_per_second) {}

  // Resolves one command against the model; one "error FILE:LINE: ..." line
  // and false when it is bad.  Param commands pass (they are used before the
  // model is built).  The durations of the checked runs are added up from the
  // present time: a run that would pass the end of simulated time is bad.
  bool check(const Command& c);
  // Called once every command has been checked, before the model's
  // lifecycle starts: from then on trace lines and shown messages are kept
  // only while an expect-trace or expect-warning that can read them is still
  // to be played.  Without it everything is kept until read.
  void start_play();
  // Plays one checked command, unless the model has stopped the simulation.
  void play(const Command& c);
  // Prints "stopped at TIME" once, when the model asked to stop.
  void report_stop();
  // Called for every recorded drive of a watched output.
  void on_drive(OutputElement& e);

  unsigned failures() const { return failures_; }

 private:
  struct Step {
    const Command* command = nullptr;
    pv::BusMaster* bus = nullptr;
    InputElement* input = nullptr;
    OutputElement* output = nullptr;
    uint64_t value = 0;     // Set: the parsed value; Run: kernel units
    std::string expected;   // Expect: canonical text, or "none"
  };

  // Resolves what a command names into `s`; false (reported) when it cannot.
  bool prepare(const Command& c, Step* s);
  bool error(const Command& c, const std::string& message);
  void fail(const Command& c, const std::string& expected, const std::string& got);
  std::string where(const Command& c) const;
  std::string now() const;

  // Finds the element a command names; false (reported) when it does not.
  template <class E>
  bool element(const Command& c, std::vector<E*> elements, E** out);

  void execute(const Step& s);
  void access(const Step& s);
  void drive(const Step& s);

  Model& model_;
  Output& out_;
  StopState& stop_;
  uint64_t units_per_second_;
  unsigned failures_ = 0;
  // Where the checked runs end, in kernel units.
  uint64_t checked_end_ = 0;
  // The checked expect-trace and expect-warning commands not played yet,
  // counted once start_play() is called.
  bool planned_ = false;
  uint64_t trace_checks_ = 0;
  uint64_t warning_checks_ = 0;
  std::string line_;  // the access line being built, kept for its buffer
  std::string bus_name_;          // the bus the last access named,
  pv::BusMaster* bus_ = nullptr;  // and its master (null: unknown)
};

}  // namespace prcmu_host
