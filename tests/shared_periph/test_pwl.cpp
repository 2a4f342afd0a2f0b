// PWL output: decision timing on a 32 000 Hz clock (first after 32 ticks,
// then every 42), a second enable keeping the phase, the stall while the
// peripheral does not work, integration-test mode, dithering replayed from a
// seed, registers with their field masks, the resets and gpio_trxd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ip_state.h"
#include "platform/sg_diag.h"
#include "shared_periph/pwl.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;
using harness::run_ps;

// 1 s / 32 000 is 31.25 us, a whole number of picoseconds, so multiples of kTick land exactly on
// tick edges and no rounding builds up over long runs.
constexpr uint64_t kTick = 31250000;  // ps: one tick of 32 000 Hz

// The test drives the component from outside through its own ports. Members are destroyed in
// reverse order: the ports on the test's side go first, then the component, and the trace capture
// last, so that it still takes what the component logs while it is being destroyed.
class PwlTest : public testing::Test {
 protected:
  // The forced device state and the quiet flag are process-wide, not part of the component. Left
  // in place, they would leak into the next test.
  void TearDown() override {
    IpState::DeviceState::force_for_tests(-1, -1);
    sg::set_diag_quiet(false);
  }

  // The output with its clock at 32 000 Hz, its reset released (so that it
  // works) and PWLOUT recorded.
  Component__PWL& make(std::initializer_list<std::pair<const char*, std::string>> params = {},
                       harness::Stage stage = harness::Stage::Reset, bool release = true) {
    // A second call in one test builds the new component and then destroys the old one, so a
    // reference returned by an earlier call is dead afterwards. The same bus, clock and reset
    // ports are then connected to the new component.
    built = harness::build<Component__PWL>(harness::params(params), stage);
    EXPECT_TRUE(bus.attach(built->port("pvbus")));
    EXPECT_TRUE(clock.attach(built->port("CLK32K")));
    EXPECT_TRUE(resetn.connectTo(built->port("ip_resetn")));
    EXPECT_TRUE(out.watch(**built, "PWLOUT"));
    clock.set(32000);
    // The reset is released last, when bus, clock and recorder are connected. With release false
    // the peripheral stays in reset and refuses normal bus accesses.
    if (release) resetn.setValue(sg::Signal::Clear);
    // Drops what the connecting and the reset release sent or logged, so that a test counts from
    // zero.
    out.clear();
    traces.clear();
    return **built;
  }
  // Counts each value sent on PWLOUT, so the Clear driven by a reset counts here as well as a
  // tick's decision.
  size_t decisions() const { return out.sent.size(); }
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus.read(offset).data); }

  harness::TraceCapture traces;
  std::unique_ptr<harness::Built<Component__PWL>> built;
  harness::Bus bus;
  harness::Clock clock;
  harness::Recorder out;
  PRCMU__Signal resetn;
};

// Each decision is checked from both sides, one tick early and on the tick, so that a timer off by
// one in either direction fails.
TEST_F(PwlTest, FirstDecisionAfter32TicksThenOneEvery42) {
  make();
  bus.write(0x004, 0xFF);  // level 255: every decision Set
  bus.write(0x000, 1);
  run_ps(31 * kTick);
  EXPECT_EQ(decisions(), 0u);
  run_ps(kTick);
  EXPECT_EQ(decisions(), 1u);
  // Decisions 2, 3 and 4 are due at ticks 74, 116 and 158 after the enable, 42 apart from the
  // first at 32.
  for (size_t n = 2; n <= 4; ++n) {
    run_ps(41 * kTick);
    EXPECT_EQ(decisions(), n - 1);
    run_ps(kTick);
    EXPECT_EQ(decisions(), n);
  }
  EXPECT_EQ(out.values("PWLOUT"), (std::vector<uint64_t>{kSet, kSet, kSet, kSet}));
}

TEST_F(PwlTest, EnablingAgainWhileRunningKeepsThePhase) {
  make();
  bus.write(0x000, 1);
  run_ps(32 * kTick);
  ASSERT_EQ(decisions(), 1u);
  run_ps(20 * kTick);
  // The time is now tick 52 and the next decision is due at 32 + 42 = 74. A restarted timer would
  // fire at 52 + 32 = 84, and the last check at tick 74 would find one decision instead of two.
  bus.write(0x000, 1);  // not restarted: the next decision stays 22 ticks away
  run_ps(21 * kTick);
  EXPECT_EQ(decisions(), 1u);
  run_ps(kTick);
  EXPECT_EQ(decisions(), 2u);
  // Disabling keeps the last level and stops the decisions.
  bus.write(0x000, 0);
  // 200 ticks span more than four periods of 42, so a timer left running would show.
  run_ps(200 * kTick);
  EXPECT_EQ(decisions(), 2u);
}

