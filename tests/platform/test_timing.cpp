// Clocks, dividers and timers of the platform, and the scheduler that runs the
// timers on the SystemC kernel.  All tests of the executable share one kernel:
// time only moves forward, so every test measures from the instant it starts.
// Times are in picoseconds (the kernel's default resolution).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A test process arms timers from inside the simulation (sc_spawn).
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include <systemc>

#include "platform/sg_component.h"
#include "platform/sg_diag.h"
#include "platform/sg_factory.h"
#include "platform/timing.h"

using PRCMU_NMS::PRCMU__ClockRateControl;
using PRCMU_NMS::PRCMU__ClockSignal;
using PRCMU_NMS::PRCMU__TimerCallback;
using PRCMU_NMS::PRCMU__TimerControl;

namespace {

constexpr uint64_t kP32k = 31250000;  // one tick of 32 kHz, in ps

uint64_t now() { return sc_core::sc_time_stamp().value(); }
void run(uint64_t ps) { sc_core::sc_start(sc_core::sc_time::from_value(ps)); }
// Runs until the given instant (which must not have passed).
void run_until(uint64_t t) {
  ASSERT_GE(t, now());
  run(t - now());
}

sg::SimulationContext& context() {
  static sg::SimulationContext ctx;
  return ctx;
}

std::unique_ptr<sg::ComponentBase> make(sg::ComponentFactory* factory, const std::string& name,
                                        const sg::Params& params = sg::Params()) {
  std::unique_ptr<sg::ComponentBase> c(factory->instantiate(name, &context(), params));
  factory->dereference();
  return c;
}

std::unique_ptr<sg::ComponentBase> make_divider(const std::string& name, uint64_t mul, uint64_t div) {
  sg::Params p;
  p["mul"] = mul;
  p["div"] = div;
  return make(ClockDivider_GetFactory(), name, p);
}

sg::Port& port(const std::unique_ptr<sg::ComponentBase>& c, const char* name) {
  sg::Port* p = c->findPort(name);
  EXPECT_NE(p, nullptr) << name;
  return *p;
}

// Keeps every rate sent to it.
struct RateProbe {
  PRCMU__ClockSignal port;
  std::vector<sg::ClockRate> seen;
  RateProbe() {
    port.setRate.bind([this](uint64_t n, uint64_t d) { seen.push_back(sg::ClockRate{n, d}); });
  }
  sg::ClockRate last() const { return seen.empty() ? sg::ClockRate{} : seen.back(); }
};

// A ClockTimer built through its factory, with a control port, and a callback
// that records the instant of every call and answers what `next` says.
struct TestTimer {
  std::unique_ptr<sg::ComponentBase> comp;
  PRCMU__TimerControl ctl;
  PRCMU__TimerCallback cb;
  std::vector<uint64_t> at;
  std::function<uint32_t()> next = [] { return 0u; };

  explicit TestTimer(const std::string& name = "timer") : comp(make(ClockTimer_GetFactory(), name)) {
    ctl.connectTo(port(comp, "timer_control"));
    cb.connectTo(port(comp, "timer_callback"));
    cb.signal.bind([this] {
      at.push_back(now());
      return next();
    });
  }
  sg::Port& clk() { return port(comp, "clk_in"); }
  // Callbacks that answer the given results one by one, then 0.
  void script(std::vector<uint32_t> results) {
    auto r = std::make_shared<std::vector<uint32_t>>(std::move(results));
    auto i = std::make_shared<size_t>(0);
    next = [r, i] { return *i < r->size() ? (*r)[(*i)++] : 0u; };
  }
};

// A SystemC method process of the test's own that runs `action` when `event`
// is notified: a stand-in for another part of the platform calling in while
// the simulation runs.  Created once, as processes live as long as the kernel.
struct Poke {
  sc_core::sc_event* event = nullptr;
  std::function<void()> action;
};
Poke& poke() {
  static Poke* p = [] {
    auto* q = new Poke;
    q->event = new sc_core::sc_event();
    sc_core::sc_spawn_options opts;
    opts.spawn_method();
    opts.dont_initialize();
    opts.set_sensitivity(q->event);
    sc_core::sc_spawn([q] { if (q->action) q->action(); }, "timing_test_poke", &opts);
    return q;
  }();
  return *p;
}

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sc_core::sc_time(1, sc_core::SC_PS).value(), 1u) << "these tests count in picoseconds";
    sg::set_diag_quiet(true);
    sg::reset_diag_counters();
  }
  void TearDown() override { sg::set_diag_quiet(false); }
};

// ---------------------------------------------------------------- scheduler

// First in the file, so that it runs before anything has started the kernel
// when the timing tests run on their own.
TEST_F(TimingTest, TimerArmedBeforeTheFirstStartFiresAtItsTick) {
  if (sc_core::sc_get_status() != sc_core::SC_ELABORATION) GTEST_SKIP() << "the kernel has already run";
  TestTimer t;
  sg::ClockSource src;
  src.connectTo(t.clk());
  src.set(32000);
  t.ctl.set(2);
  run(3 * kP32k);
  EXPECT_EQ(t.at, (std::vector<uint64_t>{2 * kP32k}));
}

