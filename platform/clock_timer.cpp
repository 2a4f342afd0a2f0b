// ClockTimer: calls back after a number of ticks of its clock (see timing.h).
// The scheduler that delivers the ticks is in timing_scheduler.cpp.
#include "platform/timing.h"

#include "platform/sg_diag.h"
#include "platform/timing_internal.h"
#include "platform/timing_scheduler.h"

namespace {

using sg::timing_detail::Exact;
using sg::timing_detail::gcd;
using sg::timing_detail::kNever;
using sg::timing_detail::kU64Max;
using sg::timing_detail::Period;
using sg::timing_detail::Scheduler;
using sg::timing_detail::u128;
using sg::timing_detail::ull;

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

namespace sg {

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

}  // namespace sg
