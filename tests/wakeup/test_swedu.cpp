// The wake-up event detection unit: its window, the event decision of
// setState, the queue that fills and never drains, the SET group, CLEAR, the
// reset that keeps the pending word, the levels and the queue, the debug view
// and its parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "wakeup/swedu.h"

namespace PRCMU_NMS {
namespace {

using harness::Answer;
using harness::kClear;
using harness::kSet;

constexpr uint64_t kFill = 0xEEEEEEEEEEEEEEEEull;

class SweduTest : public testing::Test {
 protected:
  void SetUp() override { make(); }

  void make(const sg::Params& params = sg::Params()) {
    unit_.reset();
    unit_ = harness::build<Component__SWEDU>(params);
    ASSERT_TRUE(*unit_);
    bus_ = std::make_unique<harness::Bus>();
    bus_->fill = kFill;
    ASSERT_TRUE(bus_->attach(unit_->port("pvbus_s")));
    for (unsigned i = 0; i < 32; ++i) ASSERT_TRUE(inputs_[i].connectTo(unit_->port("state", i)));
    intr_ = std::make_unique<harness::Recorder>();
    ASSERT_TRUE(intr_->watch(**unit_, "swedu_intr"));
  }
  Component__SWEDU& unit() { return **unit_; }
  void drive(unsigned input, uint64_t state) { inputs_[input].setValue(static_cast<sg::Signal::State>(state)); }
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus_->read(offset).data); }
  void write(uint64_t offset, uint32_t value) { EXPECT_EQ(bus_->write(offset, value).result, 1u) << offset; }
  std::vector<uint64_t> intr() { return intr_->values("swedu_intr"); }

  harness::MessageCapture messages_;
  harness::TraceCapture traces_;
  std::unique_ptr<harness::Built<Component__SWEDU>> unit_;
  std::unique_ptr<harness::Bus> bus_;
  PRCMU__Signal inputs_[32];
  std::unique_ptr<harness::Recorder> intr_;
};

TEST_F(SweduTest, WindowByOffsetAndWidth) {
  write(0x00, 0xFFFFFFFF);  // CONFIG keeps two bits
  write(0x10, 0x12345678);
  write(0x20, 0xA5A5A5A5);
  write(0x60, 0x0F0F0F0F);
  const struct {
    uint64_t offset;
    unsigned width;
    uint64_t data;  // the whole answer buffer
  } reads[] = {
      {0x00, 32, 0xEEEEEEEE00000003ull},
      {0x10, 32, 0xEEEEEEEE12345678ull},
      {0x10, 8, 0xEEEEEEEEEEEEEE78ull},   // the low byte
      {0x10, 16, 0xEEEEEEEEEEEE5678ull},
      {0x10, 64, 0x0000000012345678ull},  // the value low, 0 above
      {0x11, 8, 0xEEEEEEEEEEEEEEBEull},   // decoded at the byte's own offset
      {0x12, 16, 0xEEEEEEEEEEEEDEADull},
      {0x20, 32, 0xEEEEEEEEA5A5A5A5ull},
      {0x30, 32, 0xEEEEEEEEFFFFFFFFull},
      {0x40, 32, 0xEEEEEEEE00000000ull},
      {0x60, 32, 0xEEEEEEEE0F0F0F0Full},
      {0x70, 32, 0xEEEEEEEE00000000ull},  // nothing queued
      {0x80, 32, 0xEEEEEEEE00000000ull},
      {0x90, 32, 0xEEEEEEEE00000000ull},
      // Aliases, the clear command and unlisted offsets.
      {0x04, 32, 0xEEEEEEEEDEADBEEFull},
      {0x14, 32, 0xEEEEEEEEDEADBEEFull},
      {0x44, 32, 0xEEEEEEEEDEADBEEFull},
      {0x50, 32, 0xEEEEEEEEDEADBEEFull},
      {0x5C, 32, 0xEEEEEEEEDEADBEEFull},
      {0x74, 32, 0xEEEEEEEEDEADBEEFull},
      {0xFC, 32, 0xEEEEEEEEDEADBEEFull},
  };
  for (const auto& r : reads) {
    for (bool debug : {false, true}) {
      const Answer a = debug ? bus_->debug_read(r.offset, r.width) : bus_->read(r.offset, r.width);
      EXPECT_EQ(a.result, 1u) << std::hex << r.offset;
      EXPECT_EQ(a.data, r.data) << std::hex << r.offset << "/" << std::dec << r.width << (debug ? " debug" : "");
    }
  }
  // Writes of every width reach the register as the data written, zero above;
  // an unaligned or unlisted offset changes nothing and is answered done.
  EXPECT_EQ(bus_->write(0x10, 0xFFFFFFFFFFFFFFABull, 8).result, 1u);
  EXPECT_EQ(unit().SWEDU_MASK, 0xABu);
  EXPECT_EQ(bus_->debug_write(0x10, 0xFFFFFFFFFFFF1234ull, 16).result, 1u);
  EXPECT_EQ(unit().SWEDU_MASK, 0x1234u);
  for (uint64_t offset : {0x11u, 0x50u, 0x70u, 0x80u, 0x90u, 0xFCu}) EXPECT_EQ(bus_->write(offset, 0).result, 1u);
  EXPECT_EQ(unit().SWEDU_MASK, 0x1234u);
  EXPECT_EQ(read(0x80), 0u);
  EXPECT_EQ(read(0x90), 0u);
  EXPECT_TRUE(messages_.log.empty());
}

