// The time base over simulated time at 1000 Hz on clk_in (one primary tick
// every 5/3 us, one sleep-clock tick every ms): counting and Gray codes, the
// sleep decision and its threshold, the worked wake with a responder that
// acknowledges at once, withdrawn transitions, TIME_STOP, clocks that come
// late or stop, and what a debugger's TBM_CR or a terminate leave running.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/timebase/tbm_fixture.h"

namespace PRCMU_NMS {
namespace tbm_test {
namespace {

const sg::Params kStarted = harness::params({{"start_tbm", "1"}});

TEST(TbmCounting, PrimaryTicksAndSleepClockTicksAt1000Hz) {
  TbmBench b(kStarted);
  b.start(1000);
  b.run_to(ms(1.5) - ps(1));
  EXPECT_EQ(b.read(kCntrLsb), 899u);
  b.run_to(ms(1.5));
  EXPECT_EQ(b.read(kCntrLsb), 900u);
  EXPECT_EQ(b.rec.values("CNTR_32K_bin2gray"), (std::vector<uint64_t>{1}));
  b.run_to(ms(10.5));
  EXPECT_EQ(b.read(kCntrLsb), 6300u);
  EXPECT_EQ(b.read(kCntrMsb), 0u);
  EXPECT_EQ(b.rec.values("CNTR_32K_bin2gray").back(), 15u);
  // Every primary tick drives counter_valid Set again.
  EXPECT_EQ(b.rec.values("counter_valid").size(), 2u + 6300u);
}

TEST(TbmCounting, GrayCodesOfBothCounts) {
  TbmBench b(kStarted);
  b.start(1000);
  b.run_to(ms(5));
  EXPECT_EQ(b.rec.values("CNTR_32K_bin2gray"), (std::vector<uint64_t>{1, 3, 2, 6, 7}));
  const std::vector<uint64_t> counter = b.rec.values("CNTR_VAL_bin2gray");
  ASSERT_GE(counter.size(), 5u);
  EXPECT_EQ(std::vector<uint64_t>(counter.begin(), counter.begin() + 5), (std::vector<uint64_t>{1, 3, 2, 6, 7}));
}

// The sleep decision at the first primary tick (counter 1), MIN 10, with a
// responder that acknowledges at once.
TEST(TbmSleep, DecisionAndItsThreshold) {
  const uint64_t kFar = 0xFFFFFFFFFFFFFFFFull;
  const struct {
    const char* name;
    uint64_t values[8];
    uint32_t enable;
    uint32_t request_mask;  // Time_req[0] is Set
    bool sleeps;
  } rows[] = {
      {"distance MIN stays awake", {11, 11, 11, 11, 11, 11, 11, 11}, 0xFFFFFFFF, 0, false},
      {"distance MIN + 1 sleeps", {12, 12, 12, 12, 12, 12, 12, 12}, 0xFFFFFFFF, 0, true},
      {"the earliest of the eight counts", {99, 99, 99, 99, 11, 99, 99, 99}, 0xFFFFFFFF, 0, false},
      {"seven committed, one still 0", {99, 99, 99, 99, 99, 99, 99, 0}, 0xFFFFFFFF, 0, false},
      {"2^63 or more ahead counts as negative", {kFar, kFar, kFar, kFar, kFar, kFar, kFar, kFar}, 0xFFFFFFFF, 0,
       false},
      {"sleep needs every enable bit", {99, 99, 99, 99, 99, 99, 99, 99}, 0xFFFFFFFE, 0, false},
      {"an unmasked time request blocks", {99, 99, 99, 99, 99, 99, 99, 99}, 0xFFFFFFFF, 0x1, false},
      {"a masked one does not", {99, 99, 99, 99, 99, 99, 99, 99}, 0xFFFFFFFF, 0x2, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TbmBench b(kStarted);
    b.watch_request(true);
    b.start(1000);
    b.write(kMinSleep, 10);
    b.write(kEnableSet, r.enable);
    b.write(kReqMaskSet, r.request_mask);
    b.time_req[0].setValue(sg::Signal::Set);
    for (unsigned n = 0; n < 8; ++n) {
      // Only the values given are committed; "0" stands for one never committed.
      if (r.values[n] != 0) b.commit(n, r.values[n]);
    }
    b.rec.clear();
    b.run_to(primary_ticks(1));
    EXPECT_EQ(b.read(kCntrLsb), 1u);
    EXPECT_EQ(b.read(kCR), r.sleeps ? 0u : 1u);
    if (r.sleeps) {
      // The responder's Clear enters sleep inside the drive; the tick then
      // finds the acknowledge Clear and enters it again.
      EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Clear}));
      EXPECT_EQ(b.rec.values("counter_valid"), (std::vector<uint64_t>{kSet, kClear, kClear}));
    } else {
      EXPECT_TRUE(b.requests.empty());
    }
  }
}

TEST(TbmSleep, WithTheAcknowledgeSetTheDecisionWaitsAndIsRepeatedEveryTick) {
  TbmBench b(kStarted);
  b.watch_request(false);
  b.start(1000);
  b.write(kEnableSet, 0xFFFFFFFF);
  b.commit_all(100000);
  b.run_to(primary_ticks(3));
  EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Clear, sg::Signal::Clear, sg::Signal::Clear}));
  EXPECT_EQ(b.read(kCR), 1u);
  EXPECT_TRUE(b.c().transition_pending);
  b.ack.setValue(sg::Signal::Clear);
  EXPECT_EQ(b.read(kCR), 0u);
  EXPECT_FALSE(b.c().transition_pending);
  EXPECT_EQ(b.rec.values("counter_valid").back(), kClear);
}

