// The register file's table: parameters, the register map, the ports in
// publishing order and the wiring of its mapper, stub, bus slave and timers.
#include <algorithm>

#include "common/stub_fm.h"
#include "platform/pv_components.h"
#include "platform/timing.h"
#include "prcmu_reg/prcmu_reg.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_REG;
using Row = RegisterRow<C>;
using W = WordRef<C>;

constexpr RegAccess RW = RegAccess::RW;
constexpr RegAccess RO = RegAccess::RO;
constexpr RegAccess WO = RegAccess::WO;
constexpr uint32_t kAll = 0xFFFFFFFFu;

// A register with a word of its own.
Row reg(uint32_t offset, const char* name, uint32_t reset, W w, RegAccess access = RW, uint32_t mask = kAll,
        int hook = C::kStorage) {
  Row r = word_row(offset, name, reset, w, access, mask);
  r.hook = hook;
  return r;
}

// A set, clear and value group over the value register's word.
struct Group {
  uint32_t set;
  const char* set_name;
  uint32_t clr;
  const char* clr_name;
  uint32_t val;
  const char* val_name;
  uint32_t reset;
  W word;
  uint32_t mask = kAll;
  int hook = C::kStorage;
};

void add(std::vector<Row>& t, const Group& g) {
  t.push_back(alias_row(g.set, g.set_name, RegKind::Set, g.word, WO, g.mask, g.hook));
  t.push_back(alias_row(g.clr, g.clr_name, RegKind::Clear, g.word, WO, g.mask, g.hook));
  t.push_back(reg(g.val, g.val_name, g.reset, g.word, RW, g.mask, g.hook));
}

// The three registers of polled timer n.
struct Timer {
  uint32_t ref;
  const char* ref_name;
  W ref_word;
  uint32_t downcount;
  const char* downcount_name;
  W downcount_word;
  uint32_t mode;
  const char* mode_name;
  W mode_word;
};

void add(std::vector<Row>& t, const Timer& m, unsigned n) {
  t.push_back(reg(m.ref, m.ref_name, 0, m.ref_word, RW, kAll, C::timer_hook(C::kTimerRef, n)));
  t.push_back(reg(m.downcount, m.downcount_name, 0, m.downcount_word, RW, kAll, C::timer_hook(C::kTimerDowncount, n)));
  t.push_back(reg(m.mode, m.mode_name, 0, m.mode_word, RW, 0x1, C::timer_hook(C::kTimerMode, n)));
}

