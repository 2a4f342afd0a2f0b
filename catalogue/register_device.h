// The bus-device layer of a register component: it owns `pvbus_s` and the
// `device` behaviours that its bus slave child calls, turns every access into
// a call of the component's registerRead / registerWrite at the access's own
// offset, splits and merges widths and byte lanes, and applies the
// component's miss policy.  It also holds the register core the components
// share: the exact (offset, direction) lookup over the register rows, the
// stores of each row kind, the common trace texts, the rule of the exit error
// level for a reported access, and the gate of a peripheral that serves the
// bus only while it fully works.
//
// A component derives from RegisterDevice<Component__X> (itself a Skeleton),
// places bus_port(), device_port() and bus_joins() in its rows, and gives its
// registerRead / registerWrite in one of two shapes:
//   - bool registerRead(uint32_t offset, uint32_t* or uint32_t& value) and
//     bool registerWrite(uint32_t offset, uint32_t value): true for a hit; a
//     miss is answered by the component's kMissPolicy.  Registers that check
//     the access's privilege and world take them as two more arguments:
//     registerRead(offset, uint32_t* value, bool privileged, bool normal_world)
//     and registerWrite(offset, value, bool privileged, bool normal_world);
//   - uint32_t registerRead(offset) and registerWrite(offset, value) returning
//     anything else: every access is served (the component answers its own
//     misses), and the result is success.
// What else it may declare, found by the layer by name:
//   - static constexpr MissPolicy kMissPolicy: how a miss is answered (the
//     default MissPolicy otherwise);
//   - static constexpr NotWorkingGate kNotWorkingGate: bus accesses are
//     served only while its device-state child fully works;
//   - the hooks refuse_read / refuse_write (an access answered before the
//     registers) and after_read / after_write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "catalogue/skeleton.h"
#include "catalogue/working_state.h"
#include "platform/kernel_services.h"
#include "platform/pv_protocols.h"
#include "platform/pv_types.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

// ---- widths and byte lanes ---------------------------------------------------

namespace lanes {

// The offset registers see: the low 32 bits of the transaction's address.
inline uint32_t offset_of(const pv::Transaction& tx) { return static_cast<uint32_t>(tx.getAddress()); }

// Answers a read with a 32-bit register word: a 32-bit access gets the word
// whole; an 8-, 16- or 64-bit access gets its bytes from byte lane
// (offset & 3) on, little-endian, with zeros above the word.  With
// `both_halves` a 64-bit access gets the word in both halves instead.
inline void put_word(pv::ReadTransaction& tx, uint32_t word, uint32_t offset, bool both_halves = false) {
  const uint32_t from_lane = word >> (8u * (offset & 3u));
  switch (tx.getAccessWidth()) {
    case pv::ACCESS_8_BITS:
      tx.setReturnData8(static_cast<uint8_t>(from_lane));
      break;
    case pv::ACCESS_16_BITS:
      tx.setReturnData16(static_cast<uint16_t>(from_lane));
      break;
    case pv::ACCESS_32_BITS:
      tx.setReturnData32(word);
      break;
    default:
      tx.setReturnData64(both_halves ? (uint64_t(word) << 32) | word : uint64_t(from_lane));
      break;
  }
}

// The word a write hands over: its first 32 bits of data, zero above the
// access's width.
inline uint32_t written_word(const pv::WriteTransaction& tx) {
  switch (tx.getAccessWidth()) {
    case pv::ACCESS_8_BITS:
      return tx.getData8();
    case pv::ACCESS_16_BITS:
      return tx.getData16();
    default:
      return tx.getData32();
  }
}

}  // namespace lanes

// ---- miss policy ---------------------------------------------------------------

// What the message library's exit error level does to a missed bus access:
// None: the level is not read; Stop: level 1 asks the simulation to stop and
// the access completes; StopOrAbort: besides, level 2 aborts the access;
// Abort: every miss aborts, whatever the level.
enum class ExitRule : uint8_t { None, Stop, StopOrAbort, Abort };

// What a missed debug read returns: the word 0, the data as it was, or the
// bus read's miss value.
enum class DebugMiss : uint8_t { Zero, Untouched, ReadValue };

// Applies an exit rule to a reported access: asks the simulation to stop
// where the rule says; true when the access is to abort.
bool apply_exit_rule(ExitRule rule);