TEST(TbmSleep, AcknowledgeWithNothingPending) {
  TbmBench b(kStarted);
  b.start(1000);
  b.ack.setValue(sg::Signal::Clear);  // a withdrawn clock always ends active mode
  EXPECT_EQ(b.read(kCR), 0u);
  b.ack.setValue(sg::Signal::Set);  // asleep, nothing pending: only ack_status
  EXPECT_EQ(b.read(kCR), 0u);
  EXPECT_TRUE(b.c().ack_status);
  // Sleep is not enabled, so the first sleep-clock tick calls for a wake,
  // which the acknowledge already allows.
  b.run_to(ms(1) - ps(1));
  EXPECT_EQ(b.read(kCR), 0u);
  b.run_to(ms(1));
  EXPECT_EQ(b.read(kCR), 1u);
}

// Sleep begins at S = 1000 with MIN 10, ADVANCE 5, RATIO 600 and all eight
// wake-up values at 2815: the margin after k sleep-clock ticks is
// 1800 - 600k, so the third calls for the wake; the fold gives 2800, the next
// count is 2801 and the eight comparators fire at 2815 (a time request raised
// at the wake keeps the time base awake until then).
TEST(TbmWake, WorkedWakeWithAnImmediateAcknowledge) {
  TbmBench b(kStarted);
  b.watch_request(true);
  uint64_t counter_at_wake = 0, secondary_at_wake = 0, ticks_32k_at_wake = 0;
  b.request.setValue.bind([&](State s) {
    b.requests.push_back(s);
    if (s == sg::Signal::Set) {
      secondary_at_wake = b.c().secondary_counter;
      ticks_32k_at_wake = b.c().count_32k;
    }
    b.ack.setValue(s);
    if (s == sg::Signal::Set) {
      counter_at_wake = b.c().primary_counter;
      // Awake, the distance (14) exceeds MIN again: a time request keeps the
      // time base awake until the wake-up value.
      b.time_req[0].setValue(sg::Signal::Set);
    }
  });
  std::vector<uint64_t> sent;
  PRCMU__Value_64 counter;
  counter.setValue.bind([&](uint64_t v) { sent.push_back(v); });
  ASSERT_TRUE(counter.connectTo(b.tbm->port("counter_value")));
  std::vector<uint64_t> fired_at;
  PRCMU__Signal irq[8];
  for (unsigned n = 0; n < 8; ++n) {
    irq[n].setValue.bind([&](State s) {
      if (s == sg::Signal::Set) fired_at.push_back(b.c().primary_counter);
    });
    ASSERT_TRUE(irq[n].connectTo(b.tbm->port("wake_Up_IRQ", n)));
  }

  b.start(1000);
  b.write(kMinSleep, 10);
  b.write(kAdvance, 5);
  b.write(kRatio, 600);
  b.write(kIntrMask, 0xFF);
  b.write(kReqMaskSet, 0x1);
  b.commit_all(2815);
  b.run_to(primary_ticks(999));
  EXPECT_EQ(b.read(kCntrLsb), 999u);
  b.write(kEnableSet, 0xFFFFFFFF);
  b.run_to(primary_ticks(1000));
  EXPECT_EQ(b.read(kCR), 0u);
  EXPECT_EQ(b.read(kCntrLsb), 1000u);
  b.run_to(ms(4) - ps(1));
  EXPECT_EQ(b.read(kCR), 0u);
  EXPECT_EQ(b.c().secondary_counter, 2u);
  EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Clear}));
  b.run_to(ms(4) + primary_ticks(15));
  EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Clear, sg::Signal::Set}));
  EXPECT_EQ(secondary_at_wake, 3u);
  EXPECT_EQ(ticks_32k_at_wake, 4u);  // the fourth since reset, the third asleep
  EXPECT_EQ(counter_at_wake, 2800u);  // the fold, already done inside the acknowledge
  EXPECT_EQ(b.read(kCR), 1u);
  auto at_1000 = std::find(sent.begin(), sent.end(), 1000u);
  ASSERT_NE(at_1000, sent.end());
  ASSERT_NE(at_1000 + 1, sent.end());
  EXPECT_EQ(*(at_1000 + 1), 2801u);
  EXPECT_EQ(fired_at, std::vector<uint64_t>(8, 2815u));
  EXPECT_EQ(b.read(kFired), 0xFFu);
}

