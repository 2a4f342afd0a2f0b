// The time base's structure (children, ports, clock tree), parameters, reset
// with and without start_tbm, the reset that ip_state asks for, its registers
// with the commit of wake-up values, and its debug view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/register_device.h"
#include "tests/timebase/tbm_fixture.h"

namespace PRCMU_NMS {
namespace tbm_test {
namespace {

// Children and ports are compared by position, so their order is fixed here as well as their
// names.
TEST(TbmStructure, ChildrenPortsAndClockTree) {
  TbmBench b;
  EXPECT_EQ(b.c().childNames(),
            (std::vector<std::string>{"TIMER", "TIMER32", "CMP_0", "CMP_1", "CMP_2", "CMP_3", "CMP_4", "CMP_5", "CMP_6",
                                      "CMP_7", "CLK_DIVIDER", "CLK38_4MZ", "CLK32KZ", "busslave", "ip_state"}));
  const struct {
    const char* name;
    sg::PortDirection direction;
    const char* protocol;
    size_t elements;
  } ports[] = {
      {"$control", sg::PortDirection::Slave, "", 1},
      {"clk_in", sg::PortDirection::Slave, "ClockSignal", 1},
      {"HCLK_DIV_g", sg::PortDirection::Master, "ClockSignal", 1},
      {"TIME_STOP", sg::PortDirection::Slave, "Signal", 1},
      {"pvbus_s", sg::PortDirection::Slave, "PVBus", 1},
      {"prcc_kernel_resetn", sg::PortDirection::Slave, "Signal", 1},
      {"prcmu_power", sg::PortDirection::Slave, "Voltage", 1},
      {"counter_valid", sg::PortDirection::Master, "Signal", 1},
      {"wake_Up_IRQ", sg::PortDirection::Master, "Signal", 8},
      {"Time_req", sg::PortDirection::Slave, "Signal", 32},
      {"CNTR_32K_bin2gray", sg::PortDirection::Master, "Value_64", 1},
      {"CNTR_VAL_bin2gray", sg::PortDirection::Master, "Value_64", 1},
      {"counter_value", sg::PortDirection::Master, "Value_64", 1},
      {"primary_clock_request", sg::PortDirection::Master, "Signal", 1},
      {"primary_clock_acknowledge", sg::PortDirection::Slave, "Signal", 1},
  };
  const std::vector<sg::PublishedPort>& published = b.c().publishedPorts();
  // Must be fatal: the loop runs over the published ports and would index past the table if there
  // were more of them.
  ASSERT_EQ(published.size(), std::size(ports));
  for (size_t i = 0; i < published.size(); ++i) {
    SCOPED_TRACE(ports[i].name);
    EXPECT_EQ(published[i].name, ports[i].name);
    EXPECT_EQ(published[i].direction, ports[i].direction);
    EXPECT_EQ(published[i].elements.size(), ports[i].elements);
    // The protocol of $control, at index 0, is left unchecked; its table entry is only a filler.
    if (i > 0) {
      EXPECT_EQ(published[i].protocol, ports[i].protocol);
    }
  }

  // 32 000 Hz in: 19.2 MHz on HCLK_DIV_g and TIMER, 32 kHz on TIMER32.
  PRCMU__ClockSignal hclk;
  ASSERT_TRUE(hclk.connectTo(b.tbm->port("HCLK_DIV_g")));
  // The primary rate is the input times 600: 32000 * 600 = 19200000. TIMER32 runs at the input
  // rate itself.
  b.clock.set(32000);
  const sg::ClockRate rate = hclk.getRate();
  EXPECT_EQ(rate.num, 19200000u);
  EXPECT_EQ(rate.den, 1u);
  EXPECT_EQ(b.c().child_as<sg::ClockTimer>("TIMER")->clockRate(), (sg::ClockRate{19200000, 1}));
  EXPECT_EQ(b.c().child_as<sg::ClockTimer>("TIMER32")->clockRate(), (sg::ClockRate{32000, 1}));
  EXPECT_EQ(b.c().control_port__getProperty("version"), "2.1");
  EXPECT_EQ(b.c().control_port__getProperty("has_cadi"), "1");
}

// Follows each parameter from construction through later writes, and shows that conversion,
// clamping and the moment of effect differ between them.
TEST(TbmParameters, StoredAsTheirKindsAndBadIdsRefused) {
  harness::TraceCapture traces;
  TbmBench b(harness::params({{"verbose", "-3"}, {"start_tbm", "0"}, {"TIMER_CMP_NBR", "100"}}));
  int64_t v = 0;
  const uint32_t kVerbose = 0x10000006, kStart = 0x1000001b, kNbr = 0x1000001c;
  ASSERT_EQ(b.c().parameter_read_func(kVerbose, &v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, 1);  // any non-zero value
  ASSERT_EQ(b.c().parameter_read_func(kNbr, &v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, 8);  // clamped at the end of construction
  // In 0x1FFFFFFFE the 1 lies in bit 32 and is dropped; the remaining 0xFFFFFFFE is -2 as a signed
  // 32-bit number.
  const int64_t later = 100, wide = 0x1FFFFFFFEll;
  ASSERT_EQ(b.c().parameter_write_func(kNbr, &later), eslapi::CADI_STATUS_OK);
  ASSERT_EQ(b.c().parameter_read_func(kNbr, &v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, 100);  // later writes are not clamped
  ASSERT_EQ(b.c().parameter_write_func(kNbr, &wide), eslapi::CADI_STATUS_OK);
  ASSERT_EQ(b.c().parameter_read_func(kNbr, &v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, -2);  // low 32 bits, signed
  // The comparators took the time base's verbose when they were built and keep it.
  EXPECT_TRUE(b.c().child_as<Component__comparator>("CMP_5")->verbose);
  // Turning the time base's verbose off must leave CMP_5 verbose, which shows that the comparator
  // holds its own copy.
  const int64_t off = 0;
  ASSERT_EQ(b.c().parameter_write_func(kVerbose, &off), eslapi::CADI_STATUS_OK);
  EXPECT_TRUE(b.c().child_as<Component__comparator>("CMP_5")->verbose);
  // start_tbm acts at the next reset.
  b.start();
  EXPECT_EQ(b.read(kCR), 0u);
  const int64_t on = 1;
  ASSERT_EQ(b.c().parameter_write_func(kStart, &on), eslapi::CADI_STATUS_OK);
  // Still asleep after the write; only the reset below reads start_tbm and sets TBM_CR to 1.
  EXPECT_EQ(b.read(kCR), 0u);
  b.tbm->control.reset(0);
  EXPECT_EQ(b.read(kCR), 1u);

  traces.clear();
  // Five refused calls follow but only three traces: the two null pointers are refused without a
  // message.
  EXPECT_EQ(b.c().parameter_write_func(0x10000007, &on), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(b.c().parameter_read_func(kStart, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(b.c().parameter_write_func(kStart, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  std::string text;
  EXPECT_EQ(b.c().parameter_read_string_func(kVerbose, text), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(b.c().parameter_write_string_func(kVerbose, "1"), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(traces.texts(),
            (std::vector<std::string>{
                "error: Component__tbm::parameter_write_func: undefined parameter id '0x10000007'\n",
                "error: Component__tbm::parameter_read_string_func: undefined parameter id '0x10000006'\n",
                "error: Component__tbm::parameter_write_string_func: undefined parameter id '0x10000006'\n",
            }));
}

// ---- reset --------------------------------------------------------------------------

TEST(TbmReset, WithoutStartTbmSleepsWithAWakePendingAndNeverCounts) {
  // start_tbm is 0 by default here, so the reset leaves both timers unarmed.
  TbmBench b;
  b.start();
  std::vector<harness::Sent> expected;
  for (unsigned n = 0; n < 8; ++n) expected.push_back({"wake_Up_IRQ", n, kClear});  // the comparators' reset
  for (unsigned n = 0; n < 8; ++n) expected.push_back({"wake_Up_IRQ", n, kClear});  // the own drive
  // take() also empties the record; the check for no further drives after 5 ms depends on that.
  EXPECT_EQ(b.rec.take(), expected);  // counter_valid is not driven
  EXPECT_EQ(b.read(kCR), 0u);
  // The wake has been decided but waits for the clock acknowledge, so TBM_CR stays 0 until the
  // acknowledge is Set.
  EXPECT_TRUE(b.c().transition_pending);
  EXPECT_FALSE(b.c().ack_status);
  b.run_to(ms(5));
  EXPECT_EQ(b.read(kCntrLsb), 0u);
  EXPECT_TRUE(b.rec.sent.empty());  // no Gray code either: the timers are not armed
  // The acknowledge still completes the pending wake, but nothing counts.
  b.ack.setValue(sg::Signal::Set);
  EXPECT_EQ(b.read(kCR), 1u);
  EXPECT_EQ(b.rec.values("counter_valid"), (std::vector<uint64_t>{kSet}));
  // TBM_CR is now 1, yet the counter stays at 0: being active is not enough, the timers must also
  // have been armed by a reset with start_tbm.
  b.run_to(ms(7));
  EXPECT_EQ(b.read(kCntrLsb), 0u);
}

TEST(TbmReset, WithStartTbmIsActiveWithBothTimersArmed) {
  TbmBench b(harness::params({{"start_tbm", "1"}}));
  b.start();
  // Unlike the reset without start_tbm, this one drives counter_valid: Clear first, then Set on
  // becoming active.
  EXPECT_EQ(b.rec.values("counter_valid"), (std::vector<uint64_t>{kClear, kSet}));
  for (unsigned n = 0; n < 8; ++n) EXPECT_EQ(b.rec.values("wake_Up_IRQ", n), (std::vector<uint64_t>{kClear, kClear}));
  EXPECT_EQ(b.read(kCR), 1u);
  EXPECT_TRUE(b.c().ack_status);
  EXPECT_FALSE(b.c().transition_pending);
  // The first count comes one full primary period after the start, so one picosecond earlier the
  // register must still read 0.
  b.run_to(primary_ticks(1) - ps(1));
  EXPECT_EQ(b.read(kCntrLsb), 0u);
  b.run_to(primary_ticks(1));
  EXPECT_EQ(b.read(kCntrLsb), 1u);
}

// The request travels from prcc_kernel_resetn through ip_state to doreset, which resets the
// registers and the comparators. Registers, mask and a committed value are first moved away from
// their reset values so that each check below can fail.
TEST(TbmReset, RequestedByIpStateRestoresRegistersAndResetsTheComparators) {
  TbmBench b;
  b.start();
  b.time_req[4].setValue(sg::Signal::Set);
  b.write(kRatio, 600);
  b.write(kIntrMask, 0xFF);
  b.write(kValidDelay, 3);
  b.commit(2, 77);
  // Confirms that the mask write reached CMP_2; otherwise finding it masked after the reset would
  // prove nothing.
  ASSERT_FALSE(b.c().child_as<Component__comparator>("CMP_2")->masked);
  b.c().doreset.setValue(sg::Signal::Clear);  // does nothing
  PRCMU__Signal resetn;
  ASSERT_TRUE(resetn.connectTo(b.tbm->port("prcc_kernel_resetn")));
  resetn.setValue(sg::Signal::Clear);  // out of reset: no request
  EXPECT_EQ(b.read(kRatio), 600u);
  resetn.setValue(sg::Signal::Set);  // into reset: ip_state drives doreset Set
  for (uint32_t offset : {kRatio, kIntrMask}) EXPECT_EQ(b.read(offset), 0u) << offset;
  EXPECT_EQ(b.read(kValidDelay), 8u);
  // After a reset the readable word and the committed value differ on purpose: the word is all
  // ones while wake_up_int_time and the comparator hold 0.
  EXPECT_EQ(b.read(lsb(2)), 0xFFFFFFFFu);
  EXPECT_EQ(b.c().wake_up_int_time[2], 0u);
  EXPECT_TRUE(b.c().child_as<Component__comparator>("CMP_2")->masked);
  EXPECT_EQ(b.c().child_as<Component__comparator>("CMP_2")->value_programmed, 0u);
  EXPECT_EQ(b.c().time_reqs, 1u << 4);  // a reset keeps the time requests
}

// Stops at the Constructed stage, so the fields hold only what construction gave them when the
// inputs arrive.
TEST(TbmReset, InputsBeforeTheFirstResetReadNoGarbage) {
  TbmBench b(sg::Params(), harness::Stage::Constructed);
  b.ack.setValue(sg::Signal::Set);
  b.c().abstract_port__Time_req__setValue(40, sg::Signal::Set);  // element 40 mod 32
  b.stop.setValue(sg::Signal::Clear);
  EXPECT_EQ(b.c().TBM_CR, 0u);
  EXPECT_EQ(b.c().primary_counter, 0u);
  EXPECT_EQ(b.c().secondary_counter, 0u);
  EXPECT_EQ(b.c().count_32k, 0u);
  EXPECT_FALSE(b.c().transition_pending);
  // With no transition pending, the acknowledge is only noted: TBM_CR above stays 0.
  EXPECT_TRUE(b.c().ack_status);
  // Element 40 wraps to 8, so the request is kept as bit 8, 0x100.
  EXPECT_EQ(b.c().time_reqs, 1u << 8);
  EXPECT_FALSE(b.c().time_stopped);
  for (uint64_t w : b.c().wake_up_int_time) EXPECT_EQ(w, 0u);
}

// ---- registers --------------------------------------------------------------------

class TbmRegisters : public testing::Test {
 protected:
  // Started with default parameters, so the time base sleeps with unarmed timers and the counter
  // stays at 0 throughout these tests.
  void SetUp() override { b.start(); }
  TbmBench b;
};

TEST_F(TbmRegisters, ResetValuesAndTheCommittedCopy) {
  const struct {
    uint32_t offset;
    uint32_t value;
  } rows[] = {{kCR, 0}, {kEnableOutput, 0}, {kValidDelay, 8}, {lsb(0), 0xFFFFFFFF}, {msb(0), 0xFFFFFFFF},
              {delta(0), 0}, {lsb(7), 0xFFFFFFFF}, {msb(7), 0xFFFFFFFF}, {delta(7), 0}, {kFired, 0}};
  for (const auto& r : rows) EXPECT_EQ(b.read(r.offset), r.value) << std::hex << r.offset;
  // Resetting the words to 0xFFFFFFFF is not a commit: the eight committed values are 0 until a
  // low or delta word is written.
  for (uint64_t w : b.c().wake_up_int_time) EXPECT_EQ(w, 0u);
}

// Set and clear words act on a shared output word. A set ORs its bits in and a clear removes them:
// 0x12345678 without 0x678 leaves 0x12345000, and 0xF00F without 0xF leaves 0xF000.
TEST_F(TbmRegisters, AliasesAndReadOnlyWords) {
  b.write(kEnableSet, 0x12345678);
  EXPECT_EQ(b.read(kEnableSet), 0u);  // a bad offset for reads
  EXPECT_EQ(b.read(kEnableOutput), 0x12345678u);
  b.write(kEnableClear, 0x00000678);
  EXPECT_EQ(b.read(kEnableOutput), 0x12345000u);
  b.write(kReqMaskSet, 0x0000F00F);
  b.write(kReqMaskClear, 0x0000000F);
  EXPECT_EQ(b.read(kReqMaskSet), 0u);  // reads its own word, never written
  EXPECT_EQ(b.read(kReqMaskClear), 0u);
  EXPECT_EQ(b.read(kReqMaskOutput), 0x0000F000u);
  for (uint32_t offset : {kCR, kEnableOutput, kCntrLsb, kCntrMsb, kReqMaskOutput, kFired}) {
    // Compared with the value before the write, since some of these words are non-zero by now,
    // such as 0x12345000 in the enable output.
    const uint32_t before = b.read(offset);
    b.write(offset, 0xA5A5A5A5);
    EXPECT_EQ(b.read(offset), before) << std::hex << offset;
  }
}

TEST_F(TbmRegisters, WakeUpValueCommits) {
  // High word alone: stored, nothing committed.
  b.write(msb(3), 0x2);
  EXPECT_EQ(b.c().wake_up_int_time[3], 0u);
  // Writing the low word commits the pair: 0x2 shifted up by 32 bits plus 0x80000001 gives
  // 0x280000001. Software therefore has to write the high word first.
  b.write(lsb(3), 0x80000001);
  EXPECT_EQ(b.c().wake_up_int_time[3], 0x280000001ull);
  // A commit goes to two places, the time base's own copy and the matching comparator, and they
  // must agree.
  EXPECT_EQ(b.c().child_as<Component__comparator>("CMP_3")->value_programmed, 0x280000001ull);
  // The delta is a signed 32-bit number added to the 64-bit pair. In the first row 0xFFFFFFF0 is
  // -16, and 0x10 - 16 = 0. In the last, 0x100000000 - 1 = 0xFFFFFFFF, so the high word drops to
  // 0.
  const struct {
    uint32_t msb, lsb, delta;
    uint32_t msb_after, lsb_after;
    uint64_t committed;
  } deltas[] = {
      {0, 0x10, 0xFFFFFFF0, 0, 0, 0},                     // 16 earlier, not 2^32 - 16 later
      {0, 0xFFFFFFFF, 1, 1, 0, 0x100000000ull},           // the carry
      {0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 0, 0},               // wraps modulo 2^64
      {1, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFFull},   // borrow
  };
  for (const auto& d : deltas) {
    SCOPED_TRACE(d.delta);
    b.write(msb(0), d.msb);
    b.write(lsb(0), d.lsb);
    // Writing the delta updates both stored words and commits the sum at once, while the delta
    // word itself keeps what was written.
    b.write(delta(0), d.delta);
    EXPECT_EQ(b.read(msb(0)), d.msb_after);
    EXPECT_EQ(b.read(lsb(0)), d.lsb_after);
    EXPECT_EQ(b.read(delta(0)), d.delta);
    EXPECT_EQ(b.c().wake_up_int_time[0], d.committed);
  }
}

TEST_F(TbmRegisters, MaskAndFiredBitsFollowTheComparators) {
  // A 1 in bit n unmasks comparator n, so 0x01 enables CMP_0 and leaves the others masked.
  b.write(kIntrMask, 0x01);
  EXPECT_FALSE(b.c().child_as<Component__comparator>("CMP_0")->masked);
  for (const char* n : {"CMP_1", "CMP_7"}) EXPECT_TRUE(b.c().child_as<Component__comparator>(n)->masked) << n;
  // The counter (0) has reached a committed 0: the comparator fires again
  // at once, after the commit cleared the bit.
  b.rec.clear();
  b.commit(0, 0);
  // One Set and no Clear: unmasking did not fire, although counter and compare value were already
  // both 0; only the commit triggered the compare.
  EXPECT_EQ(b.rec.values("wake_Up_IRQ", 0), (std::vector<uint64_t>{kSet}));
  EXPECT_EQ(b.read(kFired), 0x1u);
  b.commit(0, 0);  // fired: Clear, then Set again
  EXPECT_EQ(b.rec.values("wake_Up_IRQ", 0), (std::vector<uint64_t>{kSet, kClear, kSet}));
  EXPECT_EQ(b.read(kFired), 0x1u);
  b.write(kIntrMask, 0x100);  // bit 8 is stored and masks all eight
  EXPECT_EQ(b.read(kIntrMask), 0x100u);
  for (const char* n : {"CMP_0", "CMP_1", "CMP_7"}) EXPECT_TRUE(b.c().child_as<Component__comparator>(n)->masked);
  // The register follows the interrupt line rather than the comparator's fired flag, which stays
  // true when a fired comparator is masked.
  EXPECT_EQ(b.read(kFired), 0u);  // masking lowered the line
}

TEST_F(TbmRegisters, WidthsLanesAndMisses) {
  harness::TraceCapture traces;
  // Only the low 8 bits of the data count, and the rest of the word becomes 0 rather than keeping
  // its old contents.
  b.write(kRatio, 0xFFFFFFFFFFFFFF12ull, 8);  // a narrow write replaces the whole word
  EXPECT_EQ(b.read(kRatio), 0x12u);
  b.write(kMinSleep, 0xAABBCCDD);
  // A read at a word's own offset returns its low bits, and a 64-bit read adds nothing from the
  // next word. An offset inside a word, such as kMinSleep + 1, is a miss and gives 0 instead of
  // the second byte.
  const struct {
    uint32_t offset;
    unsigned width;
    uint64_t data;
  } reads[] = {
      {kMinSleep, 8, 0xDD},          {kMinSleep, 16, 0xCCDD},     {kMinSleep, 64, 0xAABBCCDD},
      {kMinSleep + 1, 8, 0},         {kCntrLsb + 2, 16, 0},       {0x3C, 32, 0},
      {0x4C, 32, 0},                 {0xB0, 32, 0},               {0xFFC, 32, 0},
  };
  for (const auto& r : reads) {
    const harness::Answer a = b.bus.read(r.offset, r.width);
    // Misses are answered as successful accesses with data 0, so a bus master cannot tell them
    // from a word holding 0.
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(a.data, r.data) << std::hex << r.offset << "/" << std::dec << r.width;
  }
  EXPECT_TRUE(b.bus.write(0x3C, 1).ok());
  EXPECT_TRUE(traces.texts().empty());  // misses are silent without verbose
}

// A write is traced before its offset is judged, so the refused write to kFired gives two lines; a
// bad read gives only its Bad Read line.
TEST(TbmRegisterTraces, EveryAccessWithVerbose) {
  harness::TraceCapture traces;
  TbmBench b(harness::params({{"verbose", "1"}}));
  b.start();
  traces.clear();
  b.write(kRatio, 5);
  b.read(kRatio);
  b.read(0x3C);
  b.write(kFired, 1);
  b.write(msb(4), 0);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "TBM: W 0x5 @0x18\n",
                                "TBM: R 0x5 @0x18\n",
                                "TBM: Bad Read @0x3c\n",
                                "TBM: W 0x1 @0x34\n",
                                "TBM: Bad Write @0x34\n",
                                "TBM: W 0x0 @0x84\n",
                            }));
  // Only the low words of blocks 0 and 4 print the new value.
  for (unsigned n : {0u, 1u, 4u}) {
    // The high word is all ones after reset. Clearing it first makes the committed value exactly
    // 0x20, the number searched for below.
    b.write(msb(n), 0);
    // Removes the lines of the high-word write, leaving only what the low-word write prints.
    traces.clear();
    b.write(lsb(n), 0x20);
    const std::string all = traces.text();
    EXPECT_EQ(all.find("TBM new_value = 0x00000020\n") != std::string::npos, n != 1) << n;
  }
}

TEST_F(TbmRegisters, DebugViewListsTheWordsAndWritesThemWithoutSideEffects) {
  Component_CADI<Component__tbm>* view = b.c().cadi();
  ASSERT_NE(view, nullptr);
  // More slots than the 39 registers, so a surplus entry would show up in the comparison instead
  // of being cut off.
  eslapi::CADIRegInfo_t regs[48];
  uint32_t n = 0;
  ASSERT_EQ(view->CADIRegGetMap(0, 0, 48, &n, regs), eslapi::CADI_STATUS_OK);
  std::vector<std::string> names;
  std::vector<uint32_t> numbers;
  for (uint32_t i = 0; i < n; ++i) {
    names.push_back(regs[i].name);
    numbers.push_back(regs[i].identifier);
  }
  std::vector<std::string> expected = {
      "TBM_CR", "TBM_SLEEP_MODE_ENABLE_SET", "TBM_SLEEP_MODE_ENABLE_CLEAR", "TBM_SLEEP_MODE_ENABLE_OUTPUT",
      "TBM_CNTR_VAL_LSB", "TBM_CNTR_VAL_MSB", "TBM_CLOCK_RATIO", "TBM_MIN_SLEEP_TIME",
      "TBM_PRIMARY_CLK_REQ_ADVANCE", "TBM_TIME_REQ_MASK_SET", "TBM_TIME_REQ_MASK_CLEAR", "TBM_TIME_REQ_MASK_OUTPUT",
      "TBM_COMPARATOR_INTR_MASK", "TBM_COMPARATOR_FIRED", "TBM_VALID_DELAY"};
  // Each of the eight blocks adds three words, 24 on top of the 15 single ones, which makes 39.
  for (unsigned k = 0; k < 8; ++k)
    for (const char* w : {"TBM_COMP_VAL_LSB", "TBM_COMP_VAL_MSB", "TBM_DELTA_VAL"})
      expected.push_back(w + std::to_string(k));
  EXPECT_EQ(names, expected);
  ASSERT_EQ(numbers.size(), 39u);
  EXPECT_EQ(numbers[14], 0x38u);
  EXPECT_EQ(numbers[15], 0x50u);
  // Identifiers are bus offsets, and a block takes 12 bytes: 0x50 + 7 * 12 + 8 = 0xAC for the last
  // delta word.
  EXPECT_EQ(numbers[38], 0xACu);

  // A debugger write of TBM_COMP_VAL_LSB0 (position 15) stores the word only.
  eslapi::CADIReg_t r;
  // Register access goes by position in the list, not by the identifier, which for this word is
  // 0x50.
  r.regNumber = 15;
  r.bytes[0] = 0x42;
  uint32_t done = 0;
  ASSERT_EQ(view->CADIRegWrite(1, &r, &done, false), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(b.read(lsb(0)), 0x42u);
  // The same write over the bus would have committed the pair. Here the stored word changes, but
  // neither the committed copy nor CMP_0 does.
  EXPECT_EQ(b.c().wake_up_int_time[0], 0u);
  EXPECT_EQ(b.c().child_as<Component__comparator>("CMP_0")->value_programmed, 0u);
}

}  // namespace
}  // namespace tbm_test
}  // namespace PRCMU_NMS