// A component declares its own as `static constexpr MissPolicy kMissPolicy`,
// each field named where it is set:
//   MissPolicy{}.with_read_value(0xFF).with_read_rule(ExitRule::Abort)
struct MissPolicy {
  uint32_t read_value = 0xDEADBEEFu;  // data of a missed bus read
  ExitRule read = ExitRule::StopOrAbort;
  ExitRule write = ExitRule::Stop;
  DebugMiss debug_read = DebugMiss::Zero;
  bool data_on_abort = false;  // an aborted read still carries read_value
  bool error_lines = true;     // "TRANSACTION ERROR" lines with the instance name
  bool wide_both_halves = false;  // a 64-bit read that hits gets the word in both halves (the reset controller)

  constexpr MissPolicy with_read_value(uint32_t v) const { MissPolicy p = *this; p.read_value = v; return p; }
  constexpr MissPolicy with_read_rule(ExitRule r) const { MissPolicy p = *this; p.read = r; return p; }
  constexpr MissPolicy with_write_rule(ExitRule r) const { MissPolicy p = *this; p.write = r; return p; }
  constexpr MissPolicy with_debug_read(DebugMiss d) const { MissPolicy p = *this; p.debug_read = d; return p; }
  constexpr MissPolicy with_data_on_abort(bool b) const { MissPolicy p = *this; p.data_on_abort = b; return p; }
  constexpr MissPolicy with_error_lines(bool b) const { MissPolicy p = *this; p.error_lines = b; return p; }
  constexpr MissPolicy with_wide_both_halves(bool b) const { MissPolicy p = *this; p.wide_both_halves = b; return p; }
};

// ---- the "not fully working" gate ----------------------------------------------

// What a peripheral that serves bus accesses only while it fully works answers
// one while it does not: the access completes without reaching the registers,
// a read with `read_value`, after one trace line "<instance>: <text>\n", or
// "<instance>: R @0x<offset> <text>\n" (W for a write) with `access_in_line`.
// The instance is named by its path or by its name; the line is traced
// always, or only while the component's `verbose` is set.  Debug accesses
// always pass.  The device state is the child named `state_child`.
//
// A component declares its gate as `static constexpr NotWorkingGate
// kNotWorkingGate`, and the bus-device layer applies it to every bus access
// after the component's own refuse_read / refuse_write:
//   NotWorkingGate{}.with_text("not enable").with_line(GateLine::WithVerbose)
enum class GateLine : uint8_t { Always, WithVerbose };
enum class GateName : uint8_t { Path, InstanceName };

struct NotWorkingGate {
  const char* text = "";
  uint32_t read_value = 0;
  GateName name = GateName::Path;
  bool access_in_line = false;  // the access's direction and offset before the text
  GateLine line = GateLine::Always;
  const char* state_child = "ip_state";

  constexpr NotWorkingGate with_text(const char* t) const { NotWorkingGate g = *this; g.text = t; return g; }
  constexpr NotWorkingGate with_read_value(uint32_t v) const { NotWorkingGate g = *this; g.read_value = v; return g; }
  constexpr NotWorkingGate with_name(GateName n) const { NotWorkingGate g = *this; g.name = n; return g; }
  constexpr NotWorkingGate with_access_in_line(bool b) const {
    NotWorkingGate g = *this;
    g.access_in_line = b;
    return g;
  }
  constexpr NotWorkingGate with_line(GateLine l) const { NotWorkingGate g = *this; g.line = l; return g; }
  constexpr NotWorkingGate with_state_child(const char* c) const {
    NotWorkingGate g = *this;
    g.state_child = c;
    return g;
  }
};

namespace register_detail {

template <class D, class = void>
struct has_policy : std::false_type {};
template <class D>
struct has_policy<D, std::void_t<decltype(D::kMissPolicy)>> : std::true_type {};
template <class D, class = void>
struct has_gate : std::false_type {};
template <class D>
struct has_gate<D, std::void_t<decltype(D::kNotWorkingGate)>> : std::true_type {};

// The exact (offset, direction) lookup over a type's register rows, built once.
template <class D>
class RowIndex {
 public:
  static const RegisterRow<D>* find(uint32_t offset, bool write) {
    const std::vector<Entry>& e = entries();
    const uint64_t key = (uint64_t(offset) << 1) | (write ? 1u : 0u);
    auto it = std::lower_bound(e.begin(), e.end(), key, [](const Entry& a, uint64_t k) { return a.key < k; });
    return it != e.end() && it->key == key ? it->row : nullptr;
  }