TEST(TbmWake, FoldShowsInTheCounterRegisterOnlyAtTheNextTick) {
  TbmBench b(kStarted);
  b.start(1000);
  b.write(kRatio, 600);
  b.run_to(primary_ticks(6));
  b.ack.setValue(sg::Signal::Clear);  // asleep at 6
  b.run_to(ms(2.5));                  // two sleep-clock ticks
  EXPECT_EQ(b.c().secondary_counter, 2u);
  b.ack.setValue(sg::Signal::Set);    // a wake is pending (sleep not enabled): active now
  EXPECT_EQ(b.read(kCR), 1u);
  EXPECT_EQ(b.c().primary_counter, 6u + 1200u);
  EXPECT_EQ(b.read(kCntrLsb), 6u);
  b.run_to(ms(2.5) + primary_ticks(1));
  EXPECT_EQ(b.read(kCntrLsb), 1207u);
}

// ---- what a primary tick drives -----------------------------------------------------

// With nothing but the time base on counter_valid and counter_value, a tick
// still runs the own counter_valid behaviour, the eight comparators and the
// own latch.
TEST(TbmTickDrives, OwnBehavioursRunWithNothingElseConnected) {
  harness::TraceCapture traces;
  auto tbm = harness::build<Component__tbm>(harness::params({{"verbose", "1"}, {"start_tbm", "1"}}),
                                            harness::Stage::Initialised, "TBM");
  ASSERT_TRUE(*tbm);
  harness::Clock clock;
  ASSERT_TRUE(clock.attach(tbm->port("clk_in")));
  clock.set(1000);
  tbm->control.reset(0);
  traces.clear();
  TbmBench::run_for(primary_ticks(1));
  const std::vector<std::string> t = traces.texts();
  const auto at = [&t](const std::string& line) { return std::find(t.begin(), t.end(), line) - t.begin(); };
  const auto valid = at("TBM: Counter_valid setValue  = 0\n");
  const auto counting = at("TBM: Primary counter Counting = 0x00000001\n");
  ASSERT_LT(counting, static_cast<std::ptrdiff_t>(t.size()));
  EXPECT_LT(valid, counting);
  EXPECT_EQ(at("TBM: Counter_valid setting value to sg::Signal::Set 0\n"), valid + 1);
  // The nine receivers of the count, in the platform's order, right after it.
  std::vector<std::string> counted(t.begin() + counting + 1, t.begin() + std::min<size_t>(t.size(), counting + 10));
  std::sort(counted.begin(), counted.end());
  std::vector<std::string> expected(8, "Comparator counter_value  setting =  0x00000001\n");
  expected.push_back("TBM: Counter_value setting\n");
  EXPECT_EQ(counted, expected);
  EXPECT_EQ((*tbm)->TBM_CNTR_VAL_LSB, 1u);
  for (const char* n : {"CMP_0", "CMP_7"}) EXPECT_EQ((*tbm)->child_as<Component__comparator>(n)->counter, 1u);
}

