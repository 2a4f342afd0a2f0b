#include "shared_periph/icn_tracker.h"

#include "platform/pv_components.h"

namespace PRCMU_NMS {

using C = Component__ICN_TRACKER;

namespace {

constexpr uint32_t kMiss = 0xDEADBEEFu;
constexpr uint32_t kGlobalBits = 0x3;        // bits 0 and 1
constexpr uint32_t kChannelBits = 0x3F1FFF;  // bits 0-12 and 16-21

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("ICN_TRACKER");
    t.params = {{"verbose", &C::verbose}};
    // A value register (read only on the bus), its clear alias at +4 and
    // its set alias at +8.
    auto group = [&t](uint32_t offset, const char* name, const char* clear, const char* set, WordRef<C> w,
                      uint32_t bits) {
      t.registers.push_back(word_row(offset, name, 0, w, RegAccess::RO));
      t.registers.push_back(alias_row(offset + 4, clear, RegKind::Clear, w, RegAccess::WO, bits));
      t.registers.push_back(alias_row(offset + 8, set, RegKind::Set, w, RegAccess::WO, bits));
    };
    auto status = [&t](uint32_t offset, const char* name, WordRef<C> w) {
      t.registers.push_back(word_row(offset, name, 0, w, RegAccess::RO));
    };
    group(0x00, "ICN_TRACKER_GLOBAL_IT", "ICN_TRACKER_GLOBAL_IT_CLR", "ICN_TRACKER_GLOBAL_IT_SET",
          word<&C::ICN_TRACKER_GLOBAL_IT>(), kGlobalBits);
    group(0x0C, "ICN_TRACKER_IT", "ICN_TRACKER_IT_CLR", "ICN_TRACKER_IT_SET", word<&C::ICN_TRACKER_IT>(),
          kChannelBits);
    group(0x18, "ICN_TRACKER_IT_MASK", "ICN_TRACKER_IT_MASK_CLR", "ICN_TRACKER_IT_MASK_SET",
          word<&C::ICN_TRACKER_IT_MASK>(), kChannelBits);
    group(0x24, "ICN_TRACKER_STOP_TRAFFIC", "ICN_TRACKER_STOP_TRAFFIC_CLR", "ICN_TRACKER_STOP_TRAFFIC_SET",
          word<&C::ICN_TRACKER_STOP_TRAFFIC>(), kChannelBits);
    status(0x30, "ICN_TRACKER_CHANNEL_CLOSED", word<&C::ICN_TRACKER_CHANNEL_CLOSED>());
    status(0x34, "ICN_TRACKER_COUNTER_OVERFLOW", word<&C::ICN_TRACKER_COUNTER_OVERFLOW>());
    status(0x38, "ICN_TRACKER_OUTSTANDING_ONGOING", word<&C::ICN_TRACKER_OUTSTANDING_ONGOING>());
    t.ports = {bus_port("pvbus_s"), P::slave<&C::ip_bus_clk>("ip_bus_clk"), device_port()};
    t.connections = bus_joins("busslave", "pvbus_s");
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    return t;
  }();
  return r;
}

uint32_t C::registerRead(uint64_t offset) {
  const Row* r = row_for_read(offset);
  const uint32_t value = r != nullptr ? load(*r) : kMiss;
  if (verbose != 0) trace_register_read(getInstancePath().c_str(), value, offset);
  return value;
}

void C::registerWrite(uint64_t offset, uint32_t value) {
  if (verbose != 0) trace_register_write(getInstancePath().c_str(), value, offset);
  const Row* r = row_for_write(offset);
  if (r == nullptr) {
    if (verbose != 0)
      trace(this, "%s: registerWrite: unable to write at @0x%lx\n", getInstancePath().c_str(),
            static_cast<unsigned long>(offset));
    return;
  }
  uint32_t& w = r->target.of(*this);
  // Bits outside the alias's mask are neither set nor cleared, also those a
  // debugger stored.
  if (r->kind == RegKind::Set)
    w |= value & r->mask;
  else
    w &= ~(value & r->mask);
}

}  // namespace PRCMU_NMS
