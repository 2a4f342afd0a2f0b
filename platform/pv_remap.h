// Routing decisions of bus mappers: the request a mapper puts to its owner,
// the decision groups with which an owner registers its answers, and the
// validity records ("tickets") behind every remembered answer.
//
// A remembered answer stays in force until something it was registered with is
// revoked: a decision group (revokeAll), the mapper's bus map
// (allBusMapChanging), a bus slave's access map (setAccess).  Each of those is a
// ticket source: it hands out its current ticket, and revoking marks that ticket
// and everything registered as depending on it invalid and starts a fresh one.
// A mapper's decision depends on the tickets of its groups and of its bus map;
// a remembered route depends on the decisions and slave maps on its way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/pv_types.h"

namespace pv {

namespace detail {

class Ticket;

// Counted reference to a ticket.
class TicketRef {
 public:
  TicketRef() = default;
  explicit TicketRef(Ticket* t);
  TicketRef(const TicketRef& other);
  TicketRef(TicketRef&& other) noexcept : t_(other.t_) { other.t_ = nullptr; }
  TicketRef& operator=(const TicketRef& other);
  TicketRef& operator=(TicketRef&& other) noexcept;
  ~TicketRef();

  Ticket* get() const { return t_; }
  Ticket* operator->() const { return t_; }
  explicit operator bool() const { return t_ != nullptr; }
  void reset();

 private:
  Ticket* t_ = nullptr;
};

// Validity of one remembered answer.  Invalidating a ticket invalidates every
// ticket registered as depending on it; an invalid ticket never becomes valid
// again.
class Ticket {
 public:
  Ticket() = default;
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

  bool valid() const { return valid_; }
  // Where the validity is kept, for a holder that reads it on every use (it
  // lives as long as the ticket).
  const bool* validity() const { return &valid_; }
  void invalidate();
  // `t` becomes invalid when this one does (at once when this one already is).
  void addDependent(Ticket* t);

  uint32_t references() const { return refs_; }
  size_t dependentCount() const { return dependents_.size(); }

 private:
  friend class TicketRef;
  void drop_dead_dependents();

  uint32_t refs_ = 0;
  bool valid_ = true;
  std::vector<TicketRef> dependents_;
  size_t prune_at_ = 16;
};

// Something whose change revokes answers: it hands out its current ticket and,
// when revoked, invalidates it and starts a new one.  Destroying a source
// revokes it.
class TicketSource {
 public:
  TicketSource();
  TicketSource(const TicketSource&) = delete;
  TicketSource& operator=(const TicketSource&) = delete;
  ~TicketSource();

  Ticket* current() const { return current_.get(); }
  void revoke();
  // Number of revocations so far.
  uint64_t revocations() const { return revocations_; }

 private:
  TicketRef current_;
  uint64_t revocations_ = 0;
};

}  // namespace detail

// What a group's registerDecisionPending() returns: the group's standing at the
// moment of registration.  When the group is revoked before the mapper stores
// the answer, the answer is used for the access that asked and not remembered.
class PendingRemapDecision {
 public:
  PendingRemapDecision() = default;
  // True when the group has been revoked since the registration.
  bool revoked() const { return ticket_ && !ticket_->valid(); }
  // The group's ticket at the registration; the mapper that stores the answer
  // makes the answer depend on it.
  detail::Ticket* ticket() const { return ticket_.get(); }

 private:
  friend class RemapDecisionGroup;
  explicit PendingRemapDecision(detail::TicketRef t) : ticket_(std::move(t)) {}

  detail::TicketRef ticket_;
};

// A set of remembered decisions that an owner revokes together.  An owner
// registers a decision with a group while a mapper asks it (see RemapRequest);
// revokeAll() makes every mapper forget every answer registered with the group,
// so that the next access asks again.
class RemapDecisionGroup {
 public:
  RemapDecisionGroup() = default;
  RemapDecisionGroup(const RemapDecisionGroup&) = delete;
  RemapDecisionGroup& operator=(const RemapDecisionGroup&) = delete;

  PendingRemapDecision registerDecisionPending() { return PendingRemapDecision(detail::TicketRef(source_.current())); }
  void revokeAll() { source_.revoke(); }

  // Number of revokeAll calls so far.
  uint64_t revocations() const { return source_.revocations(); }

 private:
  detail::TicketSource source_;
};

// A group together with the record its registerDecisionPending() returned.
struct PendingRemapDecisionGroup {
  PendingRemapDecisionGroup() = default;
  PendingRemapDecisionGroup(RemapDecisionGroup* group_, PendingRemapDecision record_)
      : group(group_), record(std::move(record_)) {}

  RemapDecisionGroup* group = nullptr;
  PendingRemapDecision record;
};

// The request's list of pending decision groups.  It holds up to kCapacity
// entries; a decision registered with more groups is used for the access that
// asked and not remembered (reported once per request).
class PendingRemapDecisionGroupList {
 public:
  static constexpr size_t kCapacity = 8;

  void push_back(const PendingRemapDecisionGroup& entry);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const PendingRemapDecisionGroup& operator[](size_t i) const { return items_[i]; }
  const PendingRemapDecisionGroup* begin() const { return items_; }
  const PendingRemapDecisionGroup* end() const { return items_ + size_; }
  // True when an entry did not fit.
  bool overflowed() const { return overflowed_; }

 private:
  PendingRemapDecisionGroup items_[kCapacity];
  size_t size_ = 0;
  bool overflowed_ = false;
};

// The question a mapper asks its owner through remap(pv::RemapRequest&) when it
// has no remembered answer for an access.  The owner answers an output number
// of the mapper, 0xfffffffe (-2: the mapper answers the access as ignored) or
// 0xffffffff (-1: aborted).  The answer is remembered for exactly what the
// request shows: the address, the direction, the debug flag and the memory
// attributes (world, privilege, master identity); the access width is not part
// of the question.  Attributes changed here (setMasterID) travel on with the
// access and with every later access that the answer serves.
class RemapRequest {
 public:
  RemapRequest(uint64_t address, bool is_read, bool is_debug, const MemoryAttributes& attributes)
      : address_(address), attributes_(attributes), read_(is_read), debug_(is_debug) {}
  RemapRequest(const RemapRequest&) = delete;
  RemapRequest& operator=(const RemapRequest&) = delete;

  // The access's own address at the mapper (unsigned 64-bit).
  uint64_t getAddress() const { return address_; }
  bool isRead() const { return read_; }
  bool isWrite() const { return !read_; }
  bool isDebug() const { return debug_; }

  MemoryAttributes& getMemoryAttributes() { return attributes_; }
  const MemoryAttributes& getMemoryAttributes() const { return attributes_; }

  // Registering a decision with a group: append the group together with what
  // its registerDecisionPending() returns.
  PendingRemapDecisionGroupList& getPendingRemapDecisionGroups() { return pending_; }
  const PendingRemapDecisionGroupList& getPendingRemapDecisionGroups() const { return pending_; }

 private:
  uint64_t address_;
  MemoryAttributes attributes_;
  bool read_;
  bool debug_;
  PendingRemapDecisionGroupList pending_;
};

}  // namespace pv
