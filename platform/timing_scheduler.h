// The one scheduler on the SystemC kernel that serves every ClockTimer.
//
// Armed timers wait in batches, one batch per instant: a batch lists the
// timers due at its instant in arming order (an intrusive list through the
// timers).  The earliest batch usually sits in a front slot, the others in a
// binary min-heap by instant, so that a fast timer re-armed ahead of slower
// ones moves no heap entry.  One method process, spawned on first use and
// sensitive to one event, is notified for the earliest instant.  At each
// activation it first lets every timer re-read its clock if connections
// changed since the last activation, then takes the batch of the current
// instant and calls its timers back one by one, in list order; a timer re-armed
// for that same instant would join the end of the batch and be delivered again
// in the same activation (no clock a timer accepts ticks twice in one instant).
//
// Timers due together share one activation, and mostly re-arm together: the
// first timer re-armed for a later instant decides where the delivered batch
// goes next, and every timer re-armed for that same instant simply stays in
// it, in the order of re-arming.  Those cost their callback and a few stores;
// a timer re-armed elsewhere moves to the batch of its instant.
//
// Finding the batch of an instant: an arm mostly lands where the previous one
// went or on the earliest pending instant, so those are tried first; otherwise
// a new batch is made, even when a batch of that instant exists further on.
// Batches of one instant are merged, in arming order, when the instant comes.
//
// The scheduler object lives for the rest of the process (it is never
// destroyed, as the kernel's process cannot be removed); timers register on
// construction and leave on destruction, also while they are being called back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <systemc>

namespace sg {
class ClockTimer;

namespace timing_detail {

constexpr uint64_t kNever = UINT64_MAX;

// The timers due at one instant, in arming order.  Batches are recycled, never
// freed, so that arming allocates nothing once the pool has grown.
struct Batch {
  static constexpr size_t kNowhere = SIZE_MAX;   // neither in the front slot nor in the heap
  static constexpr size_t kFront = SIZE_MAX - 1;  // in the front slot
  uint64_t due = 0;
  ClockTimer* head = nullptr;
  ClockTimer* tail = nullptr;
  size_t heap_index = kNowhere;
  Batch* next_free = nullptr;
};

class __attribute__((visibility("hidden"))) Scheduler {
 public:
  static Scheduler& instance();

  // Current kernel time in resolution units.
  static uint64_t now();
  // Kernel resolution units per second (fixes the kernel's time resolution on
  // first use).
  static uint64_t units_per_second();

  void add(ClockTimer* t);
  void remove(ClockTimer* t);

  // Queues the timer for the instant `due` (kernel units) at the place its
  // seq_ gives among the timers of that instant, or moves it there.  A timer
  // due never (kNever) is kept out of the queue.
  void schedule(ClockTimer* t, uint64_t due);
  void unschedule(ClockTimer* t);
  uint64_t next_seq() { return ++seq_; }

 private:
  Scheduler() = default;

  // The kernel side.
  void run();
  uint64_t refresh_clocks(uint64_t epoch);
  void deliver(Batch* b, uint64_t now, uint64_t epoch);
  void reschedule(uint64_t now);
  void ensure_process();
  const sc_core::sc_time& delay(uint64_t units);

  // Timers in batches.
  Batch* batch_for(uint64_t due);
  void link(Batch* b, ClockTimer* t);
  void link_last(Batch* b, ClockTimer* t);
  void unlink(ClockTimer* t);
  static void merge_into(Batch* into, Batch* from);
  Batch* new_batch(uint64_t due);
  void free_batch(Batch* b);

  // Batches by instant: the front slot and the heap.
  uint64_t earliest_due() const;
  Batch* take_due(uint64_t now);
  void insert_batch(Batch* b);
  void erase_batch(Batch* b);
  void heap_push(Batch* b);
  void heap_erase(Batch* b);
  void place(size_t i, Batch* b);
  void sift_up(size_t i);
  void sift_down(size_t i);

  Batch* front_ = nullptr;  // when set, due no later than any batch in heap_
  std::vector<Batch*> heap_;
  std::vector<ClockTimer*> timers_;
  Batch* free_ = nullptr;
  Batch* last_ = nullptr;          // the batch the latest arm went into
  Batch* firing_batch_ = nullptr;  // the batch being delivered
  ClockTimer* cursor_ = nullptr;   // its next timer to call back
  ClockTimer* firing_ = nullptr;   // the timer being called back
  sc_core::sc_event* event_ = nullptr;
  bool running_ = false;
  bool check_time_ = false;  // the next activation reads the kernel's time
  uint64_t notified_for_ = kNever;
  uint64_t seq_ = 0;
  uint64_t epoch_ = 0;
  // The delay of the latest notification: successive delays of periodic
  // timers differ by at most one unit, and the kernel's time type adjusts
  // inline, without a library call.
  sc_core::sc_time delay_;
  sc_core::sc_time unit_;
  uint64_t delay_units_ = 0;
};

}  // namespace timing_detail
}  // namespace sg
