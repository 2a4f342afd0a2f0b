// The clock controller: turns oscillator, PLL, multiplexer, divider, enable
// and gate registers into the clock frequencies and clock-select values the
// rest of the model receives.  It runs no clock: every output carries a
// number of hertz (a select code, a signal level) that is sent when a
// register write, a value on prcm_spareout_sec_val or a reset calls for it;
// a receiver keeps the last value it got.  Its window arrives unrebased, so
// the registers are decoded at 0x3000-0x384c.
//
// Clock arithmetic is unsigned 32-bit: products wrap modulo 2^32 and
// divisions truncate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/protocols_inhouse.h"
#include "catalogue/register_device.h"
#include "platform/protocols.h"

namespace PRCMU_NMS {

class Component__PRCMU_CLKCTRL : public RegisterDevice<Component__PRCMU_CLKCTRL> {
 public:
  static constexpr const char* kClassName = "Component__PRCMU_CLKCTRL";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__PRCMU_CLKCTRL>& rows();

  // A missed read carries 0xdeadbeef, also when it aborts (exit level 2);
  // level 1 asks for a stop and completes; a missed write aborts at level 2;
  // a missed debug read returns 0.
  static constexpr MissPolicy kMissPolicy = MissPolicy{}
                                                .with_read_value(0xDEADBEEFu)
                                                .with_read_rule(ExitRule::StopOrAbort)
                                                .with_write_rule(ExitRule::StopOrAbort)
                                                .with_debug_read(DebugMiss::Zero)
                                                .with_data_on_abort(true)
                                                .with_error_lines(true);

  // What a register write does beside storing (the hook of its row).
  enum class Hook : uint8_t {
    None,
    MgtClock,      // computes and sends the register's management clock
    GcIpClk,       // the same, then drives gc_ip_clken
    PllSoc0Freq,   // recomputes pllsoc0_out, re-sends the PLL followers
    PllSoc1Freq,   // recomputes pllsoc1_out, re-sends the PLL followers
    PllDsiFreq,    // evaluates the DSI PLL; drives nothing
    PllLock,       // sets the PLL's lock status from bit 0
    Pll32kEnable,  // the 32 kHz PLL sequence
    PllInCtrl0,    // evaluates the input selection of the low half
    PllInCtrl1,    // recomputes both PLL inputs and outputs; sends nothing
    PllInCtrl2,    // evaluates both halves
    Cm4Clk,        // recomputes clk38m_to_clkgen
    RngEnable,     // drives rng_disable
    EnableGroup,   // re-derives the enable flags of group `index`, re-sends its list
    SassLow,       // sends the two SASS low clocks
    SassHigh,      // sends the two SASS high clocks
    SassClkMgt,    // sends the ten clock selects
  };

  static constexpr size_t kMgtClocks = 51;

  // Parameters: the low 32 bits, unsigned.  HSIC_960, HSIC_192 and
  // CLOCK_38_4 are only stored.
  uint32_t verbose = 0;
  uint32_t SYSCLK = 26000000;
  uint32_t CLOCK_32K = 32768;
  uint32_t HSIC_960 = 960000000;
  uint32_t HSIC_192 = 192000000;
  uint32_t CLOCK_38_4 = 38400000;
  uint32_t CLKOSC = 20000000;