TEST_F(SweduTest, GroupsOfFourWriteOrClearAndToggle) {
  const struct {
    uint64_t offset;
    uint32_t value;
    uint64_t read_at;
    uint32_t after;
  } steps[] = {
      {0x10, 0x0000FF00, 0x10, 0x0000FF00}, {0x14, 0x000000F0, 0x10, 0x0000FFF0},
      {0x18, 0x00000F00, 0x10, 0x0000F0F0}, {0x1C, 0xFFFF0000, 0x10, 0xFFFFF0F0},
      {0x00, 0x00000002, 0x00, 0x00000002}, {0x04, 0xFFFFFFFD, 0x00, 0x00000003},
      {0x08, 0x00000001, 0x00, 0x00000002}, {0x0C, 0xFFFFFFFF, 0x00, 0x00000001},
      {0x2C, 0x0000000F, 0x20, 0xFFFFFFF0}, {0x38, 0xFFFF0000, 0x30, 0x0000FFFF},
      {0x64, 0x00000001, 0x60, 0xFFFFFFFF}, {0x68, 0x80000000, 0x60, 0x7FFFFFFF},
  };
  for (const auto& s : steps) {
    write(s.offset, s.value);
    EXPECT_EQ(read(s.read_at), s.after) << std::hex << s.offset;
  }
}

// One input, one change: does it raise an event?
TEST_F(SweduTest, SetStateDecidesByMaskSensitivityPolarityAndPreviousLevel) {
  const struct {
    bool masked;
    bool level_sensitive;
    bool active_high;
    uint64_t previous;
    uint64_t level;
    bool event;
  } cases[] = {
      {true, true, true, kClear, kSet, false},     // masked: the level is recorded only
      {true, false, false, kSet, kClear, false},
      {false, true, true, kClear, kSet, true},     // level-sensitive, active high
      {false, true, true, kSet, kSet, true},       // the same level again
      {false, true, true, kSet, kClear, false},
      {false, true, false, kClear, kClear, true},  // level-sensitive, active low
      {false, true, false, kSet, kClear, true},
      {false, true, false, kClear, kSet, false},
      {false, false, true, kClear, kSet, true},    // edge, active high
      {false, false, true, kSet, kSet, false},
      {false, false, true, kSet, kClear, false},
      {false, false, true, kClear, kClear, false},
      {false, false, false, kSet, kClear, true},   // edge, active low
      {false, false, false, kClear, kClear, false},
      {false, false, false, kClear, kSet, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "masked " << c.masked << " level " << c.level_sensitive << " high "
                                    << c.active_high << " previous " << c.previous << " level " << c.level);
    make();
    drive(3, c.previous);  // recorded while masked
    write(0x20, c.level_sensitive ? 0xFFFFFFFF : 0xFFFFFFF7);
    write(0x60, c.active_high ? 0xFFFFFFFF : 0xFFFFFFF7);
    write(0x10, c.masked ? 0xFFFFFFFF : 0xFFFFFFF7);
    drive(3, c.level);
    EXPECT_EQ(read(0x90), c.level == kSet ? 0x8u : 0x0u);
    EXPECT_EQ(read(0x80), c.event ? 0x8u : 0x0u);
    EXPECT_EQ(intr(), c.event ? std::vector<uint64_t>{kSet} : std::vector<uint64_t>{});
    EXPECT_EQ(unit().queue_count, c.event ? 1u : 0u);
    EXPECT_EQ(read(0x70), c.event ? 3u : 0u);
  }
}

TEST_F(SweduTest, ResetValuesMaskEveryInput) {
  for (unsigned i = 0; i < 32; ++i) {
    drive(i, kSet);
    drive(i, kClear);
  }
  EXPECT_EQ(read(0x80), 0u);
  EXPECT_TRUE(intr().empty());
  EXPECT_EQ(unit().queue_count, 0u);
}

