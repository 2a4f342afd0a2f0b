// The clock controller's computations and sends: the sources and PLLs, the
// management-register clocks with their enable groups and re-send lists, the
// gated always-on clocks, the audio and sensor subsystem clocks, the clock
// selects, the two signals, and the reset sequence.  The families are tables
// in the order in which their outputs are sent, because that order is part
// of what receivers see.
#include <array>
#include <vector>

#include "clock_reset/prcmu_clkctrl.h"
#include "platform/rational_number.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_CLKCTRL;
using Hook = C::Hook;

// ---- fixed frequencies and register fields ----------------------------------------

constexpr uint32_t kPll32kHiOn = 319979000;   // pll32k_hi with bit 4 of prcm_pll32k_enable set
constexpr uint32_t kPll32kHiOff = 307200000;  // and with it clear
constexpr uint32_t kClk38m4 = 38400000;
constexpr uint32_t kClk76m8 = 76800000;
// The spare-out value until one arrives: the reset value of its source register.
constexpr uint32_t kSpareOutAtReset = 0x38;

// prcm_pll32k_enable
constexpr uint32_t kPll32kClk38m4On = 1u << 2;
constexpr uint32_t kPll32kHiSelect = 1u << 4;
constexpr uint32_t kPll32kClk76m8On = 1u << 5;
constexpr unsigned kPll32kClk38m4DivShift = 16;  // 4 bits
constexpr unsigned kPll32kClk76m8DivShift = 24;  // 4 bits
// prcm_cm4clk_mgt, prcm_cm4clk_mgt2
constexpr uint32_t kCm4ClkgenFollows = 1u << 28;
constexpr uint32_t kCm4Mgt2ClkgenOn = 1u << 22;
// Management register fields.
constexpr uint32_t kMgtDivider = 0x1f;      // yyCLKPLLDIV
constexpr uint32_t kMgtEnable = 1u << 8;    // yyCLKEN
constexpr uint32_t kMgtFixed = 1u << 9;     // yyCLK38
constexpr uint32_t kMgtFixedSrc = 1u << 10;  // yyCLK38SRC
constexpr uint32_t kMgtFixedHalf = 1u << 11;  // yyCLK38DIV
constexpr unsigned kMgtPllShift = 12;       // yyCLKPLLSW, 4 bits
// prcm_modeclk
constexpr uint32_t kMode32k = 1;
constexpr uint32_t kModeFixed = 2;
constexpr uint32_t kModePll = 4;
// prcm_gc_ip_clk
constexpr uint32_t kGcIpClkEnable = 1u << 8;

uint32_t field(uint32_t word, unsigned shift, unsigned width) { return (word >> shift) & ((1u << width) - 1u); }
// x divided by d, or x itself for d == 0.
uint32_t divided(uint32_t x, uint32_t d) { return d != 0 ? x / d : x; }
// A one-hot source select: a field value of 1, 2 or 4 picks that source; any
// other value (none, or several bits set) selects nothing.
uint32_t one_hot(uint32_t select, uint32_t on1, uint32_t on2, uint32_t on4) {
  switch (select) {
    case 1:
      return on1;
    case 2:
      return on2;
    case 4:
      return on4;
    default:
      return 0;
  }
}

// ---- outputs ------------------------------------------------------------------------

// A clock output: a Frequency port or a tlm_frequency port.
struct ClockOut {
  PRCMU__Frequency C::*hz = nullptr;
  PRCMU__tlm_frequency C::*rational = nullptr;
  constexpr ClockOut(PRCMU__Frequency C::*p) : hz(p) {}
  constexpr ClockOut(PRCMU__tlm_frequency C::*p) : rational(p) {}
  bool operator==(const ClockOut& o) const { return hz == o.hz && rational == o.rational; }
};

// A Frequency, Value or Signal send is made only to a port with a receiver;
// a tlm_frequency send is made whatever is bound (an unbound one reaches the
// platform's diagnostic for an undefined behaviour).
template <class Port, class T>
void send_if_bound(Port& port, T value) {
  if (port.setValue.implemented()) port.setValue(value);
}
void send_clock(C& c, const ClockOut& out, uint32_t hz) {
  if (out.hz != nullptr) send_if_bound(c.*out.hz, hz);
  else (c.*out.rational).update_frequency(zqm_rational_number::rational_number(hz, 1));
}

