// Every modelled component reached through the assembled model: the external
// slave port and the M4's two peripheral bridges lead to each register block,
// which answers with its reset values and identification words there, and
// keeps what a write through the same road stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/top/top_fixture.h"

namespace top_test {
namespace {

// The random number generator serves unprivileged accesses only once software
// allows them; the other blocks do not look at the privilege.
const pv::MemoryAttributes kSecurePrivileged(false, true, 0);

enum class Road { External, Bridge1, Bridge2 };

const char* road_name(Road r) {
  switch (r) {
    case Road::External: return "pvbus_s";
    case Road::Bridge1: return "periph_br1";
    case Road::Bridge2: return "periph_br2";
  }
  return "?";
}

class TopComponents : public TopTest {
 protected:
  void SetUp() override {
    TopTest::SetUp();
    build();
    external_ = std::make_unique<pv::BusMaster>(port("", "pvbus_s"));
    bridge1_ = std::make_unique<pv::BusMaster>(port("M4_HUB", "periph_br1"));
    bridge2_ = std::make_unique<pv::BusMaster>(port("M4_HUB", "periph_br2"));
  }

  // The reset controller holds lines 0 to 2 of prcmu_ss_resetn (the real-time
  // clock and the two timers) in reset after its own reset; firmware releases
  // them through the bank's set register before it uses those blocks.
  void release_cpu_peripherals() {
    ASSERT_EQ(external_->write(0xd04690, 32, kSecure, 0x7u), pv::Tx_Result(1));
  }

  pv::BusMaster& bus(Road r) {
    switch (r) {
      case Road::External: return *external_;
      case Road::Bridge1: return *bridge1_;
      case Road::Bridge2: return *bridge2_;
    }
    return *external_;
  }

