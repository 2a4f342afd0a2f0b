#include "platform/sg_port.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace sg {
namespace port_detail {
uint64_t g_connection_epoch = 1;
}
namespace {
uint64_t g_bind_seq = 0;

bool same_signature(const ConnectorBase* a, const ConnectorBase* b) {
  return typeid(*a) == typeid(*b);
}
}  // namespace

void bump_connection_epoch() { ++port_detail::g_connection_epoch; }

ConnectorBase::~ConnectorBase() { bump_connection_epoch(); }

void ConnectorBase::attach(Port* port, const std::string& name) {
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
  report_undefined_behaviour(port_ ? port_->debugName().c_str() : "(no port)", name_.c_str());
}

const std::vector<ConnectorBase*>& ConnectorBase::resolve_receivers() const {
  receivers_.clear();
  if (port_ == nullptr) {
    if (isBound()) receivers_.push_back(const_cast<ConnectorBase*>(this));
  } else {
    for (Port* p : port_->connection()) {
      ConnectorBase* c = p->findConnector(name_);
      if (c != nullptr && c->isBound() && same_signature(c, this)) receivers_.push_back(c);
    }
    std::stable_sort(receivers_.begin(), receivers_.end(),
                     [](const ConnectorBase* a, const ConnectorBase* b) { return a->bind_seq_ < b->bind_seq_; });
  }
  epoch_ = port_detail::g_connection_epoch;
  return receivers_;
}

Port::~Port() { disconnectAll(); }

void Port::addConnector(const std::string& behaviour, ConnectorBase* connector) {
  if (connector == nullptr) return;
  connector->attach(this, behaviour);
  connectors_.push_back(connector);
}

ConnectorBase* Port::findConnector(const std::string& behaviour) const {
  for (ConnectorBase* c : connectors_)
    if (c->name() == behaviour) return c;
  return nullptr;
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
  if (std::find(peers_.begin(), peers_.end(), other) != peers_.end()) return true;
  peers_.push_back(other);
  other->peers_.push_back(this);
  bump_connection_epoch();
  return true;
}

bool Port::disconnectFrom(Port* other) {
  auto it = std::find(peers_.begin(), peers_.end(), other);
  if (other == nullptr || it == peers_.end()) return false;
  peers_.erase(it);
  auto& theirs = other->peers_;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
  bump_connection_epoch();
  return true;
}

void Port::disconnectAll() {
  while (!peers_.empty()) disconnectFrom(peers_.back());
  bump_connection_epoch();
}

std::vector<Port*> Port::connection() const {
  std::vector<Port*> out{const_cast<Port*>(this)};
  if (peers_.empty()) return out;
  std::unordered_set<const Port*> seen{this};
  for (size_t i = 0; i < out.size(); ++i) {
    for (Port* p : out[i]->peers_) {
      if (seen.insert(p).second) out.push_back(p);
    }
  }
  return out;
}

const std::string& Port::debugName() const {
  if (debug_name_.empty()) {
    static const std::string unnamed = "(unnamed port)";
    return unnamed;
  }
  return debug_name_;
}

}  // namespace sg