// ---- the families -----------------------------------------------------------------

// The management-register clocks: output, register, enable group, enable bit.
struct MgtClock {
  ClockOut out;
  uint32_t C::*mgt;
  unsigned group;
  unsigned bit;
};
const MgtClock kMgtClockTable[] = {
    {&C::armclkfix, &C::prcm_armclkfix_mgt, 0, 0},
    {&C::cpu_pmb_clk, &C::prcm_cpu_pmb_clk_mgt, 0, 4},
    {&C::uart_clk, &C::prcm_uartclk_mgt, 0, 5},
    {&C::cam2_clk, &C::prcm_cam2clk_mgt, 0, 6},
    {&C::i2c_clk, &C::prcm_i2cclk_mgt, 0, 8},
    {&C::gpu_pmb_clk, &C::prcm_gpu_pmb_clk_mgt, 0, 9},
    {&C::cam1_clk, &C::prcm_cam1clk_mgt, 0, 10},
    {&C::per1_clk, &C::prcm_per1clk_mgt, 0, 11},
    {&C::per2_clk, &C::prcm_per2clk_mgt, 0, 12},
    {&C::per3_clk, &C::prcm_per3clk_mgt, 0, 13},
    {&C::secper_clk, &C::prcm_secperclk_mgt, 0, 15},
    {&C::dsipll_src_clk, &C::prcm_dsipll_src_clk, 0, 18},
    {&C::socatclk, &C::prcm_socatclk_mgt, 0, 22},
    {&C::mcde_dsilinkclk, &C::prcm_mcde_dsilinkclk_mgt, 0, 24},
    {&C::dma_clk, &C::prcm_dmaclk_mgt, 0, 27},
    {&C::icn_highbw_ddr_clk, &C::prcm_icn_highbw_ddr_clk_mgt, 1, 0},
    {&C::icn_highbw_gpu_clk, &C::prcm_icn_highbw_gpu_clk_mgt, 1, 2},
    {&C::g1clk, &C::prcm_g1clk_mgt, 1, 3},
    {&C::hva_clk, &C::prcm_hvaclk_mgt, 1, 4},
    {&C::icn_lowlat_ddr_clk, &C::prcm_icn_lowlat_ddr_clk_mgt, 1, 5},
    {&C::icn_periph_bl_clk, &C::prcm_icn_periph_bl_clk_mgt, 1, 7},
    {&C::icn_periph_br_clk, &C::prcm_icn_periph_br_clk_mgt, 1, 8},
    {&C::icn_periph_tl_clk, &C::prcm_icn_periph_tl_clk_mgt, 1, 9},
    {&C::icn_periph_tr_clk, &C::prcm_icn_periph_tr_clk_mgt, 1, 10},
    {&C::icn_highbw_video_clk, &C::prcm_icn_highbw_video_clk_mgt, 1, 11},
    {&C::svid_caspel_clk, &C::prcm_svid_caspel_clk_mgt, 1, 15},
    {&C::usb_ss_clk, &C::prcm_usb_ss_clk_mgt, 1, 18},
    {&C::apeatbclkslow, &C::prcm_apeatbclkslow_mgt, 1, 19},
    {&C::icn_highbw_multim1_clk, &C::prcm_icn_highbw_multim1_clk_mgt, 1, 21},
    {&C::icn_highbw_multim2_clk, &C::prcm_icn_highbw_multim2_clk_mgt, 1, 22},
    {&C::icn_prog_bl_clk, &C::prcm_icn_prog_bl_clk_mgt, 1, 23},
    {&C::icn_prog_br_clk, &C::prcm_icn_prog_br_clk_mgt, 1, 24},
    {&C::icn_prog_tl_clk, &C::prcm_icn_prog_tl_clk_mgt, 1, 25},
    {&C::icn_prog_tr_clk, &C::prcm_icn_prog_tr_clk_mgt, 1, 26},
    {&C::svid_noc_clk, &C::prcm_svid_noc_clk_mgt, 1, 27},
    {&C::apetraceclkin, &C::prcm_apetraceclkin_mgt, 1, 31},
    {&C::socapbclk, &C::prcm_socapbclk_mgt, 2, 0},
    {&C::sdmmc1_clk, &C::prcm_sdmmc1clk_mgt, 2, 1},
    {&C::sdmmc2_clk, &C::prcm_sdmmc2clk_mgt, 2, 2},
    {&C::sdmmc3_clk, &C::prcm_sdmmc3clk_mgt, 2, 3},
    {&C::sdmmc4_clk, &C::prcm_sdmmc4clk_mgt, 2, 4},
    {&C::sdmmc5_clk, &C::prcm_sdmmc5clk_mgt, 2, 5},
    {&C::icn_highbw_dss_clk, &C::prcm_icn_highbw_dss_clk_mgt, 2, 9},
    {&C::sia_clk, &C::prcm_sia_clk_mgt, 2, 10},
    {&C::dsi_txesc_clk, &C::prcm_dsi_txesc_clk_mgt, 2, 13},
    {&C::icn_prog_dss_clk, &C::prcm_icn_prog_dss_clk_mgt, 2, 14},
    {&C::pcm_i2s_perclk, &C::prcm_pcm_i2s_perclk, 2, 15},
    {&C::display_caspel_clk, &C::prcm_display_caspel_clk, 2, 19},
    {&C::img_dsp_clk, &C::prcm_img_dsp_clk, 2, 20},
    {&C::gc_ip_clk, &C::prcm_gc_ip_clk, 2, 23},
    {&C::adss_main_clk, &C::prcm_adss_main_clk, 2, 24},
};
static_assert(sizeof kMgtClockTable / sizeof kMgtClockTable[0] == C::kMgtClocks, "one row per management clock");