TEST_F(PwlTest, ATickThatFindsThePeripheralNotWorkingStallsUntilTheNextEnable) {
  Component__PWL& c = make({{"verbose", "1"}});
  bus.write(0x000, 1);
  run_ps(32 * kTick);
  ASSERT_EQ(decisions(), 1u);
  // The forced state takes effect at the tick: the timer set before it still fires, finds the
  // peripheral not working, sends nothing and does not arm itself again.
  IpState::DeviceState::force_for_tests(0, -1);
  traces.clear();
  run_ps(42 * kTick);
  EXPECT_EQ(decisions(), 1u);
  EXPECT_EQ(traces.texts().back(), "inst: IP_STATE: Not Working, Check reset & power \n");
  // Working again does not restart it.
  IpState::DeviceState::force_for_tests(1, -1);
  // The enable bit still reads 1 during the stall, so PWL_CR alone does not tell whether decisions
  // are coming.
  run_ps(200 * kTick);
  EXPECT_EQ(decisions(), 1u);
  EXPECT_EQ(c.PWL_CR, 1u);
  // The same value as the stored one starts the timer here because none is pending, while a second
  // enable during a run changes nothing. The wait is the first delay of 32 ticks again, not 42.
  bus.write(0x000, 1);
  run_ps(31 * kTick);
  EXPECT_EQ(decisions(), 1u);
  run_ps(kTick);
  EXPECT_EQ(decisions(), 2u);
}

TEST_F(PwlTest, IntegrationTestModeFollowsTheOutputBitAtTheNextTick) {
  make();
  // 0x080 is PWL_ITCR, which selects the mode, and 0x088 is PWL_ITOP, which gives the level to
  // drive. PWL_LVR stays 0, where dithering would give Set just for r % 255 == 0, so the Set
  // expected below comes from PWL_ITOP.
  bus.write(0x080, 1);
  bus.write(0x088, 1);
  run_ps(100 * kTick);
  EXPECT_TRUE(out.sent.empty());  // not enabled: nothing driven
  bus.write(0x000, 1);
  run_ps(32 * kTick);
  EXPECT_EQ(out.values("PWLOUT"), std::vector<uint64_t>{kSet});
  bus.write(0x088, 0);
  EXPECT_EQ(decisions(), 1u);  // not at the write
  run_ps(42 * kTick);
  EXPECT_EQ(out.values("PWLOUT"), (std::vector<uint64_t>{kSet, kClear}));
}

// Each working tick draws one number r; the decision is Set when r % 255
// does not exceed the level.
TEST_F(PwlTest, DitheringReplaysTheGeneratorFromItsSeed) {
  // r % 255 runs from 0 to 254. Level 0 gives Set for the remainder 0 alone, 253 gives Clear for
  // 254 alone, and 254 and 255 can give nothing but Set.
  for (const uint32_t level : {0u, 1u, 100u, 253u, 254u, 255u}) {
    SCOPED_TRACE(level);
    make();
    bus.write(0x004, level);
    const unsigned seed = 12345 + level;
    // The component draws from the process-wide std::rand. Seeding just before the enable makes
    // its first draw the first number of the sequence, and any other draw during the run would
    // shift the comparison.
    std::srand(seed);
    bus.write(0x000, 1);
    // The first decision takes 32 ticks and the other 199 take 42 each: 8390 ticks for 200
    // decisions.
    run_ps((32 + 42 * 199) * kTick);
    ASSERT_EQ(decisions(), 200u);
    // The same seed gives the same sequence again, so the test computes the expected levels with
    // the rule itself instead of a stored list.
    std::srand(seed);
    std::vector<uint64_t> expected;
    for (int n = 0; n < 200; ++n) expected.push_back(static_cast<uint32_t>(std::rand() % 255) <= level ? kSet : kClear);
    EXPECT_EQ(out.values("PWLOUT"), expected);
    if (level >= 254) {
      EXPECT_EQ(std::count(expected.begin(), expected.end(), kClear), 0);
    }
    bus.write(0x000, 0);
  }
}

