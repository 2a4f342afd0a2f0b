// Clock controller outputs: what a reset sends and in which order, the
// management-register clock by mode, fields and PLL select, the PLLs and
// their inputs, the 32 kHz PLL register, the lock status, the enable groups
// and their re-send lists, outputs left stale, gates, spare-out, the audio
// and sensor subsystem clocks, the selects and the two signals.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/clock_reset/clkctrl_fixture.h"

namespace clkctrl_test {
namespace {

using harness::kClear;
using harness::kSet;

TEST_F(ClkCtrlTest, ResetSendsItsWholeListInOrder) {
  make();
  // Sent during reset: the open gates, the three re-send lists, the SASS
  // clocks and the selects.  Nothing else: rng_clk (gate closed), the 35
  // management clocks outside the lists, hsi2c_*, rng_disable, gc_ip_clken.
  std::vector<Sent> expected = gated_at_reset();
  expected = concat(expected, {hz("per1_clk", 5200000), hz("per2_clk", 5200000), hz("per3_clk", 5200000),
                               hz("secper_clk", 3250000), hz("mcde_dsilinkclk", 0), hz("i2c_clk", 26000000),
                               hz("uart_clk", 26000000), hz("dma_clk", 0), hz("hva_clk", 0),
                               hz("svid_caspel_clk", 0), hz("sdmmc1_clk", 13000000), hz("sdmmc2_clk", 0),
                               hz("sdmmc3_clk", 0), hz("sdmmc4_clk", 0), hz("sdmmc5_clk", 0), hz("sia_clk", 0),
                               hz("sass_low_clk_1", 0), hz("sass_low_clk_2", 0), hz("sass_high_clk", 0),
                               hz("sass_high_divided_clk", 0)});
  for (const char* sel : {"audio_low_clk_sel", "audio_high_clk_sel", "audio_hub_clk_sel", "audio_i2s1_clk_sel",
                          "audio_i2s2_clk_sel", "audio_i2s3_clk_sel", "audio_i2s4_clk_sel", "sensor_cs_fclk_sel",
                          "sensor_cs_high_sel", "sensor_cs_slow_sel"})
    expected.push_back(hz(sel, 0));
  EXPECT_EQ(rec.sent, expected);
  // The rationals are (hz, 1): the recorder keeps the denominator.
  for (const Sent& s : rec.of("dma_clk")) {
    EXPECT_EQ(s.den, 1u);
  }

  // A second reset sends the same list again.
  rec.clear();
  built->control.reset(0);
  EXPECT_EQ(rec.sent, expected);
}

// calc_yyclk by prcm_modeclk, the field bits 8 to 11, the PLL select and the
// divisor.  armclkfix has its enable flag set after reset (bit 0 of group 0),
// cpu_pmb_clk has not (bit 4).  The PLLs: pllsoc0_out 537333333; with
// prcm_pll_in_clk_ctrl_1 = 0x10081008, pllsoc1_out = 26 MHz x 26 = 676000000.
TEST_F(ClkCtrlTest, ManagementClockByModeFieldsAndPllSelect) {
  struct Case {
    uint32_t mode;
    bool clkgen_on;  // clk38m_to_clkgen = SYSCLK, else 0
    bool flagged;    // armclkfix (enable flag set), else cpu_pmb_clk (flag clear)
    uint32_t mgt;
    uint32_t expected;
  };
  const Case cases[] = {
      // Disabled (bit 8 clear, flag clear): 32 kHz in mode 1, undivided; else 0.
      {1, true, false, 0x0005, 32768},
      {2, true, false, 0x0005, 0},
      {4, true, false, 0x1001, 0},
      {3, true, false, 0x0200, 0},
      // The enable flag alone turns the clock on.
      {2, true, true, 0x0001, 26000000},
      // Fixed source: bit 9 or mode 2; bit 10 clk38m_to_clkgen, bit 11 halves.
      {1, true, true, 0x0301, 26000000},
      {1, true, true, 0x1101, 0},
      {2, true, true, 0x0003, 8666666},
      {2, true, false, 0x0b03, 4333333},
      {2, true, true, 0x0402, 13000000},
      {2, false, true, 0x0402, 0},
      {2, false, true, 0x0002, 13000000},
      {4, true, true, 0x1301, 26000000},
      {3, true, true, 0x0301, 26000000},
      // PLL sources in mode 4, one-hot.
      {4, true, true, 0x1101, 537333333},
      {4, true, true, 0x1103, 179111111},
      {4, true, true, 0x2101, 676000000},
      {4, true, true, 0x4102, 159989500},
      {4, true, true, 0x8101, 0},
      {4, true, true, 0x3101, 0},
      {4, true, true, 0xf101, 0},
      {4, true, true, 0x0101, 0},
      // Any other mode without bit 9: 0.
      {3, true, true, 0x1101, 0},
      {0, true, true, 0x1101, 0},
  };
  make();
  bus.write(0x36fc, 0x10081008);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " mgt 0x" << std::hex << c.mgt);
    bus.write(0x3528, c.clkgen_on ? 0x400060 : 0x000060);  // prcm_cm4clk_mgt2, bit 28 of mgt is set
    bus.write(0x30e8, c.mode);
    rec.clear();
    bus.write(c.flagged ? 0x3000 : 0x3014, c.mgt);
    const std::vector<uint64_t> got = rec.values(c.flagged ? "armclkfix" : "cpu_pmb_clk");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.expected);
  }
}

