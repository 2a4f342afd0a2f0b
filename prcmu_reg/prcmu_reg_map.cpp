// The register file's table: parameters, the register map, the ports in
// publishing order and the wiring of its mapper, stub, bus slave and timers.
#include "catalogue/row_parts.h"
#include "common/stub_fm.h"
#include "platform/pv_components.h"
#include "platform/timing.h"
#include "prcmu_reg/prcmu_reg.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_REG;
using Hook = C::Hook;
using P = Ports<C>;

// The six timers: child, and the control and callback ports that join it.
struct TimerChild {
  // The table holds pointers to string literals, which live for the whole run, so nothing here is
  // owned or freed. This name is the first argument of timer_wiring in rows() and says which child
  // the two ports below belong to.
  const char* child;
  // Must match, letter for letter, an internal port published in rows(), such as "timer0_control".
  // The link is a plain string, so the compiler does not notice a misspelling. The member behind
  // that port is the one timer_control() reaches through kTimerPorts when an expired one-shot
  // timer is cancelled.
  const char* control;
  // Names the port whose handler runs timer_expired() for this timer. The handler's return value
  // matters: with a nonzero mode word it is the current reference word, so a reference of 500
  // gives 500 again, and with mode 0 the timer is cancelled and the result is 0.
  const char* callback;
};
// Entry n must name the ports of timer n, because the same number selects the entry of kTimerPorts
// and is given to the timer's rows by with_index. Entry 3, for example, leads to the handler that
// calls timer_expired(3), which reads the words mapped at 0x338 and 0x340. An initializer with too
// many entries does not compile, but one with too few leaves null names that the loop in rows()
// would still pass on, so a change of kTimers needs a matching change here.
const TimerChild kTimerChildren[C::kTimers] = {
    {"timer0", "timer0_control", "timer0_callback_handler"}, {"timer1", "timer1_control", "timer1_callback_handler"},
    {"timer2", "timer2_control", "timer2_callback_handler"}, {"timer3", "timer3_control", "timer3_callback_handler"},
    {"timer4", "timer4_control", "timer4_callback_handler"}, {"timer5", "timer5_control", "timer5_callback_handler"},
};