TEST_F(PwlTest, IntegrationTestModeStillDrawsOneNumberPerTick) {
  make();
  bus.write(0x080, 1);
  std::srand(7);
  bus.write(0x000, 1);
  // 32 + 84 = 116 ticks hold three decisions, at 32, 74 and 116.
  run_ps((32 + 42 * 2) * kTick);
  ASSERT_EQ(decisions(), 3u);
  // If each tick drew exactly one number, this is the fourth of the sequence from seed 7. It is
  // compared with the fourth number after a fresh seed, so a skipped or a double draw shows
  // although the mode ignores the number.
  const int after_ticks = std::rand();
  std::srand(7);
  for (int n = 0; n < 3; ++n) std::rand();
  EXPECT_EQ(after_ticks, std::rand());
}

TEST_F(PwlTest, RegistersKeepTheirFieldsAndReportReservedBits) {
  Component__PWL& c = make({{"verbose", "1"}});
  // Bit 8 lies outside the eight-bit field. The write is reported but not refused: the field takes
  // 0xFF, and the second trace line shows the value as written, before the mask.
  bus.write(0x004, 0x1FF);
  EXPECT_EQ(c.PWL_LVR, 0xFFu);
  EXPECT_EQ(traces.take(), (std::vector<std::string>{
                               "inst: Access Error: trying to write on reserved field (@=0x4)\n",
                               "inst: Wr PWL_LVR <- 0x1ff\n",
                           }));
  // Both registers keep bit 0: 3 is stored as 1, and 2 is stored as 0.
  bus.write(0x080, 0x3);
  bus.write(0x088, 0x2);
  EXPECT_EQ(c.PWL_ITCR, 1u);
  EXPECT_EQ(c.PWL_ITOP, 0u);
  traces.clear();
  bus.write(0xFE0, 0x1);  // identification is not writable
  EXPECT_EQ(read(0xFE0), 0x38u);
  EXPECT_EQ(traces.take(), (std::vector<std::string>{"inst: Access(write) Error: Invalid address 0xfe0\n",
                                                     "inst: Rd PWLPERIPHID0 -> 0x38\n"}));
  // Narrow reads work at a register's own offset. 0x005 lies inside the word at 0x004 but is not
  // decoded, so it reads 0 like the empty offset 0x100.
  const struct {
    uint64_t offset;
    unsigned width;
    uint32_t value;
  } reads[] = {{0x004, 8, 0xFF}, {0x005, 8, 0}, {0x0FE8, 32, 0x08}, {0xFF4, 32, 0xF0}, {0xFFC, 16, 0xB1},
               {0x100, 32, 0}};
  for (const auto& r : reads) EXPECT_EQ(bus.read(r.offset, r.width).data, r.value) << std::hex << r.offset;
  // With verbose on, each read leaves one line, and the earlier lines were taken above, so index 1
  // belongs to the second read of the table.
  EXPECT_EQ(traces.texts()[1], "inst: Access(read) Error: Invalid address 0x5\n");
}

