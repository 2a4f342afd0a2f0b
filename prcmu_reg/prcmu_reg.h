// The PRCMU register file: the register block through which the PRCMU's
// Cortex-M4 firmware and the application processors exchange mailbox
// interrupts, take the hardware semaphore, run six polled timers, drive I2C
// transfers over TAC, run the DDR memory-request handshake and release the
// Cortex-M4 and the always-on peripherals from reset.  Its own mapper keeps
// the secure half of the window (0x1000-0x1fff) to the masters and worlds
// allowed there; refused accesses end in its stub.
#pragma once

#include <cstdint>

#include "catalogue/protocols_inhouse.h"
#include "catalogue/register_device.h"
#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/pv_remap.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

class Component__PRCMU_REG : public RegisterDevice<Component__PRCMU_REG> {
 public:
  static constexpr const char* kClassName = "Component__PRCMU_REG";
  static constexpr unsigned kTimers = 6;

  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__PRCMU_REG>& rows();

  // A missed read: level 1 stops and reads 0xdeadbeef, level 2 aborts, any
  // other level reads 0xdeadbeef; a missed write completes, level 1 stops; a
  // missed debug read reads 0.
  static constexpr MissPolicy kMissPolicy{};

  // What a register row does beyond storing its value (the row's hook).
  // Timer rows carry their timer's number as the row's index.
  enum class Hook : uint8_t {
    None,
    // set, clear and value groups with outputs
    MboxCm4It,
    NonSecureMemCtrl,
    MboxCpuIt,
    AonIpsResetn,
    SecMboxIt,
    SecureMemInitn,
    M4Resetn,
    TbmCtrl,
    // single registers with outputs
    Tzprot,
    M4Cid,
    SpareoutSec,
    // semaphore and timers
    Sem,
    SemItClr,
    TimerRef,
    TimerDowncount,
    TimerMode,
    // I2C master: the normal and the secure set, the go registers, the
    // status registers and the interrupt clear
    I2cNormal,
    I2cSecure,
    I2cGoNormal,
    I2cGoSecure,
    I2cStatusNormal,
    I2cStatusSecure,
    I2cItClr,
    // DDR handshake, reset status
    ApeMemReq,
    DdrConfigAck,
    DdrStatus,
    ResetStatus,
  };

  // ---- parameters (unsigned 32 bits: the low half of the value given) ------
  uint32_t verbose = 0;
  uint32_t prcmu_start = 0;

  // ---- published ports -------------------------------------------------------
  PRCMU__ClockSignal clk_in;
  PRCMU__Signal CM4_PORESETnS;
  PRCMU__Signal CM4_SYSRESETn;
  PRCMU__Signal CM4_DBGRESETn;
  PRCMU__Signal esram01_initn;
  PRCMU__Signal prcmu_initn;
  PRCMU__Signal vusk_initn;
  PRCMU__Signal secper_initn;
  PRCMU__Signal bram_initn;
  PRCMU__Signal boot_rom_initn;
  PRCMU__Signal aon_ips_resetn[32];
  PRCMU__Signal sec_mbox_it[4];
  PRCMU__Signal cm4_sec_it[4];
  PRCMU__Signal mbox_cpu_it[8];
  PRCMU__Signal arm_fiq[4];
  PRCMU__Signal arm_irq[4];
  PRCMU__Signal mbox_cm4_it[8];
  PRCMU__Signal tbm_ctrl[8];
  PRCMU__Signal it_sem;
  PRCMU__Signal hwi2c_intr;
  PRCMU__Signal tzprot_swedu;
  PRCMU__Signal tzprot_tcomp;
  PRCMU__Signal tzprot_config_regs;
  PRCMU__Signal tzprot_timer;
  PRCMU__Signal ape_others_ss_sleep;
  PRCMU__Signal ape_others_ss_stdby;
  PRCMU__TAC i2c_tac_m;
  PRCMU__Value prcm_spareout_sec_val;
  PRCMU__Value m4_cid_val;
  PRCMU__Signal a53standbywfe[4];
  PRCMU__Signal a53standbywfi[4];