// The register map in ascending offset order, the order of the words and of
// the debug view, in parts (see catalogue/row_parts.h).  Behaviour finds a
// register by its row's hook, never by its offset, so the rows keep their
// offsets as literals.
// Rows 0x0b4-0x1cc.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_00b4_01cc() {
  // The mask of prcm_hwi2c_cmd, 0xffff0bff, leaves out bits 10 and 12 to 15, none of which
  // start_i2c_transfer() uses. It takes bit 0 as read, bits 1-7 and 16-23 as the address, bits 8-9
  // as the byte count less one and bits 24-31 as the first byte. With 0x5a100142 it writes 0x5a to
  // 0x2110, then the low byte of prcm_hwi2c_data123 to 0x2111. The read-only
  // prcm_cpustandby_status is filled by the A53 standby handlers instead: WFE of core 2 sets bit
  // 6.
  return {
      // ---- normal half, 0x0000-0x0fff ----
      word_row(0x0b4, "prcm_timer_0_ref", 0x0, word<&C::prcm_timer_0_ref>()).with_hook(Hook::TimerRef).with_index(0),
      word_row(0x0b8, "prcm_timer_0_downcount", 0x0, word<&C::prcm_timer_0_downcount>())
          .with_hook(Hook::TimerDowncount).with_index(0),
      word_row(0x0bc, "prcm_timer_0_mode", 0x0, word<&C::prcm_timer_0_mode>())
          .with_mask(0x1).with_hook(Hook::TimerMode).with_index(0),
      word_row(0x0c0, "prcm_timer_1_ref", 0x0, word<&C::prcm_timer_1_ref>()).with_hook(Hook::TimerRef).with_index(1),
      word_row(0x0c4, "prcm_timer_1_downcount", 0x0, word<&C::prcm_timer_1_downcount>())
          .with_hook(Hook::TimerDowncount).with_index(1),
      word_row(0x0c8, "prcm_timer_1_mode", 0x0, word<&C::prcm_timer_1_mode>())
          .with_mask(0x1).with_hook(Hook::TimerMode).with_index(1),
      word_row(0x0cc, "prcm_timer_2_ref", 0x0, word<&C::prcm_timer_2_ref>()).with_hook(Hook::TimerRef).with_index(2),
      word_row(0x0d0, "prcm_timer_2_downcount", 0x0, word<&C::prcm_timer_2_downcount>())
          .with_hook(Hook::TimerDowncount).with_index(2),
      word_row(0x0d4, "prcm_timer_2_mode", 0x0, word<&C::prcm_timer_2_mode>())
          .with_mask(0x1).with_hook(Hook::TimerMode).with_index(2),
      word_row(0x0f8, "prcm_soc_clk_req", 0x1, word<&C::prcm_soc_clk_req>()).with_mask(0x9),
      word_row(0x0fc, "prcm_mbox_cm4_it_val", 0x0, word<&C::prcm_mbox_cm4_it_val>())
          .with_mask(0xff).with_hook(Hook::MboxCm4It),
      alias_row(0x100, "prcm_mbox_cm4_it_set", RegKind::Set, word<&C::prcm_mbox_cm4_it_val>())
          .with_mask(0xff).with_hook(Hook::MboxCm4It),
      alias_row(0x104, "prcm_mbox_cm4_it_clr", RegKind::Clear, word<&C::prcm_mbox_cm4_it_val>())
          .with_mask(0xff).with_hook(Hook::MboxCm4It),
      word_row(0x130, "prcm_cpustandby_status", 0x0, word<&C::prcm_cpustandby_status>()).read_only(),
      word_row(0x134, "prcm_cgating_bypass", 0x0, word<&C::prcm_cgating_bypass>()).with_mask(0x3f1fbff),
      word_row(0x13c, "prcm_lemi1", 0x0, word<&C::prcm_lemi1>()),
      word_row(0x140, "prcm_compcr", 0x0, word<&C::prcm_compcr>()).with_mask(0x78f00f8),
      word_row(0x144, "prcm_compsta", 0x14150000, word<&C::prcm_compsta>()).read_only(),
      word_row(0x148, "prcm_sdmmc_compcr", 0x42, word<&C::prcm_sdmmc_compcr>()).with_mask(0xf0f00ff),
      word_row(0x14c, "prcm_sdmmc_compsta", 0xa0501, word<&C::prcm_sdmmc_compsta>()).read_only(),
      word_row(0x150, "prcm_sass_compcr", 0x42, word<&C::prcm_sass_compcr>()).with_mask(0xf0f00ff),
      word_row(0x154, "prcm_sass_compsta", 0xa0501, word<&C::prcm_sass_compsta>()).read_only(),
      word_row(0x190, "prcm_debug_ctrl_req", 0x0, word<&C::prcm_debug_ctrl_req>()).read_only(),
      word_row(0x194, "prcm_debug_nopwrdown_val", 0x0, word<&C::prcm_debug_nopwrdown_val>()).read_only(),
      word_row(0x198, "prcm_debug_ctrl_ack", 0x0, word<&C::prcm_debug_ctrl_ack>()).with_mask(0x10e),
      word_row(0x19c, "prcm_cpu_pl_force_clken", 0x1, word<&C::prcm_cpu_pl_force_clken>()).with_mask(0x5),
      word_row(0x1a0, "prcm_tpiu_flushin_req", 0x0, word<&C::prcm_tpiu_flushin_req>()).with_mask(0x1),
      word_row(0x1a4, "prcm_tpiu_flushin_ack", 0x0, word<&C::prcm_tpiu_flushin_ack>()).read_only(),
      word_row(0x1a8, "prcm_stp_flushin_req", 0x0, word<&C::prcm_stp_flushin_req>()).with_mask(0x1),
      word_row(0x1ac, "prcm_stp_flushin_ack", 0x0, word<&C::prcm_stp_flushin_ack>()).read_only(),
      word_row(0x1b0, "prcm_hwi2c_div", 0x0, word<&C::prcm_hwi2c_div>()).with_mask(0x7).with_hook(Hook::I2cNormal),
      strobe_row<C>(0x1b4, "prcm_hwi2c_go").with_hook(Hook::I2cGoNormal),
      word_row(0x1b8, "prcm_hwi2c_cmd", 0x800, word<&C::prcm_hwi2c_cmd>())
          .with_mask(0xffff0bff).with_hook(Hook::I2cNormal),
      word_row(0x1bc, "prcm_hwi2c_data123", 0x0, word<&C::prcm_hwi2c_data123>()).with_hook(Hook::I2cNormal),
      word_row(0x1c0, "prcm_hwi2c_sr", 0x0, word<&C::prcm_hwi2c_sr>()).read_only().with_hook(Hook::I2cStatusNormal),
      word_row(0x1cc, "prcm_clkocr", 0x1450145, word<&C::prcm_clkocr>()),
  };
}