// What a write of an enable group re-sends, in this order.
const ClockOut kResendClks0[] = {&C::per1_clk,        &C::per2_clk, &C::per3_clk, &C::secper_clk,
                                 &C::mcde_dsilinkclk, &C::i2c_clk,  &C::uart_clk, &C::dma_clk};
const ClockOut kResendClks1[] = {&C::hva_clk, &C::svid_caspel_clk};
const ClockOut kResendClks2[] = {&C::sdmmc1_clk, &C::sdmmc2_clk, &C::sdmmc3_clk,
                                 &C::sdmmc4_clk, &C::sdmmc5_clk, &C::sia_clk};

struct EnableGroup {
  uint32_t C::*value;
  const char* name;
  const ClockOut* resend;
  size_t resend_count;
};
const EnableGroup kEnableGroups[] = {
    {&C::prcm_yyclken0_mgt_val, "prcm_yyclken0_mgt_val", kResendClks0, sizeof kResendClks0 / sizeof kResendClks0[0]},
    {&C::prcm_yyclken1_mgt_val, "prcm_yyclken1_mgt_val", kResendClks1, sizeof kResendClks1 / sizeof kResendClks1[0]},
    {&C::prcm_yyclken2_mgt_val, "prcm_yyclken2_mgt_val", kResendClks2, sizeof kResendClks2 / sizeof kResendClks2[0]},
};
constexpr unsigned kGroups = 3;

// The management clocks of each re-send list, as indices of the clock table.
const std::vector<size_t>& resend_indices(unsigned group) {
  static const std::array<std::vector<size_t>, kGroups> lists = [] {
    std::array<std::vector<size_t>, kGroups> l;
    for (unsigned g = 0; g < kGroups; ++g)
      for (size_t k = 0; k < kEnableGroups[g].resend_count; ++k)
        for (size_t i = 0; i < C::kMgtClocks; ++i)
          if (kMgtClockTable[i].out == kEnableGroups[g].resend[k]) l[g].push_back(i);
    return l;
  }();
  return lists[group];
}

