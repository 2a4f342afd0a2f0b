// The shared peripherals assembly: its 132 published ports in order with
// every child port they pass through to, the lines between the children and
// the ports left open, the decoder windows, the parameters it forces and
// re-defaults, and the lifecycle fan-out.  Of the register file, the clock
// and reset controllers and the PMB only the ports are used.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clock_reset/prcmu_clkctrl.h"
#include "clock_reset/prcmu_reset_ctrl.h"
#include "common/device_state_wr.h"
#include "prcmu_reg/prcmu_reg.h"
#include "shared_periph/icn_tracker.h"
#include "shared_periph/ioctrl.h"
#include "shared_periph/prcmu_p2.h"
#include "shared_periph/pwl.h"
#include "shared_periph/thsens.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using harness::kSet;
using harness::Sent;

constexpr bool M = true;   // master: the assembly sends
constexpr bool S = false;  // slave: the parent drives it

// A child port: "CHILD.port" meets element i with element i, "CHILD.port@k"
// element i with element k + i.
struct Ref {
  // Name of the child as the assembly created it; it is passed unchanged to child().
  std::string child;
  std::string port;
  // Offset added to the element number. It stays 0 when the text has no "@" part.
  unsigned first = 0;
};
// Splits a reference at the dot and at the optional "@". For "PRCMU_REG.aon_ips_resetn@15" the dot
// is at 9 and the "@" at 24, so the child is "PRCMU_REG", the port is the 14 characters from 10
// on, and first is 15. The text must contain a dot, and an "@" must be followed by a decimal
// number, because std::stoul throws when it finds no digits.
Ref parse(const std::string& text) {
  Ref r;
  const size_t dot = text.find('.');
  const size_t at = text.find('@');
  r.child = text.substr(0, dot);
  r.port = text.substr(dot + 1, at == std::string::npos ? std::string::npos : at - dot - 1);
  if (at != std::string::npos) r.first = static_cast<unsigned>(std::stoul(text.substr(at + 1)));
  return r;
}

// One expected port of the assembly. The first test compares name, protocol, direction and size
// with what is published; the second follows the references in inside down to the children.
struct PortRow {
  const char* name;
  const char* protocol;
  bool master;
  // Number of elements. A count above 1 also means that the port must be published as an array.
  unsigned count;
  // References in the form that parse() takes. An empty list means that no child port is behind
  // the port, as for svid_resetn. The order within the list does not matter, since the tests
  // collect the children in a set.
  std::vector<std::string> inside;
};

// An output of the clock controller under its own name.
PortRow clk(const char* name, const char* protocol = "Frequency") {
  // Works only for outputs that have the same name on the clock controller and on the assembly:
  // clk("hva_clk", "tlm_frequency") gives a single-element master row whose inside is
  // "CLK_CTRL.hva_clk". A renamed output needs a row written out in full.
  return {name, protocol, M, 1, {std::string("CLK_CTRL.") + name}};
}

