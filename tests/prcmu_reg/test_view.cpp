// The register file's debug view: its table and identity, register access
// that bypasses every behaviour, its parameters and the bypass command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/prcmu_reg/reg_fixture.h"

namespace prcmu_reg_test {
namespace {

// The tests set two routes to the same register words side by side: the bus, where an access can
// take a semaphore, arm a timer or drive a line, and the debug view, which touches just the stored
// word. The view addresses a register by its position in the table, so bus offsets are first
// turned into positions. The other tests check what a debugger can learn about the component, the
// parameters it can set and the text command it can send. The table is shared between components,
// while the words belong to each one.
class View : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    make();
  }
};

TEST_F(View, TableIdentityAndParameters) {
  const auto& table = PRCMU_NMS::Component_CADI<Component__PRCMU_REG>::register_table();
  ASSERT_EQ(table.size(), 153u);  // 151 registers, ETFR, the end record
  const std::vector<eslapi::CADIRegInfo_t> regs = view_map(0);
  ASSERT_EQ(regs.size(), 151u);
  for (const auto& r : regs) {
    EXPECT_EQ(r.bitsWide, 32u) << r.name;
    EXPECT_STREQ(r.description, "") << r.name;
    EXPECT_EQ(r.attribute, eslapi::CADI_REG_READ_WRITE) << r.name;
    EXPECT_FALSE(r.hasSideEffects) << r.name;
  }
  // No set or clear alias, strobe or secure I2C alias is listed.
  for (const auto& r : regs) {
    const std::string name = r.name;
    // The last four characters decide. A name shorter than that would make substr throw, so the
    // check counts on longer names.
    const std::string end = name.substr(name.size() - 4);
    EXPECT_TRUE(end != "_set" && end != "_clr") << name;
    for (const char* absent : {"prcm_hwi2c_go", "prcm_hwi2c_go_sec", "prcm_hwi2c_div_sec", "prcm_hwi2c_cmd_sec",
                               "prcm_hwi2c_data123_sec", "prcm_hwi2c_sr_sec", "prcm_sem_cpu_it_clr"})
      EXPECT_NE(name, absent);
  }
  const std::vector<eslapi::CADIRegInfo_t> etfr = view_map(1);
  ASSERT_EQ(etfr.size(), 1u);
  EXPECT_STREQ(etfr[0].name, "ETFR");
  EXPECT_EQ(etfr[0].identifier, 181u);
  // ETFR has two numbers: 151, the position right after registers 0 to 150, is what reads and
  // writes use, while 181 is its identifier and the number that the target features report.
  EXPECT_EQ(etfr[0].regNumber, 151u);
  EXPECT_EQ(etfr[0].display, eslapi::CADI_REGTYPE_STRING);
  EXPECT_EQ(etfr[0].attribute, eslapi::CADI_REG_READ_ONLY);
  EXPECT_STREQ(etfr[0].description, "Extended Target Features");
  // There is room for four groups, so a count of 2 means that no further group exists.
  eslapi::CADIRegGroup_t groups[4];
  uint32_t n = 0;
  ASSERT_EQ(view().CADIRegGetGroups(0, 4, &n, groups), 0);
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(groups[0].name, "Default");
  EXPECT_STREQ(groups[1].name, "ExtendedTargetFeatureRegisterGroup");

  eslapi::CADITargetFeatures_t f;
  ASSERT_EQ(view().CADIXfaceGetFeatures(&f), 0);
  EXPECT_STREQ(f.targetName, "PRCMU_REG");
  EXPECT_STREQ(f.targetVersion, "2.3");
  EXPECT_EQ(f.pcRegNum, 0xFFFFFFFFu);
  EXPECT_TRUE(f.hasExtendedTargetFeatures);
  EXPECT_EQ(f.extendedTargetFeaturesRegNum, 181u);

  eslapi::CADIParameterInfo_t params[4];
  ASSERT_EQ(view().CADIGetParameters(0, 4, &n, params), 0);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(params[0].id, 0x10000006u);
  EXPECT_STREQ(params[0].name, "verbose");
  EXPECT_EQ(params[1].id, 0x10000000u);
  EXPECT_STREQ(params[1].name, "prcmu_start");
  eslapi::CADIParameterValue_t v;
  v.parameterID = 0x10000000;
  v.dataType = eslapi::CADI_PARAM_INT;
  // This value needs 33 bits. The parameter ends up as 1, which is what its low 32 bits hold.
  v.intValue = 0x100000001ll;
  eslapi::CADIFactoryErrorMessage_t error;
  ASSERT_EQ(view().CADISetParameters(1, &v, &error), 0);
  EXPECT_EQ(reg().prcmu_start, 1u);

  // ETFR reads the empty text and refuses writes.
  eslapi::CADIReg_t r;
  r.regNumber = 151;
  uint32_t done = 0;
  ASSERT_EQ(view().CADIRegRead(1, &r, &done, true), 0);
  EXPECT_EQ(r.bytes[0], 0u);
  EXPECT_NE(view().CADIRegWrite(1, &r, &done, true), 0);
}

