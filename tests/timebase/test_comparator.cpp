// The 64-bit comparator as its parents use it: one table of (state, event) to
// (drives of intr, next state) over the five states, the unsigned compare,
// traces with and without disable_log, an unconnected output, and the debug
// view whose parameter list is empty while its parameter ids still read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "timebase/comparator.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;

// A comparator built through its factory, intr recorded from before its
// first init, driven through its two published value ports.
struct Bench {
  // Builds only to the Constructed stage, because intr has to be watched and both value ports
  // joined before the first init. Configure, init and reset(0) then follow in that order. A failed
  // build returns early with nothing connected, and make() reports it.
  explicit Bench(const sg::Params& params) {
    cmp = harness::build<Component__comparator>(params, harness::Stage::Constructed, "CMP_3");
    if (!*cmp) return;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a constructor.
    EXPECT_TRUE(rec.watch(**cmp, "intr"));
    EXPECT_TRUE(counter.connectTo(cmp->port("counter_value")));
    EXPECT_TRUE(program.connectTo(cmp->port("programmed_value")));
    cmp->control.configure(params);
    cmp->control.init();
    cmp->control.reset(0);
    // Init and reset each drive intr Clear, so the record is emptied here and a test sees only the
    // drives of its own events.
    rec.clear();
  }
  // Declared first and therefore destroyed last, after the recorder and the two ports that are
  // attached to it.
  std::unique_ptr<harness::Built<Component__comparator>> cmp;
  harness::Recorder rec;
  PRCMU__Value_64 counter;
  PRCMU__Value_64 program;
};

class ComparatorTest : public testing::Test {
 protected:
  // The old bench is destroyed before the new one is built, so two comparators never exist side by
  // side in one test.
  void make(const sg::Params& params = sg::Params()) {
    bench.reset();
    bench = std::make_unique<Bench>(params);
    ASSERT_TRUE(*bench->cmp);
  }
  // These helpers dereference bench, which is null until make() has run.
  Component__comparator& c() { return **bench->cmp; }
  harness::Built<Component__comparator>& built() { return *bench->cmp; }
  harness::Recorder& rec() { return bench->rec; }
  void count(uint64_t v) { bench->counter.setValue(v); }
  void program(uint64_t v) { bench->program.setValue(v); }

  std::unique_ptr<Bench> bench;
};

// Fired and FiredQuiet show the same flags (unmasked, fired) but differ in the level last driven
// on intr: Set in Fired, Clear in FiredQuiet, because masking lowered the line and unmasking does
// not raise it again. ArmedAtZero and Armed differ only in the compare value.
enum class State { Masked, ArmedAtZero, Armed, Fired, FiredMasked, FiredQuiet };

const char* name_of(State s) {
  switch (s) {
    case State::Masked: return "Masked";
    case State::ArmedAtZero: return "Armed (compare value 0)";
    case State::Armed: return "Armed";
    case State::Fired: return "Fired";
    case State::FiredMasked: return "Fired-masked";
    case State::FiredQuiet: return "Fired-quiet";
  }
  return "?";
}

struct Event {
  // The order matters only for reading failures: the scoped trace prints the kind as a number,
  // from 0 for Counter to 5 for Init.
  enum Kind { Counter, Program, Mask, Unmask, Reset, Init } kind;
  // Read for Counter and Program only; apply() ignores it for the other kinds.
  uint64_t value = 0;
};