// In publishing order.
const std::vector<PortRow> kPorts = {
    {"m4_cid_val", "Value", M, 1, {"PRCMU_REG.m4_cid_val"}},
    {"clk_32k", "ClockSignal", S, 1, {"PWL.CLK32K", "PRCMU_REG.clk_in"}},
    {"ioctrl_0_alt", "Value", M, 7, {"IOCTRL_0.ioctrl_alternate"}},
    {"ioctrl_0_intr_in", "Signal", S, 1, {"IOCTRL_0.intr_in"}},
    {"ioctrl_0_intr_out", "Signal", M, 1, {"IOCTRL_0.intr_out"}},
    {"pvbus", "PVBus", S, 1, {"pvbusdecoder.pvbus_s"}},
    {"power", "Voltage", S, 1, {"IOCTRL_0.ip_power", "PWL.ip_power"}},
    {"a53standbywfe", "Signal", S, 4, {"PRCMU_REG.a53standbywfe"}},
    {"a53standbywfi", "Signal", S, 4, {"PRCMU_REG.a53standbywfi"}},
    {"ape_others_ss_sleep", "Signal", M, 1, {"PRCMU_REG.ape_others_ss_sleep"}},
    {"ape_others_ss_stdby", "Signal", M, 1, {"PRCMU_REG.ape_others_ss_stdby"}},
    {"a53_resetn", "Signal", M, 32, {"RST_CTRL.a53_resetn"}},
    {"ape_resetn", "Signal", M, 32, {"RST_CTRL.soc_resetn_1"}},
    {"ape2_resetn", "Signal", M, 32, {"RST_CTRL.soc_resetn_2"}},
    {"gpio_resetn", "Signal", M, 32, {"RST_CTRL.gpio_resetn"}},
    {"dsi_sw_reset", "Signal", M, 32, {"RST_CTRL.dsi_sw_resetn"}},
    {"sec_mbox_it", "Signal", M, 4, {"PRCMU_REG.sec_mbox_it"}},
    {"cm4_sec_it", "Signal", M, 4, {"PRCMU_REG.cm4_sec_it"}},
    {"mbox_cpu_it", "Signal", M, 8, {"PRCMU_REG.mbox_cpu_it"}},
    {"arm_fiq", "Signal", M, 4, {"PRCMU_REG.arm_fiq"}},
    {"arm_irq", "Signal", M, 4, {"PRCMU_REG.arm_irq"}},
    {"mbox_cm4_it", "Signal", M, 8, {"PRCMU_REG.mbox_cm4_it"}},
    {"tbm_ctrl", "Signal", M, 8, {"PRCMU_REG.tbm_ctrl"}},
    {"it_sem", "Signal", M, 1, {"PRCMU_REG.it_sem"}},
    {"hwi2c_intr", "Signal", M, 1, {"PRCMU_REG.hwi2c_intr"}},
    {"aon_ips_resetn", "Signal", M, 32, {"PRCMU_REG.aon_ips_resetn"}},
    {"svid_resetn", "Signal", M, 32, {}},
    {"aud_sen_resetn", "Signal", M, 32, {"RST_CTRL.aud_sen_resetn"}},
    {"core_fct_resetn", "Signal", M, 32, {"RST_CTRL.soc_resetn_3"}},
    {"core_dbg_resetn", "Signal", M, 32, {}},
    {"prcmu_resetn", "Signal", M, 32, {"RST_CTRL.prcmu_ss_resetn"}},
    {"rng_resetn", "Signal", M, 1, {"PRCMU_REG.aon_ips_resetn@15"}},
    {"non_secure_mem_initn", "Signal", M, 32, {"RST_CTRL.non_secure_mem_initn"}},
    {"ape_softrst", "Signal", M, 1, {"RST_CTRL.ape_softrst"}},
    {"CM4_PORESETnS", "Signal", M, 1, {"PRCMU_REG.CM4_PORESETnS"}},
    {"CM4_SYSRESETn", "Signal", M, 1, {"PRCMU_REG.CM4_SYSRESETn"}},
    {"CM4_DBGRESETn", "Signal", M, 1, {"PRCMU_REG.CM4_DBGRESETn"}},
    {"tzprot_swedu", "Signal", M, 1, {"PRCMU_REG.tzprot_swedu"}},
    {"tzprot_tcomp", "Signal", M, 1, {"PRCMU_REG.tzprot_tcomp"}},
    {"tzprot_config_regs", "Signal", M, 1, {"PRCMU_REG.tzprot_config_regs"}},
    {"tzprot_timer", "Signal", M, 1, {"PRCMU_REG.tzprot_timer"}},
    {"thsens_intr", "Signal", M, 1, {"THSENS_1.intr"}},
    clk("rng_disable", "Signal"),
    clk("armclkfix"), clk("cpu_pmb_clk"), clk("uart_clk"), clk("cam2_clk"), clk("i2c_clk"), clk("gpu_pmb_clk"),
    clk("cam1_clk"), clk("per1_clk"), clk("per2_clk"), clk("per3_clk"), clk("secper_clk"), clk("rng_clk"),
    clk("dsipll_src_clk"), clk("socatclk"), clk("mcde_dsilinkclk"),
    clk("dma_clk", "tlm_frequency"),
    clk("icn_highbw_ddr_clk"), clk("icn_highbw_gpu_clk"), clk("g1clk"), clk("icn_lowlat_ddr_clk"),
    clk("icn_periph_bl_clk"), clk("icn_periph_br_clk"), clk("icn_periph_tl_clk"), clk("icn_periph_tr_clk"),
    clk("icn_highbw_video_clk"), clk("usb_ss_clk"), clk("apeatbclkslow"), clk("icn_highbw_multim1_clk"),
    clk("icn_highbw_multim2_clk"), clk("icn_prog_bl_clk"), clk("icn_prog_br_clk"), clk("icn_prog_tl_clk"),
    clk("icn_prog_tr_clk"), clk("svid_noc_clk"), clk("apetraceclkin"),
    clk("hva_clk", "tlm_frequency"), clk("svid_caspel_clk", "tlm_frequency"),
    clk("socapbclk"), clk("sdmmc1_clk"), clk("sdmmc2_clk"), clk("sdmmc3_clk"), clk("sdmmc4_clk"),
    clk("sdmmc5_clk"), clk("icn_highbw_dss_clk"), clk("dsi_txesc_clk"), clk("icn_prog_dss_clk"),
    clk("pcm_i2s_perclk"), clk("display_caspel_clk"), clk("img_dsp_clk"), clk("gc_ip_clk"),
    clk("gc_ip_clken", "Signal"),
    clk("adss_main_clk"),
    clk("sia_clk", "tlm_frequency"),
    clk("sass_low_clk_1"), clk("sass_low_clk_2"), clk("sass_high_clk"), clk("sass_high_divided_clk"),
    clk("audio_low_clk_sel", "Value"), clk("audio_high_clk_sel", "Value"), clk("audio_hub_clk_sel", "Value"),
    clk("audio_i2s1_clk_sel", "Value"), clk("audio_i2s2_clk_sel", "Value"), clk("audio_i2s3_clk_sel", "Value"),
    clk("audio_i2s4_clk_sel", "Value"), clk("sensor_cs_fclk_sel", "Value"), clk("sensor_cs_high_sel", "Value"),
    clk("sensor_cs_slow_sel", "Value"),
    clk("tcomp_clk"), clk("rng_hclk"), clk("saattn_clk"), clk("tbm_clk_func"), clk("tbm_clk_tnd"),
    clk("tbm_hclks_func"), clk("tbm_hclks_tnd"), clk("hwi2c_clk"), clk("hwi2c_sys_clk"), clk("secd_wdg_busclk"),
    clk("gpio_ctrl_clk"), clk("hsi2c_clk"), clk("hsi2c_sys_clk"), clk("pclk_apb_gp_bus_1_ctrl"),
    clk("pclk_pwl_ctrl"), clk("hclk_ahb_gp_bus_1_ctrl"), clk("clk_rtc"), clk("pclk_rtc"), clk("pclk_rtt0"),
    clk("pclk_rtt1"),
    {"gpio_pwltrxd", "Value", S, 1, {"PWL.gpio_trxd"}},
    {"hwi2c_tac_m", "TAC", M, 1, {"PRCMU_REG.i2c_tac_m"}},
};

