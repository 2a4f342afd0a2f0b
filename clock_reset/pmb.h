// The PMB register stub: three 32-bit registers that software reads and
// writes, with no output, clock or behaviour beyond storing and tracing.  Its
// window arrives unrebased, so the registers are decoded at 0x5004-0x500c.
// A read that matches no register aborts; a write that matches none
// completes; the message library's exit error level is never consulted.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"

namespace PRCMU_NMS {

class Component__PMB : public RegisterDevice<Component__PMB> {
 public:
  static constexpr const char* kClassName = "Component__PMB";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__PMB>& rows();

  // A missed read aborts (without data), a missed write completes, a missed
  // debug read leaves the data as it was; the exit level is not read.
  static constexpr MissPolicy kMissPolicy = MissPolicy{}
                                                .with_read_value(0xDEADBEEFu)
                                                .with_read_rule(ExitRule::Abort)
                                                .with_write_rule(ExitRule::None)
                                                .with_debug_read(DebugMiss::Untouched)
                                                .with_data_on_abort(false)
                                                .with_error_lines(true);

  struct Offset {
    static constexpr uint32_t prcm_pmb_sens_ctrl = 0x5004;
    static constexpr uint32_t prcm_pmb_ref_counter = 0x5008;
    static constexpr uint32_t prcm_pmb_sensor_status = 0x500c;
  };

  // Parameter: the low 32 bits; every trace prints while it is non-zero.
  uint32_t verbose = 0;

  // Registers.
  uint32_t prcm_pmb_sens_ctrl = 0;
  uint32_t prcm_pmb_ref_counter = 0;
  uint32_t prcm_pmb_sensor_status = 0;

  bool registerRead(uint32_t offset, uint32_t& value);
  bool registerWrite(uint32_t offset, uint32_t value);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__PMB>;
extern template class RegisterDevice<Component__PMB>;

}  // namespace PRCMU_NMS