TEST_F(PwlTest, WordsAreZeroUntilTheOwnResetLoadsThem) {
  Component__PWL& c = make({}, harness::Stage::Initialised);
  EXPECT_EQ(bus.debug_read(0xFE0).data, 0u);
  EXPECT_EQ(c.gpio_pwl, 0u);
  built->control.reset(0);
  // The reset drives PWLOUT Clear because the output is bound. That value is dropped here so that
  // the later check for an empty record speaks about ticks alone.
  out.clear();
  EXPECT_EQ(bus.debug_read(0xFE0).data, 0x38u);
  EXPECT_EQ(bus.debug_read(0xFF0).data, 0x0Du);
  // The debug view writes the stored word: no field mask, no timer.
  Component_CADI<Component__PWL>* view = c.cadi();
  ASSERT_NE(view, nullptr);
  eslapi::CADIReg_t reg;
  reg.regNumber = 0;  // PWL_CR
  reg.bytes[0] = 3;
  uint32_t done = 0;
  // The last argument asks for side effects, yet the view changes the stored word and nothing
  // else: bit 1 stays in PWL_CR, and 100 ticks later no decision has come.
  ASSERT_EQ(view->CADIRegWrite(1, &reg, &done, true), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(c.PWL_CR, 3u);
  run_ps(100 * kTick);
  EXPECT_TRUE(out.sent.empty());
  // A bus write of 1 differs from the stored word outside the field.
  traces.clear();
  // The check compares the new value with the stored word: 1 against 3 differs in bit 1, which is
  // reserved, so the write is reported although 1 itself sets no reserved bit. The line comes
  // without verbose.
  bus.write(0x000, 1);
  EXPECT_EQ(traces.texts(), std::vector<std::string>{"inst: Access Error: trying to write on reserved field (@=0x0)\n"});
}

TEST_F(PwlTest, NotWorkingBusAccessesReadZeroAndDropWrites) {
  Component__PWL& c = make({{"verbose", "1"}}, harness::Stage::Reset, false);  // reset still asserted
  EXPECT_EQ(bus.read(0xFE0).data, 0u);
  // A dropped write still answers ok, so the bus master cannot tell it from one that was taken.
  // The trace line is the sign of it.
  EXPECT_TRUE(bus.write(0x004, 0x12).ok());
  EXPECT_EQ(c.PWL_LVR, 0u);
  EXPECT_EQ(traces.take(), (std::vector<std::string>{"inst: not enable\n", "inst: not enable\n"}));
  // Debug accesses skip the working check, so they reach the register while the reset is asserted.
  EXPECT_TRUE(bus.debug_write(0x004, 0x12).ok());
  EXPECT_EQ(bus.debug_read(0x004).data, 0x12u);
  // Releasing the reset loads nothing: the word from the debug write is still there, now readable
  // over the normal path.
  resetn.setValue(sg::Signal::Clear);
  EXPECT_EQ(read(0x004), 0x12u);
}

TEST_F(PwlTest, BeforeInitNothingWorksAndWithoutAClockNothingTicks) {
  // Before init there is no device state: accesses and ticks find it not working.
  Component__PWL& early = make({}, harness::Stage::Configured);
  EXPECT_EQ(early.gpio_pwl, 0u);
  EXPECT_TRUE(bus.write(0x004, 0xFF).ok());
  EXPECT_EQ(early.PWL_LVR, 0u);
  EXPECT_TRUE(bus.debug_write(0x000, 1).ok());
  run_ps(100 * kTick);
  EXPECT_TRUE(out.sent.empty());

  // The two passes cover a clock input left unconnected and one connected at 0 Hz. The component
  // is built directly because make() would connect the 32 000 Hz clock.
  for (const bool attached : {false, true}) {
    SCOPED_TRACE(attached);
    built = harness::build<Component__PWL>();
    ASSERT_TRUE(bus.attach(built->port("pvbus")));
    ASSERT_TRUE(resetn.connectTo(built->port("ip_resetn")));
    harness::Clock none;
    if (attached) {
      ASSERT_TRUE(none.attach(built->port("CLK32K")));
      none.set(0);
    }
    harness::Recorder quiet;
    ASSERT_TRUE(quiet.watch(**built, "PWLOUT"));
    resetn.setValue(sg::Signal::Clear);
    bus.write(0x000, 1);
    run_ps(1000 * kTick);
    EXPECT_TRUE(quiet.sent.empty());
  }
}

TEST_F(PwlTest, ResetsDriveTheOutputClearAndCancelTheTimer) {
  Component__PWL& c = make({{"verbose", "1"}});
  bus.write(0x004, 0xFF);
  bus.write(0x000, 1);
  run_ps(32 * kTick);
  ASSERT_EQ(out.values("PWLOUT"), std::vector<uint64_t>{kSet});
  // A Clear on doreset only announces itself.
  PRCMU__Signal doreset;
  // Reaches into the child ip_state to drive its reset request directly, without the reset input.
  ASSERT_TRUE(doreset.connectTo(c.child("ip_state")->findPort("doreset")));
  traces.clear();
  doreset.setValue(sg::Signal::Clear);
  EXPECT_EQ(traces.take(), std::vector<std::string>{"inst: Do reset!\n"});
  EXPECT_EQ(c.PWL_CR, 1u);
  // Asserting the reset input makes ip_state ask for a reset.
  resetn.setValue(sg::Signal::Set);
  EXPECT_EQ(traces.texts().front(), "inst: Do reset!\n");
  EXPECT_EQ(c.PWL_CR, 0u);
  EXPECT_EQ(c.PWL_LVR, 0u);
  EXPECT_EQ(c.PWLPERIPHID[0], 0x38u);
  EXPECT_EQ(out.values("PWLOUT"), (std::vector<uint64_t>{kSet, kClear}));
  resetn.setValue(sg::Signal::Clear);
  // The tick due at 42 after the first decision would fall in this span. The count stays at 2, one
  // decision and one reset Clear, so the reset cancelled the timer.
  run_ps(200 * kTick);
  EXPECT_EQ(decisions(), 2u);
  // A control-port reset does the same.
  bus.write(0x000, 1);
  // The enable just before has a tick pending in 32 ticks. The reset adds one Clear and cancels
  // that tick, so exactly one value is new.
  built->control.reset(0);
  run_ps(200 * kTick);
  EXPECT_EQ(out.values("PWLOUT"), (std::vector<uint64_t>{kSet, kClear, kClear}));
}

TEST_F(PwlTest, UnboundOutputIsDrivenAtEveryTickButNotByReset) {
  // The calls on the unbound port are counted as undefined behaviour, and quiet mode keeps their
  // reports out of the test output. TearDown turns it off.
  sg::set_diag_quiet(true);
  built = harness::build<Component__PWL>();
  ASSERT_TRUE(bus.attach(built->port("pvbus")));
  ASSERT_TRUE(clock.attach(built->port("CLK32K")));
  ASSERT_TRUE(resetn.connectTo(built->port("ip_resetn")));
  clock.set(32000);
  resetn.setValue(sg::Signal::Clear);
  const uint64_t before = sg::undefined_behaviour_count();
  // The reset checks whether the output is bound before it drives it, so the counter does not
  // move.
  built->control.reset(0);
  EXPECT_EQ(sg::undefined_behaviour_count(), before);
  bus.write(0x000, 1);
  // 74 ticks hold two decisions, at 32 and 74. Each calls the unbound port without a check and
  // adds one to the counter.
  run_ps((32 + 42) * kTick);
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 2);
}

