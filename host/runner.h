// Plays a parsed scenario against the model: checks every command against the
// built tree first (names of buses and ports, values for their protocols),
// then runs the commands in order, printing results, failed expectations and
// watched drives.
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

  // Resolves every command against the model; one "error FILE:LINE: ..." line
  // per bad command.  False when there was any.
  bool check(const std::vector<Command>& commands);
  // Runs the checked commands until the end or until the model stops the
  // simulation.
  void run();
  // Prints "stopped at TIME" once, when the model asked to stop.
  void report_stop();
  // Called for every recorded drive of an output.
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
  std::vector<Step> steps_;
  unsigned failures_ = 0;
  bool checked_ok_ = true;
};

}  // namespace prcmu_host