TEST_F(ClkCtrlTest, PllOutputWrapsAndCountsZeroDividersAsOne) {
  struct Case {
    uint32_t freq;
    uint32_t expected;
    const char* traced;
  };
  const Case cases[] = {
      {0x3013e, 537333333, "CLK_CTRL: res_freq 537333333\n"},   // M 62, N 1, P 3
      {0xff, 2335032704u, "CLK_CTRL: res_freq -1959934592\n"},  // 26 MHz x 255 modulo 2^32
      {0x3e, 1612000000, "CLK_CTRL: res_freq 1612000000\n"},    // N and P 0 count as 1
      {0x30100, 0, "CLK_CTRL: res_freq 0\n"},                   // M 0
      {0x73fff, 5294858, "CLK_CTRL: res_freq 5294858\n"},       // wrapped product / (7 x 63)
      {0xfff8c03e, 1612000000, "CLK_CTRL: res_freq 1612000000\n"},  // bits 14, 15, 19-31 ignored
  };
  C& c = make(harness::params({{"verbose", "2"}}));
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.freq);
    traces.clear();
    bus.write(0x30c0, k.freq);
    EXPECT_EQ(c.pllsoc0_out, k.expected);
    const std::vector<std::string> t = traces.texts();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[1], k.traced);  // after the write line
  }
}

TEST_F(ClkCtrlTest, PllInputSelection) {
  struct Case {
    uint32_t field;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x1008, 26000000},   // SYSCLK
      {0x2005, 63995800},   // pll32k_hi / 5
      {0x2000, 319979000},  // pll32k_hi undivided
      {0x4000, 0},          // clk38m4, 0 until prcm_pll32k_enable is written
      {0x3000, 0},          // 3 selects nothing
      {0x0000, 0},
      {0x9008, 26000000},   // bit 15 takes no part
  };
  C& c = make();
  close_gates();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.field);
    bus.write(0x36fc, 0x10080000 | k.field);  // high half: SYSCLK
    EXPECT_EQ(c.pll_in_soc0, k.expected);
    EXPECT_EQ(c.pll_in_soc1, 26000000u);
    EXPECT_EQ(c.pllsoc0_out, k.expected * 62 / 3);
    EXPECT_EQ(c.pllsoc1_out, 676000000u);
  }
  // With clk38m4 running, source 4 takes it.
  bus.write(0x310c, 0x2040034);
  bus.write(0x36fc, 0x4000);
  EXPECT_EQ(c.pll_in_soc0, 9600000u);
  EXPECT_EQ(c.pll_in_soc1, 0u);
}

TEST_F(ClkCtrlTest, PllInputWriteSendsNothingUntilTheGroupIsResent) {
  make();
  close_gates();
  bus.write(0x30e8, 4);       // PLL mode
  bus.write(0x36cc, 0x1101);  // sdmmc1_clk from pllsoc0_out
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("sdmmc1_clk", 537333333)}));
  bus.write(0x36fc, 0x0);  // both PLL inputs select nothing
  EXPECT_TRUE(rec.sent.empty());
  bus.write(0x36c8, 0x3);  // group 2 re-sent with the new PLL values
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("sdmmc1_clk", 0), hz("sdmmc2_clk", 0), hz("sdmmc3_clk", 0),
                                           hz("sdmmc4_clk", 0), hz("sdmmc5_clk", 0), hz("sia_clk", 0)}));
}

