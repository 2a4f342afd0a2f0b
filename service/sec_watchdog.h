// Secure watchdog: software programs an initial period and a reset interval in
// ticks of count_clk and starts or restarts the count with a kick (a write to
// the XOR alias of SWD_CONFIG that carries a bit of the kick guard mask).
// When the count runs out, time_out goes Set and the reset interval starts;
// when that runs out too, rst_outn goes Clear.  A kick, or clearing the enable
// bit, stops both and returns the outputs to their quiet levels.  Every access
// is served, whatever its world and privilege.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

// A kick must carry at least one of these bits.  Bit 0 is not among them: it
// toggles the enable bit, so a kick value with bit 0 clear only kicks.
constexpr uint32_t kSwdKickGuardMask = 0xFFFFFFFEu;

class Component__SEC_WATCHDOG : public RegisterDevice<Component__SEC_WATCHDOG> {
 public:
  static constexpr const char* kClassName = "Component__SEC_WATCHDOG";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__SEC_WATCHDOG>& rows();

  // Offsets: INIT_PERIOD, CONFIG and RESET_INTERVAL each head a group of four
  // (+0 write, +4 OR, +8 AND-NOT, +0xC XOR).
  struct Offset {
    static constexpr uint32_t SWD_INIT_PERIOD = 0x00;
    static constexpr uint32_t SWD_CONFIG = 0x10;
    static constexpr uint32_t SWD_RESET_INTERVAL = 0x20;
    static constexpr uint32_t SWD_COUNT = 0x30;
    static constexpr uint32_t kKick = SWD_CONFIG + 0xC;  // the only offset that kicks
  };
  // What a read at an offset without a register returns.
  static constexpr uint32_t kNoRegisterRead = 0xDEADBEEFu;
  // SWD_INIT_PERIOD takes writes only while it holds this value.
  static constexpr uint32_t kUnprogrammed = 0xFFFFFFFFu;

  // Parameter: its low 32 bits; non-zero turns the traces on.
  int32_t verbose = 0;

  // Register words (reset values from the rows); SWD_COUNT reads latched_count.
  uint32_t SWD_INIT_PERIOD = 0;
  uint32_t SWD_CONFIG = 0;
  uint32_t SWD_RESET_INTERVAL = 0;
  uint32_t latched_count = 0;

  // Published ports (besides pvbus_s).
  PRCMU__ClockSignal count_clk;
  PRCMU__Signal time_out;
  PRCMU__Signal rst_outn;
  // Internal: the two timers' callbacks and controls.
  PRCMU__TimerCallback counter_timer_callback;
  PRCMU__TimerCallback reset_timer_callback;
  PRCMU__TimerControl counter_control;
  PRCMU__TimerControl reset_control;

  uint32_t registerRead(uint64_t offset);
  void registerWrite(uint64_t offset, uint32_t value);

  uint32_t abstract_port__counter_timer_callback__signal();
  uint32_t abstract_port__reset_timer_callback__signal();

  // Init forwards to the children, then drives the quiet levels.
  void init() override;

 private:
  bool tracing() const { return verbose != 0; }
  // After a disable or a kick: the reset interval stops and both outputs go
  // to their quiet levels.
  void quiet_outputs();
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__SEC_WATCHDOG>;
extern template class RegisterDevice<Component__SEC_WATCHDOG>;

}  // namespace PRCMU_NMS
