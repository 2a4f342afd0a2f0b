#include "shared_periph/prcmu_p2.h"

#include "clock_reset/pmb.h"
#include "clock_reset/prcmu_clkctrl.h"
#include "clock_reset/prcmu_reset_ctrl.h"
#include "common/stub_fm.h"
#include "platform/pv_components.h"
#include "prcmu_reg/prcmu_reg.h"
#include "shared_periph/icn_tracker.h"
#include "shared_periph/ioctrl.h"
#include "shared_periph/pwl.h"
#include "shared_periph/thsens.h"

namespace PRCMU_NMS {

using C = Component__prcmu_p2;

namespace {

constexpr sg::PortDirection kIn = sg::PortDirection::Slave;
constexpr sg::PortDirection kOut = sg::PortDirection::Master;
constexpr PortProto kSignal = PortProto::Signal;
constexpr PortProto kValue = PortProto::Value;
constexpr PortProto kFrequency = PortProto::Frequency;
constexpr PortProto kTlmFrequency = PortProto::tlm_frequency;

// A child port that a published port passes through to: an input is joined
// from the assembly's side, an output from the child's, unless `from_child`
// says the join of an input is made from the child's side.  Element i of the
// published port meets element first + i of the child's port.
struct Inside {
  const char* child = nullptr;  // nullptr: no join
  const char* port = nullptr;
  unsigned first = 0;
  bool from_child = false;
};

struct PublishedPort : OwnedPort {
  Inside inside[2];
};

constexpr PublishedPort in(const char* name, PortProto protocol, unsigned count, Inside a, Inside b = {}) {
  return PublishedPort{{name, kIn, protocol, count}, {a, b}};
}
constexpr PublishedPort out(const char* name, PortProto protocol, unsigned count, Inside a = {}) {
  return PublishedPort{{name, kOut, protocol, count}, {a, {}}};
}
constexpr Inside at(const char* child, const char* port, unsigned first = 0) { return Inside{child, port, first, false}; }
// Outputs of the register file and of the clock controller under their own names.
constexpr PublishedPort reg(const char* name, unsigned count = 1) { return out(name, kSignal, count, at("PRCMU_REG", name)); }
constexpr PublishedPort clk(const char* name, PortProto protocol = kFrequency) {
  return out(name, protocol, 1, at("CLK_CTRL", name));
}
constexpr PublishedPort rst(const char* name, const char* port) { return out(name, kSignal, 32, at("RST_CTRL", port)); }

// In publishing order.
const PublishedPort kPorts[] = {
    out("m4_cid_val", kValue, 1, at("PRCMU_REG", "m4_cid_val")),
    in("clk_32k", PortProto::ClockSignal, 1, at("PWL", "CLK32K"), Inside{"PRCMU_REG", "clk_in", 0, true}),
    out("ioctrl_0_alt", kValue, 7, at("IOCTRL_0", "ioctrl_alternate")),
    in("ioctrl_0_intr_in", kSignal, 1, at("IOCTRL_0", "intr_in")),
    out("ioctrl_0_intr_out", kSignal, 1, at("IOCTRL_0", "intr_out")),
    in("pvbus", PortProto::PVBus, 1, at("pvbusdecoder", "pvbus_s")),
    in("power", PortProto::Voltage, 1, at("IOCTRL_0", "ip_power"), at("PWL", "ip_power")),
    in("a53standbywfe", kSignal, 4, at("PRCMU_REG", "a53standbywfe")),
    in("a53standbywfi", kSignal, 4, at("PRCMU_REG", "a53standbywfi")),
    reg("ape_others_ss_sleep"),
    reg("ape_others_ss_stdby"),
    rst("a53_resetn", "a53_resetn"),
    rst("ape_resetn", "soc_resetn_1"),
    rst("ape2_resetn", "soc_resetn_2"),
    rst("gpio_resetn", "gpio_resetn"),
    rst("dsi_sw_reset", "dsi_sw_resetn"),
    reg("sec_mbox_it", 4),
    reg("cm4_sec_it", 4),
    reg("mbox_cpu_it", 8),
    reg("arm_fiq", 4),
    reg("arm_irq", 4),
    reg("mbox_cm4_it", 8),
    reg("tbm_ctrl", 8),
    reg("it_sem"),
    reg("hwi2c_intr"),
    reg("aon_ips_resetn", 32),
    out("svid_resetn", kSignal, 32),  // nothing inside drives it
    rst("aud_sen_resetn", "aud_sen_resetn"),
    rst("core_fct_resetn", "soc_resetn_3"),
    out("core_dbg_resetn", kSignal, 32),  // nothing inside drives it
    rst("prcmu_resetn", "prcmu_ss_resetn"),
    out("rng_resetn", kSignal, 1, at("PRCMU_REG", "aon_ips_resetn", 15)),
    rst("non_secure_mem_initn", "non_secure_mem_initn"),
    out("ape_softrst", kSignal, 1, at("RST_CTRL", "ape_softrst")),
    reg("CM4_PORESETnS"),
    reg("CM4_SYSRESETn"),
    reg("CM4_DBGRESETn"),
    reg("tzprot_swedu"),
    reg("tzprot_tcomp"),
    reg("tzprot_config_regs"),
    reg("tzprot_timer"),
    out("thsens_intr", kSignal, 1, at("THSENS_1", "intr")),
    clk("rng_disable", kSignal),
    clk("armclkfix"),
    clk("cpu_pmb_clk"),
    clk("uart_clk"),
    clk("cam2_clk"),
    clk("i2c_clk"),
    clk("gpu_pmb_clk"),
    clk("cam1_clk"),
    clk("per1_clk"),
    clk("per2_clk"),
    clk("per3_clk"),
    clk("secper_clk"),
    clk("rng_clk"),
    clk("dsipll_src_clk"),
    clk("socatclk"),
    clk("mcde_dsilinkclk"),
    clk("dma_clk", kTlmFrequency),
    clk("icn_highbw_ddr_clk"),
    clk("icn_highbw_gpu_clk"),
    clk("g1clk"),
    clk("icn_lowlat_ddr_clk"),
    clk("icn_periph_bl_clk"),
    clk("icn_periph_br_clk"),
    clk("icn_periph_tl_clk"),
    clk("icn_periph_tr_clk"),
    clk("icn_highbw_video_clk"),
    clk("usb_ss_clk"),
    clk("apeatbclkslow"),
    clk("icn_highbw_multim1_clk"),
    clk("icn_highbw_multim2_clk"),
    clk("icn_prog_bl_clk"),
    clk("icn_prog_br_clk"),
    clk("icn_prog_tl_clk"),
    clk("icn_prog_tr_clk"),
    clk("svid_noc_clk"),
    clk("apetraceclkin"),
    clk("hva_clk", kTlmFrequency),
    clk("svid_caspel_clk", kTlmFrequency),
    clk("socapbclk"),
    clk("sdmmc1_clk"),
    clk("sdmmc2_clk"),
    clk("sdmmc3_clk"),
    clk("sdmmc4_clk"),
    clk("sdmmc5_clk"),
    clk("icn_highbw_dss_clk"),
    clk("dsi_txesc_clk"),
    clk("icn_prog_dss_clk"),
    clk("pcm_i2s_perclk"),
    clk("display_caspel_clk"),
    clk("img_dsp_clk"),
    clk("gc_ip_clk"),
    clk("gc_ip_clken", kSignal),
    clk("adss_main_clk"),
    clk("sia_clk", kTlmFrequency),
    clk("sass_low_clk_1"),
    clk("sass_low_clk_2"),
    clk("sass_high_clk"),
    clk("sass_high_divided_clk"),
    clk("audio_low_clk_sel", kValue),
    clk("audio_high_clk_sel", kValue),
    clk("audio_hub_clk_sel", kValue),
    clk("audio_i2s1_clk_sel", kValue),
    clk("audio_i2s2_clk_sel", kValue),
    clk("audio_i2s3_clk_sel", kValue),
    clk("audio_i2s4_clk_sel", kValue),
    clk("sensor_cs_fclk_sel", kValue),
    clk("sensor_cs_high_sel", kValue),
    clk("sensor_cs_slow_sel", kValue),
    clk("tcomp_clk"),
    clk("rng_hclk"),
    clk("saattn_clk"),
    clk("tbm_clk_func"),
    clk("tbm_clk_tnd"),
    clk("tbm_hclks_func"),
    clk("tbm_hclks_tnd"),
    clk("hwi2c_clk"),
    clk("hwi2c_sys_clk"),
    clk("secd_wdg_busclk"),
    clk("gpio_ctrl_clk"),
    clk("hsi2c_clk"),
    clk("hsi2c_sys_clk"),
    clk("pclk_apb_gp_bus_1_ctrl"),
    clk("pclk_pwl_ctrl"),
    clk("hclk_ahb_gp_bus_1_ctrl"),
    clk("clk_rtc"),
    clk("pclk_rtc"),
    clk("pclk_rtt0"),
    clk("pclk_rtt1"),
    in("gpio_pwltrxd", kValue, 1, at("PWL", "gpio_trxd")),
    out("hwi2c_tac_m", PortProto::TAC, 1, at("PRCMU_REG", "i2c_tac_m")),
};

// Lines between the children.
const ConnectionRow kBetweenChildren[] = {
    {"PRCMU_REG", "aon_ips_resetn", 9, "PWL", "ip_resetn", 0},
    {"CLK_CTRL", "pclk_apb_gp_bus_1_ctrl", 0, "PWL", "ip_bus_clk", 0},
    {"CLK_CTRL", "pclk_apb_gp_bus_1_ctrl", 0, "ICN_TRACKER", "ip_bus_clk", 0},
    {"CLK_CTRL", "pclk_pwl_ctrl", 0, "PWL", "ip_ker_clk", 0},
    {"PRCMU_REG", "prcm_spareout_sec_val", 0, "CLK_CTRL", "prcm_spareout_sec_val", 0},
};

// The decoder's windows in the order they are laid; the register file and
// the clock and reset controllers and the PMB see the assembly's offsets, the
// other targets their window's offsets from 0.
constexpr WindowRow window(uint64_t first, uint64_t last, const char* target, const char* port, bool rebased) {
  return WindowRow{"pvbusdecoder", first, last, target, port, rebased ? 0 : first, rebased ? last - first : last};
}
const WindowRow kWindows[] = {
    window(0x0c000, 0x7ffff, "reserved", "pvbus_s", true),
    window(0x0b000, 0x0bfff, "ICN_TRACKER", "pvbus_s", true),
    window(0x0a000, 0x0afff, "IOCTRL_0", "pvbus", true),
    window(0x09000, 0x09fff, "reserved", "pvbus_s", true),
    window(0x08000, 0x08fff, "reserved", "pvbus_s", true),
    window(0x07000, 0x07fff, "PWL", "pvbus", true),
    window(0x06000, 0x06fff, "THSENS_1", "pvbus_s", true),
    window(0x05000, 0x05fff, "PMB", "pvbus_s", false),
    window(0x04000, 0x04fff, "RST_CTRL", "pvbus_s", false),
    window(0x03000, 0x03fff, "CLK_CTRL", "pvbus_s", false),
    window(0x00000, 0x02fff, "PRCMU_REG", "pvbus_s", false),
};

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("prcmu_p2");
    t.params = {{"verbose", &C::verbose},
                {"ca53x4_start", &C::ca53x4_start},
                {"prcmu_start", &C::prcmu_start},
                {"sass_start", &C::sass_start}};
    for (const PublishedPort& p : kPorts) {
      t.ports.push_back(P::owned(p));
      for (const Inside& j : p.inside) {
        if (j.child == nullptr) continue;
        if (p.direction == kIn && !j.from_child)
          t.connections.push_back({"", p.name, 0, j.child, j.port, j.first, p.count});
        else
          t.connections.push_back({j.child, j.port, j.first, "", p.name, 0, p.count});
      }
    }
    append_rows(t.connections, kBetweenChildren);
    t.windows.assign(std::begin(kWindows), std::end(kWindows));
    t.expected = {
        expect<sg::PVBusDecoder>("pvbusdecoder"),      expect<Component__PRCMU_REG>("PRCMU_REG"),
        expect<Component__PMB>("PMB"),                 expect<Component__THSENS>("THSENS_1"),
        expect<Component__PWL>("PWL"),                 expect<Component__ICN_TRACKER>("ICN_TRACKER"),
        expect<Component__STUB_FM>("reserved"),        expect<Component__PRCMU_RESET_CTRL>("RST_CTRL"),
        expect<Component__PRCMU_CLKCTRL>("CLK_CTRL"),  expect<Component__IOCTRL>("IOCTRL_0"),
    };
    return t;
  }();
  return r;
}

}  // namespace PRCMU_NMS
