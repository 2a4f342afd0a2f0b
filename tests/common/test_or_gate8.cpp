// Eight-input OR gate: one edge per change of the combined state, repeats and
// unchanged combinations drive nothing, reset keeps the state.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/or_gate8.h"
#include "platform/sg_diag.h"
#include "tests/support/harness.h"

namespace {

using PRCMU_NMS::Component__OrGate8;
using PRCMU_NMS::PRCMU__Signal;
using State = sg::Signal::State;
constexpr State kSet = sg::Signal::Set;
constexpr State kClear = sg::Signal::Clear;

// Eight drivers feed the gate's inputs and a probe records in seen_ what the output drives. Every
// test starts with the inputs connected and the gate initialised, but with the output still
// unbound.
class OrGate8Test : public testing::Test {
 protected:
  void SetUp() override {
    built_ = harness::build<Component__OrGate8>(sg::Params(), harness::Stage::Constructed, "gate");
    gate_ = built_->get();
    ASSERT_NE(gate_, nullptr);
    for (unsigned i = 0; i < 8; ++i) {
      sg::Port* in = gate_->findPort("input", i);
      ASSERT_NE(in, nullptr) << "input[" << i << "]";
      ASSERT_TRUE(driver_[i].connectTo(in));
    }
    // The callback stores through this, which is sound because the probe is a member of the same
    // fixture as seen_.
    probe_.setValue.bind([this](State s) { seen_.push_back(s); });
    gate_->control_port.init();
  }

  // Kept out of SetUp so that a test can drive inputs before the output has a receiver.
  void attach_output() { ASSERT_TRUE(probe_.connectTo(gate_->findPort("output"))); }
  void drive(unsigned index, State s) { driver_[index].setValue(s); }

  // Owns the gate, while gate_ only borrows it. Declared ahead of the drivers and the probe, it is
  // destroyed after them.
  std::unique_ptr<harness::Built<Component__OrGate8>> built_;
  Component__OrGate8* gate_ = nullptr;
  PRCMU__Signal driver_[8];
  PRCMU__Signal probe_;
  std::vector<State> seen_;
};

struct Step {
  unsigned index;
  // Held as a plain integer so that a step can carry a value outside the named states; the loop
  // casts it back.
  uint32_t state;
  std::vector<State> seen_after;  // everything the output received so far
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

TEST_F(OrGate8Test, DrivesOneEdgePerChangeOfTheCombination) {
  const State kOdd = static_cast<State>(7);  // neither Set nor Clear: counts as released
  const std::vector<Sequence> cases = {
      {"clear on any input after init",
       {{0, kClear, {}}, {4, kClear, {}}, {7, kClear, {}}}},
      {"second input holds the output",
       {{3, kSet, {kSet}}, {5, kSet, {kSet}}, {3, kClear, {kSet}}, {5, kClear, {kSet, kClear}}}},
      {"same state twice is handled once",
       {{2, kSet, {kSet}}, {2, kSet, {kSet}}, {2, kClear, {kSet, kClear}}, {2, kClear, {kSet, kClear}}}},
      {"eight inputs set then cleared in turn",
       {{0, kSet, {kSet}}, {1, kSet, {kSet}}, {2, kSet, {kSet}}, {3, kSet, {kSet}},
        {4, kSet, {kSet}}, {5, kSet, {kSet}}, {6, kSet, {kSet}}, {7, kSet, {kSet}},
        {0, kClear, {kSet}}, {1, kClear, {kSet}}, {2, kClear, {kSet}}, {3, kClear, {kSet}},
        {4, kClear, {kSet}}, {5, kClear, {kSet}}, {6, kClear, {kSet}}, {7, kClear, {kSet, kClear}}}},
      {"any value other than Set is released and the output is 0 or 1",
       {{6, kOdd, {}}, {6, kSet, {kSet}}, {6, kOdd, {kSet, kClear}}}},
  };
  attach_output();
  for (const Sequence& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    // Each sequence must begin with all inputs released, since its expected list starts empty and
    // counts from here.
    gate_->control_port.init();
    for (size_t k = 0; k < c.steps.size(); ++k) {
      drive(c.steps[k].index, static_cast<State>(c.steps[k].state));
      // Comparing the whole history at every step catches an extra edge as well as a missing one.
      // With inputs 3 and 5 set, clearing 3 adds nothing, and clearing 5 then appends the single
      // kClear.
      EXPECT_EQ(seen_, c.steps[k].seen_after) << "after step " << k;
    }
  }
}

TEST_F(OrGate8Test, ResetKeepsInputsAndOutputAndDrivesNothing) {
  attach_output();
  drive(1, kSet);
  drive(4, kSet);
  ASSERT_EQ(seen_, std::vector<State>({kSet}));
  gate_->control_port.reset(0);
  EXPECT_EQ(seen_, std::vector<State>({kSet}));
  EXPECT_EQ(gate_->output_state, kSet);
  // The stored inputs survived: input 4 still holds the output after 1 goes.
  drive(1, kClear);
  EXPECT_EQ(seen_, std::vector<State>({kSet}));
  // The falling edge comes only if the earlier release of input 1 was stored too.
  drive(4, kClear);
  EXPECT_EQ(seen_, std::vector<State>({kSet, kClear}));
}

TEST_F(OrGate8Test, InitReleasesEverythingWithoutDriving) {
  attach_output();
  drive(0, kSet);
  gate_->control_port.init();
  EXPECT_EQ(seen_, std::vector<State>({kSet}));
  EXPECT_EQ(gate_->output_state, kClear);
  drive(0, kClear);  // already Clear after init
  EXPECT_EQ(seen_, std::vector<State>({kSet}));
  // The probe gets two kSet in a row with no kClear between, because the edge is judged against
  // output_state, which init cleared silently.
  drive(0, kSet);
  EXPECT_EQ(seen_, std::vector<State>({kSet, kSet}));
}

TEST_F(OrGate8Test, UnboundOutputRemembersTheCombinationSilently) {
  // The counters live outside the fixture, so they are zeroed to keep earlier tests from affecting
  // the check.
  sg::reset_diag_counters();
  drive(0, kSet);  // output unbound: stored, not driven, not reported
  EXPECT_EQ(sg::undefined_behaviour_count(), 0u);
  EXPECT_EQ(gate_->output_state, kSet);

  attach_output();  // binding later drives nothing by itself
  drive(1, kSet);
  drive(0, kClear);
  // Input 1 was set before input 0 was released, so the combination never left Set.
  EXPECT_TRUE(seen_.empty());
  drive(1, kClear);  // the remembered Set makes this a change
  EXPECT_EQ(seen_, std::vector<State>({kClear}));
}

}  // namespace