// The gated always-on clocks: output, the word and bits of its gate (any
// bit set opens it), and its value.
struct Gate {
  PRCMU__Frequency C::*out;
  uint32_t C::*gate;
  uint32_t mask;
  uint32_t C::*value;
};
const Gate kGates[] = {
    {&C::tcomp_clk, &C::prcm_aonprcmhighclk_mgt, 1u << 17, &C::prcm_high_clk},
    {&C::rng_clk, &C::prcm_aonprcmhighclk_mgt, 1u << 12, &C::rng_clk_value},
    {&C::rng_hclk, &C::prcm_aonprcmhighclk_mgt, 1u << 18, &C::prcm_high_clk},
    {&C::saattn_clk, &C::prcm_aonprcmhighclk_mgt, 1u << 19, &C::prcm_high_clk},
    {&C::tbm_clk_func, &C::prcm_aonprcmhighclk_mgt, 1u << 21, &C::prcm_core_clk},
    {&C::tbm_hclks_func, &C::prcm_aonprcmhighclk_mgt, 1u << 22, &C::prcm_high_clk},
    {&C::tbm_clk_tnd, &C::prcm_aonprcmhighclk_mgt, 1u << 20, &C::prcm_core_clk},
    {&C::tbm_hclks_tnd, &C::prcm_aonprcmhighclk_mgt, 1u << 7, &C::prcm_high_clk},
    {&C::hwi2c_clk, &C::prcm_aonprcmhighclk_mgt, 1u << 23, &C::prcm_core_clk},
    {&C::hwi2c_sys_clk, &C::prcm_aonprcmhighclk_mgt, 1u << 24, &C::prcm_high_clk},
    {&C::secd_wdg_busclk, &C::prcm_aonprcmhighclk_mgt, 1u << 25, &C::prcm_high_clk},
    {&C::gpio_ctrl_clk, &C::prcm_aonprcmhighclk_mgt, 1u << 26, &C::prcm_high_clk},
    {&C::pclk_apb_gp_bus_1_ctrl, &C::prcm_aonprcmhighclk_mgt, 1u << 29, &C::prcm_high_clk},
    {&C::pclk_pwl_ctrl, &C::prcm_aonprcmhighclk_mgt, 1u << 30, &C::prcm_high_clk},
    {&C::hclk_ahb_gp_bus_1_ctrl, &C::prcm_aonprcmhighclk_mgt, 1u << 31, &C::prcm_high_clk},
    {&C::clk_rtc, &C::prcm_cm4clk_mgt, 1u << 17, &C::CLOCK_32K},
    {&C::pclk_rtc, &C::prcm_cm4clk_mgt, (1u << 0) | (1u << 1) | (1u << 4), &C::prcm_high_clk},
    {&C::pclk_rtt0, &C::spareout_sec_value, 1u << 4, &C::prcm_high_clk},
    {&C::pclk_rtt1, &C::spareout_sec_value, 1u << 5, &C::prcm_high_clk},
};

// The audio and sensor subsystem clocks: output, register and half
// (shift), low or high, and the stored low value (the low clocks store it,
// the high clocks take it as their source 1).
struct SassClock {
  PRCMU__Frequency C::*out;
  uint32_t C::*mgt;
  unsigned shift;
  bool high;
  uint32_t C::*low;
};
const SassClock kSassClocks[] = {
    {&C::sass_low_clk_1, &C::prcm_sasslowclk_mgt, 0, false, &C::sass_low_clk_1_value},
    {&C::sass_low_clk_2, &C::prcm_sasslowclk_mgt, 16, false, &C::sass_low_clk_2_value},
    {&C::sass_high_clk, &C::prcm_sasshighclk_mgt, 0, true, &C::sass_low_clk_1_value},
    {&C::sass_high_divided_clk, &C::prcm_sasshighclk_mgt, 16, true, &C::sass_low_clk_2_value},
};

// The clock selects: output and field of prcm_sassclk_mgt.
struct Select {
  PRCMU__Value C::*out;
  unsigned shift;
  unsigned width;
};
const Select kSelects[] = {
    {&C::audio_low_clk_sel, 0, 1},   {&C::audio_high_clk_sel, 3, 1},  {&C::audio_hub_clk_sel, 4, 1},
    {&C::audio_i2s1_clk_sel, 8, 3},  {&C::audio_i2s2_clk_sel, 12, 3}, {&C::audio_i2s3_clk_sel, 16, 3},
    {&C::audio_i2s4_clk_sel, 20, 3}, {&C::sensor_cs_fclk_sel, 24, 1}, {&C::sensor_cs_high_sel, 25, 1},
    {&C::sensor_cs_slow_sel, 26, 1},
};

