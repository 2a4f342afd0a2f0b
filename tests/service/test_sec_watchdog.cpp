// The secure watchdog in simulated time (ticks of a 32768 Hz count_clk,
// checked half a tick off), its enable and kick rule, the write-once initial
// period, the latched count, its window and its debug view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <systemc>

#include "service/sec_watchdog.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;

constexpr uint64_t kHz = 32768;
constexpr uint64_t kSecond = 1000000000000ull;  // in kernel units (ps)
constexpr uint64_t kNone = ~0ull;
constexpr uint32_t K = kSwdKickGuardMask;

uint64_t now() { return sc_core::sc_time_stamp().value(); }

class WatchdogTest : public testing::Test {
 protected:
  void SetUp() override { make(); }
  void make(const sg::Params& params = sg::Params()) {
    wdg_ = harness::build<Component__SEC_WATCHDOG>(params);
    ASSERT_TRUE(*wdg_);
    bus_ = std::make_unique<harness::Bus>();
    ASSERT_TRUE(bus_->attach(wdg_->port("pvbus_s")));
    clock_ = std::make_unique<harness::Clock>();
    ASSERT_TRUE(clock_->attach(wdg_->port("count_clk")));
    clock_->set(kHz);
    outputs_ = std::make_unique<harness::Recorder>();
    ASSERT_TRUE(outputs_->watch(**wdg_, "time_out"));
    ASSERT_TRUE(outputs_->watch(**wdg_, "rst_outn"));
    start_ = now();
  }
  // Runs until `half_ticks` halves of a tick after the test's start.
  void run_to_half_ticks(uint64_t half_ticks) {
    const uint64_t t = start_ + half_ticks * kSecond / (2 * kHz);
    ASSERT_GE(t, now());
    sc_core::sc_start(sc_core::sc_time::from_value(t - now()));
  }
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus_->read(offset).data); }
  void write(uint64_t offset, uint32_t value) { EXPECT_EQ(bus_->write(offset, value).result, 1u) << offset; }
  // The last level driven on an output, or kNone.
  uint64_t last(const char* port) {
    const std::vector<uint64_t> v = outputs_->values(port);
    return v.empty() ? kNone : v.back();
  }
  Component__SEC_WATCHDOG& wdg() { return **wdg_; }
  void program(uint32_t period, uint32_t interval) {
    write(0x00, period);
    write(0x20, interval);
  }

  harness::MessageCapture messages_;
  harness::TraceCapture traces_;
  std::unique_ptr<harness::Built<Component__SEC_WATCHDOG>> wdg_;
  std::unique_ptr<harness::Bus> bus_;
  std::unique_ptr<harness::Clock> clock_;
  std::unique_ptr<harness::Recorder> outputs_;
  uint64_t start_ = 0;
};

TEST_F(WatchdogTest, CountsTimesOutAndSignalsTheReset) {
  program(100, 50);
  write(0x1C, K);  // kick: enabled stays 1
  EXPECT_EQ(read(0x10), 1u);
  EXPECT_EQ(outputs_->take(), (std::vector<harness::Sent>{{"time_out", 0, kClear}, {"rst_outn", 0, kSet}}));
  run_to_half_ticks(81);  // tick 40.5
  EXPECT_EQ(read(0x30), 60u);
  run_to_half_ticks(199);
  EXPECT_TRUE(outputs_->sent.empty());
  run_to_half_ticks(201);  // tick 100.5: timed out
  EXPECT_EQ(outputs_->take(), std::vector<harness::Sent>{(harness::Sent{"time_out", 0, kSet})});
  EXPECT_EQ(read(0x30), 60u);  // the count of the last read made while it ran
  run_to_half_ticks(299);
  EXPECT_TRUE(outputs_->sent.empty());
  run_to_half_ticks(301);  // tick 150.5: the reset
  EXPECT_EQ(outputs_->take(), std::vector<harness::Sent>{(harness::Sent{"rst_outn", 0, kClear})});
  run_to_half_ticks(1001);
  EXPECT_TRUE(outputs_->sent.empty());
  // A kick after the reset drives rst_outn Set again and restarts the count.
  write(0x1C, K);
  EXPECT_EQ(last("time_out"), kClear);
  EXPECT_EQ(last("rst_outn"), kSet);
  EXPECT_EQ(read(0x30), 100u);
}