std::vector<Row> register_map() {
  std::vector<Row> t;
  const Timer timers[C::kTimers] = {
      {0x0b4, "prcm_timer_0_ref", word<&C::prcm_timer_0_ref>(), 0x0b8, "prcm_timer_0_downcount",
       word<&C::prcm_timer_0_downcount>(), 0x0bc, "prcm_timer_0_mode", word<&C::prcm_timer_0_mode>()},
      {0x0c0, "prcm_timer_1_ref", word<&C::prcm_timer_1_ref>(), 0x0c4, "prcm_timer_1_downcount",
       word<&C::prcm_timer_1_downcount>(), 0x0c8, "prcm_timer_1_mode", word<&C::prcm_timer_1_mode>()},
      {0x0cc, "prcm_timer_2_ref", word<&C::prcm_timer_2_ref>(), 0x0d0, "prcm_timer_2_downcount",
       word<&C::prcm_timer_2_downcount>(), 0x0d4, "prcm_timer_2_mode", word<&C::prcm_timer_2_mode>()},
      {0x338, "prcm_timer_3_ref", word<&C::prcm_timer_3_ref>(), 0x33c, "prcm_timer_3_downcount",
       word<&C::prcm_timer_3_downcount>(), 0x340, "prcm_timer_3_mode", word<&C::prcm_timer_3_mode>()},
      {0x450, "prcm_timer_4_ref", word<&C::prcm_timer_4_ref>(), 0x454, "prcm_timer_4_downcount",
       word<&C::prcm_timer_4_downcount>(), 0x458, "prcm_timer_4_mode", word<&C::prcm_timer_4_mode>()},
      {0x45c, "prcm_timer_5_ref", word<&C::prcm_timer_5_ref>(), 0x460, "prcm_timer_5_downcount",
       word<&C::prcm_timer_5_downcount>(), 0x464, "prcm_timer_5_mode", word<&C::prcm_timer_5_mode>()},
  };
  for (unsigned n = 0; n < C::kTimers; ++n) add(t, timers[n], n);

  // ---- normal half, 0x0000-0x0fff ----
  t.push_back(reg(0x0f8, "prcm_soc_clk_req", 0x1, word<&C::prcm_soc_clk_req>(), RW, 0x9));
  add(t, {0x100, "prcm_mbox_cm4_it_set", 0x104, "prcm_mbox_cm4_it_clr", 0x0fc, "prcm_mbox_cm4_it_val", 0x0,
          word<&C::prcm_mbox_cm4_it_val>(), 0xff, C::kMboxCm4It});
  t.push_back(reg(0x130, "prcm_cpustandby_status", 0x0, word<&C::prcm_cpustandby_status>(), RO));
  t.push_back(reg(0x134, "prcm_cgating_bypass", 0x0, word<&C::prcm_cgating_bypass>(), RW, 0x3f1fbff));
  t.push_back(reg(0x13c, "prcm_lemi1", 0x0, word<&C::prcm_lemi1>()));
  t.push_back(reg(0x140, "prcm_compcr", 0x0, word<&C::prcm_compcr>(), RW, 0x78f00f8));
  t.push_back(reg(0x144, "prcm_compsta", 0x14150000, word<&C::prcm_compsta>(), RO));
  t.push_back(reg(0x148, "prcm_sdmmc_compcr", 0x42, word<&C::prcm_sdmmc_compcr>(), RW, 0xf0f00ff));
  t.push_back(reg(0x14c, "prcm_sdmmc_compsta", 0xa0501, word<&C::prcm_sdmmc_compsta>(), RO));
  t.push_back(reg(0x150, "prcm_sass_compcr", 0x42, word<&C::prcm_sass_compcr>(), RW, 0xf0f00ff));
  t.push_back(reg(0x154, "prcm_sass_compsta", 0xa0501, word<&C::prcm_sass_compsta>(), RO));
  t.push_back(reg(0x190, "prcm_debug_ctrl_req", 0x0, word<&C::prcm_debug_ctrl_req>(), RO));
  t.push_back(reg(0x194, "prcm_debug_nopwrdown_val", 0x0, word<&C::prcm_debug_nopwrdown_val>(), RO));
  t.push_back(reg(0x198, "prcm_debug_ctrl_ack", 0x0, word<&C::prcm_debug_ctrl_ack>(), RW, 0x10e));
  t.push_back(reg(0x19c, "prcm_cpu_pl_force_clken", 0x1, word<&C::prcm_cpu_pl_force_clken>(), RW, 0x5));
  t.push_back(reg(0x1a0, "prcm_tpiu_flushin_req", 0x0, word<&C::prcm_tpiu_flushin_req>(), RW, 0x1));
  t.push_back(reg(0x1a4, "prcm_tpiu_flushin_ack", 0x0, word<&C::prcm_tpiu_flushin_ack>(), RO));
  t.push_back(reg(0x1a8, "prcm_stp_flushin_req", 0x0, word<&C::prcm_stp_flushin_req>(), RW, 0x1));
  t.push_back(reg(0x1ac, "prcm_stp_flushin_ack", 0x0, word<&C::prcm_stp_flushin_ack>(), RO));
  t.push_back(reg(0x1b0, "prcm_hwi2c_div", 0x0, word<&C::prcm_hwi2c_div>(), RW, 0x7, C::kI2cNormal));
  t.push_back(strobe_row<C>(0x1b4, "prcm_hwi2c_go", C::kI2cGoNormal));
  t.push_back(reg(0x1b8, "prcm_hwi2c_cmd", 0x800, word<&C::prcm_hwi2c_cmd>(), RW, 0xffff0bff, C::kI2cNormal));
  t.push_back(reg(0x1bc, "prcm_hwi2c_data123", 0x0, word<&C::prcm_hwi2c_data123>(), RW, kAll, C::kI2cNormal));
  t.push_back(reg(0x1c0, "prcm_hwi2c_sr", 0x0, word<&C::prcm_hwi2c_sr>(), RO, kAll, C::kI2cStatusNormal));
  t.push_back(reg(0x1cc, "prcm_clkocr", 0x1450145, word<&C::prcm_clkocr>()));
  add(t, {0x254, "prcm_power_state_set", 0x258, "prcm_power_state_clr", 0x25c, "prcm_power_state_val", 0xe0a0011,
          word<&C::prcm_power_state_val>()});
  t.push_back(reg(0x270, "prcm_redun_load", 0x0, word<&C::prcm_redun_load>()));
  t.push_back(reg(0x274, "prcm_redun_status", 0x5, word<&C::prcm_redun_status>(), RO));
  t.push_back(reg(0x2c8, "prcm_tnd_spare", 0x1, word<&C::prcm_tnd_spare>()));
  add(t, {0x2d0, "prcm_non_secure_mem_ctrl_set", 0x2d4, "prcm_non_secure_mem_ctrl_clr", 0x2d8,
          "prcm_non_secure_mem_ctrl_val", 0x62aac455, word<&C::prcm_non_secure_mem_ctrl_val>(), kAll,
          C::kNonSecureMemCtrl});
  t.push_back(reg(0x308, "prcm_cpu_sram_ctl", 0x0, word<&C::prcm_cpu_sram_ctl>()));
  t.push_back(reg(0x310, "prcm_iocr", 0x1f0000, word<&C::prcm_iocr>()));
  t.push_back(reg(0x400, "prcm_sem", 0x0, word<&C::prcm_sem>(), RW, kAll, C::kSem));
  t.push_back(reg(0x408, "prcm_ddr_epod_cfg", 0x3, word<&C::prcm_ddr_epod_cfg>()));
  add(t, {0x410, "prcm_ape_epod_ctrl_set", 0x414, "prcm_ape_epod_ctrl_clr", 0x418, "prcm_ape_epod_ctrl_val", 0x800,
          word<&C::prcm_ape_epod_ctrl_val>()});
  t.push_back(reg(0x438, "prcm_ddr_ape_mem_freq", 0x2, word<&C::prcm_ddr_ape_mem_freq>()));
  t.push_back(reg(0x43c, "prcm_ddr_status", 0x40, word<&C::prcm_ddr_status>(), RO, kAll, C::kDdrStatus));
  t.push_back(reg(0x440, "prcm_ddr_control", 0x0, word<&C::prcm_ddr_control>()));
  t.push_back(reg(0x448, "prcm_ddr_config_req", 0x0, word<&C::prcm_ddr_config_req>(), RO));
  t.push_back(reg(0x44c, "prcm_ddr_config_ack", 0x0, word<&C::prcm_ddr_config_ack>(), RW, kAll, C::kDdrConfigAck));
  t.push_back(strobe_row<C>(0x46c, "prcm_sem_cpu_it_clr", C::kSemItClr));
  t.push_back(reg(0x470, "prcm_ape_mem_req", 0x0, word<&C::prcm_ape_mem_req>(), RW, kAll, C::kApeMemReq));
  t.push_back(reg(0x474, "prcm_dbg_forces_ape_mem_req", 0x0, word<&C::prcm_dbg_forces_ape_mem_req>()));
  t.push_back(reg(0x478, "prcm_ape_mem_wfx_en", 0x0, word<&C::prcm_ape_mem_wfx_en>()));
  t.push_back(reg(0x47c, "prcm_ape_mem_latency", 0x1, word<&C::prcm_ape_mem_latency>()));
  t.push_back(reg(0x480, "prcm_ape_mem_ack", 0x0, word<&C::prcm_ape_mem_ack>(), RO));
  // This group's clear register sits below its set register.
  add(t, {0x490, "prcm_mbox_cpu_it_set", 0x48c, "prcm_mbox_cpu_it_clr", 0x494, "prcm_mbox_cpu_it_val", 0xff00,
          word<&C::prcm_mbox_cpu_it_val>(), kAll, C::kMboxCpuIt});
  t.push_back(reg(0x4ac, "prcm_dbg_pwr_ctrl", 0x3, word<&C::prcm_dbg_pwr_ctrl>()));
  t.push_back(reg(0x4b0, "prcm_hwobs_h", 0x0, word<&C::prcm_hwobs_h>()));
  t.push_back(reg(0x4b4, "prcm_hwobs_l", 0x0, word<&C::prcm_hwobs_l>()));
  add(t, {0x520, "prcm_sass_ctrl_set", 0x524, "prcm_sass_ctrl_clr", 0x528, "prcm_sass_ctrl_val", 0x0,
          word<&C::prcm_sass_ctrl_val>()});
  add(t, {0x5c0, "prcm_cpu_fct_ctrl_set", 0x5c4, "prcm_cpu_fct_ctrl_clr", 0x5c8, "prcm_cpu_fct_ctrl_val", 0xffff0000,
          word<&C::prcm_cpu_fct_ctrl_val>()});
  t.push_back(strobe_row<C>(0x5d8, "prcm_hwi2c_cpu_it_clr", C::kI2cItClr));
  add(t, {0x5e0, "prcm_gpu_ctrl_set", 0x5e4, "prcm_gpu_ctrl_clr", 0x5e8, "prcm_gpu_ctrl_val", 0xffff0000,
          word<&C::prcm_gpu_ctrl_val>()});
  t.push_back(reg(0x820, "prcm_ape_epod1_cfg", 0x3030300, word<&C::prcm_ape_epod1_cfg>()));
  t.push_back(reg(0x824, "prcm_ape_epod2_cfg", 0x3030300, word<&C::prcm_ape_epod2_cfg>()));
  t.push_back(reg(0x828, "prcm_ape_epod3_cfg", 0x3030300, word<&C::prcm_ape_epod3_cfg>()));
  t.push_back(reg(0x840, "prcm_ape_epod1_status", 0x0, word<&C::prcm_ape_epod1_status>(), RO));
  t.push_back(reg(0x844, "prcm_ape_epod2_status", 0x0, word<&C::prcm_ape_epod2_status>(), RO));
  t.push_back(reg(0x848, "prcm_ape_epod3_status", 0x1000000, word<&C::prcm_ape_epod3_status>(), RO));
  t.push_back(reg(0x850, "prcm_ape_epod1_cfg1", 0x0, word<&C::prcm_ape_epod1_cfg1>()));
  t.push_back(reg(0x854, "prcm_ape_epod2_cfg1", 0x0, word<&C::prcm_ape_epod2_cfg1>()));
  t.push_back(reg(0x858, "prcm_ape_epod3_cfg1", 0x0, word<&C::prcm_ape_epod3_cfg1>()));
  t.push_back(reg(0x900, "prcm_sdcd_eims", 0x0, word<&C::prcm_sdcd_eims>()));
  t.push_back(reg(0x904, "prcm_sdcd_rims", 0x1, word<&C::prcm_sdcd_rims>()));
  t.push_back(reg(0x908, "prcm_sdcd_fims", 0x1, word<&C::prcm_sdcd_fims>()));
  t.push_back(reg(0x90c, "prcm_sdcd_rthreshold", 0xfff, word<&C::prcm_sdcd_rthreshold>()));
  t.push_back(reg(0x910, "prcm_sdcd_fthreshold", 0xfff, word<&C::prcm_sdcd_fthreshold>()));
  t.push_back(reg(0x914, "prcm_sdcd_ic", 0x0, word<&C::prcm_sdcd_ic>()));
  t.push_back(reg(0x918, "prcm_sdcd_is", 0x0, word<&C::prcm_sdcd_is>(), RO));
  t.push_back(reg(0x91c, "prcm_sdcd_ddata", 0x0, word<&C::prcm_sdcd_ddata>(), RO));
  t.push_back(reg(0x920, "prcm_dbg_pwr_status", 0x3, word<&C::prcm_dbg_pwr_status>(), RO));

  // ---- secure half, 0x1000-0x17ff ----
  t.push_back(reg(0x1038, "prcm_i2c_secure", 0x0, word<&C::prcm_i2c_secure>()));
  t.push_back(reg(0x103c, "prcm_reset_status", 0x20, word<&C::prcm_reset_status>(), RW, kAll, C::kResetStatus));
  add(t, {0x1040, "prcm_aon_ips_resetn_set", 0x1044, "prcm_aon_ips_resetn_clr", 0x1048, "prcm_aon_ips_resetn_val",
          0xc97dbb77, word<&C::prcm_aon_ips_resetn_val>(), kAll, C::kAonIpsResetn});
  add(t, {0x10e0, "prcm_sec_mbox_it_set", 0x10e4, "prcm_sec_mbox_it_clr", 0x10e8, "prcm_sec_mbox_it_val", 0x0,
          word<&C::prcm_sec_mbox_it_val>(), kAll, C::kSecMboxIt});
  // The secure I2C set shares the words of the normal set, without its masks.
  auto secure = [](uint32_t offset, const char* name, W target, RegAccess access, int hook) {
    return alias_row(offset, name, RegKind::Alias, target, access, kAll, hook);
  };
  t.push_back(secure(0x11b0, "prcm_hwi2c_div_sec", word<&C::prcm_hwi2c_div>(), RW, C::kI2cSecure));
  t.push_back(strobe_row<C>(0x11b4, "prcm_hwi2c_go_sec", C::kI2cGoSecure));
  t.push_back(secure(0x11b8, "prcm_hwi2c_cmd_sec", word<&C::prcm_hwi2c_cmd>(), RW, C::kI2cSecure));
  t.push_back(secure(0x11bc, "prcm_hwi2c_data123_sec", word<&C::prcm_hwi2c_data123>(), RW, C::kI2cSecure));
  t.push_back(secure(0x11c0, "prcm_hwi2c_sr_sec", word<&C::prcm_hwi2c_sr>(), RO, C::kI2cStatusSecure));
  t.push_back(reg(0x1620, "prcm_m4_status", 0x18, word<&C::prcm_m4_status>(), RO));
  add(t, {0x1630, "prcm_adss_ceva_ctrl_1_set", 0x1634, "prcm_adss_ceva_ctrl_1_clr", 0x1638, "prcm_adss_ceva_ctrl_1_val",
          0x0, word<&C::prcm_adss_ceva_ctrl_1_val>()});
  t.push_back(reg(0x1640, "prcm_adss_ceva_ctrl_2", 0x0, word<&C::prcm_adss_ceva_ctrl_2>()));

  // ---- secure half, 0x1800-0x1bff ----
  add(t, {0x1800, "prcm_secure_mem_initn_set", 0x1804, "prcm_secure_mem_initn_clr", 0x1808, "prcm_secure_mem_initn_val",
          0x75, word<&C::prcm_secure_mem_initn_val>(), kAll, C::kSecureMemInitn});
  add(t, {0x1810, "prcm_m4_ctrl1_set", 0x1814, "prcm_m4_ctrl1_clr", 0x1818, "prcm_m4_ctrl1_val", 0x80001,
          word<&C::prcm_m4_ctrl1_val>()});
  add(t, {0x1820, "prcm_secure_mem_ctrl_set", 0x1824, "prcm_secure_mem_ctrl_clr", 0x1828, "prcm_secure_mem_ctrl_val",
          0x0, word<&C::prcm_secure_mem_ctrl_val>()});
  t.back().read_name = "prcm_secure_ctrl_val";
  t.push_back(reg(0x184c, "prcm_spareout_sec", 0x38, word<&C::prcm_spareout_sec>(), RW, kAll, C::kSpareoutSec));
  add(t, {0x1850, "prcm_cm4_nmi_ctrl_set", 0x1854, "prcm_cm4_nmi_ctrl_clr", 0x1858, "prcm_cm4_nmi_ctrl_val", 0x0,
          word<&C::prcm_cm4_nmi_ctrl_val>()});

  // ---- secure half, 0x1c00-0x1fff ----
  add(t, {0x1c00, "prcm_m4_resetn_set", 0x1c04, "prcm_m4_resetn_clr", 0x1c08, "prcm_m4_resetn_val", 0x4,
          word<&C::prcm_m4_resetn_val>(), kAll, C::kM4Resetn});
  t.push_back(reg(0x1c24, "prcm_cm4_service_modules_tzprot", 0x1f, word<&C::prcm_cm4_service_modules_tzprot>(), RW,
                  kAll, C::kTzprot));
  t.push_back(reg(0x1c28, "prcm_m4_cid", 0x0, word<&C::prcm_m4_cid>(), RW, kAll, C::kM4Cid));
  t.push_back(reg(0x1cb0, "prcm_fuseclk_mgt", 0x0, word<&C::prcm_fuseclk_mgt>()));

  // ---- spare, DDR PHY, control, debug and interrupt masks, 0x2000-0x2fff ----
  t.push_back(reg(0x2070, "prcm_reg_spare_out", 0xffff0000, word<&C::prcm_reg_spare_out>()));
  t.push_back(reg(0x2074, "prcm_reg_spare_in", 0x0, word<&C::prcm_reg_spare_in>(), RO));
  add(t, {0x2254, "prcm_power_state1_set", 0x2258, "prcm_power_state1_clr", 0x225c, "prcm_power_state1_val", 0x0,
          word<&C::prcm_power_state1_val>()});
  t.push_back(reg(0x2260, "prcm_ddrphy_deskew_control", 0x0, word<&C::prcm_ddrphy_deskew_control>()));
  t.push_back(reg(0x2268, "prcm_ddr_dcs_muxsel", 0x0, word<&C::prcm_ddr_dcs_muxsel>()));
  t.push_back(reg(0x2270, "prcm_ddrphy_epod_cfg", 0x3, word<&C::prcm_ddrphy_epod_cfg>()));
  t.push_back(reg(0x2274, "prcm_ddr_epod_status", 0x0, word<&C::prcm_ddr_epod_status>(), RO));
  t.push_back(reg(0x2278, "prcm_ddrphy_epod_status", 0x0, word<&C::prcm_ddrphy_epod_status>(), RO));
  add(t, {0x2800, "prcm_soc_clamp_set", 0x2804, "prcm_soc_clamp_clr", 0x2808, "prcm_soc_clamp_val", 0x4e,
          word<&C::prcm_soc_clamp_val>()});
  add(t, {0x2834, "prcm_tbm_ctrl_set", 0x2838, "prcm_tbm_ctrl_clr", 0x283c, "prcm_tbm_ctrl_val", 0x1,
          word<&C::prcm_tbm_ctrl_val>(), kAll, C::kTbmCtrl});
  add(t, {0x2840, "prcm_dss_ctrl_set", 0x2844, "prcm_dss_ctrl_clr", 0x2848, "prcm_dss_ctrl_val", 0xffff0000,
          word<&C::prcm_dss_ctrl_val>()});
  add(t, {0x2850, "prcm_vss_ctrl_set", 0x2854, "prcm_vss_ctrl_clr", 0x2858, "prcm_vss_ctrl_val", 0xffff0000,
          word<&C::prcm_vss_ctrl_val>()});
  add(t, {0x2860, "prcm_non_secure_mem_ctrl_1_set", 0x2864, "prcm_non_secure_mem_ctrl_1_clr", 0x2868,
          "prcm_non_secure_mem_ctrl_1_val", 0x2b, word<&C::prcm_non_secure_mem_ctrl_1_val>()});
  t.push_back(reg(0x2870, "prcm_ddrphy_spare_in", 0x0, word<&C::prcm_ddrphy_spare_in>()));
  t.push_back(reg(0x2874, "prcm_ddrphy_spare_out", 0x0, word<&C::prcm_ddrphy_spare_out>(), RO));
  t.push_back(reg(0x2880, "prcm_debug_pwrup_ctrl", 0x0, word<&C::prcm_debug_pwrup_ctrl>(), RO));
  t.push_back(reg(0x2884, "prcm_debug_pwrup_status", 0x0, word<&C::prcm_debug_pwrup_status>()));
  t.push_back(reg(0x2888, "prcm_debug_rst_ctrl", 0x0, word<&C::prcm_debug_rst_ctrl>(), RO));
  t.push_back(reg(0x288c, "prcm_debug_rst_status", 0x0, word<&C::prcm_debug_rst_status>()));
  t.push_back(reg(0x2898, "prcm_debug_nopwrdown_ctrl", 0x0, word<&C::prcm_debug_nopwrdown_ctrl>(), RO));
  t.push_back(reg(0x289c, "prcm_debug_nopwrdown_status", 0x0, word<&C::prcm_debug_nopwrdown_status>()));
  t.push_back(reg(0x28a8, "prcm_debug_spare0_ctrl", 0x0, word<&C::prcm_debug_spare0_ctrl>(), RO));
  t.push_back(reg(0x28ac, "prcm_debug_spare0_status", 0x0, word<&C::prcm_debug_spare0_status>()));
  t.push_back(reg(0x28b0, "prcm_debug_spare1_ctrl", 0x0, word<&C::prcm_debug_spare1_ctrl>(), RO));
  t.push_back(reg(0x28b4, "prcm_debug_spare1_status", 0x0, word<&C::prcm_debug_spare1_status>()));
  t.push_back(reg(0x28b8, "prcm_tstamp0_value_l", 0x0, word<&C::prcm_tstamp0_value_l>(), RO));
  t.push_back(reg(0x28bc, "prcm_tstamp0_value_h", 0x0, word<&C::prcm_tstamp0_value_h>(), RO));
  add(t, {0x28c0, "prcm_tstamp0_it_mask_set", 0x28c4, "prcm_tstamp0_it_mask_clr", 0x28c8, "prcm_tstamp0_it_mask_val",
          0x0, word<&C::prcm_tstamp0_it_mask_val>()});
  add(t, {0x28e0, "prcm_usbss_ctrl_set", 0x28e4, "prcm_usbss_ctrl_clr", 0x28e8, "prcm_usbss_ctrl_val", 0xffff0000,
          word<&C::prcm_usbss_ctrl_val>()});
  t.push_back(reg(0x2900, "prcm_prcmu_it_mask_1", 0x0, word<&C::prcm_prcmu_it_mask_1>()));
  t.push_back(reg(0x2904, "prcm_prcmu_it_mask_2", 0x0, word<&C::prcm_prcmu_it_mask_2>()));
  t.push_back(reg(0x2908, "prcm_prcmu_it_mask_3", 0x0, word<&C::prcm_prcmu_it_mask_3>()));
  t.push_back(reg(0x290c, "prcm_prcmu_it_mask_4", 0x0, word<&C::prcm_prcmu_it_mask_4>()));
  t.push_back(reg(0x2910, "prcm_prcmu_it_mask_5", 0x0, word<&C::prcm_prcmu_it_mask_5>()));
  t.push_back(reg(0x2914, "prcm_prcmu_it_mask_6", 0x0, word<&C::prcm_prcmu_it_mask_6>()));
  t.push_back(reg(0x2918, "prcm_prcmu_it_mask_7", 0x0, word<&C::prcm_prcmu_it_mask_7>()));
  t.push_back(reg(0x291c, "prcm_prcmu_it_mask_8", 0x0, word<&C::prcm_prcmu_it_mask_8>()));
  t.push_back(reg(0x2920, "prcm_sass_status", 0x0, word<&C::prcm_sass_status>(), RO));
  t.push_back(reg(0x2930, "prcm_pcie_operation_mode", 0x100, word<&C::prcm_pcie_operation_mode>()));
  t.push_back(reg(0x2934, "prcm_pcie_status", 0x0, word<&C::prcm_pcie_status>(), RO));
  t.push_back(reg(0x2940, "prcm_cpu_2_prcmu_it_mask_1", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_1>()));
  t.push_back(reg(0x2944, "prcm_cpu_2_prcmu_it_mask_2", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_2>()));
  t.push_back(reg(0x2948, "prcm_cpu_2_prcmu_it_mask_3", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_3>()));
  t.push_back(reg(0x294c, "prcm_cpu_2_prcmu_it_mask_4", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_4>()));
  t.push_back(reg(0x2950, "prcm_cpu_2_prcmu_it_mask_5", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_5>()));
  t.push_back(reg(0x2954, "prcm_cpu_2_prcmu_it_mask_6", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_6>()));
  t.push_back(reg(0x2958, "prcm_cpu_2_prcmu_it_mask_7", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_7>()));
  t.push_back(reg(0x295c, "prcm_cpu_2_prcmu_it_mask_8", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_8>()));

  // Ascending offsets: the order of the words and of the debug view.
  std::stable_sort(t.begin(), t.end(), [](const Row& a, const Row& b) { return a.offset < b.offset; });
  return t;
}