// The PLL lock status each enable write sets from its bit 0.
struct Lock {
  uint32_t C::*enable;
  uint32_t C::*status;
  uint32_t on;
  uint32_t off;
  bool off_keeps;  // a write with bit 0 clear leaves the status as it was
};
const Lock kLocks[] = {
    {&C::prcm_pllsoc0_enable, &C::prcm_pllsoc0_lockp, 0, 3, false},  // the reverse sense
    {&C::prcm_pllsoc1_enable, &C::prcm_pllsoc1_lockp, 3, 0, false},
    {&C::prcm_plldsi_enable, &C::prcm_plldsi_lockp, 3, 0, false},
    {&C::prcm_pllddr_enable, &C::prcm_pllddr_lockp, 1, 0, false},
    {&C::prcm_pll32k_enable, &C::prcm_pll32k_lockp, 1, 0, true},
};

}  // namespace

// ---- register access ------------------------------------------------------------------

bool C::registerRead(uint32_t offset, uint32_t& value) {
  return read_row(offset, value, verbose != 0, verbose != 0) != nullptr;
}

bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = write_row(offset, value, verbose != 0, verbose != 0);
  if (r != nullptr) {
    // A word stores the value; a set alias ORs it into its group's value
    // word, a clear alias AND-NOTs it.
    store(*r, value);
    write_effect(*r, value);
  }
  // Every write, matched or not, re-sends the open always-on clocks.
  calc_aonprcmhighclk();
  return r != nullptr;
}

void C::write_effect(const Row& row, uint32_t value) {
  switch (row.hook) {
    case Hook::None:
      break;
    case Hook::MgtClock:
      send_mgt_clock(mgt_clock_of(row));
      break;
    case Hook::GcIpClk:
      send_mgt_clock(mgt_clock_of(row));
      if (gc_ip_clken.setValue.implemented()) {
        if ((value & kGcIpClkEnable) != 0) {
          if (verbose != 0) trace(this, "%s: Enabling gc_ip_clken\n", getInstanceName().c_str());
          gc_ip_clken.setValue(sg::Signal::Set);
        } else {
          gc_ip_clken.setValue(sg::Signal::Clear);
          if (verbose != 0) trace(this, "%s: Disabling gc_ip_clken\n", getInstanceName().c_str());
        }
      } else if (verbose != 0) {
        trace(this, "%s: gc_ip_clken.setValue NOT IMPLEMENTED!\n", getInstanceName().c_str());
      }
      break;
    case Hook::PllSoc0Freq:
      pllsoc0_out = update_pll_freq(pll_in_soc0, prcm_pllsoc0_freq);
      resend_pll_followers();
      break;
    case Hook::PllSoc1Freq:
      pllsoc1_out = update_pll_freq(pll_in_soc1, prcm_pllsoc1_freq);
      resend_pll_followers();
      break;
    case Hook::PllDsiFreq:
      update_pll_freq(SYSCLK, prcm_plldsi_freq);  // evaluated and traced; nothing uses it
      break;
    case Hook::PllLock:
      set_lock_status(row.word.of(*this));
      break;
    case Hook::Pll32kEnable:
      write_pll32k_enable();
      break;
    case Hook::PllInCtrl0:
      update_pll_inff(field(prcm_pll_in_clk_ctrl_0, 0, 16));
      break;
    case Hook::PllInCtrl1:
      update_pll_inputs_and_outputs();
      break;
    case Hook::PllInCtrl2:
      update_pll_inff(field(prcm_pll_in_clk_ctrl_2, 0, 16));
      update_pll_inff(field(prcm_pll_in_clk_ctrl_2, 16, 16));
      break;
    case Hook::Cm4Clk:
      update_clk38m_to_clkgen();
      break;
    case Hook::RngEnable:
      // A non-zero enable value asserts the disable line.
      send_if_bound(rng_disable, value != 0 ? sg::Signal::Set : sg::Signal::Clear);
      break;
    case Hook::EnableGroup:
      update_yyclken(row.index);
      update_all_clks(row.index);
      break;
    case Hook::SassLow:
      update_sass(&prcm_sasslowclk_mgt);
      break;
    case Hook::SassHigh:
      update_sass(&prcm_sasshighclk_mgt);
      break;
    case Hook::SassClkMgt:
      update_sassclk_mgt();
      break;
  }
}

