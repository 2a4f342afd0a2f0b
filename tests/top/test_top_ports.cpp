// The model's published ports (names, directions, protocols, element counts,
// order) and every join the top makes between them and its children: the
// pass-throughs, the lines between the assemblies and the hub, the hub's
// interrupt map and the wake-up event map; and that values travel along them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cpu_periph/periph_prcmu.h"
#include "platform/m4_hub/m4_hub.h"
#include "tests/top/top_fixture.h"

namespace top_test {
namespace {

// Fills the master column of kPorts, which the publishing test turns into
// sg::PortDirection::Master for true and Slave for false.
constexpr bool M = true;   // master, as seen from outside
constexpr bool S = false;  // slave

// "child.port" (element 0 or the single port), "child.port[i]" (same index as
// the published element), "child.port[i+8]", "child.port[0..7]" (all of them),
// "child.port[145]" (that one).  "" names the top itself.
struct Ref {
  // Empty when the text begins with its dot: ".RTT0_intr" gives child "" and port "RTT0_intr".
  std::string child;
  std::string port;
  // Chooses which of the remaining fields count: when true, the caller adds offset to its own
  // index and first and last stay 0; when false, first to last name the elements and offset stays
  // 0.
  bool per_element = false;
  int offset = 0;
  // Start of an inclusive range. A port without brackets keeps 0 and 0, so a loop from first to
  // last visits element 0 once.
  int first = 0;
  int last = 0;
};

// Cuts the text at its first dot, then at the first bracket after it. "M4_HUB.ipc_int_out[i+8]"
// becomes child "M4_HUB", port "ipc_int_out", per_element true and offset 8. The text must hold a
// dot: without one, find gives npos, dot + 1 wraps to 0, and child and port would both be the
// whole text.
Ref parse(const std::string& text) {
  Ref r;
  const size_t dot = text.find('.');
  r.child = text.substr(0, dot);
  std::string rest = text.substr(dot + 1);
  const size_t bracket = rest.find('[');
  // Without a bracket the length is npos, so the whole rest is the port name, and the next line
  // returns with the index fields at their defaults.
  r.port = rest.substr(0, bracket);
  if (bracket == std::string::npos) return r;
  // The 2 takes off both brackets, so the closing one must be the last character. For "tbm_it[i]"
  // the size is 9 and the bracket is at 6, which leaves a length of 1 and the text "i".
  const std::string idx = rest.substr(bracket + 1, rest.size() - bracket - 2);
  if (idx[0] == 'i') {
    r.per_element = true;
    // In "i+8" the number starts after two characters, the letter and the plus sign, so atoi reads
    // "8". A bare "i" has size 1 and gets offset 0. No other sign is handled: whatever stands at
    // the second character is skipped.
    r.offset = idx.size() > 1 ? std::atoi(idx.c_str() + 2) : 0;
  } else if (idx.find("..") != std::string::npos) {
    // atoi stops at the first character that is not a digit, so "0..7" yields 0 here; the next
    // line starts reading just past the two dots and yields 7.
    r.first = std::atoi(idx.c_str());
    r.last = std::atoi(idx.c_str() + idx.find("..") + 2);
  } else {
    // A single index becomes a range of one element: "145" gives first and last 145, which is what
    // ref() and the range loop in the join test both rely on.
    r.first = r.last = std::atoi(idx.c_str());
  }
  return r;
}

// One expected port. The publishing test reads all fields but the last, and the join test reads
// name, count and inside, so a new port needs one complete row at its publishing position.
struct PortRow {
  const char* name;
  bool master;
  const char* protocol;
  // Number of elements. It also decides whether the port must be published as an array, which is
  // expected for counts above 1.
  unsigned count;
  // References in the syntax that parse() reads. A port may have several, as "power" has four, and
  // each must share its connection. With an empty list the join test checks for this row only that
  // the port's elements exist.
  std::vector<const char*> inside;
};

// The published ports in publishing order, with the child ports each is joined to.
const std::vector<PortRow> kPorts = {
    {"clk_in", S, "ClockSignal", 1, {"M4_HUB.clk_in"}},
    {"pvbus_s", S, "PVBus", 1, {"security.pvbus_s"}},
    {"dma_s", S, "PVBus", 1, {"M4_HUB.dma_s"}},
    {"pvbus_m", M, "PVBus", 1, {}},
    {"export_CAF_registers_m", M, "PVBus", 1, {}},
    {"export_DDRCTRL_m", M, "PVBus", 1, {"prcmu_p1.export_DDRCTRL_m"}},
    {"m4_irq", S, "Signal", 240, {"M4_HUB.m4_irq[i]"}},
    {"sensoraudio_cm4_sleeping", S, "Signal", 1, {"prcmu_p1.swedu_state[145]"}},
    {"sensoraudio_cm4_sleepdeep", S, "Signal", 1, {"prcmu_p1.swedu_state[146]"}},
    {"clk_32k", S, "ClockSignal", 1, {"prcmu_p1.clk_32k", "prcmu_p2.clk_32k", "periph_prcmu.clk_32k"}},
    {"remapclear", M, "Value", 1, {}},
    {"pend2sass", M, "Signal", 8, {"M4_HUB.ipc_int_out[i]"}},
    {"pend2host", M, "Signal", 8, {"M4_HUB.ipc_int_out[i+8]"}},
    {"TBM_count", M, "Value_64", 1, {"prcmu_p1.TBM_count"}},
    {"TBM_countv", M, "Signal", 1, {"prcmu_p1.TBM_countv"}},
    {"tbm_it", M, "Signal", 8, {"prcmu_p1.tbm_it[i]"}},
    {"attn_data", S, "Value", 1, {"prcmu_p1.attn_data"}},
    {"attn_req", S, "Signal", 1, {"prcmu_p1.attn_req"}},
    {"attn_ack", M, "Signal", 1, {"prcmu_p1.attn_ack"}},
    {"a53_resetn", M, "Signal", 32, {"prcmu_p2.a53_resetn[i]"}},
    {"ape_resetn", M, "Signal", 32, {"prcmu_p2.ape_resetn[i]"}},
    {"ape2_resetn", M, "Signal", 32, {"prcmu_p2.ape2_resetn[i]"}},
    {"gpio_resetn", M, "Signal", 32, {"prcmu_p2.gpio_resetn[i]"}},
    {"dsi_sw_reset", M, "Signal", 32, {"prcmu_p2.dsi_sw_reset[i]"}},
    {"sec_mbox_it", M, "Signal", 4, {"prcmu_p2.sec_mbox_it[i]"}},
    {"mbox_cpu_it", M, "Signal", 8, {"prcmu_p2.mbox_cpu_it[i]"}},
    {"arm_fiq", M, "Signal", 4, {"prcmu_p2.arm_fiq[i]"}},
    {"arm_irq", M, "Signal", 4, {"prcmu_p2.arm_irq[i]"}},
    {"sem_to_a53_it", M, "Signal", 1, {"prcmu_p2.it_sem"}},
    {"ape_others_ss_sleep", M, "Signal", 1, {"prcmu_p2.ape_others_ss_sleep"}},
    {"ape_others_ss_stdby", M, "Signal", 1, {"prcmu_p2.ape_others_ss_stdby"}},
    {"hwi2c_intr", M, "Signal", 1, {"prcmu_p2.hwi2c_intr"}},
    {"aon_ips_resetn", M, "Signal", 32, {"prcmu_p2.aon_ips_resetn[i]"}},
    {"svid_resetn", M, "Signal", 32, {"prcmu_p2.svid_resetn[i]"}},
    {"aud_sen_resetn", M, "Signal", 32, {"prcmu_p2.aud_sen_resetn[i]"}},
    {"core_fct_resetn", M, "Signal", 32, {"prcmu_p2.core_fct_resetn[i]"}},
    {"core_dbg_resetn", M, "Signal", 32, {"prcmu_p2.core_dbg_resetn[i]"}},
    {"prcmu_resetn", M, "Signal", 32, {"prcmu_p2.prcmu_resetn[i]"}},
    {"non_secure_mem_initn", M, "Signal", 32, {"prcmu_p2.non_secure_mem_initn[i]"}},
    {"ape_softrst", M, "Signal", 1, {"prcmu_p2.ape_softrst"}},
    {"ioctrl_0_alt", M, "Value", 7, {"prcmu_p2.ioctrl_0_alt[i]"}},
    {"ioctrl_0_intr_out", M, "Signal", 1, {"prcmu_p2.ioctrl_0_intr_out"}},
    {"ioctrl_0_intr_in", S, "Signal", 1, {"prcmu_p2.ioctrl_0_intr_in"}},
    {"swedu_intr", M, "Signal", 32, {"prcmu_p1.swedu_intr[i]"}},
    {"armclkfix", M, "Frequency", 1, {"prcmu_p2.armclkfix"}},
    {"cpu_pmb_clk", M, "Frequency", 1, {"prcmu_p2.cpu_pmb_clk"}},
    {"uart_clk", M, "Frequency", 1, {"prcmu_p2.uart_clk"}},
    {"cam2_clk", M, "Frequency", 1, {"prcmu_p2.cam2_clk"}},
    {"i2c_clk", M, "Frequency", 1, {"prcmu_p2.i2c_clk"}},
    {"gpu_pmb_clk", M, "Frequency", 1, {"prcmu_p2.gpu_pmb_clk"}},
    {"cam1_clk", M, "Frequency", 1, {"prcmu_p2.cam1_clk"}},
    {"per1_clk", M, "Frequency", 1, {"prcmu_p2.per1_clk"}},
    {"per2_clk", M, "Frequency", 1, {"prcmu_p2.per2_clk"}},
    {"per3_clk", M, "Frequency", 1, {"prcmu_p2.per3_clk"}},
    {"secper_clk", M, "Frequency", 1, {"prcmu_p2.secper_clk"}},
    {"dsipll_src_clk", M, "Frequency", 1, {"prcmu_p2.dsipll_src_clk"}},
    {"socatclk", M, "Frequency", 1, {"prcmu_p2.socatclk"}},
    {"mcde_dsilinkclk", M, "Frequency", 1, {"prcmu_p2.mcde_dsilinkclk"}},
    {"dma_clk", M, "tlm_frequency", 1, {"prcmu_p2.dma_clk"}},
    {"icn_highbw_ddr_clk", M, "Frequency", 1, {"prcmu_p2.icn_highbw_ddr_clk"}},
    {"icn_highbw_gpu_clk", M, "Frequency", 1, {"prcmu_p2.icn_highbw_gpu_clk"}},
    {"g1clk", M, "Frequency", 1, {"prcmu_p2.g1clk"}},
    {"icn_lowlat_ddr_clk", M, "Frequency", 1, {"prcmu_p2.icn_lowlat_ddr_clk"}},
    {"icn_periph_bl_clk", M, "Frequency", 1, {"prcmu_p2.icn_periph_bl_clk"}},
    {"icn_periph_br_clk", M, "Frequency", 1, {"prcmu_p2.icn_periph_br_clk"}},
    {"icn_periph_tl_clk", M, "Frequency", 1, {"prcmu_p2.icn_periph_tl_clk"}},
    {"icn_periph_tr_clk", M, "Frequency", 1, {"prcmu_p2.icn_periph_tr_clk"}},
    {"icn_highbw_video_clk", M, "Frequency", 1, {"prcmu_p2.icn_highbw_video_clk"}},
    {"usb_ss_clk", M, "Frequency", 1, {"prcmu_p2.usb_ss_clk"}},
    {"apeatbclkslow", M, "Frequency", 1, {"prcmu_p2.apeatbclkslow"}},
    {"icn_highbw_multim1_clk", M, "Frequency", 1, {"prcmu_p2.icn_highbw_multim1_clk"}},
    {"icn_highbw_multim2_clk", M, "Frequency", 1, {"prcmu_p2.icn_highbw_multim2_clk"}},
    {"icn_prog_bl_clk", M, "Frequency", 1, {"prcmu_p2.icn_prog_bl_clk"}},
    {"icn_prog_br_clk", M, "Frequency", 1, {"prcmu_p2.icn_prog_br_clk"}},
    {"icn_prog_tl_clk", M, "Frequency", 1, {"prcmu_p2.icn_prog_tl_clk"}},
    {"icn_prog_tr_clk", M, "Frequency", 1, {"prcmu_p2.icn_prog_tr_clk"}},
    {"svid_noc_clk", M, "Frequency", 1, {"prcmu_p2.svid_noc_clk"}},
    {"apetraceclkin", M, "Frequency", 1, {"prcmu_p2.apetraceclkin"}},
    {"hva_clk", M, "tlm_frequency", 1, {"prcmu_p2.hva_clk"}},
    {"svid_caspel_clk", M, "tlm_frequency", 1, {"prcmu_p2.svid_caspel_clk"}},
    {"socapbclk", M, "Frequency", 1, {"prcmu_p2.socapbclk"}},
    {"sdmmc1_clk", M, "Frequency", 1, {"prcmu_p2.sdmmc1_clk"}},
    {"sdmmc2_clk", M, "Frequency", 1, {"prcmu_p2.sdmmc2_clk"}},
    {"sdmmc3_clk", M, "Frequency", 1, {"prcmu_p2.sdmmc3_clk"}},
    {"sdmmc4_clk", M, "Frequency", 1, {"prcmu_p2.sdmmc4_clk"}},
    {"sdmmc5_clk", M, "Frequency", 1, {"prcmu_p2.sdmmc5_clk"}},
    {"icn_highbw_dss_clk", M, "Frequency", 1, {"prcmu_p2.icn_highbw_dss_clk"}},
    {"dsi_txesc_clk", M, "Frequency", 1, {"prcmu_p2.dsi_txesc_clk"}},
    {"icn_prog_dss_clk", M, "Frequency", 1, {"prcmu_p2.icn_prog_dss_clk"}},
    {"pcm_i2s_perclk", M, "Frequency", 1, {"prcmu_p2.pcm_i2s_perclk"}},
    {"display_caspel_clk", M, "Frequency", 1, {"prcmu_p2.display_caspel_clk"}},
    {"img_dsp_clk", M, "Frequency", 1, {"prcmu_p2.img_dsp_clk"}},
    {"gc_ip_clk", M, "Frequency", 1, {"prcmu_p2.gc_ip_clk"}},
    {"gc_ip_clken", M, "Signal", 1, {"prcmu_p2.gc_ip_clken"}},
    {"adss_main_clk", M, "Frequency", 1, {"prcmu_p2.adss_main_clk"}},
    {"sia_clk", M, "tlm_frequency", 1, {"prcmu_p2.sia_clk"}},
    {"sass_low_clk_1", M, "Frequency", 1, {"prcmu_p2.sass_low_clk_1"}},
    {"sass_low_clk_2", M, "Frequency", 1, {"prcmu_p2.sass_low_clk_2"}},
    {"sass_high_clk", M, "Frequency", 1, {"prcmu_p2.sass_high_clk"}},
    {"sass_high_divided_clk", M, "Frequency", 1, {"prcmu_p2.sass_high_divided_clk"}},
    {"audio_low_clk_sel", M, "Value", 1, {"prcmu_p2.audio_low_clk_sel"}},
    {"audio_high_clk_sel", M, "Value", 1, {"prcmu_p2.audio_high_clk_sel"}},
    {"audio_hub_clk_sel", M, "Value", 1, {"prcmu_p2.audio_hub_clk_sel"}},
    {"audio_i2s1_clk_sel", M, "Value", 1, {"prcmu_p2.audio_i2s1_clk_sel"}},
    {"audio_i2s2_clk_sel", M, "Value", 1, {"prcmu_p2.audio_i2s2_clk_sel"}},
    {"audio_i2s3_clk_sel", M, "Value", 1, {"prcmu_p2.audio_i2s3_clk_sel"}},
    {"audio_i2s4_clk_sel", M, "Value", 1, {"prcmu_p2.audio_i2s4_clk_sel"}},
    {"sensor_cs_fclk_sel", M, "Value", 1, {"prcmu_p2.sensor_cs_fclk_sel"}},
    {"sensor_cs_high_sel", M, "Value", 1, {"prcmu_p2.sensor_cs_high_sel"}},
    {"sensor_cs_slow_sel", M, "Value", 1, {"prcmu_p2.sensor_cs_slow_sel"}},
    {"hwi2c_clk", M, "Frequency", 1, {"prcmu_p2.hwi2c_clk"}},
    {"hwi2c_sys_clk", M, "Frequency", 1, {"prcmu_p2.hwi2c_sys_clk"}},
    {"secd_wdg_busclk", M, "Frequency", 1, {"prcmu_p2.secd_wdg_busclk"}},
    {"gpio_ctrl_clk", M, "Frequency", 1, {"prcmu_p2.gpio_ctrl_clk"}},
    {"hsi2c_clk", M, "Frequency", 1, {"prcmu_p2.hsi2c_clk"}},
    {"hsi2c_sys_clk", M, "Frequency", 1, {"prcmu_p2.hsi2c_sys_clk"}},
    {"pclk_apb_gp_bus_1_ctrl", M, "Frequency", 1, {"prcmu_p2.pclk_apb_gp_bus_1_ctrl"}},
    {"pclk_pwl_ctrl", M, "Frequency", 1, {"prcmu_p2.pclk_pwl_ctrl"}},
    {"hclk_ahb_gp_bus_1_ctrl", M, "Frequency", 1, {"prcmu_p2.hclk_ahb_gp_bus_1_ctrl"}},
    {"gpio_pwltrxd", S, "Value", 1, {"prcmu_p2.gpio_pwltrxd"}},
    {"a53standbywfe", S, "Signal", 4, {"prcmu_p2.a53standbywfe[i]"}},
    {"a53standbywfi", S, "Signal", 4, {"prcmu_p2.a53standbywfi[i]"}},
    {"power", S, "Voltage", 1, {"M4_HUB.power", "prcmu_p1.power", "prcmu_p2.power", "periph_prcmu.power"}},
    {"vss_rss_it", S, "Signal", 1, {"prcmu_p1.swedu_state[486]"}},
    {"vss_rss_err_it", S, "Signal", 1, {"prcmu_p1.swedu_state[487]"}},
    {"dss_rss_it", S, "Signal", 1, {"prcmu_p1.swedu_state[488]"}},
    {"dss_rss_err_it", S, "Signal", 1, {"prcmu_p1.swedu_state[489]"}},
    {"RTT0_intr", M, "Signal", 1, {"periph_prcmu.RTT0_intr", "prcmu_p1.swedu_state[32]"}},
    {"RTT1_intr", M, "Signal", 1, {"periph_prcmu.RTT1_intr", "prcmu_p1.swedu_state[33]"}},
    {"RTC_rtcintr", M, "Signal", 1, {"periph_prcmu.RTC_rtcintr", "prcmu_p1.swedu_state[34]"}},
    {"RTC_rttintr", M, "Signal", 1, {"periph_prcmu.RTC_rttintr", "prcmu_p1.swedu_state[35]"}},
    {"RTC_rtuintr", M, "Signal", 1, {"periph_prcmu.RTC_rtuintr", "prcmu_p1.swedu_state[36]"}},
    {"secd_wdg_timeout", M, "Signal", 1, {"prcmu_p1.secd_wdg_rstoutn"}},
    {"SCR_R0SIZE", M, "Value", 1, {"periph_prcmu.SCR_R0SIZE"}},
    {"SCR_R2SIZE", M, "Value", 1, {"periph_prcmu.SCR_R2SIZE"}},
    {"crypt_key", M, "Value", 1, {"periph_prcmu.crypt_key[0..7]"}},
    {"dec_prot_ctrl", M, "TZSwitchControl", 32, {"periph_prcmu.dec_prot_ctrl[i]"}},
    {"sram_prot_sig", M, "Signal", 4, {"periph_prcmu.sram_prot_sig[i]"}},
    {"sram_prot_ctrl", M, "TZSwitchControl", 4, {"periph_prcmu.sram_prot_ctrl[i]"}},
    {"pvdg_prcmu_caf", S, "Signal", 1, {}},
};

// Fixture for the join tests. Its helpers turn the textual references of the tables into ports, so
// a test can state a join as two strings and leave the lookup to parse() and port(). GoogleTest
// makes a new fixture object for each test, so build() runs again each time and the counts taken
// in one test do not depend on the sends of another.
class TopPorts : public TopTest {
 protected:
  void SetUp() override {
    TopTest::SetUp();
    build();
  }
  // Uses only the names in the reference; the caller works out the element, since "[i]" and
  // "[0..7]" need an index that the reference alone does not give.
  sg::Port* at(const Ref& r, int index) { return port(r.child, r.port.c_str(), index); }
  // Resolves to one element, the first. "prcmu_p2.prcmu_resetn[1]" gives element 1, a range gives
  // its start, and "[i]" gives element 0, because parse() leaves first at 0 there. Tests that need
  // the other elements must go through at().
  sg::Port* ref(const std::string& text) {
    const Ref r = parse(text);
    return at(r, r.first);
  }
  bool joined(const std::string& a, const std::string& b) { return same_connection(ref(a), ref(b)); }
  // The send counts, last values and clock rate read by the tests come from M4HubProbe, so the
  // child named "M4_HUB" has to be of that type.
  M4_HUB_NMS::M4HubProbe& hub() { return *dynamic_cast<M4_HUB_NMS::M4HubProbe*>(top_->child("M4_HUB")); }
  // Counts sends, not changes of value, and includes those made while the model was set up. A test
  // on a line that is driven at init must compare with a count taken beforehand.
  uint64_t hub_sends(const char* input, unsigned index) { return hub().sendCount(input, index); }
};

// Compares by position, so a port added, lost or moved in the middle makes the rows after it fail
// too; the first failing row is the one to look at.
TEST_F(TopPorts, PublishesEveryPortInOrderWithItsProtocolDirectionAndCount) {
  std::vector<const sg::PublishedPort*> published;
  // The "$control" port is left out because kPorts has no row for it, and keeping it would shift
  // the positions compared below.
  for (const sg::PublishedPort& p : top_->publishedPorts())
    if (p.name != "$control") published.push_back(&p);
  // Both sizes are checked against the number itself, not only against each other, so a port
  // dropped from the model and the table together still fails. These are ASSERTs because the loop
  // indexes published with the table's size.
  ASSERT_EQ(published.size(), 140u);
  ASSERT_EQ(kPorts.size(), 140u);
  for (size_t i = 0; i < kPorts.size(); ++i) {
    const PortRow& e = kPorts[i];
    const sg::PublishedPort& p = *published[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(p.name, e.name);
    EXPECT_EQ(p.direction, e.master ? sg::PortDirection::Master : sg::PortDirection::Slave);
    EXPECT_EQ(p.protocol, e.protocol);
    EXPECT_EQ(p.elements.size(), e.count);
    // A port with one element must be published as a plain port: "clk_in" with count 1 expects
    // false, "mbox_cpu_it" with count 8 expects true.
    EXPECT_EQ(p.is_array, e.count > 1);
  }
}

// Walks each element of each published port and compares its connection with that of the child
// ports named in the row. The reference decides the pairing: "[i+8]" moves along with the outside
// index, while a fixed index or a range is checked in full against the current outside element.
TEST_F(TopPorts, JoinsEachPublishedPortToTheChildPortsItPassesThrough) {
  for (const PortRow& e : kPorts) {
    for (unsigned i = 0; i < e.count; ++i) {
      sg::Port* outside = port("", e.name, static_cast<int>(i));
      // Ends the test at a missing port, since the comparisons below need a real one.
      ASSERT_NE(outside, nullptr) << e.name << "[" << i << "]";
      for (const char* text : e.inside) {
        const Ref r = parse(text);
        if (r.per_element) {
          // For "pend2host" at i = 3 the reference "M4_HUB.ipc_int_out[i+8]" has offset 8, so the
          // outside element 3 is compared with the hub's element 11.
          EXPECT_TRUE(same_connection(outside, at(r, static_cast<int>(i) + r.offset))) << e.name << "[" << i << "] - " << text;
        } else {
          // The end is included. "crypt_key" has one element outside and "[0..7]" inside, so that
          // one element must share its connection with all eight child elements; a plain reference
          // runs once, for element 0.
          for (int k = r.first; k <= r.last; ++k)
            EXPECT_TRUE(same_connection(outside, at(r, k))) << e.name << " - " << text << " element " << k;
        }
      }
    }
  }
  // Ports that nothing inside drives or takes.
  EXPECT_EQ(port("", "remapclear")->connection().size(), 1u);
  // The size counts the port itself, so 1 means that nothing else is on the connection.
  EXPECT_EQ(port("", "pvdg_prcmu_caf")->connection().size(), 1u);
  // pend2host[i] is ipc_int_out[i+8], not [i].
  EXPECT_FALSE(joined(".pend2host[3]", "M4_HUB.ipc_int_out[3]"));
  // The top's watchdog output carries the reset output, not the time-out line.
  EXPECT_FALSE(joined(".secd_wdg_timeout", "prcmu_p1.secd_wdg_timeout"));
}

// Checks lines that run between children, which the kPorts rows mostly do not show. The names on
// the two sides may differ, as with rng_clk and rng_ker_clk, so the pairs have to be spelled out.
TEST_F(TopPorts, JoinsTheLinesBetweenTheAssembliesAndTheHub) {
  // Some sources appear twice because one line serves a child and a published port at once:
  // secd_wdg_busclk goes to prcmu_p1 and outside. Of tbm_ctrl only elements 0 and 7 are listed, as
  // samples of the array.
  const std::vector<std::pair<const char*, const char*>> lines = {
      {"prcmu_p2.prcmu_resetn[0]", "periph_prcmu.rtc_resetn"},
      {"prcmu_p2.prcmu_resetn[1]", "periph_prcmu.rtt0_resetn"},
      {"prcmu_p2.prcmu_resetn[2]", "periph_prcmu.rtt1_resetn"},
      {"prcmu_p2.clk_rtc", "periph_prcmu.clk_rtc"},
      {"prcmu_p2.pclk_rtc", "periph_prcmu.pclk_rtc"},
      {"prcmu_p2.pclk_rtt0", "periph_prcmu.pclk_rtt0"},
      {"prcmu_p2.pclk_rtt1", "periph_prcmu.pclk_rtt1"},
      {"prcmu_p2.rng_resetn", "prcmu_p1.rng_resetn"},
      {"prcmu_p2.tcomp_clk", "prcmu_p1.tcomp_clk"},
      {"prcmu_p2.rng_hclk", "prcmu_p1.rng_hclk"},
      {"prcmu_p2.rng_clk", "prcmu_p1.rng_ker_clk"},
      {"prcmu_p2.saattn_clk", "prcmu_p1.saattn_clk"},
      {"prcmu_p2.tbm_clk_func", "prcmu_p1.tbm_clk_func"},
      {"prcmu_p2.tbm_clk_tnd", "prcmu_p1.tbm_clk_tnd"},
      {"prcmu_p2.tbm_hclks_func", "prcmu_p1.tbm_hclks_func"},
      {"prcmu_p2.tbm_hclks_tnd", "prcmu_p1.tbm_hclks_tnd"},
      {"prcmu_p2.tbm_ctrl[0]", "prcmu_p1.tbm_ctrl[0]"},
      {"prcmu_p2.tbm_ctrl[7]", "prcmu_p1.tbm_ctrl[7]"},
      {"prcmu_p2.rng_disable", "prcmu_p1.rng_disable"},
      {"prcmu_p2.secd_wdg_busclk", "prcmu_p1.secd_wdg_busclk"},
      {"prcmu_p2.secd_wdg_busclk", ".secd_wdg_busclk"},
      {"periph_prcmu.dec_prot_ctrl[18]", "prcmu_p1.RNG_tzsc"},
      {"periph_prcmu.dec_prot_ctrl[18]", ".dec_prot_ctrl[18]"},
      {"prcmu_p2.CM4_PORESETnS", "M4_HUB.po_reset_n"},
      {"prcmu_p2.CM4_SYSRESETn", "M4_HUB.sys_reset_n"},
      {"prcmu_p1.TBM_count", "M4_HUB.TBM_count"},
      {"prcmu_p1.TBM_count", ".TBM_count"},
      {"prcmu_p1.TBM_countv", "M4_HUB.TBM_countv"},
      {"prcmu_p1.TBM_countv", ".TBM_countv"},
  };
  // EXPECT keeps the loop going, so one run reports each broken line by its two names.
  for (const auto& l : lines) EXPECT_TRUE(joined(l.first, l.second)) << l.first << " - " << l.second;
  // The register file's protection lines and identity value reach the gate's inputs.
  EXPECT_TRUE(same_connection(ref("prcmu_p2.tzprot_swedu"), &top_->tz_swedu));
  // The gate's inputs are members of the top and not ports of a child, so they are compared by
  // address and not through a textual reference.
  EXPECT_TRUE(same_connection(ref("prcmu_p2.tzprot_tcomp"), &top_->tz_tcomp));
  EXPECT_TRUE(same_connection(ref("prcmu_p2.tzprot_config_regs"), &top_->tz_regs));
  EXPECT_TRUE(same_connection(ref("prcmu_p2.tzprot_timer"), &top_->tz_timer));
  EXPECT_TRUE(same_connection(ref("prcmu_p2.m4_cid_val"), &top_->m4_cid_val));
  // Guards against a shifted or merged array, which the pairs for elements 0 and 7 would not
  // necessarily show: element 1 must not share a connection with element 2.
  EXPECT_FALSE(joined("prcmu_p2.tbm_ctrl[1]", "prcmu_p1.tbm_ctrl[2]"));

  // Left open: the top joins nothing to them (what an assembly joins inside does not count).
  for (const char* open : {"prcmu_p2.hwi2c_tac_m", "prcmu_p2.CM4_DBGRESETn", "prcmu_p1.TBM_intr",
                           "prcmu_p1.tbm_tnd_it[0]", "prcmu_p1.tbm_tnd_it[7]", "prcmu_p1.TBM_TND_intr",
                           "prcmu_p1.TBM_TND_count", "prcmu_p1.TBM_TND_countv"})
    EXPECT_TRUE(open_at_top(ref(open))) << open;
  // The backup RAM's switch control: the assembly joins it to the switch
  // inside, the top to nothing.
  auto* periph = top_->child_as<PRCMU_NMS::Component__periph_prcmu>("periph_prcmu");
  // The check must come first because periph is used below to reach a port inside the assembly.
  ASSERT_NE(periph, nullptr);
  // This and the next check hold together only because open_at_top leaves out what the assembly
  // joins inside; a plain connection size would count the switch as well.
  EXPECT_TRUE(open_at_top(ref("periph_prcmu.backup_ram_ctrl")));
  EXPECT_TRUE(same_connection(ref("periph_prcmu.backup_ram_ctrl"), periph->port_of("TZS_BackupRAM", "control")));
  // Element 1 of the mapper's output is joined to nothing, so its connection holds just the port
  // itself.
  EXPECT_EQ(port("m4_cidmapper", "pvbus_m", 1)->connection().size(), 1u);
}

// Works in two passes: the first checks the listed sources and marks the hub inputs they feed, the
// second requires that the unmarked inputs have no source inside. Together they pin down all 240
// inputs, so a new interrupt source must be added to the map or the second pass fails.
TEST_F(TopPorts, FeedsTheHubInterruptsFromTheAssembliesAndItsOwnMasters) {
  // A run of neighbouring hub inputs fed by neighbouring source elements.
  struct Source {
    // Index of the hub's m4_irq input that the first element of the run feeds.
    unsigned first;
    unsigned count;
    const char* source;  // element 0 of consecutive elements, or a single port
  };
  // {25, 8, "prcmu_p2.mbox_cm4_it[0]"} covers m4_irq 25 to 32, and the next run starts at 33. A
  // run may take only part of its source: 16 of the 32 swedu_intr elements feed 48 to 63, and 6 of
  // the 8 tbm_it elements feed 113 to 118. The runs must not overlap and must end below 240, the
  // size of fed.
  const std::vector<Source> map = {
      {0, 16, "M4_HUB.msg_readnot[0]"},      {16, 1, "M4_HUB.m4_hub_tcomp_intr1"},
      {17, 1, "M4_HUB.m4_hub_tcomp_intr2"},  {18, 1, "M4_HUB.m4_hub_tcomp_intr3"},
      {19, 1, "M4_HUB.m4_hub_tcomp_intr4"},  {20, 1, "M4_HUB.hub_timer0_intr"},
      {21, 1, "M4_HUB.hub_timer1_intr"},     {22, 1, "M4_HUB.hub_timer2_intr"},
      {23, 1, "prcmu_p2.hwi2c_intr"},        {24, 1, "prcmu_p2.ape_softrst"},
      {25, 8, "prcmu_p2.mbox_cm4_it[0]"},    {33, 4, "prcmu_p2.cm4_sec_it[0]"},
      {48, 16, "prcmu_p1.swedu_intr[0]"},    {107, 1, "prcmu_p2.ioctrl_0_intr_out"},
      {113, 6, "prcmu_p1.tbm_it[0]"},        {119, 1, "prcmu_p1.attn_int_phase1"},
      {120, 1, "prcmu_p1.attn_int_phase3"},  {121, 1, "prcmu_p2.thsens_intr"},
      {123, 1, "prcmu_p1.secd_wdg_timeout"}, {124, 1, "prcmu_p1.secd_wdg_rstoutn"},
  };
  // One flag for each hub input. The map above marks 65 of them, which leaves 175 for the second
  // pass.
  std::vector<bool> fed(240, false);
  for (const Source& s : map) {
    const Ref r = parse(s.source);
    for (unsigned k = 0; k < s.count; ++k) {
      // Marked before the check, so an input whose join is broken is reported here under its
      // source name and not a second time below.
      fed[s.first + k] = true;
      // Source and input advance together: for k = 2 in the run at 113, tbm_it[2] is compared with
      // m4_irq[115].
      EXPECT_TRUE(same_connection(at(r, r.first + static_cast<int>(k)), port("M4_HUB", "m4_irq", s.first + k)))
          << "m4_irq[" << s.first + k << "] - " << s.source << " + " << k;
    }
  }
  // Indices with no source inside hold only the top's input and the hub's.
  for (unsigned irq = 0; irq < 240; ++irq)
    if (!fed[irq]) {
      // The published m4_irq[irq] and the hub's input make 2; a third member would be a source
      // that the map does not list.
      EXPECT_EQ(port("M4_HUB", "m4_irq", irq)->connection().size(), 2u) << "m4_irq[" << irq << "]";
    }
}

// Checks the joined event inputs by their absolute index and then the inputs next to them, so that
// both a missing line and a line placed one off are caught.
TEST_F(TopPorts, FeedsTheWakeupEventInputs) {
  // Here tbm_it is sampled at 0 and 5, the elements just before it_sem at 6. The entries that
  // begin with a dot are ports of the top, so they confirm that the same line is visible outside.
  const std::vector<std::pair<unsigned, const char*>> events = {
      {0, "prcmu_p1.tbm_it[0]"},  {5, "prcmu_p1.tbm_it[5]"},        {6, "prcmu_p2.it_sem"},
      {32, ".RTT0_intr"},         {33, ".RTT1_intr"},               {34, ".RTC_rtcintr"},
      {35, ".RTC_rttintr"},       {36, ".RTC_rtuintr"},             {145, ".sensoraudio_cm4_sleeping"},
      {146, ".sensoraudio_cm4_sleepdeep"}, {486, ".vss_rss_it"},    {487, ".vss_rss_err_it"},
      {488, ".dss_rss_it"},       {489, ".dss_rss_err_it"},
  };
  for (const auto& e : events)
    EXPECT_TRUE(same_connection(ref(e.second), port("prcmu_p1", "swedu_state", e.first)))
        << "swedu_state[" << e.first << "] - " << e.second;
  // These sit at the edges of the joined groups: 7 follows it_sem, 31 and 37 enclose 32 to 36, 144
  // and 147 enclose 145 and 146, 485 and 490 enclose 486 to 489. A run that is one element too
  // long or shifted by one would reach one of them.
  for (unsigned i : {7u, 31u, 37u, 144u, 147u, 485u, 490u, 511u})
    EXPECT_TRUE(open_at_top(port("prcmu_p1", "swedu_state", i))) << "swedu_state[" << i << "]";
}

// The other tests compare connections; this one sends values and looks at what arrives. Recorders
// must be attached before the send they are to see, and each line is driven from the side that
// owns it.
TEST_F(TopPorts, ValuesTravelAlongTheJoins) {
  // An interrupt from outside and one from the assembly reach the same hub input.
  send("", "m4_irq", 23, sg::Signal::Set);
  send("prcmu_p2", "hwi2c_intr", 0, sg::Signal::Set);
  // An absolute count: it holds as long as nothing drives input 23 during set-up. The watchdog
  // lines further down are driven there, which is why they are compared with earlier counts.
  EXPECT_EQ(hub_sends("m4_irq", 23), 2u);

  // The watchdog's reset output reaches the hub and the top's output; its
  // time-out line reaches only the hub.
  // (The watchdog drove both lines once at init.)
  harness::Recorder rec;
  ASSERT_TRUE(rec.watch_port(port("", "secd_wdg_timeout"), "wdg"));
  // Taken right before the sends, so that the drive at init is not counted as one of them.
  const uint64_t rstoutn_before = hub_sends("m4_irq", 124);
  const uint64_t timeout_before = hub_sends("m4_irq", 123);
  send("prcmu_p1", "secd_wdg_rstoutn", 0, sg::Signal::Set);
  EXPECT_EQ(hub_sends("m4_irq", 124), rstoutn_before + 1);
  // One record from the reset output. The same size is expected again after the time-out send,
  // which shows that the time-out line did not reach the published port.
  EXPECT_EQ(rec.values("wdg").size(), 1u);
  send("prcmu_p1", "secd_wdg_timeout", 0, sg::Signal::Set);
  EXPECT_EQ(hub_sends("m4_irq", 123), timeout_before + 1);
  EXPECT_EQ(rec.values("wdg").size(), 1u);

  // A real-time clock interrupt leaves the model and is a wake-up event.
  ASSERT_TRUE(rec.watch_port(port("", "RTC_rtcintr"), "rtc_out"));
  // Watches the event input as well as the published port, so a single send must show up in both
  // places.
  ASSERT_TRUE(rec.watch_port(port("prcmu_p1", "swedu_state", 34), "rtc_event"));
  send("periph_prcmu", "RTC_rtcintr", 0, sg::Signal::Clear);
  // Comparing the whole list checks the value and also that it arrived exactly once.
  EXPECT_EQ(rec.values("rtc_out"), std::vector<uint64_t>{harness::kClear});
  EXPECT_EQ(rec.values("rtc_event"), std::vector<uint64_t>{harness::kClear});

  // The hub's IPC lines: 0-7 to pend2sass, 8-15 to pend2host.
  ASSERT_TRUE(rec.watch_port(port("", "pend2sass", 3), "sass3"));
  ASSERT_TRUE(rec.watch_port(port("", "pend2host", 3), "host3"));
  send("M4_HUB", "ipc_int_out", 3, sg::Signal::Set);
  send("M4_HUB", "ipc_int_out", 11, sg::Signal::Clear);
  EXPECT_EQ(rec.values("sass3"), std::vector<uint64_t>{harness::kSet});
  EXPECT_EQ(rec.values("host3"), std::vector<uint64_t>{harness::kClear});

  // A reset line of the PRCMU leaves the model and resets a timer.
  ASSERT_TRUE(rec.watch_port(port("", "prcmu_resetn", 1), "reset_out"));
  ASSERT_TRUE(rec.watch_port(port("periph_prcmu", "rtt0_resetn"), "rtt0_reset"));
  // Element 1 is the one joined to rtt0_resetn; element 0 goes to the real-time clock and element
  // 2 to rtt1_resetn.
  send("prcmu_p2", "prcmu_resetn", 1, sg::Signal::Set);
  EXPECT_EQ(rec.values("reset_out").size(), 1u);
  // Only the number of arrivals is checked here, one at each end, and not the value.
  EXPECT_EQ(rec.values("rtt0_reset").size(), 1u);
}

// First compares the connections, including those that must stay apart, then drives the supply and
// the hub's clock from outside and reads them back at the hub.
TEST_F(TopPorts, PowerAndClocksReachTheirChildren) {
  // These three share clk_32k. The hub is not in the list because it runs from clk_in, and the two
  // clocks must not be joined.
  const std::vector<std::string> assemblies = {"prcmu_p1", "prcmu_p2", "periph_prcmu"};
  for (const std::string& a : assemblies) {
    EXPECT_TRUE(same_connection(port("", "power"), port(a, "power"))) << a;
    EXPECT_TRUE(same_connection(port("", "clk_32k"), port(a, "clk_32k"))) << a;
    EXPECT_FALSE(same_connection(port("", "clk_in"), port(a, "clk_32k"))) << a;
  }
  EXPECT_FALSE(same_connection(port("", "clk_32k"), port("M4_HUB", "clk_in")));

  PRCMU_NMS::PRCMU__Voltage supply;
  // The source has to be connected before it is set, so that the value has a way to the hub.
  ASSERT_TRUE(supply.connectTo(port("", "power")));
  supply.setValue(1200);
  uint64_t mv = 0;
  // ASSERT stops here when the hub has received no value, so the comparison below does not run on
  // the 0 that mv starts with.
  ASSERT_TRUE(hub().lastValue("power", 0, &mv));
  EXPECT_EQ(mv, 1200u);

  sg::ClockSource clock;
  ASSERT_TRUE(clock.connectTo(port("", "clk_in")));
  clock.set(19200000, 1);
  // Only the num part of the rate is compared, and it must equal the first argument given to
  // set().
  EXPECT_EQ(hub().clockRate().num, 19200000u);
}

}  // namespace
}  // namespace top_test