// ---------------------------------------------------------------- dividers

TEST_F(TimingTest, DividerChainFrom32kHzGives19_2MHzExactly) {
  sg::ClockSource src;
  auto d38 = make_divider("CLK38_4MZ", 384000, 320);
  auto d2 = make_divider("CLK_DIVIDER", 1, 2);
  RateProbe mid, out;
  src.connectTo(port(d38, "clk_in"));
  port(d38, "clk_out").connectTo(port(d2, "clk_in"));
  port(d38, "clk_out").connectTo(mid.port);
  port(d2, "clk_out").connectTo(out.port);

  src.set(32000);
  EXPECT_EQ(mid.last(), (sg::ClockRate{38400000, 1}));
  EXPECT_EQ(out.last(), (sg::ClockRate{19200000, 1}));

  // An input change and a ratio change both travel down the chain.
  src.set(32768);
  EXPECT_EQ(out.last(), (sg::ClockRate{19660800, 1}));
  PRCMU__ClockRateControl ratio;
  ratio.connectTo(port(d2, "rate"));
  ratio.set(1, 7);
  EXPECT_EQ(out.last(), (sg::ClockRate{39321600, 7}));

  // A port joined later asks the source of its connection.
  PRCMU__ClockSignal late;
  late.connectTo(port(d2, "clk_out"));
  EXPECT_EQ(late.getRate(), (sg::ClockRate{39321600, 7}));
}

TEST_F(TimingTest, DividerOutputIsTheExactReducedProduct) {
  struct Case {
    uint64_t in_num, in_den;
    uint32_t mul, div;
    sg::ClockRate out;
  };
  const Case cases[] = {
      {32000, 1, 384000, 320, {38400000, 1}},
      {32768, 1, 1, 3, {32768, 3}},
      {1, 3, 3, 1, {1, 1}},
      {6, 4, 2, 9, {1, 3}},  // 6/4 is taken as 3/2
      {32000, 1, 0, 5, {0, 1}},  // multiplier 0: no clock
      {0, 1, 7, 3, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in_num) + "/" + std::to_string(c.in_den) + " x " + std::to_string(c.mul) + "/" +
                 std::to_string(c.div));
    auto d = make_divider("d", 1, 1);
    PRCMU__ClockSignal in;
    PRCMU__ClockRateControl ratio;
    RateProbe out;
    in.connectTo(port(d, "clk_in"));
    ratio.connectTo(port(d, "rate"));
    port(d, "clk_out").connectTo(out.port);
    in.setRate(c.in_num, c.in_den);
    ratio.set(c.mul, c.div);
    EXPECT_EQ(out.port.getRate(), c.out);
    EXPECT_EQ(sg::error_count(), 0u);
  }
}

TEST_F(TimingTest, DividerSendsOnlyRateChanges) {
  sg::ClockSource src;
  auto d = make_divider("d", 1, 1);
  PRCMU__ClockRateControl ratio;
  RateProbe out;
  src.connectTo(port(d, "clk_in"));
  ratio.connectTo(port(d, "rate"));
  port(d, "clk_out").connectTo(out.port);
  src.set(1000);
  ASSERT_EQ(out.seen.size(), 1u);
  ratio.set(1, 1);
  ratio.set(3, 3);  // the same ratio
  EXPECT_EQ(out.seen.size(), 1u);
  ratio.set(1, 2);
  ASSERT_EQ(out.seen.size(), 2u);
  EXPECT_EQ(out.last(), (sg::ClockRate{500, 1}));
}

