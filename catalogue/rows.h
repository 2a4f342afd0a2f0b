// The facts of a component as rows of one table, ComponentRows<D>, that the
// shared skeleton reads: its catalogue type, its parameters bound to members,
// its registers, its ports (members or ports the skeleton owns) in publishing
// order, the connections between its own ports and its children's, the
// address windows of its decoders, and the classes it expects of its children.
//
// A component gives the table from a static rows() function; the skeleton
// builds, binds, publishes and joins from it, and the conformance test checks
// it against what the component publishes.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "catalogue/catalogue_data.h"
#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/sg_component.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

// Protocols of ports that the skeleton creates itself (the pass-through ports
// of assemblies and the top).
enum class PortProto { Signal, Value, Value_64, Frequency, Voltage, ClockSignal, PVBus, TZSwitchControl, TAC, tlm_frequency };

namespace rows_detail {

template <class T>
struct member_traits;
template <class C, class T>
struct member_traits<T C::*> {
  using owner = C;
  using type = T;
};

template <class T>
struct element {
  using type = T;
  static constexpr unsigned count = 1;
  static constexpr bool array = false;
};
template <class T, size_t N>
struct element<T[N]> {
  using type = T;
  static constexpr unsigned count = static_cast<unsigned>(N);
  static constexpr bool array = true;
};

// Element i of a member port, or of a member port array.
template <class D, auto M>
sg::Port* port_at(D& d, unsigned i) {
  using T = typename member_traits<decltype(M)>::type;
  if constexpr (element<T>::array) {
    return i < element<T>::count ? &(d.*M)[i] : nullptr;
  } else {
    return i == 0 ? &(d.*M) : nullptr;
  }
}

// The behaviour connector a row binds when it names only a method: the one
// behaviour of the protocols that have one, the main one of the others.
template <class P, class = void>
struct main_connector {};
template <class P>
struct main_connector<P, std::void_t<decltype(&P::setValue)>> {
  static constexpr auto value = &P::setValue;
};
template <>
struct main_connector<PRCMU__TZSwitchControl> {
  static constexpr auto value = &PRCMU__TZSwitchControl::routeAccesses;
};
template <>
struct main_connector<PRCMU__PVBusMapperControl> {
  static constexpr auto value = &PRCMU__PVBusMapperControl::remap;
};
template <>
struct main_connector<PRCMU__TimerCallback> {
  static constexpr auto value = &PRCMU__TimerCallback::signal;
};
template <>
struct main_connector<PRCMU__ClockSignal> {
  static constexpr auto value = &PRCMU__ClockSignal::setRate;
};

template <class Method>
struct method_traits;
template <class C, class R, class... A>
struct method_traits<R (C::*)(A...)> {
  using owner = C;
  static constexpr size_t arity = sizeof...(A);
};

// Binds method B on connector K of element i of port member M: an array
// element's method receives the element's index first.
template <class D, auto M, auto K, auto B>
void bind_at(D& d, unsigned i) {
  using T = typename member_traits<decltype(M)>::type;
  using P = typename element<T>::type;
  using Owner = typename method_traits<decltype(B)>::owner;
  auto& connector = static_cast<P*>(port_at<D, M>(d, i))->*K;
  Owner* self = static_cast<Owner*>(&d);
  if constexpr (element<T>::array) {
    connector.bindIndexed(self, B, i);
  } else {
    connector.template bind<B>(self);
  }
}

}  // namespace rows_detail

// One port row: a single port or an array of `count` elements, in publishing
// order.  A row with `member` names a port of the component; one without is a
// port the skeleton creates and owns, of protocol `owned_protocol`.  `bind` binds the
// row's behaviour on element i.  Internal rows are not published: they name a
// port for diagnostics and for connection rows.
template <class D>
struct PortRow {
  const char* name = "";
  sg::PortDirection direction = sg::PortDirection::Slave;
  unsigned count = 1;
  bool array = false;
  bool published = true;
  sg::Port* (*member)(D&, unsigned) = nullptr;
  PortProto owned_protocol = PortProto::Signal;
  void (*bind)(D&, unsigned) = nullptr;
};