// Rows 0x254-0x480.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_0254_0480() {
  // Timers 3, 4 and 5 start at 0x338, 0x450 and 0x45c, so no fixed stride gives the timer number
  // and with_index has to carry it. The DDR rows form a sequence run by ddr_handshake(): a nonzero
  // memory request sets prcm_ape_mem_ack and prcm_ddr_config_req to 1, an acknowledge of 1 then
  // moves the request word to 2, and an acknowledge of 3 completes it. An acknowledge of 3 before
  // that of 1 changes nothing. A memory request of 0 drops only prcm_ape_mem_ack and leaves the
  // handshake state alone.
  return {
      alias_row(0x254, "prcm_power_state_set", RegKind::Set, word<&C::prcm_power_state_val>()),
      alias_row(0x258, "prcm_power_state_clr", RegKind::Clear, word<&C::prcm_power_state_val>()),
      word_row(0x25c, "prcm_power_state_val", 0xe0a0011, word<&C::prcm_power_state_val>()),
      word_row(0x270, "prcm_redun_load", 0x0, word<&C::prcm_redun_load>()),
      word_row(0x274, "prcm_redun_status", 0x5, word<&C::prcm_redun_status>()).read_only(),
      word_row(0x2c8, "prcm_tnd_spare", 0x1, word<&C::prcm_tnd_spare>()),
      alias_row(0x2d0, "prcm_non_secure_mem_ctrl_set", RegKind::Set, word<&C::prcm_non_secure_mem_ctrl_val>())
          .with_hook(Hook::NonSecureMemCtrl),
      alias_row(0x2d4, "prcm_non_secure_mem_ctrl_clr", RegKind::Clear, word<&C::prcm_non_secure_mem_ctrl_val>())
          .with_hook(Hook::NonSecureMemCtrl),
      word_row(0x2d8, "prcm_non_secure_mem_ctrl_val", 0x62aac455, word<&C::prcm_non_secure_mem_ctrl_val>())
          .with_hook(Hook::NonSecureMemCtrl),
      word_row(0x308, "prcm_cpu_sram_ctl", 0x0, word<&C::prcm_cpu_sram_ctl>()),
      word_row(0x310, "prcm_iocr", 0x1f0000, word<&C::prcm_iocr>()),
      word_row(0x338, "prcm_timer_3_ref", 0x0, word<&C::prcm_timer_3_ref>()).with_hook(Hook::TimerRef).with_index(3),
      word_row(0x33c, "prcm_timer_3_downcount", 0x0, word<&C::prcm_timer_3_downcount>())
          .with_hook(Hook::TimerDowncount).with_index(3),
      word_row(0x340, "prcm_timer_3_mode", 0x0, word<&C::prcm_timer_3_mode>())
          .with_mask(0x1).with_hook(Hook::TimerMode).with_index(3),
      word_row(0x400, "prcm_sem", 0x0, word<&C::prcm_sem>()).with_hook(Hook::Sem),
      word_row(0x408, "prcm_ddr_epod_cfg", 0x3, word<&C::prcm_ddr_epod_cfg>()),
      alias_row(0x410, "prcm_ape_epod_ctrl_set", RegKind::Set, word<&C::prcm_ape_epod_ctrl_val>()),
      alias_row(0x414, "prcm_ape_epod_ctrl_clr", RegKind::Clear, word<&C::prcm_ape_epod_ctrl_val>()),
      word_row(0x418, "prcm_ape_epod_ctrl_val", 0x800, word<&C::prcm_ape_epod_ctrl_val>()),
      word_row(0x438, "prcm_ddr_ape_mem_freq", 0x2, word<&C::prcm_ddr_ape_mem_freq>()),
      word_row(0x43c, "prcm_ddr_status", 0x40, word<&C::prcm_ddr_status>()).read_only().with_hook(Hook::DdrStatus),
      word_row(0x440, "prcm_ddr_control", 0x0, word<&C::prcm_ddr_control>()),
      word_row(0x448, "prcm_ddr_config_req", 0x0, word<&C::prcm_ddr_config_req>()).read_only(),
      word_row(0x44c, "prcm_ddr_config_ack", 0x0, word<&C::prcm_ddr_config_ack>()).with_hook(Hook::DdrConfigAck),
      word_row(0x450, "prcm_timer_4_ref", 0x0, word<&C::prcm_timer_4_ref>()).with_hook(Hook::TimerRef).with_index(4),
      word_row(0x454, "prcm_timer_4_downcount", 0x0, word<&C::prcm_timer_4_downcount>())
          .with_hook(Hook::TimerDowncount).with_index(4),
      word_row(0x458, "prcm_timer_4_mode", 0x0, word<&C::prcm_timer_4_mode>())
          .with_mask(0x1).with_hook(Hook::TimerMode).with_index(4),
      word_row(0x45c, "prcm_timer_5_ref", 0x0, word<&C::prcm_timer_5_ref>()).with_hook(Hook::TimerRef).with_index(5),
      word_row(0x460, "prcm_timer_5_downcount", 0x0, word<&C::prcm_timer_5_downcount>())
          .with_hook(Hook::TimerDowncount).with_index(5),
      word_row(0x464, "prcm_timer_5_mode", 0x0, word<&C::prcm_timer_5_mode>())
          .with_mask(0x1).with_hook(Hook::TimerMode).with_index(5),
      strobe_row<C>(0x46c, "prcm_sem_cpu_it_clr").with_hook(Hook::SemItClr),
      word_row(0x470, "prcm_ape_mem_req", 0x0, word<&C::prcm_ape_mem_req>()).with_hook(Hook::ApeMemReq),
      word_row(0x474, "prcm_dbg_forces_ape_mem_req", 0x0, word<&C::prcm_dbg_forces_ape_mem_req>()),
      word_row(0x478, "prcm_ape_mem_wfx_en", 0x0, word<&C::prcm_ape_mem_wfx_en>()),
      word_row(0x47c, "prcm_ape_mem_latency", 0x1, word<&C::prcm_ape_mem_latency>()),
      word_row(0x480, "prcm_ape_mem_ack", 0x0, word<&C::prcm_ape_mem_ack>()).read_only(),
  };
}

