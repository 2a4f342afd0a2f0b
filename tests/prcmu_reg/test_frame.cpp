// The register file's frame: what its reset drives and in which order, the
// start parameter, the timers after reset, the parameter accessors, and the
// state it has from construction on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/prcmu_reg/reg_fixture.h"

namespace prcmu_reg_test {
namespace {

// Compares the calls a reset makes on the output ports with a list worked out by hand from the
// registers' reset values. The ports named here feed one recorder, so the order across ports is
// checked as well as the values. reset_drives builds the expected list, and a watched port that it
// leaves out, such as tbm_ctrl or it_sem, has to stay silent during the reset. A test first makes
// the register file at the stage it needs, then watches ports, and only then resets, because the
// recorder needs an existing instance to attach to.
const char* const kOutputs[] = {
    "CM4_PORESETnS",
    "CM4_SYSRESETn",
    "CM4_DBGRESETn",
    "esram01_initn",
    "prcmu_initn",
    "vusk_initn",
    "secper_initn",
    "bram_initn",
    "boot_rom_initn",
    "aon_ips_resetn",
    "sec_mbox_it",
    "cm4_sec_it",
    "mbox_cpu_it",
    "arm_fiq",
    "arm_irq",
    "mbox_cm4_it",
    "tbm_ctrl",
    "it_sem",
    "hwi2c_intr",
    "tzprot_swedu",
    "tzprot_tcomp",
    "tzprot_config_regs",
    "tzprot_timer",
    "ape_others_ss_sleep",
    "ape_others_ss_stdby",
    "prcm_spareout_sec_val",
    "m4_cid_val",
};

void lines(std::vector<Sent>& out, const char* port, std::initializer_list<unsigned> elements, uint64_t state) {
  for (unsigned e : elements) out.push_back({port, e, state});
}
void all_lines(std::vector<Sent>& out, const char* port, unsigned count, uint64_t state) {
  for (unsigned e = 0; e < count; ++e) out.push_back({port, e, state});
}

// Everything a reset drives from the reset values, in order.
std::vector<Sent> reset_drives(bool started) {
  // The comparison is exact, so moving, adding or dropping one drive in the reset breaks it, even
  // when the final line levels stay the same.
  std::vector<Sent> e;
  all_lines(e, "aon_ips_resetn", 32, kSet);  // all held first
  // The three CM4 lines are the only drives that depend on the start parameter: kClear releases
  // them and kSet holds them.
  const uint64_t m4 = started ? kClear : kSet;
  lines(e, "CM4_PORESETnS", {0}, m4);
  lines(e, "CM4_SYSRESETn", {0}, m4);
  lines(e, "CM4_DBGRESETn", {0}, m4);
  // 0x75: bit 3 is 0, bits 0, 2, 4, 5, 6 are 1 (bit 1 drives nothing).
  lines(e, "vusk_initn", {0}, kClear);
  for (const char* p : {"esram01_initn", "prcmu_initn", "secper_initn", "bram_initn", "boot_rom_initn"})
    lines(e, p, {0}, kSet);
  // 0xc97dbb77 releases these.
  lines(e, "aon_ips_resetn", {0, 1, 2, 4, 5, 6, 8, 9, 11, 12, 13, 15, 16, 18, 19, 20, 21, 22, 24, 27, 30, 31}, kClear);
  all_lines(e, "mbox_cpu_it", 8, kClear);  // 0xff00
  all_lines(e, "arm_fiq", 4, kSet);
  all_lines(e, "arm_irq", 4, kSet);
  all_lines(e, "sec_mbox_it", 4, kClear);
  all_lines(e, "cm4_sec_it", 4, kClear);
  all_lines(e, "mbox_cm4_it", 8, kClear);
  // These four come from prcm_cm4_service_modules_tzprot, whose reset value is 0x1f.
  for (const char* p : {"tzprot_swedu", "tzprot_tcomp", "tzprot_config_regs", "tzprot_timer"}) lines(e, p, {0}, kSet);
  lines(e, "ape_others_ss_sleep", {0}, kSet);  // 0x62aac455: bits 14 and 29 are 1
  lines(e, "ape_others_ss_stdby", {0}, kSet);
  return e;
}

class Frame : public RegTest {
 protected:
  // ASSERT_TRUE leaves only this helper when a port cannot be watched; the calling test is marked
  // as failed but runs on.
  void watch_outputs() {
    for (const char* p : kOutputs) ASSERT_TRUE(recorder.watch(reg(), p)) << p;
  }
  harness::Recorder recorder;
};

TEST_F(Frame, ResetDrivesTheOutputsFromTheResetValuesEveryTime) {
  make(sg::Params(), harness::Stage::Initialised);
  watch_outputs();
  EXPECT_TRUE(recorder.sent.empty()) << "construction and init drive nothing";
  reset();
  EXPECT_EQ(recorder.take(), reset_drives(false));
  EXPECT_EQ(value(0x1c08), 0x4u);  // all three CM4 lines held, the register reads 4

  // Outputs follow the registers restored by the reset, not their values before.
  write(0x1048, 0);
  // These writes move registers away from their reset values, so a reset that drove its outputs
  // before restoring the registers would produce a different list.
  write(0x0494, 0);
  write(0x00fc, 0xff);
  write(0x10e8, 0xff);
  write(0x1808, 0);
  write(0x283c, 0xff);
  write(0x1c28, 3);
  write(0x184c, 1);
  write(0x1c24, 0);
  write(0x02d8, 0);
  // Drops the calls caused by the writes themselves, so that the next comparison sees the second
  // reset alone.
  recorder.clear();
  reset();
  EXPECT_EQ(recorder.take(), reset_drives(false));
}

TEST_F(Frame, StartParameterDecidesTheCm4ResetLines) {
  const struct {
    const char* prcmu_start;
    const char* verbose;
    // Expected reading of 0x1c08 after the reset; it also decides below whether the parameter must
    // read back as 1 or 0.
    uint32_t m4_resetn_val;
    uint64_t lines;
    const char* line;  // trace of the reset, or null for none
  } cases[] = {
      {"0", "1", 0x4, kSet, "PRCMU_REG: LEAVING PRCMU OFF\n"},
      {"1", "1", 0x7, kClear, "PRCMU_REG: STARTING PRCMU\n"},
      {"0x100000000", "1", 0x4, kSet, "PRCMU_REG: LEAVING PRCMU OFF\n"},  // low 32 bits only
      {"1", "0", 0x7, kClear, nullptr},
      {"0", "0", 0x4, kSet, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("prcmu_start ") + c.prcmu_start + " verbose " + c.verbose);
    make(harness::params({{"prcmu_start", c.prcmu_start}, {"verbose", c.verbose}}), harness::Stage::Initialised);
    // Each pass makes a new register file, so the ports have to be watched again every time.
    for (const char* p : {"CM4_PORESETnS", "CM4_SYSRESETn", "CM4_DBGRESETn"}) recorder.watch(reg(), p);
    traces.clear();
    reset();
    EXPECT_EQ(recorder.take(),
              (std::vector<Sent>{
                  {"CM4_PORESETnS", 0, c.lines}, {"CM4_SYSRESETn", 0, c.lines}, {"CM4_DBGRESETn", 0, c.lines}}));
    const std::string all = traces.text();
    // Both texts are searched for in every case, so the wrong message fails as well as an absent
    // one, and with verbose 0 neither may appear.
    for (const char* l : {"PRCMU_REG: LEAVING PRCMU OFF\n", "PRCMU_REG: STARTING PRCMU\n"}) {
      const bool expected = c.line != nullptr && std::string(c.line) == l;
      EXPECT_EQ(all.find(l) != std::string::npos, expected) << l;
    }
    // Starts at -1, which no case expects, so an accessor that returned 0 without storing a value
    // would be caught. For 0x100000000 the stored value is 0, the low 32 bits.
    int64_t start = -1;
    EXPECT_EQ(reg().parameter_read_func(0x10000000, &start), 0);
    EXPECT_EQ(start, c.m4_resetn_val == 0x7 ? 1 : 0);
    EXPECT_EQ(value(0x1c08), c.m4_resetn_val);
  }
}

TEST_F(Frame, ResetLeavesEveryTimerIdle) {
  make();
  // Writing a reference value is enough to arm its timer here; no mode register is written. The
  // check before the reset proves that the timers were running, so the idle check after it means
  // something.
  for (uint32_t ref : {0x0b4u, 0x0c0u, 0x0ccu, 0x338u, 0x450u, 0x45cu}) write(ref, 100);
  const char* timers[] = {"timer0", "timer1", "timer2", "timer3", "timer4", "timer5"};
  for (const char* t : timers) EXPECT_TRUE(reg().child_as<sg::ClockTimer>(t)->isSet()) << t;
  reset();
  for (const char* t : timers) EXPECT_FALSE(reg().child_as<sg::ClockTimer>(t)->isSet()) << t;
  EXPECT_EQ(value(0x0b4), 0u);
}

TEST_F(Frame, UnconnectedLinesDrivenWithoutATestReachThePlatformDiagnostic) {
  make(sg::Params(), harness::Stage::Initialised);
  // Only the difference is compared, since the count may already be above zero from earlier work.
  const uint64_t before = sg::undefined_behaviour_count();
  reset();
  // The four protection lines and the two APE requests; the tested lines are skipped.
  EXPECT_EQ(sg::undefined_behaviour_count() - before, 6u);
}

TEST_F(Frame, ParameterAccessors) {
  make();
  Component__PRCMU_REG& r = reg();
  EXPECT_EQ(r.paramNameToParamAccessFuncID("prcmu_start"), 0x10000000u);
  EXPECT_EQ(r.paramNameToParamAccessFuncID("verbose"), 0x10000006u);
  const int64_t big = 0x1FFFFFFFEll;
  EXPECT_EQ(r.parameter_write_func(0x10000006, &big), 0);
  int64_t v = 0;
  EXPECT_EQ(r.parameter_read_func(0x10000006, &v), 0);
  // Sign extension of 0xFFFFFFFE would give -2 instead, so this pins the widening as unsigned.
  EXPECT_EQ(v, 0xFFFFFFFEll);  // the low 32 bits, zero-extended
  EXPECT_EQ(r.parameter_read_func(0x10000006, nullptr), 3);
  EXPECT_EQ(r.parameter_write_func(0x10000000, nullptr), 3);

  traces.clear();
  std::string text;
  EXPECT_EQ(r.parameter_write_func(0x10000099, &big), 1);
  EXPECT_EQ(r.parameter_read_func(0x10000099, &v), 1);
  // The string accessors refuse even the ids that the integer accessors accept, with the same
  // return code 1 as an unknown id.
  EXPECT_EQ(r.parameter_write_string_func(0x10000006, "1"), 1);
  EXPECT_EQ(r.parameter_read_string_func(0x10000000, text), 1);
  EXPECT_EQ(traces.texts(),
            (std::vector<std::string>{
                "error: Component__PRCMU_REG::parameter_write_func: undefined parameter id '0x10000099'\n",
                "error: Component__PRCMU_REG::parameter_read_func: undefined parameter id '0x10000099'\n",
                "error: Component__PRCMU_REG::parameter_write_string_func: undefined parameter id "
                "'0x10000006'\n",
                "error: Component__PRCMU_REG::parameter_read_string_func: undefined parameter id "
                "'0x10000000'\n",
            }));
}

TEST_F(Frame, BeforeTheFirstResetTheRegistersHoldTheirResetValuesAndTheInternalWordsAreIdle) {
  // The register file is only constructed at this point, so these values come from construction
  // and not from init or a reset.
  make(sg::Params(), harness::Stage::Constructed);
  EXPECT_EQ(reg().i2c_status_seen, 0u);
  EXPECT_EQ(reg().ddr_handshake_state, 0u);
  EXPECT_EQ(value(0x043c), 0x40u);  // frequency code 2, handshake idle
  EXPECT_EQ(value(0x1c08), 0x4u);
  EXPECT_EQ(value(0x1048), 0xc97dbb77u);
  EXPECT_EQ(reg().getClassName(), "Component__PRCMU_REG");
  EXPECT_EQ(reg().control_port__getProperty("version"), "2.3");
  EXPECT_EQ(reg().control_port__getProperty("description"), "PRCMU_REG");
  EXPECT_EQ(reg().control_port__getProperty("component_type"), "Other");
}

}  // namespace
}  // namespace prcmu_reg_test