TEST_F(ClkCtrlTest, Pll32kEnableSourcesAndItsSends) {
  C& c = make();
  rec.clear();
  bus.write(0x310c, 0x2040034);
  EXPECT_EQ(c.clk38m4, 9600000u);   // 38.4 MHz / 4
  EXPECT_EQ(c.clk76m8, 38400000u);  // 76.8 MHz / 2
  EXPECT_EQ(c.pll32k_hi, 319979000u);
  EXPECT_EQ(read(0x3110), 0u);  // bit 0 clear: the lock status stays
  // Re-derived flags, then the three lists, the SASS clocks, and the gates
  // that end every write.
  const std::vector<Sent> lists = {
      hz("per1_clk", 5200000), hz("per2_clk", 5200000), hz("per3_clk", 5200000), hz("secper_clk", 3250000),
      hz("mcde_dsilinkclk", 0), hz("i2c_clk", 26000000), hz("uart_clk", 26000000), hz("dma_clk", 0),
      hz("hva_clk", 0),         hz("svid_caspel_clk", 0), hz("sdmmc1_clk", 13000000), hz("sdmmc2_clk", 0),
      hz("sdmmc3_clk", 0),      hz("sdmmc4_clk", 0),      hz("sdmmc5_clk", 0),      hz("sia_clk", 0),
      hz("sass_low_clk_1", 0),  hz("sass_low_clk_2", 0),  hz("sass_high_clk", 0),   hz("sass_high_divided_clk", 0)};
  EXPECT_EQ(rec.take(), concat(lists, gated_at_reset()));

  bus.write(0x310c, 0x2040000);
  EXPECT_EQ(c.clk38m4, 0u);
  EXPECT_EQ(c.clk76m8, 0u);
  EXPECT_EQ(c.pll32k_hi, 307200000u);

  // Bit 0 sets the lock status; clearing it later leaves it until a reset.
  bus.write(0x310c, 0x2040011);
  EXPECT_EQ(read(0x3110), 1u);
  bus.write(0x310c, 0x2040010);
  EXPECT_EQ(read(0x3110), 1u);
  built->control.reset(0);
  EXPECT_EQ(read(0x3110), 0u);
  // After a reset clk38m4 and clk76m8 are 0 though the register's divisor
  // fields are set.
  EXPECT_EQ(c.clk38m4, 0u);
  EXPECT_EQ(c.clk76m8, 0u);
}

TEST_F(ClkCtrlTest, LockStatusFollowsBitZeroOfEachEnable) {
  struct Case {
    uint32_t enable;
    uint32_t status;
    uint32_t on;
    uint32_t off;
  };
  const Case cases[] = {
      {0x3094, 0x30a4, 3, 0},  // pllsoc1
      {0x3098, 0x30a8, 3, 0},  // plldsi
      {0x309c, 0x30ac, 1, 0},  // pllddr
      {0x30c4, 0x30cc, 0, 3},  // pllsoc0: the reverse sense
  };
  make();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.enable);
    bus.write(k.enable, 0x1);
    EXPECT_EQ(read(k.status), k.on);
    bus.write(k.enable, 0xfffffffe);
    EXPECT_EQ(read(k.status), k.off);
    EXPECT_EQ(read(k.enable), 0xfffffffeu);
  }
}

