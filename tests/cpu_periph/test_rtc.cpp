// The real-time clock: reset values and register access, the clockwatch's
// calendar and its loads, the match interrupt, the pattern timer, sleep mode
// and the gate of its ip_state.  Its clock runs at 1 MHz: one tick a
// microsecond.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cpu_periph/rtc.h"
#include "platform/ip_state.h"
#include "tests/cpu_periph/cpu_periph_fixture.h"
#include "tests/support/harness.h"

namespace cpu_periph_test {
namespace {

using harness::kClear;
using harness::kSet;
using harness::Sent;
using PRCMU_NMS::Component__RTC;
using R = Component__RTC;
using O = Component__RTC::Offset;

// A clockwatch value.
uint32_t cw(uint32_t month, uint32_t day, uint32_t dow, uint32_t h, uint32_t m, uint32_t s) {
  return month << 25 | day << 20 | dow << 17 | h << 12 | m << 6 | s;
}

class RtcTest : public testing::Test {
 protected:
  void SetUp() override {
    sg::Params p;
    p["ip_state.resetn_startup"] = "true";  // out of reset: the bus is served
    rtc = harness::build<Component__RTC>(p, harness::Stage::Reset, "RTC");
    ASSERT_TRUE(*rtc);
    ASSERT_TRUE(bus.attach(rtc->port("pvbus")));
    ASSERT_TRUE(clock.attach(rtc->port("clock")));
    clock.set(1000000);
    for (const char* out : {"rtcintr", "rttintr", "rtuintr"}) ASSERT_TRUE(outputs.watch(r(), out));
  }
  Component__RTC& r() { return **rtc; }
  uint32_t read(uint32_t offset) { return static_cast<uint32_t>(bus.read(offset).data); }
  void write(uint32_t offset, uint32_t value) { ASSERT_EQ(bus.write(offset, value).result, 1u); }
  // Starts the clockwatch, dividing the clock by trim + 1.
  void start_clockwatch(uint32_t trim = 0) { write(O::RTC_CTCR, R::kClockwatchEnable | trim); }
  // The three outputs, in the order they are driven.
  static std::vector<Sent> levels(uint64_t c, uint64_t t, uint64_t u) {
    return {{"rtcintr", 0, c}, {"rttintr", 0, t}, {"rtuintr", 0, u}};
  }

  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  std::unique_ptr<harness::Built<Component__RTC>> rtc;
  harness::Bus bus;
  harness::Clock clock;
  harness::Recorder outputs;
};

TEST_F(RtcTest, ResetValuesIdentificationAndAccessWidths) {
  struct Case {
    uint32_t offset;
    uint32_t value;
  };
  const Case cases[] = {
      {O::RTC_CWDR, 0x02120000}, {O::RTC_CTCR, 0x7FFF}, {O::RTC_CWYR, 0x2000}, {O::RTC_CWYMR, 0x2000},
      {O::RTC_TCR, 0},           {O::RTC_ICR, 0},        {0x58, 0},            {0x7C, 0},
      {0xFE0, 0x31}, {0xFE4, 0x00}, {0xFE8, 0x28}, {0xFEC, 0x00}, {0xFF0, 0x0D}, {0xFF4, 0xF0}, {0xFF8, 0x05},
      {0xFFC, 0xB1},
  };
  for (const Case& k : cases) EXPECT_EQ(read(k.offset), k.value) << std::hex << k.offset;
  // The control-port reset leaves the three outputs Clear and no timer running.
  outputs.clear();
  rtc->control.reset(0);
  EXPECT_EQ(outputs.take(), levels(kClear, kClear, kClear));
  EXPECT_EQ(read(O::RTC_TDR), 0u);
  run_ns(5000);
  EXPECT_EQ(read(O::RTC_CWDR), 0x02120000u);

  // Registers answer at their exact offsets only; a narrow write is
  // zero-extended; a 64-bit read carries the word in its low four bytes.
  write(O::RTC_TCR, 0x1A4);
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  EXPECT_EQ(bus.read(0x28, 8).data, 0xEEEEEEEEEEEEEEA4ull);
  EXPECT_EQ(bus.read(0x29, 8).data, 0xEEEEEEEEEEEEEE00ull);
  EXPECT_EQ(bus.read(0x28, 64).data, 0x1A4ull);
  ASSERT_EQ(bus.write(O::RTC_TWK, 0xFFFFFFFFFFFFFF77ull, 8).result, 1u);
  EXPECT_EQ(r().RTC_TWK, 0x77u);
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(RtcTest, TheClockwatchKeepsTheCalendar) {
  struct Case {
    const char* what;
    uint32_t before, year_before;
    uint32_t after, year_after;
  };
  const Case cases[] = {
      {"a second", cw(5, 10, 2, 10, 20, 30), 0x2023, cw(5, 10, 2, 10, 20, 31), 0x2023},
      {"28 February 2024", cw(2, 28, 3, 23, 59, 59), 0x2024, cw(2, 29, 4, 0, 0, 0), 0x2024},
      {"29 February 2024", cw(2, 29, 4, 23, 59, 59), 0x2024, cw(3, 1, 5, 0, 0, 0), 0x2024},
      {"28 February 2023", cw(2, 28, 2, 23, 59, 59), 0x2023, cw(3, 1, 3, 0, 0, 0), 0x2023},
      {"28 February 2100", cw(2, 28, 7, 23, 59, 59), 0x2100, cw(3, 1, 1, 0, 0, 0), 0x2100},
      {"28 February 2000", cw(2, 28, 1, 23, 59, 59), 0x2000, cw(2, 29, 2, 0, 0, 0), 0x2000},
      {"30 April", cw(4, 30, 5, 23, 59, 59), 0x2023, cw(5, 1, 6, 0, 0, 0), 0x2023},
      {"31 December: a new year", cw(12, 31, 7, 23, 59, 59), 0x2023, cw(1, 1, 1, 0, 0, 0), 0x2024},
      {"31 December 2099", cw(12, 31, 4, 23, 59, 59), 0x2099, cw(1, 1, 5, 0, 0, 0), 0x2100},
      {"31 December 3999", cw(12, 31, 6, 23, 59, 59), 0x3999, cw(1, 1, 7, 0, 0, 0), 0x0000},
      {"month 13 has 31 days", cw(13, 30, 1, 23, 59, 59), 0x2023, cw(13, 31, 2, 0, 0, 0), 0x2023},
      {"month 0 has 31 days", cw(0, 31, 1, 23, 59, 59), 0x2023, cw(1, 1, 2, 0, 0, 0), 0x2023},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rtc->control.reset(0);
    r().RTC_CWDR = k.before;  // as a debugger sets them
    r().RTC_CWYR = k.year_before;
    start_clockwatch();
    run_ns(1500);  // one tick
    EXPECT_EQ(read(O::RTC_CWDR), k.after);
    EXPECT_EQ(read(O::RTC_CWYR), k.year_after);
  }
  // Once running, RTC_CTCR takes no write: neither the trim nor bit 26 change.
  write(O::RTC_CTCR, 0x3);
  EXPECT_EQ(read(O::RTC_CTCR), R::kClockwatchEnable);
  const uint32_t now = read(O::RTC_CWDR);
  run_ns(3000);
  EXPECT_EQ(read(O::RTC_CWDR), now + 3);
}

TEST_F(RtcTest, ALoadTakesTheFieldsInRange) {
  struct Case {
    const char* what;
    uint32_t year, load, cwdr;
  };
  const uint32_t reset = 0x02120000;  // 1 January, day of week 1, 00:00:00
  const Case cases[] = {
      {"29 February in a leap year", 0x2024, cw(2, 29, 4, 12, 0, 0), cw(2, 29, 4, 12, 0, 0)},
      {"29 February in 2023: the day is kept", 0x2023, cw(2, 29, 4, 12, 0, 0), cw(2, 1, 4, 12, 0, 0)},
      {"second 60", 0x2023, cw(3, 4, 5, 6, 7, 60), cw(3, 4, 5, 6, 7, 0)},
      {"hour 24, day of week 0", 0x2023, cw(3, 4, 0, 24, 7, 8), cw(3, 4, 1, 0, 7, 8)},
      {"month 13, day 0: nothing taken", 0x2023, cw(13, 0, 0, 24, 60, 60), reset},
      {"31 April", 0x2023, cw(4, 31, 1, 1, 1, 1), cw(4, 1, 1, 1, 1, 1)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rtc->control.reset(0);
    r().RTC_CWYR = k.year;
    write(O::RTC_CWYLR, 0x1999);
    write(O::RTC_CWDLR, k.load);
    EXPECT_EQ(read(O::RTC_CWDR), k.cwdr);
    EXPECT_EQ(read(O::RTC_CWDLR), k.cwdr);
    EXPECT_EQ(read(O::RTC_CWYR), 0x1999u);  // every load copies the year
  }
  // The leap year is judged on the year before the load copies the new one.
  rtc->control.reset(0);
  r().RTC_CWYR = 0x2023;
  write(O::RTC_CWYLR, 0x2024);
  write(O::RTC_CWDLR, cw(2, 29, 4, 12, 0, 0));
  EXPECT_EQ(read(O::RTC_CWDR), cw(2, 1, 4, 12, 0, 0));
  EXPECT_EQ(read(O::RTC_CWYR), 0x2024u);
  // Year registers take BCD values only; RTC_CWYR takes no write.
  write(O::RTC_CWYLR, 0x20A0);
  EXPECT_EQ(read(O::RTC_CWYLR), 0x2024u);
  write(O::RTC_CWYMR, 0x12024);
  EXPECT_EQ(read(O::RTC_CWYMR), 0x2024u);
  write(O::RTC_CWYR, 0x1234);
  EXPECT_EQ(read(O::RTC_CWYR), 0x2024u);
}

TEST_F(RtcTest, TheMatchRaisesTheInterruptAsTheMaskSays) {
  write(O::RTC_CWDMR, 0x02120002);
  start_clockwatch();
  outputs.clear();
  run_ns(1500);
  EXPECT_TRUE(outputs.take().empty());
  run_ns(1000);  // the second tick matches
  EXPECT_EQ(read(O::RTC_RIS), 1u);
  EXPECT_EQ(read(O::RTC_MIS), 0u);
  EXPECT_EQ(outputs.take(), levels(kClear, kClear, kClear));
  write(O::RTC_IMSC, 1);
  EXPECT_EQ(outputs.take(), levels(kSet, kClear, kSet));
  write(O::RTC_ICR, 0);  // clears nothing, drives nothing
  EXPECT_TRUE(outputs.take().empty());
  write(O::RTC_ICR, 1);
  EXPECT_EQ(outputs.take(), levels(kClear, kClear, kClear));
  EXPECT_EQ(read(O::RTC_RIS), 0u);
  EXPECT_EQ(view_read(r().cadi(), "RTC_ICR"), 1u);  // the debug view shows the stored word
}

TEST_F(RtcTest, ThePatternChoosesEachPeriod) {
  write(O::RTC_TLR1, 10);
  write(O::RTC_TLR2, 20);
  write(O::RTC_TPR1, 0x4);
  write(O::RTC_TCR, 0x32);  // pattern length 3, enabled
  // Expiries after 10, 30, 40, 50, 70 and 80 ticks: periods 10, 20, 10, 10, 20, 10.
  const uint64_t at[] = {5, 15, 35, 45, 55, 75, 85};
  uint64_t now = 0;
  for (uint32_t n = 0; n < 7; ++n) {
    run_ns((at[n] - now) * 1000);
    now = at[n];
    EXPECT_EQ(read(O::RTC_TIN), n) << "at tick " << now;
  }
  EXPECT_EQ(read(O::RTC_RIS), 2u);
}

TEST_F(RtcTest, OneShotStopAndStartOnLoad) {
  write(O::RTC_TLR1, 100);
  write(O::RTC_TCR, 0x3);
  run_ns(50500);
  EXPECT_EQ(read(O::RTC_TDR), 50u);  // the count, while the debug view shows the stored word
  EXPECT_EQ(view_read(r().cadi(), "RTC_TDR"), 0xFFFFFFFFu);
  write(O::RTC_TLR1, 7);  // refused while the timer runs
  EXPECT_EQ(read(O::RTC_TLR1), 100u);
  run_ns(50000);
  EXPECT_EQ(read(O::RTC_TIN), 1u);
  EXPECT_EQ(read(O::RTC_TCR), 0x1u);
  write(O::RTC_TCR, 0x3);  // starts again; a write without sleep mode zeroes the count
  EXPECT_EQ(read(O::RTC_TIN), 0u);
  run_ns(100500);
  EXPECT_EQ(read(O::RTC_TIN), 1u);

  // A running timer stopped by a write without bit 1 does not start again
  // until a read of RTC_TCR has found 0.
  write(O::RTC_TCR, 0x2);
  write(O::RTC_TCR, 0);
  write(O::RTC_TCR, 0x2);
  run_ns(200000);
  EXPECT_EQ(read(O::RTC_TIN), 0u);  // the write of 0 zeroed it, nothing counted since
  write(O::RTC_TCR, 0);
  EXPECT_EQ(read(O::RTC_TCR), 0u);
  write(O::RTC_TCR, 0x2);
  run_ns(150000);
  EXPECT_EQ(read(O::RTC_TIN), 1u);

  // Start on load.
  rtc->control.reset(0);
  EXPECT_EQ(read(O::RTC_TCR), 0u);  // clears the running flag the reset left
  write(O::RTC_TCR, 0x4);
  write(O::RTC_TLR1, 30);
  EXPECT_EQ(read(O::RTC_TCR), 0x6u);
  run_ns(35000);
  EXPECT_EQ(read(O::RTC_TIN), 1u);
}

TEST_F(RtcTest, APeriodOfZeroStopsTheTimerAndKeepsItsRunningFlag) {
  write(O::RTC_TLR1, 5);
  write(O::RTC_TLR2, 0);
  write(O::RTC_TPR1, 0x4);  // the second period is RTC_TLR2
  write(O::RTC_TCR, 0x2);
  run_ns(100500);
  EXPECT_EQ(read(O::RTC_TIN), 1u);
  EXPECT_EQ(read(O::RTC_TCR), 0x2u);
  write(O::RTC_TCR, 0x2);  // starts nothing: the flag is still set
  run_ns(100000);
  EXPECT_EQ(read(O::RTC_TIN), 0u);
}

TEST_F(RtcTest, SleepRefusesWritesAndCountsInterrupts) {
  write(O::RTC_IMSC, 1);
  write(O::RTC_CWDMR, 0x02120002);  // reached after two clockwatch ticks
  start_clockwatch(9);               // a clockwatch tick every 10 clock ticks
  write(O::RTC_TWK, 100);
  write(O::RTC_TCR, 0x8);
  outputs.clear();
  run_ns(50000);
  write(O::RTC_TCR, 0);
  write(O::RTC_IMSC, 0);
  EXPECT_EQ(read(O::RTC_TCR), 0x8u);
  EXPECT_EQ(read(O::RTC_IMSC), 1u);
  EXPECT_EQ(read(O::RTC_RIS), 1u);
  EXPECT_EQ(read(O::RTC_SMIN), 1u);
  EXPECT_EQ(read(O::RTC_MIS), 0u);
  EXPECT_EQ(outputs.take(), levels(kClear, kClear, kClear));
  run_ns(60000);  // past the wake-up after 100 ticks of the clock itself
  EXPECT_EQ(read(O::RTC_TCR), 0u);
  EXPECT_TRUE(outputs.take().empty());  // leaving sleep signals nothing
  write(O::RTC_IMSC, 1);
  EXPECT_EQ(outputs.take(), levels(kSet, kClear, kSet));
}

TEST_F(RtcTest, OnlyAWorkingPeripheralServesTheBus) {
  write(O::RTC_TWK, 5);
  IpState::DeviceState::force_for_tests(0, -1);
  traces.clear();
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  const harness::Answer a = bus.read(O::RTC_TWK);
  EXPECT_EQ(a.result, 1u);
  EXPECT_EQ(a.data, 0xEEEEEEEE00000000ull);
  EXPECT_EQ(bus.write(O::RTC_TWK, 9).result, 1u);
  EXPECT_EQ(traces.texts_of(rtc->get()), (std::vector<std::string>{"RTC: not enable\n", "RTC: not enable\n"}));
  EXPECT_EQ(r().RTC_TWK, 5u);
  // Debug accesses are served.
  EXPECT_EQ(bus.debug_write(O::RTC_TWK, 9).result, 1u);
  EXPECT_EQ(bus.debug_read(O::RTC_TWK).data & 0xFFFFFFFF, 9u);
  IpState::DeviceState::force_for_tests(-1, -1);
  EXPECT_EQ(read(O::RTC_TWK), 9u);
}

TEST_F(RtcTest, AResetThatIpStateAsksForKeepsTheRegisters) {
  start_clockwatch();
  write(O::RTC_TWK, 1000);
  write(O::RTC_TCR, 0x8);
  run_ns(2500);
  r().abstract_port__doreset__setValue(sg::Signal::Set);
  const uint32_t now = read(O::RTC_CWDR);
  EXPECT_EQ(now, 0x02120002u);
  run_ns(5000);
  // The clockwatch stays stopped and sleep stays on, without a wake-up.
  EXPECT_EQ(read(O::RTC_CWDR), now);
  run_ns(1000000);
  EXPECT_EQ(read(O::RTC_TCR), 0x8u);
  EXPECT_EQ(read(O::RTC_CTCR), R::kClockwatchEnable);
  // Until the control-port reset.
  rtc->control.reset(0);
  EXPECT_EQ(read(O::RTC_TCR), 0u);
  EXPECT_EQ(read(O::RTC_CTCR), 0x7FFFu);
}

}  // namespace
}  // namespace cpu_periph_test