// Each row is independent: reach() resets and walks to the starting state, the record is cleared,
// one event is applied, and then the drives and both flags are compared.
TEST_F(ComparatorTest, StateMachine) {
  // Every state but Masked has compare value 100 and counter 0 (Armed) or
  // 100 (the fired states).
  const struct Row {
    State from;
    Event event;
    // The exact sequence the event alone puts on intr. Empty means no drive at all, which is
    // stricter than an unchanged level: Mask in FiredMasked must drive Clear again although the
    // line is already low.
    std::vector<uint64_t> drives;
    bool masked, fired;  // afterwards
  } rows[] = {
      {State::Masked, {Event::Unmask}, {}, false, false},
      {State::Masked, {Event::Program, 100}, {}, true, false},
      {State::Masked, {Event::Counter, 200}, {}, true, false},  // a match while masked leaves no trace
      {State::Masked, {Event::Mask}, {}, true, false},
      {State::ArmedAtZero, {Event::Counter, 0}, {kSet}, false, true},  // compare value 0 after reset
      {State::Armed, {Event::Counter, 99}, {}, false, false},
      {State::Armed, {Event::Counter, 100}, {kSet}, false, true},  // equal fires
      {State::Armed, {Event::Program, 0}, {kSet}, false, true},    // counter already there
      {State::Armed, {Event::Program, 200}, {}, false, false},
      {State::Armed, {Event::Mask}, {}, true, false},
      {State::Fired, {Event::Counter, 150}, {}, false, true},
      {State::Fired, {Event::Counter, 50}, {}, false, true},  // back below: stays raised
      {State::Fired, {Event::Program, 100}, {kClear, kSet}, false, true},
      {State::Fired, {Event::Program, 200}, {kClear}, false, false},
      {State::Fired, {Event::Mask}, {kClear}, true, true},
      {State::Fired, {Event::Unmask}, {}, false, true},
      {State::FiredMasked, {Event::Program, 200}, {kClear}, true, false},  // the second Clear
      {State::FiredMasked, {Event::Unmask}, {}, false, true},
      {State::FiredMasked, {Event::Mask}, {kClear}, true, true},
      {State::FiredMasked, {Event::Counter, 300}, {}, true, true},
      {State::FiredQuiet, {Event::Counter, 300}, {}, false, true},
      {State::FiredQuiet, {Event::Program, 50}, {kClear, kSet}, false, true},
      {State::FiredQuiet, {Event::Program, 200}, {kClear}, false, false},
      {State::FiredQuiet, {Event::Mask}, {kClear}, true, true},
      {State::Masked, {Event::Reset}, {kClear}, true, false},
      {State::Fired, {Event::Reset}, {kClear}, true, false},
      {State::FiredQuiet, {Event::Init}, {kClear}, false, false},
      {State::FiredMasked, {Event::Init}, {kClear}, true, false},
      {State::Armed, {Event::Init}, {kClear}, false, false},
  };
  auto apply = [this](const Event& e) {
    switch (e.kind) {
      case Event::Counter: count(e.value); break;
      case Event::Program: program(e.value); break;
      case Event::Mask: c().mask_interupt(true); break;
      case Event::Unmask: c().mask_interupt(false); break;
      case Event::Reset: built().control.reset(3); break;
      case Event::Init: built().control.init(); break;
    }
  };
  // The states lie on one path, each a single event beyond the one before, so the early returns
  // only choose where to stop. The path relies on reset returning the counter to 0. With a count
  // of 100 left from an earlier row, programming 100 would fire on the way, and the row Armed,
  // Program 0 would record Clear, Set instead of Set.
  auto reach = [&](State s) {
    built().control.reset(0);
    if (s == State::Masked) return;
    apply({Event::Unmask});
    if (s == State::ArmedAtZero) return;
    apply({Event::Program, 100});
    if (s == State::Armed) return;
    apply({Event::Counter, 100});
    if (s == State::Fired) return;
    apply({Event::Mask});
    if (s == State::FiredMasked) return;
    apply({Event::Unmask});
  };
  make();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(name_of(r.from)) + ", event " + std::to_string(r.event.kind) + " " +
                 std::to_string(r.event.value));
    reach(r.from);
    // Reaching the state drives intr as well: Clear from the reset, Set on firing and Clear on
    // masking.
    rec().clear();
    apply(r.event);
    EXPECT_EQ(rec().values("intr"), r.drives);
    // The drives alone do not settle the state: Mask and Program 200 in Fired both drive a single
    // Clear, but the first keeps fired and the second drops it.
    EXPECT_EQ(c().masked, r.masked);
    EXPECT_EQ(c().fired, r.fired);
  }
}

// Rows on both sides of bit 63. A signed compare would fire in the first row, where
// 0x8000000000000000 is the lowest number, and would miss the last, where the counter would be -1
// against 1.
TEST_F(ComparatorTest, CompareIsUnsigned) {
  make();
  const struct {
    uint64_t compare, counter;
    bool fires;
  } rows[] = {
      {0x8000000000000000ull, 0x7FFFFFFFFFFFFFFFull, false},
      {0x8000000000000000ull, 0x8000000000000000ull, true},
      {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFEull, false},
      {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, true},
      {1, 0xFFFFFFFFFFFFFFFFull, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.counter);
    built().control.reset(0);
    c().mask_interupt(false);
    // No compare value in the table is 0, where the reset leaves the counter, so programming
    // cannot fire and only count() below can.
    program(r.compare);
    rec().clear();
    count(r.counter);
    EXPECT_EQ(rec().values("intr"), r.fires ? std::vector<uint64_t>{kSet} : std::vector<uint64_t>{});
  }
}