 private:
  struct Entry {
    uint64_t key;
    const RegisterRow<D>* row;
  };
  static const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = [] {
      std::vector<Entry> t;
      for (const RegisterRow<D>& r : D::rows().registers) {
        if (r.readable()) t.push_back({uint64_t(r.offset) << 1, &r});
        if (r.writable()) t.push_back({(uint64_t(r.offset) << 1) | 1u, &r});
      }
      std::stable_sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
      return t;
    }();
    return table;
  }
};

// The shared trace texts of the register core.
void trace_write(const sg::ComponentBase* c, const char* who, const char* name, uint32_t value, uint32_t offset);
void trace_read(const sg::ComponentBase* c, const char* who, const char* name, uint32_t value, uint32_t offset);
void trace_read_miss(const sg::ComponentBase* c, const char* who, uint32_t value, uint32_t offset);
void trace_write_miss(const sg::ComponentBase* c, const char* who, uint32_t value, uint32_t offset);
void trace_transaction_error(const sg::ComponentBase* c, const char* who, bool write, uint32_t offset);
void trace_register_read(const sg::ComponentBase* c, const char* who, uint32_t value, uint64_t offset);
void trace_register_write(const sg::ComponentBase* c, const char* who, uint32_t value, uint64_t offset);
void trace_not_working(const SystemGenComponent* c, const NotWorkingGate& g, bool write, uint32_t offset);

}  // namespace register_detail

template <class D>
class RegisterDevice : public Skeleton<D> {
 public:
  using Skeleton<D>::Skeleton;
  using Row = RegisterRow<D>;

  // The bus slave port and the behaviours its bus slave child reaches.
  PRCMU__PVBus pvbus_s;
  PRCMU__PVDevice device;

  // ---- rows the component places in its table --------------------------------
  static PortRow<D> bus_port(const char* name = "pvbus_s") {
    return Ports<D>::template slave<&RegisterDevice::pvbus_s>(name);
  }
  static PortRow<D> device_port() { return Ports<D>::template device<&RegisterDevice::device>(); }
  // pvbus_s to the bus slave child's pvbus_s, its device to ours.
  static std::vector<ConnectionRow> bus_joins(const char* slave = "busslave", const char* port = "pvbus_s") {
    return bus_slave_joins(slave, port);
  }

  // ---- device behaviours --------------------------------------------------------
  virtual pv::Tx_Result abstract_port__device__read(pv::ReadTransaction tx) { return device_read(tx); }
  virtual pv::Tx_Result abstract_port__device__debugRead(pv::ReadTransaction tx) { return device_read(tx); }
  virtual pv::Tx_Result abstract_port__device__write(pv::WriteTransaction tx) { return device_write(tx); }
  virtual pv::Tx_Result abstract_port__device__debugWrite(pv::WriteTransaction tx) { return device_write(tx); }

  // ---- register core -------------------------------------------------------------
  // The row a read (a write) at `offset` names, or null; an offset beyond 32
  // bits names none.
  static const Row* row_for_read(uint64_t offset) {
    return offset <= UINT32_MAX ? register_detail::RowIndex<D>::find(static_cast<uint32_t>(offset), false) : nullptr;
  }
  static const Row* row_for_write(uint64_t offset) {
    return offset <= UINT32_MAX ? register_detail::RowIndex<D>::find(static_cast<uint32_t>(offset), true) : nullptr;
  }

  // A read served by the rows: the row at `offset` with its word loaded into
  // `value` and the read traced when `hit_line`; a miss gives null, traced
  // (with `value` as it stands) when `miss_line`.
  const Row* read_row(uint32_t offset, uint32_t& value, bool hit_line, bool miss_line) {
    const Row* r = row_for_read(offset);
    const char* who = this->getInstanceName().c_str();
    if (r == nullptr) {
      if (miss_line) trace_read_miss(who, value, offset);
      return nullptr;
    }
    value = load(*r);
    if (hit_line) trace_read(who, *r, value, offset);
    return r;
  }
  // The row a write at `offset` names, the write traced when `hit_line`,
  // before the caller acts on it; a miss gives null, traced when `miss_line`.
  const Row* write_row(uint32_t offset, uint32_t value, bool hit_line, bool miss_line) const {
    const Row* r = row_for_write(offset);
    const char* who = this->getInstanceName().c_str();
    if (r == nullptr) {
      if (miss_line) trace_write_miss(who, value, offset);
      return nullptr;
    }
    if (hit_line) trace_write(who, *r, value, offset);
    return r;
  }