class PrcmuP2Test : public testing::Test {
 protected:
  // Convenience form for literal parameters. Without arguments it brings the assembly with its
  // defaults up to the Reset stage, which is what the wiring and bus tests start from.
  Component__prcmu_p2& make(std::initializer_list<std::pair<const char*, std::string>> params = {},
                            harness::Stage stage = harness::Stage::Reset) {
    return make(harness::params(params), stage);
  }
  Component__prcmu_p2& make(const sg::Params& params, harness::Stage stage) {
    // Replaces the assembly held by the fixture, so references and port pointers from an earlier
    // make() are no longer valid. Tests that build in a loop must fetch everything again after
    // each call.
    built = harness::build<Component__prcmu_p2>(params, stage);
    EXPECT_TRUE(bus.attach(built->port("pvbus")));
    return **built;
  }
  // Looks up one element of a child's port. A missing child or port is recorded as a failure with
  // its full name and gives nullptr; the EXPECT does not end the test, so the caller goes on with
  // that null pointer.
  sg::Port* child_port(const std::string& child, const std::string& port, unsigned index = 0) {
    sg::ComponentBase* c = (*built)->child(child);
    EXPECT_NE(c, nullptr) << child;
    sg::Port* p = c != nullptr ? c->findPort(port, index) : nullptr;
    EXPECT_NE(p, nullptr) << child << "." << port << "[" << index << "]";
    return p;
  }
  sg::Port* own(const std::string& port, unsigned index = 0) { return built->port(port, index); }
  // The children (and "" for the assembly) whose published ports share the connection of `p`.
  std::set<std::string> reached_from(sg::Port* p) {
    std::set<std::string> out;
    // The connection is copied into a set because it is searched once for each published element
    // of the assembly and its children.
    std::set<sg::Port*> connection;
    for (sg::Port* q : p->connection()) connection.insert(q);
    // Adds the name of a component if any of its published elements lies on the connection. Only p
    // itself is left out, not its owner: starting from aon_ips_resetn[15] the assembly still
    // appears as "", because its rng_resetn is on the same line.
    auto seen_in = [&](sg::ComponentBase& c, const std::string& name) {
      for (const sg::PublishedPort& pub : c.publishedPorts())
        for (sg::Port* e : pub.elements)
          if (e != p && connection.count(e) != 0) out.insert(name);
    };
    // The assembly goes under the empty name, which keeps it apart from the named children in the
    // expected sets.
    seen_in(**built, "");
    for (const std::string& n : (*built)->childNames())
      if (sg::ComponentBase* c = (*built)->child(n)) seen_in(*c, n);
    return out;
  }
  template <class T>
  int64_t child_parameter(const char* child, const char* name) {
    T* c = (*built)->child_as<T>(child);
    EXPECT_NE(c, nullptr) << child;
    // Starts at -1, which none of the tests expects, so a child that is missing or a read that
    // leaves the value alone cannot pass for a correct parameter.
    int64_t v = -1;
    if (c != nullptr) {
      // Reads by id, as an outside tool would, after turning the name into the id; a return value
      // of 0 means success.
      EXPECT_EQ(c->parameter_read_func(c->paramNameToParamAccessFuncID(name), &v), 0) << child << "." << name;
    }
    return v;
  }

  harness::MessageCapture messages;
  harness::TraceCapture traces;
  // Declared before bus, so the bus is destroyed first and the assembly it is attached to outlives
  // it.
  std::unique_ptr<harness::Built<Component__prcmu_p2>> built;
  harness::Bus bus;
};