TEST_F(TimingTest, DividerReportsBadInputAndKeepsWorking) {
  {  // a divisor of 0 through rate.set keeps the ratio
    sg::ClockSource src;
    auto d = make_divider("d", 1, 2);
    PRCMU__ClockRateControl ratio;
    RateProbe out;
    src.connectTo(port(d, "clk_in"));
    ratio.connectTo(port(d, "rate"));
    port(d, "clk_out").connectTo(out.port);
    src.set(1000);
    ratio.set(5, 0);
    EXPECT_EQ(sg::error_count(), 1u);
    EXPECT_EQ(out.port.getRate(), (sg::ClockRate{500, 1}));
    // A rate with a zero denominator is refused too.
    PRCMU__ClockSignal raw;
    raw.connectTo(port(d, "clk_in"));
    raw.setRate(7, 0);
    EXPECT_EQ(sg::error_count(), 2u);
    EXPECT_EQ(out.port.getRate(), (sg::ClockRate{500, 1}));
  }
  sg::reset_diag_counters();
  {  // bad parameters fall back to 1
    struct Case {
      const char* mul;
      const char* div;
      sg::ClockRate out;
    };
    const Case cases[] = {{"3", "0", {3000, 1}}, {"-1", "2", {500, 1}}, {"0x100000000", "1", {1000, 1}},
                          {"abc", "4", {250, 1}}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.mul) + "/" + c.div);
      sg::reset_diag_counters();
      sg::Params p;
      p["mul"] = c.mul;
      p["div"] = c.div;
      auto d = make(ClockDivider_GetFactory(), "d", p);
      EXPECT_EQ(sg::error_count(), 1u);
      sg::ClockSource src;
      RateProbe out;
      src.connectTo(port(d, "clk_in"));
      port(d, "clk_out").connectTo(out.port);
      src.set(1000);
      EXPECT_EQ(out.last(), c.out);
    }
  }
  sg::reset_diag_counters();
  {  // an output too large for 64-bit terms gives no clock
    sg::ClockSource src;
    auto d = make_divider("d", 0xFFFFFFFFu, 1);
    RateProbe out;
    src.connectTo(port(d, "clk_in"));
    port(d, "clk_out").connectTo(out.port);
    src.set(32000);
    src.set(UINT64_MAX);
    EXPECT_EQ(sg::error_count(), 1u);
    EXPECT_EQ(out.last(), (sg::ClockRate{0, 1}));
  }
  sg::reset_diag_counters();
  {  // a clock loop is reported and broken
    sg::ClockSource src;
    auto d = make_divider("d", 1, 2);
    src.connectTo(port(d, "clk_in"));
    port(d, "clk_out").connectTo(port(d, "clk_in"));
    src.set(1000);
    EXPECT_EQ(sg::error_count(), 1u);
  }
}

// ---------------------------------------------------------------- timers

TEST_F(TimingTest, FastAndSlowTimersFromOneClockKeepExactly600To1) {
  sg::ClockSource src;
  auto d38 = make_divider("CLK38_4MZ", 384000, 320);
  auto d2 = make_divider("CLK_DIVIDER", 1, 2);
  auto d32 = make_divider("CLK32KZ", 1, 1);
  TestTimer fast("TIMER"), slow("TIMER32");
  src.connectTo(port(d38, "clk_in"));
  src.connectTo(port(d32, "clk_in"));
  port(d38, "clk_out").connectTo(port(d2, "clk_in"));
  port(d2, "clk_out").connectTo(fast.clk());
  port(d32, "clk_out").connectTo(slow.clk());
  src.set(32000);

  // 19.2 MHz: one tick is 156250/3 ps; tick k falls at ceil(156250 k / 3).
  const uint64_t t0 = now();
  uint64_t k = 0, m = 0, fast_misses = 0, slow_misses = 0;
  fast.cb.signal.unbind();
  slow.cb.signal.unbind();
  fast.cb.signal.bind([&] {
    ++k;
    if (now() != t0 + (156250 * k + 2) / 3) ++fast_misses;
    return 1u;
  });
  slow.cb.signal.bind([&] {
    ++m;
    // Both are due now; the fast timer was re-armed for this instant at its
    // previous tick, after the slow one, so the slow one comes first.
    if (now() != t0 + kP32k * m || k != 600 * m - 1) ++slow_misses;
    return 1u;
  });
  fast.ctl.set(1);
  slow.ctl.set(1);
  run_until(t0 + 52083333334 + 1000);  // tick 1000000 of the fast timer, and a little more

  EXPECT_EQ(k, 1000000u);
  EXPECT_EQ(m, 1666u);
  EXPECT_EQ(fast_misses, 0u);
  EXPECT_EQ(slow_misses, 0u);
  fast.ctl.cancel();
  slow.ctl.cancel();
}

TEST_F(TimingTest, SetArmsAndRestartsTheCount) {
  TestTimer t;
  PRCMU__ClockSignal clk;
  clk.connectTo(t.clk());
  clk.setRate(32000, 1);

  const uint64_t t0 = now();
  EXPECT_FALSE(t.ctl.isSet());
  EXPECT_EQ(t.ctl.remaining(), 0u);
  t.ctl.set(10);
  EXPECT_TRUE(t.ctl.isSet());
  EXPECT_EQ(t.ctl.remaining(), 10u);
  run_until(t0 + 5 * kP32k);  // tick 5 reached at its exact time
  EXPECT_EQ(t.ctl.remaining(), 5u);
  run_until(t0 + 5 * kP32k + kP32k / 2);
  EXPECT_EQ(t.ctl.remaining(), 5u);

  const uint64_t t1 = now();
  t.ctl.set(10);  // restarts from now
  EXPECT_EQ(t.ctl.remaining(), 10u);
  run_until(t1 + 9 * kP32k + kP32k / 2);
  EXPECT_TRUE(t.at.empty());
  EXPECT_EQ(t.ctl.remaining(), 1u);
  run_until(t1 + 11 * kP32k);
  EXPECT_EQ(t.at, (std::vector<uint64_t>{t1 + 10 * kP32k}));
  EXPECT_FALSE(t.ctl.isSet());
  EXPECT_EQ(t.ctl.remaining(), 0u);
}

