// Programming interface of the interconnect tracker: seven independent
// 32-bit registers that software programs through set and clear aliases and
// reads back.  The block observes no traffic and drives nothing.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "platform/protocols.h"

namespace PRCMU_NMS {

class Component__ICN_TRACKER : public RegisterDevice<Component__ICN_TRACKER> {
 public:
  static constexpr const char* kClassName = "Component__ICN_TRACKER";

  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__ICN_TRACKER>& rows();

  // Offsets.  Each of the first four registers has its clear alias at +4 and
  // its set alias at +8 (<name>_CLR, <name>_SET).
  struct Offset {
    static constexpr uint32_t ICN_TRACKER_GLOBAL_IT = 0x00;
    static constexpr uint32_t ICN_TRACKER_IT = 0x0C;
    static constexpr uint32_t ICN_TRACKER_IT_MASK = 0x18;
    static constexpr uint32_t ICN_TRACKER_STOP_TRAFFIC = 0x24;
    static constexpr uint32_t ICN_TRACKER_CHANNEL_CLOSED = 0x30;
    static constexpr uint32_t ICN_TRACKER_COUNTER_OVERFLOW = 0x34;
    static constexpr uint32_t ICN_TRACKER_OUTSTANDING_ONGOING = 0x38;
  };
  // What a read at an offset without a register returns.
  static constexpr uint32_t kNoRegisterRead = 0xDEADBEEFu;

  uint32_t verbose = 0;

  uint32_t ICN_TRACKER_GLOBAL_IT = 0;
  uint32_t ICN_TRACKER_IT = 0;
  uint32_t ICN_TRACKER_IT_MASK = 0;
  uint32_t ICN_TRACKER_STOP_TRAFFIC = 0;
  uint32_t ICN_TRACKER_CHANNEL_CLOSED = 0;
  uint32_t ICN_TRACKER_COUNTER_OVERFLOW = 0;
  uint32_t ICN_TRACKER_OUTSTANDING_ONGOING = 0;

  PRCMU__Frequency ip_bus_clk;  // no behaviour: a frequency here changes nothing

  uint32_t registerRead(uint64_t offset);
  void registerWrite(uint64_t offset, uint32_t value);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__ICN_TRACKER>;
extern template class RegisterDevice<Component__ICN_TRACKER>;

}  // namespace PRCMU_NMS