TEST_F(PrcmuP2Test, Publishes132PortsWith549ElementsInOrder) {
  make();
  std::vector<const sg::PublishedPort*> published;
  // The published list also holds the "$control" port, which is not one of the 132 and would shift
  // each later index against the table.
  for (const sg::PublishedPort& p : (*built)->publishedPorts())
    if (p.name != "$control") published.push_back(&p);
  // These two must be ASSERTs: the loop below indexes both lists with the same i, and a shorter
  // published list would be read past its end.
  ASSERT_EQ(published.size(), 132u);
  ASSERT_EQ(kPorts.size(), 132u);
  size_t elements = 0, inputs = 0, input_elements = 0;
  for (size_t i = 0; i < kPorts.size(); ++i) {
    const PortRow& e = kPorts[i];
    const sg::PublishedPort& p = *published[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ(p.protocol, std::string(e.protocol));
    EXPECT_EQ(p.direction, e.master ? sg::PortDirection::Master : sg::PortDirection::Slave);
    EXPECT_EQ(p.elements.size(), e.count);
    // A port with one element must be published as a plain port, not as an array of length 1.
    EXPECT_EQ(p.is_array, e.count > 1);
    elements += p.elements.size();
    if (!e.master) {
      ++inputs;
      input_elements += p.elements.size();
    }
  }
  // From the table: twelve ports of 32 (384), six of 4 (24), three of 8 (24), one of 7, and 110
  // single ones, together 549. Adding or resizing a port changes this total as well as its row.
  EXPECT_EQ(elements, 549u);
  EXPECT_EQ(inputs, 7u);
  // The two standby inputs have 4 elements each and the other five inputs one each, which makes
  // 13.
  EXPECT_EQ(input_elements, 13u);
}

TEST_F(PrcmuP2Test, EveryPublishedPortReachesExactlyItsChildPorts) {
  make();
  // Partners beyond the port's own inside ports: the lines that fan out to
  // a second child, and the GPIO controller's pass-through from intr_in to
  // intr_out ("" is another port of the assembly).
  const std::map<std::pair<std::string, unsigned>, std::set<std::string>> also = {
      {{"aon_ips_resetn", 9}, {"PWL"}},
      {{"aon_ips_resetn", 15}, {""}},
      {{"rng_resetn", 0}, {""}},
      {{"pclk_apb_gp_bus_1_ctrl", 0}, {"PWL", "ICN_TRACKER"}},
      {{"pclk_pwl_ctrl", 0}, {"PWL"}},
      {{"ioctrl_0_intr_in", 0}, {""}},
      {{"ioctrl_0_intr_out", 0}, {""}},
  };
  // Checks each element in two ways: it must share a connection with the exact child elements
  // named in its row, and the set of components on that connection must contain nothing else. The
  // first finds a missing or shifted line, the second an extra one.
  for (const PortRow& e : kPorts) {
    for (unsigned i = 0; i < e.count; ++i) {
      SCOPED_TRACE(testing::Message() << e.name << "[" << i << "]");
      std::set<std::string> expected;
      // Only the child's name is kept, so two ports of one child would count once. For clk_32k the
      // set becomes PWL and PRCMU_REG.
      for (const std::string& text : e.inside) expected.insert(parse(text).child);
      // The extra partners are looked up per element, since a fan-out may concern just one line of
      // an array: element 9 of aon_ips_resetn also reaches PWL, while element 8 does not.
      auto extra = also.find({e.name, i});
      if (extra != also.end()) expected.insert(extra->second.begin(), extra->second.end());
      sg::Port* outside = own(e.name, i);
      ASSERT_NE(outside, nullptr);
      for (const std::string& text : e.inside) {
        const Ref r = parse(text);
        // The offset from "@" is added here: for rng_resetn, i is 0 and first is 15, so it is
        // compared with element 15 of the register file's port.
        EXPECT_TRUE(harness::same_connection(outside, child_port(r.child, r.port, r.first + i))) << text;
      }
      // Equality, not inclusion, so an unexpected partner fails too. For svid_resetn and
      // core_dbg_resetn the expected set is empty.
      EXPECT_EQ(reached_from(outside), expected);
    }
  }
  // rng_resetn is element 15 of aon_ips_resetn, not element 0.
  EXPECT_FALSE(harness::same_connection(own("rng_resetn"), child_port("PRCMU_REG", "aon_ips_resetn", 0)));
}

// Looks at the wiring from the children's side. This covers lines that do not leave the assembly,
// such as prcm_spareout_sec_val, and child ports that must stay unconnected, neither of which the
// walk over the published ports can show.
TEST_F(PrcmuP2Test, LinesBetweenChildrenAndThePortsLeftOpen) {
  make();
  const struct {
    const char* from;
    // Names of the components on the line, with "" for the assembly. An empty set states that the
    // port is left open.
    std::set<std::string> reaches;
  } lines[] = {
      {"PRCMU_REG.aon_ips_resetn@9", {"", "PWL"}},
      {"PRCMU_REG.aon_ips_resetn@15", {""}},  // the assembly's aon_ips_resetn[15] and rng_resetn
      {"CLK_CTRL.pclk_apb_gp_bus_1_ctrl", {"", "PWL", "ICN_TRACKER"}},
      {"CLK_CTRL.pclk_pwl_ctrl", {"", "PWL"}},
      {"PRCMU_REG.prcm_spareout_sec_val", {"CLK_CTRL"}},
      // Left open.
      {"PRCMU_REG.esram01_initn", {}},        {"PRCMU_REG.prcmu_initn", {}},  {"PRCMU_REG.vusk_initn", {}},
      {"PRCMU_REG.secper_initn", {}},         {"PRCMU_REG.bram_initn", {}},   {"PRCMU_REG.boot_rom_initn", {}},
      {"THSENS_1.clk_in", {}},                {"PWL.PWLOUT", {}},             {"reserved.ip_bus_clk", {}},
      {"reserved.ip_ker_clk", {}},            {"reserved.ip_resetn", {}},     {"reserved.dbg_signal", {}},
      {"RST_CTRL.ab_resetn@0", {}},           {"RST_CTRL.ab_resetn@31", {}},  {"RST_CTRL.smmu_resetn@0", {}},
      {"RST_CTRL.smmu_resetn@31", {}},        {"IOCTRL_0.ip_bus_clk", {}},    {"IOCTRL_0.gpio_out@0", {}},
      {"IOCTRL_0.gpio_out@31", {}},           {"IOCTRL_0.tzsc", {}},
  };
  for (const auto& l : lines) {
    const Ref r = parse(l.from);
    // Only element first of the port is examined. For the open arrays the table therefore names
    // elements 0 and 31, the two ends, as samples.
    EXPECT_EQ(reached_from(child_port(r.child, r.port, r.first)), l.reaches) << l.from;
  }
  // The set above shows only that the assembly is reached, not through which port. These two
  // checks name both ports on element 15.
  EXPECT_TRUE(harness::same_connection(child_port("PRCMU_REG", "aon_ips_resetn", 15), own("rng_resetn")));
  EXPECT_TRUE(harness::same_connection(child_port("PRCMU_REG", "aon_ips_resetn", 15), own("aon_ips_resetn", 15)));
  // Nothing inside drives these two.
  EXPECT_EQ(own("svid_resetn", 7)->connection().size(), 1u);
  // The connection counts the port itself, so a size of 1 means that it has no partner.
  EXPECT_EQ(own("core_dbg_resetn", 31)->connection().size(), 1u);
}

// Sends real values over the lines whose wiring the tests above compare. The recorder keeps port,
// element and value in order of arrival, so the expected lists fix the order of delivery as well
// as the receivers.
TEST_F(PrcmuP2Test, ValuesFanOutToEveryPartner) {
  Component__prcmu_p2& p2 = make();
  harness::Recorder rec;
  ASSERT_TRUE(rec.watch(p2, "aon_ips_resetn"));
  ASSERT_TRUE(rec.watch(p2, "rng_resetn"));
  ASSERT_TRUE(rec.watch(p2, "pclk_apb_gp_bus_1_ctrl"));
  ASSERT_TRUE(rec.watch(p2, "pclk_pwl_ctrl"));
  ASSERT_TRUE(rec.watch_port(child_port("PWL", "ip_resetn"), "PWL.ip_resetn"));
  ASSERT_TRUE(rec.watch_port(child_port("PWL", "ip_bus_clk"), "PWL.ip_bus_clk"));
  ASSERT_TRUE(rec.watch_port(child_port("PWL", "ip_ker_clk"), "PWL.ip_ker_clk"));
  ASSERT_TRUE(rec.watch_port(child_port("PWL", "ip_power"), "PWL.ip_power"));
  ASSERT_TRUE(rec.watch_port(child_port("PWL", "gpio_trxd"), "PWL.gpio_trxd"));
  ASSERT_TRUE(rec.watch_port(child_port("ICN_TRACKER", "ip_bus_clk"), "ICN_TRACKER.ip_bus_clk"));
  ASSERT_TRUE(rec.watch_port(child_port("IOCTRL_0", "ip_power"), "IOCTRL_0.ip_power"));
  ASSERT_TRUE(rec.watch_port(child_port("CLK_CTRL", "prcm_spareout_sec_val"), "CLK_CTRL.prcm_spareout_sec_val"));

  // The value is set directly on the child's output port, without going through its registers. The
  // cast is needed because child_port() returns the general port type, which has to be narrowed to
  // the protocol before a value can be sent.
  dynamic_cast<PRCMU__Signal*>(child_port("PRCMU_REG", "aon_ips_resetn", 9))->setValue(sg::Signal::Set);
  // take() also empties the record, so each expected list holds only what the line before it
  // caused.
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"aon_ips_resetn", 9, kSet}, {"PWL.ip_resetn", 0, kSet}}));
  dynamic_cast<PRCMU__Signal*>(child_port("PRCMU_REG", "aon_ips_resetn", 15))->setValue(sg::Signal::Set);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"aon_ips_resetn", 15, kSet}, {"rng_resetn", 0, kSet}}));
  dynamic_cast<PRCMU__Frequency*>(child_port("CLK_CTRL", "pclk_apb_gp_bus_1_ctrl"))->setValue(26000000);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"pclk_apb_gp_bus_1_ctrl", 0, 26000000},
                                           {"PWL.ip_bus_clk", 0, 26000000},
                                           {"ICN_TRACKER.ip_bus_clk", 0, 26000000}}));
  dynamic_cast<PRCMU__Frequency*>(child_port("CLK_CTRL", "pclk_pwl_ctrl"))->setValue(32768);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"pclk_pwl_ctrl", 0, 32768}, {"PWL.ip_ker_clk", 0, 32768}}));
  // The secure spare-out value reaches the clock controller (which may
  // answer with clocks of its own) and no port of the assembly.
  dynamic_cast<PRCMU__Value*>(child_port("PRCMU_REG", "prcm_spareout_sec_val"))->setValue(0x5);
  // of() picks out a single port, because clocks sent in answer could be in the record too. It
  // does not empty the record, hence the clear() that follows.
  EXPECT_EQ(rec.of("CLK_CTRL.prcm_spareout_sec_val"), (std::vector<Sent>{{"CLK_CTRL.prcm_spareout_sec_val", 0, 0x5}}));
  rec.clear();

  // power and gpio_pwltrxd are inputs of the assembly, so the test plays the parent here and
  // connects sending ports of its own.
  PRCMU__Voltage power;
  PRCMU__Value trxd;
  ASSERT_TRUE(power.connectTo(own("power")));
  ASSERT_TRUE(trxd.connectTo(own("gpio_pwltrxd")));
  power.setValue(1200);
  trxd.setValue(0x81);
  // PWL receives the voltage before IOCTRL_0, although the port table names IOCTRL_0 first; the
  // table's order carries no meaning, but this one is compared exactly.
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"PWL.ip_power", 0, 1200}, {"IOCTRL_0.ip_power", 0, 1200},
                                           {"PWL.gpio_trxd", 0, 0x81}}));
}

