// The reset controller: eleven banks of 32 lines, each with a set, a clear
// and a value register (ten banks of active-low reset lines and one of
// memory-init lines), a soft-reset line, a status register and two storage
// registers.  Its window arrives unrebased, so the registers are decoded at
// 0x41e4-0x4828.  At every reset it drives every line of every bank to the
// state of the registers, with the A53 cluster and the audio and sensor
// subsystem released or held as its parameters say.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "platform/protocols.h"

namespace PRCMU_NMS {

class Component__PRCMU_RESET_CTRL : public RegisterDevice<Component__PRCMU_RESET_CTRL> {
 public:
  static constexpr const char* kClassName = "Component__PRCMU_RESET_CTRL";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__PRCMU_RESET_CTRL>& rows();

  // A missed read always carries 0xdeadbeef, also when it aborts; a missed
  // debug read leaves the data as it was; a 64-bit read that hits gets the
  // word in both halves.
  static constexpr MissPolicy kMissPolicy = MissPolicy{}
                                                .with_read_value(0xDEADBEEFu)
                                                .with_read_rule(ExitRule::StopOrAbort)
                                                .with_write_rule(ExitRule::StopOrAbort)
                                                .with_debug_read(DebugMiss::Untouched)
                                                .with_data_on_abort(true)
                                                .with_error_lines(true)
                                                .with_wide_both_halves(true);

  // Each bank's set, clear and value registers follow each other.
  struct Offset {
    static constexpr uint32_t prcm_soc_resetn_1_set = 0x41e4;
    static constexpr uint32_t prcm_soc_resetn_1_clr = 0x41e8;
    static constexpr uint32_t prcm_soc_resetn_1_val = 0x41ec;
    static constexpr uint32_t prcm_a53_resetn_set = 0x41f0;
    static constexpr uint32_t prcm_a53_resetn_clr = 0x41f4;
    static constexpr uint32_t prcm_a53_resetn_val = 0x41f8;
    static constexpr uint32_t prcm_gpio_resetn_set = 0x4208;
    static constexpr uint32_t prcm_gpio_resetn_clr = 0x420c;
    static constexpr uint32_t prcm_gpio_resetn_val = 0x4210;
    static constexpr uint32_t prcm_ab_resetn_set = 0x4214;
    static constexpr uint32_t prcm_ab_resetn_clr = 0x4218;
    static constexpr uint32_t prcm_ab_resetn_val = 0x421c;
    static constexpr uint32_t prcm_cpu_reset_status = 0x4220;
    static constexpr uint32_t prcm_soc_softrst = 0x4228;
    static constexpr uint32_t prcm_swd_rst_tempo = 0x4238;
    static constexpr uint32_t prcm_ab_rst_tempo = 0x423c;
    static constexpr uint32_t prcm_soc_resetn_2_set = 0x42b0;
    static constexpr uint32_t prcm_soc_resetn_2_clr = 0x42b4;
    static constexpr uint32_t prcm_soc_resetn_2_val = 0x42b8;
    static constexpr uint32_t prcm_dsi_sw_reset_set = 0x4320;
    static constexpr uint32_t prcm_dsi_sw_reset_clr = 0x4324;
    static constexpr uint32_t prcm_dsi_sw_reset_val = 0x4328;
    static constexpr uint32_t prcm_aud_sen_resetn_set = 0x4610;
    static constexpr uint32_t prcm_aud_sen_resetn_clr = 0x4614;
    static constexpr uint32_t prcm_aud_sen_resetn_val = 0x4618;
    static constexpr uint32_t prcm_soc_resetn_3_set = 0x4670;
    static constexpr uint32_t prcm_soc_resetn_3_clr = 0x4674;
    static constexpr uint32_t prcm_soc_resetn_3_val = 0x4678;
    static constexpr uint32_t prcm_prcmu_ss_resetn_set = 0x4690;
    static constexpr uint32_t prcm_prcmu_ss_resetn_clr = 0x4694;
    static constexpr uint32_t prcm_prcmu_ss_resetn_val = 0x4698;
    static constexpr uint32_t prcm_smmu_resetn_set = 0x46b0;
    static constexpr uint32_t prcm_smmu_resetn_clr = 0x46b4;
    static constexpr uint32_t prcm_smmu_resetn_val = 0x46b8;
    static constexpr uint32_t prcm_non_secure_mem_initn_set = 0x4820;
    static constexpr uint32_t prcm_non_secure_mem_initn_clr = 0x4824;
    static constexpr uint32_t prcm_non_secure_mem_initn_val = 0x4828;
  };

  static constexpr unsigned kBanks = 11;
  static constexpr unsigned kLines = 32;

  // Parameters: the low 32 bits, signed; only zero or non-zero matters.
  int32_t verbose = 0;
  int32_t ca53x4_start = 3;
  int32_t sass_start = 0;

  // Registers: the value word of each bank, in the order of the bank table,
  // then the status and the two storage registers.
  uint32_t bank_value[kBanks] = {};
  uint32_t prcm_cpu_reset_status = 0;
  uint32_t prcm_swd_rst_tempo = 0;
  uint32_t prcm_ab_rst_tempo = 0;
  // The last word written to the soft-reset register (nothing reads it back).
  uint32_t prcm_soc_softrst = 0;

  // Published lines.
  PRCMU__Signal soc_resetn_1[kLines];
  PRCMU__Signal a53_resetn[kLines];
  PRCMU__Signal gpio_resetn[kLines];
  PRCMU__Signal ab_resetn[kLines];
  PRCMU__Signal soc_resetn_2[kLines];
  PRCMU__Signal dsi_sw_resetn[kLines];
  PRCMU__Signal aud_sen_resetn[kLines];
  PRCMU__Signal soc_resetn_3[kLines];
  PRCMU__Signal prcmu_ss_resetn[kLines];
  PRCMU__Signal smmu_resetn[kLines];
  PRCMU__Signal non_secure_mem_initn[kLines];
  PRCMU__Signal ape_softrst;

  bool registerRead(uint32_t offset, uint32_t& value);
  bool registerWrite(uint32_t offset, uint32_t value);

  // Drives the lines of bank `bank` that `mask` selects: in the set
  // direction (`set` true) to the bank's level for a 1 bit, in the clear
  // direction to the opposite level.
  void update_lines(unsigned bank, uint32_t mask, bool set);

  // What a register write does beside storing (the hook of its row): a bank
  // row drives the lines of its bank (the row's index), the soft-reset row
  // drives ape_softrst.
  enum class Hook : uint8_t { None, Bank, SoftReset };

  // Own reset behaviour first, the bus slave last.
  void reset(int level) override;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__PRCMU_RESET_CTRL>;
extern template class RegisterDevice<Component__PRCMU_RESET_CTRL>;

}  // namespace PRCMU_NMS