  // The word a read of the row returns (0 for a strobe).
  uint32_t load(const Row& r) { return r.accessed_word() ? r.accessed_word().of(derived()) : 0u; }
  // A write of v by the row's kind: a word keeps v & mask; set ORs, clear
  // AND-NOTs (within the group's mask), toggle XORs into the group's word.
  // A row with a run-time mask (mask_from) takes v ANDed with it first.
  void store(const Row& r, uint32_t v) {
    if (!r.accessed_word()) return;
    if (r.mask_from != nullptr) v &= derived().*(r.mask_from);
    uint32_t& w = r.accessed_word().of(derived());
    switch (r.kind) {
      case RegKind::Word:
      case RegKind::Alias:
        w = v & r.mask;
        break;
      case RegKind::Set:
        w |= v & r.mask;
        break;
      case RegKind::Clear:
        w = (w & r.mask) & ~v;
        break;
      case RegKind::Toggle:
        w ^= v & r.mask;
        break;
      case RegKind::Strobe:
        break;
    }
  }

  // "%s: W <name> 0x%x @0x%x\n" and its read, miss and error twins.
  void trace_write(const char* who, const Row& r, uint32_t value, uint32_t offset) const {
    register_detail::trace_write(this, who, r.name, value, offset);
  }
  void trace_read(const char* who, const Row& r, uint32_t value, uint32_t offset) const {
    register_detail::trace_read(this, who, r.trace_read_name(), value, offset);
  }
  void trace_read_miss(const char* who, uint32_t value, uint32_t offset) const {
    register_detail::trace_read_miss(this, who, value, offset);
  }
  void trace_write_miss(const char* who, uint32_t value, uint32_t offset) const {
    register_detail::trace_write_miss(this, who, value, offset);
  }
  // "%s: registerRead(@0x%lx) = 0x%x\n" and "%s: registerWrite(@0x%lx, %x)\n".
  void trace_register_read(const char* who, uint32_t value, uint64_t offset) const {
    register_detail::trace_register_read(this, who, value, offset);
  }
  void trace_register_write(const char* who, uint32_t value, uint64_t offset) const {
    register_detail::trace_register_write(this, who, value, offset);
  }

 protected:
  // Hooks of the device behaviours.  A refusal answers the access without
  // reaching the registers (result, and data for a read).
  virtual bool refuse_read(const pv::ReadTransaction&, uint32_t /*offset*/, pv::Tx_Result*, uint32_t* /*data*/) {
    return false;
  }
  virtual bool refuse_write(const pv::WriteTransaction&, uint32_t /*offset*/, uint32_t /*value*/, pv::Tx_Result*) {
    return false;
  }
  // Run after every read that reached registerRead and every write that
  // reached registerWrite, hit or miss, before a miss is answered.
  virtual void after_read(const pv::ReadTransaction&, uint32_t /*offset*/, bool /*hit*/) {}
  virtual void after_write(const pv::WriteTransaction&, uint32_t /*offset*/, bool /*hit*/) {}

  // Whether the device-state child that the component's not-working gate
  // names fully works now; false while it is missing.  The children are fixed
  // once the component is built: the child is looked up until it is found.
  // Test fixtures without such a child answer it themselves.
  virtual bool fully_working() {
    if constexpr (register_detail::has_gate<D>::value) {
      if (working_state_ == nullptr)
        working_state_ = dynamic_cast<const WorkingState*>(this->child(D::kNotWorkingGate.state_child));
    }
    return working_state_ != nullptr && working_state_->fully_works();
  }

  pv::Tx_Result device_read(pv::ReadTransaction& tx) {
    const uint32_t offset = lanes::offset_of(tx);
    pv::Tx_Result refused;
    uint32_t data = 0;
    if (refuse_read(tx, offset, &refused, &data)) {
      if (refused.isOK()) lanes::put_word(tx, data, offset);
      return refused;
    }
    if (gated_out(tx, offset, false)) {
      lanes::put_word(tx, gate_read_value(), offset);
      return pv::Tx_Result::Done;
    }
    uint32_t word = 0;  // what a hit that writes no word, and every miss line, shows
    const bool hit = call_read(tx, offset, word);
    after_read(tx, offset, hit);
    if (hit) {
      lanes::put_word(tx, word, offset, policy().wide_both_halves);
      return pv::Tx_Result::Done;
    }
    return read_miss(tx, offset);
  }

