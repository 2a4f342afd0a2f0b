// The time comparator module: its register table and misses, the width of
// its interrupt mask for any COMP_NBR, the delta commits, the path from a
// counter value to a fired interrupt, the reset that ip_state asks for, its
// traces, ports and debug view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "timebase/tcomp.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;

// Byte offsets as the bus sees them. The registers of comparator k sit in a block of three words,
// 12 bytes apart and starting at 0x50, so lsb(1) is 0x5C (92) and the block of comparator 3 ends
// just below 0x80.
constexpr uint32_t kCR = 0x00, kCntrLsb = 0x04, kCntrMsb = 0x08, kMask = 0x0C, kFired = 0x10;
constexpr uint32_t lsb(unsigned k) { return 0x50 + 12 * k; }
constexpr uint32_t msb(unsigned k) { return 0x54 + 12 * k; }
constexpr uint32_t delta(unsigned k) { return 0x58 + 12 * k; }

// One module built up to its reset stage with a bus master, a recorder on the four interrupt lines
// and drivers for the two counter inputs. The module is declared first, so it is destroyed last,
// after everything connected to its ports.
struct TcompBench {
  explicit TcompBench(const sg::Params& params = sg::Params()) {
    // The build has already run init and reset when it returns, so each test starts from the reset
    // values and anything sent or traced during those phases came before the connections below.
    tcomp = harness::build<Component__tcomp>(params, harness::Stage::Reset, "TCOMP");
    if (!*tcomp) return;
    EXPECT_TRUE(bus.attach(tcomp->port("pvbus_s")));
    for (const char* p : {"Timer_int_1", "Timer_int_2", "Timer_int_3", "Timer_int_4"}) EXPECT_TRUE(rec.watch(**tcomp, p));
    EXPECT_TRUE(counter.connectTo(tcomp->port("tbm_counter_value")));
    EXPECT_TRUE(valid.connectTo(tcomp->port("tbm_counter_valid")));
  }
  Component__tcomp& c() { return **tcomp; }
  Component__comparator& cmp(unsigned k) {
    return *c().child_as<Component__comparator>("comparator" + std::to_string(k));
  }
  uint32_t read(uint32_t offset, unsigned width = 32) { return static_cast<uint32_t>(bus.read(offset, width).data); }
  void write(uint32_t offset, uint64_t value, unsigned width = 32) { EXPECT_TRUE(bus.write(offset, value, width).ok()); }
  // Programs a full 64-bit compare value. The high word has to go first: its write is only stored,
  // while the low word's write commits both. In the other order the comparator would briefly hold
  // the new low word under the old high word.
  void program(unsigned k, uint64_t value) {
    write(msb(k), value >> 32);
    write(lsb(k), value & 0xFFFFFFFFu);
  }

  std::unique_ptr<harness::Built<Component__tcomp>> tcomp;
  harness::Bus bus;
  harness::Recorder rec;
  PRCMU__Value_64 counter;
  PRCMU__Signal valid;
};