TEST_F(WatchdogTest, AKickDuringTheResetIntervalPreventsTheReset) {
  program(100, 50);
  write(0x1C, K);
  run_to_half_ticks(201);
  EXPECT_EQ(last("time_out"), kSet);
  write(0x20, 10);  // a running interval keeps its length
  run_to_half_ticks(240);  // tick 120
  write(0x1C, K);
  EXPECT_EQ(last("time_out"), kClear);
  outputs_->clear();
  run_to_half_ticks(439);
  EXPECT_TRUE(outputs_->sent.empty());
  run_to_half_ticks(441);  // tick 220.5: the new count of 100 ended
  EXPECT_EQ(outputs_->take(), std::vector<harness::Sent>{(harness::Sent{"time_out", 0, kSet})});
  run_to_half_ticks(459);  // the new interval of 10 runs
  EXPECT_TRUE(outputs_->sent.empty());
  run_to_half_ticks(461);
  EXPECT_EQ(outputs_->take(), std::vector<harness::Sent>{(harness::Sent{"rst_outn", 0, kClear})});
}

TEST_F(WatchdogTest, EnableAndKickRule) {
  program(100, 50);
  const struct {
    const char* what;
    uint64_t offset;
    uint32_t value;
    uint32_t config_after;
    bool counting_after;  // the counter runs
    bool quiet_driven;    // time_out Clear and rst_outn Set driven by the write
  } steps[] = {
      {"a value without guard bit at 0x1C toggles only", 0x1C, 0x1, 0, false, true},
      {"disabled: repeated disables drive the quiet levels", 0x18, 0x1, 0, false, true},
      {"an unnamed alias of CONFIG while disabled", 0x11, 0x1, 0, false, true},
      {"0x10 enables without starting", 0x10, 0x1, 1, false, false},
      {"a kick", 0x1C, K, 1, true, true},
      {"0x14 while counting changes nothing", 0x14, 0x1, 1, true, false},
      {"0x10 while counting changes nothing", 0x10, 0xFFFFFFFF, 1, true, false},
      {"a kick value with bit 0 toggles off", 0x1C, K | 1, 0, false, true},
      {"from disabled the same value enables and kicks", 0x1C, K | 1, 1, true, true},
      {"guard bits at 0x10 disable and do not kick", 0x10, K, 0, false, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    const uint32_t before = read(0x30);
    outputs_->clear();
    write(s.offset, s.value);
    EXPECT_EQ(read(0x10), s.config_after);
    EXPECT_EQ(wdg().counter_control.isSet(), s.counting_after);
    const std::vector<harness::Sent> quiet = {{"time_out", 0, kClear}, {"rst_outn", 0, kSet}};
    EXPECT_EQ(outputs_->sent, s.quiet_driven ? quiet : std::vector<harness::Sent>{});
    if (!s.counting_after) {
      EXPECT_EQ(read(0x30), before);
    }
  }
}

TEST_F(WatchdogTest, DisablingStopsBothIntervalsAndKeepsTheLatchedCount) {
  program(100, 50);
  write(0x1C, K);
  run_to_half_ticks(21);
  EXPECT_EQ(read(0x30), 90u);
  write(0x18, 1);
  run_to_half_ticks(401);
  EXPECT_EQ(last("time_out"), kClear);
  EXPECT_EQ(read(0x30), 90u);
  // In the reset interval too.
  write(0x10, 1);
  write(0x1C, K);
  run_to_half_ticks(605);
  EXPECT_EQ(last("time_out"), kSet);
  write(0x10, 0);
  run_to_half_ticks(1001);
  EXPECT_EQ(last("rst_outn"), kSet);
  EXPECT_FALSE(wdg().reset_control.isSet());
}

TEST_F(WatchdogTest, TheInitialPeriodIsWrittenOnce) {
  const struct {
    uint64_t offset;
    uint32_t value;
    uint32_t after;
    bool still_writable;
  } cases[] = {
      {0x08, 0x1, 0xFFFFFFFE, false},       // the group's AND-NOT on all ones
      {0x0C, 0x1, 0xFFFFFFFE, false},       // XOR on all ones
      {0x04, 0x1234, 0xFFFFFFFF, true},     // OR keeps all ones
      {0x00, 0xFFFFFFFF, 0xFFFFFFFF, true}, // storing all ones keeps it writable
      {0x00, 0x40, 0x40, false},
  };
  for (const auto& c : cases) {
    make();
    write(c.offset, c.value);
    EXPECT_EQ(read(0x00), c.after) << std::hex << c.offset;
    write(0x00, 0x77);
    EXPECT_EQ(read(0x00), c.still_writable ? 0x77u : c.after) << std::hex << c.offset;
  }
  // A reset makes it writable again, and restores every register.
  write(0x20, 5);
  wdg_->control.reset(0);
  EXPECT_EQ(read(0x00), 0xFFFFFFFFu);
  EXPECT_EQ(read(0x20), 0xFFFFFFFFu);
  EXPECT_EQ(read(0x10), 1u);
  write(0x00, 0x77);
  EXPECT_EQ(read(0x00), 0x77u);
}

TEST_F(WatchdogTest, AResetCancelsNoTimerAndZeroPeriodsGoToTheTimer) {
  program(100, 50);
  write(0x1C, K);
  wdg_->control.reset(0);
  EXPECT_EQ(read(0x30), 100u);  // the counter runs on
  run_to_half_ticks(201);
  EXPECT_EQ(last("time_out"), kSet);
  // A kick with a period of 0: the timer's set(0) leaves it stopped.
  make();
  program(0, 50);
  write(0x1C, K);
  EXPECT_FALSE(wdg().counter_control.isSet());
  run_to_half_ticks(1001);
  EXPECT_EQ(last("time_out"), kClear);
}

TEST_F(WatchdogTest, WindowAndDebugView) {
  const struct {
    uint64_t offset;
    unsigned width;
    uint64_t data;
  } reads[] = {
      {0x10, 8, 0x01}, {0x11, 8, 0xBE}, {0x12, 16, 0xDEAD}, {0x00, 32, 0xFFFFFFFF}, {0x04, 32, 0xDEADBEEF},
      {0x1C, 32, 0xDEADBEEF}, {0x34, 32, 0xDEADBEEF}, {0x40, 32, 0xDEADBEEF}, {0x20, 64, 0xFFFFFFFF},
  };
  for (const auto& r : reads) {
    const harness::Answer a = bus_->read(r.offset, r.width);
    EXPECT_EQ(a.result, 1u);
    EXPECT_EQ(a.data, r.data) << std::hex << r.offset;
  }
  make(harness::params({{"verbose", "1"}}));
  traces_.clear();
  write(0x30, 5);
  EXPECT_EQ(bus_->write(0x100, 5, 8).result, 1u);
  EXPECT_EQ(read(0x30), 0u);
  EXPECT_EQ(traces_.texts(), (std::vector<std::string>{
                                 "inst: registerWrite(@0x30, 5)\n",
                                 "inst: registerWrite: unable to write at @0x30\n",
                                 "inst: registerWrite(@0x100, 5)\n",
                                 "inst: registerWrite: unable to write at @0x100\n",
                                 "inst: registerRead(@0x30) = 0x0\n",
                             }));

  harness::DebugRegisters view(wdg_->get()->cadi());
  EXPECT_EQ(view.names(), (std::vector<std::string>{"SWD_INIT_PERIOD@0x0", "SWD_CONFIG@0x10",
                                                    "SWD_RESET_INTERVAL@0x20", "SWD_COUNT@0x30"}));
  program(100, 50);
  EXPECT_EQ(bus_->debug_write(0x1C, K).result, 1u);  // a debugger's kick is a kick
  EXPECT_TRUE(wdg().counter_control.isSet());
  run_to_half_ticks(21);
  uint32_t v = 1;
  ASSERT_TRUE(view.read(0x30, &v));
  EXPECT_EQ(v, 0u);  // the latched count: the view does not read the counter
  traces_.clear();
  run_to_half_ticks(201);
  run_to_half_ticks(301);
  EXPECT_EQ(traces_.texts(), (std::vector<std::string>{"inst: counter_timer_callback.signal()\n",
                                                       "inst: reset_timer_callback.signal()\n"}));
  // 2^32 keeps no bit of verbose.
  make(harness::params({{"verbose", "0x100000000"}}));
  EXPECT_EQ(wdg().verbose, 0);
}

TEST(WatchdogStandAlone, UnboundOutputsAreSkipped) {
  auto wdg = harness::build<Component__SEC_WATCHDOG>();
  harness::Bus bus(wdg->port("pvbus_s"));
  harness::Clock clock;
  ASSERT_TRUE(clock.attach(wdg->port("count_clk")));
  clock.set(kHz);
  const uint64_t before = sg::undefined_behaviour_count();
  bus.write(0x00, 2);
  bus.write(0x20, 2);
  bus.write(0x1C, K);
  sc_core::sc_start(sc_core::sc_time::from_value(5 * kSecond / kHz));
  EXPECT_FALSE(wdg->get()->counter_control.isSet());
  EXPECT_FALSE(wdg->get()->reset_control.isSet());
  bus.write(0x18, 1);
  EXPECT_EQ(sg::undefined_behaviour_count(), before);
}

}  // namespace
}  // namespace PRCMU_NMS