  std::unique_ptr<pv::BusMaster> external_;
  std::unique_ptr<pv::BusMaster> bridge1_;
  std::unique_ptr<pv::BusMaster> bridge2_;
};

constexpr pv::Tx_Result kDone(1);
constexpr pv::Tx_Result kAbort(2);

// ---- reads after reset ------------------------------------------------------

struct ReadCase {
  const char* component;
  Road road;
  uint64_t address;
  const pv::MemoryAttributes* world;
  pv::Tx_Result result;
  uint32_t value;  // looked at only for a completed read
};

// External addresses: 0xd00000 + x is offset x of prcmu_p2, 0xd80000 + x
// offset x of prcmu_p1, and 0x0 - 0xbfffff periph_prcmu at the same address.
// The bridges carry the assemblies' own offsets.
const std::vector<ReadCase> kReads = {
    // Register file: a constant status word, in both halves of its window.
    {"PRCMU_REG prcm_compsta", Road::External, 0xd00144, &kSecure, kDone, 0x14150000},
    {"PRCMU_REG prcm_compsta", Road::Bridge2, 0x0144, &kSecure, kDone, 0x14150000},
    {"PRCMU_REG prcm_m4_status", Road::External, 0xd01620, &kSecure, kDone, 0x18},
    {"PRCMU_REG prcm_ddr_status", Road::Bridge2, 0x043c, &kSecure, kDone, 0x40},
    // Clock controller, at the assembly's offsets.
    {"CLK_CTRL prcm_yyclken0_mgt_val", Road::External, 0xd03520, &kSecure, kDone, 0x40b929},
    {"CLK_CTRL prcm_cm4clk_mgt", Road::Bridge2, 0x30b0, &kSecure, kDone, 0x3c4e0410},
    // Reset controller.
    {"RST_CTRL prcm_cpu_reset_status", Road::External, 0xd04220, &kSecure, kDone, 0x2},
    {"RST_CTRL prcm_soc_resetn_2_val", Road::Bridge2, 0x42b8, &kSecure, kDone, 0x10001},
    // PMB: a register, and an offset without one, which it aborts.
    {"PMB prcm_pmb_ref_counter", Road::External, 0xd05008, &kSecure, kDone, 0xffffffff},
    {"PMB no register", Road::External, 0xd05000, &kSecure, kAbort, 0},
    // Thermal sensor: its clock divider.
    {"THSENS_1 THSENS_CLKDIV", Road::External, 0xd0600c, &kSecure, kDone, 0x4d},
    // PWL output: identification.
    {"PWL PWLPERIPHID0", Road::External, 0xd07fe0, &kSecure, kDone, 0x38},
    {"PWL PWLPCELLID3", Road::Bridge2, 0x7ffc, &kSecure, kDone, 0xb1},
    // GPIO controller: identification, and the GPIO selection and pull-down
    // that prcmu_p2 gives it as defaults.
    {"IOCTRL_0 IOCTRL_PERIPHID0", Road::External, 0xd0afe0, &kSecure, kDone, 0x60},
    {"IOCTRL_0 IOCTRL_AFSELGPIO0", Road::External, 0xd0a07c, &kSecure, kDone, 0x8},
    {"IOCTRL_0 IOCTRL_PDOWN0", Road::Bridge2, 0xa030, &kSecure, kDone, 0x8},
    // Interconnect tracker: a register and an offset without one.
    {"ICN_TRACKER ICN_TRACKER_IT_MASK", Road::External, 0xd0b018, &kSecure, kDone, 0x0},
    {"ICN_TRACKER no register", Road::External, 0xd0b03c, &kSecure, kDone, 0xdeadbeef},
    // The two time bases.
    {"TBM_FUNC TBM_VALID_DELAY", Road::External, 0xd82038, &kSecure, kDone, 0x8},
    {"TBM_FUNC TBM_COMP_VAL_LSB0", Road::Bridge1, 0x2050, &kSecure, kDone, 0xffffffff},
    {"TBM_TND TBM_VALID_DELAY", Road::External, 0xd84038, &kSecure, kDone, 0x8},
    {"TBM_TND TBM_COMP_VAL_MSB7", Road::Bridge1, 0x40a8, &kSecure, kDone, 0xffffffff},
    // Time comparator.
    {"TCOMP TCOMP_COMP_VAL_MSB0", Road::External, 0xd83054, &kSecure, kDone, 0xffffffff},
    {"TCOMP TCOMP_COMP_VAL_LSB3", Road::Bridge1, 0x3074, &kSecure, kDone, 0xffffffff},
    // Secure watchdog.
    {"SECD_WDG SWD_INIT_PERIOD", Road::External, 0xd85000, &kSecure, kDone, 0xffffffff},
    {"SECD_WDG SWD_CONFIG", Road::Bridge1, 0x5010, &kSecure, kDone, 0x1},
    {"SECD_WDG no register", Road::External, 0xd85034, &kSecure, kDone, 0xdeadbeef},
    // Attention slave: its status, and a write-only alias, which it aborts.
    {"SAATTN ATTN_SLAVE_STATUS", Road::External, 0xd86030, &kSecure, kDone, 0x0},
    {"SAATTN write-only alias", Road::External, 0xd86010, &kSecure, kAbort, 0},
    // Random number generator behind its switch: configuration and
    // identification for a privileged secure master; an unprivileged one is
    // refused and reads the dummy word.
    {"RNG RNG_CR", Road::External, 0xd8a000, &kSecurePrivileged, kDone, 0x4},
    {"RNG RNGPERIPHID0", Road::Bridge1, 0xafe0, &kSecurePrivileged, kDone, 0x1f},
    {"RNG refused unprivileged", Road::External, 0xd8afe0, &kSecure, kDone, 0xdeadbeef},
    // Wake-up units: every input masked, level-sensitive and active-high.
    {"SWEDU_0 SWEDU_MASK", Road::External, 0xd89010, &kSecure, kDone, 0xffffffff},
    {"SWEDU_15 SWEDU_POLARITY", Road::Bridge1, 0x9f60, &kSecure, kDone, 0xffffffff},
    {"SWEDU_4 no register", Road::External, 0xd8947c, &kSecure, kDone, 0xdeadbeef},
    // Real-time clock: no switch in front, so both worlds reach it.
    {"RTC RTC_CWDR", Road::External, 0xb04000, &kSecure, kDone, 0x02120000},
    {"RTC RTC_CWYR", Road::External, 0xb04030, &kNormal, kDone, 0x2000},
    {"RTC RTCPERIPHID2", Road::External, 0xb04fe8, &kSecure, kDone, 0x28},
    // The two timers: their control words differ by the assembly's setting.
    {"RTT0 RTT_CR", Road::External, 0xb0201c, &kSecure, kDone, 0x2},
    {"RTT0 RTT_CTCR", Road::External, 0xb02000, &kSecure, kDone, 0x1fff},
    {"RTT1 RTT_CR", Road::External, 0xb0301c, &kSecure, kDone, 0x0},
    {"RTT1 RTTPERIPHID2", Road::External, 0xb03fe8, &kSecure, kDone, 0x18},
    // Secure control registers: a constant, and the control word after the
    // fuse file of zeros; the normal world is aborted by their switch.
    {"SCR OTP_CONFIGREG", Road::External, 0xb05154, &kSecure, kDone, 0x74a10cb0},
    {"SCR SECR_CR", Road::External, 0xb05138, &kSecure, kDone, 0x7ff3f},
    {"SCR normal world", Road::External, 0xb05154, &kNormal, kAbort, 0},
};

TEST_F(TopComponents, EachComponentAnswersItsResetValuesThroughTheModel) {
  release_cpu_peripherals();
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(testing::Message() << c.component << " via " << road_name(c.road) << std::hex << " @0x"
                                    << c.address);
    uint32_t v = 0;
    const pv::Tx_Result r = bus(c.road).read(c.address, 32, *c.world, &v);
    EXPECT_EQ(r, c.result);
    if (c.result == kDone) {
      EXPECT_EQ(v, c.value) << std::hex << "0x" << v;
    }
  }
}

// ---- a write, then a read through the same road -----------------------------

struct WriteCase {
  const char* component;
  Road road;
  uint64_t write_address;
  uint32_t written;
  uint64_t read_address;
  uint32_t reads;
  const pv::MemoryAttributes* world;
};

const std::vector<WriteCase> kWrites = {
    {"PRCMU_REG prcm_cgating_bypass (masked)", Road::External, 0xd00134, 0xffffffff, 0xd00134, 0x3f1fbff, &kSecure},
    {"PRCMU_REG prcm_soc_clk_req (masked)", Road::Bridge2, 0x00f8, 0xffffffff, 0x00f8, 0x9, &kSecure},
    {"CLK_CTRL prcm_pllsoc1_enable sets its lock", Road::External, 0xd03094, 0x1, 0xd030a4, 0x3, &kSecure},
    {"RST_CTRL prcm_ab_rst_tempo", Road::Bridge2, 0x423c, 0x12345678, 0x423c, 0x12345678, &kSecure},
    {"PMB prcm_pmb_sens_ctrl", Road::External, 0xd05004, 0x12345678, 0xd05004, 0x12345678, &kSecure},
    {"THSENS_1 THSENS_DCORRECT (5 bits)", Road::External, 0xd06010, 0xff, 0xd06010, 0x1f, &kSecure},
    {"PWL PWL_LVR (8 bits)", Road::External, 0xd07004, 0x1ab, 0xd07004, 0xab, &kSecure},
    {"IOCTRL_0 IOCTRL_SEC0 (not masked)", Road::External, 0xd0a080, 0x12345678, 0xd0a080, 0x12345678, &kSecure},
    {"ICN_TRACKER ICN_TRACKER_IT_SET", Road::External, 0xd0b014, 0xffffffff, 0xd0b00c, 0x3f1fff, &kSecure},
    {"TBM_FUNC TBM_MIN_SLEEP_TIME", Road::External, 0xd8201c, 0x1234, 0xd8201c, 0x1234, &kSecure},
    {"TBM_TND TBM_SLEEP_MODE_ENABLE_SET", Road::Bridge1, 0x4004, 0x12345678, 0x400c, 0x12345678, &kSecure},
    {"TCOMP TCOMP_COMPARATOR_INTR_MASK", Road::External, 0xd8300c, 0xffffffff, 0xd8300c, 0xf, &kSecure},
    {"SECD_WDG SWD_RESET_INTERVAL", Road::External, 0xd85020, 0x100, 0xd85020, 0x100, &kSecure},
    {"SAATTN ATTN_SLAVE_CLEAR0", Road::External, 0xd86020, 0x8, 0xd8602c, 0x8, &kSecure},
    {"RNG RNG_CR", Road::External, 0xd8a000, 0xffffffff, 0xd8a000, 0x1ffffb, &kSecurePrivileged},
    {"SWEDU_3 SWEDU_CONFIG (2 bits)", Road::External, 0xd89300, 0xffffffff, 0xd89300, 0x3, &kSecure},
    {"BackupRAM", Road::External, 0xb00010, 0xcafef00d, 0xb00010, 0xcafef00d, &kSecure},
    {"BackupRAM last word", Road::External, 0xb003fc, 0x01020304, 0xb003fc, 0x01020304, &kSecure},
    {"RTC RTC_CWDMR (29 bits)", Road::External, 0xb04004, 0xffffffff, 0xb04004, 0x1fffffff, &kNormal},
    {"RTT0 RTT_IMSC", Road::External, 0xb02004, 0x1, 0xb02004, 0x1, &kSecure},
    {"RTT1 RTT_ITCR", Road::External, 0xb03080, 0x5, 0xb03080, 0x5, &kSecure},
    {"SCR OTP_WR_DATA", Road::External, 0xb05140, 0x89abcdef, 0xb05140, 0x89abcdef, &kSecure},
};

TEST_F(TopComponents, WritesThroughTheModelReachTheRegisters) {
  release_cpu_peripherals();
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(testing::Message() << c.component << " via " << road_name(c.road) << std::hex << " @0x"
                                    << c.write_address);
    EXPECT_EQ(bus(c.road).write(c.write_address, 32, *c.world, c.written), kDone);
    uint32_t v = 0;
    EXPECT_EQ(bus(c.road).read(c.read_address, 32, *c.world, &v), kDone);
    EXPECT_EQ(v, c.reads) << std::hex << "0x" << v;
  }
}