TEST_F(SweduTest, TracesOfAnAcceptedEventWithVerbose) {
  make(harness::params({{"verbose", "1"}}));
  write(0x10, 0xFFFFFFFE);
  traces_.clear();
  drive(0, kSet);
  EXPECT_EQ(traces_.texts(), (std::vector<std::string>{
                                 "inst: setState(0, 1)\n",
                                 "inst: [DEBUG] levelSensitive=1, activeHigh=1\n",
                                 "inst: [DEBUG] previous_state=0, new_state=1\n",
                                 "inst: pushing event\n",
                             }));
  traces_.clear();
  read(0x80);
  write(0x48, 0xFFFFFFFF);  // no input has a 0 bit: no setState at all
  EXPECT_EQ(traces_.texts(), (std::vector<std::string>{
                                 "inst: registerRead(@0x80) = 0x1\n",
                                 "inst: registerWrite(@0x48, ffffffff)\n",
                             }));
  EXPECT_EQ(read(0x40), 0x1u);  // refreshed from the levels
}

TEST_F(SweduTest, TheQueueFillsAtItsCapacityAndNeverDrains) {
  write(0x10, 0);  // every input unmasked, level-sensitive, active high
  drive(5, kSet);
  for (int k = 0; k < 31; ++k) drive(7, kSet);  // a repeated level re-triggers
  EXPECT_EQ(unit().queue_count, 32u);
  EXPECT_EQ(traces_.text().find("fifo full"), std::string::npos);
  write(0x5C, 0xFFFFFFFF);  // clears the pending bits only
  EXPECT_EQ(read(0x80), 0u);
  intr_->clear();
  drive(9, kSet);  // the 33rd event
  EXPECT_EQ(read(0x80), 0x200u);
  EXPECT_EQ(intr(), std::vector<uint64_t>{kSet});
  EXPECT_EQ(traces_.texts(), std::vector<std::string>{"inst: Warning swedu_priority fifo full!\n"});
  EXPECT_EQ(unit().queue_count, 32u);
  EXPECT_EQ(read(0x70), 5u);  // the first index ever queued
  // Neither reads nor CLEAR take anything out.
  write(0x5C, 0xFFFFFFFF);
  EXPECT_EQ(read(0x70), 5u);
  EXPECT_EQ(unit().queue_count, 32u);
}

TEST_F(SweduTest, SetGroupDrivesTheInputsLowestFirst) {
  // All inputs unmasked, level-sensitive, active low: writing 0 to 0x40 queues
  // 0 to 31 in ascending order and fills the queue.
  write(0x60, 0);
  write(0x10, 0);
  write(0x40, 0);
  ASSERT_EQ(unit().queue_count, 32u);
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(unit().queue[i], i);
  EXPECT_EQ(intr().size(), 32u);
  EXPECT_EQ(read(0x80), 0xFFFFFFFFu);

  // The four rules on the levels, with the inputs masked again.
  write(0x10, 0xFFFFFFFF);
  const struct {
    uint32_t levels_before;
    uint64_t offset;
    uint32_t value;
    uint32_t levels_after;
  } rules[] = {
      {0x0000000F, 0x40, 0x00000120, 0x00000120},  // every input takes its bit
      {0x0000000F, 0x44, 0x00000030, 0x0000003F},  // the 1 bits go to 1
      {0x0000000F, 0x48, 0x00000003, 0x00000003},  // the 0 bits go to 0
      {0x0000000F, 0x4C, 0x00000006, 0x00000009},  // the 1 bits toggle
      {0x0000000F, 0x48, 0xFFFFFFFF, 0x0000000F},
  };
  for (const auto& r : rules) {
    write(0x40, r.levels_before);
    write(r.offset, r.value);
    EXPECT_EQ(read(0x90), r.levels_after) << std::hex << r.offset;
    EXPECT_EQ(read(0x40), r.levels_after) << std::hex << r.offset;
  }
}

TEST_F(SweduTest, ClearDropsPendingBitsAndAlwaysReleasesTheInterrupt) {
  write(0x10, 0xFFFFFFF0);
  for (unsigned i = 0; i < 4; ++i) drive(i, kSet);
  EXPECT_EQ(read(0x80), 0xFu);
  intr_->clear();
  write(0x5C, 0x5);
  EXPECT_EQ(read(0x80), 0xAu);
  write(0x5C, 0);  // no pending bit changes, the interrupt is released all the same
  EXPECT_EQ(read(0x80), 0xAu);
  EXPECT_EQ(intr(), (std::vector<uint64_t>{kClear, kClear}));
  drive(0, kSet);
  EXPECT_EQ(intr(), (std::vector<uint64_t>{kClear, kClear, kSet}));
}

