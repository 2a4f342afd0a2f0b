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
// port the skeleton creates and owns (protocol `owned`).  `bind` binds the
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
  PortProto owned = PortProto::Signal;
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
// only acts.  Only Word rows are listed in the debug view and restored by a
// reset; the other kinds have no word of their own, unless a row gives one
// (`word`) for the debug view while it acts on `target`.
enum class RegKind : uint8_t { Word, Alias, Set, Clear, Toggle, Strobe };

template <class D>
struct RegisterRow {
  uint32_t offset = 0;
  const char* name = "";
  uint32_t reset_value = 0;
  WordRef<D> word;    // the row's own word: listed in the debug view, restored at reset
  RegAccess access = RegAccess::RW;
  RegKind kind = RegKind::Word;
  WordRef<D> target;  // the word an access acts on when it is not `word`
  uint32_t mask = 0xFFFFFFFFu;  // bits a write may change (group mask of Set/Clear/Toggle)
  int hook = 0;                 // the component's side effect of this row
  const char* read_name = nullptr;  // name in read traces, where it differs
  uint32_t D::*reset_from = nullptr;  // reset value taken from this parameter
  uint32_t D::*mask_from = nullptr;   // a write is first ANDed with this parameter (a run-time mask)
  const char* description = "";

  bool readable() const { return access != RegAccess::WO; }
  bool writable() const { return access != RegAccess::RO; }
  bool listed() const { return static_cast<bool>(word); }
  const char* trace_read_name() const { return read_name != nullptr ? read_name : name; }
  // The word accesses read and change.
  const WordRef<D>& acted() const { return target ? target : word; }
};

// A Word row: its own word `w` and that word's reset value, the directions it
// serves and the bits a write keeps.
template <class D>
RegisterRow<D> word_row(uint32_t offset, const char* name, uint32_t reset_value, WordRef<D> w,
                        RegAccess access = RegAccess::RW, uint32_t mask = 0xFFFFFFFFu) {
  RegisterRow<D> r;
  r.offset = offset;
  r.name = name;
  r.reset_value = reset_value;
  r.word = w;
  r.access = access;
  r.mask = mask;
  return r;
}

// A row acting on another row's word `target`: an Alias reads and writes
// it, a Set, Clear or Toggle changes the bits of `mask` in it.
template <class D>
RegisterRow<D> alias_row(uint32_t offset, const char* name, RegKind kind, WordRef<D> target,
                         RegAccess access = RegAccess::WO, uint32_t mask = 0xFFFFFFFFu, int hook = 0) {
  RegisterRow<D> r;
  r.offset = offset;
  r.name = name;
  r.kind = kind;
  r.target = target;
  r.access = access;
  r.mask = mask;
  r.hook = hook;
  return r;
}

// A write-only row without a word: a write only runs its hook.
template <class D>
RegisterRow<D> strobe_row(uint32_t offset, const char* name, int hook) {
  RegisterRow<D> r;
  r.offset = offset;
  r.name = name;
  r.access = RegAccess::WO;
  r.kind = RegKind::Strobe;
  r.hook = hook;
  return r;
}

// A group of four at `base` on `word` (+0 write, +4 OR, +8 AND-NOT, +0xC XOR,
// the three aliases write-only), each keeping the bits of `mask`.
template <class D>
std::vector<RegisterRow<D>> group_of_four(uint32_t base, const char* name, WordRef<D> w, uint32_t reset_value,
                                          uint32_t mask = 0xFFFFFFFFu) {
  std::vector<RegisterRow<D>> out(4);
  const RegKind kinds[] = {RegKind::Word, RegKind::Set, RegKind::Clear, RegKind::Toggle};
  for (unsigned k = 0; k < 4; ++k) {
    RegisterRow<D>& r = out[k];
    r.offset = base + 4 * k;
    r.name = name;
    r.kind = kinds[k];
    r.mask = mask;
    if (k == 0) {
      r.reset_value = reset_value;
      r.word = w;
    } else {
      r.access = RegAccess::WO;
      r.target = w;
    }
  }
  return out;
}

// Appends rows (registers, connections, ...) to a table, in their order.
template <class T, class Rows>
void append_rows(std::vector<T>& out, const Rows& rows) {
  out.insert(out.end(), std::begin(rows), std::end(rows));
}

// ---- the table ------------------------------------------------------------------

template <class D>
struct ComponentRows {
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
    r.owned = protocol;
    return r;
  }
  static PortRow<D> owned(const OwnedPort& p) { return owned(p.name, p.direction, p.protocol, p.count); }
  // The rows of a table of owned ports, in the table's order.
  template <class Table>
  static std::vector<PortRow<D>> owned_rows(const Table& table) {
    std::vector<PortRow<D>> out;
    for (const OwnedPort& p : table) out.push_back(owned(p));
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
