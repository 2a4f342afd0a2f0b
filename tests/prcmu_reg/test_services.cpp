// The semaphore, the polled timers on a stand-in clock, the DDR
// memory-request handshake and the A53 standby status.
#include <gtest/gtest.h>

#include <string>
#include <systemc>
#include <vector>

#include "tests/prcmu_reg/reg_fixture.h"

namespace prcmu_reg_test {
namespace {

class Services : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    make();
  }
  harness::Recorder recorder;
};

TEST_F(Services, SemaphoreIsTakenByAReadAndFreedByAnyWrite) {
  ASSERT_TRUE(recorder.watch(reg(), "it_sem"));
  EXPECT_EQ(value(0x400), 0u);  // free: now taken
  EXPECT_EQ(value(0x400), 1u);
  EXPECT_EQ(value(0x400), 1u);
  write(0x400, 0x5a);  // taken: freed, it_sem raised
  EXPECT_EQ(recorder.values("it_sem"), (std::vector<uint64_t>{kSet}));
  write(0x400, 1);  // already free: nothing driven
  EXPECT_EQ(reg().prcm_sem, 0u);
  write(0x46c, 0);  // the interrupt clear leaves the semaphore alone
  write(0x46c, 0);
  EXPECT_EQ(recorder.values("it_sem"), (std::vector<uint64_t>{kSet, kClear, kClear}));
  EXPECT_EQ(reg().prcm_sem, 0u);
  // A bus debug read takes it like a read.
  EXPECT_EQ(bus.debug_read(0x400).data, 0u);
  EXPECT_EQ(reg().prcm_sem, 1u);
  recorder.clear();
  reset();
  EXPECT_EQ(value(0x400), 0u);
  EXPECT_TRUE(recorder.sent.empty()) << "a reset leaves it_sem alone";
}

TEST_F(Services, SemaphoreWithoutItsInterruptLine) {
  const uint64_t before = sg::undefined_behaviour_count();
  value(0x400);
  write(0x400, 0);
  write(0x46c, 0);
  EXPECT_EQ(reg().prcm_sem, 0u);
  EXPECT_EQ(sg::undefined_behaviour_count(), before);
}

class Timers : public Services {
 protected:
  void SetUp() override {
    Services::SetUp();
    ASSERT_TRUE(clock.attach(reg_->port("clk_in")));
    clock.set(1000);  // one tick per millisecond
  }
  void run_ms(unsigned ms) { sc_core::sc_start(sc_core::sc_time(ms, sc_core::SC_MS)); }
  sg::ClockTimer& timer(const char* name) { return *reg().child_as<sg::ClockTimer>(name); }
  harness::Clock clock;
};

TEST_F(Timers, PeriodicTimerRestartsWithTheReloadValueAtEachExpiry) {
  write(0x0bc, 1);
  write(0x0b4, 10);  // idle: armed
  run_ms(5);
  EXPECT_EQ(value(0x0b8), 5u);
  EXPECT_EQ(reg().prcm_timer_0_downcount, 5u);  // the count as last read
  run_ms(10);
  EXPECT_EQ(value(0x0b8), 5u);  // expired at 10, restarted with 10
  write(0x0b4, 4);              // running: not restarted, the count goes on
  EXPECT_EQ(value(0x0b8), 5u);
  run_ms(7);  // expired at 20 with the new reload value
  EXPECT_EQ(value(0x0b8), 2u);
  write(0x0b4, 0);
  run_ms(3);  // the expiry at 24 answers 0: stopped
  EXPECT_FALSE(timer("timer0").isSet());
  EXPECT_EQ(value(0x0b8), 0u);
}

TEST_F(Timers, OneShotTimerExpiresOnceAndTheNextReloadWriteArmsIt) {
  write(0x45c, 3);
  run_ms(4);
  EXPECT_FALSE(timer("timer5").isSet());
  EXPECT_EQ(value(0x460), 0u);
  run_ms(10);
  EXPECT_FALSE(timer("timer5").isSet());
  write(0x45c, 6);
  EXPECT_TRUE(timer("timer5").isSet());
  run_ms(2);
  EXPECT_EQ(value(0x460), 4u);
  // A mode write while running decides what the expiry does.
  write(0x464, 3);
  EXPECT_EQ(value(0x464), 1u);
  run_ms(9);
  EXPECT_TRUE(timer("timer5").isSet());
}