  // Register words.
  uint32_t prcm_armclkfix_mgt = 0;
  uint32_t prcm_spare4clk_mgt = 0;
  uint32_t prcm_cpu_pmb_clk_mgt = 0;
  uint32_t prcm_uartclk_mgt = 0;
  uint32_t prcm_cam2clk_mgt = 0;
  uint32_t prcm_i2cclk_mgt = 0;
  uint32_t prcm_gpu_pmb_clk_mgt = 0;
  uint32_t prcm_cam1clk_mgt = 0;
  uint32_t prcm_per1clk_mgt = 0;
  uint32_t prcm_per2clk_mgt = 0;
  uint32_t prcm_per3clk_mgt = 0;
  uint32_t prcm_secperclk_mgt = 0;
  uint32_t prcm_spare1clk_mgt = 0;
  uint32_t prcm_socatclk_mgt = 0;
  uint32_t prcm_mcde_dsilinkclk_mgt = 0;
  uint32_t prcm_dmaclk_mgt = 0;
  uint32_t prcm_spare2clk_mgt = 0;
  uint32_t prcm_pllsoc1_freq = 0;
  uint32_t prcm_plldsi_freq = 0;
  uint32_t prcm_pllddr_freq = 0;
  uint32_t prcm_pllsoc1_enable = 0;
  uint32_t prcm_plldsi_enable = 0;
  uint32_t prcm_pllddr_enable = 0;
  uint32_t prcm_osc_status = 0;
  uint32_t prcm_pllsoc1_lockp = 0;
  uint32_t prcm_plldsi_lockp = 0;
  uint32_t prcm_pllddr_lockp = 0;
  uint32_t prcm_cm4clk_mgt = 0;
  uint32_t prcm_pllsoc0_freq = 0;
  uint32_t prcm_pllsoc0_enable = 0;
  uint32_t prcm_pllsoc0_sscg = 0;
  uint32_t prcm_pllsoc0_lockp = 0;
  uint32_t prcm_osc_ctrl_val = 0;
  uint32_t prcm_modeclk = 0;
  uint32_t prcm_pll32k_enable = 0;
  uint32_t prcm_pll32k_lockp = 0;
  uint32_t prcm_spare3clk_mgt = 0;
  uint32_t prcm_spare5clk_mgt = 0;
  uint32_t prcm_rng_enable = 0;
  uint32_t prcm_yyclken0_mgt_val = 0;
  uint32_t prcm_cm4clk_mgt2 = 0;
  uint32_t prcm_dsitvclk_div = 0;
  uint32_t prcm_dsi_pllout_sel = 0;
  uint32_t prcm_dsi_glitchfree_en = 0;
  uint32_t prcm_g1clk_mgt = 0;
  uint32_t prcm_hvaclk_mgt = 0;
  uint32_t prcm_clkactiv_val = 0;
  uint32_t prcm_sasslowclk_mgt = 0;
  uint32_t prcm_sasshighclk_mgt = 0;
  uint32_t prcm_aonprcmhighclk_mgt = 0;
  uint32_t prcm_icn_highbw_ddr_clk_mgt = 0;
  uint32_t prcm_icn_highbw_gpu_clk_mgt = 0;
  uint32_t prcm_icn_lowlat_ddr_clk_mgt = 0;
  uint32_t prcm_icn_periph_bl_clk_mgt = 0;
  uint32_t prcm_icn_periph_br_clk_mgt = 0;
  uint32_t prcm_icn_periph_tl_clk_mgt = 0;
  uint32_t prcm_icn_periph_tr_clk_mgt = 0;
  uint32_t prcm_icn_highbw_video_clk_mgt = 0;
  uint32_t prcm_svid_caspel_clk_mgt = 0;
  uint32_t prcm_usb_ss_clk_mgt = 0;
  uint32_t prcm_apeatbclkslow_mgt = 0;
  uint32_t prcm_yyclken1_mgt_val = 0;
  uint32_t prcm_icn_highbw_multim1_clk_mgt = 0;
  uint32_t prcm_icn_highbw_multim2_clk_mgt = 0;
  uint32_t prcm_icn_prog_bl_clk_mgt = 0;
  uint32_t prcm_icn_prog_br_clk_mgt = 0;
  uint32_t prcm_icn_prog_tl_clk_mgt = 0;
  uint32_t prcm_icn_prog_tr_clk_mgt = 0;
  uint32_t prcm_svid_noc_clk_mgt = 0;
  uint32_t prcm_apetraceclkin_mgt = 0;
  uint32_t prcm_socapbclk_mgt = 0;
  uint32_t prcm_yyclken2_mgt_val = 0;
  uint32_t prcm_sdmmc1clk_mgt = 0;
  uint32_t prcm_sdmmc2clk_mgt = 0;
  uint32_t prcm_sdmmc3clk_mgt = 0;
  uint32_t prcm_sdmmc4clk_mgt = 0;
  uint32_t prcm_sdmmc5clk_mgt = 0;
  uint32_t prcm_icn_highbw_dss_clk_mgt = 0;
  uint32_t prcm_sia_clk_mgt = 0;
  uint32_t prcm_pll_in_clk_ctrl_0 = 0;
  uint32_t prcm_pll_in_clk_ctrl_1 = 0;
  uint32_t prcm_pll_in_clk_ctrl_2 = 0;
  uint32_t prcm_dsi_txesc_clk_mgt = 0;
  uint32_t prcm_icn_prog_dss_clk_mgt = 0;
  uint32_t prcm_hiberclk_mgt = 0;
  uint32_t prcm_audiooutclk_mgt = 0;
  uint32_t prcm_onchip_sensor1clk_mgt = 0;
  uint32_t prcm_sassclk_mgt = 0;
  uint32_t prcm_quellinclkout_ctrl_mgt = 0;
  uint32_t prcm_pcm_i2s_perclk = 0;
  uint32_t prcm_dsipll_src_clk = 0;
  uint32_t prcm_display_caspel_clk = 0;
  uint32_t prcm_img_dsp_clk = 0;
  uint32_t prcm_gc_ip_clk = 0;
  uint32_t prcm_adss_main_clk = 0;