TEST_F(PrcmuP2Test, OutputsOfTheGpioControllerLeaveTheAssembly) {
  Component__prcmu_p2& p2 = make();
  harness::Recorder rec;
  ASSERT_TRUE(rec.watch(p2, "ioctrl_0_alt"));
  ASSERT_TRUE(rec.watch(p2, "ioctrl_0_intr_out"));
  // The GPIO controller announces at its new base 384.
  EXPECT_TRUE(bus.write(0xa06c, 0x3).ok());  // IOCTRL_AFSELD0
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"ioctrl_0_alt", 3, 384}, {"ioctrl_0_alt", 3, 385}}));
  PRCMU__Signal intr_in;
  ASSERT_TRUE(intr_in.connectTo(own("ioctrl_0_intr_in")));
  intr_in.setValue(sg::Signal::Set);
  // The interrupt input comes out on the output with no register set up first. That pass-through
  // is why the wiring test lists each of the two ports as a partner of the other.
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"ioctrl_0_intr_out", 0, kSet}}));
}

// The first and last word of each window and the byte after it: which child
// port they reach and at which offset.
TEST_F(PrcmuP2Test, DecoderWindowsTileTheAssemblysHalfMegabyte) {
  make();
  const struct {
    uint64_t address;
    const char* target;
    // Offset at which the child sees the access. The first four children get the address
    // unchanged, so CLK_CTRL sees 0x3000 for its first word; the others count from the start of
    // their own window. The stub has three windows, each starting again at 0: 0x7fffc - 0xc000 =
    // 0x73ffc.
    uint64_t offset;
  } cases[] = {
      {0x00000, "PRCMU_REG.pvbus_s", 0x0000},    {0x02ffc, "PRCMU_REG.pvbus_s", 0x2ffc},
      {0x03000, "CLK_CTRL.pvbus_s", 0x3000},     {0x03ffc, "CLK_CTRL.pvbus_s", 0x3ffc},
      {0x04000, "RST_CTRL.pvbus_s", 0x4000},     {0x04ffc, "RST_CTRL.pvbus_s", 0x4ffc},
      {0x05000, "PMB.pvbus_s", 0x5000},          {0x05008, "PMB.pvbus_s", 0x5008},
      {0x05ffc, "PMB.pvbus_s", 0x5ffc},          {0x06000, "THSENS_1.pvbus_s", 0x000},
      {0x06004, "THSENS_1.pvbus_s", 0x004},      {0x06ffc, "THSENS_1.pvbus_s", 0xffc},
      {0x07000, "PWL.pvbus", 0x000},             {0x07ffc, "PWL.pvbus", 0xffc},
      {0x08000, "reserved.pvbus_s", 0x000},      {0x08ffc, "reserved.pvbus_s", 0xffc},
      {0x09000, "reserved.pvbus_s", 0x000},      {0x09fff, "reserved.pvbus_s", 0xfff},
      {0x0a000, "IOCTRL_0.pvbus", 0x000},        {0x0affc, "IOCTRL_0.pvbus", 0xffc},
      {0x0b000, "ICN_TRACKER.pvbus_s", 0x000},   {0x0bffc, "ICN_TRACKER.pvbus_s", 0xffc},
      {0x0c000, "reserved.pvbus_s", 0x00000},    {0x7fffc, "reserved.pvbus_s", 0x73ffc},
      {0x7ffff, "reserved.pvbus_s", 0x73fff},
  };
  for (const auto& c : cases) {
    const Ref r = parse(c.target);
    // Reads and writes are both tried, because a window could be mapped for one direction only.
    for (const bool write : {false, true}) {
      const harness::Arrival a =
          harness::arrival(own("pvbus"), c.address, harness::secure(), write, child_port(r.child, r.port));
      EXPECT_TRUE(a.reached) << std::hex << c.address << " " << c.target;
      EXPECT_EQ(a.address, c.offset) << std::hex << c.address;
    }
  }
  // Nothing answers beyond the window.
  EXPECT_EQ(bus.read(0x80000).result, 2u);
}

