// Ports, connectors and connections.
//
// A port holds one connector per behaviour of its protocol.  Joining ports with
// connectTo makes them one connection (joins are transitive: pass-throughs and
// reversed joins belong to the same connection).  Calling a connector runs the
// behaviour of that name bound on every port of the connection, the caller's
// own port included, in the order the behaviours were bound; a call returning
// a value answers with the first receiver's result.  Receivers are resolved
// when they are first needed after a change of the connection graph, so a
// drive is a loop over a small cached list.
//
// A call that reaches no behaviour runs the connector's quiet default when it
// has one (Value and Value_64 masters) and otherwise reports one diagnostic
// line on standard error (see sg_diag.h) and returns a default-constructed
// result.  Nothing here aborts the process.
//
// Building a port costs no heap memory of its own: behaviour names are the
// string literals the port registers, the connectors are chained through
// themselves, and a published port's debug name is made when first asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/sg_diag.h"

namespace sg {

class Port;

namespace port_detail {
extern uint64_t g_connection_epoch;
}
// Incremented by every change of the connection graph or of a binding.  Read
// inline: the timer scheduler checks it around every callback.
inline uint64_t connection_epoch() { return port_detail::g_connection_epoch; }
inline void bump_connection_epoch() { ++port_detail::g_connection_epoch; }

class ConnectorBase {
 public:
  ConnectorBase() = default;
  ConnectorBase(const ConnectorBase&) = delete;
  ConnectorBase& operator=(const ConnectorBase&) = delete;
  virtual ~ConnectorBase() { bump_connection_epoch(); }

  // True when calling the connector reaches no bound behaviour.
  bool empty() const { return receivers().empty(); }
  bool implemented() const { return !empty(); }
  // True when a behaviour is bound on this connector itself.
  bool isBound() const { return bind_seq_ != 0; }

  Port* port() const { return port_; }
  // The behaviour's name as the port registered it.
  const char* name() const { return name_; }

  // Behaviours reachable through this connector, in binding order.  Inline
  // while the connection graph is unchanged, so that a drive costs a compare
  // and a loop.
  const std::vector<ConnectorBase*>& receivers() const {
    if (__builtin_expect(epoch_ == port_detail::g_connection_epoch, 1)) return receivers_;
    return resolve_receivers();
  }

  // Used by Port::addConnector.  The name must stay valid as long as the
  // connector (a string literal).
  void attach(Port* port, const char* name);

 protected:
  void mark_bound();
  void mark_unbound();
  void report_unbound() const;
  // Looks the receivers up again after a change of the connection graph.
  const std::vector<ConnectorBase*>& resolve_receivers() const;

  // The calling rule of every connector: `call` runs on each receiver (of the
  // connector class Conn) in binding order and the first one's result is the
  // answer; with no receiver the call is reported unless quiet and R{} is
  // returned.  With one receiver nothing is read after the call, so a
  // behaviour may even destroy the calling port (a timer released by its own
  // callback).
  template <class Conn, class R, class Call>
  R call_receivers(bool quiet, const Call& call) const {
    const std::vector<ConnectorBase*>& r = receivers();
    if (r.empty()) {
      if (!quiet) report_unbound();
      if constexpr (!std::is_void_v<R>) return R();
      else return;
    }
    if (r.size() == 1) return call(*static_cast<const Conn*>(r[0]));
    // By index, reading the list afresh for each receiver: a behaviour that
    // changes the connection and drives it again refills the list.
    if constexpr (std::is_void_v<R>) {
      for (size_t i = 0; i < r.size(); ++i) call(*static_cast<const Conn*>(r[i]));
    } else {
      R result = call(*static_cast<const Conn*>(r[0]));
      for (size_t i = 1; i < r.size(); ++i) call(*static_cast<const Conn*>(r[i]));
      return result;
    }
  }

 private:
  friend class Port;
  friend class ConnectorList;