// One published port that the skeleton creates and owns, as the port tables of
// assemblies and the top list it; a count above 1 makes an array.
struct OwnedPort {
  const char* name;
  sg::PortDirection direction;
  PortProto protocol;
  unsigned count;
};

// One join: element from_index + k of the source port to element
// to_index + k of the destination, for k below count.  An empty instance
// names this component's own port (a port row, published or internal).
// The source is the port the join is made from.
struct ConnectionRow {
  const char* from;
  const char* from_port;
  unsigned from_index;
  const char* to;
  const char* to_port;
  unsigned to_index;
  unsigned count = 1;
};

// The two joins of a component that serves the bus through a bus slave
// child: its own `port` to the child's pvbus_s, and the child's device to
// its own device port.
inline std::vector<ConnectionRow> bus_slave_joins(const char* slave, const char* port = "pvbus_s") {
  return {{"", port, 0, slave, "pvbus_s", 0}, {slave, "device", 0, "", "device", 0}};
}

// One address window of a decoder child: [first, last] reaches `port` of
// `target` (a child, or this component's own port for "") as
// [target_first, target_last].  Windows of one decoder are laid in row order.
struct WindowRow {
  const char* decoder;
  uint64_t first;
  uint64_t last;
  const char* target;
  const char* port;
  uint64_t target_first;
  uint64_t target_last;
};

// A child's expected class, checked when it is created: a child of another
// class is owned but left out of the wiring and the fan-out.
struct ChildCheck {
  const char* instance;
  bool (*expected)(sg::ComponentBase*);
};

template <class T>
bool is_a(sg::ComponentBase* c) {
  return dynamic_cast<T*>(c) != nullptr;
}

template <class T>
ChildCheck expect(const char* instance) {
  return ChildCheck{instance, &is_a<T>};
}

// ---- recurring wiring ------------------------------------------------------------

// One end of a join: a port of a child, or of this component for the empty
// instance.
struct PortEnd {
  const char* instance;
  const char* port;
  unsigned index = 0;
};
inline PortEnd this_port(const char* port, unsigned index = 0) { return PortEnd{"", port, index}; }
inline PortEnd child_port(const char* child, const char* port, unsigned index = 0) {
  return PortEnd{child, port, index};
}

// A child's joins with its class check, as one maker gives them.
struct ChildWiring {
  std::vector<ConnectionRow> joins;
  ChildCheck check;
};

// A ClockTimer child: counting on `clock`, set and cancelled through this
// component's port `control`, signalling this component's port `callback`
// (an element of a port array where the callback names one; no callback
// join when it is null).
inline ChildWiring timer_wiring(const char* timer, PortEnd clock, const char* control, PortEnd callback) {
  ChildWiring w{{{clock.instance, clock.port, clock.index, timer, "clk_in", 0},
                 {"", control, 0, timer, "timer_control", 0}},
                expect<sg::ClockTimer>(timer)};
  if (callback.port != nullptr)
    w.joins.push_back({timer, "timer_callback", 0, callback.instance, callback.port, callback.index});
  return w;
}
inline ChildWiring timer_wiring(const char* timer, PortEnd clock, const char* control,
                                const char* callback = nullptr) {
  return timer_wiring(timer, clock, control, PortEnd{"", callback});
}

// A ClockDivider child: dividing `clock`, its rate set through this
// component's port `rate` (none for a divider whose ratio is its parameters').
// Its output is the clock of whatever joins child_port(divider, "clk_out").
inline ChildWiring divider_wiring(const char* divider, PortEnd clock, const char* rate = nullptr) {
  ChildWiring w{{{clock.instance, clock.port, clock.index, divider, "clk_in", 0}}, expect<sg::ClockDivider>(divider)};
  if (rate != nullptr) w.joins.push_back({"", rate, 0, divider, "rate", 0});
  return w;
}