TEST(Tcomp, PortsChildrenAndDebugViewOrder) {
  TcompBench b;
  std::vector<std::string> names;
  for (const sg::PublishedPort& p : b.c().publishedPorts()) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"$control", "ip_bus_clk", "ip_resetn", "ip_power", "tbm_counter_value",
                                             "tbm_counter_valid", "Timer_int_1", "Timer_int_2", "Timer_int_3",
                                             "Timer_int_4", "pvbus_s"}));
  EXPECT_EQ(b.c().childNames(), (std::vector<std::string>{"pvbusslave", "comparator0", "comparator1", "comparator2",
                                                          "comparator3", "ip_state"}));
  // Room for 24 entries is more than the 17 registers, so an extra register would show up in n and
  // fail the comparison instead of being cut off.
  eslapi::CADIRegInfo_t regs[24];
  uint32_t n = 0;
  ASSERT_EQ(b.c().cadi()->CADIRegGetMap(0, 0, 24, &n, regs), eslapi::CADI_STATUS_OK);
  std::vector<std::pair<std::string, uint32_t>> listed;
  for (uint32_t i = 0; i < n; ++i) listed.emplace_back(regs[i].name, regs[i].identifier);
  // The debugger's order groups the registers by name, all low words, then all high words, then
  // all deltas, although the identifiers are bus offsets that interleave them.
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, uint32_t>>{
                        {"TCOMP_CR", 0},
                        {"TCOMP_CNTR_VAL_LSB", 4},
                        {"TCOMP_CNTR_VAL_MSB", 8},
                        {"TCOMP_COMPARATOR_INTR_MASK", 12},
                        {"TCOMP_COMPARATOR_FIRED", 16},
                        {"TCOMP_COMP_VAL_LSB0", 80},
                        {"TCOMP_COMP_VAL_LSB1", 92},
                        {"TCOMP_COMP_VAL_LSB2", 104},
                        {"TCOMP_COMP_VAL_LSB3", 116},
                        {"TCOMP_COMP_VAL_MSB0", 84},
                        {"TCOMP_COMP_VAL_MSB1", 96},
                        {"TCOMP_COMP_VAL_MSB2", 108},
                        {"TCOMP_COMP_VAL_MSB3", 120},
                        {"TCOMP_DELTA_VAL0", 88},
                        {"TCOMP_DELTA_VAL1", 100},
                        {"TCOMP_DELTA_VAL2", 112},
                        {"TCOMP_DELTA_VAL3", 124},
                    }));
  // A debugger write of a compare word stores it and reprograms nothing.
  eslapi::CADIReg_t r;
  // CADI addresses a register by its number, which here is the position in the list above and not
  // the offset: entry 5 is the one whose identifier is 80.
  r.regNumber = 5;  // TCOMP_COMP_VAL_LSB0
  uint32_t done = 0;
  ASSERT_EQ(b.c().cadi()->CADIRegWrite(1, &r, &done, false), eslapi::CADI_STATUS_OK);
  // The word reads all ones after reset, so the 0 proves that the debugger's write arrived.
  EXPECT_EQ(b.read(lsb(0)), 0u);
  EXPECT_EQ(b.cmp(0).value_programmed, 0u);
}

TEST(Tcomp, RegisterTableAndSilentMisses) {
  harness::TraceCapture traces;
  harness::MessageCapture messages;
  TcompBench b;
  // A read must start exactly on a register: lsb(0) + 1 and lsb(0) + 2 give 0, not the upper
  // bytes, while a narrow read at the register itself returns its low bits. 0x4C and 0x80 are the
  // words just before and just after the comparator blocks. Misses still answer ok, with 0.
  const struct {
    uint32_t offset;
    unsigned width;
    uint32_t value;
  } reads[] = {
      {kCR, 32, 0},          {kCntrLsb, 32, 0},     {kCntrMsb, 32, 0},    {kMask, 32, 0},
      {kFired, 32, 0},       {lsb(0), 32, 0xFFFFFFFF}, {msb(0), 32, 0xFFFFFFFF}, {delta(0), 32, 0},
      {lsb(3), 32, 0xFFFFFFFF}, {msb(3), 32, 0xFFFFFFFF}, {delta(3), 32, 0},
      {0x14, 32, 0},         {0x4C, 32, 0},         {0x80, 32, 0},        {0xFFC, 32, 0},
      {lsb(0), 8, 0xFF},     {lsb(0) + 1, 8, 0},    {lsb(0) + 2, 16, 0},  {lsb(0), 16, 0xFFFF},
  };
  for (const auto& r : reads) {
    const harness::Answer a = b.bus.read(r.offset, r.width);
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(a.data, r.value) << std::hex << r.offset << "/" << std::dec << r.width;
  }
  // Read-only and unnamed offsets ignore writes; a narrow write replaces the
  // whole register; TCOMP_CR keeps bit 0.
  for (uint32_t offset : {kCntrLsb, kCntrMsb, kFired, 0x14u, 0x51u}) b.write(offset, 0xFFFFFFFF);
  for (uint32_t offset : {kCntrLsb, kCntrMsb, kFired, 0x14u}) EXPECT_EQ(b.read(offset), 0u) << offset;
  b.write(kCR, 0xFFFFFFFF);
  EXPECT_EQ(b.read(kCR), 1u);
  // Only the low 8 bits travel, and the register held 0xFFFFFFFF from reset. A merge of the byte
  // would leave 0xFFFFFF12; the 0x12 shows that the other bytes are cleared.
  b.write(msb(1), 0xFFFFFFFFFFFFFF12ull, 8);
  EXPECT_EQ(b.read(msb(1)), 0x12u);
  EXPECT_EQ(b.bus.debug_write(delta(2), 5).result, 1u);
  EXPECT_EQ(b.read(delta(2)), 5u);
  // Both logs were opened before the bench was built, so this covers construction and reset as
  // well as every miss above.
  EXPECT_TRUE(traces.texts().empty());
  EXPECT_TRUE(messages.log.empty());

  // A control-port reset restores the table; the comparators hold 0.
  b.tcomp->control.reset(1);
  // The registers return to all ones but the comparator does not take that value, so register and
  // comparator differ until a commit.
  EXPECT_EQ(b.read(msb(1)), 0xFFFFFFFFu);
  EXPECT_EQ(b.read(kCR), 0u);
  EXPECT_EQ(b.cmp(1).value_programmed, 0u);
}