TEST_F(TimingTest, TimerArmedByAnotherProcessDuringTheRunFiresAtItsTick) {
  PRCMU__ClockSignal clk;
  TestTimer early("early"), late("late");
  clk.connectTo(early.clk());
  clk.connectTo(late.clk());
  clk.setRate(32000, 1);
  const uint64_t t0 = now();
  late.ctl.set(10);  // the scheduler waits for t0 + 10 ticks
  poke().action = [&early] { early.ctl.set(2); };
  poke().event->notify(sc_core::sc_time::from_value(3 * kP32k + 5));
  run_until(t0 + 11 * kP32k);
  poke().action = nullptr;
  EXPECT_EQ(early.at, (std::vector<uint64_t>{t0 + 5 * kP32k + 5}));
  EXPECT_EQ(late.at, (std::vector<uint64_t>{t0 + 10 * kP32k}));
}

TEST_F(TimingTest, CallbackResultSchedulesTheNextCallAndZeroStops) {
  TestTimer t;
  PRCMU__ClockSignal clk;
  clk.connectTo(t.clk());
  clk.setRate(19200000, 1);  // 156250/3 ps per tick
  t.script({3, 2, 0});
  const uint64_t t0 = now();
  t.ctl.set(1);
  run_until(t0 + 1000000);
  // Ticks 1, 4 and 6 after arming, each counted from the exact tick time.
  EXPECT_EQ(t.at, (std::vector<uint64_t>{t0 + 52084, t0 + 208334, t0 + 312500}));
  EXPECT_FALSE(t.ctl.isSet());
}

TEST_F(TimingTest, CancelSetZeroAndCallsInsideTheCallbackStopOrRearm) {
  PRCMU__ClockSignal clk;
  {  // cancel and set(0) before the expiry: no callback
    for (int use_set0 = 0; use_set0 < 2; ++use_set0) {
      SCOPED_TRACE(use_set0 ? "set(0)" : "cancel");
      TestTimer t;
      clk.connectTo(t.clk());
      clk.setRate(32000, 1);
      t.ctl.set(5);
      run(2 * kP32k);
      if (use_set0) t.ctl.set(0); else t.ctl.cancel();
      EXPECT_FALSE(t.ctl.isSet());
      EXPECT_EQ(t.ctl.remaining(), 0u);
      run(10 * kP32k);
      EXPECT_TRUE(t.at.empty());
    }
  }
  {  // a cancel inside the callback wins over its result
    TestTimer t;
    clk.connectTo(t.clk());
    clk.setRate(32000, 1);
    t.next = [&t] {
      EXPECT_FALSE(t.ctl.isSet());  // expired while its callback runs
      t.ctl.cancel();
      return 1u;
    };
    t.ctl.set(1);
    run(5 * kP32k);
    EXPECT_EQ(t.at.size(), 1u);
    EXPECT_FALSE(t.ctl.isSet());
  }
  {  // so does a set inside the callback
    TestTimer t;
    clk.connectTo(t.clk());
    clk.setRate(32000, 1);
    bool first = true;
    t.next = [&] {
      if (first) t.ctl.set(4);
      first = false;
      return 1u;
    };
    const uint64_t t0 = now();
    t.ctl.set(1);
    run_until(t0 + 6 * kP32k + 1);
    EXPECT_EQ(t.at, (std::vector<uint64_t>{t0 + kP32k, t0 + 5 * kP32k, t0 + 6 * kP32k}));
    t.ctl.cancel();
  }
}

TEST_F(TimingTest, WithoutAClockATimerNeverFiresButStaysSet) {
  TestTimer t;
  t.ctl.set(5);  // clk_in unbound
  run(1000 * kP32k);
  EXPECT_TRUE(t.at.empty());
  EXPECT_TRUE(t.ctl.isSet());
  EXPECT_EQ(t.ctl.remaining(), 5u);

  // A clock that arrives starts the count from that instant.
  PRCMU__ClockSignal clk;
  clk.connectTo(t.clk());
  const uint64_t t1 = now();
  clk.setRate(32000, 1);
  run_until(t1 + 6 * kP32k);
  EXPECT_EQ(t.at, (std::vector<uint64_t>{t1 + 5 * kP32k}));

  // A clock that stops freezes the count; whole ticks already counted are kept.
  const uint64_t t2 = now();
  t.ctl.set(10);
  run_until(t2 + 4 * kP32k + kP32k / 2);
  clk.setRate(0, 1);
  EXPECT_EQ(t.ctl.remaining(), 6u);
  run(1000 * kP32k);
  EXPECT_EQ(t.at.size(), 1u);
  EXPECT_TRUE(t.ctl.isSet());
  EXPECT_EQ(t.ctl.remaining(), 6u);
  const uint64_t t3 = now();
  clk.setRate(32000, 1);
  run_until(t3 + 7 * kP32k);
  ASSERT_EQ(t.at.size(), 2u);
  EXPECT_EQ(t.at[1], t3 + 6 * kP32k);
}