// ---- published ports that pass through to children --------------------------------

// One child port a published port passes through to.  Element i of the
// published port meets element first + i of the child's port (elements
// first + i .. first + i + fan_out - 1 with a fan-out), for the first
// `elements` elements (0: all).  An input is joined from the published side,
// an output from the child's side, unless `from_child` or `from_outside`
// says otherwise.
struct InsideJoin {
  const char* child = nullptr;  // nullptr: no join
  const char* port = nullptr;
  unsigned first = 0;
  unsigned elements = 0;
  unsigned fan_out = 1;
  enum class Side : uint8_t { ByDirection, FromChild, FromOutside } side = Side::ByDirection;

  constexpr InsideJoin from_element(unsigned e) const { InsideJoin j = *this; j.first = e; return j; }
  constexpr InsideJoin for_elements(unsigned n) const { InsideJoin j = *this; j.elements = n; return j; }
  constexpr InsideJoin to_each_of(unsigned n) const { InsideJoin j = *this; j.fan_out = n; return j; }
  constexpr InsideJoin made_from_child() const { InsideJoin j = *this; j.side = Side::FromChild; return j; }
  constexpr InsideJoin made_from_outside() const { InsideJoin j = *this; j.side = Side::FromOutside; return j; }

};
constexpr InsideJoin inside(const char* child, const char* port) {
  InsideJoin j;
  j.child = child;
  j.port = port;
  return j;
}

// A published port the skeleton creates, with the child ports it passes
// through to (at most four).
struct PassThroughPort {
  OwnedPort port;
  InsideJoin joins[4];
};
constexpr PassThroughPort published_input(const char* name, PortProto protocol, unsigned count = 1,
                                          InsideJoin a = {}, InsideJoin b = {}, InsideJoin c = {},
                                          InsideJoin d = {}) {
  return PassThroughPort{{name, sg::PortDirection::Slave, protocol, count}, {a, b, c, d}};
}
constexpr PassThroughPort published_output(const char* name, PortProto protocol, unsigned count = 1,
                                           InsideJoin a = {}, InsideJoin b = {}, InsideJoin c = {},
                                           InsideJoin d = {}) {
  return PassThroughPort{{name, sg::PortDirection::Master, protocol, count}, {a, b, c, d}};
}

// The joins of a pass-through port, join by join in row order, element by
// element.
inline void append_inside_joins(const PassThroughPort& p, std::vector<ConnectionRow>& out) {
  for (const InsideJoin& j : p.joins) {
    if (j.child == nullptr) continue;
    const bool from_outside =
        j.side == InsideJoin::Side::ByDirection ? p.port.direction == sg::PortDirection::Slave
                                                : j.side == InsideJoin::Side::FromOutside;
    const unsigned elements = j.elements != 0 ? j.elements : p.port.count;
    for (unsigned i = 0; i < elements; ++i) {
      for (unsigned k = 0; k < j.fan_out; ++k) {
        const unsigned inner = j.first + i * j.fan_out + k;
        if (from_outside)
          out.push_back({"", p.port.name, i, j.child, j.port, inner});
        else
          out.push_back({j.child, j.port, inner, "", p.port.name, i});
      }
    }
  }
}

// ---- decoder windows ---------------------------------------------------------------

// A window of `decoder` whose target sees the addresses as they are.
constexpr WindowRow same_window(const char* decoder, uint64_t first, uint64_t last, const char* target,
                                const char* port) {
  return WindowRow{decoder, first, last, target, port, first, last};
}
// A window of `decoder` whose target sees its addresses moved to start at
// `target_first` (0 unless given).
constexpr WindowRow rebased_window(const char* decoder, uint64_t first, uint64_t last, const char* target,
                                   const char* port, uint64_t target_first = 0) {
  return WindowRow{decoder, first, last, target, port, target_first, target_first + (last - first)};
}