  Port* port_ = nullptr;
  const char* name_ = "(unused connector)";
  ConnectorBase* next_ = nullptr;  // the port's next connector
  uint32_t slot_ = 0;              // position in the port
  uint64_t bind_seq_ = 0;
  mutable uint64_t epoch_ = 0;
  mutable std::vector<ConnectorBase*> receivers_;
};

// The connectors of a port in the order they were added.
class ConnectorList {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ConnectorBase*;
    using difference_type = std::ptrdiff_t;
    using pointer = ConnectorBase* const*;
    using reference = ConnectorBase* const&;
    explicit iterator(ConnectorBase* c) : c_(c) {}
    reference operator*() const { return c_; }
    iterator& operator++() {
      c_ = c_->next_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      c_ = c_->next_;
      return old;
    }
    bool operator==(const iterator& o) const { return c_ == o.c_; }
    bool operator!=(const iterator& o) const { return c_ != o.c_; }

   private:
    ConnectorBase* c_;
  };

  ConnectorList(ConnectorBase* first, size_t size) : first_(first), size_(size) {}
  iterator begin() const { return iterator(first_); }
  iterator end() const { return iterator(nullptr); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The connector at position i (a walk along the list), or null past the end.
  ConnectorBase* operator[](size_t i) const {
    ConnectorBase* c = first_;
    while (c != nullptr && i-- > 0) c = c->next_;
    return c;
  }

 private:
  ConnectorBase* first_;
  size_t size_;
};

class DirectedConnectorBase : public ConnectorBase {
 public:
  // Marks a behaviour that is served only to the port's own connection and
  // never forwarded further.  Connections in this layer are explicit joins, so
  // the mark is recorded for inspection and changes no routing.
  void setLocalOnly(bool local) { local_only_ = local; }
  bool isLocalOnly() const { return local_only_; }

 private:
  bool local_only_ = false;
};

template <class Sig>
class SlaveConnector;

// A connector of one behaviour.  A member function bound with bind(obj,
// method) is called without a std::function in between, which keeps the
// per-call cost of the hot paths (bus device behaviours, timer callbacks) to
// one indirect call; any other callable goes through std::function.
template <class R, class... A>
class SlaveConnector<R(A...)> : public DirectedConnectorBase {
 public:
  using Fn = std::function<R(A...)>;

  void bind(Fn fn) {
    fn_ = std::move(fn);
    obj_ = nullptr;
    invoke_ = fn_ ? &call_function : nullptr;
    if (fn_) mark_bound(); else mark_unbound();
  }
  // The object may be of a class derived from the method's.
  template <class T, class U>
  void bind(U* obj, R (T::*method)(A...)) {
    T* self = obj;
    fn_ = Fn();
    obj_ = self;
    // Converting back to the original type gives the original pointer.
    pmf_ = reinterpret_cast<OpaqueMethod>(method);
    invoke_ = &call_member<T>;
    mark_bound();
  }
  // The same for a method known at compile time, bind<&T::method>(obj): a
  // call is one indirect call to the method, with nothing decoded per call.
  template <auto Method, class T>
  void bind(T* obj) {
    fn_ = Fn();
    obj_ = obj;
    invoke_ = &call_fixed<T, Method>;
    mark_bound();
  }
  // Binds a behaviour of a port-array element: the method receives the
  // element's index as its first argument.  An index of integer or enum type
  // is kept in the connector (no std::function).
  template <class T, class I>
  void bindIndexed(T* obj, R (T::*method)(I, A...), I index) {
    if constexpr ((std::is_integral_v<I> || std::is_enum_v<I>) && sizeof(I) <= sizeof(uint32_t)) {
      fn_ = Fn();
      obj_ = obj;
      // Kept in pmf_'s storage; converting back gives the original pointer.
      const OpaqueIndexed<I> opaque = reinterpret_cast<OpaqueIndexed<I>>(method);
      static_assert(sizeof opaque == sizeof pmf_, "member function pointers of one size");
      std::memcpy(&pmf_, &opaque, sizeof opaque);
      index_ = static_cast<uint32_t>(index);
      invoke_ = &call_indexed<T, I>;
      mark_bound();
    } else {
      bind(Fn([obj, method, index](A... a) -> R { return (obj->*method)(index, a...); }));
    }
  }
  void unbind() { bind(Fn()); }