void C::abstract_port__prcm_spareout_sec_val__setValue(uint32_t value) {
  spareout_sec_value = value;
  calc_aonprcmhighclk();
}

// ---- sources and PLLs ---------------------------------------------------------------------

uint32_t C::update_pll_inff(uint32_t input_field) {
  const uint32_t divider = field(input_field, 0, 5);
  const uint32_t hz = one_hot(field(input_field, 12, 3), SYSCLK, divided(pll32k_hi, divider), clk38m4);
  if (verbose > 1) trace(this, "%s: pll_inf %d\n", getName().c_str(), static_cast<int>(hz));
  return hz;
}

uint32_t C::update_pll_freq(uint32_t input, uint32_t freq_register) {
  const uint32_t m = field(freq_register, 0, 8);
  const uint32_t n = field(freq_register, 8, 6) != 0 ? field(freq_register, 8, 6) : 1;
  const uint32_t p = field(freq_register, 16, 3) != 0 ? field(freq_register, 16, 3) : 1;
  const uint32_t product = input * m;  // modulo 2^32
  const uint32_t hz = product / (p * n);
  if (verbose > 1) trace(this, "%s: res_freq %d\n", getName().c_str(), static_cast<int>(hz));
  return hz;
}

void C::update_pll_inputs_and_outputs() {
  pll_in_soc0 = update_pll_inff(field(prcm_pll_in_clk_ctrl_1, 0, 16));
  pll_in_soc1 = update_pll_inff(field(prcm_pll_in_clk_ctrl_1, 16, 16));
  pllsoc0_out = update_pll_freq(pll_in_soc0, prcm_pllsoc0_freq);
  pllsoc1_out = update_pll_freq(pll_in_soc1, prcm_pllsoc1_freq);
}

void C::update_clk38m_to_clkgen() {
  if ((prcm_cm4clk_mgt & kCm4ClkgenFollows) == 0) return;  // held
  clk38m_to_clkgen = (prcm_cm4clk_mgt2 & kCm4Mgt2ClkgenOn) != 0 ? SYSCLK : 0;
  if (verbose > 1) trace(this, "%s: clk38m_to_clkgen %d\n", getName().c_str(), static_cast<int>(clk38m_to_clkgen));
}

void C::set_lock_status(const uint32_t& enable_word) {
  for (const Lock& l : kLocks) {
    if (&(this->*l.enable) != &enable_word) continue;
    if ((enable_word & 1u) != 0) this->*l.status = l.on;
    else if (!l.off_keeps) this->*l.status = l.off;
  }
}

void C::write_pll32k_enable() {
  const uint32_t v = prcm_pll32k_enable;
  pll32k_hi = (v & kPll32kHiSelect) != 0 ? kPll32kHiOn : kPll32kHiOff;
  clk38m4 = divided((v & kPll32kClk38m4On) != 0 ? kClk38m4 : 0, field(v, kPll32kClk38m4DivShift, 4));
  clk76m8 = divided((v & kPll32kClk76m8On) != 0 ? kClk76m8 : 0, field(v, kPll32kClk76m8DivShift, 4));
  set_lock_status(prcm_pll32k_enable);
  update_pll_inputs_and_outputs();
  update_clk38m_to_clkgen();
  for (unsigned g = 0; g < kGroups; ++g) update_yyclken(g);
  resend_pll_followers();
}

// ---- management clocks ----------------------------------------------------------------------