  pv::Tx_Result device_write(pv::WriteTransaction& tx) {
    const uint32_t offset = lanes::offset_of(tx);
    const uint32_t value = lanes::written_word(tx);
    pv::Tx_Result refused;
    if (refuse_write(tx, offset, value, &refused)) return refused;
    if (gated_out(tx, offset, true)) return pv::Tx_Result::Done;
    const bool hit = call_write(tx, offset, value);
    after_write(tx, offset, hit);
    if (hit) return pv::Tx_Result::Done;
    const MissPolicy& p = policy();
    if (p.error_lines) register_detail::trace_transaction_error(this, this->getInstanceName().c_str(), true, offset);
    if (tx.isDebug()) return pv::Tx_Result::Done;
    return apply_exit_rule(p.write) ? pv::Tx_Result::Abort : pv::Tx_Result::Done;
  }

 private:
  D& derived() { return static_cast<D&>(*this); }

  // True when the component's not-working gate answers this bus access: it
  // is no debug access and the device-state child does not fully work (or is
  // missing).  The gate's line is traced as it says.
  bool gated_out(const pv::Transaction& tx, uint32_t offset, bool write) {
    if constexpr (register_detail::has_gate<D>::value) {
      const NotWorkingGate& g = D::kNotWorkingGate;
      if (tx.isDebug() || fully_working()) return false;
      if (g.line == GateLine::Always || derived().verbose) register_detail::trace_not_working(this, g, write, offset);
      return true;
    } else {
      (void)tx, (void)offset, (void)write;
      return false;
    }
  }
  static uint32_t gate_read_value() {
    if constexpr (register_detail::has_gate<D>::value) return D::kNotWorkingGate.read_value;
    return 0;
  }
  static const MissPolicy& policy() {
    if constexpr (register_detail::has_policy<D>::value) {
      return D::kMissPolicy;
    } else {
      static const MissPolicy plain;
      return plain;
    }
  }

  // registerRead in any shape: true for a hit, the value in `word`.
  bool call_read(const pv::Transaction& tx, uint32_t offset, uint32_t& word) {
    using Read = decltype(&D::registerRead);
    D& d = derived();
    if constexpr (std::is_invocable_v<Read, D&, uint32_t, uint32_t*, bool, bool>) {
      return d.registerRead(offset, &word, tx.isPrivileged(), tx.isNormalWorld());
    } else if constexpr (std::is_invocable_v<Read, D&, uint32_t, uint32_t*>) {
      return d.registerRead(offset, &word);
    } else if constexpr (std::is_invocable_v<Read, D&, uint32_t, uint32_t&>) {
      return d.registerRead(offset, word);
    } else {
      word = static_cast<uint32_t>(d.registerRead(offset));
      return true;
    }
  }
  // registerWrite in any shape: true for a hit.
  bool call_write(const pv::Transaction& tx, uint32_t offset, uint32_t value) {
    using Write = decltype(&D::registerWrite);
    D& d = derived();
    if constexpr (std::is_invocable_v<Write, D&, uint32_t, uint32_t, bool, bool>) {
      return d.registerWrite(offset, value, tx.isPrivileged(), tx.isNormalWorld());
    } else if constexpr (std::is_same_v<bool, std::invoke_result_t<Write, D&, uint32_t, uint32_t>>) {
      return d.registerWrite(offset, value);
    } else {
      d.registerWrite(offset, value);
      return true;
    }
  }

  pv::Tx_Result read_miss(pv::ReadTransaction& tx, uint32_t offset) {
    const MissPolicy& p = policy();
    if (p.error_lines) register_detail::trace_transaction_error(this, this->getInstanceName().c_str(), false, offset);
    if (tx.isDebug()) {
      if (p.debug_read == DebugMiss::Zero) lanes::put_word(tx, 0, offset);
      else if (p.debug_read == DebugMiss::ReadValue) lanes::put_word(tx, p.read_value, offset);
      return pv::Tx_Result::Done;
    }
    const bool abort = apply_exit_rule(p.read);
    if (!abort || p.data_on_abort) lanes::put_word(tx, p.read_value, offset);
    return abort ? pv::Tx_Result::Abort : pv::Tx_Result::Done;
  }

  const WorkingState* working_state_ = nullptr;  // the gate's device-state child, once found
};

}  // namespace PRCMU_NMS
