/*
 * Turns changes on 32 input lines into pending bits, an interrupt and a queue of input indexes.
 * Levels arrive either through the state port or through bus writes to the SET group, and both
 * paths end in setState, which alone decides whether an event is raised. The table from rows()
 * ties each bus offset to a stored word or a hook, and registerRead and registerWrite act on the
 * row they find. Mask, type and polarity are consulted at the moment a level arrives, so changing
 * them later raises nothing by itself.
 */
#include "wakeup/swedu.h"

namespace PRCMU_NMS {

namespace {

using C = Component__SWEDU;
using O = C::Offset;
using Hook = C::Hook;

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    std::vector<RegisterRow<C>>& regs = t.registers;
    append_rows(regs, group_of_four<C>(O::SWEDU_CONFIG, "SWEDU_CONFIG", word<&C::SWEDU_CONFIG>(), 0).with_mask(0x3));
    // Resets to all ones, and a 1 excludes the input, so no input raises events until software
    // clears its mask bit.
    append_rows(regs, group_of_four<C>(O::SWEDU_MASK, "SWEDU_MASK", word<&C::SWEDU_MASK>(), 0xFFFFFFFFu));
    append_rows(regs, group_of_four<C>(O::SWEDU_ETYPE, "SWEDU_ETYPE", word<&C::SWEDU_ETYPE>(), 0xFFFFFFFFu));
    append_rows(regs, group_of_four<C>(O::SWEDU_CTYPE, "SWEDU_CTYPE", word<&C::SWEDU_CTYPE>(), 0xFFFFFFFFu));
    // The SET group drives the inputs; its word is the input levels after the write.
    regs.push_back(word_row(O::SWEDU_SET, "SWEDU_SET", 0, word<&C::SWEDU_SET>()).with_hook(Hook::SetLevels));
    regs.push_back(strobe_row<C>(O::SWEDU_SET + 0x4, "SWEDU_SET").with_hook(Hook::SetOnes));
    regs.push_back(strobe_row<C>(O::SWEDU_SET + 0x8, "SWEDU_SET").with_hook(Hook::SetZeros));
    regs.push_back(strobe_row<C>(O::SWEDU_SET + 0xC, "SWEDU_SET").with_hook(Hook::SetToggles));
    // A write command: its word is set only by the reset, and a bus read does
    // not return it.
    regs.push_back(
        word_row(O::SWEDU_CLEAR, "SWEDU_CLEAR", 0, word<&C::SWEDU_CLEAR>()).write_only().with_hook(Hook::ClearPending));
    append_rows(regs, group_of_four<C>(O::SWEDU_POLARITY, "SWEDU_POLARITY", word<&C::SWEDU_POLARITY>(), 0xFFFFFFFFu));
    // No word: a read asks the queue.
    regs.push_back(strobe_row<C>(O::SWEDU_FIFO_HEAD, "SWEDU_FIFO_HEAD").read_only().with_hook(Hook::FifoHead));
    // Words that no reset touches, read only on the bus.
    regs.push_back(alias_row(O::SWEDU_PENDING, "SWEDU_PENDING", RegKind::Alias, word<&C::pending>()).read_only());
    regs.push_back(alias_row(O::SWEDU_LEVEL, "SWEDU_LEVEL", RegKind::Alias, word<&C::input_level>()).read_only());

    using P = Ports<C>;
    t.ports = {
        bus_port(),
        P::slave<&C::state, &C::abstract_port__state__setValue>("state"),
        P::master<&C::swedu_intr>("swedu_intr"),
        device_port(),
    };
    t.connections = bus_joins("busslave");
    return t;
  }();
  return r;
}

// Until this runs the capacity equals the full storage of 1024 entries.
void C::init() {
  Skeleton::init();
  queue_capacity = kQueueCapacityFromInit;
}

// Any signal state other than Set counts as low.
void C::abstract_port__state__setValue(unsigned int index, sg::Signal::State s) {
  setState(index, s == sg::Signal::Set);
}

