// GPIO controller of 32 lines.  Each line is a GPIO or belongs to one of the
// alternate functions A to G.  A GPIO output drives its pad (an element of
// gpio_out) at every write of the data or direction registers; a GPIO input
// takes the level its pad sends.  Handing lines to a function announces each
// one on that function's element of ioctrl_alternate by its global number
// (ioctrl_base + line).  The other registers only hold what software writes;
// the pull-up register also sets input levels at reset.
//
// Bus accesses are aborted for the normal world while tzsc blocks it, and
// ignored with a message while ip_state says the peripheral does not work.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "common/device_state_wr.h"
#include "platform/protocols.h"

namespace PRCMU_NMS {

class Component__IOCTRL : public RegisterDevice<Component__IOCTRL> {
 public:
  static constexpr const char* kClassName = "Component__IOCTRL";

  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__IOCTRL>& rows();
  // A bus write that names no writable register: the layer applies the exit
  // error level (1: stop and complete, 2: abort) once after_write has warned.
  // Reads answer their misses themselves (0, with the invalid-address line).
  static constexpr MissPolicy kMissPolicy = MissPolicy{}
                                                .with_read_value(0)
                                                .with_read_rule(ExitRule::None)
                                                .with_write_rule(ExitRule::StopOrAbort)
                                                .with_debug_read(DebugMiss::Zero)
                                                .with_data_on_abort(false)
                                                .with_error_lines(false);
  // While the peripheral does not work, bus accesses complete, a read with
  // 0, and the line prints whatever verbose says.
  static constexpr NotWorkingGate kNotWorkingGate =
      NotWorkingGate{}
          .with_text("Error. IP is not activated. Either power, resetn, bus clock or kernel clock is not correct")
          .with_access_in_line(true);

  // What a write of a row does besides its store, or instead of it.
  enum class Hook : uint8_t {
    None,          // the row's store alone
    LineUpdate,    // store, then drive the GPIO outputs
    GpioSelect,    // hand the 1 bits within reg_mask to GPIO
    ClockDivider,  // store bits 1 and 0; a higher bit is reported as reserved
    Alternate,     // hand the 1 bits to the row's function (index 0: A)
  };

  // ---- parameters ------------------------------------------------------------
  bool verbose = false;
  uint32_t ioctrl_base = 0;  // global number of line 0
  uint32_t dat0_reset = 0;
  uint32_t pup0_reset = 0;
  uint32_t pdown0_reset = 0;
  uint32_t ext_pullup = 0;    // lines with an external pull-up
  uint32_t ext_pulldown = 0;  // lines with an external pull-down
  uint32_t dim0_reset = 0;
  uint32_t reg_mask = 0xFFFFFFFFu;  // writable bits of the masked registers
  uint32_t afselgpio = 0xFFFFFFFFu;
  uint32_t ioctrl_dir = 0;
  uint32_t ioctrl_sparea = 0;
  uint32_t ioctrl_spareb = 0;
  uint32_t ioctrl_sparec = 0;
  uint32_t ioctrl_spared = 0;

  // ---- registers (bit i is line i) ---------------------------------------------
  uint32_t IOCTRL_DAT0 = 0;
  uint32_t IOCTRL_LINEIN0 = 0;
  uint32_t IOCTRL_DIR0 = 0;
  uint32_t IOCTRL_PUP0 = 0;
  uint32_t IOCTRL_PDOWN0 = 0;
  uint32_t IOCTRL_HIMS0 = 0;
  uint32_t IOCTRL_LIMS0 = 0;
  uint32_t IOCTRL_RIMS0 = 0;
  uint32_t IOCTRL_FIMS0 = 0;
  uint32_t IOCTRL_BIMS0 = 0;
  uint32_t IOCTRL_DIMS0 = 0;
  uint32_t IOCTRL_IS0 = 0;
  uint32_t IOCTRL_IC0 = 0;
  uint32_t IOCTRL_AFSELA0 = 0;
  uint32_t IOCTRL_AFSELB0 = 0;
  uint32_t IOCTRL_AFSELC0 = 0;
  uint32_t IOCTRL_AFSELD0 = 0;
  uint32_t IOCTRL_AFSELE0 = 0;
  uint32_t IOCTRL_AFSELF0 = 0;
  uint32_t IOCTRL_AFSELG0 = 0;
  uint32_t IOCTRL_AFSELGPIO0 = 0;
  uint32_t IOCTRL_SEC0 = 0;
  uint32_t IOCTRL_SLPM0 = 0;
  uint32_t IOCTRL_LOWEMI0 = 0;
  uint32_t IOCTRL_LOWDRIVE0 = 0;
  uint32_t IOCTRL_SPAREA0 = 0;
  uint32_t IOCTRL_SPAREB0 = 0;
  uint32_t IOCTRL_SPAREC0 = 0;
  uint32_t IOCTRL_SPARED0 = 0;
  uint32_t IOCTRL_CLKDIV = 0;

  // While set, normal-world bus accesses abort.
  bool normal_access_blocked = false;

  // ---- ports -------------------------------------------------------------------
  PRCMU__Value ioctrl_alternate[7];  // element x: function A + x
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Voltage ip_power;
  PRCMU__Signal intr_out;
  PRCMU__Signal intr_in;
  PRCMU__Signal gpio_out[32];  // line i's pad, both directions
  PRCMU__TZSwitchControl tzsc;

  // ---- registers and lines -------------------------------------------------------
  uint32_t registerRead(uint32_t offset);
  // True when the offset names a writable register.
  bool registerWrite(uint32_t offset, uint32_t value);
  // Drives the pad of every GPIO output with its data bit.
  void update_io_lines();

  void abstract_port__gpio_out__setValue(unsigned line, sg::Signal::State state);
  void abstract_port__tzsc__routeAccesses(TZSwitch_InputFilter filter, TZSwitch_RouteOption option);

  void reset(int level) override;

 protected:
  bool refuse_read(const pv::ReadTransaction& tx, uint32_t offset, pv::Tx_Result* result, uint32_t* data) override;
  bool refuse_write(const pv::WriteTransaction& tx, uint32_t offset, uint32_t value, pv::Tx_Result* result) override;
  void after_write(const pv::WriteTransaction& tx, uint32_t offset, bool hit) override;

 private:
  bool blocks(const pv::Transaction& tx) const {
    return normal_access_blocked && tx.getMemoryAttributes().isNormalWorld();
  }
  // Hands the 1 bits of `lines` to function x, or to GPIO.
  void select_alternate(unsigned function, uint32_t lines);
  void select_gpio(uint32_t lines);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__IOCTRL>;
extern template class RegisterDevice<Component__IOCTRL>;

}  // namespace PRCMU_NMS
