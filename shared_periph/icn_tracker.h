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

}  // namespace PRCMU_NMS
