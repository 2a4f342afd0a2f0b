#include "platform/pv_remap.h"

#include <algorithm>

#include "platform/sg_diag.h"

namespace pv {
namespace detail {

TicketRef::TicketRef(Ticket* t) : t_(t) {
  if (t_ != nullptr) ++t_->refs_;
}

TicketRef::TicketRef(const TicketRef& other) : t_(other.t_) {
  if (t_ != nullptr) ++t_->refs_;
}

TicketRef& TicketRef::operator=(const TicketRef& other) {
  if (this != &other) {
    TicketRef copy(other);
    std::swap(t_, copy.t_);
  }
  return *this;
}

TicketRef& TicketRef::operator=(TicketRef&& other) noexcept {
  if (this != &other) {
    reset();
    t_ = other.t_;
    other.t_ = nullptr;
  }
  return *this;
}

TicketRef::~TicketRef() { reset(); }

void TicketRef::reset() {
  Ticket* t = t_;
  t_ = nullptr;
  if (t != nullptr && --t->refs_ == 0) delete t;
}

void Ticket::invalidate() {
  if (!valid_) return;
  valid_ = false;
  // Dependents are invalidated after the list is taken over, so a dependent
  // that goes away meanwhile cannot disturb the walk.
  std::vector<TicketRef> deps;
  deps.swap(dependents_);
  for (TicketRef& d : deps) d->invalidate();
}

void Ticket::addDependent(Ticket* t) {
  if (t == nullptr || t == this) return;
  if (!valid_) {
    t->invalidate();
    return;
  }
  dependents_.emplace_back(t);
  if (dependents_.size() >= prune_at_) {
    drop_dead_dependents();
    prune_at_ = std::max<size_t>(16, 2 * dependents_.size());
  }
}

// A dependent that is already invalid, or that nothing but this list holds,
// can no longer be observed: drop it.
void Ticket::drop_dead_dependents() {
  dependents_.erase(std::remove_if(dependents_.begin(), dependents_.end(),
                                   [](const TicketRef& d) { return !d->valid() || d->references() == 1; }),
                    dependents_.end());
}

TicketSource::TicketSource() : current_(new Ticket) {}

TicketSource::~TicketSource() { current_->invalidate(); }

void TicketSource::revoke() {
  ++revocations_;
  TicketRef old = current_;
  current_ = TicketRef(new Ticket);
  old->invalidate();
}

}  // namespace detail

void PendingRemapDecisionGroupList::push_back(const PendingRemapDecisionGroup& entry) {
  if (size_ == kCapacity) {
    if (!overflowed_)
      sg::report_error("remap: more than %zu decision groups registered with one answer; the answer is used once "
                       "and not remembered",
                       kCapacity);
    overflowed_ = true;
    return;
  }
  items_[size_++] = entry;
}

}  // namespace pv