// Rows 0x48c-0x920.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_048c_0920() {
  // In each set, clear and value group the three rows name the same member, so there is one stored
  // word and no copy to keep in step. The reset value is given only on the value row, since
  // alias_row takes none. The three prcm_mbox_cpu_it rows also carry the same hook, so that the
  // behaviour can be found from whichever address is used; leaving it off one of them would cut
  // that address off. The strobe row at 0x5d8 names no word at all, so what it does rests on its
  // hook.
  return {
      // This group's clear register sits below its set register.
      alias_row(0x48c, "prcm_mbox_cpu_it_clr", RegKind::Clear, word<&C::prcm_mbox_cpu_it_val>())
          .with_hook(Hook::MboxCpuIt),
      alias_row(0x490, "prcm_mbox_cpu_it_set", RegKind::Set, word<&C::prcm_mbox_cpu_it_val>())
          .with_hook(Hook::MboxCpuIt),
      word_row(0x494, "prcm_mbox_cpu_it_val", 0xff00, word<&C::prcm_mbox_cpu_it_val>()).with_hook(Hook::MboxCpuIt),
      word_row(0x4ac, "prcm_dbg_pwr_ctrl", 0x3, word<&C::prcm_dbg_pwr_ctrl>()),
      word_row(0x4b0, "prcm_hwobs_h", 0x0, word<&C::prcm_hwobs_h>()),
      word_row(0x4b4, "prcm_hwobs_l", 0x0, word<&C::prcm_hwobs_l>()),
      alias_row(0x520, "prcm_sass_ctrl_set", RegKind::Set, word<&C::prcm_sass_ctrl_val>()),
      alias_row(0x524, "prcm_sass_ctrl_clr", RegKind::Clear, word<&C::prcm_sass_ctrl_val>()),
      word_row(0x528, "prcm_sass_ctrl_val", 0x0, word<&C::prcm_sass_ctrl_val>()),
      alias_row(0x5c0, "prcm_cpu_fct_ctrl_set", RegKind::Set, word<&C::prcm_cpu_fct_ctrl_val>()),
      alias_row(0x5c4, "prcm_cpu_fct_ctrl_clr", RegKind::Clear, word<&C::prcm_cpu_fct_ctrl_val>()),
      word_row(0x5c8, "prcm_cpu_fct_ctrl_val", 0xffff0000, word<&C::prcm_cpu_fct_ctrl_val>()),
      strobe_row<C>(0x5d8, "prcm_hwi2c_cpu_it_clr").with_hook(Hook::I2cItClr),
      alias_row(0x5e0, "prcm_gpu_ctrl_set", RegKind::Set, word<&C::prcm_gpu_ctrl_val>()),
      alias_row(0x5e4, "prcm_gpu_ctrl_clr", RegKind::Clear, word<&C::prcm_gpu_ctrl_val>()),
      word_row(0x5e8, "prcm_gpu_ctrl_val", 0xffff0000, word<&C::prcm_gpu_ctrl_val>()),
      word_row(0x820, "prcm_ape_epod1_cfg", 0x3030300, word<&C::prcm_ape_epod1_cfg>()),
      word_row(0x824, "prcm_ape_epod2_cfg", 0x3030300, word<&C::prcm_ape_epod2_cfg>()),
      word_row(0x828, "prcm_ape_epod3_cfg", 0x3030300, word<&C::prcm_ape_epod3_cfg>()),
      word_row(0x840, "prcm_ape_epod1_status", 0x0, word<&C::prcm_ape_epod1_status>()).read_only(),
      word_row(0x844, "prcm_ape_epod2_status", 0x0, word<&C::prcm_ape_epod2_status>()).read_only(),
      word_row(0x848, "prcm_ape_epod3_status", 0x1000000, word<&C::prcm_ape_epod3_status>()).read_only(),
      word_row(0x850, "prcm_ape_epod1_cfg1", 0x0, word<&C::prcm_ape_epod1_cfg1>()),
      word_row(0x854, "prcm_ape_epod2_cfg1", 0x0, word<&C::prcm_ape_epod2_cfg1>()),
      word_row(0x858, "prcm_ape_epod3_cfg1", 0x0, word<&C::prcm_ape_epod3_cfg1>()),
      word_row(0x900, "prcm_sdcd_eims", 0x0, word<&C::prcm_sdcd_eims>()),
      word_row(0x904, "prcm_sdcd_rims", 0x1, word<&C::prcm_sdcd_rims>()),
      word_row(0x908, "prcm_sdcd_fims", 0x1, word<&C::prcm_sdcd_fims>()),
      word_row(0x90c, "prcm_sdcd_rthreshold", 0xfff, word<&C::prcm_sdcd_rthreshold>()),
      word_row(0x910, "prcm_sdcd_fthreshold", 0xfff, word<&C::prcm_sdcd_fthreshold>()),
      word_row(0x914, "prcm_sdcd_ic", 0x0, word<&C::prcm_sdcd_ic>()),
      word_row(0x918, "prcm_sdcd_is", 0x0, word<&C::prcm_sdcd_is>()).read_only(),
      word_row(0x91c, "prcm_sdcd_ddata", 0x0, word<&C::prcm_sdcd_ddata>()).read_only(),
      word_row(0x920, "prcm_dbg_pwr_status", 0x3, word<&C::prcm_dbg_pwr_status>()).read_only(),
  };
}

