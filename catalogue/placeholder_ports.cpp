#include <cstring>

#include "catalogue/placeholders.h"

namespace PRCMU_NMS {
namespace {

constexpr sg::PortDirection kSlave = sg::PortDirection::Slave;
constexpr sg::PortDirection kMaster = sg::PortDirection::Master;

// One published port; a count above 1 makes an array published by index.
constexpr PlaceholderPort port(const char* name, sg::PortDirection direction, PortProto protocol, unsigned count = 1) {
  return PlaceholderPort{name, direction, protocol, count};
}

// The service-module assembly: the ports its parent uses and those it leaves open.
const PlaceholderPort kPrcmuP1Ports[] = {
    port("pvbus", kSlave, PortProto::PVBus),
    port("power", kSlave, PortProto::Voltage),
    port("clk_32k", kSlave, PortProto::ClockSignal),
    port("tcomp_clk", kSlave, PortProto::Frequency),
    port("saattn_clk", kSlave, PortProto::Frequency),
    port("tbm_clk_func", kSlave, PortProto::Frequency),
    port("tbm_clk_tnd", kSlave, PortProto::Frequency),
    port("tbm_hclks_func", kSlave, PortProto::Frequency),
    port("tbm_hclks_tnd", kSlave, PortProto::Frequency),
    port("rng_hclk", kSlave, PortProto::Frequency),
    port("rng_ker_clk", kSlave, PortProto::Frequency),
    port("secd_wdg_busclk", kSlave, PortProto::Frequency),
    port("rng_disable", kSlave, PortProto::Signal),
    port("rng_resetn", kSlave, PortProto::Signal),
    port("attn_req", kSlave, PortProto::Signal),
    port("attn_data", kSlave, PortProto::Value),
    port("tbm_ctrl", kSlave, PortProto::Signal, 8),
    port("RNG_tzsc", kSlave, PortProto::TZSwitchControl),
    port("swedu_state", kSlave, PortProto::Signal, 512),
    port("secd_wdg_timeout", kMaster, PortProto::Signal),
    port("secd_wdg_rstoutn", kMaster, PortProto::Signal),
    port("export_DDRCTRL_m", kMaster, PortProto::PVBus),
    port("tbm_it", kMaster, PortProto::Signal, 8),
    port("TBM_count", kMaster, PortProto::Value_64),
    port("TBM_countv", kMaster, PortProto::Signal),
    port("attn_int_phase1", kMaster, PortProto::Signal),
    port("attn_int_phase3", kMaster, PortProto::Signal),
    port("attn_ack", kMaster, PortProto::Signal),
    port("swedu_intr", kMaster, PortProto::Signal, 32),
    port("TBM_intr", kMaster, PortProto::Signal),
    port("tbm_tnd_it", kMaster, PortProto::Signal, 8),
    port("TBM_TND_intr", kMaster, PortProto::Signal),
    port("TBM_TND_count", kMaster, PortProto::Value_64),
    port("TBM_TND_countv", kMaster, PortProto::Signal),
};

// The clock controller: its bus port, the secure spare-out value it takes
// from the register file, and its 88 outputs.
const PlaceholderPort kClkCtrlPorts[] = {
    port("pvbus_s", kSlave, PortProto::PVBus),
    port("prcm_spareout_sec_val", kSlave, PortProto::Value),
    port("rng_disable", kMaster, PortProto::Signal),
    port("armclkfix", kMaster, PortProto::Frequency),
    port("cpu_pmb_clk", kMaster, PortProto::Frequency),
    port("uart_clk", kMaster, PortProto::Frequency),
    port("cam2_clk", kMaster, PortProto::Frequency),
    port("i2c_clk", kMaster, PortProto::Frequency),
    port("gpu_pmb_clk", kMaster, PortProto::Frequency),
    port("cam1_clk", kMaster, PortProto::Frequency),
    port("per1_clk", kMaster, PortProto::Frequency),
    port("per2_clk", kMaster, PortProto::Frequency),
    port("per3_clk", kMaster, PortProto::Frequency),
    port("secper_clk", kMaster, PortProto::Frequency),
    port("rng_clk", kMaster, PortProto::Frequency),
    port("dsipll_src_clk", kMaster, PortProto::Frequency),
    port("socatclk", kMaster, PortProto::Frequency),
    port("mcde_dsilinkclk", kMaster, PortProto::Frequency),
    port("dma_clk", kMaster, PortProto::tlm_frequency),
    port("icn_highbw_ddr_clk", kMaster, PortProto::Frequency),
    port("icn_highbw_gpu_clk", kMaster, PortProto::Frequency),
    port("g1clk", kMaster, PortProto::Frequency),
    port("icn_lowlat_ddr_clk", kMaster, PortProto::Frequency),
    port("icn_periph_bl_clk", kMaster, PortProto::Frequency),
    port("icn_periph_br_clk", kMaster, PortProto::Frequency),
    port("icn_periph_tl_clk", kMaster, PortProto::Frequency),
    port("icn_periph_tr_clk", kMaster, PortProto::Frequency),
    port("icn_highbw_video_clk", kMaster, PortProto::Frequency),
    port("usb_ss_clk", kMaster, PortProto::Frequency),
    port("apeatbclkslow", kMaster, PortProto::Frequency),
    port("icn_highbw_multim1_clk", kMaster, PortProto::Frequency),
    port("icn_highbw_multim2_clk", kMaster, PortProto::Frequency),
    port("icn_prog_bl_clk", kMaster, PortProto::Frequency),
    port("icn_prog_br_clk", kMaster, PortProto::Frequency),
    port("icn_prog_tl_clk", kMaster, PortProto::Frequency),
    port("icn_prog_tr_clk", kMaster, PortProto::Frequency),
    port("svid_noc_clk", kMaster, PortProto::Frequency),
    port("apetraceclkin", kMaster, PortProto::Frequency),
    port("hva_clk", kMaster, PortProto::tlm_frequency),
    port("svid_caspel_clk", kMaster, PortProto::tlm_frequency),
    port("socapbclk", kMaster, PortProto::Frequency),
    port("sdmmc1_clk", kMaster, PortProto::Frequency),
    port("sdmmc2_clk", kMaster, PortProto::Frequency),
    port("sdmmc3_clk", kMaster, PortProto::Frequency),
    port("sdmmc4_clk", kMaster, PortProto::Frequency),
    port("sdmmc5_clk", kMaster, PortProto::Frequency),
    port("icn_highbw_dss_clk", kMaster, PortProto::Frequency),
    port("dsi_txesc_clk", kMaster, PortProto::Frequency),
    port("icn_prog_dss_clk", kMaster, PortProto::Frequency),
    port("pcm_i2s_perclk", kMaster, PortProto::Frequency),
    port("display_caspel_clk", kMaster, PortProto::Frequency),
    port("img_dsp_clk", kMaster, PortProto::Frequency),
    port("gc_ip_clk", kMaster, PortProto::Frequency),
    port("gc_ip_clken", kMaster, PortProto::Signal),
    port("adss_main_clk", kMaster, PortProto::Frequency),
    port("sia_clk", kMaster, PortProto::tlm_frequency),
    port("sass_low_clk_1", kMaster, PortProto::Frequency),
    port("sass_low_clk_2", kMaster, PortProto::Frequency),
    port("sass_high_clk", kMaster, PortProto::Frequency),
    port("sass_high_divided_clk", kMaster, PortProto::Frequency),
    port("audio_low_clk_sel", kMaster, PortProto::Value),
    port("audio_high_clk_sel", kMaster, PortProto::Value),
    port("audio_hub_clk_sel", kMaster, PortProto::Value),
    port("audio_i2s1_clk_sel", kMaster, PortProto::Value),
    port("audio_i2s2_clk_sel", kMaster, PortProto::Value),
    port("audio_i2s3_clk_sel", kMaster, PortProto::Value),
    port("audio_i2s4_clk_sel", kMaster, PortProto::Value),
    port("sensor_cs_fclk_sel", kMaster, PortProto::Value),
    port("sensor_cs_high_sel", kMaster, PortProto::Value),
    port("sensor_cs_slow_sel", kMaster, PortProto::Value),
    port("tcomp_clk", kMaster, PortProto::Frequency),
    port("rng_hclk", kMaster, PortProto::Frequency),
    port("saattn_clk", kMaster, PortProto::Frequency),
    port("tbm_clk_func", kMaster, PortProto::Frequency),
    port("tbm_clk_tnd", kMaster, PortProto::Frequency),
    port("tbm_hclks_func", kMaster, PortProto::Frequency),
    port("tbm_hclks_tnd", kMaster, PortProto::Frequency),
    port("hwi2c_clk", kMaster, PortProto::Frequency),
    port("hwi2c_sys_clk", kMaster, PortProto::Frequency),
    port("secd_wdg_busclk", kMaster, PortProto::Frequency),
    port("gpio_ctrl_clk", kMaster, PortProto::Frequency),
    port("hsi2c_clk", kMaster, PortProto::Frequency),
    port("hsi2c_sys_clk", kMaster, PortProto::Frequency),
    port("pclk_apb_gp_bus_1_ctrl", kMaster, PortProto::Frequency),
    port("pclk_pwl_ctrl", kMaster, PortProto::Frequency),
    port("hclk_ahb_gp_bus_1_ctrl", kMaster, PortProto::Frequency),
    port("clk_rtc", kMaster, PortProto::Frequency),
    port("pclk_rtc", kMaster, PortProto::Frequency),
    port("pclk_rtt0", kMaster, PortProto::Frequency),
    port("pclk_rtt1", kMaster, PortProto::Frequency),
};

// The reset controller: its bus port and its reset and memory-init lines.
const PlaceholderPort kResetCtrlPorts[] = {
    port("pvbus_s", kSlave, PortProto::PVBus),
    port("soc_resetn_1", kMaster, PortProto::Signal, 32),
    port("a53_resetn", kMaster, PortProto::Signal, 32),
    port("gpio_resetn", kMaster, PortProto::Signal, 32),
    port("ab_resetn", kMaster, PortProto::Signal, 32),
    port("soc_resetn_2", kMaster, PortProto::Signal, 32),
    port("dsi_sw_resetn", kMaster, PortProto::Signal, 32),
    port("aud_sen_resetn", kMaster, PortProto::Signal, 32),
    port("soc_resetn_3", kMaster, PortProto::Signal, 32),
    port("prcmu_ss_resetn", kMaster, PortProto::Signal, 32),
    port("smmu_resetn", kMaster, PortProto::Signal, 32),
    port("non_secure_mem_initn", kMaster, PortProto::Signal, 32),
    port("ape_softrst", kMaster, PortProto::Signal),
};

// The PMB register stub: its bus port alone.
const PlaceholderPort kPmbPorts[] = {
    port("pvbus_s", kSlave, PortProto::PVBus),
};

// The CPU-only peripheral assembly.
const PlaceholderPort kPeriphPrcmuPorts[] = {
    port("pvbus", kSlave, PortProto::PVBus),
    port("power", kSlave, PortProto::Voltage),
    port("clk_32k", kSlave, PortProto::ClockSignal),
    port("clk_rtc", kSlave, PortProto::Frequency),
    port("pclk_rtc", kSlave, PortProto::Frequency),
    port("pclk_rtt0", kSlave, PortProto::Frequency),
    port("pclk_rtt1", kSlave, PortProto::Frequency),
    port("rtc_resetn", kSlave, PortProto::Signal),
    port("rtt0_resetn", kSlave, PortProto::Signal),
    port("rtt1_resetn", kSlave, PortProto::Signal),
    port("RTC_rtcintr", kMaster, PortProto::Signal),
    port("RTC_rttintr", kMaster, PortProto::Signal),
    port("RTC_rtuintr", kMaster, PortProto::Signal),
    port("RTT0_intr", kMaster, PortProto::Signal),
    port("RTT1_intr", kMaster, PortProto::Signal),
    port("SCR_R0SIZE", kMaster, PortProto::Value),
    port("SCR_R2SIZE", kMaster, PortProto::Value),
    port("crypt_key", kMaster, PortProto::Value, 8),
    port("dec_prot_ctrl", kMaster, PortProto::TZSwitchControl, 32),
    port("sram_prot_sig", kMaster, PortProto::Signal, 4),
    port("sram_prot_ctrl", kMaster, PortProto::TZSwitchControl, 4),
    port("backup_ram_ctrl", kMaster, PortProto::TZSwitchControl),
};

template <size_t N>
std::vector<PlaceholderPort> table(const PlaceholderPort (&ports)[N]) {
  return std::vector<PlaceholderPort>(ports, ports + N);
}

}  // namespace

// The assemblies publish the ports that the top joins (and those it leaves
// open), and the clock and reset controllers and the PMB those that their
// assembly binds (and leaves open), until their own components replace them;
// the other placeholders publish none.
std::vector<PlaceholderPort> placeholder_ports(const char* type) {
  if (type == nullptr) return {};
  if (std::strcmp(type, "prcmu_p1") == 0) return table(kPrcmuP1Ports);
  if (std::strcmp(type, "PRCMU_CLKCTRL") == 0) return table(kClkCtrlPorts);
  if (std::strcmp(type, "PRCMU_RESET_CTRL") == 0) return table(kResetCtrlPorts);
  if (std::strcmp(type, "PMB") == 0) return table(kPmbPorts);
  if (std::strcmp(type, "periph_prcmu") == 0) return table(kPeriphPrcmuPorts);
  return {};
}

}  // namespace PRCMU_NMS
