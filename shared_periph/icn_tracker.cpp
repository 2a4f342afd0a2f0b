/*
 * Keeps a small bank of words behind a row table and applies masked set and clear writes to them.
 * The value row and its two alias rows refer to the same word, so a bit changed through an alias
 * shows at the next read of the value register. registerRead() and registerWrite() share nothing
 * but the table and those words, and no access has an effect beyond the word it changes.
 */
#include "shared_periph/icn_tracker.h"

#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {

using C = Component__ICN_TRACKER;
using O = C::Offset;

constexpr uint32_t kGlobalBits = 0x3;        // bits 0 and 1
constexpr uint32_t kChannelBits = 0x3F1FFF;  // bits 0-12 and 16-21

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  // Built once for all instances; the rows hold member references, which registerWrite() resolves
  // against its own object.
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    // A value register, read only on the bus, that software programs through
    // its clear alias at +4 and its set alias at +8, within `bits`.
    struct ProgrammedWord {
      uint32_t offset;
      const char* name;
      const char* clear_alias;
      const char* set_alias;
      WordRef<C> word;
      uint32_t bits;
    };
    const ProgrammedWord programmed[] = {
        {O::ICN_TRACKER_GLOBAL_IT, "ICN_TRACKER_GLOBAL_IT", "ICN_TRACKER_GLOBAL_IT_CLR", "ICN_TRACKER_GLOBAL_IT_SET",
         word<&C::ICN_TRACKER_GLOBAL_IT>(), kGlobalBits},
        {O::ICN_TRACKER_IT, "ICN_TRACKER_IT", "ICN_TRACKER_IT_CLR", "ICN_TRACKER_IT_SET", word<&C::ICN_TRACKER_IT>(),
         kChannelBits},
        {O::ICN_TRACKER_IT_MASK, "ICN_TRACKER_IT_MASK", "ICN_TRACKER_IT_MASK_CLR", "ICN_TRACKER_IT_MASK_SET",
         word<&C::ICN_TRACKER_IT_MASK>(), kChannelBits},
        {O::ICN_TRACKER_STOP_TRAFFIC, "ICN_TRACKER_STOP_TRAFFIC", "ICN_TRACKER_STOP_TRAFFIC_CLR",
         "ICN_TRACKER_STOP_TRAFFIC_SET", word<&C::ICN_TRACKER_STOP_TRAFFIC>(), kChannelBits},
    };
    for (const ProgrammedWord& p : programmed) {
      t.registers.push_back(word_row(p.offset, p.name, 0, p.word).read_only());
      // The mask belongs to the aliases and not to the value row, so a read returns the whole
      // word. For ICN_TRACKER_IT at 0x0C the clear alias falls at 0x10 and the set alias at 0x14.
      t.registers.push_back(alias_row(p.offset + 4, p.clear_alias, RegKind::Clear, p.word).with_mask(p.bits));
      t.registers.push_back(alias_row(p.offset + 8, p.set_alias, RegKind::Set, p.word).with_mask(p.bits));
    }
    // Status registers, read only on the bus.
    const RegisterRow<C> status[] = {
        word_row(O::ICN_TRACKER_CHANNEL_CLOSED, "ICN_TRACKER_CHANNEL_CLOSED", 0, word<&C::ICN_TRACKER_CHANNEL_CLOSED>())
            .read_only(),
        word_row(O::ICN_TRACKER_COUNTER_OVERFLOW, "ICN_TRACKER_COUNTER_OVERFLOW", 0,
                 word<&C::ICN_TRACKER_COUNTER_OVERFLOW>())
            .read_only(),
        word_row(O::ICN_TRACKER_OUTSTANDING_ONGOING, "ICN_TRACKER_OUTSTANDING_ONGOING", 0,
                 word<&C::ICN_TRACKER_OUTSTANDING_ONGOING>())
            .read_only(),
    };
    append_rows(t.registers, status);
    t.ports = {bus_port("pvbus_s"), P::slave<&C::ip_bus_clk>("ip_bus_clk"), device_port()};
    t.connections = bus_joins("busslave", "pvbus_s");
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    return t;
  }();
  return r;
}

uint32_t C::registerRead(uint64_t offset) {
  const Row* r = row_for_read(offset);
  // An offset without a readable row still gives a value, so the trace below has something to show
  // in either case.
  const uint32_t value = r != nullptr ? load(*r) : kNoRegisterRead;
  if (verbose != 0) trace_register_read(getInstancePath().c_str(), value, offset);
  return value;
}

void C::registerWrite(uint64_t offset, uint32_t value) {
  if (verbose != 0) trace_register_write(getInstancePath().c_str(), value, offset);
  const Row* r = row_for_write(offset);
  // Writes to the value and status registers end here too, as their rows are read only; they leave
  // every word unchanged.
  if (r == nullptr) {
    if (verbose != 0)
      trace(this, "%s: registerWrite: unable to write at @0x%lx\n", getInstancePath().c_str(),
            static_cast<unsigned long>(offset));
    return;
  }
  // Starting from 0, writing 0xFFFFFFFF to 0x14 leaves 0x3F1FFF in ICN_TRACKER_IT, and writing
  // 0x10 to 0x10 then leaves 0x3F1FEF. The plain else below is enough because the writable rows
  // are all Set or Clear; a writable row of another kind would be treated as a clear.
  uint32_t& w = r->target.of(*this);
  // Bits outside the alias's mask are neither set nor cleared, also those a
  // debugger stored.
  if (r->kind == RegKind::Set)
    w |= value & r->mask;
  else
    w &= ~(value & r->mask);
}

}  // namespace PRCMU_NMS
