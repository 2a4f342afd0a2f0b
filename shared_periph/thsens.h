// Thermal sensor.  It computes no temperature: each measurement takes the
// next value of a list read from a text file at init (used cyclically), adds
// the correction in THSENS_DCORRECT and publishes the sum in THSENS_TEMP.  A
// write of 1 to THSENS_CTRL starts one measurement, taken one tick of the
// sensor clock later (clk_in divided by 2 x THSENS_CLKDIV + 2); it asserts
// intr until software clears it through THSENS_IT_CLR.
//
// The sensor has no power, reset or clock state of its own: its registers
// always answer, no access aborts and nothing is reported through the
// message library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/register_device.h"
#include "platform/protocols.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

class Component__THSENS : public RegisterDevice<Component__THSENS> {
 public:
  static constexpr const char* kClassName = "Component__THSENS";

  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__THSENS>& rows();

  struct Offset {
    static constexpr uint32_t THSENS_CTRL = 0x00;
    static constexpr uint32_t THSENS_STATUS = 0x04;
    static constexpr uint32_t THSENS_IT_CLR = 0x08;
    static constexpr uint32_t THSENS_CLKDIV = 0x0C;
    static constexpr uint32_t THSENS_DCORRECT = 0x10;
    static constexpr uint32_t THSENS_TEMP = 0x14;
  };
  // What a read at an offset without a register returns.
  static constexpr uint32_t kNoRegisterRead = 0xDEADBEEFu;

  // ---- parameters ------------------------------------------------------------
  int32_t verbose = 0;
  std::string filename;

  // ---- registers ---------------------------------------------------------------
  uint32_t THSENS_CTRL = 0;
  uint32_t THSENS_STATUS = 0;  // bits 0-4 measurement count, 5 measured, 6 enabled
  uint32_t THSENS_IT_CLR = 0;
  uint32_t THSENS_CLKDIV = 0;
  uint32_t THSENS_DCORRECT = 0;
  uint32_t THSENS_TEMP = 0;

  // ---- measurement state (survives resets) -------------------------------------
  std::vector<uint32_t> sample_list;
  uint32_t sample_index = 0;
  uint32_t measurement_count = 0;

  // ---- published ports (besides pvbus_s) ---------------------------------------
  PRCMU__ClockSignal clk_in;
  PRCMU__Signal intr;
  // ---- internal ports: the timer's callback and control, the divider's rate ----
  PRCMU__TimerCallback timer_callback_handler;
  PRCMU__TimerControl timer_control;
  PRCMU__ClockRateControl divider_rate;

  uint32_t registerRead(uint64_t offset);
  void registerWrite(uint64_t offset, uint32_t value);
  // One measurement; the timer is not armed again.
  uint32_t abstract_port__timer_callback_handler__signal();

  void init() override;

 private:
  // Stores the divider field and programs the sensor clock from it.
  void set_clock_divider(uint32_t value);
  void read_input_file();
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__THSENS>;
extern template class RegisterDevice<Component__THSENS>;

}  // namespace PRCMU_NMS