  // Derived sources, in hertz.
  uint32_t pll32k_hi = 0;
  uint32_t clk38m4 = 0;
  uint32_t clk76m8 = 0;
  uint32_t clk38m_to_clkgen = 0;
  uint32_t pll_in_soc0 = 0;
  uint32_t pll_in_soc1 = 0;
  uint32_t pllsoc0_out = 0;
  uint32_t pllsoc1_out = 0;
  // The enable flag of each management clock (its masked enable bit), a
  // copy of the enable registers taken at each re-derivation.
  uint32_t clk_en[kMgtClocks] = {};
  // Enable inputs of the SASS clocks: nothing sets them.
  uint8_t aonlow_en = 0;
  uint8_t aonhigh_en = 0;
  // The SASS low clocks last computed: the source 1 of the high clocks.
  uint32_t sass_low_clk_1_value = 0;
  uint32_t sass_low_clk_2_value = 0;
  // The always-on core and high clocks of the last recomputation.
  uint32_t prcm_core_clk = 0;
  uint32_t prcm_high_clk = 0;
  uint32_t rng_clk_value = 0;
  // The last value received on prcm_spareout_sec_val.
  uint32_t spareout_sec_value = 0;

  // Published ports after pvbus_s: the outputs, then the spare-out input.
  PRCMU__Frequency armclkfix;
  PRCMU__Frequency cpu_pmb_clk;
  PRCMU__Frequency uart_clk;
  PRCMU__Frequency cam2_clk;
  PRCMU__Frequency i2c_clk;
  PRCMU__Frequency gpu_pmb_clk;
  PRCMU__Frequency cam1_clk;
  PRCMU__Frequency per1_clk;
  PRCMU__Frequency per2_clk;
  PRCMU__Frequency per3_clk;
  PRCMU__Frequency secper_clk;
  PRCMU__Frequency rng_clk;
  PRCMU__Frequency dsipll_src_clk;
  PRCMU__Frequency socatclk;
  PRCMU__Frequency mcde_dsilinkclk;
  PRCMU__tlm_frequency dma_clk;
  PRCMU__Frequency icn_highbw_ddr_clk;
  PRCMU__Frequency icn_highbw_gpu_clk;
  PRCMU__Frequency g1clk;
  PRCMU__Frequency icn_lowlat_ddr_clk;
  PRCMU__Frequency icn_periph_bl_clk;
  PRCMU__Frequency icn_periph_br_clk;
  PRCMU__Frequency icn_periph_tl_clk;
  PRCMU__Frequency icn_periph_tr_clk;
  PRCMU__Frequency icn_highbw_video_clk;
  PRCMU__Frequency usb_ss_clk;
  PRCMU__Frequency apeatbclkslow;
  PRCMU__Frequency icn_highbw_multim1_clk;
  PRCMU__Frequency icn_highbw_multim2_clk;
  PRCMU__Frequency icn_prog_bl_clk;
  PRCMU__Frequency icn_prog_br_clk;
  PRCMU__Frequency icn_prog_tl_clk;
  PRCMU__Frequency icn_prog_tr_clk;
  PRCMU__Frequency svid_noc_clk;
  PRCMU__Frequency apetraceclkin;
  PRCMU__tlm_frequency hva_clk;
  PRCMU__tlm_frequency svid_caspel_clk;
  PRCMU__Frequency socapbclk;
  PRCMU__Frequency sdmmc1_clk;
  PRCMU__Frequency sdmmc2_clk;
  PRCMU__Frequency sdmmc3_clk;
  PRCMU__Frequency sdmmc4_clk;
  PRCMU__Frequency sdmmc5_clk;
  PRCMU__Frequency icn_highbw_dss_clk;
  PRCMU__Frequency dsi_txesc_clk;
  PRCMU__Frequency icn_prog_dss_clk;
  PRCMU__Frequency pcm_i2s_perclk;
  PRCMU__Frequency display_caspel_clk;
  PRCMU__Frequency img_dsp_clk;
  PRCMU__Frequency gc_ip_clk;
  PRCMU__Signal gc_ip_clken;
  PRCMU__Frequency adss_main_clk;
  PRCMU__tlm_frequency sia_clk;
  PRCMU__Frequency sass_low_clk_1;
  PRCMU__Frequency sass_low_clk_2;
  PRCMU__Frequency sass_high_clk;
  PRCMU__Frequency sass_high_divided_clk;
  PRCMU__Value audio_low_clk_sel;
  PRCMU__Value audio_high_clk_sel;
  PRCMU__Value audio_hub_clk_sel;
  PRCMU__Value audio_i2s1_clk_sel;
  PRCMU__Value audio_i2s2_clk_sel;
  PRCMU__Value audio_i2s3_clk_sel;
  PRCMU__Value audio_i2s4_clk_sel;
  PRCMU__Value sensor_cs_fclk_sel;
  PRCMU__Value sensor_cs_high_sel;
  PRCMU__Value sensor_cs_slow_sel;
  PRCMU__Frequency tcomp_clk;
  PRCMU__Frequency rng_hclk;
  PRCMU__Frequency saattn_clk;
  PRCMU__Frequency tbm_clk_func;
  PRCMU__Frequency tbm_clk_tnd;
  PRCMU__Frequency tbm_hclks_func;
  PRCMU__Frequency tbm_hclks_tnd;
  PRCMU__Frequency hwi2c_clk;
  PRCMU__Frequency hwi2c_sys_clk;
  PRCMU__Frequency secd_wdg_busclk;
  PRCMU__Frequency gpio_ctrl_clk;
  PRCMU__Frequency hsi2c_clk;
  PRCMU__Frequency hsi2c_sys_clk;
  PRCMU__Frequency pclk_apb_gp_bus_1_ctrl;
  PRCMU__Frequency pclk_pwl_ctrl;
  PRCMU__Frequency hclk_ahb_gp_bus_1_ctrl;
  PRCMU__Frequency clk_rtc;
  PRCMU__Frequency pclk_rtc;
  PRCMU__Frequency pclk_rtt0;
  PRCMU__Frequency pclk_rtt1;
  PRCMU__Signal rng_disable;
  PRCMU__Value prcm_spareout_sec_val;