TEST_F(ClkCtrlTest, EnableGroupSetAndClearResendOnlyTheirList) {
  make(harness::params({{"verbose", "2"}}));
  close_gates();
  const std::vector<Sent> clks0 = {hz("per1_clk", 5200000), hz("per2_clk", 5200000), hz("per3_clk", 5200000),
                                   hz("secper_clk", 3250000), hz("mcde_dsilinkclk", 0), hz("i2c_clk", 26000000),
                                   hz("uart_clk", 26000000), hz("dma_clk", 0)};
  // Bit 4 is the flag of cpu_pmb_clk, which is not in the list: not sent.
  bus.write(0x3514, 0x10);
  EXPECT_EQ(read(0x3520), 0x40b939u);
  EXPECT_EQ(rec.take(), clks0);
  bus.write(0x351c, 0x10);
  EXPECT_EQ(read(0x3520), 0x40b929u);
  EXPECT_EQ(rec.take(), clks0);
  // A set of 0 changes nothing but still re-sends.
  bus.write(0x3514, 0);
  EXPECT_EQ(read(0x3520), 0x40b929u);
  EXPECT_EQ(rec.take(), clks0);

  bus.write(0x3684, 0x8010);  // group 1: hva_clk and svid_caspel_clk turn on
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("hva_clk", 8666666), hz("svid_caspel_clk", 5200000)}));
  traces.clear();
  bus.write(0x36c4, 0x2);  // group 2: sdmmc1_clk's flag off (its bit 8 keeps it on)
  EXPECT_EQ(read(0x36c8), 0x1u);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("sdmmc1_clk", 13000000), hz("sdmmc2_clk", 0), hz("sdmmc3_clk", 0),
                                           hz("sdmmc4_clk", 0), hz("sdmmc5_clk", 0), hz("sia_clk", 0)}));
  const std::vector<std::string> t = traces.texts();
  EXPECT_EQ(std::count(t.begin(), t.end(), "CLK_CTRL: prcm_yyclken2_mgt_val 0x1\n"), 1);
  EXPECT_EQ(std::count(t.begin(), t.end(), "Update SIA clk to 0\n"), 1);

  // The oscillator and clock-activity groups only store.
  bus.write(0x30d0, 0x3);
  EXPECT_EQ(read(0x30d8), 0x1fu);
  bus.write(0x3564, 0x3);
  EXPECT_EQ(read(0x3568), 0x80000u);
  EXPECT_TRUE(rec.sent.empty());
}

TEST_F(ClkCtrlTest, OutputsLeftStaleByWritesThatDoNotSendThem) {
  C& c = make();
  close_gates();
  // None of these sends a clock of its own; the outputs they feed keep
  // their last value until they are next computed.
  bus.write(0x30e8, 1);         // prcm_modeclk
  bus.write(0x3528, 0x000060);  // prcm_cm4clk_mgt2: clk38m_to_clkgen 0, i2c_clk keeps 26 MHz
  EXPECT_EQ(c.clk38m_to_clkgen, 0u);
  bus.write(0x30b0, 0x10000000);  // prcm_cm4clk_mgt
  bus.write(0x36fc, 0);           // prcm_pll_in_clk_ctrl_1
  EXPECT_TRUE(rec.take().empty());
  // The flag of armclkfix set: only group 0's list goes out, without it.  In
  // mode 1 an enabled clock without bit 9 gives 0, a disabled one 32 kHz.
  bus.write(0x3514, 0x1);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("per1_clk", 0), hz("per2_clk", 0), hz("per3_clk", 0),
                                           hz("secper_clk", 0), hz("mcde_dsilinkclk", 32768), hz("i2c_clk", 0),
                                           hz("uart_clk", 0), hz("dma_clk", 32768)}));
  // Its own register sends it.
  bus.write(0x3000, 0x0002);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("armclkfix", 0)}));
  bus.write(0x30e8, 2);
  bus.write(0x3000, 0x0002);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("armclkfix", 13000000)}));
}

TEST_F(ClkCtrlTest, GatesSendOnlyWhileOpen) {
  make();
  // Every write, even one that matches nothing, re-sends the open gates.
  rec.clear();
  bus.write(0x3004, 0);
  EXPECT_EQ(rec.take(), gated_at_reset());
  // A cleared gate sends nothing: tcomp_clk (bit 17) drops out.
  bus.write(0x3628, 0xe7ffa99f & ~(1u << 17));
  std::vector<Sent> without_tcomp = gated_at_reset();
  without_tcomp.erase(without_tcomp.begin());
  EXPECT_EQ(rec.take(), without_tcomp);
  // rng_clk opens with bit 12; its source is bits 13-15 (2: SYSCLK).
  bus.write(0x3628, (1u << 12) | (2u << 13));
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("rng_clk", 26000000), hz("clk_rtc", 32768), hz("pclk_rtc", 0),
                                           hz("pclk_rtt0", 0), hz("pclk_rtt1", 0)}));
}