TEST_F(View, RegisterAccessHasNoSideEffects) {
  harness::Recorder recorder;
  for (const char* p : {"CM4_PORESETnS", "CM4_SYSRESETn", "CM4_DBGRESETn", "tzprot_swedu", "tzprot_tcomp",
                        "tzprot_config_regs", "tzprot_timer", "m4_cid_val"})
    recorder.watch(reg(), p);
  // With verbose on, a view access that ran a bus behaviour would show up as an extra trace line.
  reg().verbose = 1;
  traces.clear();
  // Reads: the semaphore stays free, the I2C status stays, the count and
  // the DDR status show their stored words.
  EXPECT_EQ(view_read(position_of(0x400)), 0u);
  EXPECT_EQ(reg().prcm_sem, 0u);
  reg().prcm_hwi2c_sr = 2;
  // In this state a bus read returns 2 and the next one 0, as the end of the test shows. The view
  // reads 2 twice and leaves the flag alone.
  reg().i2c_status_seen = 1;
  EXPECT_EQ(view_read(position_of(0x1c0)), 2u);
  EXPECT_EQ(view_read(position_of(0x1c0)), 2u);
  EXPECT_EQ(reg().i2c_status_seen, 1u);
  write(0x0b4, 50);
  // The timer was just armed with 50, so a 9 can come only from the stored word and not from the
  // running count.
  reg().prcm_timer_0_downcount = 9;
  EXPECT_EQ(view_read(position_of(0x0b8)), 9u);
  write(0x470, 1);
  // After this request a bus read of the status would compute 0x42; the view shows the stored
  // 0x40.
  EXPECT_EQ(view_read(position_of(0x43c)), 0x40u);
  // Writes store all 32 bits and drive nothing.
  view_write(position_of(0x1c08), 0x0);
  view_write(position_of(0x1c24), 0x0);
  view_write(position_of(0x1c28), 0x7);
  view_write(position_of(0x148), 0xffffffff);
  view_write(position_of(0x1620), 0x1234);
  EXPECT_TRUE(recorder.sent.empty());
  const std::vector<std::string> lines = traces.take();
  // The two are the writes to 0x0b4 and 0x470.
  EXPECT_EQ(lines.size(), 2u) << "only the two bus writes trace";
  EXPECT_EQ(reg().prcm_m4_resetn_val, 0u);
  EXPECT_EQ(reg().prcm_cm4_service_modules_tzprot, 0u);
  reg().verbose = 0;
  EXPECT_EQ(value(0x148), 0xffffffffu);
  EXPECT_EQ(value(0x1620), 0x1234u);
  EXPECT_EQ(value(0x1c28), 0x7u);
  // The bus still sees the behaviours afterwards.
  EXPECT_EQ(value(0x400), 0u);
  // The first bus read found the semaphore free and took it, so the second reads 1: the earlier
  // view read had not used it up.
  EXPECT_EQ(value(0x400), 1u);
  EXPECT_EQ(value(0x1c0), 2u);
  EXPECT_EQ(value(0x1c0), 0u);
}

TEST_F(View, GetFeaturesBypass) {
  char buffer[64];
  auto bypass = [&](uint32_t length, const char* command, uint32_t size, char* response) {
    // The filler makes each byte that the command leaves untouched visible.
    std::memset(buffer, 'x', sizeof buffer);
    return view().CADIXfaceBypass(length, command, size, response);
  };
  const char kCmd[] = "GetFeatures";
  // The length counts the terminating zero: 11 letters plus 1. With 11 the command is not
  // recognised.
  EXPECT_EQ(bypass(12, kCmd, 64, buffer), 0);
  EXPECT_STREQ(buffer, "::MAXVIEWGEN:");
  for (size_t i = std::strlen("::MAXVIEWGEN:"); i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '\0') << i;
  EXPECT_EQ(bypass(11, kCmd, 64, buffer), eslapi::CADI_STATUS_CmdNotSupported);  // to the base
  // Only the beginning has to match, so a longer command starting with GetFeatures gets the same
  // answer.
  EXPECT_EQ(bypass(15, "GetFeaturesXYZ", 64, buffer), 0);
  EXPECT_STREQ(buffer, "::MAXVIEWGEN:");
  EXPECT_EQ(bypass(12, kCmd, 5, buffer), 0);
  // A buffer of 5 takes four characters and a terminating zero, and the byte after it stays
  // untouched. The explicit length keeps that zero in the comparison.
  EXPECT_EQ(std::string(buffer, 5), std::string("::MA\0", 5));
  EXPECT_EQ(buffer[5], 'x');
  // A response size of 0 is refused before anything is written, so the filler survives.
  EXPECT_EQ(bypass(12, kCmd, 0, buffer), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(bypass(12, kCmd, 64, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(bypass(12, nullptr, 64, buffer), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(bypass(0, kCmd, 64, buffer), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(bypass(8, "Unknown", 64, buffer), eslapi::CADI_STATUS_CmdNotSupported);
}

TEST_F(View, TwoComponentsShareTheTableAndShowTheirOwnWords) {
  auto other = harness::build<Component__PRCMU_REG>(sg::Params(), harness::Stage::Reset, "OTHER");
  other->get()->prcm_lemi1 = 0x22;
  write(0x13c, 0x11);
  const uint32_t pos = position_of(0x13c);
  EXPECT_EQ(view_read(pos), 0x11u);
  eslapi::CADIReg_t r;
  // A position found through one component is valid for the other, because both use the same
  // table.
  r.regNumber = pos;
  uint32_t done = 0;
  ASSERT_EQ(other->get()->cadi()->CADIRegRead(1, &r, &done, false), 0);
  EXPECT_EQ(r.bytes[0], 0x22u);
  // The target name is that of the component type, not the instance name OTHER.
  EXPECT_STREQ(other->get()->cadi()->targetFeatures().targetName, "PRCMU_REG");
}

}  // namespace
}  // namespace prcmu_reg_test