  bool registerRead(uint32_t offset, uint32_t& value);
  bool registerWrite(uint32_t offset, uint32_t value);
  void abstract_port__prcm_spareout_sec_val__setValue(uint32_t value);

  void init() override;
  void reset(int level) override;

  // Sources and PLLs.
  uint32_t update_pll_inff(uint32_t field);
  uint32_t update_pll_freq(uint32_t input, uint32_t freq_register);
  void update_clk38m_to_clkgen();
  // Outputs.
  uint32_t calc_yyclk(uint32_t mgt, uint32_t enable);
  uint32_t calc_aonlowclk(uint32_t mgt, uint8_t enable);
  uint32_t calc_aonhighclk(uint32_t mgt, uint32_t low, uint8_t enable);
  void calc_aonprcmhighclk();
  void update_yyclken(unsigned group);
  void update_all_clks(unsigned group);
  void update_all_aonclks();
  void update_sassclk_mgt();

 private:
  void write_effect(const Row& row, uint32_t value);
  void write_pll32k_enable();
  // Both PLL inputs from prcm_pll_in_clk_ctrl_1, then both outputs.
  void update_pll_inputs_and_outputs();
  void set_lock_status(const uint32_t& enable_word);
  // Computes management clock i with its flag and sends it; returns the value.
  uint32_t send_mgt_clock(size_t i);
  // The management clock whose register a row writes (kMgtClocks if none).
  size_t mgt_clock_of(const Row& row);
  // The SASS clocks fed by `mgt` (all four when null), in table order.
  void update_sass(const uint32_t* mgt);
  // Re-sends what follows the PLLs: the re-send lists of groups 0, 1 and 2,
  // then the SASS clocks.
  void resend_pll_followers();
  // The reset value of the register row whose word is `w`.
  uint32_t reset_value_of(const uint32_t& w);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__PRCMU_CLKCTRL>;
extern template class RegisterDevice<Component__PRCMU_CLKCTRL>;

}  // namespace PRCMU_NMS
