// The one scheduler on the SystemC kernel that serves every ClockTimer.
//
// It keeps the armed timers in a binary min-heap ordered by (instant, arming
// order) and one method process, spawned on first use, sensitive to one event
// that is notified for the earliest instant.  At each activation it first
// lets every timer re-read its clock if connections changed since the last
// activation, then delivers every expiry due at the current instant, in heap
// order, each in its own call; a timer re-armed for the same instant (a clock
// faster than the kernel resolution) is delivered again in the same
// activation, after those armed before it.
//
// The scheduler object lives for the rest of the process (it is never
// destroyed, as the kernel's process cannot be removed); timers register on
// construction and leave on destruction, also while they are being called back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sc_core {
class sc_event;
}

namespace sg {
class ClockTimer;

namespace timing_detail {

constexpr uint64_t kNever = UINT64_MAX;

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

  // Inserts the timer, or moves it, by its due_instant_ and seq_.
  void schedule(ClockTimer* t);
  void unschedule(ClockTimer* t);
  uint64_t next_seq() { return ++seq_; }

  size_t pending() const { return heap_.size(); }

 private:
  Scheduler() = default;
  struct Entry {
    uint64_t due;
    uint64_t seq;
    ClockTimer* t;
  };
  static bool before(const Entry& a, const Entry& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); }

  void run();
  void reschedule();
  void ensure_process();
  void place(size_t i, const Entry& e);
  void sift_up(size_t i);
  void sift_down(size_t i);
  void erase_at(size_t i);

  std::vector<Entry> heap_;
  std::vector<ClockTimer*> timers_;
  sc_core::sc_event* event_ = nullptr;
  bool running_ = false;
  uint64_t notified_for_ = kNever;
  uint64_t seq_ = 0;
  uint64_t epoch_ = 0;
  ClockTimer* firing_ = nullptr;
};

}  // namespace timing_detail
}  // namespace sg
