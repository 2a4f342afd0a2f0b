#include "platform/sg_port.h"

#include <algorithm>
#include <cstring>

namespace sg {
namespace port_detail {
uint64_t g_connection_epoch = 1;
}
namespace {
uint64_t g_bind_seq = 0;
// Mark of the latest connection walk (Port::collectConnection).
uint64_t g_visit = 0;

bool same_name(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

bool same_signature(const ConnectorBase* a, const ConnectorBase* b) {
  return typeid(*a) == typeid(*b);
}
}  // namespace

void ConnectorBase::attach(Port* port, const char* name) {
  port_ = port;
  name_ = name;
  bump_connection_epoch();
}

void ConnectorBase::mark_bound() {
  bind_seq_ = ++g_bind_seq;
  bump_connection_epoch();
}

void ConnectorBase::mark_unbound() {
  bind_seq_ = 0;
  bump_connection_epoch();
}

void ConnectorBase::report_unbound() const {
  report_undefined_behaviour(port_ ? port_->debugName().c_str() : "(no port)", name_);
}

const std::vector<ConnectorBase*>& ConnectorBase::resolve_receivers() const {
  receivers_.clear();
  if (port_ == nullptr || port_->peers_.empty()) {
    if (isBound()) receivers_.push_back(const_cast<ConnectorBase*>(this));
  } else {
    // The walk fills a list kept for the next resolution: nothing here calls
    // out of this file, so no other resolution can start meanwhile.
    static std::vector<Port*> ports;
    port_->collectConnection(ports);
    for (Port* p : ports) {
      ConnectorBase* c = p->counterpart(this);
      if (c == nullptr || !c->isBound() || !same_signature(c, this)) continue;
      // In the order they were bound (binding numbers are unique): an
      // insertion in place, as the lists are short and mostly in order.
      auto at = receivers_.end();
      while (at != receivers_.begin() && (*(at - 1))->bind_seq_ > c->bind_seq_) --at;
      receivers_.insert(at, c);
    }
  }
  epoch_ = port_detail::g_connection_epoch;
  return receivers_;
}

Port::~Port() { disconnectAll(); }

void Port::add_connector_checked(const char* behaviour, ConnectorBase* connector) {
  if (connector == nullptr) return;
  if (connector->port_ != nullptr) {
    report_error("addConnector: behaviour '%s' of port '%s' is already registered as '%s' of port '%s'",
                 behaviour ? behaviour : "", debugName().c_str(), connector->name_,
                 connector->port_->debugName().c_str());
    return;
  }
  addConnector("", connector);
}

ConnectorBase* Port::findConnector(const char* behaviour) const {
  if (behaviour == nullptr) return nullptr;
  for (ConnectorBase* c = first_; c != nullptr; c = c->next_)
    if (same_name(c->name_, behaviour)) return c;
  return nullptr;
}

ConnectorBase* Port::counterpart(const ConnectorBase* c) const {
  // Ports of one protocol register their behaviours in the same order.
  ConnectorBase* at = first_;
  for (uint32_t i = 0; at != nullptr && i < c->slot_; ++i) at = at->next_;
  if (at != nullptr && same_name(at->name_, c->name_)) return at;
  return findConnector(c->name_);
}

bool Port::connectTo(Port* other) {
  if (other == nullptr) {
    report_error("connectTo: port '%s' joined to a null port", debugName().c_str());
    return false;
  }
  if (other == this) {
    report_error("connectTo: port '%s' joined to itself", debugName().c_str());
    return false;
  }
  if (std::strcmp(protocol_, other->protocol_) != 0) {
    report_error("connectTo: cannot join port '%s' (%s) to port '%s' (%s): protocols differ", debugName().c_str(),
                 protocol_, other->debugName().c_str(), other->protocol_);
    return false;
  }
  if (peers_.contains(other)) return true;
  peers_.push_back(other);
  other->peers_.push_back(this);
  bump_connection_epoch();
  return true;
}

bool Port::disconnectFrom(Port* other) {
  if (other == nullptr || !peers_.contains(other)) return false;
  // A join is recorded once on each side.
  peers_.remove(other);
  other->peers_.remove(this);
  bump_connection_epoch();
  return true;
}

void Port::disconnectAll() {
  // From the last join back; each peer forgets this port.
  while (!peers_.empty()) {
    Port* other = peers_.back();
    peers_.pop_back();
    other->peers_.remove(this);
  }
  bump_connection_epoch();
}

std::vector<Port*> Port::connection() const {
  std::vector<Port*> out;
  collectConnection(out);
  return out;
}

void Port::collectConnection(std::vector<Port*>& out) const {
  out.clear();
  out.push_back(const_cast<Port*>(this));
  if (peers_.empty()) return;
  const uint64_t mark = ++g_visit;
  visit_ = mark;
  for (size_t i = 0; i < out.size(); ++i) {
    for (Port* p : out[i]->peers_) {
      if (p->visit_ != mark) {
        p->visit_ = mark;
        out.push_back(p);
      }
    }
  }
}

const std::string& Port::debugName() const {
  if (label_ != nullptr) {
    // An array element: its name is made once, on first demand.
    const std::string& prefix = *label_;
    const std::string index = std::to_string(label_index_);
    debug_name_.clear();
    debug_name_.reserve(prefix.size() + index.size() + 2);
    debug_name_.append(prefix).append(1, '[').append(index).append(1, ']');
    label_.reset();
  }
  if (debug_name_.empty()) {
    static const std::string unnamed = "(unnamed port)";
    return unnamed;
  }
  return debug_name_;
}

}  // namespace sg
