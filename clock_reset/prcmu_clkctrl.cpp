/*
 * Describes the clock controller to the generic register device as data: its parameters, register
 * rows, ports, bus connections and expected subcomponent. Three local functions each build a run
 * of register rows, and C::rows() joins them with the rest into one constant table on its first
 * call. A row ties an offset and a reset value to a member word, and its hook selects the clock
 * work that follows a write. The rows hold pointers to members, not object addresses, so the one
 * table serves every instance, while the register values themselves live in each component object.
 */
#include "clock_reset/prcmu_clkctrl.h"

#include "catalogue/row_parts.h"
#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_CLKCTRL;
using Hook = C::Hook;
using P = Ports<C>;

// Registers by offset: the 95 words (RO ones are not reached by a bus
// write) and the ten set and clear aliases of the five groups.  No
// behaviour names a register by its offset (a row's hook says what a
// write does), so the rows keep their offsets as literals.  The
// table is made in parts (see catalogue/row_parts.h).

// Rows 0x3000-0x30d8.
__attribute__((noinline)) std::vector<RegisterRow<C>> registers_3000_30d8() {
  // A row without a hook, such as the spare clocks or prcm_pllddr_freq, just stores what is
  // written and sends no clock. The lock words are read-only to the bus and change through the
  // PllLock hook on the matching enable row: prcm_pllsoc1_enable resets to 0x8 with bit 0 clear,
  // so writing 0x9 reports lock in prcm_pllsoc1_lockp. Alias rows have no storage or reset value
  // of their own. They act on the word of the _val row: from 0x1c, writing 0x3 to the set alias
  // gives 0x1f, and then 0x4 to the clear alias gives 0x1b.
  return {
      word_row(0x3000, "prcm_armclkfix_mgt", 0x8102, word<&C::prcm_armclkfix_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3008, "prcm_spare4clk_mgt", 0x1008, word<&C::prcm_spare4clk_mgt>()),
      word_row(0x3014, "prcm_cpu_pmb_clk_mgt", 0x1601, word<&C::prcm_cpu_pmb_clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3018, "prcm_uartclk_mgt", 0x1701, word<&C::prcm_uartclk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x301c, "prcm_cam2clk_mgt", 0x400c, word<&C::prcm_cam2clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3020, "prcm_i2cclk_mgt", 0x1701, word<&C::prcm_i2cclk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3024, "prcm_gpu_pmb_clk_mgt", 0x1601, word<&C::prcm_gpu_pmb_clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3028, "prcm_cam1clk_mgt", 0x400c, word<&C::prcm_cam1clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x302c, "prcm_per1clk_mgt", 0x2105, word<&C::prcm_per1clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3030, "prcm_per2clk_mgt", 0x2105, word<&C::prcm_per2clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3034, "prcm_per3clk_mgt", 0x2105, word<&C::prcm_per3clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x303c, "prcm_secperclk_mgt", 0x1108, word<&C::prcm_secperclk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3048, "prcm_spare1clk_mgt", 0x1f01, word<&C::prcm_spare1clk_mgt>()),
      word_row(0x305c, "prcm_socatclk_mgt", 0x1106, word<&C::prcm_socatclk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3064, "prcm_mcde_dsilinkclk_mgt", 0x1008, word<&C::prcm_mcde_dsilinkclk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3074, "prcm_dmaclk_mgt", 0x1006, word<&C::prcm_dmaclk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x3078, "prcm_spare2clk_mgt", 0x1008, word<&C::prcm_spare2clk_mgt>()),
      word_row(0x3084, "prcm_pllsoc1_freq", 0x1011a, word<&C::prcm_pllsoc1_freq>()).with_hook(Hook::PllSoc1Freq),
      word_row(0x3088, "prcm_plldsi_freq", 0x1021b, word<&C::prcm_plldsi_freq>()).with_hook(Hook::PllDsiFreq),
      word_row(0x308c, "prcm_pllddr_freq", 0x10061, word<&C::prcm_pllddr_freq>()),
      word_row(0x3094, "prcm_pllsoc1_enable", 0x8, word<&C::prcm_pllsoc1_enable>()).with_hook(Hook::PllLock),
      word_row(0x3098, "prcm_plldsi_enable", 0x8, word<&C::prcm_plldsi_enable>()).with_hook(Hook::PllLock),
      word_row(0x309c, "prcm_pllddr_enable", 0x0, word<&C::prcm_pllddr_enable>()).with_hook(Hook::PllLock),
      word_row(0x30a0, "prcm_osc_status", 0x0, word<&C::prcm_osc_status>()).read_only(),
      word_row(0x30a4, "prcm_pllsoc1_lockp", 0x0, word<&C::prcm_pllsoc1_lockp>()).read_only(),
      word_row(0x30a8, "prcm_plldsi_lockp", 0x0, word<&C::prcm_plldsi_lockp>()).read_only(),
      word_row(0x30ac, "prcm_pllddr_lockp", 0x0, word<&C::prcm_pllddr_lockp>()).read_only(),
      word_row(0x30b0, "prcm_cm4clk_mgt", 0x3c4e0410, word<&C::prcm_cm4clk_mgt>()).with_hook(Hook::Cm4Clk),
      word_row(0x30c0, "prcm_pllsoc0_freq", 0x3013e, word<&C::prcm_pllsoc0_freq>()).with_hook(Hook::PllSoc0Freq),
      word_row(0x30c4, "prcm_pllsoc0_enable", 0x1, word<&C::prcm_pllsoc0_enable>()).with_hook(Hook::PllLock),
      word_row(0x30c8, "prcm_pllsoc0_sscg", 0x0, word<&C::prcm_pllsoc0_sscg>()),
      word_row(0x30cc, "prcm_pllsoc0_lockp", 0x0, word<&C::prcm_pllsoc0_lockp>()).read_only(),
      alias_row(0x30d0, "prcm_osc_ctrl_set", RegKind::Set, word<&C::prcm_osc_ctrl_val>()),
      alias_row(0x30d4, "prcm_osc_ctrl_clr", RegKind::Clear, word<&C::prcm_osc_ctrl_val>()),
      word_row(0x30d8, "prcm_osc_ctrl_val", 0x1c, word<&C::prcm_osc_ctrl_val>()),
  };
}