TEST_F(SweduTest, AResetRestoresTheRegistersAndKeepsPendingLevelsAndQueue) {
  write(0x10, 0xFFFFFF00);
  write(0x00, 2);
  write(0x30, 0x1234);
  drive(4, kSet);
  drive(6, kSet);
  drive(8, kSet);  // masked: recorded only
  const uint32_t head = read(0x70), pending = read(0x80), level = read(0x90);
  EXPECT_EQ(head, 4u);
  EXPECT_EQ(pending, 0x50u);
  EXPECT_EQ(level, 0x150u);
  intr_->clear();
  unit_->control.reset(0);
  EXPECT_EQ(read(0x70), head);
  EXPECT_EQ(read(0x80), pending);
  EXPECT_EQ(read(0x90), level);
  EXPECT_EQ(read(0x10), 0xFFFFFFFFu);
  EXPECT_EQ(read(0x00), 0u);
  EXPECT_EQ(read(0x30), 0xFFFFFFFFu);
  EXPECT_EQ(unit().queue_count, 2u);
  EXPECT_EQ(unit().queue_capacity, 32u);
  EXPECT_TRUE(intr().empty());  // the reset drives nothing
  drive(4, kSet);               // masked again
  EXPECT_EQ(unit().queue_count, 2u);
}

TEST_F(SweduTest, DebugViewListsTheStoredWordsAndWritesThemWithoutSideEffects) {
  harness::DebugRegisters view(unit_->get()->cadi());
  EXPECT_EQ(view.names(), (std::vector<std::string>{"SWEDU_CONFIG@0x0", "SWEDU_MASK@0x10", "SWEDU_ETYPE@0x20",
                                                    "SWEDU_CTYPE@0x30", "SWEDU_SET@0x40", "SWEDU_CLEAR@0x5c",
                                                    "SWEDU_POLARITY@0x60"}));
  write(0x10, 0);
  drive(1, kSet);
  intr_->clear();
  ASSERT_TRUE(view.write(0x40, 0xFFFF));  // records the word, drives no input
  ASSERT_TRUE(view.write(0x5C, 0x2));     // changes the stored word only
  EXPECT_EQ(read(0x40), 0xFFFFu);
  EXPECT_EQ(read(0x90), 0x2u);
  EXPECT_EQ(read(0x80), 0x2u);
  EXPECT_EQ(unit().SWEDU_CLEAR, 0x2u);
  EXPECT_TRUE(intr().empty());
  uint32_t v = 0;
  ASSERT_TRUE(view.read(0x10, &v));
  EXPECT_EQ(v, 0u);
  unit_->control.reset(0);
  EXPECT_EQ(unit().SWEDU_CLEAR, 0u);
}

TEST_F(SweduTest, VerboseKeepsTheLow32BitsAndUnknownIdsAreReported) {
  make(harness::params({{"verbose", "0x100000000"}}));
  EXPECT_EQ(unit().verbose, 0);
  traces_.clear();
  read(0x10);
  EXPECT_TRUE(traces_.lines.empty());
  make(harness::params({{"verbose", "-1"}}));
  EXPECT_EQ(unit().verbose, -1);
  traces_.clear();
  read(0x10);
  EXPECT_EQ(traces_.texts(), std::vector<std::string>{"inst: registerRead(@0x10) = 0xffffffff\n"});
  traces_.clear();
  int64_t out = 0;
  std::string text;
  EXPECT_EQ(unit().parameter_read_func(0x10000005, &out), 1);
  EXPECT_EQ(unit().parameter_write_string_func(0x10000006, "1"), 1);
  EXPECT_EQ(unit().parameter_read_func(0x10000006, nullptr), 3);
  EXPECT_EQ(traces_.texts(), (std::vector<std::string>{
                                 "error: Component__SWEDU::parameter_read_func: undefined parameter id '0x10000005'\n",
                                 "error: Component__SWEDU::parameter_write_string_func: undefined parameter id "
                                 "'0x10000006'\n",
                             }));
}

TEST(SweduStandAlone, UnboundInterruptSkipsEventsAndReportsClear) {
  harness::TraceCapture traces;
  auto unit = harness::build<Component__SWEDU>();
  harness::Bus bus(unit->port("pvbus_s"));
  PRCMU__Signal input;
  ASSERT_TRUE(input.connectTo(unit->port("state", 2)));
  sg::set_diag_quiet(true);
  const uint64_t before = sg::undefined_behaviour_count();
  bus.write(0x10, 0);
  input.setValue(sg::Signal::Set);  // an accepted event skips the unbound port
  EXPECT_EQ(sg::undefined_behaviour_count(), before);
  EXPECT_EQ(bus.read(0x80).data & 0xFFFFFFFFu, 0x4u);
  EXPECT_EQ(bus.write(0x5C, 0x4).result, 1u);  // CLEAR drives it regardless
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 1);
  sg::set_diag_quiet(false);
  EXPECT_EQ(bus.read(0x80).data & 0xFFFFFFFFu, 0u);
  // setState beyond the 32 inputs records nothing.
  unit->get()->setState(40, true);
  EXPECT_EQ(bus.read(0x90).data & 0xFFFFFFFFu, 0x4u);
}

}  // namespace
}  // namespace PRCMU_NMS