void C::setState(uint32_t index, bool level) {
  if (tracing()) trace(this, "%s: setState(%d, %d)\n", getInstancePath().c_str(), static_cast<int>(index), level ? 1 : 0);
  // Must precede the shift below, which is undefined for an index of 32 or more.
  if (index >= kInputs) return;
  const uint32_t bit = 1u << index;
  const uint32_t previous_word = input_level;
  // Recorded before the mask test, so a masked input still tracks its level and a later edge is
  // judged against the true previous one.
  input_level = level ? input_level | bit : input_level & ~bit;
  if ((SWEDU_MASK & bit) != 0) return;
  const bool previous = (previous_word & bit) != 0;
  const bool level_sensitive = (SWEDU_ETYPE & bit) != 0;
  const bool active_high = (SWEDU_POLARITY & bit) != 0;
  if (tracing()) {
    trace(this, "%s: [DEBUG] levelSensitive=%d, activeHigh=%d\n", getInstancePath().c_str(), level_sensitive ? 1 : 0,
          active_high ? 1 : 0);
    trace(this, "%s: [DEBUG] previous_state=%d, new_state=%d\n", getInstancePath().c_str(), previous ? 1 : 0,
          level ? 1 : 0);
  }
  // The new level must equal the polarity bit; an edge input must also have changed. With polarity
  // 1, Set arriving twice gives one event for an edge input that was low, but two for a level
  // input.
  if (!((level_sensitive || level != previous) && level == active_high)) return;
  if (tracing()) trace(this, "%s: pushing event\n", getInstancePath().c_str());
  pending |= bit;
  if (!swedu_intr.setValue.empty()) swedu_intr.setValue(sg::Signal::Set);
  // A full queue loses only the index: the pending bit and the interrupt are already set.
  if (queue_count >= queue_capacity) {
    trace(this, "%s: Warning swedu_priority fifo full!\n", getInstancePath().c_str());
    return;
  }
  queue[queue_tail] = index;
  if (++queue_tail == kQueueStorage) queue_tail = 0;
  ++queue_count;
}

// Reading removes nothing, and a 0 can mean either an empty queue or input 0 at the head.
uint32_t C::fifo_head() const { return queue_count != 0 ? queue[queue_head] : 0u; }

uint32_t C::registerRead(uint64_t offset) {
  const Row* r = row_for_read(offset);
  uint32_t value = kNoRegisterRead;
  if (r != nullptr) value = r->hook == Hook::FifoHead ? fifo_head() : load(*r);
  if (tracing()) trace_register_read(getInstancePath().c_str(), value, offset);
  return value;
}

void C::registerWrite(uint64_t offset, uint32_t value) {
  if (tracing()) trace_register_write(getInstancePath().c_str(), value, offset);
  const Row* r = row_for_write(offset);
  if (r == nullptr) return;
  switch (r->hook) {
    case Hook::None:
      store(*r, value);
      // For example, ORing 0x7 into a zero SWEDU_CONFIG leaves 0x3.
      r->accessed_word().of(*this) &= r->mask;  // SWEDU_CONFIG keeps its two bits whatever the alias
      break;
    case Hook::SetLevels:
      // Inputs are visited in ascending order, which is also the order their events queue.
      // Unchanged inputs are passed on too, so level-sensitive ones can raise an event again.
      for (uint32_t i = 0; i < kInputs; ++i) setState(i, ((value >> i) & 1u) != 0);
      SWEDU_SET = input_level;
      break;
    case Hook::SetOnes:
      for (uint32_t i = 0; i < kInputs; ++i)
        if (((value >> i) & 1u) != 0) setState(i, true);
      SWEDU_SET = input_level;
      break;
    // With levels 0xF, writing 0x5 lowers inputs 1 and 3 and leaves 0x5.
    case Hook::SetZeros:
      // The inputs whose bits are 0 go to 0: the levels are ANDed with the value.
      for (uint32_t i = 0; i < kInputs; ++i)
        if (((value >> i) & 1u) == 0) setState(i, false);
      SWEDU_SET = input_level;
      break;
    case Hook::SetToggles:
      // Each call alters only its own bit, so reading input_level afresh is sound: levels 0x5 with
      // value 0x3 become 0x6.
      for (uint32_t i = 0; i < kInputs; ++i)
        if (((value >> i) & 1u) != 0) setState(i, ((input_level >> i) & 1u) == 0);
      SWEDU_SET = input_level;
      break;
    case Hook::ClearPending:
      // Ones in the value clear: pending 0x6 written with 0x2 leaves 0x4.
      pending &= ~value;
      // Driven whether or not a receiver is bound.
      swedu_intr.setValue(sg::Signal::Clear);
      break;
    case Hook::FifoHead:  // read only
      break;
  }
}

}  // namespace PRCMU_NMS
