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
  if (!r.is_zero()) {
    // One tick lasts den / num seconds = den * units / num kernel units.
    u128 pn = static_cast<u128>(r.den) * Scheduler::units_per_second();
    u128 pd = r.num;
    const u128 g = gcd(pn, pd);
    pn /= g;
    pd /= g;
    if (pd > (static_cast<u128>(1) << 63)) {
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
    }
  }

  if (state_ == State::Pending && left == 0) return;  // due in this very instant: delivered as scheduled
  if (state_ == State::Pending || state_ == State::Frozen) arm_from(Exact{now, 0}, left, false);
}

void ClockTimer::arm_from(const Exact& anchor, uint32_t ticks, bool new_seq) {
  Scheduler& s = Scheduler::instance();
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
  count_ = ticks;
  due_instant_ = beyond ? kNever : due_.b + (due_.f != 0 ? 1 : 0);
  state_ = State::Pending;
  s.schedule(this);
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
  arm_from(Exact{Scheduler::now(), 0}, ticks, true);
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

uint32_t ClockTimer::call_back() {
  state_ = State::Firing;
  return timer_callback.signal();
}

void ClockTimer::after_call_back(uint32_t result, uint64_t now) {
  if (state_ != State::Firing) return;  // the callback set or cancelled the timer itself
  if (result == 0) {
    cancel();
    return;
  }
  refresh_clock();
  // Counted from the exact time of the tick that fired, unless the period has
  // changed meanwhile (then from now, as any rate change does).
  arm_from(due_gen_ == period_gen_ ? due_ : Exact{now, 0}, result, true);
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
