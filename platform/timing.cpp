// sc_spawn is declared only with dynamic processes enabled.
#define SC_INCLUDE_DYNAMIC_PROCESSES
#include "platform/timing.h"

#include <climits>

#include <systemc>

#include "platform/sg_diag.h"
#include "platform/timing_scheduler.h"

namespace {

using u128 = unsigned __int128;
using sg::timing_detail::kNever;
using sg::timing_detail::Scheduler;

constexpr u128 kU64Max = UINT64_MAX;

u128 gcd(u128 a, u128 b) {
  while (b != 0) {
    const u128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

unsigned long long ull(uint64_t v) { return static_cast<unsigned long long>(v); }

using sg::timing_detail::Exact;
using sg::timing_detail::Period;

// The instant `ticks` periods after `from`; *beyond when it lies past the end
// of kernel time.
Exact advance(const Period& period, const Exact& from, uint32_t ticks, bool* beyond) {
  Exact e = from;
  if (period.huge) {
    *beyond = true;
    return e;
  }
  u128 b;
  if (ticks == 1) {
    b = static_cast<u128>(e.b) + period.whole;
    e.f += period.rem;  // both below 2^63
    if (e.f >= period.den) {
      e.f -= period.den;
      ++b;
    }
  } else {
    const u128 frac = static_cast<u128>(e.f) + static_cast<u128>(period.rem) * ticks;
    b = static_cast<u128>(e.b) + static_cast<u128>(period.whole) * ticks + frac / period.den;
    e.f = static_cast<uint64_t>(frac % period.den);
  }
  // The instant is b rounded up by the fraction; kNever and beyond never come.
  if (b >= kU64Max - 1) {
    *beyond = true;
    return e;
  }
  e.b = static_cast<uint64_t>(b);
  return e;
}

}  // namespace

// ---------------------------------------------------------------- ClockRate

namespace sg {

bool ClockRate::make(uint64_t num, uint64_t den, ClockRate* out) {
  if (den == 0) return false;
  if (num == 0) {
    *out = ClockRate{};
    return true;
  }
  const u128 g = gcd(num, den);
  *out = ClockRate{static_cast<uint64_t>(num / g), static_cast<uint64_t>(den / g)};
  return true;
}

bool ClockRate::scaled(uint64_t mul, uint64_t div, ClockRate* out) const {
  if (div == 0) return false;
  u128 n = static_cast<u128>(num) * mul;
  u128 d = static_cast<u128>(den) * div;
  if (n == 0) {
    *out = ClockRate{};
    return true;
  }
  const u128 g = gcd(n, d);
  n /= g;
  d /= g;
  if (n > kU64Max || d > kU64Max) return false;
  *out = ClockRate{static_cast<uint64_t>(n), static_cast<uint64_t>(d)};
  return true;
}

}  // namespace sg

// ---------------------------------------------------------------- protocols

namespace PRCMU_NMS {

PRCMU__ClockSignal::PRCMU__ClockSignal() : sg::Port("ClockSignal") {
  addConnector("setRate", &setRate);
  addConnector("getRate", &getRate);
}

PRCMU__TimerControl::PRCMU__TimerControl() : sg::Port("TimerControl") {
  addConnector("set", &set);
  addConnector("cancel", &cancel);
  addConnector("isSet", &isSet);
  addConnector("remaining", &remaining);
}

PRCMU__TimerCallback::PRCMU__TimerCallback() : sg::Port("TimerCallback") { addConnector("signal", &signal); }

PRCMU__ClockRateControl::PRCMU__ClockRateControl() : sg::Port("ClockRateControl") { addConnector("set", &set); }

}  // namespace PRCMU_NMS

namespace sg {

// ---------------------------------------------------------------- ClockSource

ClockSource::ClockSource() {
  setDebugName("(clock source)");
  getRate.bind([this] { return rate_; });
}

void ClockSource::set(uint64_t num, uint64_t den) {
  ClockRate r;
  if (!ClockRate::make(num, den, &r)) {
    report_error("%s: clock rate %llu/0 Hz refused: the denominator is 0", debugName().c_str(), ull(num));
    return;
  }
  rate_ = r;
  if (setRate.implemented()) setRate(r.num, r.den);
}

// ---------------------------------------------------------------- ClockDivider

namespace {

uint64_t read_ratio_term(const Params& params, const char* name, const std::string& who) {
  const int64_t v = GetParameterValue(params, name, 1, 1, 0);  // no clamping: checked here
  if (v < 0 || v > static_cast<int64_t>(UINT32_MAX)) {
    report_error("%s: parameter '%s' = %lld is outside 0..4294967295; using 1", who.c_str(), name,
                 static_cast<long long>(v));
    return 1;
  }
  return static_cast<uint64_t>(v);
}

}  // namespace

ClockDivider::ClockDivider(const std::string& name, SimulationContext* context, const Params& params)
    : SystemGenComponent(name, context, params) {
  uint64_t mul = read_ratio_term(params, "mul", name);
  uint64_t div = read_ratio_term(params, "div", name);
  if (div == 0) {
    report_error("%s: parameter 'div' = 0 refused: a clock cannot be divided by 0; using 1", name.c_str());
    div = 1;
  }
  ClockRate ratio;
  ClockRate::make(mul, div, &ratio);
  mul_ = ratio.num;
  div_ = ratio.den;

  clk_in.setRate.bind([this](uint64_t n, uint64_t d) { on_clk_in(n, d); });
  clk_out.getRate.bind([this] { return on_get_rate(); });
  rate.set.bind([this](uint32_t m, uint32_t d) { on_rate_set(m, d); });
  publishSlavePort("clk_in", clk_in);
  publishMasterPort("clk_out", clk_out);
  publishSlavePort("rate", rate);
}

void ClockDivider::on_clk_in(uint64_t num, uint64_t den) {
  ClockRate r;
  if (!ClockRate::make(num, den, &r)) {
    report_error("%s: clock rate %llu/0 Hz refused: the denominator is 0", clk_in.debugName().c_str(), ull(num));
    return;
  }
  in_ = r;
  update_output();
}

void ClockDivider::on_rate_set(uint32_t mul, uint32_t div) {
  if (div == 0) {
    report_error("%s: set(%u, 0) refused: a clock cannot be divided by 0; the ratio stays %llu/%llu",
                 rate.debugName().c_str(), mul, ull(mul_), ull(div_));
    return;
  }
  ClockRate ratio;
  ClockRate::make(mul, div, &ratio);
  mul_ = ratio.num;
  div_ = ratio.den;
  refresh_input();
  update_output();
}

ClockRate ClockDivider::on_get_rate() {
  refresh_input();
  return out_;
}

void ClockDivider::refresh_input() {
  if (refreshing_) return;
  const uint64_t epoch = connection_epoch();
  if (epoch == seen_epoch_) return;
  seen_epoch_ = epoch;
  refreshing_ = true;
  if (clk_in.getRate.implemented()) {
    ClockRate r;
    const ClockRate got = clk_in.getRate();
    if (ClockRate::make(got.num, got.den, &r) && r != in_) {
      in_ = r;
      update_output();
    }
  } else if (clk_in.peers().empty() && !in_.is_zero()) {
    in_ = ClockRate{};
    update_output();
  }
  refreshing_ = false;
}

void ClockDivider::update_output() {
  ClockRate o;
  if (!in_.scaled(mul_, div_, &o)) {
    report_error("%s: %llu/%llu Hz x %llu/%llu does not fit in 64-bit terms; the output has no clock",
                 clk_out.debugName().c_str(), ull(in_.num), ull(in_.den), ull(mul_), ull(div_));
    o = ClockRate{};
  }
  if (o == out_) return;
  if (propagating_) {
    report_error("%s: clock loop: the output feeds back into the input; the change stops here",
                 clk_out.debugName().c_str());
    return;
  }
  out_ = o;
  propagating_ = true;
  if (clk_out.setRate.implemented()) clk_out.setRate(o.num, o.den);
  propagating_ = false;
}

// ---------------------------------------------------------------- ClockTimer

ClockTimer::ClockTimer(const std::string& name, SimulationContext* context, const Params& params)
    : SystemGenComponent(name, context, params) {
  clk_in.setRate.bind([this](uint64_t n, uint64_t d) { on_clk_in(n, d); });
  timer_control.set.bind([this](uint32_t n) { set(n); });
  timer_control.cancel.bind([this] { cancel(); });
  timer_control.isSet.bind([this] { return isSet(); });
  timer_control.remaining.bind([this] { return remaining(); });
  publishSlavePort("clk_in", clk_in);
  publishSlavePort("timer_control", timer_control);
  publishMasterPort("timer_callback", timer_callback);
  Scheduler::instance().add(this);
}

ClockTimer::~ClockTimer() { Scheduler::instance().remove(this); }

void ClockTimer::on_clk_in(uint64_t num, uint64_t den) {
  ClockRate r;
  if (!ClockRate::make(num, den, &r)) {
    report_error("%s: clock rate %llu/0 Hz refused: the denominator is 0", clk_in.debugName().c_str(), ull(num));
    return;
  }
  apply_rate(r);
}

void ClockTimer::refresh_clock() {
  const uint64_t epoch = connection_epoch();
  if (epoch == seen_epoch_) return;
  seen_epoch_ = epoch;
  if (clk_in.getRate.implemented()) {
    const ClockRate got = clk_in.getRate();
    ClockRate r;
    if (ClockRate::make(got.num, got.den, &r)) apply_rate(r);
  } else if (clk_in.peers().empty()) {
    apply_rate(ClockRate{});
  }
}

void ClockTimer::apply_rate(const ClockRate& r) {
  if (r == rate_) return;
  const uint64_t now = Scheduler::now();
  uint32_t left = 0;
  if (state_ == State::Pending) left = remaining_at(now);
  if (state_ == State::Frozen) left = frozen_left_;

  rate_ = r;
  period_ = Period{};
  ++period_gen_;
  step_end_ = 0;
  if (!r.is_zero()) {
    // One tick lasts den / num seconds = den * units / num kernel units.
    u128 pn = static_cast<u128>(r.den) * Scheduler::units_per_second();
    u128 pd = r.num;
    const u128 g = gcd(pn, pd);
    pn /= g;
    pd /= g;
    // A period shorter than one kernel unit (pn / pd < 1: a rate above the
    // resolution's frequency) would deliver several ticks in one instant, and
    // a denominator above 2^63 does not fit the carry-add of a tick.
    if (pd > pn || pd > (static_cast<u128>(1) << 63)) {
      report_error("%s: clock rate %llu/%llu Hz is too fast to be timed at the kernel resolution; treated as no clock",
                   clk_in.debugName().c_str(), ull(r.num), ull(r.den));
    } else {
      const u128 whole = pn / pd;
      period_.valid = true;
      period_.huge = whole > kU64Max;
      period_.den = static_cast<uint64_t>(pd);
      period_.whole = period_.huge ? UINT64_MAX : static_cast<uint64_t>(whole);
      period_.rem = static_cast<uint64_t>(pn % pd);
      period_.num = pn;
      // One tick from b ends at most at b + whole + 1, which must stay below kNever - 1.
      period_.step_end = !period_.huge && period_.whole < UINT64_MAX - 3 ? UINT64_MAX - 3 - period_.whole : 0;
    }
  }

  if (state_ == State::Pending && left == 0) return;  // due in this very instant: delivered as scheduled
  if (state_ == State::Pending || state_ == State::Frozen) arm_from(Scheduler::instance(), Exact{now, 0}, left, false);
}

void ClockTimer::arm_from(Scheduler& s, const Exact& anchor, uint32_t ticks, bool new_seq) {
  if (new_seq) seq_ = s.next_seq();
  if (!period_.valid) {
    state_ = State::Frozen;
    frozen_left_ = ticks;
    s.unschedule(this);
    return;
  }
  bool beyond = false;
  anchor_ = anchor;
  due_ = advance(period_, anchor, ticks, &beyond);
  due_gen_ = period_gen_;
  step_end_ = period_.step_end;
  count_ = ticks;
  state_ = State::Pending;
  s.schedule(this, beyond ? kNever : due_.b + (due_.f != 0 ? 1 : 0));
}

uint32_t ClockTimer::remaining_at(uint64_t now) const {
  // A period change left this expiry due in the present instant (apply_rate).
  if (due_gen_ != period_gen_ || !period_.valid) return 0;
  if (anchor_.b > now) return count_;
  // Ticks reached: those whose exact time (anchor + k periods) is at or before now.
  const u128 elapsed = static_cast<u128>(now - anchor_.b) * period_.den;
  const u128 reached = elapsed < anchor_.f ? 0 : (elapsed - anchor_.f) / period_.num;
  return reached >= count_ ? 0 : count_ - static_cast<uint32_t>(reached);
}

void ClockTimer::set(uint32_t ticks) {
  if (ticks == 0) {
    cancel();
    return;
  }
  refresh_clock();
  arm_from(Scheduler::instance(), Exact{Scheduler::now(), 0}, ticks, true);
}

void ClockTimer::cancel() {
  state_ = State::Idle;
  Scheduler::instance().unschedule(this);
}

bool ClockTimer::isSet() const { return state_ == State::Pending || state_ == State::Frozen; }

uint32_t ClockTimer::remaining() {
  refresh_clock();
  if (state_ == State::Pending) return remaining_at(Scheduler::now());
  if (state_ == State::Frozen) return frozen_left_;
  return 0;
}

void ClockTimer::resolve_callback(uint64_t epoch) {
  cb_epoch_ = epoch;
  cb_direct_ = timer_callback.signal.receivers().size() == 1 ? timer_callback.signal.target() : nullptr;
}

uint32_t ClockTimer::call_back_through_connector() { return timer_callback.signal(); }

inline uint32_t ClockTimer::call_back(uint64_t epoch) {
  state_ = State::Firing;
  // With one behaviour in the connection the call goes straight to it (the
  // connection's calling rule reads nothing after that call either); with none
  // or several, through the connector, which reports or calls them all.
  if (cb_epoch_ != epoch) resolve_callback(epoch);
  return cb_direct_ != nullptr ? cb_direct_->call() : call_back_through_connector();
}

}  // namespace sg

// ---------------------------------------------------------------- scheduler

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

// ---------------------------------------------------------------- factories

namespace {

eslapi::CADIParameterInfo_t terminator() {
  return eslapi::CADIParameterInfo_t(0, "", eslapi::CADI_PARAM_BOOL, "", 1, 0, -1, 0, "0");
}

}  // namespace

sg::ComponentFactory* ClockDivider_GetFactory() {
  static eslapi::CADITargetInfo_t info(0, "ClockDivider", "", "1.0",
                                       "Clock divider: output rate = input rate x mul / div", "Other");
  static eslapi::CADIParameterInfo_t params[] = {
      eslapi::CADIParameterInfo_t(0x1000001Du, "mul", eslapi::CADI_PARAM_INT, "Clock Rate Multiplier", 0, INT64_MIN,
                                  INT64_MAX, 1, "1"),
      eslapi::CADIParameterInfo_t(0x10000019u, "div", eslapi::CADI_PARAM_INT, "Clock Rate Divider", 0, INT64_MIN,
                                  INT64_MAX, 1, "1"),
      terminator(),
  };
  return new sg::SimpleComponentFactory(&info, params, 2,
                                        [](const std::string& name, sg::SimulationContext* ctx, const sg::Params& p) {
                                          return new sg::ClockDivider(name, ctx, p);
                                        });
}

sg::ComponentFactory* ClockTimer_GetFactory() {
  static eslapi::CADITargetInfo_t info(0, "ClockTimer", "", "1.0",
                                       "Timer that calls back after a number of ticks of its clock", "Other");
  static eslapi::CADIParameterInfo_t params[] = {terminator()};
  return new sg::SimpleComponentFactory(&info, params, 0,
                                        [](const std::string& name, sg::SimulationContext* ctx, const sg::Params& p) {
                                          return new sg::ClockTimer(name, ctx, p);
                                        });
}