  // ---- internal ports ----------------------------------------------------------
  PRCMU__PVBusMapperControl security_control;
  PRCMU__TimerControl timer0_control;
  PRCMU__TimerControl timer1_control;
  PRCMU__TimerControl timer2_control;
  PRCMU__TimerControl timer3_control;
  PRCMU__TimerControl timer4_control;
  PRCMU__TimerControl timer5_control;
  PRCMU__TimerCallback timer0_callback_handler;
  PRCMU__TimerCallback timer1_callback_handler;
  PRCMU__TimerCallback timer2_callback_handler;
  PRCMU__TimerCallback timer3_callback_handler;
  PRCMU__TimerCallback timer4_callback_handler;
  PRCMU__TimerCallback timer5_callback_handler;

  // ---- register words, in ascending offset order ----------------------------
  // Normal half, 0x0000-0x0fff.
  uint32_t prcm_timer_0_ref = 0;
  uint32_t prcm_timer_0_downcount = 0;
  uint32_t prcm_timer_0_mode = 0;
  uint32_t prcm_timer_1_ref = 0;
  uint32_t prcm_timer_1_downcount = 0;
  uint32_t prcm_timer_1_mode = 0;
  uint32_t prcm_timer_2_ref = 0;
  uint32_t prcm_timer_2_downcount = 0;
  uint32_t prcm_timer_2_mode = 0;
  uint32_t prcm_soc_clk_req = 0;
  uint32_t prcm_mbox_cm4_it_val = 0;
  uint32_t prcm_cpustandby_status = 0;
  uint32_t prcm_cgating_bypass = 0;
  uint32_t prcm_lemi1 = 0;
  uint32_t prcm_compcr = 0;
  uint32_t prcm_compsta = 0;
  uint32_t prcm_sdmmc_compcr = 0;
  uint32_t prcm_sdmmc_compsta = 0;
  uint32_t prcm_sass_compcr = 0;
  uint32_t prcm_sass_compsta = 0;
  uint32_t prcm_debug_ctrl_req = 0;
  uint32_t prcm_debug_nopwrdown_val = 0;
  uint32_t prcm_debug_ctrl_ack = 0;
  uint32_t prcm_cpu_pl_force_clken = 0;
  uint32_t prcm_tpiu_flushin_req = 0;
  uint32_t prcm_tpiu_flushin_ack = 0;
  uint32_t prcm_stp_flushin_req = 0;
  uint32_t prcm_stp_flushin_ack = 0;
  uint32_t prcm_hwi2c_div = 0;
  uint32_t prcm_hwi2c_cmd = 0;
  uint32_t prcm_hwi2c_data123 = 0;
  uint32_t prcm_hwi2c_sr = 0;
  uint32_t prcm_clkocr = 0;
  uint32_t prcm_power_state_val = 0;
  uint32_t prcm_redun_load = 0;
  uint32_t prcm_redun_status = 0;
  uint32_t prcm_tnd_spare = 0;
  uint32_t prcm_non_secure_mem_ctrl_val = 0;
  uint32_t prcm_cpu_sram_ctl = 0;
  uint32_t prcm_iocr = 0;
  uint32_t prcm_timer_3_ref = 0;
  uint32_t prcm_timer_3_downcount = 0;
  uint32_t prcm_timer_3_mode = 0;
  uint32_t prcm_sem = 0;
  uint32_t prcm_ddr_epod_cfg = 0;
  uint32_t prcm_ape_epod_ctrl_val = 0;
  uint32_t prcm_ddr_ape_mem_freq = 0;
  uint32_t prcm_ddr_status = 0;
  uint32_t prcm_ddr_control = 0;
  uint32_t prcm_ddr_config_req = 0;
  uint32_t prcm_ddr_config_ack = 0;
  uint32_t prcm_timer_4_ref = 0;
  uint32_t prcm_timer_4_downcount = 0;
  uint32_t prcm_timer_4_mode = 0;
  uint32_t prcm_timer_5_ref = 0;
  uint32_t prcm_timer_5_downcount = 0;
  uint32_t prcm_timer_5_mode = 0;
  uint32_t prcm_ape_mem_req = 0;
  uint32_t prcm_dbg_forces_ape_mem_req = 0;
  uint32_t prcm_ape_mem_wfx_en = 0;
  uint32_t prcm_ape_mem_latency = 0;
  uint32_t prcm_ape_mem_ack = 0;
  uint32_t prcm_mbox_cpu_it_val = 0;
  uint32_t prcm_dbg_pwr_ctrl = 0;
  uint32_t prcm_hwobs_h = 0;
  uint32_t prcm_hwobs_l = 0;
  uint32_t prcm_sass_ctrl_val = 0;
  uint32_t prcm_cpu_fct_ctrl_val = 0;
  uint32_t prcm_gpu_ctrl_val = 0;
  uint32_t prcm_ape_epod1_cfg = 0;
  uint32_t prcm_ape_epod2_cfg = 0;
  uint32_t prcm_ape_epod3_cfg = 0;
  uint32_t prcm_ape_epod1_status = 0;
  uint32_t prcm_ape_epod2_status = 0;
  uint32_t prcm_ape_epod3_status = 0;
  uint32_t prcm_ape_epod1_cfg1 = 0;
  uint32_t prcm_ape_epod2_cfg1 = 0;
  uint32_t prcm_ape_epod3_cfg1 = 0;
  uint32_t prcm_sdcd_eims = 0;
  uint32_t prcm_sdcd_rims = 0;
  uint32_t prcm_sdcd_fims = 0;
  uint32_t prcm_sdcd_rthreshold = 0;
  uint32_t prcm_sdcd_fthreshold = 0;
  uint32_t prcm_sdcd_ic = 0;
  uint32_t prcm_sdcd_is = 0;
  uint32_t prcm_sdcd_ddata = 0;
  uint32_t prcm_dbg_pwr_status = 0;
  // Secure half, 0x1000-0x17ff.
  uint32_t prcm_i2c_secure = 0;
  uint32_t prcm_reset_status = 0;
  uint32_t prcm_aon_ips_resetn_val = 0;
  uint32_t prcm_sec_mbox_it_val = 0;
  uint32_t prcm_m4_status = 0;
  uint32_t prcm_adss_ceva_ctrl_1_val = 0;
  uint32_t prcm_adss_ceva_ctrl_2 = 0;
  // Secure half, 0x1800-0x1bff.
  uint32_t prcm_secure_mem_initn_val = 0;
  uint32_t prcm_m4_ctrl1_val = 0;
  uint32_t prcm_secure_mem_ctrl_val = 0;
  uint32_t prcm_spareout_sec = 0;
  uint32_t prcm_cm4_nmi_ctrl_val = 0;
  // Secure half, 0x1c00-0x1fff.
  uint32_t prcm_m4_resetn_val = 0;
  uint32_t prcm_cm4_service_modules_tzprot = 0;
  uint32_t prcm_m4_cid = 0;
  uint32_t prcm_fuseclk_mgt = 0;
  // Spare, DDR PHY, control, debug and interrupt masks, 0x2000-0x2fff.
  uint32_t prcm_reg_spare_out = 0;
  uint32_t prcm_reg_spare_in = 0;
  uint32_t prcm_power_state1_val = 0;
  uint32_t prcm_ddrphy_deskew_control = 0;
  uint32_t prcm_ddr_dcs_muxsel = 0;
  uint32_t prcm_ddrphy_epod_cfg = 0;
  uint32_t prcm_ddr_epod_status = 0;
  uint32_t prcm_ddrphy_epod_status = 0;
  uint32_t prcm_soc_clamp_val = 0;
  uint32_t prcm_tbm_ctrl_val = 0;
  uint32_t prcm_dss_ctrl_val = 0;
  uint32_t prcm_vss_ctrl_val = 0;
  uint32_t prcm_non_secure_mem_ctrl_1_val = 0;
  uint32_t prcm_ddrphy_spare_in = 0;
  uint32_t prcm_ddrphy_spare_out = 0;
  uint32_t prcm_debug_pwrup_ctrl = 0;
  uint32_t prcm_debug_pwrup_status = 0;
  uint32_t prcm_debug_rst_ctrl = 0;
  uint32_t prcm_debug_rst_status = 0;
  uint32_t prcm_debug_nopwrdown_ctrl = 0;
  uint32_t prcm_debug_nopwrdown_status = 0;
  uint32_t prcm_debug_spare0_ctrl = 0;
  uint32_t prcm_debug_spare0_status = 0;
  uint32_t prcm_debug_spare1_ctrl = 0;
  uint32_t prcm_debug_spare1_status = 0;
  uint32_t prcm_tstamp0_value_l = 0;
  uint32_t prcm_tstamp0_value_h = 0;
  uint32_t prcm_tstamp0_it_mask_val = 0;
  uint32_t prcm_usbss_ctrl_val = 0;
  uint32_t prcm_prcmu_it_mask_1 = 0;
  uint32_t prcm_prcmu_it_mask_2 = 0;
  uint32_t prcm_prcmu_it_mask_3 = 0;
  uint32_t prcm_prcmu_it_mask_4 = 0;
  uint32_t prcm_prcmu_it_mask_5 = 0;
  uint32_t prcm_prcmu_it_mask_6 = 0;
  uint32_t prcm_prcmu_it_mask_7 = 0;
  uint32_t prcm_prcmu_it_mask_8 = 0;
  uint32_t prcm_sass_status = 0;
  uint32_t prcm_pcie_operation_mode = 0;
  uint32_t prcm_pcie_status = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_1 = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_2 = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_3 = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_4 = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_5 = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_6 = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_7 = 0;
  uint32_t prcm_cpu_2_prcmu_it_mask_8 = 0;