// Rows 0x1038-0x1640.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_1038_1640() {
  // The secure I2C rows sit 0x1000 above the normal ones, 0x11b8 against 0x1b8 for the command,
  // and differ from them in their hooks, which is how behaviour can tell the two sets apart. As
  // the words are shared, so is the transfer state: start_i2c_transfer() leaves 2 in
  // prcm_hwi2c_sr, the first inspect_i2c_status() after it notes the 2 and keeps it, and the
  // second turns it into 0, whichever set is in use. The Alias rows state their access explicitly,
  // unlike the Set and Clear rows, so a new one should do the same.
  return {
      // ---- secure half, 0x1000-0x17ff ----
      word_row(0x1038, "prcm_i2c_secure", 0x0, word<&C::prcm_i2c_secure>()),
      word_row(0x103c, "prcm_reset_status", 0x20, word<&C::prcm_reset_status>()).with_hook(Hook::ResetStatus),
      alias_row(0x1040, "prcm_aon_ips_resetn_set", RegKind::Set, word<&C::prcm_aon_ips_resetn_val>())
          .with_hook(Hook::AonIpsResetn),
      alias_row(0x1044, "prcm_aon_ips_resetn_clr", RegKind::Clear, word<&C::prcm_aon_ips_resetn_val>())
          .with_hook(Hook::AonIpsResetn),
      word_row(0x1048, "prcm_aon_ips_resetn_val", 0xc97dbb77, word<&C::prcm_aon_ips_resetn_val>())
          .with_hook(Hook::AonIpsResetn),
      alias_row(0x10e0, "prcm_sec_mbox_it_set", RegKind::Set, word<&C::prcm_sec_mbox_it_val>())
          .with_hook(Hook::SecMboxIt),
      alias_row(0x10e4, "prcm_sec_mbox_it_clr", RegKind::Clear, word<&C::prcm_sec_mbox_it_val>())
          .with_hook(Hook::SecMboxIt),
      word_row(0x10e8, "prcm_sec_mbox_it_val", 0x0, word<&C::prcm_sec_mbox_it_val>()).with_hook(Hook::SecMboxIt),
      // The secure I2C set shares the words of the normal set, without its masks.
      alias_row(0x11b0, "prcm_hwi2c_div_sec", RegKind::Alias, word<&C::prcm_hwi2c_div>())
          .read_write().with_hook(Hook::I2cSecure),
      strobe_row<C>(0x11b4, "prcm_hwi2c_go_sec").with_hook(Hook::I2cGoSecure),
      alias_row(0x11b8, "prcm_hwi2c_cmd_sec", RegKind::Alias, word<&C::prcm_hwi2c_cmd>())
          .read_write().with_hook(Hook::I2cSecure),
      alias_row(0x11bc, "prcm_hwi2c_data123_sec", RegKind::Alias, word<&C::prcm_hwi2c_data123>())
          .read_write().with_hook(Hook::I2cSecure),
      alias_row(0x11c0, "prcm_hwi2c_sr_sec", RegKind::Alias, word<&C::prcm_hwi2c_sr>())
          .read_only().with_hook(Hook::I2cStatusSecure),
      word_row(0x1620, "prcm_m4_status", 0x18, word<&C::prcm_m4_status>()).read_only(),
      alias_row(0x1630, "prcm_adss_ceva_ctrl_1_set", RegKind::Set, word<&C::prcm_adss_ceva_ctrl_1_val>()),
      alias_row(0x1634, "prcm_adss_ceva_ctrl_1_clr", RegKind::Clear, word<&C::prcm_adss_ceva_ctrl_1_val>()),
      word_row(0x1638, "prcm_adss_ceva_ctrl_1_val", 0x0, word<&C::prcm_adss_ceva_ctrl_1_val>()),
      word_row(0x1640, "prcm_adss_ceva_ctrl_2", 0x0, word<&C::prcm_adss_ceva_ctrl_2>()),
  };
}

// Rows 0x1800-0x1858.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_1800_1858() {
  // The row at 0x1828 has a separate name for reads, prcm_secure_ctrl_val, which lacks the "mem"
  // of its own name; a rename or a search has to take in both strings. Only the
  // prcm_secure_mem_initn group and prcm_spareout_sec carry hooks here. The other groups have
  // none, so behaviour added for one of them needs a hook on its set, clear and value rows alike,
  // or it would miss some of the addresses.
  return {
      // ---- secure half, 0x1800-0x1bff ----
      alias_row(0x1800, "prcm_secure_mem_initn_set", RegKind::Set, word<&C::prcm_secure_mem_initn_val>())
          .with_hook(Hook::SecureMemInitn),
      alias_row(0x1804, "prcm_secure_mem_initn_clr", RegKind::Clear, word<&C::prcm_secure_mem_initn_val>())
          .with_hook(Hook::SecureMemInitn),
      word_row(0x1808, "prcm_secure_mem_initn_val", 0x75, word<&C::prcm_secure_mem_initn_val>())
          .with_hook(Hook::SecureMemInitn),
      alias_row(0x1810, "prcm_m4_ctrl1_set", RegKind::Set, word<&C::prcm_m4_ctrl1_val>()),
      alias_row(0x1814, "prcm_m4_ctrl1_clr", RegKind::Clear, word<&C::prcm_m4_ctrl1_val>()),
      word_row(0x1818, "prcm_m4_ctrl1_val", 0x80001, word<&C::prcm_m4_ctrl1_val>()),
      alias_row(0x1820, "prcm_secure_mem_ctrl_set", RegKind::Set, word<&C::prcm_secure_mem_ctrl_val>()),
      alias_row(0x1824, "prcm_secure_mem_ctrl_clr", RegKind::Clear, word<&C::prcm_secure_mem_ctrl_val>()),
      word_row(0x1828, "prcm_secure_mem_ctrl_val", 0x0, word<&C::prcm_secure_mem_ctrl_val>())
          .with_read_name("prcm_secure_ctrl_val"),
      word_row(0x184c, "prcm_spareout_sec", 0x38, word<&C::prcm_spareout_sec>()).with_hook(Hook::SpareoutSec),
      alias_row(0x1850, "prcm_cm4_nmi_ctrl_set", RegKind::Set, word<&C::prcm_cm4_nmi_ctrl_val>()),
      alias_row(0x1854, "prcm_cm4_nmi_ctrl_clr", RegKind::Clear, word<&C::prcm_cm4_nmi_ctrl_val>()),
      word_row(0x1858, "prcm_cm4_nmi_ctrl_val", 0x0, word<&C::prcm_cm4_nmi_ctrl_val>()),
  };
}