TEST_F(TimingTest, TimerAsksALateJoinedSourceForItsRate) {
  sg::ClockSource src;
  src.set(32000);  // before anything is connected
  TestTimer t;
  src.connectTo(t.clk());
  const uint64_t t0 = now();
  t.ctl.set(2);
  EXPECT_EQ(t.ctl.remaining(), 2u);
  run_until(t0 + 3 * kP32k);
  EXPECT_EQ(t.at, (std::vector<uint64_t>{t0 + 2 * kP32k}));
}

TEST_F(TimingTest, RateChangesKeepPhaseWhenTheRatioStaysAndRestartTheTickOtherwise) {
  sg::ClockSource src;
  auto d = make_divider("prescaler", 1, 1);
  PRCMU__ClockRateControl ratio;
  TestTimer t;
  src.connectTo(port(d, "clk_in"));
  ratio.connectTo(port(d, "rate"));
  port(d, "clk_out").connectTo(t.clk());
  src.set(32000);
  t.next = [] { return 1u; };

  const uint64_t t0 = now();
  t.ctl.set(1);
  run_until(t0 + 2 * kP32k + kP32k / 2);
  ratio.set(1, 1);
  ratio.set(7, 7);
  run_until(t0 + 4 * kP32k + kP32k / 2);
  EXPECT_EQ(t.at, (std::vector<uint64_t>{t0 + kP32k, t0 + 2 * kP32k, t0 + 3 * kP32k, t0 + 4 * kP32k}));

  // Half the rate: the tick in progress starts over at the new period.
  const uint64_t tc = now();
  ratio.set(1, 2);
  run_until(tc + 4 * kP32k + 1);
  ASSERT_EQ(t.at.size(), 6u);
  EXPECT_EQ(t.at[4], tc + 2 * kP32k);
  EXPECT_EQ(t.at[5], tc + 4 * kP32k);
  t.ctl.cancel();

  // A pending count keeps its whole ticks: 4 of 10 counted, 6 left at twice the rate.
  ratio.set(1, 1);
  const uint64_t t1 = now();
  t.at.clear();
  t.next = [] { return 0u; };
  t.ctl.set(10);
  run_until(t1 + 4 * kP32k + kP32k / 2);
  ratio.set(2, 1);
  EXPECT_EQ(t.ctl.remaining(), 6u);
  run_until(t1 + 10 * kP32k);
  EXPECT_EQ(t.at, (std::vector<uint64_t>{t1 + 4 * kP32k + kP32k / 2 + 6 * kP32k / 2}));
}

TEST_F(TimingTest, SameInstantCallbacksRunInArmingOrder) {
  PRCMU__ClockSignal clk;
  TestTimer a("A"), b("B"), c("C");
  std::vector<std::pair<char, uint64_t>> log;
  const auto record = [&log](TestTimer& t, char name, std::vector<uint32_t> results) {
    auto r = std::make_shared<std::vector<uint32_t>>(std::move(results));
    auto i = std::make_shared<size_t>(0);
    t.cb.signal.unbind();
    t.cb.signal.bind([&log, name, r, i] {
      log.emplace_back(name, now());
      return *i < r->size() ? (*r)[(*i)++] : 0u;
    });
  };
  for (TestTimer* t : {&a, &b, &c}) clk.connectTo(t->clk());
  clk.setRate(32000, 1);
  record(a, 'A', {1});
  record(b, 'B', {1});
  record(c, 'C', {2});

  const uint64_t t0 = now();
  b.ctl.set(3);
  a.ctl.set(3);
  c.ctl.set(1);  // re-armed at tick 1 for tick 3: armed after A and B
  run_until(t0 + 5 * kP32k);
  const std::vector<std::pair<char, uint64_t>> expected = {
      {'C', t0 + kP32k},     {'B', t0 + 3 * kP32k}, {'A', t0 + 3 * kP32k},
      {'C', t0 + 3 * kP32k}, {'B', t0 + 4 * kP32k}, {'A', t0 + 4 * kP32k},
  };
  EXPECT_EQ(log, expected);
}