TEST_F(PwlTest, GpioTrxdKeepsAWordThatDisableGpioFreezes) {
  Component__PWL& c = make({{"verbose", "1"}});
  PRCMU__Value trxd;
  ASSERT_TRUE(trxd.connectTo(built->port("gpio_trxd")));
  // Each step starts from the word the one before left. Without bit 7 the input's bits are added:
  // 0x05 then 0x30 gives 0x35. With bit 7 set, bits the input lacks are dropped and bit 7 itself
  // is not kept: 0x84 turns 0x35 into 0x04, and 0x180 turns 0xFFFFFF7F into 0x100.
  const struct {
    uint32_t in;
    uint32_t word;
  } steps[] = {{0x05, 0x05}, {0x30, 0x35}, {0x84, 0x04}, {0xFFFFFF7F, 0xFFFFFF7F}, {0x180, 0x100}};
  for (const auto& s : steps) {
    trxd.setValue(s.in);
    EXPECT_EQ(c.gpio_pwl, s.word) << std::hex << s.in;
  }
  EXPECT_EQ(traces.texts().back(), "inst: gpio_pwl = 0x100\n");
  // Frequencies on the kernel-clock input reach nothing.
  PRCMU__Frequency ker;
  ASSERT_TRUE(ker.connectTo(built->port("ip_ker_clk")));
  sg::set_diag_quiet(true);
  ker.setValue(0);
  EXPECT_EQ(read(0x004), 0u);

  // This replaces the component, so c must not be used from here on. The parameter value 2 reads
  // as true.
  Component__PWL& frozen = make({{"disable_gpio", "2"}});
  EXPECT_TRUE(frozen.disable_gpio);
  EXPECT_EQ(frozen.gpio_pwl, 1u);
  PRCMU__Value frozen_trxd;
  ASSERT_TRUE(frozen_trxd.connectTo(built->port("gpio_trxd")));
  // Bit 7 with no other bit would empty the word in the normal case. Here the word keeps its
  // starting value 1.
  frozen_trxd.setValue(0x80);
  EXPECT_EQ(frozen.gpio_pwl, 1u);
}

}  // namespace
}  // namespace PRCMU_NMS