  // ---- internal words beside the registers ----------------------------------
  // The I2C status as it stood before its last change or at its last
  // inspection; the DDR handshake state shown in prcm_ddr_status [4:0].  Both
  // start as the reset sets them.
  uint32_t i2c_status_seen = 0;
  uint32_t ddr_handshake_state = 0;

  // Decisions that read bit 5 of prcm_cm4_service_modules_tzprot are
  // registered here and revoked before they are answered, so that no mapper
  // keeps them beyond the access that asked.
  pv::RemapDecisionGroup tzprot_m4_access_decisions;

  // ---- register access --------------------------------------------------------
  bool registerRead(uint32_t offset, uint32_t* result);
  bool registerWrite(uint32_t offset, uint32_t value);

  // ---- behaviours ----------------------------------------------------------------
  unsigned int abstract_port__security_control__remap(pv::RemapRequest& request);
  uint32_t abstract_port__timer0_callback_handler__signal();
  uint32_t abstract_port__timer1_callback_handler__signal();
  uint32_t abstract_port__timer2_callback_handler__signal();
  uint32_t abstract_port__timer3_callback_handler__signal();
  uint32_t abstract_port__timer4_callback_handler__signal();
  uint32_t abstract_port__timer5_callback_handler__signal();
  void abstract_port__a53standbywfe__setValue(uint32_t index, sg::Signal::State state);
  void abstract_port__a53standbywfi__setValue(uint32_t index, sg::Signal::State state);