// Rows 0x30e8-0x368c.
__attribute__((noinline)) std::vector<RegisterRow<C>> registers_30e8_368c() {
  // The three rows of an enable group carry the same hook and index, because clk_en is a copy of
  // the enable registers. An alias row without the hook would change the word but leave the copied
  // flags and the sent clocks stale. From 0x40b929, writing 0x2 to prcm_yyclken0_mgt_set gives
  // 0x40b92b, and group 0 is then re-derived and its list re-sent. The index must name the group
  // of the word in the row. The prcm_clkactiv rows need no hook, as no flags are copied from that
  // word. Both prcm_cm4clk registers share one hook, since a write to either recomputes
  // clk38m_to_clkgen.
  return {
      word_row(0x30e8, "prcm_modeclk", 0x2, word<&C::prcm_modeclk>()),
      word_row(0x310c, "prcm_pll32k_enable", 0x2040010, word<&C::prcm_pll32k_enable>()).with_hook(Hook::Pll32kEnable),
      word_row(0x3110, "prcm_pll32k_lockp", 0x0, word<&C::prcm_pll32k_lockp>()).read_only(),
      word_row(0x3278, "prcm_spare3clk_mgt", 0x1008, word<&C::prcm_spare3clk_mgt>()),
      word_row(0x327c, "prcm_spare5clk_mgt", 0x1001, word<&C::prcm_spare5clk_mgt>()),
      word_row(0x350c, "prcm_rng_enable", 0x1, word<&C::prcm_rng_enable>()).with_hook(Hook::RngEnable),
      alias_row(0x3514, "prcm_yyclken0_mgt_set", RegKind::Set, word<&C::prcm_yyclken0_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(0),
      alias_row(0x351c, "prcm_yyclken0_mgt_clr", RegKind::Clear, word<&C::prcm_yyclken0_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(0),
      word_row(0x3520, "prcm_yyclken0_mgt_val", 0x40b929, word<&C::prcm_yyclken0_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(0),
      word_row(0x3528, "prcm_cm4clk_mgt2", 0x400060, word<&C::prcm_cm4clk_mgt2>()).with_hook(Hook::Cm4Clk),
      word_row(0x352c, "prcm_dsitvclk_div", 0x0, word<&C::prcm_dsitvclk_div>()),
      word_row(0x3530, "prcm_dsi_pllout_sel", 0x0, word<&C::prcm_dsi_pllout_sel>()),
      word_row(0x3534, "prcm_dsi_glitchfree_en", 0x0, word<&C::prcm_dsi_glitchfree_en>()),
      word_row(0x3548, "prcm_g1clk_mgt", 0x2003, word<&C::prcm_g1clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x354c, "prcm_hvaclk_mgt", 0x2003, word<&C::prcm_hvaclk_mgt>()).with_hook(Hook::MgtClock),
      alias_row(0x3560, "prcm_clkactiv_set", RegKind::Set, word<&C::prcm_clkactiv_val>()),
      alias_row(0x3564, "prcm_clkactiv_clr", RegKind::Clear, word<&C::prcm_clkactiv_val>()),
      word_row(0x3568, "prcm_clkactiv_val", 0x80003, word<&C::prcm_clkactiv_val>()),
      word_row(0x3600, "prcm_sasslowclk_mgt", 0x0, word<&C::prcm_sasslowclk_mgt>()).with_hook(Hook::SassLow),
      word_row(0x3604, "prcm_sasshighclk_mgt", 0x0, word<&C::prcm_sasshighclk_mgt>()).with_hook(Hook::SassHigh),
      word_row(0x3628, "prcm_aonprcmhighclk_mgt", 0xe7ffa99f, word<&C::prcm_aonprcmhighclk_mgt>()),
      word_row(0x3638, "prcm_icn_highbw_ddr_clk_mgt", 0x1003, word<&C::prcm_icn_highbw_ddr_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3640, "prcm_icn_highbw_gpu_clk_mgt", 0x2002, word<&C::prcm_icn_highbw_gpu_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x364c, "prcm_icn_lowlat_ddr_clk_mgt", 0x2102, word<&C::prcm_icn_lowlat_ddr_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3654, "prcm_icn_periph_bl_clk_mgt", 0x1106, word<&C::prcm_icn_periph_bl_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3658, "prcm_icn_periph_br_clk_mgt", 0x1106, word<&C::prcm_icn_periph_br_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x365c, "prcm_icn_periph_tl_clk_mgt", 0x1106, word<&C::prcm_icn_periph_tl_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3660, "prcm_icn_periph_tr_clk_mgt", 0x1106, word<&C::prcm_icn_periph_tr_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3664, "prcm_icn_highbw_video_clk_mgt", 0x2003, word<&C::prcm_icn_highbw_video_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3668, "prcm_svid_caspel_clk_mgt", 0x1005, word<&C::prcm_svid_caspel_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3678, "prcm_usb_ss_clk_mgt", 0x100a, word<&C::prcm_usb_ss_clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x367c, "prcm_apeatbclkslow_mgt", 0x1106, word<&C::prcm_apeatbclkslow_mgt>())
          .with_hook(Hook::MgtClock),
      alias_row(0x3684, "prcm_yyclken1_mgt_set", RegKind::Set, word<&C::prcm_yyclken1_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(1),
      alias_row(0x3688, "prcm_yyclken1_mgt_clr", RegKind::Clear, word<&C::prcm_yyclken1_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(1),
      word_row(0x368c, "prcm_yyclken1_mgt_val", 0x800807a0, word<&C::prcm_yyclken1_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(1),
  };
}

// Rows 0x3690-0x384c.
__attribute__((noinline)) std::vector<RegisterRow<C>> registers_3690_384c() {
  // prcm_gc_ip_clk has its own hook because its write must also drive gc_ip_clken. It is still a
  // management clock: across the three parts 50 rows use MgtClock and one uses GcIpClk, which
  // matches kMgtClocks at 51. Adding such a row means raising that count too, as it sizes clk_en.
  // These rows carry no index; mgt_clock_of() finds the clock from the row. Order matters for
  // software using prcm_pll_in_clk_ctrl_1: its write recomputes the PLL outputs but sends nothing,
  // so receivers keep the old frequencies until something re-sends them, such as a later write to
  // prcm_pllsoc0_freq.
  return {
      word_row(0x3690, "prcm_icn_highbw_multim1_clk_mgt", 0x2003, word<&C::prcm_icn_highbw_multim1_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3694, "prcm_icn_highbw_multim2_clk_mgt", 0x2003, word<&C::prcm_icn_highbw_multim2_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3698, "prcm_icn_prog_bl_clk_mgt", 0x1010, word<&C::prcm_icn_prog_bl_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x369c, "prcm_icn_prog_br_clk_mgt", 0x1010, word<&C::prcm_icn_prog_br_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x36a0, "prcm_icn_prog_tl_clk_mgt", 0x1010, word<&C::prcm_icn_prog_tl_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x36a4, "prcm_icn_prog_tr_clk_mgt", 0x1010, word<&C::prcm_icn_prog_tr_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x36a8, "prcm_svid_noc_clk_mgt", 0x2003, word<&C::prcm_svid_noc_clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x36b8, "prcm_apetraceclkin_mgt", 0x4101, word<&C::prcm_apetraceclkin_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x36bc, "prcm_socapbclk_mgt", 0x110d, word<&C::prcm_socapbclk_mgt>()).with_hook(Hook::MgtClock),
      alias_row(0x36c0, "prcm_yyclken2_mgt_set", RegKind::Set, word<&C::prcm_yyclken2_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(2),
      alias_row(0x36c4, "prcm_yyclken2_mgt_clr", RegKind::Clear, word<&C::prcm_yyclken2_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(2),
      word_row(0x36c8, "prcm_yyclken2_mgt_val", 0x3, word<&C::prcm_yyclken2_mgt_val>())
          .with_hook(Hook::EnableGroup).with_index(2),
      word_row(0x36cc, "prcm_sdmmc1clk_mgt", 0x8102, word<&C::prcm_sdmmc1clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x36d0, "prcm_sdmmc2clk_mgt", 0x8002, word<&C::prcm_sdmmc2clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x36d4, "prcm_sdmmc3clk_mgt", 0x8002, word<&C::prcm_sdmmc3clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x36d8, "prcm_sdmmc4clk_mgt", 0x1008, word<&C::prcm_sdmmc4clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x36dc, "prcm_sdmmc5clk_mgt", 0x1008, word<&C::prcm_sdmmc5clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x36ec, "prcm_icn_highbw_dss_clk_mgt", 0x2003, word<&C::prcm_icn_highbw_dss_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x36f0, "prcm_sia_clk_mgt", 0x1005, word<&C::prcm_sia_clk_mgt>()).with_hook(Hook::MgtClock),
      word_row(0x36f8, "prcm_pll_in_clk_ctrl_0", 0x8, word<&C::prcm_pll_in_clk_ctrl_0>()).with_hook(Hook::PllInCtrl0),
      word_row(0x36fc, "prcm_pll_in_clk_ctrl_1", 0x81008, word<&C::prcm_pll_in_clk_ctrl_1>())
          .with_hook(Hook::PllInCtrl1),
      word_row(0x3700, "prcm_pll_in_clk_ctrl_2", 0x81008, word<&C::prcm_pll_in_clk_ctrl_2>())
          .with_hook(Hook::PllInCtrl2),
      word_row(0x3714, "prcm_dsi_txesc_clk_mgt", 0x1601, word<&C::prcm_dsi_txesc_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3718, "prcm_icn_prog_dss_clk_mgt", 0x1010, word<&C::prcm_icn_prog_dss_clk_mgt>())
          .with_hook(Hook::MgtClock),
      word_row(0x3804, "prcm_hiberclk_mgt", 0x10040, word<&C::prcm_hiberclk_mgt>()),
      word_row(0x3808, "prcm_audiooutclk_mgt", 0x8, word<&C::prcm_audiooutclk_mgt>()),
      word_row(0x381c, "prcm_onchip_sensor1clk_mgt", 0x0, word<&C::prcm_onchip_sensor1clk_mgt>()),
      word_row(0x3820, "prcm_sassclk_mgt", 0x0, word<&C::prcm_sassclk_mgt>()).with_hook(Hook::SassClkMgt),
      word_row(0x3824, "prcm_quellinclkout_ctrl_mgt", 0x0, word<&C::prcm_quellinclkout_ctrl_mgt>()),
      word_row(0x3828, "prcm_pcm_i2s_perclk", 0x1601, word<&C::prcm_pcm_i2s_perclk>()).with_hook(Hook::MgtClock),
      word_row(0x3834, "prcm_dsipll_src_clk", 0x1601, word<&C::prcm_dsipll_src_clk>()).with_hook(Hook::MgtClock),
      word_row(0x3838, "prcm_display_caspel_clk", 0x2002, word<&C::prcm_display_caspel_clk>())
          .with_hook(Hook::MgtClock),
      word_row(0x383c, "prcm_img_dsp_clk", 0x2003, word<&C::prcm_img_dsp_clk>()).with_hook(Hook::MgtClock),
      word_row(0x3848, "prcm_gc_ip_clk", 0x1004, word<&C::prcm_gc_ip_clk>()).with_hook(Hook::GcIpClk),
      word_row(0x384c, "prcm_adss_main_clk", 0x2002, word<&C::prcm_adss_main_clk>()).with_hook(Hook::MgtClock),
  };
}

}  // namespace

// The single place where the members declared in the class become visible by name or offset. A
// register word or port added to the class alone compiles, but it stays out of the table until it
// gets an entry here or in one of the row functions. The entries hold no live state, so a lookup
// yields which member to use and the caller must supply the component object it belongs to.
const ComponentRows<C>& C::rows() {
  // The lambda runs once, on the first call, and C++ makes that initialisation thread-safe: a
  // second thread calling at the same time waits for the finished table. Building on first use
  // also means the table doesn't depend on the order in which static objects of different source
  // files are constructed. Code run by the lambda must not call rows() again, because re-entering
  // the initialisation of the same static is undefined behaviour.
  static const ComponentRows<C> r = [] {
    // A local, writable table is needed because r itself is const; nothing can be added once the
    // lambda has returned.
    ComponentRows<C> t;
    // Each pair gives a public name and the member that holds its value. No default is stated
    // here: it is the member's initialiser in the class, for example 26000000 for SYSCLK, so
    // change it there. Large values need care, since they feed 32-bit clock arithmetic: 26000000
    // times 165 is 4290000000 and still fits, while times 166 it wraps to 21032704.
    t.params = {{"verbose", &C::verbose},       {"SYSCLK", &C::SYSCLK},         {"CLOCK_32K", &C::CLOCK_32K},
                {"HSIC_960", &C::HSIC_960},     {"HSIC_192", &C::HSIC_192},     {"CLOCK_38_4", &C::CLOCK_38_4},
                {"CLKOSC", &C::CLKOSC}};
    // The parts are named in rising offset order, and their ranges don't overlap: the first ends
    // at 0x30d8 and the second starts at 0x30e8, the second ends at 0x368c and the third starts at
    // 0x3690. Put a new row in the part whose range holds its offset, and keep the range in that
    // function's name and heading true. A new part function has to be listed here, or its rows
    // never enter the table.
    append_parts(t.registers, {&registers_3000_30d8, &registers_30e8_368c, &registers_3690_384c});
    // The order follows the port declarations in the class, with the bus port ahead of them and
    // the device port at the end. Outputs are masters, whatever their protocol: frequencies,
    // select values and the two signals gc_ip_clken and rng_disable. The spare-out value is the
    // one input of this component's own, so it is a slave and also names the method that handles
    // an incoming value. Member and string are given separately, and the compiler can't check that
    // they agree: a mismatched pair would build and publish a port under the wrong name.
    t.ports = {
        bus_port(),
        P::master<&C::armclkfix>("armclkfix"),
        P::master<&C::cpu_pmb_clk>("cpu_pmb_clk"),
        P::master<&C::uart_clk>("uart_clk"),
        P::master<&C::cam2_clk>("cam2_clk"),
        P::master<&C::i2c_clk>("i2c_clk"),
        P::master<&C::gpu_pmb_clk>("gpu_pmb_clk"),
        P::master<&C::cam1_clk>("cam1_clk"),
        P::master<&C::per1_clk>("per1_clk"),
        P::master<&C::per2_clk>("per2_clk"),
        P::master<&C::per3_clk>("per3_clk"),
        P::master<&C::secper_clk>("secper_clk"),
        P::master<&C::rng_clk>("rng_clk"),
        P::master<&C::dsipll_src_clk>("dsipll_src_clk"),
        P::master<&C::socatclk>("socatclk"),
        P::master<&C::mcde_dsilinkclk>("mcde_dsilinkclk"),
        P::master<&C::dma_clk>("dma_clk"),
        P::master<&C::icn_highbw_ddr_clk>("icn_highbw_ddr_clk"),
        P::master<&C::icn_highbw_gpu_clk>("icn_highbw_gpu_clk"),
        P::master<&C::g1clk>("g1clk"),
        P::master<&C::icn_lowlat_ddr_clk>("icn_lowlat_ddr_clk"),
        P::master<&C::icn_periph_bl_clk>("icn_periph_bl_clk"),
        P::master<&C::icn_periph_br_clk>("icn_periph_br_clk"),
        P::master<&C::icn_periph_tl_clk>("icn_periph_tl_clk"),
        P::master<&C::icn_periph_tr_clk>("icn_periph_tr_clk"),
        P::master<&C::icn_highbw_video_clk>("icn_highbw_video_clk"),
        P::master<&C::usb_ss_clk>("usb_ss_clk"),
        P::master<&C::apeatbclkslow>("apeatbclkslow"),
        P::master<&C::icn_highbw_multim1_clk>("icn_highbw_multim1_clk"),
        P::master<&C::icn_highbw_multim2_clk>("icn_highbw_multim2_clk"),
        P::master<&C::icn_prog_bl_clk>("icn_prog_bl_clk"),
        P::master<&C::icn_prog_br_clk>("icn_prog_br_clk"),
        P::master<&C::icn_prog_tl_clk>("icn_prog_tl_clk"),
        P::master<&C::icn_prog_tr_clk>("icn_prog_tr_clk"),
        P::master<&C::svid_noc_clk>("svid_noc_clk"),
        P::master<&C::apetraceclkin>("apetraceclkin"),
        P::master<&C::hva_clk>("hva_clk"),
        P::master<&C::svid_caspel_clk>("svid_caspel_clk"),
        P::master<&C::socapbclk>("socapbclk"),
        P::master<&C::sdmmc1_clk>("sdmmc1_clk"),
        P::master<&C::sdmmc2_clk>("sdmmc2_clk"),
        P::master<&C::sdmmc3_clk>("sdmmc3_clk"),
        P::master<&C::sdmmc4_clk>("sdmmc4_clk"),
        P::master<&C::sdmmc5_clk>("sdmmc5_clk"),
        P::master<&C::icn_highbw_dss_clk>("icn_highbw_dss_clk"),
        P::master<&C::dsi_txesc_clk>("dsi_txesc_clk"),
        P::master<&C::icn_prog_dss_clk>("icn_prog_dss_clk"),
        P::master<&C::pcm_i2s_perclk>("pcm_i2s_perclk"),
        P::master<&C::display_caspel_clk>("display_caspel_clk"),
        P::master<&C::img_dsp_clk>("img_dsp_clk"),
        P::master<&C::gc_ip_clk>("gc_ip_clk"),
        P::master<&C::gc_ip_clken>("gc_ip_clken"),
        P::master<&C::adss_main_clk>("adss_main_clk"),
        P::master<&C::sia_clk>("sia_clk"),
        P::master<&C::sass_low_clk_1>("sass_low_clk_1"),
        P::master<&C::sass_low_clk_2>("sass_low_clk_2"),
        P::master<&C::sass_high_clk>("sass_high_clk"),
        P::master<&C::sass_high_divided_clk>("sass_high_divided_clk"),
        P::master<&C::audio_low_clk_sel>("audio_low_clk_sel"),
        P::master<&C::audio_high_clk_sel>("audio_high_clk_sel"),
        P::master<&C::audio_hub_clk_sel>("audio_hub_clk_sel"),
        P::master<&C::audio_i2s1_clk_sel>("audio_i2s1_clk_sel"),
        P::master<&C::audio_i2s2_clk_sel>("audio_i2s2_clk_sel"),
        P::master<&C::audio_i2s3_clk_sel>("audio_i2s3_clk_sel"),
        P::master<&C::audio_i2s4_clk_sel>("audio_i2s4_clk_sel"),
        P::master<&C::sensor_cs_fclk_sel>("sensor_cs_fclk_sel"),
        P::master<&C::sensor_cs_high_sel>("sensor_cs_high_sel"),
        P::master<&C::sensor_cs_slow_sel>("sensor_cs_slow_sel"),
        P::master<&C::tcomp_clk>("tcomp_clk"),
        P::master<&C::rng_hclk>("rng_hclk"),
        P::master<&C::saattn_clk>("saattn_clk"),
        P::master<&C::tbm_clk_func>("tbm_clk_func"),
        P::master<&C::tbm_clk_tnd>("tbm_clk_tnd"),
        P::master<&C::tbm_hclks_func>("tbm_hclks_func"),
        P::master<&C::tbm_hclks_tnd>("tbm_hclks_tnd"),
        P::master<&C::hwi2c_clk>("hwi2c_clk"),
        P::master<&C::hwi2c_sys_clk>("hwi2c_sys_clk"),
        P::master<&C::secd_wdg_busclk>("secd_wdg_busclk"),
        P::master<&C::gpio_ctrl_clk>("gpio_ctrl_clk"),
        P::master<&C::hsi2c_clk>("hsi2c_clk"),
        P::master<&C::hsi2c_sys_clk>("hsi2c_sys_clk"),
        P::master<&C::pclk_apb_gp_bus_1_ctrl>("pclk_apb_gp_bus_1_ctrl"),
        P::master<&C::pclk_pwl_ctrl>("pclk_pwl_ctrl"),
        P::master<&C::hclk_ahb_gp_bus_1_ctrl>("hclk_ahb_gp_bus_1_ctrl"),
        P::master<&C::clk_rtc>("clk_rtc"),
        P::master<&C::pclk_rtc>("pclk_rtc"),
        P::master<&C::pclk_rtt0>("pclk_rtt0"),
        P::master<&C::pclk_rtt1>("pclk_rtt1"),
        P::master<&C::rng_disable>("rng_disable"),
        P::slave<&C::prcm_spareout_sec_val, &C::abstract_port__prcm_spareout_sec_val__setValue>(
            "prcm_spareout_sec_val"),
        device_port(),
    };
    // The whole connection list comes from the shared helper; this component joins none of its
    // clock ports internally, so each is left for the enclosing model to connect.
    t.connections = bus_joins();
    // One subcomponent is expected, a PVBusSlave under the name "busslave". Type and name belong
    // together, so a rename has to be made here as well.
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    // The finished table is moved or built straight into r, so returning it by value doesn't copy
    // the long row and port lists.
    return t;
  }();
  // r has static storage, so the reference stays valid after the call and callers can keep it
  // instead of copying the table.
  return r;
}

}  // namespace PRCMU_NMS