// disable_log is stored and reads back, yet both passes expect the same lines.
TEST_F(ComparatorTest, TracesOnlyWithVerboseAndAlikeWithDisableLog) {
  for (const char* disable_log : {"0", "1"}) {
    SCOPED_TRACE(disable_log);
    harness::TraceCapture traces;
    make(harness::params({{"verbose", "7"}, {"disable_log", disable_log}}));
    // Drops whatever the build and the bench's own init and reset printed, so the list starts with
    // the init below.
    traces.clear();
    built().control.init();
    // Needs nine hex digits and prints them all, whereas the 5 below is padded to eight: eight is
    // a minimum width, not a cut.
    count(0x123456789ull);
    program(5);
    EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                  "CMP_3 Init started\n",
                                  "CMP_3 Init done\n",
                                  "Comparator counter_value  setting =  0x123456789\n",
                                  "Comparator value_programmed setting\n",
                                  "Comparator Comparator value_programmed = 0x00000005\n",
                              }));
    // Starts at -1 so that a read which succeeds without storing anything cannot pass as 0.
    int64_t v = -1;
    EXPECT_EQ(c().parameter_read_func(0x1000001e, &v), eslapi::CADI_STATUS_OK);
    EXPECT_EQ(v, disable_log[0] == '1' ? 1 : 0);
  }
  harness::TraceCapture traces;
  make();
  built().control.init();
  count(1);
  program(1);
  EXPECT_TRUE(traces.texts().empty());
  // A parameter write takes effect at once.
  const int64_t on = 2;
  // 0x10000006 is verbose. Any non-zero value turns the traces on, and no reset or init is needed.
  ASSERT_EQ(c().parameter_write_func(0x10000006, &on), eslapi::CADI_STATUS_OK);
  count(2);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"Comparator counter_value  setting =  0x00000002\n"}));
}

// Four refusals but three traces: a null pointer is answered with IllegalArgument silently. The
// text accessors refuse even the ids that the integer accessors know.
TEST_F(ComparatorTest, ParameterAccessorsAndTextAccessorsRefuse) {
  harness::TraceCapture traces;
  make();
  int64_t v = 0;
  EXPECT_EQ(c().parameter_read_func(0x10000007, &v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(c().parameter_read_func(0x10000006, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  std::string text;
  EXPECT_EQ(c().parameter_read_string_func(0x10000006, text), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(c().parameter_write_string_func(0x1000001e, "x"), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "error: Component__comparator::parameter_read_func: undefined parameter id "
                                "'0x10000007'\n",
                                "error: Component__comparator::parameter_read_string_func: undefined parameter id "
                                "'0x10000006'\n",
                                "error: Component__comparator::parameter_write_string_func: undefined parameter id "
                                "'0x1000001e'\n",
                            }));
}

TEST_F(ComparatorTest, UnconnectedOutputReachesTheDiagnosticAndGoesOn) {
  auto lone = harness::build<Component__comparator>(sg::Params(), harness::Stage::Constructed);
  sg::set_diag_quiet(true);
  // The diagnostic count is compared with its earlier value, as other code in the same process may
  // already have raised it.
  const uint64_t before = sg::undefined_behaviour_count();
  (*lone)->mask_interupt(false);
  (*lone)->abstract_port__counter_value__setValue(1);
  // One diagnostic for the two calls: unmasking drives nothing, and the count of 1 reaches the
  // compare value 0 and tries to drive intr once.
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 1);
  sg::set_diag_quiet(false);
  // The missing receiver does not stop the state change.
  EXPECT_TRUE((*lone)->fired);
}

TEST_F(ComparatorTest, DebugViewHasAnEmptyParameterListButReadsItsIds) {
  harness::TraceCapture traces;
  make(harness::params({{"verbose", "1"}}));
  Component_CADI<Component__comparator>* view = c().cadi();
  ASSERT_NE(view, nullptr);
  eslapi::CADIParameterInfo_t list[4];
  // Preset to a wrong number, so the 0 expected below must have been written by the call.
  uint32_t n = 7;
  ASSERT_EQ(view->CADIGetParameters(0, 4, &n, list), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, 0u);
  eslapi::CADIParameterInfo_t info;
  EXPECT_NE(view->CADIGetParameterInfo("verbose", &info), eslapi::CADI_STATUS_OK);

  eslapi::CADIParameterValue_t values[2];
  values[0].parameterID = 0x10000006;
  values[1].parameterID = 0x1000001e;
  ASSERT_EQ(view->CADIGetParameterValues(2, &n, values), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(values[0].intValue, 1);
  EXPECT_EQ(values[1].intValue, 0);
  // disable_log is kept as a truth value, so 9 simply sets it.
  values[1].intValue = 9;
  ASSERT_EQ(view->CADISetParameters(1, &values[1], nullptr), eslapi::CADI_STATUS_OK);
  EXPECT_TRUE(c().disable_log);

  eslapi::CADITargetFeatures_t f;
  ASSERT_EQ(view->CADIXfaceGetFeatures(&f), eslapi::CADI_STATUS_OK);
  EXPECT_STREQ(f.targetName, "comparator");
  EXPECT_STREQ(f.targetVersion, "1.0");
  // The property says "0" although cadi() returned a usable view above, so it cannot serve as a
  // test for one.
  EXPECT_EQ(c().control_port__getProperty("has_cadi"), "0");
}

}  // namespace
}  // namespace PRCMU_NMS
