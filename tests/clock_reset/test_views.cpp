// The debug views of the three blocks: their register tables, ETFR, target
// information and parameters, direct access to the words without effects,
// and the bypass command.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clock_reset/pmb.h"
#include "clock_reset/prcmu_clkctrl.h"
#include "clock_reset/prcmu_reset_ctrl.h"
#include "tests/support/harness.h"

namespace {

using PRCMU_NMS::Component__PMB;
using PRCMU_NMS::Component__PRCMU_CLKCTRL;
using PRCMU_NMS::Component__PRCMU_RESET_CTRL;
using harness::Sent;

// What a view lists: its groups' sizes, the registers' names and ids in
// order, and ETFR.
struct Listing {
  std::vector<std::string> names;
  std::vector<uint32_t> ids;
  uint32_t etfr_id = 0;
  uint32_t etfr_number = 0;
};

// Collects what the view lists and checks along the way that it has two groups. Most checks here
// don't stop the caller, so a wrong group count shows up as several failures in the test that
// called it. The counter n is reused by the three queries, so its meaning changes from groups to
// registers.
Listing list(sg::CADIBase& view) {
  Listing l;
  eslapi::CADIRegGroup_t groups[4];
  uint32_t n = 0;
  EXPECT_EQ(view.CADIRegGetGroups(0, 4, &n, groups), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, 2u);
  EXPECT_STREQ(groups[0].name, "Default");
  EXPECT_STREQ(groups[1].name, "ExtendedTargetFeatureRegisterGroup");
  // The buffer is sized from the count the view reported for group 0, so the map query below can
  // return the whole group in one call.
  std::vector<eslapi::CADIRegInfo_t> regs(groups[0].numRegsInGroup);
  EXPECT_EQ(view.CADIRegGetMap(0, 0, static_cast<uint32_t>(regs.size()), &n, regs.data()), eslapi::CADI_STATUS_OK);
  for (uint32_t i = 0; i < n; ++i) {
    l.names.push_back(regs[i].name);
    l.ids.push_back(regs[i].identifier);
    EXPECT_EQ(regs[i].bitsWide, 32u);
    EXPECT_EQ(regs[i].attribute, eslapi::CADI_REG_READ_WRITE);
  }
  // Group 1 is asked for one register only. Its identifier and its register number are both kept,
  // because they differ: the clock controller's are 0x3001 and 95.
  eslapi::CADIRegInfo_t etfr;
  EXPECT_EQ(view.CADIRegGetMap(1, 0, 1, &n, &etfr), eslapi::CADI_STATUS_OK);
  EXPECT_STREQ(etfr.name, "ETFR");
  EXPECT_STREQ(etfr.description, "Extended Target Features");
  EXPECT_EQ(etfr.attribute, eslapi::CADI_REG_READ_ONLY);
  l.etfr_id = etfr.identifier;
  l.etfr_number = etfr.regNumber;
  return l;
}

// Packs v with the lowest byte first: 0xC0FFEE becomes EE FF C0 00. Only the first four bytes are
// set here, enough for the 32-bit registers of group 0.
eslapi::CADIReg_t value_reg(uint32_t number, uint32_t v) {
  eslapi::CADIReg_t r;
  r.regNumber = number;
  for (int b = 0; b < 4; ++b) r.bytes[b] = static_cast<uint8_t>(v >> (8 * b));
  return r;
}

// The index in group 0 serves as the regNumber for reads and writes, so the listing must keep the
// view's order. A missing name records a failure and returns 0, so the test then goes on with the
// first register.
uint32_t position(const Listing& l, const std::string& name) {
  for (size_t i = 0; i < l.names.size(); ++i)
    if (l.names[i] == name) return static_cast<uint32_t>(i);
  ADD_FAILURE() << name << " is not listed";
  return 0;
}

// Checks what the three views share, with the differing values passed in. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void check_common(sg::CADIBase& view, const char* name, const char* version, uint32_t etfr_id, uint32_t params) {
  eslapi::CADITargetFeatures_t f;
  ASSERT_EQ(view.CADIXfaceGetFeatures(&f), eslapi::CADI_STATUS_OK);
  EXPECT_STREQ(f.targetName, name);
  EXPECT_STREQ(f.targetVersion, version);
  EXPECT_TRUE(f.hasExtendedTargetFeatures);
  // The feature record names ETFR by its identifier, not by the register number that CADIRegRead
  // takes.
  EXPECT_EQ(f.extendedTargetFeaturesRegNum, etfr_id);
  EXPECT_EQ(f.pcRegNum, 0xFFFFFFFFu);
  eslapi::CADIParameterInfo_t infos[10];
  uint32_t n = 0;
  EXPECT_EQ(view.CADIGetParameters(0, 10, &n, infos), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, params);
  // "GetFeatures" counts its NUL: 12 characters, cut to a 5-byte buffer.
  char response[5];
  // The answer is cut to four characters and a NUL, so the 5-byte buffer still ends as a string
  // and can be compared as one.
  EXPECT_EQ(view.CADIXfaceBypass(12, "GetFeatures", sizeof response, response), eslapi::CADI_STATUS_OK);
  EXPECT_STREQ(response, "::MA");
  // With a length of 11 the NUL is left out and the command is refused. The two calls after it
  // cover a response buffer of no bytes and a command of no bytes, both reported as an illegal
  // argument.
  EXPECT_NE(view.CADIXfaceBypass(11, "GetFeatures", sizeof response, response), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(view.CADIXfaceBypass(12, "GetFeatures", 0, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(view.CADIXfaceBypass(0, "GetFeatures", sizeof response, response), eslapi::CADI_STATUS_IllegalArgument);
  // ETFR reads the empty text.
  eslapi::CADIReg_t etfr;
  etfr.regNumber = 0;
  eslapi::CADIRegInfo_t info;
  uint32_t got = 0;
  view.CADIRegGetMap(1, 0, 1, &got, &info);
  // The register number is taken from the view because it depends on how many registers the block
  // lists.
  etfr.regNumber = info.regNumber;
  uint32_t done = 0;
  EXPECT_EQ(view.CADIRegRead(1, &etfr, &done, false), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(etfr.bytes[0], 0);
}

// The diagnostics are silenced for the length of each test and switched back on afterwards, so
// that other tests are not affected. Each test builds its block as a local variable, so the block
// is destroyed before the bus and the recorder it is connected to.
class ViewTest : public testing::Test {
 protected:
  void SetUp() override { sg::set_diag_quiet(true); }
  void TearDown() override { sg::set_diag_quiet(false); }
  harness::TraceCapture traces;
  harness::MessageCapture messages;
  harness::Bus bus;
  harness::Recorder rec;
};

TEST_F(ViewTest, ClockControllerView) {
  auto b = harness::build<Component__PRCMU_CLKCTRL>(harness::params({{"verbose", "3"}}), harness::Stage::Initialised,
                                                    "CLK_CTRL");
  Component__PRCMU_CLKCTRL& c = *b->get();
  // The recorder is joined to each master port before the reset, so a send on any of them would be
  // seen. What the reset itself sends is dropped by rec.clear() further down.
  for (const sg::PublishedPort& p : c.publishedPorts())
    if (p.direction == sg::PortDirection::Master) rec.watch(c, p.name);
  b->control.reset(0);
  bus.attach(b->port("pvbus_s"));
  sg::CADIBase& view = *c.cadi();
  const Listing l = list(view);
  ASSERT_EQ(l.names.size(), 95u);  // 96 entries with ETFR
  EXPECT_EQ(l.names.front(), "prcm_armclkfix_mgt");
  EXPECT_EQ(l.ids.front(), 0x3000u);
  EXPECT_EQ(l.names.back(), "prcm_adss_main_clk");
  EXPECT_EQ(l.ids.back(), 0x384cu);
  // Strictly rising ids also prove that no id is listed twice.
  for (size_t i = 1; i < l.ids.size(); ++i) EXPECT_LT(l.ids[i - 1], l.ids[i]);
  for (const std::string& n : l.names) {
    EXPECT_EQ(n.find("_set"), std::string::npos) << n;
    EXPECT_EQ(n.find("_clr"), std::string::npos) << n;
  }
  // In the three blocks the ETFR id is the first register's id plus one, here 0x3000 + 1. Its
  // number follows the 95 ordinary registers, which take 0 to 94.
  EXPECT_EQ(l.etfr_id, 0x3001u);
  EXPECT_EQ(l.etfr_number, 95u);
  check_common(view, "PRCMU_CLKCTRL", "2.1", 0x3001, 7);

  // A read returns the word, without a trace even at verbose 3.
  traces.clear();
  // Both records are emptied here so that the checks for silence below cover the debug accesses
  // alone.
  rec.clear();
  eslapi::CADIReg_t r;
  r.regNumber = position(l, "prcm_pllsoc0_freq");
  uint32_t done = 0;
  ASSERT_EQ(view.CADIRegRead(1, &r, &done, true), eslapi::CADI_STATUS_OK);
  // The bytes come lowest first: 3e, 01 and 03 give 0x3013e. The fourth byte is not compared.
  EXPECT_EQ(r.bytes[0] | (r.bytes[1] << 8) | (r.bytes[2] << 16), 0x3013e);
  // The read-only status takes a debugger's write; bus reads return it.
  eslapi::CADIReg_t w = value_reg(position(l, "prcm_osc_status"), 0x5a);
  ASSERT_EQ(view.CADIRegWrite(1, &w, &done, true), eslapi::CADI_STATUS_OK);
  // A write of the enable word sends nothing ...
  eslapi::CADIReg_t en = value_reg(position(l, "prcm_yyclken0_mgt_val"), 0x40b929 | 0x800);
  ASSERT_EQ(view.CADIRegWrite(1, &en, &done, true), eslapi::CADI_STATUS_OK);
  EXPECT_TRUE(traces.texts().empty());
  EXPECT_TRUE(rec.sent.empty());
  // The fields are read directly, which shows that the debug writes reached the words themselves
  // before any bus access takes part.
  EXPECT_EQ(c.prcm_osc_status, 0x5au);
  EXPECT_EQ(c.prcm_yyclken0_mgt_val, 0x40b929u | 0x800u);
  const int64_t quiet = 0;
  c.parameter_write_func(0x10000006, &quiet);
  EXPECT_EQ(bus.read(0x30a0).data & 0xFFFFFFFF, 0x5au);
  // ... until a bus write to its set alias ORs into it and re-sends the
  // group with the flags it now derives.
  bus.write(0x3514, 0x10);
  // Bit 4 was clear in the debugger's word, so the low byte goes from 0x29 to 0x39 and the other
  // bits stay.
  EXPECT_EQ(c.prcm_yyclken0_mgt_val, 0x40b939u | 0x800u);
  const std::vector<Sent> got = rec.take();
  // Taking front() of an empty vector is undefined, so the test stops here if nothing was sent.
  // Only the first message is compared; the number of messages is left open.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), (Sent{"per1_clk", 0, 5200000, 1}));
}

TEST_F(ViewTest, ResetControllerView) {
  auto b = harness::build<Component__PRCMU_RESET_CTRL>(harness::params({{"verbose", "1"}}),
                                                       harness::Stage::Reset, "RST_CTRL");
  Component__PRCMU_RESET_CTRL& r = *b->get();
  // The block has already been through its reset when the recorder is joined, so the reset's own
  // drives are not recorded. Only this one port is watched, the one driven by the ab_resetn word
  // written below.
  rec.watch(r, "ab_resetn");
  bus.attach(b->port("pvbus_s"));
  sg::CADIBase& view = *r.cadi();
  const Listing l = list(view);
  EXPECT_EQ(l.names, (std::vector<std::string>{
                         "prcm_soc_resetn_1_val", "prcm_a53_resetn_val", "prcm_gpio_resetn_val",
                         "prcm_ab_resetn_val", "prcm_cpu_reset_status", "prcm_swd_rst_tempo", "prcm_ab_rst_tempo",
                         "prcm_soc_resetn_2_val", "prcm_dsi_sw_reset_val", "prcm_aud_sen_resetn_val",
                         "prcm_soc_resetn_3_val", "prcm_prcmu_ss_resetn_val", "prcm_smmu_resetn_val",
                         "prcm_non_secure_mem_initn_val"}));  // 15 entries with ETFR
  EXPECT_EQ(l.ids.front(), 0x41ecu);
  EXPECT_EQ(l.ids.back(), 0x4828u);
  EXPECT_EQ(l.etfr_id, 0x41edu);
  check_common(view, "PRCMU_RESET_CTRL", "2.1", 0x41ed, 3);

  // Writes replace the words without traces or drives, the read-only status too.
  traces.clear();
  uint32_t done = 0;
  // Both registers go in a single call, which shows that the view handles an array of registers
  // and not just the first.
  eslapi::CADIReg_t w[2] = {value_reg(position(l, "prcm_cpu_reset_status"), 0x9),
                            value_reg(position(l, "prcm_ab_resetn_val"), 0xf)};
  ASSERT_EQ(view.CADIRegWrite(2, w, &done, true), eslapi::CADI_STATUS_OK);
  EXPECT_TRUE(traces.texts().empty());
  EXPECT_TRUE(rec.sent.empty());
  EXPECT_EQ(r.prcm_cpu_reset_status, 0x9u);
  const int64_t quiet = 0;
  r.parameter_write_func(0x10000006, &quiet);
  EXPECT_EQ(bus.read(0x4220).data & 0xFFFFFFFF, 0x9u);
  // A bus set then starts from the debugger's word.
  bus.write(0x4214, 0x10);
  // 0x0f from the debugger OR 0x10 from the bus gives 0x1f. Only bit 4 is new, so a single drive
  // with index 4 follows; bits 0 to 3, set silently by the debugger, are not driven later either.
  EXPECT_EQ(bus.read(0x421c).data & 0xFFFFFFFF, 0x1fu);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"ab_resetn", 4, harness::kClear, 1}}));
}