// Goes one step further than the decoder test: the values read back come from the children
// themselves, which shows that each window ends at a working register bank and that the assembly's
// defaults have reached the registers.
TEST_F(PrcmuP2Test, TheLeavesAnswerAtTheirWindows) {
  make();
  const struct {
    uint64_t address;
    uint32_t value;
  } reads[] = {
      {0x0600c, 77},          // THSENS_CLKDIV
      {0x06018, 0xDEADBEEF},  // no register of the thermal sensor
      {0x0a07c, 0x8},         // IOCTRL_AFSELGPIO0 with the assembly's default
      {0x0a054, 0x8},         // IOCTRL_DIMS0
      {0x0a030, 0x8},         // IOCTRL_PDOWN0
      {0x0afe8, 0x38},        // IOCTRL_PERIPHID2
      {0x0b03c, 0xDEADBEEF},  // no register of the tracker
  };
  for (const auto& r : reads) EXPECT_EQ(bus.read(r.address).data, r.value) << std::hex << r.address;
  EXPECT_EQ(bus.debug_read(0x07fe0).data, 0x38u);  // PWLPERIPHID0, whether or not the PWL works yet
  // The stub answers the reserved windows with a warning.
  messages.clear();
  // The message shows @0x4 and not @0x9004, since the decoder passes on the offset within the
  // window that starts at 0x9000.
  EXPECT_EQ(bus.read(0x09004).data, 0u);
  EXPECT_EQ(messages.take(),
            std::vector<std::string>{"W1 inst.reserved: component not supported: R 32 bits 0x0 @0x4\n"});
}

TEST_F(PrcmuP2Test, TheGpioControllerWorksUntilABusClockThatRanStops) {
  Component__prcmu_p2& p2 = make();
  // No bus clock is connected: a clock never seen running does not gate.
  EXPECT_TRUE(bus.write(0xa0c0, 0x1234).ok());  // IOCTRL_SPAREA0
  EXPECT_EQ(bus.read(0xa0c0).data, 0x1234u);
  PRCMU__Frequency bus_clk;
  // The assembly leaves this clock input open, so the test can connect to it directly and act as
  // the clock's source.
  ASSERT_TRUE(bus_clk.connectTo(child_port("IOCTRL_0", "ip_bus_clk")));
  bus_clk.setValue(26000000);
  EXPECT_EQ(bus.read(0xa0c0).data, 0x1234u);
  // Only the change from a running clock to 0 closes the gate. The register was readable before
  // the clock was connected and while it ran at 26000000.
  bus_clk.setValue(0);
  traces.clear();
  // The read gives 0 instead of the stored 0x1234, and the refusal is reported in the trace with
  // the offset 0xc0 inside the window.
  EXPECT_EQ(bus.read(0xa0c0).data, 0u);
  EXPECT_EQ(traces.texts_of(p2.child("IOCTRL_0")),
            std::vector<std::string>{"inst.IOCTRL_0: R @0xc0 Error. IP is not activated. Either power, resetn, bus "
                                     "clock or kernel clock is not correct\n"});
}

