// Real-time timer: a down-counter on a divided clock, periodic or one-shot,
// with a maskable interrupt.  ip_state gates only the bus accesses (not the
// debug ones); counting and the interrupt go on regardless.  No access is
// aborted.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "common/device_state_wr.h"
#include "platform/protocols.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

class Component__RTT : public RegisterDevice<Component__RTT> {
 public:
  static constexpr const char* kClassName = "Component__RTT";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__RTT>& rows();
  // Refused bus accesses complete, a read with 0; the line prints with verbose.
  static constexpr NotWorkingGate kNotWorkingGate =
      NotWorkingGate{}.with_text("not enable").with_line(GateLine::WithVerbose);

  struct Offset {
    static constexpr uint32_t RTT_CTCR = 0x00;
    static constexpr uint32_t RTT_IMSC = 0x04;
    static constexpr uint32_t RTT_RIS = 0x08;
    static constexpr uint32_t RTT_MIS = 0x0C;
    static constexpr uint32_t RTT_ICR = 0x10;
    static constexpr uint32_t RTT_DR = 0x14;
    static constexpr uint32_t RTT_LR = 0x18;
    static constexpr uint32_t RTT_CR = 0x1C;
    static constexpr uint32_t RTT_ITCR = 0x80;
    static constexpr uint32_t RTT_ITOP = 0x84;
    // The eight constant identification words, which no row lists.
    static constexpr uint32_t kIdentificationFirst = 0xFE0;
    static constexpr uint32_t kIdentificationLast = 0xFFC;
  };

  // RTT_CR bits.
  static constexpr uint32_t kOneShot = 1u << 0;
  static constexpr uint32_t kEnable = 1u << 1;
  static constexpr uint32_t kRunning = 1u << 2;  // read only: the timer runs
  static constexpr uint32_t kStoredBits = 0xBu;

  // Parameters.
  bool verbose = false;
  uint32_t rtt_cr_init = 0;  // bits 1:0 become RTT_CR at every reset

  // Registers.
  uint32_t RTT_CTCR = 0;
  uint32_t RTT_IMSC = 0;
  uint32_t RTT_RIS = 0;
  uint32_t RTT_MIS = 0;
  uint32_t RTT_ICR = 0;
  uint32_t RTT_DR = 0;  // the debug view's word; the bus reads the timer's count
  uint32_t RTT_LR = 0;
  uint32_t RTT_CR = 0;
  uint32_t RTT_ITCR = 0;
  uint32_t RTT_ITOP = 0;
  // The masked status last signalled on intr.
  uint32_t last_mis = 0;

  // Published ports (pvbus comes from the bus-device layer).
  PRCMU__Signal intr;
  PRCMU__ClockSignal clock;
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  // Internal.
  PRCMU__TimerCallback timer_callback;
  PRCMU__TimerControl timer_control;
  PRCMU__ClockRateControl rate;
  PRCMU__Signal doreset;

  uint32_t registerRead(uint32_t offset);
  void registerWrite(uint32_t offset, uint32_t value);
  void initTimer();
  void update_rtt_interrupt();
  void update_clock();
  void common_reset();

  uint32_t abstract_port__timer_callback__signal();
  void abstract_port__doreset__setValue(sg::Signal::State state);

  void reset(int level) override;

 private:
  const char* name() const { return getInstanceName().c_str(); }
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__RTT>;
extern template class RegisterDevice<Component__RTT>;

}  // namespace PRCMU_NMS