// A child given by the component itself rather than by its catalogue entry,
// for types whose catalogue entry lists no children of theirs (test fixtures).
struct ChildRow {
  const char* instance;
  sg::ComponentFactory* (*factory)();
  const char* filter;  // filter name without "ParameterFilter_", or nullptr
};

// One own parameter: its name, the member that stores it and its id, resolved
// from the global index when the row is made.
template <class D>
struct ParamBinding {
  using Member = std::variant<bool D::*, uint32_t D::*, int32_t D::*, uint64_t D::*, std::string D::*>;
  const char* name;
  Member member;
  uint32_t id;

  template <class M>
  ParamBinding(const char* n, M D::*m) : name(n), member(m), id(id_of(n)) {}

  bool is_text() const { return std::holds_alternative<std::string D::*>(member); }

 private:
  static uint32_t id_of(const char* n) {
    const int index = catalogue::global_param_index(n);
    return index < 0 ? 0u : catalogue::param_id(static_cast<uint32_t>(index));
  }
};

// ---- registers ----------------------------------------------------------------

// A 32-bit member word, or an element of a member array of words.
template <class D>
struct WordRef {
  uint32_t* (*at)(D&, unsigned) = nullptr;
  unsigned index = 0;

  explicit operator bool() const { return at != nullptr; }
  uint32_t& of(D& d) const { return *at(d, index); }
};

namespace rows_detail {
template <class D, auto M>
uint32_t* word_at(D& d, unsigned i) {
  using T = typename member_traits<decltype(M)>::type;
  if constexpr (std::is_array_v<T>) {
    return &(d.*M)[i];
  } else {
    (void)i;
    return &(d.*M);
  }
}

// The hook type of a component's rows: its scoped enum Hook, or NoHook for a
// component whose rows have none.
enum class NoHook : uint8_t { None };
template <class D, class = void>
struct hook_of {
  using type = NoHook;
};
template <class D>
struct hook_of<D, std::enable_if_t<std::is_enum_v<typename D::Hook> &&
                                   !std::is_convertible_v<typename D::Hook, int>>> {
  using type = typename D::Hook;
};
}  // namespace rows_detail

// The word of member M (element i of a member array).
template <auto M>
auto word(unsigned i = 0) {
  using D = typename rows_detail::member_traits<decltype(M)>::owner;
  WordRef<D> w;
  w.at = &rows_detail::word_at<D, M>;
  w.index = i;
  return w;
}

// Which bus directions a register serves.
enum class RegAccess : uint8_t { RW, RO, WO };

// What a write does.  A Word row stores into its own word.  An Alias row
// reads and writes another row's word.  Set, Clear and Toggle rows change a
// group's word (target): OR, AND-NOT, XOR.  A Strobe has no word: its write
// only acts, and a read-only strobe is a constant (its reset value) or a read
// the component answers by the row's hook.  Only Word rows are listed in the
// debug view and restored by a reset; the other kinds have no word of their
// own, unless a row gives one (`word`) for the debug view while it acts on
// `target`.
enum class RegKind : uint8_t { Word, Alias, Set, Clear, Toggle, Strobe };

// One register row.  Rows are made by word_row, alias_row, strobe_row and
// group_of_four; what varies from the maker's row is said with the named
// setters, each of which returns the row changed:
//   word_row(O::X, "X", 0, word<&C::X>()).read_only().with_mask(0xFF)
template <class D>
struct RegisterRow {
  using Hook = typename rows_detail::hook_of<D>::type;