// Rows 0x1c00-0x1cb0.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_1c00_1cb0() {
  // The braced list is temporary and its rows are copied into the returned vector, so the part
  // keeps nothing between calls. The set and clear rows of prcm_m4_resetn work on the word that
  // resets to 0x4 at 0x1c08, and all three share one hook. prcm_fuseclk_mgt is the one row here
  // without a hook, so no behaviour can be looked up through it.
  return {
      // ---- secure half, 0x1c00-0x1fff ----
      alias_row(0x1c00, "prcm_m4_resetn_set", RegKind::Set, word<&C::prcm_m4_resetn_val>()).with_hook(Hook::M4Resetn),
      alias_row(0x1c04, "prcm_m4_resetn_clr", RegKind::Clear, word<&C::prcm_m4_resetn_val>())
          .with_hook(Hook::M4Resetn),
      word_row(0x1c08, "prcm_m4_resetn_val", 0x4, word<&C::prcm_m4_resetn_val>()).with_hook(Hook::M4Resetn),
      word_row(0x1c24, "prcm_cm4_service_modules_tzprot", 0x1f, word<&C::prcm_cm4_service_modules_tzprot>())
          .with_hook(Hook::Tzprot),
      word_row(0x1c28, "prcm_m4_cid", 0x0, word<&C::prcm_m4_cid>()).with_hook(Hook::M4Cid),
      word_row(0x1cb0, "prcm_fuseclk_mgt", 0x0, word<&C::prcm_fuseclk_mgt>()),
  };
}

// Rows 0x2070-0x2898.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_2070_2898() {
  // The prcm_power_state1 group lies exactly 0x2000 above the prcm_power_state group, 0x2254
  // against 0x254, yet it has a word of its own and is no alias, unlike the secure I2C rows.
  // Access does not follow the names: prcm_reg_spare_in is read-only while prcm_ddrphy_spare_in
  // can be written, and the debug rows make the ctrl word read-only and the status word writable.
  // Check the row rather than the name before copying one. The last row,
  // prcm_debug_nopwrdown_ctrl, has its status partner at the start of the next part.
  return {
      // ---- spare, DDR PHY, control, debug and interrupt masks, 0x2000-0x2fff ----
      word_row(0x2070, "prcm_reg_spare_out", 0xffff0000, word<&C::prcm_reg_spare_out>()),
      word_row(0x2074, "prcm_reg_spare_in", 0x0, word<&C::prcm_reg_spare_in>()).read_only(),
      alias_row(0x2254, "prcm_power_state1_set", RegKind::Set, word<&C::prcm_power_state1_val>()),
      alias_row(0x2258, "prcm_power_state1_clr", RegKind::Clear, word<&C::prcm_power_state1_val>()),
      word_row(0x225c, "prcm_power_state1_val", 0x0, word<&C::prcm_power_state1_val>()),
      word_row(0x2260, "prcm_ddrphy_deskew_control", 0x0, word<&C::prcm_ddrphy_deskew_control>()),
      word_row(0x2268, "prcm_ddr_dcs_muxsel", 0x0, word<&C::prcm_ddr_dcs_muxsel>()),
      word_row(0x2270, "prcm_ddrphy_epod_cfg", 0x3, word<&C::prcm_ddrphy_epod_cfg>()),
      word_row(0x2274, "prcm_ddr_epod_status", 0x0, word<&C::prcm_ddr_epod_status>()).read_only(),
      word_row(0x2278, "prcm_ddrphy_epod_status", 0x0, word<&C::prcm_ddrphy_epod_status>()).read_only(),
      alias_row(0x2800, "prcm_soc_clamp_set", RegKind::Set, word<&C::prcm_soc_clamp_val>()),
      alias_row(0x2804, "prcm_soc_clamp_clr", RegKind::Clear, word<&C::prcm_soc_clamp_val>()),
      word_row(0x2808, "prcm_soc_clamp_val", 0x4e, word<&C::prcm_soc_clamp_val>()),
      alias_row(0x2834, "prcm_tbm_ctrl_set", RegKind::Set, word<&C::prcm_tbm_ctrl_val>()).with_hook(Hook::TbmCtrl),
      alias_row(0x2838, "prcm_tbm_ctrl_clr", RegKind::Clear, word<&C::prcm_tbm_ctrl_val>()).with_hook(Hook::TbmCtrl),
      word_row(0x283c, "prcm_tbm_ctrl_val", 0x1, word<&C::prcm_tbm_ctrl_val>()).with_hook(Hook::TbmCtrl),
      alias_row(0x2840, "prcm_dss_ctrl_set", RegKind::Set, word<&C::prcm_dss_ctrl_val>()),
      alias_row(0x2844, "prcm_dss_ctrl_clr", RegKind::Clear, word<&C::prcm_dss_ctrl_val>()),
      word_row(0x2848, "prcm_dss_ctrl_val", 0xffff0000, word<&C::prcm_dss_ctrl_val>()),
      alias_row(0x2850, "prcm_vss_ctrl_set", RegKind::Set, word<&C::prcm_vss_ctrl_val>()),
      alias_row(0x2854, "prcm_vss_ctrl_clr", RegKind::Clear, word<&C::prcm_vss_ctrl_val>()),
      word_row(0x2858, "prcm_vss_ctrl_val", 0xffff0000, word<&C::prcm_vss_ctrl_val>()),
      alias_row(0x2860, "prcm_non_secure_mem_ctrl_1_set", RegKind::Set, word<&C::prcm_non_secure_mem_ctrl_1_val>()),
      alias_row(0x2864, "prcm_non_secure_mem_ctrl_1_clr", RegKind::Clear, word<&C::prcm_non_secure_mem_ctrl_1_val>()),
      word_row(0x2868, "prcm_non_secure_mem_ctrl_1_val", 0x2b, word<&C::prcm_non_secure_mem_ctrl_1_val>()),
      word_row(0x2870, "prcm_ddrphy_spare_in", 0x0, word<&C::prcm_ddrphy_spare_in>()),
      word_row(0x2874, "prcm_ddrphy_spare_out", 0x0, word<&C::prcm_ddrphy_spare_out>()).read_only(),
      word_row(0x2880, "prcm_debug_pwrup_ctrl", 0x0, word<&C::prcm_debug_pwrup_ctrl>()).read_only(),
      word_row(0x2884, "prcm_debug_pwrup_status", 0x0, word<&C::prcm_debug_pwrup_status>()),
      word_row(0x2888, "prcm_debug_rst_ctrl", 0x0, word<&C::prcm_debug_rst_ctrl>()).read_only(),
      word_row(0x288c, "prcm_debug_rst_status", 0x0, word<&C::prcm_debug_rst_status>()),
      word_row(0x2898, "prcm_debug_nopwrdown_ctrl", 0x0, word<&C::prcm_debug_nopwrdown_ctrl>()).read_only(),
  };
}