  // A quiet connector does nothing (and returns R{}) when nothing is bound,
  // instead of reporting an undefined behaviour.
  void setQuietWhenUnbound(bool quiet) { quiet_ = quiet; }

  R operator()(A... a) const {
    return call_receivers<SlaveConnector, R>(quiet_, [&](const SlaveConnector& c) -> R { return c.call(a...); });
  }

  // The connector whose behaviour a call reaches first, or null when none is
  // bound.  Valid until the connection graph or a binding changes
  // (connection_epoch()).
  const SlaveConnector* target() const {
    const std::vector<ConnectorBase*>& r = receivers();
    return r.empty() ? nullptr : static_cast<const SlaveConnector*>(r[0]);
  }
  // Runs the behaviour bound on this connector itself (which must be bound).
  R call(A... a) const { return invoke_(this, a...); }
  // True when this connector itself holds the method bound with
  // bind<Method>(obj): a caller that finds a connection's receivers to be
  // known behaviours may run them directly, in the same order.
  template <auto Method, class T>
  bool isBoundTo(const T* obj) const {
    return obj_ == static_cast<const void*>(obj) && invoke_ == &call_fixed<T, Method>;
  }

 private:
  using Invoker = R (*)(const SlaveConnector*, A...);
  struct Opaque {};
  using OpaqueMethod = R (Opaque::*)(A...);
  template <class I>
  using OpaqueIndexed = R (Opaque::*)(I, A...);
  static R call_function(const SlaveConnector* c, A... a) { return c->fn_(a...); }
  template <class T, auto Method>
  static R call_fixed(const SlaveConnector* c, A... a) {
    return (static_cast<T*>(c->obj_)->*Method)(a...);
  }
  template <class T>
  static R call_member(const SlaveConnector* c, A... a) {
    T* const obj = static_cast<T*>(c->obj_);
    const auto method = reinterpret_cast<R (T::*)(A...)>(c->pmf_);
    return (obj->*method)(a...);
  }
  template <class T, class I>
  static R call_indexed(const SlaveConnector* c, A... a) {
    T* const obj = static_cast<T*>(c->obj_);
    OpaqueIndexed<I> opaque;
    std::memcpy(&opaque, &c->pmf_, sizeof opaque);
    const auto method = reinterpret_cast<R (T::*)(I, A...)>(opaque);
    return (obj->*method)(static_cast<I>(c->index_), a...);
  }

  Fn fn_;
  void* obj_ = nullptr;
  OpaqueMethod pmf_ = nullptr;
  Invoker invoke_ = nullptr;
  bool quiet_ = false;
  uint32_t index_ = 0;  // the element index of bindIndexed
};

// The ports a port is joined to, in joining order.  The first two are held
// in place, so that the usual join costs no heap memory.
class PeerList {
 public:
  PeerList() = default;
  PeerList(const PeerList&) = delete;
  PeerList& operator=(const PeerList&) = delete;
  ~PeerList() {
    if (data_ != inline_) delete[] data_;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Port* operator[](size_t i) const { return data_[i]; }
  Port* back() const { return data_[size_ - 1]; }
  Port* const* begin() const { return data_; }
  Port* const* end() const { return data_ + size_; }
  bool contains(const Port* p) const {
    for (uint32_t i = 0; i < size_; ++i)
      if (data_[i] == p) return true;
    return false;
  }
  void push_back(Port* p) {
    if (size_ == capacity_) grow();
    data_[size_++] = p;
  }
  void pop_back() { --size_; }
  // Removes every occurrence of p; false when there was none.
  bool remove(const Port* p) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < size_; ++i)
      if (data_[i] != p) data_[kept++] = data_[i];
    const bool found = kept != size_;
    size_ = kept;
    return found;
  }