uint32_t C::calc_yyclk(uint32_t mgt, uint32_t enable) {
  const uint32_t modeclk = prcm_modeclk;
  if (verbose > 2) {
    trace(this, "yyCLKEN %d\n", static_cast<int>(mgt & kMgtEnable));
    trace(this, "yyCLK38 %d\n", static_cast<int>(mgt & kMgtFixed));
    trace(this, "yyCLK38SRC %d\n", static_cast<int>(mgt & kMgtFixedSrc));
    trace(this, "yyCLK38DIV %d\n", static_cast<int>(mgt & kMgtFixedHalf));
    trace(this, "yyCLKPLLDIV %d\n", static_cast<int>(mgt & kMgtDivider));
    trace(this, "yyCLKPLLSW 0x%x\n", field(mgt, kMgtPllShift, 4));
    trace(this, "prcm_modeclk 0x%x\n", modeclk);
  }
  uint32_t hz = 0;
  if ((mgt & kMgtEnable) == 0 && enable == 0) {
    // A disabled clock runs at 32 kHz in mode 1, undivided, and stops otherwise.
    hz = modeclk == kMode32k ? CLOCK_32K : 0;
  } else {
    if ((mgt & kMgtFixed) != 0 || modeclk == kModeFixed) {
      hz = (mgt & kMgtFixedSrc) != 0 ? clk38m_to_clkgen : SYSCLK;
      if ((mgt & kMgtFixedHalf) != 0) hz >>= 1;
    } else if (modeclk == kModePll) {
      // One-hot PLL select; 0x8 selects a source that is always 0, any other
      // value (several bits included) nothing.
      hz = one_hot(field(mgt, kMgtPllShift, 4), pllsoc0_out, pllsoc1_out, pll32k_hi);
    }
    hz = divided(hz, mgt & kMgtDivider);
  }
  if (verbose > 1) trace(this, "%s: yyClk %d, clk_en 0x%x\n", getName().c_str(), static_cast<int>(hz), enable);
  return hz;
}

size_t C::mgt_clock_of(const Row& row) {
  const uint32_t* w = &row.accessed_word().of(*this);
  for (size_t i = 0; i < kMgtClocks; ++i)
    if (&(this->*kMgtClockTable[i].mgt) == w) return i;
  return kMgtClocks;
}

uint32_t C::send_mgt_clock(size_t i) {
  if (i >= kMgtClocks) return 0;
  const MgtClock& m = kMgtClockTable[i];
  const uint32_t hz = calc_yyclk(this->*m.mgt, clk_en[i]);
  send_clock(*this, m.out, hz);
  return hz;
}

void C::update_yyclken(unsigned group) {
  const EnableGroup& g = kEnableGroups[group];
  const uint32_t word = this->*g.value;
  for (size_t i = 0; i < kMgtClocks; ++i)
    if (kMgtClockTable[i].group == group) clk_en[i] = word & (1u << kMgtClockTable[i].bit);
  if (verbose > 1) trace(this, "%s: %s 0x%x\n", getName().c_str(), g.name, word);
}

void C::update_all_clks(unsigned group) {
  uint32_t last = 0;
  for (size_t i : resend_indices(group)) last = send_mgt_clock(i);
  if (group == 2 && verbose > 1) trace(this, "Update SIA clk to %d\n", static_cast<int>(last));
}

// ---- audio and sensor subsystem clocks -------------------------------------------------------------

uint32_t C::calc_aonlowclk(uint32_t mgt, uint8_t enable) {
  uint32_t hz = 0;
  if (enable != 0 || (mgt & (1u << 3)) != 0)
    hz = one_hot(field(mgt, 0, 3), SYSCLK, (mgt & (1u << 4)) != 0 ? CLKOSC : CLOCK_32K, clk38m4);
  if (verbose > 1) trace(this, "%s: aonlowclk %d\n", getName().c_str(), static_cast<int>(hz));
  return hz;
}

uint32_t C::calc_aonhighclk(uint32_t mgt, uint32_t low, uint8_t enable) {
  uint32_t hz = 0;
  if (enable != 0 || (mgt & (1u << 7)) != 0) {
    // A divisor of 0 gives 0 here, not the undivided clock.
    const uint32_t divisor = field(mgt, 0, 4);
    hz = one_hot(field(mgt, 4, 3), low, clk76m8, divisor != 0 ? pll32k_hi / divisor : 0);
  }
  if (verbose > 1) trace(this, "%s: aonhighclk %d\n", getName().c_str(), static_cast<int>(hz));
  return hz;
}

