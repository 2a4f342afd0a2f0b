// What register writes drive: the order and levels of each group's lines,
// the lines skipped while unconnected, the protection lines, the APE
// requests and the two value outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/prcmu_reg/reg_fixture.h"

namespace prcmu_reg_test {
namespace {

// Each test connects a recorder to chosen output ports, writes registers and compares the exact
// ordered list of sends with the expected one. Taking the recorded sends also empties the list, so
// an expectation covers only the writes since the last one. Watching a port is what connects it
// here, so the ports a test leaves out stay unconnected. Where traces are compared, verbose is
// switched on and the captured lines are cleared just before the write, which leaves only the
// lines of that write.
class Outputs : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    make();
  }
  // ASSERT_TRUE returns from this helper only: a port that can't be watched fails the test by
  // name, but the test body still goes on.
  void watch(std::initializer_list<const char*> ports) {
    for (const char* p : ports) ASSERT_TRUE(recorder.watch(reg(), p)) << p;
  }
  // Builds the expected sends for elements 0 to count - 1 in ascending order, all at one level.
  // Vectors compare position by position, so the order is checked too.
  std::vector<Sent> all(const char* port, unsigned count, uint64_t state) {
    std::vector<Sent> out;
    for (unsigned e = 0; e < count; ++e) out.push_back({port, e, state});
    return out;
  }
  harness::Recorder recorder;
};

// 0x5 has bits 0 and 2 set and bit 1 clear. The line of bit 1, CM4_SYSRESETn, is therefore sent
// first as Set, then those of bits 0 and 2 as Clear: a 0 bit sets its line.
TEST_F(Outputs, ValueWriteDrivesTheZeroBitsFirstThenTheOnes) {
  watch({"CM4_PORESETnS", "CM4_SYSRESETn", "CM4_DBGRESETn"});
  reg().verbose = 1;
  traces.clear();
  write(0x1c08, 0x5);
  EXPECT_EQ(
      recorder.take(),
      (std::vector<Sent>{{"CM4_SYSRESETn", 0, kSet}, {"CM4_PORESETnS", 0, kClear}, {"CM4_DBGRESETn", 0, kClear}}));
  EXPECT_EQ(traces.take(), (std::vector<std::string>{
                               "PRCMU_REG: W prcm_m4_resetn_val 0x5 @0x1c08\n",
                               "PRCMU_REG: CM4_SYSRESETn.setValue(sg::Signal::Set)\n",
                               "PRCMU_REG: CM4_PORESETnS.setValue(sg::Signal::Clear)\n",
                               "PRCMU_REG: CM4_DBGRESETn.setValue(sg::Signal::Clear)\n",
                           }));
  // Set and clear drive only the lines of their 1 bits; 0 drives nothing.
  write(0x1c04, 0x1);
  write(0x1c00, 0x2);
  write(0x1c00, 0x0);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"CM4_PORESETnS", 0, kSet}, {"CM4_SYSRESETn", 0, kClear}}));
  // The word went from 0x5 to 0x4 when bit 0 was cleared through 0x1c04, then to 0x6 when bit 1
  // was set through 0x1c00.
  EXPECT_EQ(value(0x1c08), 0x6u);
}

TEST_F(Outputs, AonResetValueZeroHoldsEveryLineWithItsTwoTraceLines) {
  watch({"aon_ips_resetn"});
  reg().verbose = 1;
  traces.clear();
  write(0x1048, 0);
  // The mask of zero bits is 0xffffffff, so all 32 lines go Set. The mask of ones is 0x0 and
  // drives nothing, yet still gets its trace line.
  EXPECT_EQ(recorder.take(), all("aon_ips_resetn", 32, kSet));
  EXPECT_EQ(traces.take(), (std::vector<std::string>{
                               "PRCMU_REG: W prcm_aon_ips_resetn_val 0x0 @0x1048\n",
                               "Clr p4: prcm_aon_ips_resetn_val = 0xffffffff\n",
                               "Set p4: prcm_aon_ips_resetn_val = 0x0\n",
                           }));
  // Bits 0 and 31 are the two ends of the group; setting them releases just those lines to Clear.
  write(0x1040, 0x80000001);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"aon_ips_resetn", 0, kClear}, {"aon_ips_resetn", 31, kClear}}));
}