 private:
  void grow() {
    Port** bigger = new Port*[2 * capacity_];
    for (uint32_t i = 0; i < size_; ++i) bigger[i] = data_[i];
    if (data_ != inline_) delete[] data_;
    data_ = bigger;
    capacity_ *= 2;
  }

  Port* inline_[2] = {nullptr, nullptr};
  Port** data_ = inline_;
  uint32_t size_ = 0;
  uint32_t capacity_ = 2;
};

class Port {
 public:
  explicit Port(const char* protocol) : protocol_(protocol) {}
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;
  virtual ~Port();

  // Registers the connector of a behaviour.  The name is kept as given, so it
  // must outlive the port: ports register string literals.  A connector
  // belongs to one port; registering it again is reported and ignored.
  void addConnector(const char* behaviour, ConnectorBase* connector) {
    if (connector == nullptr || behaviour == nullptr || connector->port_ != nullptr) {
      add_connector_checked(behaviour, connector);
      return;
    }
    // A connector never registered is linked to no other.
    connector->port_ = this;
    connector->name_ = behaviour;
    connector->slot_ = connector_count_++;
    if (last_ != nullptr) last_->next_ = connector;
    else first_ = connector;
    last_ = connector;
    bump_connection_epoch();
  }
  // Connector of a behaviour by name, or null.
  ConnectorBase* findConnector(const char* behaviour) const;
  ConnectorBase* findConnector(const std::string& behaviour) const { return findConnector(behaviour.c_str()); }
  ConnectorList connectors() const { return ConnectorList(first_, connector_count_); }

  // Joins two ports of the same protocol into one connection.  Joining ports
  // of different protocols, or a port to itself, is reported and refused.
  bool connectTo(Port* other);
  bool connectTo(Port& other) { return connectTo(&other); }
  bool disconnectFrom(Port* other);
  bool disconnectFrom(Port& other) { return disconnectFrom(&other); }
  void disconnectAll();

  const char* protocol() const { return protocol_; }
  const PeerList& peers() const { return peers_; }
  // Every port of this port's connection, this one first.
  std::vector<Port*> connection() const;
  // The same into `out` (cleared first), which keeps its capacity.
  void collectConnection(std::vector<Port*>& out) const;

  // Name used in diagnostics ("PRCMU.prcmu_p1.pvbus").
  const std::string& debugName() const;
  void setDebugName(std::string name) {
    debug_name_ = std::move(name);
    label_.reset();
  }
  // Names the port as element `index` of an array: its debug name is
  // "<prefix>[<index>]", made when first asked.  The prefix is shared by the
  // array's elements.
  void setDebugName(std::shared_ptr<const std::string> prefix, unsigned index) {
    label_ = std::move(prefix);
    label_index_ = index;
  }

 private:
  friend class ConnectorBase;
  // addConnector for a null connector or name, or a connector registered before.
  void add_connector_checked(const char* behaviour, ConnectorBase* connector);
  // The connector of this port that answers for `c` of a port of the same
  // connection: the one at the same position when its name matches, else the
  // one of the same name.
  ConnectorBase* counterpart(const ConnectorBase* c) const;

  const char* protocol_;
  ConnectorBase* first_ = nullptr;
  ConnectorBase* last_ = nullptr;
  uint32_t connector_count_ = 0;
  uint32_t label_index_ = 0;
  mutable uint64_t visit_ = 0;  // mark of the connection walk
  PeerList peers_;
  mutable std::string debug_name_;
  mutable std::shared_ptr<const std::string> label_;
};

}  // namespace sg
