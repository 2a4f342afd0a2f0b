// The scheduler of the ClockTimers on the SystemC kernel (see
// timing_scheduler.h).
// sc_spawn is declared only with dynamic processes enabled.
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include "platform/timing_scheduler.h"

#include <systemc>

#include "platform/timing.h"

namespace sg {

// The timer's side of a delivery, defined here so that it is inlined into the
// scheduler's per-tick path.
inline uint32_t ClockTimer::call_back(uint64_t epoch) {
  state_ = State::Firing;
  // With one behaviour in the connection the call goes straight to it (the
  // connection's calling rule reads nothing after that call either); with none
  // or several, through the connector, which reports or calls them all.
  if (cb_epoch_ != epoch) resolve_callback(epoch);
  return cb_direct_ != nullptr ? cb_direct_->call() : call_back_through_connector();
}

namespace timing_detail {

Scheduler& Scheduler::instance() {
  // Never destroyed: the kernel keeps the process and the event to the end of
  // the process, and timers may be destroyed during static destruction.
  static Scheduler* s = new Scheduler();
  return *s;
}

uint64_t Scheduler::now() { return sc_core::sc_time_stamp().value(); }

uint64_t Scheduler::units_per_second() {
  // One second in resolution units; the kernel computes it exactly for every
  // power-of-ten resolution.
  static const uint64_t units = sc_core::sc_time(1, sc_core::SC_SEC).value();
  return units;
}

void Scheduler::add(ClockTimer* t) {
  t->registry_index_ = timers_.size();
  timers_.push_back(t);
}

void Scheduler::remove(ClockTimer* t) {
  unschedule(t);
  if (firing_ == t) firing_ = nullptr;
  const size_t i = t->registry_index_;
  if (i < timers_.size() && timers_[i] == t) {
    timers_[i] = timers_.back();
    timers_[i]->registry_index_ = i;
    timers_.pop_back();
  }
  t->registry_index_ = SIZE_MAX;
}

// ---- batches by instant

inline void Scheduler::place(size_t i, Batch* b) {
  heap_[i] = b;
  b->heap_index = i;
}

void Scheduler::sift_up(size_t i) {
  Batch* const b = heap_[i];
  while (i > 0) {
    const size_t parent = (i - 1) / 2;
    if (heap_[parent]->due <= b->due) break;
    place(i, heap_[parent]);
    i = parent;
  }
  place(i, b);
}

void Scheduler::sift_down(size_t i) {
  const size_t n = heap_.size();
  Batch* const b = heap_[i];
  for (;;) {
    size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && heap_[child + 1]->due < heap_[child]->due) ++child;
    if (b->due <= heap_[child]->due) break;
    place(i, heap_[child]);
    i = child;
  }
  place(i, b);
}

void Scheduler::heap_push(Batch* b) {
  heap_.push_back(b);
  sift_up(heap_.size() - 1);
}

void Scheduler::heap_erase(Batch* b) {
  const size_t i = b->heap_index;
  Batch* const last = heap_.back();
  heap_.pop_back();
  b->heap_index = Batch::kNowhere;
  if (last == b) return;
  place(i, last);
  if (i > 0 && last->due < heap_[(i - 1) / 2]->due)
    sift_up(i);
  else
    sift_down(i);
}

inline uint64_t Scheduler::earliest_due() const {
  if (front_ != nullptr) return front_->due;
  return heap_.empty() ? kNever : heap_[0]->due;
}

inline void Scheduler::insert_batch(Batch* b) {
  if (front_ == nullptr) {
    if (heap_.empty() || b->due <= heap_[0]->due) {
      front_ = b;
      b->heap_index = Batch::kFront;
    } else {
      heap_push(b);
    }
  } else if (b->due < front_->due) {
    heap_push(front_);
    front_ = b;
    b->heap_index = Batch::kFront;
  } else {
    heap_push(b);
  }
}

inline void Scheduler::erase_batch(Batch* b) {
  if (b == front_) {
    front_ = nullptr;
    b->heap_index = Batch::kNowhere;
  } else {
    heap_erase(b);
  }
}

// The batch of the present instant with every other batch of that instant
// merged into it, in the front slot (no batch in the heap is due as early);
// null when nothing is due.
inline Batch* Scheduler::take_due(uint64_t now) {
  Batch* b = front_;
  if (b != nullptr) {
    if (b->due > now) return nullptr;
  } else {
    if (heap_.empty() || heap_[0]->due > now) return nullptr;
    b = heap_[0];
    heap_erase(b);
    front_ = b;
    b->heap_index = Batch::kFront;
  }
  while (!heap_.empty() && heap_[0]->due <= now) {
    Batch* more = heap_[0];
    heap_erase(more);
    merge_into(b, more);
    free_batch(more);
  }
  b->due = now;
  return b;
}

// ---- timers in batches

inline Batch* Scheduler::new_batch(uint64_t due) {
  Batch* b = free_;
  if (b != nullptr)
    free_ = b->next_free;
  else
    b = new Batch();  // kept for reuse, like the scheduler itself
  b->due = due;
  b->head = b->tail = nullptr;
  return b;
}

inline void Scheduler::free_batch(Batch* b) {
  if (last_ == b) last_ = nullptr;
  b->next_free = free_;
  free_ = b;
}

inline Batch* Scheduler::batch_for(uint64_t due) {
  if (last_ != nullptr && last_->due == due) return last_;
  if (firing_batch_ != nullptr && firing_batch_->due == due) return firing_batch_;
  if (front_ != nullptr && front_->due == due) return front_;
  if (!heap_.empty() && heap_[0]->due == due) return heap_[0];
  Batch* b = new_batch(due);
  insert_batch(b);
  return b;
}

inline void Scheduler::link_last(Batch* b, ClockTimer* t) {
  t->prev_ = b->tail;
  t->next_ = nullptr;
  if (b->tail != nullptr)
    b->tail->next_ = t;
  else
    b->head = t;
  b->tail = t;
  t->batch_ = b;
  last_ = b;
  // Re-armed for the instant being delivered: called back again in it.
  if (b == firing_batch_ && cursor_ == nullptr) cursor_ = t;
}

void Scheduler::link(Batch* b, ClockTimer* t) {
  // Arming order: a new arm goes last; a timer moved by a rate change keeps
  // its place among those armed after it.  (Only re-arms by a callback's
  // result reach the batch being delivered, and they are the newest.)
  ClockTimer* after = b->tail;
  while (after != nullptr && after->seq_ > t->seq_ && b != firing_batch_) after = after->prev_;
  if (after == b->tail) {
    link_last(b, t);
    return;
  }
  ClockTimer* before = after != nullptr ? after->next_ : b->head;
  t->prev_ = after;
  t->next_ = before;
  if (after != nullptr)
    after->next_ = t;
  else
    b->head = t;
  before->prev_ = t;
  t->batch_ = b;
  last_ = b;
}

void Scheduler::unlink(ClockTimer* t) {
  Batch* b = t->batch_;
  if (t == cursor_) cursor_ = t->next_;
  if (t->prev_ != nullptr)
    t->prev_->next_ = t->next_;
  else
    b->head = t->next_;
  if (t->next_ != nullptr)
    t->next_->prev_ = t->prev_;
  else
    b->tail = t->prev_;
  t->prev_ = t->next_ = nullptr;
  t->batch_ = nullptr;
  if (b->head == nullptr && b != firing_batch_) {
    erase_batch(b);
    free_batch(b);
  }
}

void Scheduler::merge_into(Batch* into, Batch* from) {
  ClockTimer* a = into->head;
  ClockTimer* c = from->head;
  ClockTimer* head = nullptr;
  ClockTimer* tail = nullptr;
  while (a != nullptr || c != nullptr) {
    ClockTimer* n;
    if (c == nullptr || (a != nullptr && a->seq_ < c->seq_)) {
      n = a;
      a = a->next_;
    } else {
      n = c;
      c = c->next_;
    }
    n->prev_ = tail;
    n->next_ = nullptr;
    n->batch_ = into;
    if (tail != nullptr)
      tail->next_ = n;
    else
      head = n;
    tail = n;
  }
  into->head = head;
  into->tail = tail;
  from->head = from->tail = nullptr;
}

void Scheduler::schedule(ClockTimer* t, uint64_t due) {
  if (t->batch_ != nullptr) unlink(t);
  if (due != kNever) link(batch_for(due), t);
  if (!running_) reschedule(now());
}

void Scheduler::unschedule(ClockTimer* t) {
  if (t->batch_ == nullptr) return;
  unlink(t);
  if (!running_) reschedule(now());
}

// ---- the kernel side

void Scheduler::ensure_process() {
  if (event_ != nullptr) return;
  const sc_core::sc_status status = sc_core::sc_get_status();
  if (status == sc_core::SC_STOPPED || status == sc_core::SC_END_OF_SIMULATION) return;  // nothing runs any more
  unit_ = sc_core::sc_time::from_value(1);
  event_ = new sc_core::sc_event();
  sc_core::sc_spawn_options opts;
  opts.spawn_method();
  opts.dont_initialize();
  opts.set_sensitivity(event_);
  sc_core::sc_spawn([this] { run(); }, "prcmu_platform_timer_scheduler", &opts);
}

inline const sc_core::sc_time& Scheduler::delay(uint64_t units) {
  if (units != delay_units_) {
    if (units == delay_units_ + 1)
      delay_ += unit_;
    else if (units + 1 == delay_units_)
      delay_ -= unit_;
    else
      delay_ = sc_core::sc_time::from_value(units);
    delay_units_ = units;
  }
  return delay_;
}

// Outside an activation: the event follows the earliest instant.
void Scheduler::reschedule(uint64_t now) {
  const uint64_t head = earliest_due();
  if (head == notified_for_) return;
  if (notified_for_ != kNever) {
    // A notification of the present instant may have triggered the process
    // already (the kernel returns from sc_start with it pending); a cancel
    // cannot take that activation back, so it must read the kernel's time.
    if (notified_for_ <= now) check_time_ = true;
    event_->cancel();
  }
  notified_for_ = kNever;
  if (head == kNever) return;
  ensure_process();
  if (event_ == nullptr) return;
  // A batch is never due before now outside an activation; were it, it would
  // be delivered at once, and the activation must then see the present time.
  const uint64_t at = head > now ? head : now;
  event_->notify(delay(at - now));
  notified_for_ = at;
}

void Scheduler::run() {
  // The process runs when the event's notification comes, at notified_for_,
  // unless a cancelled one came first (see reschedule).
  uint64_t now = notified_for_;
  if (check_time_ || now == kNever) {
    check_time_ = false;
    now = Scheduler::now();
  }
  notified_for_ = kNever;  // spent (or, after a cancel, renewed below for the same instant)
  running_ = true;
  uint64_t epoch = connection_epoch();
  if (epoch != epoch_) epoch = refresh_clocks(epoch);
  if (Batch* b = take_due(now)) deliver(b, now, epoch);
  running_ = false;
  // The notification is spent, so the next one needs no cancel; after a
  // cancelled one, the kernel keeps the pending notification of this same
  // instant and ignores the new one.
  const uint64_t head = earliest_due();
  if (head != kNever) {
    const uint64_t at = head > now ? head : now;
    event_->notify(delay(at - now));
    notified_for_ = at;
  }
}

uint64_t Scheduler::refresh_clocks(uint64_t epoch) {
  // Connections changed since the last activation: let every timer re-read
  // the rate of its clock connection before anything is delivered.
  epoch_ = epoch;
  for (size_t i = 0; i < timers_.size(); ++i) timers_[i]->refresh_clock();
  return connection_epoch();
}

__attribute__((always_inline)) inline void Scheduler::deliver(Batch* b, uint64_t now, uint64_t epoch) {
  firing_batch_ = b;
  cursor_ = b->head;
  // Every timer has read its clock at epoch_ (run); only a later change makes
  // a timer read it again before its re-arm.
  const uint64_t settled = epoch_;
  // The instant the batch moves on to: that of its first timer re-armed for a
  // later instant.  The timers delivered before the cursor are those re-armed
  // for it, in the order of re-arming; every other one has left the batch.
  uint64_t next = kNever;
  while (ClockTimer* t = cursor_) {
    cursor_ = t->next_;
    firing_ = t;
    const uint32_t result = t->call_back(epoch);
    epoch = connection_epoch();
    if (firing_ != t) continue;  // destroyed by a callback
    if (t->state_ != ClockTimer::State::Firing) continue;  // the callback set or cancelled it (it has left)
    if (epoch != settled && t->seen_epoch_ != epoch) {
      // Connections changed meanwhile: the clock's rate first.
      t->refresh_clock();
      epoch = connection_epoch();
    }
    // The re-arm: `result` ticks after the exact time of the tick that fired,
    // unless the period has changed meanwhile (then from now, as any rate
    // change does).  One tick of an unchanged clock, the common case, is a
    // carry-add.
    if (result != 1 || t->due_.b >= t->step_end_) {
      if (result == 0) {
        t->state_ = ClockTimer::State::Idle;
        unlink(t);
      } else {
        t->arm_from(*this, t->due_gen_ == t->period_gen_ ? t->due_ : Exact{now, 0}, result, true);
      }
      continue;
    }
    const Period& p = t->period_;
    uint64_t f = t->due_.f + p.rem;  // both below 2^63
    uint64_t whole = t->due_.b + p.whole;
    if (f >= p.den) {
      f -= p.den;
      ++whole;
    }
    const uint64_t due = whole + (f != 0 ? 1 : 0);
    t->seq_ = ++seq_;
    t->anchor_ = t->due_;
    t->due_ = Exact{whole, f};
    t->count_ = 1;
    t->state_ = ClockTimer::State::Pending;
    if (due == next) continue;  // stays, the newest arm of that instant
    if (next == kNever && due != now) {
      next = due;
      continue;
    }
    unlink(t);
    link_last(batch_for(due), t);  // the newest arm goes last
  }
  firing_ = nullptr;
  firing_batch_ = nullptr;
  // The batch was delivered in the front slot, and arms made meanwhile went
  // into it (due now) or into the heap (due later); only an arm for an instant
  // already past could have moved it.  It stays when its next instant is still
  // the earliest.
  if (b->head == nullptr) {
    erase_batch(b);
    free_batch(b);
  } else {
    b->due = next;
    if (b != front_ || (!heap_.empty() && heap_[0]->due < next)) {
      erase_batch(b);
      insert_batch(b);
    }
  }
}

}  // namespace timing_detail
}  // namespace sg