// Eight timers due at one instant whose callbacks stop, cancel, re-set and
// re-arm one another, and a ninth timer moved to their next instant by a rate
// change: every instant still runs in arming order.
TEST_F(TimingTest, SameInstantOrderHoldsThroughCancelsSetsAndRateChangesFromCallbacks) {
  PRCMU__ClockSignal clk_a, clk_b;
  std::vector<std::unique_ptr<TestTimer>> t;
  for (int i = 0; i < 8; ++i) t.push_back(std::make_unique<TestTimer>("T" + std::to_string(i)));
  TestTimer p("P");
  for (auto& x : t) clk_a.connectTo(x->clk());
  clk_b.connectTo(p.clk());
  clk_a.setRate(32000, 1);
  clk_b.setRate(32000, 1);

  std::vector<std::pair<std::string, uint64_t>> log;
  const uint64_t t0 = now();
  const auto at_tick = [t0](uint64_t k) { return t0 + k * kP32k; };
  const auto on_call = [&log](TestTimer& x, const std::string& name, std::function<uint32_t()> then) {
    x.next = [&log, name, then] {
      log.emplace_back(name, now());
      return then();
    };
  };
  // Tick 2, in arming order T0..T7.
  on_call(*t[0], "T0", [&] {
    clk_b.setRate(64000, 1);  // P: 2 of 4 ticks counted, 2 left at half the period: due at tick 3
    return 1u;
  });
  on_call(*t[1], "T1", [&] {
    t[3]->ctl.cancel();  // still to come in this instant
    return 1u;
  });
  on_call(*t[2], "T2", [&] {
    t[6]->ctl.set(1);  // still to come in this instant: moved to tick 3, armed before T2's re-arm
    return 1u;
  });
  on_call(*t[3], "T3", [] { return 1u; });
  on_call(*t[4], "T4", [] { return 0u; });
  on_call(*t[5], "T5", [&] {
    t[5]->ctl.set(2);  // decides instead of the result: tick 4
    return 1u;
  });
  on_call(*t[6], "T6", [] { return 0u; });
  on_call(*t[7], "T7", [] { return 1u; });
  on_call(p, "P", [] { return 0u; });

  p.ctl.set(4);  // armed first
  for (auto& x : t) x->ctl.set(2);
  run_until(at_tick(2) + 1);
  // Tick 3: T0 asks for one more (after T5's set at tick 2), then stops.
  int t0_calls = 0;
  on_call(*t[0], "T0", [&t0_calls] { return t0_calls++ == 0 ? 1u : 0u; });
  on_call(*t[1], "T1", [] { return 0u; });
  on_call(*t[2], "T2", [] { return 0u; });
  on_call(*t[5], "T5", [] { return 0u; });
  on_call(*t[7], "T7", [] { return 0u; });
  run_until(at_tick(5));

  const std::vector<std::pair<std::string, uint64_t>> expected = {
      {"T0", at_tick(2)}, {"T1", at_tick(2)}, {"T2", at_tick(2)}, {"T4", at_tick(2)}, {"T5", at_tick(2)},
      {"T7", at_tick(2)}, {"P", at_tick(3)},  {"T0", at_tick(3)}, {"T1", at_tick(3)}, {"T6", at_tick(3)},
      {"T2", at_tick(3)}, {"T7", at_tick(3)}, {"T5", at_tick(4)}, {"T0", at_tick(4)},
  };
  EXPECT_EQ(log, expected);
  for (auto& x : t) EXPECT_FALSE(x->ctl.isSet());
}

// sc_start may return in the instant of an expiry with the scheduler's
// activation already pending; a cancel then cannot take that activation back,
// and timers armed afterwards must still come at their own instants.
TEST_F(TimingTest, CancelInTheInstantARunEndsOnKeepsLaterTimersExact) {
  PRCMU__ClockSignal clk;
  TestTimer a("A"), b("B");
  clk.connectTo(a.clk());
  clk.connectTo(b.clk());
  clk.setRate(32000, 1);
  const uint64_t t0 = now();
  a.ctl.set(2);
  run_until(t0 + 2 * kP32k);  // ends in A's instant
  const size_t a_calls = a.at.size();
  a.ctl.cancel();
  b.ctl.set(1);
  run_until(t0 + 4 * kP32k);
  EXPECT_EQ(a.at.size(), a_calls);
  EXPECT_EQ(b.at, (std::vector<uint64_t>{t0 + 3 * kP32k}));
}

TEST_F(TimingTest, DestroyingArmedTimersIsSafeAlsoFromACallback) {
  PRCMU__ClockSignal clk;
  TestTimer survivor("survivor");
  clk.connectTo(survivor.clk());
  clk.setRate(32000, 1);
  const uint64_t t0 = now();
  {
    TestTimer doomed("doomed");
    clk.connectTo(doomed.clk());
    doomed.ctl.set(1);
    survivor.ctl.set(2);
  }  // destroyed while armed
  // A callback that destroys another timer due in the same instant.
  auto victim = std::make_unique<TestTimer>("victim");
  auto killer = std::make_unique<TestTimer>("killer");
  for (auto* t : {victim.get(), killer.get()}) clk.connectTo(t->clk());
  clk.setRate(32000, 1);  // a bare port answers no getRate: send the rate again to the new timers
  killer->next = [&victim] {
    victim.reset();
    return 0u;
  };
  victim->next = [] {
    ADD_FAILURE() << "a destroyed timer called back";
    return 0u;
  };
  killer->ctl.set(1);
  victim->ctl.set(1);
  run_until(t0 + 3 * kP32k);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(killer->at.size(), 1u);
  EXPECT_EQ(survivor.at, (std::vector<uint64_t>{t0 + 2 * kP32k}));
  EXPECT_EQ(sg::error_count(), 0u);
  EXPECT_EQ(sg::undefined_behaviour_count(), 0u);
}

TEST_F(TimingTest, ATimerMayBeDestroyedByItsOwnCallback) {
  PRCMU__ClockSignal clk;
  auto self = std::make_unique<TestTimer>("self");
  clk.connectTo(self->clk());
  clk.setRate(32000, 1);
  const uint64_t t0 = now();
  int calls = 0;
  self->next = [&self, &calls] {
    ++calls;
    self.reset();
    return 1u;  // asks for another tick of a timer that no longer exists
  };
  self->ctl.set(1);
  run_until(t0 + 3 * kP32k);
  EXPECT_EQ(self, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sg::undefined_behaviour_count(), 0u);
}

