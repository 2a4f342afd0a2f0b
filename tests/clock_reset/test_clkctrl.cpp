// Clock controller frame and register map: parameters and their accessors,
// reset values, widths and lanes of hits, the access traces by verbose
// level, debug accesses, init.
#include <gtest/gtest.h>

#include "tests/clock_reset/clkctrl_fixture.h"

namespace clkctrl_test {
namespace {

// The accessors pass 64-bit values but the component keeps only the low word, so 0x100000005 is
// held as 5. CLKOSC at 0xFFFFFFFF tells zero extension from sign extension, since a signed 32-bit
// copy would read back as -1.
TEST_F(ClkCtrlTest, ParametersKeepTheirLow32BitsUnsigned) {
  C& c = make(harness::params({{"SYSCLK", "0x100000005"}, {"CLKOSC", "0xFFFFFFFF"}}));
  int64_t v = 0;
  EXPECT_EQ(c.parameter_read_func(0x10000026, &v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(c.parameter_read_func(0x1000002b, &v), 0);
  EXPECT_EQ(v, 0xFFFFFFFFll);  // zero-extended
  // uart_clk is clk38m_to_clkgen = SYSCLK, undivided.
  EXPECT_EQ(rec.values("uart_clk"), std::vector<uint64_t>{5});

  // The write accessor truncates in the same way as configuration does: the high word 0x12345678
  // is dropped and 7 reads back.
  const int64_t big = 0x1234567800000007ll;
  EXPECT_EQ(c.parameter_write_func(0x10000027, &big), 0);
  EXPECT_EQ(c.parameter_read_func(0x10000027, &v), 0);
  EXPECT_EQ(v, 7);
}

// clk_rtc is the one exception in the loop because it carries the fixed 32768 Hz, which does not
// depend on SYSCLK.
TEST_F(ClkCtrlTest, ZeroSysclkMakesItsClocksZeroAndStoredOnlyParametersFeedNothing) {
  make(harness::params({{"SYSCLK", "0"}}));
  for (const Sent& s : rec.sent) {
    if (s.port != "clk_rtc") {
      EXPECT_EQ(s.value, 0u) << s.port;
    }
  }

  // HSIC_960, HSIC_192 and CLOCK_38_4 change nothing that is sent.
  rec.clear();
  // The recorder belongs to the fixture and outlives each built component, so it is cleared before
  // this build and emptied by take() before the next. Each list then holds the sends of one reset
  // only.
  make();
  const std::vector<Sent> plain = rec.take();
  make(harness::params({{"HSIC_960", "1"}, {"HSIC_192", "0"}, {"CLOCK_38_4", "7"}}));
  EXPECT_EQ(rec.take(), plain);
}

// The accessors answer 0 for success, 1 for an id they do not know and 3 for a null pointer. A
// numeric parameter such as verbose (0x10000006) counts as unknown to the string accessors.
TEST_F(ClkCtrlTest, ParameterAccessorsAnswerUnknownIdsAndMissingPointers) {
  C& c = make();
  traces.clear();
  int64_t v = 0;
  EXPECT_EQ(c.parameter_read_func(0x10000000, &v), 1);
  EXPECT_EQ(c.parameter_write_func(0x10000001, &v), 1);
  EXPECT_EQ(c.parameter_read_func(0x10000006, nullptr), 3);
  EXPECT_EQ(c.parameter_write_func(0x10000006, nullptr), 3);
  std::string text;
  EXPECT_EQ(c.parameter_read_string_func(0x10000006, text), 1);
  EXPECT_EQ(c.parameter_write_string_func(0x10000006, "1"), 1);
  // Six calls fail but only four lines appear: a null pointer is refused through the return code
  // alone.
  EXPECT_EQ(traces.texts(),
            (std::vector<std::string>{
                "error: Component__PRCMU_CLKCTRL::parameter_read_func: undefined parameter id '0x10000000'\n",
                "error: Component__PRCMU_CLKCTRL::parameter_write_func: undefined parameter id '0x10000001'\n",
                "error: Component__PRCMU_CLKCTRL::parameter_read_string_func: undefined parameter id '0x10000006'\n",
                "error: Component__PRCMU_CLKCTRL::parameter_write_string_func: undefined parameter id '0x10000006'\n",
            }));
  EXPECT_EQ(c.paramNameToParamAccessFuncID("CLOCK_38_4"), 0x1000002au);
  EXPECT_EQ(c.paramNameToParamAccessFuncID("CLKOSC"), 0x1000002bu);
}

// Other tests build on these values. For example, 0x30e8 starts in mode 2, and 0x3013e at 0x30c0
// gives 26 MHz x 62 / 3 = 537333333 for the first PLL.
TEST_F(ClkCtrlTest, RegistersReadTheirResetValues) {
  make();
  const uint32_t expected[][2] = {
      {0x3000, 0x8102},     {0x3008, 0x1008},     {0x3048, 0x1f01},       {0x3084, 0x1011a},
      {0x3088, 0x1021b},    {0x308c, 0x10061},    {0x30a0, 0},            {0x30b0, 0x3c4e0410},
      {0x30c0, 0x3013e},    {0x30c4, 0x1},        {0x30d8, 0x1c},         {0x30e8, 0x2},
      {0x310c, 0x2040010},  {0x350c, 0x1},        {0x3520, 0x40b929},     {0x3528, 0x400060},
      {0x3568, 0x80003},    {0x3628, 0xe7ffa99f}, {0x368c, 0x800807a0},   {0x36b8, 0x4101},
      {0x36c8, 0x3},        {0x36fc, 0x81008},    {0x3804, 0x10040},      {0x3848, 0x1004},
      {0x384c, 0x2002},
  };
  for (const auto& e : expected) {
    const harness::Answer a = bus.read(e[0]);
    EXPECT_EQ(a.result, 1u) << std::hex << e[0];
    EXPECT_EQ(a.data, e[1]) << std::hex << e[0];
  }
  // No write mask: every bit is stored.
  bus.write(0x3008, 0xffffffff);
  EXPECT_EQ(read(0x3008), 0xffffffffu);
}

TEST_F(ClkCtrlTest, WidthsOfHitsAndTheHandedOverWriteWord) {
  C& c = make();
  // The fill pattern shows which bits of the answer a read replaces: the low 8 or 16 for narrow
  // reads, all 64 for a wide one.
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  EXPECT_EQ(bus.read(0x3000, 8).data, 0xEEEEEEEEEEEEEE02ull);
  EXPECT_EQ(bus.read(0x3000, 16).data, 0xEEEEEEEEEEEE8102ull);
  EXPECT_EQ(bus.read(0x3000, 64).data, 0x0000000000008102ull);  // the word low, 0 above
  // A byte write hands over its byte zero-extended: no merge, no lane.
  EXPECT_EQ(bus.write(0x3000, 0x55, 8).result, 1u);
  EXPECT_EQ(c.prcm_armclkfix_mgt, 0x55u);
  // The previous 0x55 is replaced as a whole and the bits above the access width are cut off,
  // leaving 0x1234.
  EXPECT_EQ(bus.write(0x3000, 0xAAAA1234, 16).result, 1u);
  EXPECT_EQ(c.prcm_armclkfix_mgt, 0x1234u);
  EXPECT_EQ(bus.write(0x3000, 0x1111222233334444ull, 64).result, 1u);
  EXPECT_EQ(c.prcm_armclkfix_mgt, 0x33334444u);
}

// Level 1 traces the access, level 2 adds the computed clocks, and level 3 puts the field dump
// between the two, so its lines are not simply appended to those of level 2.
TEST_F(ClkCtrlTest, TraceLevelsOfOneWrite) {
  const std::vector<std::string> write = {"CLK_CTRL: W prcm_armclkfix_mgt 0x1101 @0x3000\n"};
  const std::vector<std::string> computed = {
      "CLK_CTRL: yyClk 26000000, clk_en 0x1\n",
      "CLK_CTRL: calc_aonprcmhighclk prcm_high_clk 26000000, prcm_core_clk 26000000\n"};
  // Fields of 0x1101: the enable is printed in place (bit 8, so 256), while the PLL select is
  // shifted down from bits 12 to 15. The select has no effect on the result here, because mode 2
  // uses the fixed source.
  const std::vector<std::string> dump = {"yyCLKEN 256\n",     "yyCLK38 0\n",     "yyCLK38SRC 0\n",
                                         "yyCLK38DIV 0\n",    "yyCLKPLLDIV 1\n", "yyCLKPLLSW 0x1\n",
                                         "prcm_modeclk 0x2\n"};
  std::vector<std::string> level2 = write;
  level2.insert(level2.end(), computed.begin(), computed.end());
  std::vector<std::string> level3 = write;
  level3.insert(level3.end(), dump.begin(), dump.end());
  level3.insert(level3.end(), computed.begin(), computed.end());
  const std::vector<std::string> by_level[] = {{}, write, level2, level3};
  make();
  for (int level = 0; level < 4; ++level) {
    set_verbose(level);
    // Cleared after the level is set, so that only the bus write's own lines are compared.
    traces.clear();
    bus.write(0x3000, 0x1101);
    EXPECT_EQ(traces.texts(), by_level[level]) << "verbose " << level;
  }
  // Reads trace at any non-zero level.
  set_verbose(1);
  traces.clear();
  bus.read(0x3000);
  EXPECT_EQ(traces.texts(), std::vector<std::string>{"CLK_CTRL: R prcm_armclkfix_mgt 0x1101 @0x3000\n"});
}

// The first reset runs inside make(), so its lines are dropped and a second reset is traced from a
// known start.
TEST_F(ClkCtrlTest, ResetAndSourceTracesAboveOne) {
  make(harness::params({{"verbose", "2"}}), false);
  traces.clear();
  built->control.reset(0);
  const std::vector<std::string> t = traces.texts();
  ASSERT_GE(t.size(), 10u);
  EXPECT_EQ(t.front(), "CLK_CTRL: Reset\n");
  // Inputs of the two PLLs, from the reset value 0x81008 at 0x36fc: the low half 0x1008 selects
  // SYSCLK, the high half 0x0008 selects nothing. The outputs that follow are therefore 537333333
  // and 0.
  EXPECT_EQ(t[1], "CLK_CTRL: pll_inf 26000000\n");
  EXPECT_EQ(t[2], "CLK_CTRL: pll_inf 0\n");
  EXPECT_EQ(t[3], "CLK_CTRL: res_freq 537333333\n");
  EXPECT_EQ(t[4], "CLK_CTRL: res_freq 0\n");
  EXPECT_EQ(t[5], "CLK_CTRL: calc_aonprcmhighclk prcm_high_clk 26000000, prcm_core_clk 26000000\n");
  EXPECT_EQ(t[6], "CLK_CTRL: clk38m_to_clkgen 26000000\n");
  EXPECT_EQ(t[7], "CLK_CTRL: prcm_yyclken0_mgt_val 0x40b929\n");
  EXPECT_EQ(t.back(), "CLK_CTRL: Reset done\n");

  // With bit 28 of prcm_cm4clk_mgt clear, clk38m_to_clkgen holds and is not traced.
  bus.write(0x30b0, 0);
  traces.clear();
  // This clears bit 22, which would drop clk38m_to_clkgen to 0 if bit 28 of prcm_cm4clk_mgt were
  // still set. The old 26000000 must survive.
  bus.write(0x3528, 0x60);
  for (const std::string& line : traces.texts()) {
    EXPECT_EQ(line.find("clk38m_to_clkgen"), std::string::npos) << line;
  }
  EXPECT_EQ(built->get()->clk38m_to_clkgen, 26000000u);
}

TEST_F(ClkCtrlTest, DebugAccessesRunTheRegistersWithTheirSends) {
  make();
  // With the gates closed, the list below holds only what the debug write itself causes. A debug
  // write is not passive: it recomputes and sends the clock like a bus write.
  close_gates();
  EXPECT_EQ(bus.debug_write(0x3000, 0x0101).result, 1u);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("armclkfix", 26000000)}));
  EXPECT_EQ(bus.debug_read(0x3000).data, 0x101u);
}

TEST_F(ClkCtrlTest, InitSetsItsStartValuesWithoutSending) {
  // Stops at the configured stage instead of using make(), whose reset would send clocks and hide
  // what init does alone. The recorder is attached before init so that an unwanted send would be
  // seen.
  built = harness::build<C>(sg::Params(), harness::Stage::Configured, "CLK_CTRL");
  C& c = *built->get();
  for (const sg::PublishedPort& p : c.publishedPorts())
    if (p.direction == sg::PortDirection::Master) rec.watch(c, p.name);
  // Zeroed first, so that the values checked below can only have come from init. They equal the
  // reset values of 0x3528 and 0x3628.
  c.prcm_cm4clk_mgt2 = 0;
  c.prcm_aonprcmhighclk_mgt = 0;
  EXPECT_EQ(c.pll32k_hi, 0u);
  built->control.init();
  EXPECT_EQ(c.spareout_sec_value, 0x38u);
  EXPECT_EQ(c.pll32k_hi, 319979000u);
  EXPECT_EQ(c.prcm_cm4clk_mgt2, 0x400060u);
  EXPECT_EQ(c.prcm_aonprcmhighclk_mgt, 0xe7ffa99fu);
  EXPECT_TRUE(rec.sent.empty());
}

}  // namespace
}  // namespace clkctrl_test