TEST(Tcomp, MaskWidthForAnyComparatorCount) {
  // For a count n from 1 to 31 the mask is the low n bits, so 2 gives 0x3. From 32 upwards it is
  // all ones, and zero or a negative count gives an empty mask. The edges 31, 32 and the smallest
  // int are the values where a plain shift would overflow.
  const struct {
    const char* comp_nbr;
    uint32_t mask;
  } rows[] = {
      {"4", 0xF},          {"2", 0x3},          {"0", 0},    {"-1", 0}, {"-2147483648", 0},
      {"31", 0x7FFFFFFF},  {"32", 0xFFFFFFFF},  {"100", 0xFFFFFFFF},
      {"0x100000004", 0xF},  // the low 32 bits, signed
      {"4294967295", 0},     // -1 in 32 bits
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.comp_nbr);
    TcompBench b(harness::params({{"COMP_NBR", r.comp_nbr}}));
    b.write(kMask, 0xFFFFFFFF);
    EXPECT_EQ(b.read(kMask), r.mask);
    // All four comparators exist whatever COMP_NBR says. A mask bit of 1 enables its comparator,
    // and bits cut off by the width leave theirs masked: with "2", comparators 2 and 3 stay masked
    // after writing all ones.
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(b.cmp(k).masked, ((r.mask >> k) & 1u) == 0) << k;
  }
}

TEST(Tcomp, CompareValueCommits) {
  TcompBench b;
  b.write(msb(2), 0x5);  // alone: stored, nothing programmed
  EXPECT_EQ(b.cmp(2).value_programmed, 0u);
  b.write(lsb(2), 0x80000000);  // the low word enters unsigned
  // Had the low word been sign-extended, its upper 32 ones would have spoiled the 5 in the high
  // word.
  EXPECT_EQ(b.cmp(2).value_programmed, 0x580000000ull);
  // The delta is a signed 32-bit number added to the whole 64-bit compare value. 0xFFFFFFF0 + 0x20
  // carries into the high word, giving 1 and 0x10; 0xFFFFFFFF means -1, so 0x100000000 becomes
  // 0xFFFFFFFF with a borrow; and all ones plus 1 wraps to 0.
  const struct {
    uint32_t msb, lsb, delta;
    uint32_t msb_after, lsb_after;
  } rows[] = {
      {0, 0xFFFFFFF0, 0x20, 1, 0x10},
      {1, 0, 0xFFFFFFFF, 0, 0xFFFFFFFF},
      {0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 0},
      {0, 0x80000000, 1, 0, 0x80000001},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.delta);
    b.write(msb(1), r.msb);
    b.write(lsb(1), r.lsb);
    b.write(delta(1), r.delta);
    // The sum is written back to both compare registers, so a second delta would start from the
    // new value. The delta register itself keeps what was written.
    EXPECT_EQ(b.read(msb(1)), r.msb_after);
    EXPECT_EQ(b.read(lsb(1)), r.lsb_after);
    EXPECT_EQ(b.read(delta(1)), r.delta);
    EXPECT_EQ(b.cmp(1).value_programmed, (uint64_t(r.msb_after) << 32) | r.lsb_after);
  }
}