// Distinguishes two ways in which the assembly sets child parameters. Forced ones replace whatever
// was given for the child; re-defaulted ones apply only when nothing was given. Changing one kind
// into the other breaks the second case.
TEST_F(PrcmuP2Test, ForcedParametersAndNewDefaultsOfTheChildren) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> params;
    // Expected values after construction. verbose is cut to 32 bits, so 0x100000005 arrives as 5,
    // in the assembly and in the children that receive it.
    int64_t verbose, prcmu_start, ca53x4_start, sass_start, ioctrl_base, reg_mask;
  };
  const Case cases[] = {
      {{}, 0, 0, 15, 0, 384, 8},
      {{{"verbose", "0x100000005"},
        {"prcmu_start", "1"},
        {"ca53x4_start", "3"},
        {"sass_start", "2"},
        {"RST_CTRL.ca53x4_start", "7"},  // replaced by the assembly's own
        {"PRCMU_REG.verbose", "9"},
        {"IOCTRL_0.ioctrl_base", "100"},  // a value given stays
        {"IOCTRL_0.reg_mask", "0xFF"}},
       5, 1, 3, 2, 100, 0xFF},
  };
  for (const Case& c : cases) {
    sg::Params given;
    for (const auto& kv : c.params) given[kv.first] = kv.second;
    // Construction is enough here, as the parameters have already been handed to the children by
    // then. Each case builds a new assembly.
    Component__prcmu_p2& p2 = make(given, harness::Stage::Constructed);
    EXPECT_EQ(p2.verbose, static_cast<uint32_t>(c.verbose));
    EXPECT_EQ(child_parameter<Component__PRCMU_REG>("PRCMU_REG", "verbose"), c.verbose);
    EXPECT_EQ(child_parameter<Component__PRCMU_REG>("PRCMU_REG", "prcmu_start"), c.prcmu_start);
    EXPECT_EQ(child_parameter<Component__PRCMU_RESET_CTRL>("RST_CTRL", "verbose"), c.verbose);
    // In the second case RST_CTRL.ca53x4_start is given as 7, yet 3 is expected, because the
    // assembly's own ca53x4_start wins. With no parameters the default 15 comes through.
    EXPECT_EQ(child_parameter<Component__PRCMU_RESET_CTRL>("RST_CTRL", "ca53x4_start"), c.ca53x4_start);
    EXPECT_EQ(child_parameter<Component__PRCMU_RESET_CTRL>("RST_CTRL", "sass_start"), c.sass_start);
    EXPECT_EQ(child_parameter<Component__PRCMU_CLKCTRL>("CLK_CTRL", "verbose"), c.verbose);
    // Here the given value wins: 384 without parameters, 100 when IOCTRL_0.ioctrl_base is set.
    // reg_mask behaves in the same way with 8 and 0xFF.
    EXPECT_EQ(child_parameter<Component__IOCTRL>("IOCTRL_0", "ioctrl_base"), c.ioctrl_base);
    EXPECT_EQ(child_parameter<Component__IOCTRL>("IOCTRL_0", "reg_mask"), c.reg_mask);
    // Neither case sets these four, so they show the defaults chosen by the assembly in both
    // rounds.
    EXPECT_EQ(child_parameter<Component__IOCTRL>("IOCTRL_0", "pup0_reset"), 0);
    EXPECT_EQ(child_parameter<Component__IOCTRL>("IOCTRL_0", "pdown0_reset"), 8);
    EXPECT_EQ(child_parameter<Component__IOCTRL>("IOCTRL_0", "dim0_reset"), 8);
    EXPECT_EQ(child_parameter<Component__IOCTRL>("IOCTRL_0", "afselgpio"), 8);
    // The other children keep their own defaults.
    EXPECT_EQ(child_parameter<Component__THSENS>("THSENS_1", "verbose"), 0);
    EXPECT_EQ(child_parameter<Component__ICN_TRACKER>("ICN_TRACKER", "verbose"), 0);
  }
}

// What the leaves fix on their own children, whatever the parameters say.
TEST_F(PrcmuP2Test, TheLeavesFixTheirChildrensParameters) {
  // The dotted names reach two levels down, to the children of a leaf. Most of these values
  // contradict what the leaf fixes and must have no effect; IOCTRL_0.ip_state.verbose is the one
  // that must get through.
  sg::Params given;
  given["IOCTRL_0.ip_state.resetn_sensitive"] = "1";
  given["IOCTRL_0.ip_state.kernel_clock_sensitive"] = "1";
  given["IOCTRL_0.ip_state.verbose"] = "7";
  given["PWL.ip_state.kernel_clock_sensitive"] = "1";
  given["THSENS_1.busslave.size"] = "16";
  Component__prcmu_p2& p2 = make(given, harness::Stage::Constructed);
  for (const char* leaf : {"THSENS_1", "PWL", "ICN_TRACKER", "IOCTRL_0"}) {
    auto* c = dynamic_cast<sg::ComponentWithPorts*>(p2.child(leaf));
    ASSERT_NE(c, nullptr);
    sg::PVBusSlave* slave = nullptr;
    // Searches the leaf's children by name, and the cast leaves slave null if "busslave" is of
    // another type, so the ASSERT below covers both a missing and a wrong child.
    for (sg::ComponentBase* k : c->children())
      if (k->getName() == "busslave") slave = dynamic_cast<sg::PVBusSlave*>(k);
    ASSERT_NE(slave, nullptr) << leaf;
    // 0x1000 is the size of each leaf's decoder window. For THSENS_1 this also proves that the
    // given size of 16 was overruled.
    EXPECT_EQ(slave->size(), 0x1000u) << leaf;
  }
  auto* io_state = p2.child_as<Component__IOCTRL>("IOCTRL_0")->child_as<Component__DeviceState_wr>("ip_state");
  ASSERT_NE(io_state, nullptr);
  // Given as 1 above, but fixed to false by the GPIO controller. Its bus clock stays sensitive,
  // which the test of the stopped bus clock relies on.
  EXPECT_FALSE(io_state->resetn_sensitive);
  EXPECT_FALSE(io_state->kernel_clock_sensitive);
  EXPECT_TRUE(io_state->bus_clock_sensitive);
  EXPECT_EQ(io_state->verbose, 7u);  // what the filter does not fix reaches the child
  auto* pwl_state = p2.child_as<Component__PWL>("PWL")->child_as<Component__DeviceState_wr>("ip_state");
  ASSERT_NE(pwl_state, nullptr);
  EXPECT_FALSE(pwl_state->kernel_clock_sensitive);
  // PWL differs from the GPIO controller here: it does react to its reset, which the assembly
  // drives from aon_ips_resetn[9].
  EXPECT_TRUE(pwl_state->resetn_sensitive);
}