TEST_F(ClkCtrlTest, SpareOutValueGatesTheRttClocksFromThenOn) {
  make();
  rec.clear();
  spare_out(0x20);
  std::vector<Sent> expected = gated_at_reset();
  expected.erase(expected.end() - 2);  // pclk_rtt0 no longer, pclk_rtt1 still
  EXPECT_EQ(rec.take(), expected);
  bus.write(0x3004, 0);
  EXPECT_EQ(rec.take(), expected);
  // A reset returns it to 0x38.
  built->control.reset(0);
  rec.clear();
  bus.write(0x3004, 0);
  EXPECT_EQ(rec.take(), gated_at_reset());
}

TEST_F(ClkCtrlTest, CoreHighAndRngSelections) {
  struct Case {
    uint32_t cm4clk_mgt2;
    uint32_t aon;
    uint32_t core;
    uint32_t high;
  };
  // clk38m4 9600000, clk76m8 38400000, pll32k_hi 319979000 (0x2040034).
  const Case cases[] = {
      {0x20, 0xe7ffa99f, 26000000, 26000000},  // core 4: SYSCLK; high 1: core
      {0x08, 0x10, 32768, 32768},              // core 1: 32 kHz
      {0x50, 0x10, 32768, 32768},              // core 2, then 1: 32 kHz
      {0x90, 0x10, 9600000, 9600000},          // core 2, then 2: clk38m4
      {0xd0, 0x10, 0, 0},                      // core 2, then 3: nothing
      {0x30, 0x10, 0, 0},                      // core 6 (two bits): nothing
      {0x20, 0x20, 26000000, 38400000},        // high 2: clk76m8
      {0x20, 0x40, 26000000, 319979000},       // high 4, divisor 0: undivided
      {0x20, 0x45, 26000000, 63995800},        // high 4, divisor 5
      {0x20, 0x60, 26000000, 0},               // high 6: nothing
  };
  C& c = make();
  bus.write(0x310c, 0x2040034);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.cm4clk_mgt2 << " " << k.aon);
    bus.write(0x3628, k.aon);
    bus.write(0x3528, k.cm4clk_mgt2);
    EXPECT_EQ(c.prcm_core_clk, k.core);
    EXPECT_EQ(c.prcm_high_clk, k.high);
  }
  // The RNG clock, bits 13 to 15: 2 SYSCLK, 4 clk38m4, 1 32 kHz, others 0.
  const uint32_t rng[][2] = {{2, 26000000}, {4, 9600000}, {1, 32768}, {3, 0}, {0, 0}};
  for (const auto& k : rng) {
    rec.clear();
    bus.write(0x3628, (1u << 12) | (k[0] << 13));
    EXPECT_EQ(rec.values("rng_clk"), std::vector<uint64_t>{k[1]}) << k[0];
  }
}

TEST_F(ClkCtrlTest, SassClocks) {
  C& c = make();
  close_gates();
  struct Case {
    uint32_t low_half;
    uint32_t expected;
  };
  const Case lows[] = {
      {0x1a, 20000000},  // bit 3 on, source 2, bit 4: CLKOSC
      {0x0a, 32768},     // source 2 without bit 4: 32 kHz
      {0x02, 0},         // bit 3 off
      {0x09, 26000000},  // source 1: SYSCLK
      {0x0c, 0},         // source 4: clk38m4, 0 after reset
      {0x0b, 0},         // source 3: nothing
  };
  for (const Case& k : lows) {
    bus.write(0x3600, k.low_half);
    EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("sass_low_clk_1", k.expected), hz("sass_low_clk_2", 0)}))
        << std::hex << k.low_half;
  }
  // The high clocks take the stored low values as source 1.
  bus.write(0x3600, 0x001a0009);
  EXPECT_EQ(c.sass_low_clk_1_value, 26000000u);
  EXPECT_EQ(c.sass_low_clk_2_value, 20000000u);
  rec.clear();
  bus.write(0x310c, 0x2040034);  // clk76m8 38400000, pll32k_hi 319979000
  rec.clear();
  const Case highs[] = {
      {0xa0, 38400000},   // bit 7 on, source 2: clk76m8
      {0xc0, 0},          // source 4, divisor 0: 0 (not undivided)
      {0xc4, 79994750},   // source 4, divisor 4
      {0x90, 26000000},   // source 1: the stored low value 1
      {0x20, 0},          // bit 7 off
  };
  for (const Case& k : highs) {
    bus.write(0x3604, k.low_half | 0x00900000);
    EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("sass_high_clk", k.expected), hz("sass_high_divided_clk", 20000000)}))
        << std::hex << k.low_half;
  }
}