TEST(Tcomp, FromCounterValueToFiredInterrupt) {
  TcompBench b;
  // Mask bit k belongs to comparator k, while the interrupt ports count from 1, so bit 1 shows up
  // on Timer_int_2.
  b.write(kMask, 0x2);  // comparator 1 only
  b.program(1, 1000);
  b.rec.clear();
  // Not valid yet (from construction): latched, not passed on.
  b.counter.setValue(0x100000BB8ull);
  // 0x100000BB8 is far above the compare value of 1000, so the comparator would have fired had it
  // seen the value. The two counter registers follow the input regardless of the valid signal.
  EXPECT_EQ(b.read(kCntrLsb), 0xBB8u);
  EXPECT_EQ(b.read(kCntrMsb), 0x1u);
  EXPECT_TRUE(b.rec.sent.empty());
  b.valid.setValue(sg::Signal::Set);
  // With bit 0 of TCOMP_CR set, counter values still reach the registers but not the comparators:
  // 2000 would otherwise fire.
  b.write(kCR, 1);
  b.counter.setValue(2000);
  EXPECT_EQ(b.read(kCntrLsb), 2000u);
  EXPECT_TRUE(b.rec.sent.empty());
  b.write(kCR, 0);  // nothing replayed
  EXPECT_TRUE(b.rec.sent.empty());
  // Clearing the bit takes effect with the next counter value only, and that value is compared on
  // its own: 999 is below 1000, and the 2000 held back earlier leaves no trace.
  b.counter.setValue(999);
  EXPECT_TRUE(b.rec.sent.empty());
  b.counter.setValue(1000);  // equal fires
  EXPECT_EQ(b.rec.take(), (std::vector<harness::Sent>{{"Timer_int_2", 0, kSet}}));
  EXPECT_EQ(b.read(kFired), 0x2u);
  // Once fired, a comparator does not raise its line again for each later counter value.
  b.counter.setValue(1001);
  EXPECT_TRUE(b.rec.sent.empty());

  // Reprogramming through the low word: above the counter lowers both,
  // at or below raises both again.
  b.write(lsb(1), 1500);
  EXPECT_EQ(b.rec.take(), (std::vector<harness::Sent>{{"Timer_int_2", 0, kClear}}));
  EXPECT_EQ(b.read(kFired), 0u);
  // The commit compares at once with the last counter value, 1001, so the interrupt comes without
  // waiting for the counter to move.
  b.write(lsb(1), 1001);
  EXPECT_EQ(b.rec.take(), (std::vector<harness::Sent>{{"Timer_int_2", 0, kSet}}));
  EXPECT_EQ(b.read(kFired), 0x2u);

  // A delta commit that the counter already reaches: the line raised again,
  // the fired bit cleared after it.
  b.write(delta(1), 0xFFFFFFFF);  // 1000
  EXPECT_EQ(b.rec.take(), (std::vector<harness::Sent>{{"Timer_int_2", 0, kClear}, {"Timer_int_2", 0, kSet}}));
  EXPECT_EQ(b.read(kFired), 0u);
  // Here the comparator's own state and the register disagree: it counts as fired and its line is
  // high, yet its bit in TCOMP_COMPARATOR_FIRED reads 0.
  EXPECT_TRUE(b.cmp(1).fired);

  // Masking a fired comparator clears its bit; unmasking does not set it.
  b.write(lsb(1), 1000);
  // Committing the same 1000 through the low word sets the bit again, which the masking step needs
  // as its starting point.
  ASSERT_EQ(b.read(kFired), 0x2u);
  b.rec.clear();
  b.write(kMask, 0x0);
  EXPECT_EQ(b.rec.take(), (std::vector<harness::Sent>{{"Timer_int_2", 0, kClear}}));
  EXPECT_EQ(b.read(kFired), 0u);
  b.write(kMask, 0x2);
  // 1003 is past the compare value, but neither the unmasking nor this new counter value brings
  // the interrupt back.
  b.counter.setValue(1003);
  EXPECT_TRUE(b.rec.sent.empty());
  EXPECT_EQ(b.read(kFired), 0u);
}

TEST(Tcomp, UnmaskedBeforeAnyCompareValueFiresAtTheNextCounterValue) {
  TcompBench b;
  b.valid.setValue(sg::Signal::Set);
  // After reset the comparators hold 0, although the compare registers read all ones. Unmasking
  // alone sends nothing; the first valid counter value, 7, is at or above 0 and fires all four.
  b.write(kMask, 0xF);
  b.counter.setValue(7);
  EXPECT_EQ(b.rec.take(), (std::vector<harness::Sent>{{"Timer_int_1", 0, kSet},
                                                      {"Timer_int_2", 0, kSet},
                                                      {"Timer_int_3", 0, kSet},
                                                      {"Timer_int_4", 0, kSet}}));
  EXPECT_EQ(b.read(kFired), 0xFu);
}