void C::update_sass(const uint32_t* mgt) {
  for (const SassClock& s : kSassClocks) {
    if (mgt != nullptr && &(this->*s.mgt) != mgt) continue;
    const uint32_t half = field(this->*s.mgt, s.shift, 16);
    if (s.high) {
      send_if_bound(this->*s.out, calc_aonhighclk(half, this->*s.low, aonhigh_en));
    } else {
      this->*s.low = calc_aonlowclk(half, aonlow_en);  // stored whether or not the port is bound
      send_if_bound(this->*s.out, this->*s.low);
    }
  }
}

void C::update_all_aonclks() { update_sass(nullptr); }

void C::resend_pll_followers() {
  for (unsigned g = 0; g < kGroups; ++g) update_all_clks(g);
  update_all_aonclks();
}

void C::update_sassclk_mgt() {
  for (const Select& s : kSelects) send_if_bound(this->*s.out, field(prcm_sassclk_mgt, s.shift, s.width));
}

// ---- always-on clocks -----------------------------------------------------------------------

void C::calc_aonprcmhighclk() {
  // Every selection is one-hot: it compares the whole field with one value.
  // The core clock's source 2 is a second select, of 32 kHz or clk38m4.
  const uint32_t core_source2 = one_hot(field(prcm_cm4clk_mgt2, 6, 3), CLOCK_32K, clk38m4, 0);
  prcm_core_clk = one_hot(field(prcm_cm4clk_mgt2, 3, 3), CLOCK_32K, core_source2, SYSCLK);
  prcm_high_clk = one_hot(field(prcm_aonprcmhighclk_mgt, 4, 3), prcm_core_clk, clk76m8,
                          divided(pll32k_hi, field(prcm_aonprcmhighclk_mgt, 0, 4)));
  rng_clk_value = one_hot(field(prcm_aonprcmhighclk_mgt, 13, 3), CLOCK_32K, SYSCLK, clk38m4);
  if (verbose > 1)
    trace(this, "%s: calc_aonprcmhighclk prcm_high_clk %d, prcm_core_clk %d\n", getName().c_str(),
          static_cast<int>(prcm_high_clk), static_cast<int>(prcm_core_clk));
  // A closed gate sends nothing: its receiver keeps the last value.
  for (const Gate& g : kGates)
    if (((this->*g.gate) & g.mask) != 0) send_if_bound(this->*g.out, this->*g.value);
}

// ---- lifecycle ------------------------------------------------------------------------------

uint32_t C::reset_value_of(const uint32_t& w) {
  for (const Row& r : rows().registers)
    if (r.word && &r.word.of(*this) == &w) return r.reset_value;
  return 0;
}

void C::init() {
  RegisterDevice::init();
  // The values reset also gives them; nothing is sent.
  spareout_sec_value = kSpareOutAtReset;
  pll32k_hi = kPll32kHiOn;
  prcm_cm4clk_mgt2 = reset_value_of(prcm_cm4clk_mgt2);
  prcm_aonprcmhighclk_mgt = reset_value_of(prcm_aonprcmhighclk_mgt);
}

void C::reset(int level) {
  if (verbose > 1) trace(this, "%s: Reset\n", getName().c_str());
  RegisterDevice::reset(level);
  spareout_sec_value = kSpareOutAtReset;
  prcm_cm4clk_mgt2 = reset_value_of(prcm_cm4clk_mgt2);
  prcm_aonprcmhighclk_mgt = reset_value_of(prcm_aonprcmhighclk_mgt);
  // The sources: all 0 but pll32k_hi, then the PLL inputs and outputs.
  // clk38m4 and clk76m8 stay 0 until prcm_pll32k_enable is written.
  pllsoc0_out = pllsoc1_out = clk38m4 = clk76m8 = pll_in_soc0 = pll_in_soc1 = clk38m_to_clkgen = 0;
  pll32k_hi = kPll32kHiOn;
  update_pll_inputs_and_outputs();
  calc_aonprcmhighclk();
  update_clk38m_to_clkgen();
  for (unsigned g = 0; g < kGroups; ++g) update_yyclken(g);
  resend_pll_followers();
  update_sassclk_mgt();
  if (verbose > 1) trace(this, "%s: Reset done\n", getName().c_str());
}

}  // namespace PRCMU_NMS