TEST_F(ClkCtrlTest, SelectsTakeTheirFieldsInOrder) {
  make();
  close_gates();
  bus.write(0x3820, 0x0526bd13);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("audio_low_clk_sel", 1), hz("audio_high_clk_sel", 0),
                                           hz("audio_hub_clk_sel", 1), hz("audio_i2s1_clk_sel", 5),
                                           hz("audio_i2s2_clk_sel", 3), hz("audio_i2s3_clk_sel", 6),
                                           hz("audio_i2s4_clk_sel", 2), hz("sensor_cs_fclk_sel", 1),
                                           hz("sensor_cs_high_sel", 0), hz("sensor_cs_slow_sel", 1)}));
}

TEST_F(ClkCtrlTest, RngDisableIsAssertedByANonZeroEnable) {
  make();
  close_gates();
  bus.write(0x350c, 1);
  bus.write(0x350c, 0);
  bus.write(0x350c, 0x80000000);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("rng_disable", kSet), hz("rng_disable", kClear),
                                           hz("rng_disable", kSet)}));
}

TEST_F(ClkCtrlTest, GcIpClkenBoundAndUnbound) {
  make(harness::params({{"verbose", "1"}}));
  close_gates();
  traces.clear();
  bus.write(0x3848, 0x1104);
  bus.write(0x3848, 0x1004);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{hz("gc_ip_clk", 6500000), hz("gc_ip_clken", kSet),
                                           hz("gc_ip_clk", 0), hz("gc_ip_clken", kClear)}));
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"CLK_CTRL: W prcm_gc_ip_clk 0x1104 @0x3848\n",
                                                      "CLK_CTRL: Enabling gc_ip_clken\n",
                                                      "CLK_CTRL: W prcm_gc_ip_clk 0x1004 @0x3848\n",
                                                      "CLK_CTRL: Disabling gc_ip_clken\n"}));

  // Unbound: the line is announced as not implemented, only with verbose.
  harness::Recorder only_clk;
  C& quiet = make(harness::params({{"verbose", "1"}}), false);
  only_clk.watch(quiet, "gc_ip_clk");
  traces.clear();
  bus.write(0x3848, 0x1104);
  EXPECT_EQ(only_clk.values("gc_ip_clk"), std::vector<uint64_t>{6500000});
  const std::vector<std::string> t = traces.texts();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[1], "CLK_CTRL: gc_ip_clken.setValue NOT IMPLEMENTED!\n");
  set_verbose(0);
  traces.clear();
  bus.write(0x3848, 0x1104);
  EXPECT_TRUE(traces.texts().empty());
}

TEST_F(ClkCtrlTest, UnboundRationalOutputReachesTheDiagnosticAndTheWriteGoesOn) {
  C& c = make(sg::Params(), false);
  harness::Recorder after;
  after.watch(c, "tcomp_clk");
  const uint64_t before = sg::undefined_behaviour_count();
  const harness::Answer a = bus.write(0x354c, 0x2103);  // hva_clk, unbound
  EXPECT_EQ(a.result, 1u);
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 1);
  EXPECT_EQ(after.values("tcomp_clk"), std::vector<uint64_t>{26000000});  // the write's end still ran
  // Unbound Frequency, Value and Signal outputs are skipped silently.
  const uint64_t quiet = sg::undefined_behaviour_count();
  bus.write(0x3000, 0x8102);
  bus.write(0x3820, 0x7);
  bus.write(0x350c, 0x1);
  EXPECT_EQ(sg::undefined_behaviour_count(), quiet);
}

TEST_F(ClkCtrlTest, HsiClocksAreNeverSent) {
  make();
  for (uint32_t off = 0x3000; off <= 0x384c; off += 4) bus.write(off, 0xffffffff);
  built->control.reset(0);
  EXPECT_TRUE(rec.of("hsi2c_clk").empty());
  EXPECT_TRUE(rec.of("hsi2c_sys_clk").empty());
}

}  // namespace
}  // namespace clkctrl_test