// Rows 0x289c-0x295c.
__attribute__((noinline)) std::vector<RegisterRow<C>> map_289c_295c() {
  // The first row completes the pair begun by the last row of map_2070_2898, so the two parts have
  // to stay next to each other. The mask words are evenly spaced: word n of prcm_prcmu_it_mask is
  // at 0x2900 + 4 * (n - 1), and that of prcm_cpu_2_prcmu_it_mask at 0x2940 + 4 * (n - 1), which
  // puts word 8 at 0x291c and 0x295c. No row in this part has a hook, so behaviour tied to one of
  // these registers would need a hook added first.
  return {
      word_row(0x289c, "prcm_debug_nopwrdown_status", 0x0, word<&C::prcm_debug_nopwrdown_status>()),
      word_row(0x28a8, "prcm_debug_spare0_ctrl", 0x0, word<&C::prcm_debug_spare0_ctrl>()).read_only(),
      word_row(0x28ac, "prcm_debug_spare0_status", 0x0, word<&C::prcm_debug_spare0_status>()),
      word_row(0x28b0, "prcm_debug_spare1_ctrl", 0x0, word<&C::prcm_debug_spare1_ctrl>()).read_only(),
      word_row(0x28b4, "prcm_debug_spare1_status", 0x0, word<&C::prcm_debug_spare1_status>()),
      word_row(0x28b8, "prcm_tstamp0_value_l", 0x0, word<&C::prcm_tstamp0_value_l>()).read_only(),
      word_row(0x28bc, "prcm_tstamp0_value_h", 0x0, word<&C::prcm_tstamp0_value_h>()).read_only(),
      alias_row(0x28c0, "prcm_tstamp0_it_mask_set", RegKind::Set, word<&C::prcm_tstamp0_it_mask_val>()),
      alias_row(0x28c4, "prcm_tstamp0_it_mask_clr", RegKind::Clear, word<&C::prcm_tstamp0_it_mask_val>()),
      word_row(0x28c8, "prcm_tstamp0_it_mask_val", 0x0, word<&C::prcm_tstamp0_it_mask_val>()),
      alias_row(0x28e0, "prcm_usbss_ctrl_set", RegKind::Set, word<&C::prcm_usbss_ctrl_val>()),
      alias_row(0x28e4, "prcm_usbss_ctrl_clr", RegKind::Clear, word<&C::prcm_usbss_ctrl_val>()),
      word_row(0x28e8, "prcm_usbss_ctrl_val", 0xffff0000, word<&C::prcm_usbss_ctrl_val>()),
      word_row(0x2900, "prcm_prcmu_it_mask_1", 0x0, word<&C::prcm_prcmu_it_mask_1>()),
      word_row(0x2904, "prcm_prcmu_it_mask_2", 0x0, word<&C::prcm_prcmu_it_mask_2>()),
      word_row(0x2908, "prcm_prcmu_it_mask_3", 0x0, word<&C::prcm_prcmu_it_mask_3>()),
      word_row(0x290c, "prcm_prcmu_it_mask_4", 0x0, word<&C::prcm_prcmu_it_mask_4>()),
      word_row(0x2910, "prcm_prcmu_it_mask_5", 0x0, word<&C::prcm_prcmu_it_mask_5>()),
      word_row(0x2914, "prcm_prcmu_it_mask_6", 0x0, word<&C::prcm_prcmu_it_mask_6>()),
      word_row(0x2918, "prcm_prcmu_it_mask_7", 0x0, word<&C::prcm_prcmu_it_mask_7>()),
      word_row(0x291c, "prcm_prcmu_it_mask_8", 0x0, word<&C::prcm_prcmu_it_mask_8>()),
      word_row(0x2920, "prcm_sass_status", 0x0, word<&C::prcm_sass_status>()).read_only(),
      word_row(0x2930, "prcm_pcie_operation_mode", 0x100, word<&C::prcm_pcie_operation_mode>()),
      word_row(0x2934, "prcm_pcie_status", 0x0, word<&C::prcm_pcie_status>()).read_only(),
      word_row(0x2940, "prcm_cpu_2_prcmu_it_mask_1", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_1>()),
      word_row(0x2944, "prcm_cpu_2_prcmu_it_mask_2", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_2>()),
      word_row(0x2948, "prcm_cpu_2_prcmu_it_mask_3", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_3>()),
      word_row(0x294c, "prcm_cpu_2_prcmu_it_mask_4", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_4>()),
      word_row(0x2950, "prcm_cpu_2_prcmu_it_mask_5", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_5>()),
      word_row(0x2954, "prcm_cpu_2_prcmu_it_mask_6", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_6>()),
      word_row(0x2958, "prcm_cpu_2_prcmu_it_mask_7", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_7>()),
      word_row(0x295c, "prcm_cpu_2_prcmu_it_mask_8", 0x0, word<&C::prcm_cpu_2_prcmu_it_mask_8>()),
  };
}

}  // namespace

