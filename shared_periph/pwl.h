// Dithered one-bit level output.  While enabled, a timer on the CLK32K clock
// calls back every 42 ticks (the first time 32 ticks after enabling); each
// call draws a pseudo-random number d from 0 to 254 and drives PWLOUT Set
// when d does not exceed the 8-bit level, Clear otherwise.  In integration
// test mode PWLOUT follows a register bit instead.  Bus accesses and ticks
// work only while ip_state says the peripheral fully works.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "common/device_state_wr.h"
#include "platform/protocols.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

class Component__PWL : public RegisterDevice<Component__PWL> {
 public:
  static constexpr const char* kClassName = "Component__PWL";

  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__PWL>& rows();
  // Refused bus accesses complete, a read with 0; the line names the
  // instance and prints with verbose.
  static constexpr NotWorkingGate kNotWorkingGate =
      NotWorkingGate{}.with_text("not enable").with_name(GateName::InstanceName).with_line(GateLine::WithVerbose);

  struct Offset {
    static constexpr uint32_t PWL_CR = 0x000;
    static constexpr uint32_t PWL_LVR = 0x004;
    static constexpr uint32_t PWL_ITCR = 0x080;
    static constexpr uint32_t PWL_ITOP = 0x088;
    static constexpr uint32_t PWLPERIPHID0 = 0xFE0;
    static constexpr uint32_t PWLPERIPHID1 = 0xFE4;
    static constexpr uint32_t PWLPERIPHID2 = 0xFE8;
    static constexpr uint32_t PWLPERIPHID3 = 0xFEC;
    static constexpr uint32_t PWLPCELLID0 = 0xFF0;
    static constexpr uint32_t PWLPCELLID1 = 0xFF4;
    static constexpr uint32_t PWLPCELLID2 = 0xFF8;
    static constexpr uint32_t PWLPCELLID3 = 0xFFC;
  };

  // Ticks from enabling to the first decision, and between decisions.
  static constexpr uint32_t kFirstTicks = 32;
  static constexpr uint32_t kPeriodTicks = 42;

  // ---- parameters ------------------------------------------------------------
  bool verbose = false;
  bool disable_gpio = false;  // freezes gpio_pwl at 1

  // ---- registers: all twelve 0 until the own reset loads them ----------------------
  uint32_t PWL_CR = 0;
  uint32_t PWL_LVR = 0;
  uint32_t PWL_ITCR = 0;
  uint32_t PWL_ITOP = 0;
  uint32_t PWLPERIPHID[4] = {0, 0, 0, 0};
  uint32_t PWLPCELLID[4] = {0, 0, 0, 0};

  // Kept from gpio_trxd; only the trace shows it.
  uint32_t gpio_pwl = 0;

  // ---- published ports (besides pvbus) -----------------------------------------
  PRCMU__Signal PWLOUT;
  PRCMU__ClockSignal CLK32K;
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  PRCMU__Frequency ip_ker_clk;  // reaches nothing
  PRCMU__Value gpio_trxd;
  // ---- internal ports ----------------------------------------------------------
  // The timer's callback, the device state's reset request, the prescaler's
  // rate and the timer's control.
  PRCMU__TimerCallback timer_callback_handler;
  PRCMU__Signal doreset;
  PRCMU__ClockRateControl prescaler_rate;
  PRCMU__TimerControl timer_control;

  uint32_t registerRead(uint64_t offset);
  uint32_t registerWrite(uint64_t offset, uint32_t value);  // always 1
  void update_clock();
  // One output decision: ticks to the next one, or 0 to stop.
  uint32_t handlePWLSignal();
  void common_reset();

  uint32_t abstract_port__timer_callback_handler__signal();
  void abstract_port__doreset__setValue(sg::Signal::State state);
  void abstract_port__gpio_trxd__setValue(uint32_t value);

  void init() override;
  void reset(int level) override;

 private:
  const char* name() const { return getInstanceName().c_str(); }
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__PWL>;
extern template class RegisterDevice<Component__PWL>;

}  // namespace PRCMU_NMS