TEST_F(Timers, DowncountWritesStopOnlyWithZero) {
  write(0x338, 10);
  run_ms(2);
  write(0x33c, 77);  // stored, the timer runs on
  EXPECT_EQ(reg().prcm_timer_3_downcount, 77u);
  EXPECT_TRUE(timer("timer3").isSet());
  EXPECT_EQ(value(0x33c), 8u);
  write(0x33c, 0);
  EXPECT_FALSE(timer("timer3").isSet());
  EXPECT_EQ(value(0x33c), 0u);
  // Restarting with a new reload value: stop, then write it.
  write(0x338, 4);
  run_ms(1);
  EXPECT_EQ(value(0x33c), 3u);
  // The other timers never moved.
  for (const char* t : {"timer0", "timer1", "timer2", "timer4", "timer5"}) EXPECT_FALSE(timer(t).isSet()) << t;
}

TEST_F(Services, DdrHandshake) {
  const struct {
    uint32_t offset;  // 0 for no write
    uint32_t value;
    uint32_t status, req, ack;
  } steps[] = {
      {0, 0, 0x40, 0, 0},     {0x470, 1, 0x42, 1, 1}, {0x44c, 3, 0x42, 1, 1},  // 3 in state 2: stored only
      {0x44c, 1, 0x44, 2, 1}, {0x44c, 1, 0x44, 2, 1}, {0x44c, 3, 0x55, 2, 1}, {0x470, 0, 0x55, 2, 0},
      {0x470, 7, 0x42, 1, 1}, {0x44c, 1, 0x44, 2, 1}, {0x470, 2, 0x42, 1, 1}, {0x438, 3, 0x62, 1, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << s.offset << " <- " << s.value);
    if (s.offset != 0) write(s.offset, s.value);
    if (s.offset == 0x44c || s.offset == 0x470) {
      EXPECT_EQ(value(s.offset), s.value);
    }
    EXPECT_EQ(value(0x43c), s.status);
    EXPECT_EQ(value(0x448), s.req);
    EXPECT_EQ(value(0x480), s.ack);
  }
  reset();
  EXPECT_EQ(value(0x43c), 0x40u);
  // Only the frequency code and the state feed the status; a flush request is not acknowledged.
  write(0x438, 3);
  write(0x1a0, 1);
  EXPECT_EQ(value(0x43c), 0x60u);
  EXPECT_EQ(value(0x1a4), 0u);
}

TEST_F(Services, StandbyLinesShowInTheStatusRegister) {
  PRCMU_NMS::PRCMU__Signal wfi2, wfe0;
  ASSERT_TRUE(wfi2.connectTo(reg_->port("a53standbywfi", 2)));
  ASSERT_TRUE(wfe0.connectTo(reg_->port("a53standbywfe", 0)));
  reg().verbose = 1;
  traces.clear();
  wfi2.setValue(sg::Signal::Set);
  EXPECT_EQ(reg().prcm_cpustandby_status, 0x4u);
  wfe0.setValue(sg::Signal::Set);
  EXPECT_EQ(reg().prcm_cpustandby_status, 0x14u);
  reg().abstract_port__a53standbywfi__setValue(5, sg::Signal::Set);  // no such core
  EXPECT_EQ(reg().prcm_cpustandby_status, 0x14u);
  wfi2.setValue(sg::Signal::Clear);
  wfe0.setValue(sg::Signal::Clear);
  EXPECT_EQ(reg().prcm_cpustandby_status, 0u);
  EXPECT_EQ(traces.take(),
            (std::vector<std::string>{"PRCMU_REG: Set WFI 2\n", "PRCMU_REG: Set WFE 0\n", "PRCMU_REG: Set WFI 5\n",
                                      "PRCMU_REG: Clr WFI 2\n", "PRCMU_REG: Clr WFE 0\n"}));
  wfi2.setValue(sg::Signal::Set);
  reset();  // the status restarts at 0 whatever the lines carry
  EXPECT_EQ(value(0x130), 0u);
}

}  // namespace
}  // namespace prcmu_reg_test
