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

// The shared-peripheral assembly.
const PlaceholderPort kPrcmuP2Ports[] = {
    port("pvbus", kSlave, PortProto::PVBus),
    port("power", kSlave, PortProto::Voltage),
    port("clk_32k", kSlave, PortProto::ClockSignal),
    port("a53standbywfe", kSlave, PortProto::Signal, 4),
    port("a53standbywfi", kSlave, PortProto::Signal, 4),
    port("gpio_pwltrxd", kSlave, PortProto::Value),
    port("ioctrl_0_intr_in", kSlave, PortProto::Signal),
    port("tzprot_swedu", kMaster, PortProto::Signal),
    port("tzprot_tcomp", kMaster, PortProto::Signal),
    port("tzprot_config_regs", kMaster, PortProto::Signal),
    port("tzprot_timer", kMaster, PortProto::Signal),
    port("m4_cid_val", kMaster, PortProto::Value),
    port("CM4_PORESETnS", kMaster, PortProto::Signal),
    port("CM4_SYSRESETn", kMaster, PortProto::Signal),
    port("ioctrl_0_intr_out", kMaster, PortProto::Signal),
    port("ape_others_ss_sleep", kMaster, PortProto::Signal),
    port("ape_others_ss_stdby", kMaster, PortProto::Signal),
    port("it_sem", kMaster, PortProto::Signal),
    port("hwi2c_intr", kMaster, PortProto::Signal),
    port("rng_resetn", kMaster, PortProto::Signal),
    port("ape_softrst", kMaster, PortProto::Signal),
    port("thsens_intr", kMaster, PortProto::Signal),
    port("rng_disable", kMaster, PortProto::Signal),
    port("gc_ip_clken", kMaster, PortProto::Signal),
    port("a53_resetn", kMaster, PortProto::Signal, 32),
    port("ape_resetn", kMaster, PortProto::Signal, 32),
    port("ape2_resetn", kMaster, PortProto::Signal, 32),
    port("gpio_resetn", kMaster, PortProto::Signal, 32),
    port("dsi_sw_reset", kMaster, PortProto::Signal, 32),
    port("aon_ips_resetn", kMaster, PortProto::Signal, 32),
    port("svid_resetn", kMaster, PortProto::Signal, 32),
    port("aud_sen_resetn", kMaster, PortProto::Signal, 32),
    port("core_fct_resetn", kMaster, PortProto::Signal, 32),
    port("core_dbg_resetn", kMaster, PortProto::Signal, 32),
    port("prcmu_resetn", kMaster, PortProto::Signal, 32),
    port("non_secure_mem_initn", kMaster, PortProto::Signal, 32),
    port("sec_mbox_it", kMaster, PortProto::Signal, 4),
    port("cm4_sec_it", kMaster, PortProto::Signal, 4),
    port("arm_fiq", kMaster, PortProto::Signal, 4),
    port("arm_irq", kMaster, PortProto::Signal, 4),
    port("mbox_cpu_it", kMaster, PortProto::Signal, 8),
    port("mbox_cm4_it", kMaster, PortProto::Signal, 8),
    port("tbm_ctrl", kMaster, PortProto::Signal, 8),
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
    port("adss_main_clk", kMaster, PortProto::Frequency),
    port("sass_low_clk_1", kMaster, PortProto::Frequency),
    port("sass_low_clk_2", kMaster, PortProto::Frequency),
    port("sass_high_clk", kMaster, PortProto::Frequency),
    port("sass_high_divided_clk", kMaster, PortProto::Frequency),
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
    port("dma_clk", kMaster, PortProto::tlm_frequency),
    port("hva_clk", kMaster, PortProto::tlm_frequency),
    port("svid_caspel_clk", kMaster, PortProto::tlm_frequency),
    port("sia_clk", kMaster, PortProto::tlm_frequency),
    port("ioctrl_0_alt", kMaster, PortProto::Value, 7),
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
    port("hwi2c_tac_m", kMaster, PortProto::TAC),
    port("CM4_DBGRESETn", kMaster, PortProto::Signal),
};

template <size_t N>
std::vector<PlaceholderPort> table(const PlaceholderPort (&ports)[N]) {
  return std::vector<PlaceholderPort>(ports, ports + N);
}

}  // namespace

// The shared-peripheral assembly publishes the ports that the top joins (and
// those it leaves open) until its own component replaces it; the other
// placeholders publish none.
std::vector<PlaceholderPort> placeholder_ports(const char* type) {
  if (type == nullptr) return {};
  if (std::strcmp(type, "prcmu_p2") == 0) return table(kPrcmuP2Ports);
  return {};
}

}  // namespace PRCMU_NMS