TEST_F(PrcmuP2Test, OwnParametersCatalogueAndDebugView) {
  Component__prcmu_p2& p2 = make();
  EXPECT_EQ(p2.control_port__getProperty("component_type"), "Other");
  EXPECT_EQ(p2.control_port__getProperty("description"), "Tarnvale shared PRCMU peripherals 1");
  EXPECT_EQ(p2.control_port__getProperty("version"), "3.5");
  EXPECT_EQ(p2.control_port__getProperty("variant"), "");
  const std::vector<std::string> names = {"verbose", "ca53x4_start", "prcmu_start", "sass_start"};
  ASSERT_EQ(p2.parameterInfos().size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(p2.parameterInfos()[i].name, names[i]);
  int64_t v = 0;
  // The id ending in 1 belongs to the second name in the list, ca53x4_start, whose default is 15.
  EXPECT_EQ(p2.parameter_read_func(0x10000001, &v), 0);
  EXPECT_EQ(v, 15);
  traces.clear();
  // An unknown id returns 1 and leaves one trace line naming the function and the id. The traces
  // are cleared first so that the list below holds exactly these two errors.
  EXPECT_EQ(p2.parameter_read_func(0x10000022, &v), 1);
  EXPECT_EQ(p2.parameter_write_string_func(0x10000006, "1"), 1);
  EXPECT_EQ(traces.texts(),
            (std::vector<std::string>{
                "error: Component__prcmu_p2::parameter_read_func: undefined parameter id '0x10000022'\n",
                "error: Component__prcmu_p2::parameter_write_string_func: undefined parameter id '0x10000006'\n"}));
  ASSERT_NE(p2.cadi(), nullptr);
  EXPECT_EQ(std::string(p2.cadi()->targetFeatures().targetName), "prcmu_p2");
  EXPECT_EQ(Component_CADI<Component__prcmu_p2>::register_table().size(), 2u);  // ETFR and the terminator
  // The children's debug views are reached under the assembly's name.
  CADIMap map;
  // Each component enters itself under its full instance name, so the children appear with "inst."
  // in front.
  p2.control_port__populateCADIMap(map, "");
  EXPECT_EQ(map.count("inst"), 1u);
  EXPECT_EQ(map.count("inst.IOCTRL_0"), 1u);
  EXPECT_EQ(map.count("inst.THSENS_1"), 1u);
}

TEST_F(PrcmuP2Test, LifecycleReachesTheChildrenInCreationOrder) {
  // Stops at Configured, so that init and reset are sent by the test itself, once the spies are in
  // place to see them.
  make({}, harness::Stage::Configured);
  const std::vector<std::string> order = {"pvbusdecoder", "PRCMU_REG", "PMB",      "THSENS_1", "PWL",
                                          "ICN_TRACKER",  "reserved",  "RST_CTRL", "CLK_CTRL", "IOCTRL_0"};
  // This order is the one in which the control calls arrive, so creating the children in another
  // order changes the start-up sequence too.
  EXPECT_EQ((*built)->childNames(), order);
  std::vector<std::string> log;
  // Held by pointer so that a spy stays at its address when the vector grows. The list comes after
  // log, to which the spies point, and is therefore destroyed before it.
  std::vector<std::unique_ptr<harness::ControlSpy>> spies;
  for (const std::string& c : order) {
    spies.push_back(std::make_unique<harness::ControlSpy>(&log, c));
    // Each spy sits on the "$control" port of its child and writes the child's name and the call
    // into the shared log, which makes the order across children visible.
    ASSERT_TRUE(spies.back()->attach(child_port(c, "$control")));
  }
  // Expects one entry per child in creation order, for example "PWL reset 3" in fifth place, and
  // then empties the log for the next call. Because it uses EXPECT, the log is emptied after a
  // mismatch as well and the later calls are still judged on their own.
  auto expect_each = [&](const std::string& what) {
    std::vector<std::string> expected;
    for (const std::string& c : order) expected.push_back(c + " " + what);
    EXPECT_EQ(log, expected);
    log.clear();
  };
  built->control.init();
  expect_each("init");
  // The level 3 must arrive unchanged at each child, as must the file name in the load call below.
  built->control.reset(3);
  expect_each("reset 3");
  built->control.loadApplicationFile("app.axf");
  expect_each("load app.axf");
  built->control.step();
  expect_each("step");
}

}  // namespace
}  // namespace PRCMU_NMS
