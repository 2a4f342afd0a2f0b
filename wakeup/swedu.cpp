#include "wakeup/swedu.h"

namespace PRCMU_NMS {

namespace {

using C = Component__SWEDU;
using O = C::Offset;

// What a register row does besides being read.
enum Hook : int {
  kGroupWord = 0,     // a group of four on a stored word: store, within the group's bits
  kSetLevels = 1,     // 0x40: every input takes its bit of the value
  kSetOnes = 2,       // 0x44: the inputs whose bits are 1 go to 1
  kSetZeros = 3,      // 0x48: the inputs whose bits are 0 go to 0
  kSetToggles = 4,    // 0x4C: the inputs whose bits are 1 take their inverse level
  kClearPending = 5,  // 0x5C: pending bits cleared, swedu_intr released
  kFifoHead = 6,      // 0x70: the queue's head entry
};

RegisterRow<C> row(uint32_t offset, const char* name, RegAccess access, RegKind kind, int hook) {
  RegisterRow<C> r;
  r.offset = offset;
  r.name = name;
  r.access = access;
  r.kind = kind;
  r.hook = hook;
  return r;
}

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("SWEDU");
    t.params = {{"verbose", &C::verbose}};
    std::vector<RegisterRow<C>>& regs = t.registers;
    append_rows(regs, group_of_four<C>(O::SWEDU_CONFIG, "SWEDU_CONFIG", word<&C::SWEDU_CONFIG>(), 0, 0x3));
    append_rows(regs, group_of_four<C>(O::SWEDU_MASK, "SWEDU_MASK", word<&C::SWEDU_MASK>(), 0xFFFFFFFFu));
    append_rows(regs, group_of_four<C>(O::SWEDU_ETYPE, "SWEDU_ETYPE", word<&C::SWEDU_ETYPE>(), 0xFFFFFFFFu));
    append_rows(regs, group_of_four<C>(O::SWEDU_CTYPE, "SWEDU_CTYPE", word<&C::SWEDU_CTYPE>(), 0xFFFFFFFFu));
    // The SET group drives the inputs; its word is the input levels after the write.
    RegisterRow<C> set = row(O::SWEDU_SET, "SWEDU_SET", RegAccess::RW, RegKind::Word, kSetLevels);
    set.word = word<&C::SWEDU_SET>();
    regs.push_back(set);
    regs.push_back(row(O::SWEDU_SET + 0x4, "SWEDU_SET", RegAccess::WO, RegKind::Strobe, kSetOnes));
    regs.push_back(row(O::SWEDU_SET + 0x8, "SWEDU_SET", RegAccess::WO, RegKind::Strobe, kSetZeros));
    regs.push_back(row(O::SWEDU_SET + 0xC, "SWEDU_SET", RegAccess::WO, RegKind::Strobe, kSetToggles));
    // A write command: its word is set only by the reset, and a bus read does
    // not return it.
    RegisterRow<C> clear = row(O::SWEDU_CLEAR, "SWEDU_CLEAR", RegAccess::WO, RegKind::Word, kClearPending);
    clear.word = word<&C::SWEDU_CLEAR>();
    regs.push_back(clear);
    append_rows(regs, group_of_four<C>(O::SWEDU_POLARITY, "SWEDU_POLARITY", word<&C::SWEDU_POLARITY>(), 0xFFFFFFFFu));
    regs.push_back(row(O::SWEDU_FIFO_HEAD, "SWEDU_FIFO_HEAD", RegAccess::RO, RegKind::Strobe, kFifoHead));
    RegisterRow<C> pending = row(O::SWEDU_PENDING, "SWEDU_PENDING", RegAccess::RO, RegKind::Alias, kGroupWord);
    pending.target = word<&C::pending>();
    regs.push_back(pending);
    RegisterRow<C> level = row(O::SWEDU_LEVEL, "SWEDU_LEVEL", RegAccess::RO, RegKind::Alias, kGroupWord);
    level.target = word<&C::input_level>();
    regs.push_back(level);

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

void C::init() {
  Skeleton::init();
  queue_capacity = kQueueCapacityFromInit;
}

void C::abstract_port__state__setValue(unsigned int index, sg::Signal::State s) {
  setState(index, s == sg::Signal::Set);
}

void C::setState(uint32_t index, bool level) {
  if (tracing()) trace(this, "%s: setState(%d, %d)\n", getInstancePath().c_str(), static_cast<int>(index), level ? 1 : 0);
  if (index >= kInputs) return;
  const uint32_t bit = 1u << index;
  const uint32_t previous_word = input_level;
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
  if (!((level_sensitive || level != previous) && level == active_high)) return;
  if (tracing()) trace(this, "%s: pushing event\n", getInstancePath().c_str());
  pending |= bit;
  if (!swedu_intr.setValue.empty()) swedu_intr.setValue(sg::Signal::Set);
  if (queue_count >= queue_capacity) {
    trace(this, "%s: Warning swedu_priority fifo full!\n", getInstancePath().c_str());
    return;
  }
  queue[queue_tail] = index;
  if (++queue_tail == kQueueStorage) queue_tail = 0;
  ++queue_count;
}

uint32_t C::fifo_head() const { return queue_count != 0 ? queue[queue_head] : 0u; }

uint32_t C::registerRead(uint64_t offset) {
  const Row* r = row_for_read(offset);
  uint32_t value = kUnlisted;
  if (r != nullptr) value = r->hook == kFifoHead ? fifo_head() : load(*r);
  if (tracing()) trace_register_read(getInstancePath().c_str(), value, offset);
  return value;
}

void C::registerWrite(uint64_t offset, uint32_t value) {
  if (tracing()) trace_register_write(getInstancePath().c_str(), value, offset);
  const Row* r = row_for_write(offset);
  if (r == nullptr) return;
  switch (r->hook) {
    case kGroupWord:
      store(*r, value);
      r->accessed_word().of(*this) &= r->mask;  // SWEDU_CONFIG keeps its two bits whatever the alias
      break;
    case kSetLevels:
      for (uint32_t i = 0; i < kInputs; ++i) setState(i, ((value >> i) & 1u) != 0);
      SWEDU_SET = input_level;
      break;
    case kSetOnes:
      for (uint32_t i = 0; i < kInputs; ++i)
        if (((value >> i) & 1u) != 0) setState(i, true);
      SWEDU_SET = input_level;
      break;
    case kSetZeros:
      // The inputs whose bits are 0 go to 0: the levels are ANDed with the value.
      for (uint32_t i = 0; i < kInputs; ++i)
        if (((value >> i) & 1u) == 0) setState(i, false);
      SWEDU_SET = input_level;
      break;
    case kSetToggles:
      for (uint32_t i = 0; i < kInputs; ++i)
        if (((value >> i) & 1u) != 0) setState(i, ((input_level >> i) & 1u) == 0);
      SWEDU_SET = input_level;
      break;
    case kClearPending:
      pending &= ~value;
      // Driven whether or not a receiver is bound.
      swedu_intr.setValue(sg::Signal::Clear);
      break;
    default:
      break;
  }
}

}  // namespace PRCMU_NMS
