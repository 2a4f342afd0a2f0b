// Real-time clock: a calendar clockwatch that advances one second per tick of
// a divided clock and matches a match register, a pattern timer whose periods
// come from two load registers as a 128-bit pattern selects, and a sleep mode
// that refuses register writes and counts interrupts until a wake-up timer
// ends it.  Bus accesses are served only while ip_state reports the
// peripheral fully working; every access completes.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "common/device_state_wr.h"
#include "platform/protocols.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

class Component__RTC : public RegisterDevice<Component__RTC> {
 public:
  static constexpr const char* kClassName = "Component__RTC";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__RTC>& rows();
  // Refused bus accesses complete, a read with 0; the line prints whatever
  // verbose says.
  static constexpr NotWorkingGate kNotWorkingGate = NotWorkingGate{}.with_text("not enable");

  struct Offset {
    static constexpr uint32_t RTC_CWDR = 0x00;
    static constexpr uint32_t RTC_CWDMR = 0x04;
    static constexpr uint32_t RTC_CWDLR = 0x08;
    static constexpr uint32_t RTC_CTCR = 0x0C;
    static constexpr uint32_t RTC_IMSC = 0x10;
    static constexpr uint32_t RTC_RIS = 0x14;
    static constexpr uint32_t RTC_MIS = 0x18;
    static constexpr uint32_t RTC_ICR = 0x1C;
    static constexpr uint32_t RTC_TDR = 0x20;
    static constexpr uint32_t RTC_TLR1 = 0x24;
    static constexpr uint32_t RTC_TCR = 0x28;
    static constexpr uint32_t RTC_TLR2 = 0x2C;
    static constexpr uint32_t RTC_CWYR = 0x30;
    static constexpr uint32_t RTC_CWYMR = 0x34;
    static constexpr uint32_t RTC_CWYLR = 0x38;
    static constexpr uint32_t RTC_TPR1 = 0x3C;
    static constexpr uint32_t RTC_TPR2 = 0x40;
    static constexpr uint32_t RTC_TPR3 = 0x44;
    static constexpr uint32_t RTC_TPR4 = 0x48;
    static constexpr uint32_t RTC_TIN = 0x4C;
    static constexpr uint32_t RTC_TWK = 0x50;
    static constexpr uint32_t RTC_SMIN = 0x54;
    static constexpr uint32_t RTC_ITCR = 0x80;
    static constexpr uint32_t RTC_ITIP = 0x84;
    static constexpr uint32_t RTC_ITOP = 0x88;
    // The eight constant identification words, which no row lists.
    static constexpr uint32_t kIdentificationFirst = 0xFE0;
    static constexpr uint32_t kIdentificationLast = 0xFFC;
  };

  // RTC_TCR bits.
  static constexpr uint32_t kOneShot = 1u << 0;
  static constexpr uint32_t kTimerEnable = 1u << 1;
  static constexpr uint32_t kStartOnLoad = 1u << 2;
  static constexpr uint32_t kSleepMode = 1u << 3;
  // RTC_CTCR bit 26.
  static constexpr uint32_t kClockwatchEnable = 1u << 26;

  // Parameter.
  bool verbose = false;

  // Registers.
  uint32_t RTC_CWDR = 0;
  uint32_t RTC_CWDMR = 0;
  uint32_t RTC_CWDLR = 0;
  uint32_t RTC_CTCR = 0;
  uint32_t RTC_IMSC = 0;
  uint32_t RTC_RIS = 0;
  uint32_t RTC_MIS = 0;
  uint32_t RTC_ICR = 0;
  uint32_t RTC_TDR = 0;  // the debug view's word; the bus reads the timer's count
  uint32_t RTC_TLR1 = 0;
  uint32_t RTC_TCR = 0;
  uint32_t RTC_TLR2 = 0;
  uint32_t RTC_CWYR = 0;
  uint32_t RTC_CWYMR = 0;
  uint32_t RTC_CWYLR = 0;
  uint32_t RTC_TPR1 = 0;
  uint32_t RTC_TPR2 = 0;
  uint32_t RTC_TPR3 = 0;
  uint32_t RTC_TPR4 = 0;
  uint32_t RTC_TIN = 0;
  uint32_t RTC_TWK = 0;
  uint32_t RTC_SMIN = 0;
  uint32_t RTC_ITCR = 0;
  uint32_t RTC_ITIP = 0;
  uint32_t RTC_ITOP = 0;

  // Internal state, 0 at construction and kept by every reset.
  uint32_t pattern_position = 0;  // the last pattern bit used
  uint32_t next_period = 0;       // the period load_rtc_tdr chose last
  bool timer_running = false;     // set when load_rtc_tdr starts timer_t

  // Published ports (pvbus, the register window, comes from the bus-device layer).
  PRCMU__Signal rtcintr;
  PRCMU__Signal rttintr;
  PRCMU__Signal rtuintr;
  PRCMU__ClockSignal clock;
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Frequency ip_ker_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  // Internal.
  PRCMU__Signal doreset;
  PRCMU__TimerCallback timer_callback_handler;
  PRCMU__TimerCallback timert_callback_handler;
  PRCMU__TimerCallback timerwk_callback_handler;
  PRCMU__TimerControl timer_ck_control;
  PRCMU__TimerControl timer_t_control;
  PRCMU__TimerControl timer_wk_control;
  PRCMU__ClockRateControl clk_ck_rate;
  PRCMU__ClockRateControl clk_t_rate;

  uint32_t registerRead(uint32_t offset);
  void registerWrite(uint32_t offset, uint32_t value);
  // The clockwatch value a load gives: each field of `load` that is in range,
  // the field of `current` otherwise.
  uint32_t checkCWDLR(uint32_t load, uint32_t current);
  // True when each of the lowest bits / 4 digits of value is at most 9.
  static bool checkBCDvalue(uint32_t value, uint32_t bits);
  void load_rtc_tdr();
  void update_interrupts();
  void common_reset();

  uint32_t abstract_port__timer_callback_handler__signal();
  uint32_t abstract_port__timert_callback_handler__signal();
  uint32_t abstract_port__timerwk_callback_handler__signal();
  void abstract_port__doreset__setValue(sg::Signal::State state);

  void init() override;
  void reset(int level) override;

 private:
  const char* name() const { return getInstanceName().c_str(); }
  // The number of days of `month` in the year that RTC_CWYR holds.
  uint32_t days_in_month(uint32_t month) const;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__RTC>;
extern template class RegisterDevice<Component__RTC>;

}  // namespace PRCMU_NMS