TEST_F(ViewTest, PmbView) {
  auto b = harness::build<Component__PMB>(harness::params({{"verbose", "1"}}), harness::Stage::Reset, "PMB");
  Component__PMB& p = *b->get();
  bus.attach(b->port("pvbus_s"));
  sg::CADIBase& view = *p.cadi();
  const Listing l = list(view);
  EXPECT_EQ(l.names,
            (std::vector<std::string>{"prcm_pmb_sens_ctrl", "prcm_pmb_ref_counter", "prcm_pmb_sensor_status"}));
  EXPECT_EQ(l.ids, (std::vector<uint32_t>{0x5004, 0x5008, 0x500c}));
  EXPECT_EQ(l.etfr_id, 0x5005u);
  check_common(view, "PMB", "13.1", 0x5005, 1);

  traces.clear();
  uint32_t done = 0;
  // Register number 2 is the third name in the list above, prcm_pmb_sensor_status, whose id 0x500c
  // is also the address the bus read uses.
  eslapi::CADIReg_t w = value_reg(2, 0xC0FFEE);
  ASSERT_EQ(view.CADIRegWrite(1, &w, &done, true), eslapi::CADI_STATUS_OK);
  EXPECT_TRUE(traces.texts().empty());
  EXPECT_EQ(bus.read(0x500c).data & 0xFFFFFFFF, 0xC0FFEEu);
}

}  // namespace