// The real-time clock and the timers answer the bus only while their reset
// line is released: the reset controller holds them after reset, and a write
// to its set register lets each one through.
TEST_F(TopComponents, TheClockAndTimersAnswerOnceTheResetControllerReleasesThem) {
  pv::BusMaster& b = bus(Road::External);
  uint32_t v = 0xffffffffu;
  EXPECT_EQ(b.read(0xd04698, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0xffff0000u);
  v = 0xffffffffu;
  EXPECT_EQ(b.read(0xb04000, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0u) << "RTC answered while held in reset";
  v = 0xffffffffu;
  EXPECT_EQ(b.read(0xb02000, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0u) << "RTT0 answered while held in reset";

  // Line 0 alone: the clock answers, the timers stay held.
  ASSERT_EQ(b.write(0xd04690, 32, kSecure, 0x1u), kDone);
  EXPECT_EQ(b.read(0xb04000, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0x02120000u);
  v = 0xffffffffu;
  EXPECT_EQ(b.read(0xb02000, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0u);

  ASSERT_EQ(b.write(0xd04690, 32, kSecure, 0x6u), kDone);
  EXPECT_EQ(b.read(0xd04698, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0xffff0007u);
  EXPECT_EQ(b.read(0xb02000, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0x1fffu);
  EXPECT_EQ(b.read(0xb03000, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0x1fffu);

  // Clearing line 1 holds RTT0 again.
  ASSERT_EQ(b.write(0xd04694, 32, kSecure, 0x2u), kDone);
  v = 0xffffffffu;
  EXPECT_EQ(b.read(0xb02000, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0u);
}

// The backup RAM's switch keeps the normal world out: its write ends at the
// stub beside the RAM and the secure world still reads what it wrote.
TEST_F(TopComponents, TheBackupRamKeepsNormalWorldWritesOut) {
  pv::BusMaster& b = bus(Road::External);
  ASSERT_EQ(b.write(0xb00020, 32, kSecure, 0x11223344u), kDone);
  messages_.take();
  EXPECT_EQ(b.write(0xb00020, 32, kNormal, 0x55667788u), kDone);
  EXPECT_EQ(messages_.take(), std::vector<std::string>{
                                 "W1 PRCMU.periph_prcmu.reserved_BackupRAM: component not supported: W 32 bits "
                                 "0x55667788 @0x20\n"});
  uint32_t v = 0;
  EXPECT_EQ(b.read(0xb00020, 32, kSecure, &v), kDone);
  EXPECT_EQ(v, 0x11223344u);
}

// The timers' switches follow the secure control registers' decoder
// protection: after reset the normal world is ignored; once its bit is set,
// the normal world reaches the timer.
TEST_F(TopComponents, TheTimersOpenToTheNormalWorldWithTheirProtectionBit) {
  release_cpu_peripherals();
  pv::BusMaster& b = bus(Road::External);
  uint32_t v = 0xffffffffu;
  b.read(0xb0201c, 32, kNormal, &v);
  EXPECT_NE(v, 0x2u) << "the normal world reached RTT0 before its protection bit was set";
  ASSERT_EQ(b.write(0xb05190, 32, kSecure, 1u << 9), kDone);
  v = 0;
  EXPECT_EQ(b.read(0xb0201c, 32, kNormal, &v), kDone);
  EXPECT_EQ(v, 0x2u);
  // RTT1 follows bit 10, which is still clear.
  v = 0xffffffffu;
  b.read(0xb03000, 32, kNormal, &v);
  EXPECT_NE(v, 0x1fffu) << "the normal world reached RTT1 without its protection bit";
}

}  // namespace
}  // namespace top_test