// Receivers joined or left between ticks, or during a tick by a receiver of
// counter_valid (which is driven first), see the counts from that very tick.
TEST(TbmTickDrives, ConnectionChangesCountFromTheTickTheyAreMadeIn) {
  TbmBench b(kStarted);
  std::vector<uint64_t> late;
  PRCMU__Value_64 late_port;
  late_port.setValue.bind([&](uint64_t v) { late.push_back(v); });
  PRCMU__Signal valid;
  bool join = false;
  valid.setValue.bind([&](State) {
    if (join) {
      EXPECT_TRUE(late_port.connectTo(b.tbm->port("counter_value")));
      join = false;
    }
  });
  ASSERT_TRUE(valid.connectTo(b.tbm->port("counter_valid")));
  b.start(1000);
  b.run_to(primary_ticks(2));
  join = true;
  b.run_to(primary_ticks(4));
  EXPECT_EQ(late, (std::vector<uint64_t>{3, 4}));
  ASSERT_TRUE(late_port.disconnectFrom(b.tbm->port("counter_value")));
  b.run_to(primary_ticks(5));
  EXPECT_EQ(late, (std::vector<uint64_t>{3, 4}));
  EXPECT_EQ(b.read(kCntrLsb), 5u);

  // A comparator taken out of the connection no longer counts; the others do.
  Component__comparator* cmp3 = b.c().child_as<Component__comparator>("CMP_3");
  ASSERT_TRUE(cmp3->counter_value.disconnectFrom(b.tbm->port("counter_value")));
  b.run_to(primary_ticks(7));
  EXPECT_EQ(cmp3->counter, 5u);
  EXPECT_EQ(b.c().child_as<Component__comparator>("CMP_4")->counter, 7u);
  EXPECT_EQ(b.read(kCntrLsb), 7u);
  ASSERT_TRUE(cmp3->counter_value.connectTo(b.tbm->port("counter_value")));
  b.run_to(primary_ticks(8));
  EXPECT_EQ(cmp3->counter, 8u);
}

// ---- withdrawn transitions -----------------------------------------------------------

TEST(TbmWithdraw, PendingSleep) {
  TbmBench b(kStarted);
  b.watch_request(false);
  b.start(1000);
  b.write(kEnableSet, 0xFFFFFFFF);
  b.write(kMinSleep, 10);
  b.commit_all(1000);
  b.run_to(primary_ticks(1));  // distance 999: sleep decided, waits for the acknowledge
  ASSERT_EQ(b.requests, (std::vector<State>{sg::Signal::Clear}));
  b.write(kRatio, 5);  // re-evaluates nothing
  b.write(kMinSleep, 999);  // distance >= MIN still: kept
  EXPECT_EQ(b.requests.size(), 1u);
  EXPECT_TRUE(b.c().transition_pending);
  b.write(kMinSleep, 1000);  // above the distance: withdrawn, the clock asked for again
  EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Clear, sg::Signal::Set}));
  EXPECT_FALSE(b.c().transition_pending);
  EXPECT_EQ(b.read(kCR), 1u);

  // The keep test is unsigned: a wake-up value behind the counter (a
  // distance of 2^64 - 1) keeps a pending sleep.
  b.write(kMinSleep, 10);
  b.run_to(primary_ticks(2));
  ASSERT_EQ(b.requests.size(), 3u);
  ASSERT_TRUE(b.c().transition_pending);
  b.commit(5, 1);
  EXPECT_TRUE(b.c().transition_pending);
  EXPECT_EQ(b.requests.size(), 3u);
  b.run_to(primary_ticks(3));  // the signed test no longer decides: no repeat
  EXPECT_EQ(b.requests.size(), 3u);
  EXPECT_TRUE(b.c().transition_pending);
}

// A wake called for at the first sleep-clock tick (asleep from counter 0,
// acknowledge Clear) and a Time_req change while it waits.
TEST(TbmWithdraw, PendingWakeKeptOnlyWhenDisabledRequestedAndMarginExactlyZero) {
  const struct {
    const char* name;
    uint32_t enable, mask, min;
    bool kept;
  } rows[] = {
      {"disabled, requested, margin 0", 0, 1u << 5, 0, true},
      {"not requested", 0, 0, 0, false},
      {"sleep enabled", 0xFFFFFFFF, 1u << 5, 0, false},
      {"margin -1", 0, 1u << 5, 1, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TbmBench b(kStarted);
    b.watch_request(false);
    b.start(1000);
    b.write(kEnableSet, r.enable);
    b.write(kReqMaskSet, r.mask);
    b.write(kMinSleep, r.min);
    b.ack.setValue(sg::Signal::Clear);  // asleep at counter 0
    b.run_to(ms(1));
    ASSERT_EQ(b.requests, (std::vector<State>{sg::Signal::Set}));
    ASSERT_TRUE(b.c().transition_pending);
    b.time_req[5].setValue(sg::Signal::Set);
    EXPECT_EQ(b.c().transition_pending, r.kept);
    if (r.kept) {
      EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Set}));
    } else {
      EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Set, sg::Signal::Clear}));
      b.run_to(ms(2));  // still called for: raised again
      EXPECT_EQ(b.requests, (std::vector<State>{sg::Signal::Set, sg::Signal::Clear, sg::Signal::Set}));
    }
    EXPECT_EQ(b.read(kCR), 0u);
  }
}

