// The real-time timer: reset values, periodic and one-shot counting in ticks,
// the divider and its guard, the interrupt and its last signalled state, the
// gate of its ip_state and the offsets without a register.  Its clock runs at
// 1 MHz: with RTT_CTCR 0, one tick a microsecond.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cpu_periph/rtt.h"
#include "platform/ip_state.h"
#include "platform/timing.h"
#include "tests/cpu_periph/cpu_periph_fixture.h"
#include "tests/support/harness.h"

namespace cpu_periph_test {
namespace {

using harness::kClear;
using harness::kSet;
using PRCMU_NMS::Component__RTT;
using O = Component__RTT::Offset;

class RttTest : public testing::Test {
 protected:
  void make(const std::string& cr_init = "0") {
    sg::Params p;
    p["ip_state.resetn_startup"] = "true";
    p["rtt_cr_init"] = cr_init;
    rtt = harness::build<Component__RTT>(p, harness::Stage::Reset, "RTT");
    ASSERT_TRUE(*rtt);
    ASSERT_TRUE(bus.attach(rtt->port("pvbus")));
    ASSERT_TRUE(clock.attach(rtt->port("clock")));
    ASSERT_TRUE(intr.watch(t(), "intr"));
    clock.set(1000000);
  }
  void SetUp() override { make(); }
  Component__RTT& t() { return **rtt; }
  uint32_t read(uint32_t offset) { return static_cast<uint32_t>(bus.read(offset).data); }
  void write(uint32_t offset, uint32_t value) { ASSERT_EQ(bus.write(offset, value).result, 1u); }

  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  std::unique_ptr<harness::Built<Component__RTT>> rtt;
  harness::Bus bus;
  harness::Clock clock;
  harness::Recorder intr;
};

TEST_F(RttTest, ResetValuesFollowTheInitParameter) {
  struct Case {
    const char* cr_init;
    uint32_t cr;
  };
  for (const Case& k : {Case{"2", 2}, Case{"0", 0}, Case{"7", 3}, Case{"0x100000001", 1}}) {
    SCOPED_TRACE(k.cr_init);
    make(k.cr_init);
    EXPECT_EQ(read(O::RTT_CR), k.cr);
    EXPECT_EQ(read(O::RTT_CTCR), 0x1FFFu);
    EXPECT_EQ(read(O::RTT_LR), 0xFFFFFFFFu);
    run_ns(10000);
    EXPECT_EQ(read(O::RTT_DR), 0u);  // not counting
    EXPECT_EQ(read(O::RTT_RIS), 0u);
  }
  const uint32_t ids[] = {0x31, 0x00, 0x18, 0x00, 0x0D, 0xF0, 0x05, 0xB1};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(read(0xFE0 + 4 * i), ids[i]) << i;
  EXPECT_EQ(view_read(t().cadi(), "RTT_DR"), 0xFFFFFFFFu);
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(RttTest, PeriodicCountingAndTheInterrupt) {
  write(O::RTT_CTCR, 0);
  write(O::RTT_IMSC, 1);
  write(O::RTT_LR, 10);
  EXPECT_EQ(read(O::RTT_CR), 6u);  // enabled and running
  EXPECT_EQ(view_read(t().cadi(), "RTT_CR"), 2u);
  run_ns(5500);
  EXPECT_EQ(read(O::RTT_DR), 5u);
  EXPECT_EQ(read(O::RTT_RIS), 0u);
  run_ns(5000);  // the expiry after 10 ticks, and a new period of 10
  EXPECT_EQ(read(O::RTT_RIS), 1u);
  EXPECT_EQ(read(O::RTT_MIS), 1u);
  EXPECT_EQ(read(O::RTT_DR), 10u);
  EXPECT_EQ(intr.values("intr"), std::vector<uint64_t>{kSet});
  run_ns(20000);
  EXPECT_EQ(intr.values("intr").size(), 1u);  // signalled on a change only
  // A new load restarts the count at once.
  write(O::RTT_LR, 4);
  run_ns(2000);
  EXPECT_EQ(read(O::RTT_DR), 2u);
  // The mask and the clear.
  write(O::RTT_IMSC, 0);
  write(O::RTT_IMSC, 1);
  write(O::RTT_ICR, 0);  // clears nothing
  EXPECT_EQ(read(O::RTT_RIS), 1u);
  write(O::RTT_ICR, 5);
  EXPECT_EQ(read(O::RTT_RIS), 0u);
  EXPECT_EQ(intr.values("intr"), (std::vector<uint64_t>{kSet, kClear, kSet, kClear}));
}

TEST_F(RttTest, OneShotStopsAfterItsExpiry) {
  write(O::RTT_CTCR, 0);
  write(O::RTT_LR, 10);  // periodic start, replaced at once
  write(O::RTT_CR, 0xF);
  EXPECT_EQ(read(O::RTT_CR), 0xFu);
  run_ns(10500);
  EXPECT_EQ(read(O::RTT_RIS), 1u);
  EXPECT_EQ(read(O::RTT_CR), 1u);  // enable and bit 3 cleared, stopped
  run_ns(20000);
  EXPECT_EQ(read(O::RTT_DR), 0u);
  write(O::RTT_ICR, 1);
  write(O::RTT_LR, 5);  // starts it again, one-shot
  EXPECT_EQ(read(O::RTT_CR), 7u);
  run_ns(5500);
  EXPECT_EQ(read(O::RTT_RIS), 1u);
  EXPECT_EQ(read(O::RTT_CR), 1u);
}

TEST_F(RttTest, TheDividerIsFixedWhileTheTimerRuns) {
  write(O::RTT_CTCR, 0);
  write(O::RTT_LR, 10);
  {
    harness::ExitLevel level(1);
    write(O::RTT_CTCR, 1);
  }
  EXPECT_EQ(messages.take(), std::vector<std::string>{"W1 RTT: try to write in RTT_CTCR while timer is enable\n"});
  EXPECT_EQ(stops.count, 1u);
  EXPECT_EQ(read(O::RTT_CTCR), 0u);
  // Stopped, it takes the write and divides by 2.
  write(O::RTT_CR, 0);
  write(O::RTT_CTCR, 1);
  write(O::RTT_LR, 10);
  run_ns(15000);
  EXPECT_EQ(read(O::RTT_RIS), 0u);
  run_ns(5500);
  EXPECT_EQ(read(O::RTT_RIS), 1u);
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(RttTest, WithoutAClockNothingFires) {
  clock.set(0);
  write(O::RTT_CTCR, 0);
  write(O::RTT_LR, 10);
  run_ns(100000);
  EXPECT_EQ(read(O::RTT_RIS), 0u);
  EXPECT_EQ(read(O::RTT_DR), 10u);
  EXPECT_EQ(read(O::RTT_CR), 6u);  // still set, waiting for a clock
}

TEST_F(RttTest, TheLargestDividerValueDividesByTheLargestDivisor) {
  const uint64_t errors = sg::error_count();
  write(O::RTT_CTCR, 0xFFFFFFFF);
  auto* divider = dynamic_cast<sg::ClockDivider*>(t().child("clk_divider"));
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(divider->outputRate(), (sg::ClockRate{200000, 858993459}));  // 1 MHz / 4294967295
  EXPECT_EQ(sg::error_count(), errors);
}

TEST_F(RttTest, OnlyAWorkingPeripheralServesTheBus) {
  IpState::DeviceState::force_for_tests(0, -1);
  traces.clear();
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  const harness::Answer a = bus.read(O::RTT_CTCR);
  EXPECT_EQ(a.result, 1u);
  EXPECT_EQ(a.data, 0xEEEEEEEE00000000ull);
  EXPECT_EQ(bus.write(O::RTT_CR, 3).result, 1u);
  EXPECT_EQ(t().RTT_CR, 0u);
  EXPECT_TRUE(traces.texts_of(rtt->get()).empty());  // the note is verbose only
  // A debugger's write still starts the timer.
  EXPECT_EQ(bus.debug_write(O::RTT_LR, 5).result, 1u);
  EXPECT_EQ(bus.debug_read(O::RTT_CR).data & 0xFFFFFFFF, 6u);
  t().verbose = true;
  traces.clear();
  bus.read(O::RTT_CTCR);
  EXPECT_EQ(traces.texts_of(rtt->get()), std::vector<std::string>{"RTT: not enable\n"});
  IpState::DeviceState::force_for_tests(-1, -1);
}

TEST_F(RttTest, AResetFromIpStateKeepsTheRegistersAndTheLastSignalledStatus) {
  make("2");
  PRCMU_NMS::PRCMU__Signal resetn;
  ASSERT_TRUE(resetn.connectTo(rtt->port("ip_resetn")));
  write(O::RTT_CTCR, 0);
  write(O::RTT_IMSC, 1);
  write(O::RTT_LR, 5);
  run_ns(5500);
  ASSERT_EQ(intr.values("intr"), std::vector<uint64_t>{kSet});
  // The reset input asserted and released again: one doreset.
  resetn.setValue(sg::Signal::Set);
  resetn.setValue(sg::Signal::Clear);
  EXPECT_EQ(intr.values("intr"), (std::vector<uint64_t>{kSet, kClear}));
  EXPECT_EQ(read(O::RTT_CR), 2u);  // from rtt_cr_init, and stopped
  EXPECT_EQ(read(O::RTT_LR), 5u);
  EXPECT_EQ(read(O::RTT_CTCR), 0u);
  EXPECT_EQ(read(O::RTT_IMSC), 1u);
  EXPECT_EQ(read(O::RTT_RIS), 1u);
  run_ns(10000);
  EXPECT_EQ(read(O::RTT_DR), 0u);
  // The status it last signalled is the pending one: a new expiry is no change.
  write(O::RTT_LR, 5);
  run_ns(5500);
  EXPECT_EQ(intr.values("intr").size(), 2u);
  write(O::RTT_ICR, 1);
  run_ns(5000);
  EXPECT_EQ(intr.values("intr"), (std::vector<uint64_t>{kSet, kClear, kClear, kSet}));
}

TEST_F(RttTest, OffsetsWithoutARegisterWarnAndNeverAbort) {
  struct Case {
    bool write;
    uint32_t offset;
    unsigned width;
    uint64_t data;  // the whole answer of a read
    const char* warning;
  };
  const Case cases[] = {
      {false, O::RTT_ICR, 32, 0xEEEEEEEE000000FFull, "W1 RTT: R bits @0x10\n"},
      {false, 0x01, 8, 0xEEEEEEEEEEEEEE00ull, "W1 RTT: R bits @0x1\n"},
      {false, 0x88, 32, 0xEEEEEEEE000000FFull, "W1 RTT: R bits @0x88\n"},
      {false, O::RTT_CTCR, 64, 0x1FFFull, nullptr},
      {true, 0xFE0, 32, 0, "W1 RTT: W @0xfe0 0x1\n"},
      {true, 0x02, 16, 0, "W1 RTT: W @0x2 0x1\n"},
      {true, O::RTT_RIS, 32, 0, nullptr},
      {true, O::RTT_MIS, 32, 0, nullptr},
      {true, O::RTT_DR, 32, 0, nullptr},
  };
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  for (unsigned level : {0u, 2u, 1u}) {
    harness::ExitLevel exit_level(level);
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << k.offset << " level " << level);
      stops.count = 0;
      const harness::Answer a = k.write ? bus.write(k.offset, 1, k.width) : bus.read(k.offset, k.width);
      EXPECT_EQ(a.result, 1u);
      if (!k.write) {
        EXPECT_EQ(a.data, k.data);
      }
      EXPECT_EQ(messages.take(), k.warning ? std::vector<std::string>{k.warning} : std::vector<std::string>{});
      EXPECT_EQ(stops.count, level == 1 && k.warning ? 1u : 0u);
    }
  }
  EXPECT_EQ(read(O::RTT_RIS), 0u);
  EXPECT_EQ(read(O::RTT_MIS), 0u);
  EXPECT_EQ(view_read(t().cadi(), "RTT_DR"), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace cpu_periph_test