// The six timers: child, control port and callback port by number.
const char* const kTimerChild[C::kTimers] = {"timer0", "timer1", "timer2", "timer3", "timer4", "timer5"};
const char* const kTimerControl[C::kTimers] = {"timer0_control", "timer1_control", "timer2_control",
                                               "timer3_control", "timer4_control", "timer5_control"};
const char* const kTimerHandler[C::kTimers] = {"timer0_callback_handler", "timer1_callback_handler",
                                               "timer2_callback_handler", "timer3_callback_handler",
                                               "timer4_callback_handler", "timer5_callback_handler"};

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("PRCMU_REG");
    t.params = {{"verbose", &C::verbose}, {"prcmu_start", &C::prcmu_start}};
    t.registers = register_map();
    t.ports = {
        bus_port(),
        P::slave<&C::clk_in>("clk_in"),
        P::master<&C::CM4_PORESETnS>("CM4_PORESETnS"),
        P::master<&C::CM4_SYSRESETn>("CM4_SYSRESETn"),
        P::master<&C::CM4_DBGRESETn>("CM4_DBGRESETn"),
        P::master<&C::esram01_initn>("esram01_initn"),
        P::master<&C::prcmu_initn>("prcmu_initn"),
        P::master<&C::vusk_initn>("vusk_initn"),
        P::master<&C::secper_initn>("secper_initn"),
        P::master<&C::bram_initn>("bram_initn"),
        P::master<&C::boot_rom_initn>("boot_rom_initn"),
        P::master<&C::aon_ips_resetn>("aon_ips_resetn"),
        P::master<&C::sec_mbox_it>("sec_mbox_it"),
        P::master<&C::cm4_sec_it>("cm4_sec_it"),
        P::master<&C::mbox_cpu_it>("mbox_cpu_it"),
        P::master<&C::arm_fiq>("arm_fiq"),
        P::master<&C::arm_irq>("arm_irq"),
        P::master<&C::mbox_cm4_it>("mbox_cm4_it"),
        P::master<&C::tbm_ctrl>("tbm_ctrl"),
        P::master<&C::it_sem>("it_sem"),
        P::master<&C::hwi2c_intr>("hwi2c_intr"),
        P::master<&C::tzprot_swedu>("tzprot_swedu"),
        P::master<&C::tzprot_tcomp>("tzprot_tcomp"),
        P::master<&C::tzprot_config_regs>("tzprot_config_regs"),
        P::master<&C::tzprot_timer>("tzprot_timer"),
        P::master<&C::ape_others_ss_sleep>("ape_others_ss_sleep"),
        P::master<&C::ape_others_ss_stdby>("ape_others_ss_stdby"),
        P::master<&C::i2c_tac_m>("i2c_tac_m"),
        P::master<&C::prcm_spareout_sec_val>("prcm_spareout_sec_val"),
        P::master<&C::m4_cid_val>("m4_cid_val"),
        P::slave<&C::a53standbywfe, &C::abstract_port__a53standbywfe__setValue>("a53standbywfe"),
        P::slave<&C::a53standbywfi, &C::abstract_port__a53standbywfi__setValue>("a53standbywfi"),
        // internal
        device_port(),
        P::internal<&C::security_control, &C::abstract_port__security_control__remap>("security_control"),
        P::internal<&C::timer0_control>("timer0_control"),
        P::internal<&C::timer1_control>("timer1_control"),
        P::internal<&C::timer2_control>("timer2_control"),
        P::internal<&C::timer3_control>("timer3_control"),
        P::internal<&C::timer4_control>("timer4_control"),
        P::internal<&C::timer5_control>("timer5_control"),
        P::internal<&C::timer0_callback_handler, &C::abstract_port__timer0_callback_handler__signal>(
            "timer0_callback_handler"),
        P::internal<&C::timer1_callback_handler, &C::abstract_port__timer1_callback_handler__signal>(
            "timer1_callback_handler"),
        P::internal<&C::timer2_callback_handler, &C::abstract_port__timer2_callback_handler__signal>(
            "timer2_callback_handler"),
        P::internal<&C::timer3_callback_handler, &C::abstract_port__timer3_callback_handler__signal>(
            "timer3_callback_handler"),
        P::internal<&C::timer4_callback_handler, &C::abstract_port__timer4_callback_handler__signal>(
            "timer4_callback_handler"),
        P::internal<&C::timer5_callback_handler, &C::abstract_port__timer5_callback_handler__signal>(
            "timer5_callback_handler"),
    };
    // pvbus_s through the mapper: route 0 to the bus slave, route 1 to the stub.
    t.connections = {
        {"", "pvbus_s", 0, "security", "pvbus_s", 0},         {"security", "control", 0, "", "security_control", 0},
        {"security", "pvbus_m", 0, "busslave", "pvbus_s", 0}, {"security", "pvbus_m", 1, "STUB", "pvbus_s", 0},
        {"busslave", "device", 0, "", "device", 0},
    };
    for (unsigned n = 0; n < kTimers; ++n)
      t.connections.push_back({kTimerChild[n], "timer_callback", 0, "", kTimerHandler[n], 0});
    for (unsigned n = 0; n < kTimers; ++n) t.connections.push_back({"", "clk_in", 0, kTimerChild[n], "clk_in", 0});
    for (unsigned n = 0; n < kTimers; ++n)
      t.connections.push_back({"", kTimerControl[n], 0, kTimerChild[n], "timer_control", 0});
    t.expected = {expect<sg::PVBusMapper>("security"), expect<Component__STUB_FM>("STUB"),
                  expect<sg::PVBusSlave>("busslave")};
    for (unsigned n = 0; n < kTimers; ++n) t.expected.push_back(expect<sg::ClockTimer>(kTimerChild[n]));
    return t;
  }();
  return r;
}

}  // namespace PRCMU_NMS
