// sc_spawn is declared only with dynamic processes enabled.
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include "platform/timing_scheduler.h"

#include <systemc>

#include "platform/sg_port.h"
#include "platform/timing.h"

namespace sg {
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

void Scheduler::place(size_t i, const Entry& e) {
  heap_[i] = e;
  e.t->heap_index_ = i;
}

void Scheduler::sift_up(size_t i) {
  const Entry e = heap_[i];
  while (i > 0) {
    const size_t parent = (i - 1) / 2;
    if (!before(e, heap_[parent])) break;
    place(i, heap_[parent]);
    i = parent;
  }
  place(i, e);
}

void Scheduler::sift_down(size_t i) {
  const size_t n = heap_.size();
  const Entry e = heap_[i];
  for (;;) {
    size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && before(heap_[child + 1], heap_[child])) ++child;
    if (!before(heap_[child], e)) break;
    place(i, heap_[child]);
    i = child;
  }
  place(i, e);
}

void Scheduler::erase_at(size_t i) {
  ClockTimer* gone = heap_[i].t;
  const size_t last = heap_.size() - 1;
  if (i != last) {
    place(i, heap_[last]);
    heap_.pop_back();
    if (i > 0 && before(heap_[i], heap_[(i - 1) / 2]))
      sift_up(i);
    else
      sift_down(i);
  } else {
    heap_.pop_back();
  }
  gone->heap_index_ = SIZE_MAX;
}

void Scheduler::schedule(ClockTimer* t) {
  const Entry e{t->due_instant_, t->seq_, t};
  const size_t i = t->heap_index_;
  if (i == SIZE_MAX) {
    heap_.push_back(e);
    t->heap_index_ = heap_.size() - 1;
    sift_up(heap_.size() - 1);
  } else {
    const bool earlier = before(e, heap_[i]);
    heap_[i] = e;
    if (earlier)
      sift_up(i);
    else
      sift_down(i);  // a re-arm moves a timer later
  }
  if (!running_) reschedule();
}

void Scheduler::unschedule(ClockTimer* t) {
  if (t->heap_index_ == SIZE_MAX) return;
  erase_at(t->heap_index_);
  if (!running_) reschedule();
}

void Scheduler::ensure_process() {
  if (event_ != nullptr) return;
  const sc_core::sc_status status = sc_core::sc_get_status();
  if (status == sc_core::SC_STOPPED || status == sc_core::SC_END_OF_SIMULATION) return;  // nothing runs any more
  event_ = new sc_core::sc_event();
  sc_core::sc_spawn_options opts;
  opts.spawn_method();
  opts.dont_initialize();
  opts.set_sensitivity(event_);
  sc_core::sc_spawn([this] { run(); }, "prcmu_platform_timer_scheduler", &opts);
}

void Scheduler::reschedule() {
  const uint64_t head = heap_.empty() ? kNever : heap_[0].due;
  if (head == notified_for_) return;
  if (notified_for_ != kNever) event_->cancel();
  notified_for_ = kNever;
  if (head == kNever) return;
  ensure_process();
  if (event_ == nullptr) return;
  const uint64_t t = now();
  event_->notify(sc_core::sc_time::from_value(head > t ? head - t : 0));
  notified_for_ = head;
}

void Scheduler::run() {
  notified_for_ = kNever;  // the notification has just been delivered
  const uint64_t t = now();
  running_ = true;
  const uint64_t epoch = connection_epoch();
  if (epoch != epoch_) {
    // Connections changed since the last activation: let every timer re-read
    // the rate of its clock connection before anything is delivered.
    epoch_ = epoch;
    for (size_t i = 0; i < timers_.size(); ++i) timers_[i]->refresh_clock();
  }
  while (!heap_.empty() && heap_[0].due <= t) {
    // The timer stays in the heap while it is called back: its re-arm then
    // moves its entry instead of removing and inserting it, and a stop, a
    // cancel or its destruction removes it.
    ClockTimer* timer = heap_[0].t;
    firing_ = timer;
    const uint32_t result = timer->call_back();
    if (firing_ == timer) timer->after_call_back(result, t);  // else destroyed meanwhile
    firing_ = nullptr;
  }
  running_ = false;
  reschedule();
}

}  // namespace timing_detail
}  // namespace sg
