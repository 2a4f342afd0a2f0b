// Fuzz target: scenario text through the parser (every line kind, numbers,
// durations, port references), then every well-formed command checked and
// played against the built model.  Run durations are cut to the input's
// budget of simulated time, so that one input stays short.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "host/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace prcmu_host;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<Command> commands;
  std::vector<ParseError> errors;
  bool seen_other = false;
  parse_scenario("fuzz.scn", text, commands, errors, seen_other);
  // Every error names a line of the input.
  for (const ParseError& e : errors)
    if (e.origin.line == 0 || e.message.empty()) __builtin_trap();

  prcmu_fuzz::FuzzHost& host = prcmu_fuzz::FuzzHost::get();
  host.begin_input();
  uint64_t budget = prcmu_fuzz::kRunBudgetPs;
  for (Command& c : commands) {
    if (c.kind == CommandKind::Param) continue;  // construction parameters: the model is built
    if (c.kind == CommandKind::Run) {
      if (c.picoseconds > budget) c.picoseconds = budget;
      budget -= c.picoseconds;
    }
    if (host.runner.check(c)) host.runner.play(c);
  }
  host.runner.report_stop();
  return 0;
}