TEST(TbmWithdraw, UnboundRequestOnlySkipsTheDrive) {
  TbmBench b(kStarted);
  b.start(1000);
  const uint64_t before = sg::undefined_behaviour_count();
  b.write(kEnableSet, 0xFFFFFFFF);
  b.commit_all(100000);
  b.run_to(primary_ticks(2));
  EXPECT_TRUE(b.c().transition_pending);  // decided all the same
  b.write(kMinSleep, 200000);             // and withdrawn all the same
  EXPECT_FALSE(b.c().transition_pending);
  EXPECT_EQ(sg::undefined_behaviour_count(), before);
}

// ---- stop, clocks, debugger, terminate ---------------------------------------------------

TEST(TbmTimeStop, FreezesEveryCountAndResumesFromTheFrozenValues) {
  TbmBench b(kStarted);
  b.start(1000);
  b.run_to(ms(2.5));
  ASSERT_EQ(b.read(kCntrLsb), 1500u);
  b.stop.setValue(sg::Signal::Set);
  b.run_to(ms(5.5));
  EXPECT_EQ(b.read(kCntrLsb), 1500u);
  EXPECT_EQ(b.c().count_32k, 2u);
  b.stop.setValue(sg::Signal::Clear);
  b.run_to(ms(6.5));
  EXPECT_EQ(b.read(kCntrLsb), 2100u);
  EXPECT_EQ(b.c().count_32k, 3u);
  // Asleep (a wake waits for the acknowledge): the secondary count too.
  b.ack.setValue(sg::Signal::Clear);
  b.run_to(ms(8.5));
  ASSERT_EQ(b.c().secondary_counter, 2u);
  b.stop.setValue(sg::Signal::Set);
  b.run_to(ms(10.5));
  EXPECT_EQ(b.c().secondary_counter, 2u);
  EXPECT_EQ(b.c().count_32k, 5u);
  b.stop.setValue(static_cast<State>(7));  // anything but Set lets it go on
  b.run_to(ms(11.5));
  EXPECT_EQ(b.c().secondary_counter, 3u);
  EXPECT_EQ(b.c().count_32k, 6u);
}

TEST(TbmClock, NothingCountsWithoutAClockAndALateClockStartsThen) {
  TbmBench b(kStarted);
  b.tbm->control.reset(0);  // armed, no clock
  TbmBench::run_for(ms(2));
  EXPECT_EQ(b.read(kCntrLsb), 0u);
  EXPECT_EQ(b.c().count_32k, 0u);
  b.clock.set(1000);
  TbmBench::run_for(primary_ticks(3));
  EXPECT_EQ(b.read(kCntrLsb), 3u);
  b.clock.set(0);
  TbmBench::run_for(ms(3));
  EXPECT_EQ(b.read(kCntrLsb), 3u);
  EXPECT_EQ(b.c().count_32k, 0u);
}

TEST(TbmDebugger, ControlWordOtherThanZeroOrOneStopsCounting) {
  for (uint32_t cr : {2u, 3u}) {
    SCOPED_TRACE(cr);
    TbmBench b(kStarted);
    b.start(1000);
    b.run_to(primary_ticks(3));
    eslapi::CADIReg_t r;
    r.regNumber = 0;  // TBM_CR
    r.bytes[0] = static_cast<uint8_t>(cr);
    uint32_t done = 0;
    ASSERT_EQ(b.c().cadi()->CADIRegWrite(1, &r, &done, false), eslapi::CADI_STATUS_OK);
    b.run_to(ms(2.5));
    EXPECT_EQ(b.read(kCntrLsb), 3u);
    EXPECT_EQ(b.c().secondary_counter, 0u);
    EXPECT_EQ(b.c().count_32k, 2u);  // only the sleep-clock tick count goes on
    EXPECT_EQ(b.read(kCR), cr);
  }
}

TEST(TbmTerminate, LeavesTheTimersArmed) {
  TbmBench b(kStarted);
  b.start(1000);
  b.tbm->terminate();
  EXPECT_TRUE(b.c().child_as<sg::ClockTimer>("TIMER")->isSet());
  EXPECT_TRUE(b.c().child_as<sg::ClockTimer>("TIMER32")->isSet());
}

}  // namespace
}  // namespace tbm_test
}  // namespace PRCMU_NMS