TEST_F(TimingTest, TimerEdgeCasesAreHandledWithoutACrash) {
  {  // an unbound callback: one diagnostic, then stopped
    auto comp = make(ClockTimer_GetFactory(), "lonely");
    PRCMU__TimerControl ctl;
    PRCMU__ClockSignal clk;
    ctl.connectTo(port(comp, "timer_control"));
    clk.connectTo(port(comp, "clk_in"));
    clk.setRate(32000, 1);
    ctl.set(1);
    run(3 * kP32k);
    EXPECT_EQ(sg::undefined_behaviour_count(), 1u);
    EXPECT_FALSE(ctl.isSet());
  }
  {  // a rate that cannot be timed is reported and counts as no clock; a zero denominator is refused
    TestTimer t;
    PRCMU__ClockSignal clk;
    clk.connectTo(t.clk());
    clk.setRate(18446744073709551557ull, 1);  // a prime above 2^63 Hz
    EXPECT_EQ(sg::error_count(), 1u);
    clk.setRate(5, 0);
    EXPECT_EQ(sg::error_count(), 2u);
    t.ctl.set(3);
    run(kP32k);
    EXPECT_TRUE(t.at.empty());
    EXPECT_TRUE(t.ctl.isSet());
    EXPECT_EQ(t.ctl.remaining(), 3u);
  }
  {  // the largest count, and a clock so slow that its tick lies beyond kernel time
    TestTimer t;
    PRCMU__ClockSignal clk;
    clk.connectTo(t.clk());
    clk.setRate(32000, 1);
    t.ctl.set(0xFFFFFFFFu);
    EXPECT_EQ(t.ctl.remaining(), 0xFFFFFFFFu);
    clk.setRate(1, 1000000000);  // one tick every 10^9 s
    t.ctl.set(100);
    run(kP32k);
    EXPECT_TRUE(t.ctl.isSet());
    EXPECT_EQ(t.ctl.remaining(), 100u);
    EXPECT_TRUE(t.at.empty());
  }
}