  // ---- output updates: every line whose bit is 1 in `bits` is driven ---------
  void update_aon_ips_resetn(uint32_t bits, uint32_t level);
  void update_prcm_m4_resetn(uint32_t bits, uint32_t level);
  void update_secure_mem_initn(uint32_t bits, uint32_t level);
  void update_sec_mbox_it(uint32_t bits, uint32_t level);
  void update_mbox_cpu_it(uint32_t bits, uint32_t level);
  void update_mbox_cm4_it(uint32_t bits, uint32_t level);
  void update_tbm_ctrl(uint32_t bits, uint32_t level);
  void update_non_secure_mem_ctrl();

  // The I2C transfer started by a go write; returns when it has ended.
  void start_i2c_transfer();

  // Resets the children, the internal words and the timers, then drives the
  // outputs that follow the freshly restored registers.
  void reset(int level) override;

 protected:
  // A normal-world write into the secure half is aborted before it reaches
  // the registers.
  bool refuse_write(const pv::WriteTransaction& tx, uint32_t offset, uint32_t value, pv::Tx_Result* result) override;

 private:
  PRCMU__TimerControl& timer_control(unsigned timer);
  uint32_t timer_expired(unsigned timer);

  bool normal_i2c_live() const { return prcm_i2c_secure == 0; }
  // Steps 1 and 2 of a status inspection: a status 2 already seen clears.
  void inspect_i2c_status();
  // Waits zero time after a TAC wait status, where the calling process can.
  void i2c_wait(uint32_t byte_address);

  // Drives every line of an output update to `value`: the lines of its 0
  // bits with level 0 first, then those of its 1 bits with level 1.
  void update_every_line(void (Component__PRCMU_REG::*update)(uint32_t, uint32_t), uint32_t value);
  // The group's word changes by the row's kind, then its lines are driven.
  void group_write(const Row& row, uint32_t value, void (Component__PRCMU_REG::*update)(uint32_t, uint32_t));
  void write_tzprot(uint32_t value);
  void ddr_handshake(Hook hook, uint32_t value);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__PRCMU_REG>;
extern template class RegisterDevice<Component__PRCMU_REG>;

}  // namespace PRCMU_NMS
