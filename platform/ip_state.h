// Device-state library: power, reset and clock tracking of one peripheral.
//
// The object follows four inputs and answers two questions through plain
// fields that its owner reads directly: does the peripheral work now
// (`fully_working`), and is a reset of the peripheral due (`reset_condition`).
//
// Inputs and what they mean
//   update_power(mV)         supply voltage; powered means > 0
//   update_resetn(level)     level of the active-low reset input:
//                            false = reset asserted, true = reset released
//   update_bus_clock(Hz)     bus (interface) clock; running means > 0
//   update_kernel_clock(Hz)  kernel (functional) clock; running means > 0
// Before the first update the device is unpowered, held in reset and has no
// clocks.
//
// Clocks that were never seen running
//   A clock input gates the device only once it has carried a non-zero rate:
//   a clock that nothing has ever driven above 0 Hz counts as not modelled
//   and lets the device work.  Once it has run, a rate of 0 (the clock
//   stopped) keeps the device from working until the clock runs again.
//
// Sensitivities
//   An input the device is not sensitive to takes no part in either answer.
//   The constructor's four flags are the starting sensitivities to power,
//   reset, bus clock and kernel clock, in that order; the set_* operations
//   change them.  A change of sensitivity is applied at once.
//
// The "fully working" rule
//   fully_working is 1 exactly when the device has been started and
//     - it is disabled (disable(true): tracking is off and the device simply
//       works; disable(false) turns tracking back on), or
//     - every input it is sensitive to lets it work: powered, reset released,
//       bus clock running (or never seen running), kernel clock running (or
//       never seen running).
//   Otherwise it is 0.  It is recomputed after every operation.
//
// The "reset condition" rule
//   After start, while not disabled, reset_condition is raised (set to 1) by
//     - update_resetn(false) when the reset input was released and the device
//       is reset-sensitive (the device enters reset), and
//     - update_power(v > 0) when the supply was 0 and the device is
//       power-sensitive (power-on reset).
//   Repeating a value raises nothing.  The condition stays raised until
//   clear_reset_condition(); nothing else clears it.
//
// State codes (state_code): the first thing, in this order, that keeps the
// device from working, or that it works:
//   STATE_STOPPED 0, STATE_DISABLED 1, STATE_UNPOWERED 2, STATE_IN_RESET 3,
//   STATE_NO_BUS_CLOCK 4, STATE_NO_KERNEL_CLOCK 5, STATE_WORKING 6.
//   STATE_DISABLED counts as working.
//
// start() begins tracking; updates made before it are stored but raise
// nothing.  The trace level is kept for the owner; this library prints
// nothing.  The end of the object's life is its (virtual) destructor: an owner
// that is done with the device state deletes it.
//
// Tests can force both answers for every live object with force_for_tests().
#pragma once

#include <cstdint>
#include <string>

namespace IpState {

class DeviceState {
 public:
  enum : uint32_t {
    STATE_STOPPED = 0,
    STATE_DISABLED = 1,
    STATE_UNPOWERED = 2,
    STATE_IN_RESET = 3,
    STATE_NO_BUS_CLOCK = 4,
    STATE_NO_KERNEL_CLOCK = 5,
    STATE_WORKING = 6,
  };

  DeviceState(const std::string& name, bool power_sensitive, bool resetn_sensitive, bool bus_clock_sensitive,
              bool kernel_clock_sensitive);
  virtual ~DeviceState();
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;

  void set_bus_clock_sensitivity(bool sensitive);
  void set_kernel_clock_sensitivity(bool sensitive);
  void set_resetn_sensitivity(bool sensitive);
  void set_power_sensitivity(bool sensitive);
  void set_trace_level(unsigned int level);
  void disable(bool disabled);
  void start();

  void update_resetn(bool resetn);
  void update_power(unsigned int millivolts);
  void update_bus_clock(unsigned int hertz);
  void update_kernel_clock(unsigned int hertz);
  void clear_reset_condition();

  const std::string& name() const { return m_name; }
  unsigned int trace_level() const { return m_trace_level; }

  // Forces the answers of every device state, those alive now and those made
  // later.  fully_working: 0 or 1 from now on, whatever the rule says.
  // reset_condition: 1 raises it now and at every update_* (so that each
  // input finds a reset due; clear_reset_condition still clears it until the
  // next update); 0 clears it now and never raises it.  -1 hands the answer
  // back to the rule: fully_working is recomputed at once, a raised
  // reset_condition stays until it is cleared.
  static void force_for_tests(int fully_working, int reset_condition);

  // The answers, read directly by the owner.
  uint32_t state_code = STATE_STOPPED;
  uint8_t fully_working = 0;
  uint8_t reset_condition = 0;

 private:
  void recompute();
  void raise_reset_condition();
  void after_update();

  std::string m_name;
  bool m_power_sensitive;
  bool m_resetn_sensitive;
  bool m_bus_clock_sensitive;
  bool m_kernel_clock_sensitive;
  bool m_started = false;
  bool m_disabled = false;
  unsigned int m_trace_level = 0;
  unsigned int m_power = 0;
  bool m_resetn = false;
  unsigned int m_bus_clock = 0;
  unsigned int m_kernel_clock = 0;
  bool m_bus_clock_seen = false;
  bool m_kernel_clock_seen = false;

  // Live objects, so that forcing reaches objects that already exist.
  DeviceState* m_prev = nullptr;
  DeviceState* m_next = nullptr;
};

}  // namespace IpState