// Gives the one description that all instances of the component share. This works because the
// table refers to words, parameters and ports through pointers to members rather than addresses in
// a particular object, so nothing specific to an instance may be stored in it. Callers get a const
// reference and must not expect to adapt the table for themselves. The child names, port names and
// timer entries are tied together by strings, so a rename has to be carried through every list
// below.
const ComponentRows<C>& C::rows() {
  // The lambda runs on the first call only, and the language makes concurrent first calls wait for
  // it. Building inside it lets the table be filled step by step and still be const afterwards. If
  // it throws, the static stays uninitialized and the next call tries again. Nothing called from
  // the lambda may call rows() itself, since re-entering the initialization of a static is
  // undefined.
  static const ComponentRows<C> r = [] {
    // The order of the steps matters at the end: connections and expected are assigned as whole
    // lists, which replaces whatever they held, so the timer loop with t.wire has to follow them.
    // Moved above, anything it had added to those lists would be lost.
    ComponentRows<C> t;
    // Each parameter name is bound to the member that holds its value. The services test verbose
    // against 0 at every trace, so any nonzero value turns tracing on, and during an I2C transfer
    // it is looked at again for each byte.
    t.params = {{"verbose", &C::verbose}, {"prcmu_start", &C::prcmu_start}};
    // The parts are listed by ascending offset, and none overlaps the next: the first ends at
    // 0x1cc and the second begins at 0x254, and the last two meet at 0x2898 and 0x289c. Swapping
    // two of them would break the order of the words and the debug view even though each part is
    // sorted in itself. A new part function has no effect until it is named here.
    append_parts(t.registers, {&map_00b4_01cc, &map_0254_0480, &map_048c_0920, &map_1038_1640, &map_1800_1858,
                               &map_1c00_1cb0, &map_2070_2898, &map_289c_295c});
    // A second template argument is the method that serves calls arriving at the port; clk_in has
    // none. The timer callbacks take no argument, so each timer needs its own handler to supply
    // its number. The standby handlers do get a core index: index 2 sets or clears bit 2 for WFI
    // and bit 6 for WFE, and an index of 4 or more leaves the status word unchanged. Of the master
    // ports, hwi2c_intr may stay unconnected, because the transfer checks implemented() before it
    // signals. Strings here must agree with those in the connections and in kTimerChildren.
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
    // Pairs the three fixed children with their types, under the same names the connections above
    // use, so renaming a child means changing both lists. The timers are not listed here; they are
    // brought in by the loop below from kTimerChildren.
    t.expected = {expect<sg::PVBusMapper>("security"), expect<Component__STUB_FM>("STUB"),
                  expect<sg::PVBusSlave>("busslave")};
    // Every timer counts on clk_in.
    for (const TimerChild& c : kTimerChildren) t.wire(timer_wiring(c.child, this_port("clk_in"), c.control, c.callback));
    // The local table is complete at this point and is moved or built directly into the static, so
    // its lists are not copied.
    return t;
  }();
  // Later calls skip the building and come straight here. The reference stays valid until the
  // statics are destroyed at program exit.
  return r;
}

}  // namespace PRCMU_NMS