TEST(Tcomp, ResetAskedForByIpStateKeepsTheRegisters) {
  harness::TraceCapture traces;
  TcompBench b;
  b.valid.setValue(sg::Signal::Set);
  b.write(kMask, 0xF);
  b.program(0, 10);
  b.counter.setValue(10);
  // Comparator 0 fires because 10 equals its value, the other three because they still hold 0.
  ASSERT_EQ(b.read(kFired), 0xFu);
  b.rec.clear();
  traces.clear();
  // The trace appears for either value of doreset, but only Set resets anything: with Clear the
  // lines stay as they are.
  b.c().doreset.setValue(sg::Signal::Clear);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"TCOMP: Do reset!\n"}));
  EXPECT_TRUE(b.rec.sent.empty());
  traces.clear();
  PRCMU__Signal resetn;
  ASSERT_TRUE(resetn.connectTo(b.tcomp->port("ip_resetn")));
  resetn.setValue(sg::Signal::Clear);  // out of reset: no request
  resetn.setValue(sg::Signal::Set);    // into reset: doreset Set
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"TCOMP: Do reset!\n"}));
  // Each comparator lowers its line at its reset, then the module drives all four.
  const std::vector<harness::Sent> sent = b.rec.take();
  // Two Clears per line, in two rounds of four. Order matters to the check: entries 0 to 3 come
  // from the comparators, 4 to 7 from the module.
  ASSERT_EQ(sent.size(), 8u);
  for (unsigned k = 0; k < 4; ++k) {
    EXPECT_EQ(sent[k], (harness::Sent{"Timer_int_" + std::to_string(k + 1), 0, kClear}));
    EXPECT_EQ(sent[4 + k], (harness::Sent{"Timer_int_" + std::to_string(k + 1), 0, kClear}));
    EXPECT_TRUE(b.cmp(k).masked);
    EXPECT_EQ(b.cmp(k).value_programmed, 0u);
  }
  EXPECT_EQ(b.read(kFired), 0u);
  // After this reset the registers no longer describe the comparators: the mask reads 0xF while
  // all four are masked, and compare word 0 reads 10 while its comparator holds 0. The
  // control-port reset differs in that it restores the registers too.
  EXPECT_EQ(b.read(kMask), 0xFu);  // the registers stay
  EXPECT_EQ(b.read(lsb(0)), 10u);
  EXPECT_EQ(b.read(kCntrLsb), 10u);
  EXPECT_TRUE(b.c().counter_valid);
}

TEST(Tcomp, TracesWithVerbose) {
  harness::TraceCapture traces;
  TcompBench b(harness::params({{"verbose", "3"}}));
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"TCOMP: init\n", "TCOMP: reset\n"}));
  traces.clear();
  // The counter value is traced in hexadecimal without a prefix, and it is traced even while the
  // valid signal has not been set.
  b.counter.setValue(0x1234567890ull);
  b.valid.setValue(sg::Signal::Set);
  b.valid.setValue(sg::Signal::Clear);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "TCOMP: tbm_counter_value.setValue 1234567890\n",
                                "TCOMP: tbm_counter_valid.setValue to true\n",
                                "TCOMP: tbm_counter_valid.setValue to false\n",
                            }));
}

TEST(Tcomp, ParameterAccessors) {
  harness::TraceCapture traces;
  // The -1 given for verbose reads back as 1, so the parameter behaves as a flag and not as a
  // level.
  TcompBench b(harness::params({{"verbose", "-1"}}));
  int64_t v = 0;
  ASSERT_EQ(b.c().parameter_read_func(0x10000006, &v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, 1);
  // Only the low 32 bits are kept and they are read as signed: 0x180000000 becomes 0x80000000,
  // which is -2147483648.
  const int64_t wide = 0x180000000ll;
  ASSERT_EQ(b.c().parameter_write_func(0x1000001f, &wide), eslapi::CADI_STATUS_OK);
  ASSERT_EQ(b.c().parameter_read_func(0x1000001f, &v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, -2147483648ll);
  EXPECT_EQ(b.c().parameter_read_func(0x1000001f, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  // Cleared after the null-pointer call, so the list below holds just the two undefined-id errors.
  traces.clear();
  EXPECT_EQ(b.c().parameter_read_func(0x1000001e, &v), eslapi::CADI_STATUS_GeneralError);
  std::string text;
  // The same id that the integer accessors accept is undefined for the string accessor, which
  // reports it under its own function name.
  EXPECT_EQ(b.c().parameter_read_string_func(0x1000001f, text), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(traces.texts(),
            (std::vector<std::string>{
                "error: Component__tcomp::parameter_read_func: undefined parameter id '0x1000001e'\n",
                "error: Component__tcomp::parameter_read_string_func: undefined parameter id '0x1000001f'\n",
            }));
}

}  // namespace
}  // namespace PRCMU_NMS