  uint32_t offset = 0;
  const char* name = "";
  uint32_t reset_value = 0;
  WordRef<D> word;    // the row's own word: listed in the debug view, restored at reset
  RegAccess access = RegAccess::RW;
  RegKind kind = RegKind::Word;
  WordRef<D> target;  // the word an access acts on when it is not `word`
  uint32_t mask = 0xFFFFFFFFu;  // bits a write may change (group mask of Set/Clear/Toggle)
  Hook hook{};                  // the component's side effect of this row
  unsigned index = 0;           // the row's member of a family that shares one hook
  const char* read_name = nullptr;  // name in read traces, where it differs
  uint32_t D::*reset_from = nullptr;  // reset value taken from this parameter
  uint32_t D::*mask_from = nullptr;   // a write is first ANDed with this parameter (a run-time mask)
  const char* description = "";

  bool readable() const { return access != RegAccess::WO; }
  bool writable() const { return access != RegAccess::RO; }
  bool listed() const { return static_cast<bool>(word); }
  const char* trace_read_name() const { return read_name != nullptr ? read_name : name; }
  // The word accesses read and change: `target` where the row has one, else its own.
  const WordRef<D>& accessed_word() const { return target ? target : word; }

  // ---- named setters ----------------------------------------------------------
  RegisterRow read_only() const { return with(&RegisterRow::access, RegAccess::RO); }
  RegisterRow write_only() const { return with(&RegisterRow::access, RegAccess::WO); }
  RegisterRow read_write() const { return with(&RegisterRow::access, RegAccess::RW); }
  RegisterRow with_mask(uint32_t m) const { return with(&RegisterRow::mask, m); }
  RegisterRow with_hook(Hook h) const { return with(&RegisterRow::hook, h); }
  RegisterRow with_index(unsigned i) const { return with(&RegisterRow::index, i); }
  RegisterRow with_reset_value(uint32_t v) const { return with(&RegisterRow::reset_value, v); }
  RegisterRow with_read_name(const char* n) const { return with(&RegisterRow::read_name, n); }
  RegisterRow with_reset_from(uint32_t D::*p) const { return with(&RegisterRow::reset_from, p); }
  RegisterRow with_mask_from(uint32_t D::*p) const { return with(&RegisterRow::mask_from, p); }
  RegisterRow with_description(const char* d) const { return with(&RegisterRow::description, d); }
  // A word of its own for the debug view and the reset, beside the word the
  // row acts on.
  RegisterRow listed_as(WordRef<D> w) const { return with(&RegisterRow::word, w); }

 private:
  template <class F, class V>
  RegisterRow with(F RegisterRow::*field, V value) const {
    RegisterRow r = *this;
    r.*field = value;
    return r;
  }
};

// A Word row: its own word `w` and that word's reset value, read and written.
template <class D>
RegisterRow<D> word_row(uint32_t offset, const char* name, uint32_t reset_value, WordRef<D> w) {
  RegisterRow<D> r;
  r.offset = offset;
  r.name = name;
  r.reset_value = reset_value;
  r.word = w;
  return r;
}

// A write-only row acting on another row's word `target`: an Alias reads and
// writes it, a Set, Clear or Toggle changes the bits of the row's mask in it.
template <class D>
RegisterRow<D> alias_row(uint32_t offset, const char* name, RegKind kind, WordRef<D> target) {
  RegisterRow<D> r;
  r.offset = offset;
  r.name = name;
  r.kind = kind;
  r.target = target;
  r.access = RegAccess::WO;
  return r;
}

// A write-only row without a word: a write only runs the row's hook.  Made
// read-only, its read is what the component's hook answers (a read-only
// strobe without such an answer reads the row's reset value, which has no
// word to restore: a constant).
template <class D>
RegisterRow<D> strobe_row(uint32_t offset, const char* name) {
  RegisterRow<D> r;
  r.offset = offset;
  r.name = name;
  r.access = RegAccess::WO;
  r.kind = RegKind::Strobe;
  return r;
}

// The four rows of a group at `base`: +0 writes the word, +4 ORs, +8
// AND-NOTs and +0xC XORs into it, the three aliases write-only.  The setters
// change all four rows.
template <class D>
struct RegisterGroup {
  RegisterRow<D> rows[4];