// A timer counts at most one tick per kernel unit: a faster rate, straight
// from a source or through a divider's ratio, is refused like one that cannot
// be timed, and a timer left frozen by it goes on when a usable rate comes.
TEST_F(TimingTest, RatesAboveTheKernelResolutionAreRefusedAndANormalRateTimesAgain) {
  struct Case {
    const char* what;
    uint64_t num, den;  // the source's rate
    uint32_t mul, div;  // a divider between source and timer (1/1: none)
    bool timed;
  };
  constexpr uint64_t kTera = 1000000000000ull;
  const Case cases[] = {
      {"10^12 Hz: one tick per ps", kTera, 1, 1, 1, true},
      {"10^12 + 1 Hz", kTera + 1, 1, 1, 1, false},
      {"10^15 Hz", 1000 * kTera, 1, 1, 1, false},
      {"2^64 - 1 Hz (a denominator below 2^63 at 1 ps)", UINT64_MAX, 1, 1, 1, false},
      {"3 x 10^12 Hz: three ticks per ps", 3 * kTera, 1, 1, 1, false},
      {"10^12 - 1/1000 Hz", 1000 * kTera - 1, 1000, 1, 1, true},
      {"10^12 + 1/1000 Hz", 1000 * kTera + 1, 1000, 1, 1, false},
      {"below 10^12 Hz but a denominator above 2^63", 18446744073709551557ull, 1ull << 25, 1, 1, false},
      {"10^9 Hz x 1000", 1000000000, 1, 1000, 1, true},
      {"10^9 Hz x 1001", 1000000000, 1, 1001, 1, false},
      {"10^15 Hz / 1000", 1000 * kTera, 1, 1, 1000, true},
      {"(10^12 + 1) Hz / 2", kTera + 1, 1, 1, 2, true},
      {"10^12 Hz x 3 / 2", kTera, 1, 3, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t errors = sg::error_count();
    sg::ClockSource src;
    TestTimer t;
    std::unique_ptr<sg::ComponentBase> div;
    if (c.mul != 1 || c.div != 1) {
      div = make_divider("div", c.mul, c.div);
      src.connectTo(port(div, "clk_in"));
      port(div, "clk_out").connectTo(t.clk());
    } else {
      src.connectTo(t.clk());
    }
    src.set(c.num, c.den);
    EXPECT_EQ(sg::error_count(), errors + (c.timed ? 0 : 1));

    // A tick every period: tick k at the exact k * den / num s, rounded up
    // (the run stops before the instant it ends at).
    t.next = [] { return 1u; };
    const uint64_t t0 = now();
    t.ctl.set(1);
    run_until(t0 + 10);
    std::vector<uint64_t> expected;
    if (c.timed) {
      const unsigned __int128 pn = static_cast<unsigned __int128>(c.den) * c.div * kTera;
      const unsigned __int128 pd = static_cast<unsigned __int128>(c.num) * c.mul;
      for (uint64_t k = 1;; ++k) {
        const uint64_t at = t0 + static_cast<uint64_t>((k * pn + pd - 1) / pd);
        if (at >= t0 + 10) break;
        expected.push_back(at);
      }
      EXPECT_GE(expected.size(), 4u);
    } else {
      EXPECT_TRUE(t.ctl.isSet());
      EXPECT_EQ(t.ctl.remaining(), 1u);
    }
    EXPECT_EQ(t.at, expected);
    src.set(c.num, c.den);  // the same rate again: nothing new to report
    EXPECT_EQ(sg::error_count(), errors + (c.timed ? 0 : 1));

    // Three ticks to count, then 32 kHz at the timer: they come from there.
    t.at.clear();
    t.next = [] { return 0u; };
    t.ctl.set(3);
    if (!c.timed) {
      EXPECT_EQ(t.ctl.remaining(), 3u);
    }
    const uint64_t t1 = now();
    src.set(32000ull * c.div, c.mul);
    run_until(t1 + 4 * kP32k);
    EXPECT_EQ(t.at, (std::vector<uint64_t>{t1 + 3 * kP32k}));
    EXPECT_FALSE(t.ctl.isSet());
    EXPECT_EQ(sg::error_count(), errors + (c.timed ? 0 : 1));
  }
}

// ---------------------------------------------------------------- factories

TEST_F(TimingTest, FactoriesPublishOneTargetAndTheirPorts) {
  {
    sg::ComponentFactory* f = ClockDivider_GetFactory();
    ASSERT_EQ(f->getTargetCount(), 1u);
    sg::TargetInfo* t = f->getTargetInfo("");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->info->targetName, "ClockDivider");
    ASSERT_EQ(t->parameter_count, 2u);
    EXPECT_EQ(t->info->numberOfParameters, 2u);
    struct Rec {
      uint32_t id;
      const char* name;
      const char* description;
    };
    const Rec recs[] = {{0x1000001Du, "mul", "Clock Rate Multiplier"}, {0x10000019u, "div", "Clock Rate Divider"}};
    for (size_t i = 0; i < 2; ++i) {
      const eslapi::CADIParameterInfo_t& p = t->parameter_info[i];
      EXPECT_EQ(p.id, recs[i].id);
      EXPECT_STREQ(p.name, recs[i].name);
      EXPECT_STREQ(p.description, recs[i].description);
      EXPECT_EQ(p.dataType, eslapi::CADI_PARAM_INT);
      EXPECT_EQ(p.defaultValue, 1);
      EXPECT_STREQ(p.defaultString, "1");
    }
    f->dereference();
  }
  {
    sg::ComponentFactory* f = ClockTimer_GetFactory();
    ASSERT_EQ(f->getTargetCount(), 1u);
    EXPECT_STREQ(f->getTargetInfo(0u)->info->targetName, "ClockTimer");
    EXPECT_EQ(f->getTargetInfo(0u)->parameter_count, 0u);
    f->dereference();
  }
  struct PortCase {
    const char* type;
    const char* port;
    sg::PortDirection dir;
    const char* protocol;
  };
  const PortCase ports[] = {
      {"ClockDivider", "clk_in", sg::PortDirection::Slave, "ClockSignal"},
      {"ClockDivider", "clk_out", sg::PortDirection::Master, "ClockSignal"},
      {"ClockDivider", "rate", sg::PortDirection::Slave, "ClockRateControl"},
      {"ClockDivider", "$control", sg::PortDirection::Slave, "Builtin__ControlProtocol"},
      {"ClockTimer", "clk_in", sg::PortDirection::Slave, "ClockSignal"},
      {"ClockTimer", "timer_control", sg::PortDirection::Slave, "TimerControl"},
      {"ClockTimer", "timer_callback", sg::PortDirection::Master, "TimerCallback"},
      {"ClockTimer", "$control", sg::PortDirection::Slave, "Builtin__ControlProtocol"},
  };
  auto divider = make(ClockDivider_GetFactory(), "d");
  auto timer = make(ClockTimer_GetFactory(), "t");
  for (const PortCase& c : ports) {
    SCOPED_TRACE(std::string(c.type) + "." + c.port);
    const sg::PublishedPort* p = (std::string(c.type) == "ClockTimer" ? timer : divider)->findPublished(c.port);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->direction, c.dir);
    EXPECT_EQ(p->protocol, c.protocol);
    EXPECT_EQ(p->elements.size(), 1u);
  }
  // Neither binds anything on $control: a parent's lifecycle fan-out skips them.
  auto* ctrl = static_cast<PRCMU_NMS::PRCMU__Builtin__ControlProtocol*>(timer->findPort("$control"));
  EXPECT_TRUE(ctrl->reset.empty());
  EXPECT_TRUE(ctrl->init.empty());
}

}  // namespace