TEST_F(Outputs, MailboxLinesSkipAnUnconnectedElement) {
  // Elements are bound one at a time so that element 3 stays without a receiver.
  for (unsigned e = 0; e < 8; ++e)
    if (e != 3) recorder.watch_port(reg_->port("mbox_cm4_it", e), "mbox_cm4_it", e);
  watch({"mbox_cpu_it", "arm_fiq", "arm_irq", "sec_mbox_it", "cm4_sec_it"});
  write(0x00fc, 0x1ff);  // keeps 0xff, drives all eight Set
  std::vector<Sent> e;
  for (unsigned k : {0u, 1u, 2u, 4u, 5u, 6u, 7u}) e.push_back({"mbox_cm4_it", k, kSet});
  EXPECT_EQ(recorder.take(), e);
  write(0x0104, 0x100);  // no bit within the group's eight
  write(0x0100, 0x8);    // only the unconnected element
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_EQ(value(0x00fc), 0xffu);
  write(0x0104, 0x5);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"mbox_cm4_it", 0, kClear}, {"mbox_cm4_it", 2, kClear}}));

  write(0x0490, 0x100);
  write(0x0490, 0x1000);
  write(0x0490, 0x10000);  // stored, drives nothing
  write(0x048c, 0x80);
  EXPECT_EQ(recorder.take(),
            (std::vector<Sent>{{"arm_fiq", 0, kSet}, {"arm_irq", 0, kSet}, {"mbox_cpu_it", 7, kClear}}));
  // Bits 8, 12 and 16 read back as set, although bit 16 has no line, and bit 7, written to 0x048c,
  // reads 0.
  EXPECT_EQ(value(0x0494), 0x1ff00u);
  // The element is not always the bit number: bit 0 drives sec_mbox_it 0, while bit 7 drives
  // cm4_sec_it 3.
  write(0x10e0, 0x81);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"sec_mbox_it", 0, kSet}, {"cm4_sec_it", 3, kSet}}));
}

TEST_F(Outputs, MemoryInitLinesAndTimeBaseControl) {
  watch({"esram01_initn", "prcmu_initn", "vusk_initn", "secper_initn", "bram_initn", "boot_rom_initn", "tbm_ctrl"});
  write(0x1800, 0x2);  // bit 1 drives nothing
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_EQ(value(0x1808), 0x77u);
  // 0x41 clears bits 0 and 6. Here a cleared bit clears its line, the reverse of the reset groups
  // above.
  write(0x1804, 0x41);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"esram01_initn", 0, kClear}, {"boot_rom_initn", 0, kClear}}));
  // The same value twice drives every line both times.
  write(0x283c, 0x81);
  write(0x283c, 0x81);
  // For 0x81, the zero bits 1 to 6 are sent first, then the ones, 0 and 7.
  std::vector<Sent> once = {{"tbm_ctrl", 1, kClear}, {"tbm_ctrl", 2, kClear}, {"tbm_ctrl", 3, kClear},
                            {"tbm_ctrl", 4, kClear}, {"tbm_ctrl", 5, kClear}, {"tbm_ctrl", 6, kClear},
                            {"tbm_ctrl", 0, kSet},   {"tbm_ctrl", 7, kSet}};
  std::vector<Sent> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(recorder.take(), twice);
}

TEST_F(Outputs, ProtectionLinesApeRequestsAndValues) {
  watch({"tzprot_swedu", "tzprot_tcomp", "tzprot_config_regs", "tzprot_timer", "ape_others_ss_sleep",
         "ape_others_ss_stdby", "m4_cid_val"});
  // One write sends all four lines. The Set of tzprot_swedu comes before the three Clears, so this
  // group doesn't follow the zeros-first order.
  write(0x1c24, 0x10);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"tzprot_swedu", 0, kSet},
                                                {"tzprot_tcomp", 0, kClear},
                                                {"tzprot_config_regs", 0, kClear},
                                                {"tzprot_timer", 0, kClear}}));
  reg().verbose = 1;
  traces.clear();
  // The single bit 14 moves two lines in opposite directions: clearing it clears the sleep line
  // and sets the standby line.
  write(0x02d4, 0x4000);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"ape_others_ss_sleep", 0, kClear}, {"ape_others_ss_stdby", 0, kSet}}));
  EXPECT_EQ(traces.take(), (std::vector<std::string>{
                               "PRCMU_REG: W prcm_non_secure_mem_ctrl_clr 0x4000 @0x2d4\n",
                               "PRCMU_REG: Clearing signal ape_others_ss_sleep\n",
                               "PRCMU_REG: Setting signal ape_others_ss_stdby\n",
                           }));
  write(0x1c28, 0x25);
  EXPECT_EQ(recorder.take(), (std::vector<Sent>{{"m4_cid_val", 0, 0x25}}));
}

TEST_F(Outputs, SpareOutputIsSentOnlyWhileConnected) {
  write(0x184c, 0x11);  // unconnected: stored, nothing sent, no diagnostic
  EXPECT_EQ(value(0x184c), 0x11u);
  // Connecting does not replay the stored 0x11: only the two later writes show up, and the second
  // is sent although the value is unchanged.
  watch({"prcm_spareout_sec_val"});
  write(0x184c, 0x30);
  write(0x184c, 0x30);
  EXPECT_EQ(recorder.take(),
            (std::vector<Sent>{{"prcm_spareout_sec_val", 0, 0x30}, {"prcm_spareout_sec_val", 0, 0x30}}));
}

}  // namespace
}  // namespace prcmu_reg_test