  const RegisterRow<D>* begin() const { return rows; }
  const RegisterRow<D>* end() const { return rows + 4; }
  RegisterGroup with_mask(uint32_t m) const { return each([m](const RegisterRow<D>& r) { return r.with_mask(m); }); }
  RegisterGroup with_hook(typename RegisterRow<D>::Hook h) const {
    return each([h](const RegisterRow<D>& r) { return r.with_hook(h); });
  }
  RegisterGroup with_index(unsigned i) const {
    return each([i](const RegisterRow<D>& r) { return r.with_index(i); });
  }

 private:
  template <class F>
  RegisterGroup each(F change) const {
    RegisterGroup g = *this;
    for (RegisterRow<D>& r : g.rows) r = change(r);
    return g;
  }
};

template <class D>
RegisterGroup<D> group_of_four(uint32_t base, const char* name, WordRef<D> w, uint32_t reset_value) {
  RegisterGroup<D> g;
  const RegKind kinds[] = {RegKind::Word, RegKind::Set, RegKind::Clear, RegKind::Toggle};
  for (unsigned k = 0; k < 4; ++k) {
    RegisterRow<D>& r = g.rows[k];
    r.offset = base + 4 * k;
    r.name = name;
    r.kind = kinds[k];
    if (k == 0) {
      r.reset_value = reset_value;
      r.word = w;
    } else {
      r.access = RegAccess::WO;
      r.target = w;
    }
  }
  return g;
}

// Appends rows (registers, connections, ...) to a table, in their order.
template <class T, class Rows>
void append_rows(std::vector<T>& out, const Rows& rows) {
  out.insert(out.end(), std::begin(rows), std::end(rows));
}

// ---- the table ------------------------------------------------------------------

namespace rows_detail {
// "Component__X" names catalogue type "X".
constexpr const char* catalogue_type_of(const char* class_name) {
  constexpr char kPrefix[] = "Component__";
  for (size_t i = 0; i + 1 < sizeof kPrefix; ++i)
    if (class_name[i] != kPrefix[i]) return class_name;
  return class_name + sizeof kPrefix - 1;
}
}  // namespace rows_detail

template <class D>
struct ComponentRows {
  // The catalogue type of D: its class name without "Component__".
  ComponentRows() : type(rows_detail::catalogue_type_of(D::kClassName)) {}
  explicit ComponentRows(const char* t) : type(t) {}
  const char* type;  // catalogue type name, e.g. "STUB_FM"
  std::vector<ParamBinding<D>> params;
  std::vector<RegisterRow<D>> registers;
  std::vector<PortRow<D>> ports;
  std::vector<ConnectionRow> connections;
  std::vector<WindowRow> windows;
  // Name of the temporary addressable port that lays the windows (for
  // diagnostics), or nullptr for a generic one.
  const char* window_control = nullptr;
  std::vector<ChildCheck> expected;
  std::vector<ChildRow> own_children;  // instead of the catalogue's, when given
  // Construction steps of the component's own, named by member function:
  // bind_ports binds behaviours that the port rows do not (after the rows'
  // bindings), connect_ports makes joins that are no plain connection and
  // looks up children (after the connection and window rows).
  void (D::*bind_ports)() = nullptr;
  void (D::*connect_ports)() = nullptr;

  // A child's joins, appended to the connections, and its class check.
  void wire(const ChildWiring& w) {
    connections.insert(connections.end(), w.joins.begin(), w.joins.end());
    expected.push_back(w.check);
  }
};

// Row makers for the ports of component D.
template <class D>
struct Ports {
  // A port member (or member array) M, published, with no behaviour of its own.
  template <auto M>
  static PortRow<D> slave(const char* name) {
    return make<M>(name, sg::PortDirection::Slave, true);
  }
  template <auto M>
  static PortRow<D> master(const char* name) {
    return make<M>(name, sg::PortDirection::Master, true);
  }
  // The same with method B bound on the protocol's main connector (setValue,
  // routeAccesses, remap, signal, setRate).
  template <auto M, auto B>
  static PortRow<D> slave(const char* name) {
    return with_behaviour<M, B>(make<M>(name, sg::PortDirection::Slave, true));
  }
  template <auto M, auto B>
  static PortRow<D> master(const char* name) {
    return with_behaviour<M, B>(make<M>(name, sg::PortDirection::Master, true));
  }
  // An internal port, not published.
  template <auto M>
  static PortRow<D> internal(const char* name) {
    return make<M>(name, sg::PortDirection::Slave, false);
  }
  template <auto M, auto B>
  static PortRow<D> internal(const char* name) {
    return with_behaviour<M, B>(make<M>(name, sg::PortDirection::Slave, false));
  }
  // The internal device port M of a bus slave's owner, with the owner's four
  // device behaviours abstract_port__device__read, __write, __debugRead and
  // __debugWrite bound.
  template <auto M>
  static PortRow<D> device(const char* name = "device") {
    PortRow<D> r = make<M>(name, sg::PortDirection::Slave, false);
    r.bind = &bind_device<M>;
    return r;
  }
  // A published port the skeleton creates (count > 1: an array).
  static PortRow<D> owned(const char* name, sg::PortDirection direction, PortProto protocol, unsigned count = 1) {
    PortRow<D> r;
    r.name = name;
    r.direction = direction;
    r.count = count;
    r.array = count > 1;
    r.owned_protocol = protocol;
    return r;
  }
  static PortRow<D> owned(const OwnedPort& p) { return owned(p.name, p.direction, p.protocol, p.count); }
  static PortRow<D> owned(const PassThroughPort& p) { return owned(p.port); }
  // The rows of a table of owned ports, in the table's order.
  template <class Table>
  static std::vector<PortRow<D>> owned_rows(const Table& table) {
    std::vector<PortRow<D>> out;
    for (const OwnedPort& p : table) out.push_back(owned(p));
    return out;
  }
  // The rows of a table of pass-through ports, in the table's order, with
  // their inside joins appended to `joins`.
  template <class Table>
  static std::vector<PortRow<D>> pass_through_rows(const Table& table, std::vector<ConnectionRow>& joins) {
    std::vector<PortRow<D>> out;
    for (const PassThroughPort& p : table) {
      out.push_back(owned(p));
      append_inside_joins(p, joins);
    }
    return out;
  }

 private:
  template <auto M>
  static void bind_device(D& d, unsigned) {
    PRCMU__PVDevice& p = d.*M;
    p.read.bind(&d, &D::abstract_port__device__read);
    p.write.bind(&d, &D::abstract_port__device__write);
    p.debugRead.bind(&d, &D::abstract_port__device__debugRead);
    p.debugWrite.bind(&d, &D::abstract_port__device__debugWrite);
  }
  template <auto M>
  static PortRow<D> make(const char* name, sg::PortDirection direction, bool published) {
    using T = typename rows_detail::member_traits<decltype(M)>::type;
    using E = rows_detail::element<T>;
    static_assert(std::is_base_of_v<sg::Port, typename E::type>, "a port row names a port member");
    PortRow<D> r;
    r.name = name;
    r.direction = direction;
    r.count = E::count;
    r.array = E::array;
    r.published = published;
    r.member = &rows_detail::port_at<D, M>;
    return r;
  }
  template <auto M, auto B>
  static PortRow<D> with_behaviour(PortRow<D> r) {
    using T = typename rows_detail::member_traits<decltype(M)>::type;
    using P = typename rows_detail::element<T>::type;
    r.bind = &rows_detail::bind_at<D, M, rows_detail::main_connector<P>::value, B>;
    return r;
  }
};

}  // namespace PRCMU_NMS
