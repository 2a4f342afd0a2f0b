// Clocks and timers of the platform: the ClockSignal, TimerControl,
// TimerCallback and ClockRateControl protocols, the components ClockDivider
// and ClockTimer with their factories, and a clock source for hosts and tests.
//
// Clocks.  A clock carries its rate as an exact fraction of hertz (num / den,
// kept reduced).  A value sent with setRate on a ClockSignal connection reaches
// every setRate behaviour bound in it, so a component learns rate changes by
// binding setRate on its clock input.  A clock source (the output of a
// ClockDivider, a ClockSource) also answers getRate on its connection: an input
// that joins a connection after the last rate change asks the source for the
// rate when it next needs it (a ClockTimer: at its next set, remaining or
// scheduler activation).  An input whose connection holds no other port has no
// clock (rate 0); one joined only to ports that answer no getRate keeps the last
// rate sent to it.
//
// Time.  One scheduler process on the SystemC kernel serves every ClockTimer;
// the components are plain objects.  The k-th tick after arming falls at the
// arming instant plus k exact periods, rounded up once to the kernel's time
// resolution, so ticks never drift.  All arithmetic on time and counts is
// integer (128-bit where needed).
#pragma once

#include <cstdint>
#include <string>

#include "platform/protocols.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/sg_params.h"
#include "platform/sg_port.h"

namespace sg {

// An exact clock rate in hertz: num / den, reduced, den never 0.  The rate 0
// (0 / 1) means no clock.
struct ClockRate {
  uint64_t num = 0;
  uint64_t den = 1;

  bool is_zero() const { return num == 0; }
  friend bool operator==(const ClockRate& a, const ClockRate& b) { return a.num == b.num && a.den == b.den; }
  friend bool operator!=(const ClockRate& a, const ClockRate& b) { return !(a == b); }

  // The reduced rate num / den.  Returns false (and leaves *out alone) when den
  // is 0.
  static bool make(uint64_t num, uint64_t den, ClockRate* out);
  // This rate times mul / div, reduced.  Returns false (and leaves *out alone)
  // when div is 0 or when the reduced result does not fit in 64-bit terms.
  bool scaled(uint64_t mul, uint64_t div, ClockRate* out) const;
};

}  // namespace sg

namespace PRCMU_NMS {

// A clock.  setRate(num, den): the clock now runs at num / den hertz (receivers
// refuse den 0 with a diagnostic).  getRate(): the rate of the connection's
// source.
struct PRCMU__ClockSignal : sg::Port {
  PRCMU__ClockSignal();
  sg::SlaveConnector<void(uint64_t, uint64_t)> setRate;
  sg::SlaveConnector<sg::ClockRate()> getRate;
};

// Control of a ClockTimer: set(ticks), cancel(), isSet(), remaining().
struct PRCMU__TimerControl : sg::Port {
  PRCMU__TimerControl();
  sg::SlaveConnector<void(uint32_t)> set;
  sg::SlaveConnector<void()> cancel;
  sg::SlaveConnector<bool()> isSet;
  sg::SlaveConnector<uint32_t()> remaining;
};

// Expiry callback of a ClockTimer: signal() returns the number of ticks to the
// next call; 0 leaves the timer stopped.
struct PRCMU__TimerCallback : sg::Port {
  PRCMU__TimerCallback();
  sg::SlaveConnector<uint32_t()> signal;
};

// Ratio of a ClockDivider: set(mul, div), output rate = input rate * mul / div.
struct PRCMU__ClockRateControl : sg::Port {
  PRCMU__ClockRateControl();
  sg::SlaveConnector<void(uint32_t, uint32_t)> set;
};

}  // namespace PRCMU_NMS

namespace sg {

namespace timing_detail {
class Scheduler;
struct Batch;

// An exact instant: b whole kernel units plus f / den of a unit, where den is
// the denominator of the period it was computed with.
struct Exact {
  uint64_t b = 0;
  uint64_t f = 0;
};

// One tick of a clock in kernel units: whole + rem / den.
struct Period {
  bool valid = false;         // false: no usable clock
  bool huge = false;          // a tick lasts 2^64 units or more
  uint64_t whole = 0;
  uint64_t rem = 0;           // < den
  uint64_t den = 1;           // at most 2^63
  unsigned __int128 num = 0;  // whole * den + rem
  // An instant whose whole part is below step_end takes one more tick by a
  // carry-add without passing the end of kernel time (0: never).
  uint64_t step_end = 0;
};

}  // namespace timing_detail

// Internal helpers of the library, bound inside it (not interposable), so that
// the per-tick path can be inlined.
#define SG_TIMING_LOCAL __attribute__((visibility("hidden")))

// A clock source for hosts and tests: a ClockSignal master port that keeps its
// rate, answers getRate with it and sends every set to the connection.
class ClockSource : public PRCMU_NMS::PRCMU__ClockSignal {
 public:
  ClockSource();
  // Sets the rate to num / den hertz and sends it.  den 0 is refused with a
  // diagnostic and changes nothing.
  void set(uint64_t num, uint64_t den = 1);
  const ClockRate& rate() const { return rate_; }

 private:
  ClockRate rate_;
};

// ClockDivider: output rate = input rate * mul / div, exact and reduced.
//
// Ports: clk_in (ClockSignal slave), clk_out (ClockSignal master, answers
// getRate), rate (ClockRateControl slave, set(mul, div)).  Parameters mul and
// div (default 1) give the ratio at construction.
//
// A change of the input rate or of the ratio is sent on clk_out when it
// changes the output rate; a ratio equal to the present one (set(2, 2) after
// set(1, 1)) sends nothing, so timers downstream keep their phase.  A divisor
// of 0 (by parameter or set) is refused with a diagnostic and the ratio stays
// as it was; a multiplier of 0 stops the output clock.  An output rate whose
// reduced terms exceed 64 bits is reported and gives no clock.  A clock loop
// (clk_out feeding back into clk_in with a ratio other than 1) is reported and
// broken at the divider that detects it.
//
// Lifecycle: the divider binds nothing on $control; resets keep the ratio.
class ClockDivider : public SystemGenComponent {
 public:
  ClockDivider(const std::string& name, SimulationContext* context, const Params& params);
  std::string getClassName() const override { return "ClockDivider"; }

  PRCMU_NMS::PRCMU__ClockSignal clk_in;
  PRCMU_NMS::PRCMU__ClockSignal clk_out;
  PRCMU_NMS::PRCMU__ClockRateControl rate;

  const ClockRate& inputRate() const { return in_; }
  const ClockRate& outputRate() const { return out_; }

 private:
  void on_clk_in(uint64_t num, uint64_t den);
  void on_rate_set(uint32_t mul, uint32_t div);
  ClockRate on_get_rate();
  void refresh_input();
  void update_output();

  ClockRate in_;
  ClockRate out_;
  uint64_t mul_ = 1;
  uint64_t div_ = 1;
  uint64_t seen_epoch_ = 0;
  bool propagating_ = false;
  bool refreshing_ = false;
};

// ClockTimer: calls timer_callback.signal() after a number of ticks of clk_in.
//
// Ports: clk_in (ClockSignal slave), timer_control (TimerControl slave),
// timer_callback (TimerCallback master).  No parameters.
//
// - set(n), n > 0: arms the timer, or re-arms a running one from now, so that
//   the callback comes n ticks after this instant.
// - set(0): stops the timer, as cancel() does (no callback follows).
// - The callback's result r: r > 0 calls again r ticks after the tick that
//   fired (drift-free: counted from the exact tick time, not from the rounded
//   instant); 0 leaves the timer stopped.  A set or cancel made inside the
//   callback decides instead of the result.  An unbound timer_callback is
//   reported once per expiry and leaves the timer stopped.
// - isSet(): true from set until the expiry that stops it or cancel; false
//   while its own callback runs (unless the callback re-armed it).
// - remaining(): the ticks of the count not yet reached: a tick whose exact
//   time is at or before now counts as reached.  It is n right after set(n),
//   1 just before the expiry, and 0 when the timer is not set (also during its
//   own callback, and in the instant of an expiry not yet delivered).
// - No clock (rate 0, unbound clk_in): the timer never fires but stays set;
//   remaining() keeps the ticks still to count.  When a clock arrives the count
//   goes on from that instant.
// - A rate change on a pending timer keeps the whole ticks already counted;
//   counting goes on at the new rate from the instant of the change, so the
//   tick in progress starts over (all timers on one clock stay aligned with
//   each other).  A change to the same rate changes nothing.
// - Same-instant callbacks (of any timers) run in the order in which the
//   timers were armed; a re-arm by a callback's result counts as arming at
//   that tick.  A rate change does not change a timer's place in that order.
// - A rate whose period is shorter than one kernel time unit (above 10^12 Hz
//   at the default resolution of 1 ps; a rate of exactly one tick per unit is
//   timed), or whose period in kernel units needs a denominator above 2^63,
//   cannot be scheduled: reported once per rate change, treated as no clock.
//   A tick beyond the end of representable kernel time never comes.
// - The first period computed fixes the kernel's time resolution.
// - Lifecycle: the timer binds nothing on $control; a reset leaves a pending
//   timer running.  Destroying a timer removes it from the scheduler, also
//   from a callback, its own included while one behaviour is bound to its
//   timer_callback (the connection then reads nothing after the call).
class ClockTimer : public SystemGenComponent {
 public:
  ClockTimer(const std::string& name, SimulationContext* context, const Params& params);
  ~ClockTimer() override;
  std::string getClassName() const override { return "ClockTimer"; }

  PRCMU_NMS::PRCMU__ClockSignal clk_in;
  PRCMU_NMS::PRCMU__TimerControl timer_control;
  PRCMU_NMS::PRCMU__TimerCallback timer_callback;

  // The behaviours of timer_control.
  void set(uint32_t ticks);
  void cancel();
  bool isSet() const;
  uint32_t remaining();

  const ClockRate& clockRate() const { return rate_; }

 private:
  friend class timing_detail::Scheduler;

  enum class State { Idle, Pending, Frozen, Firing };
  using Exact = timing_detail::Exact;
  using Period = timing_detail::Period;

  SG_TIMING_LOCAL void on_clk_in(uint64_t num, uint64_t den);
  SG_TIMING_LOCAL void apply_rate(const ClockRate& r);
  SG_TIMING_LOCAL void refresh_clock();
  SG_TIMING_LOCAL void arm_from(timing_detail::Scheduler& s, const Exact& anchor, uint32_t ticks, bool new_seq);
  SG_TIMING_LOCAL uint32_t remaining_at(uint64_t now) const;

  // Scheduler side: runs the callback; epoch is the present connection_epoch().
  SG_TIMING_LOCAL uint32_t call_back(uint64_t epoch);
  SG_TIMING_LOCAL void resolve_callback(uint64_t epoch);
  SG_TIMING_LOCAL uint32_t call_back_through_connector();

  State state_ = State::Idle;
  ClockRate rate_;
  Period period_;
  uint64_t period_gen_ = 0;  // counts period changes
  uint64_t seen_epoch_ = 0;

  Exact anchor_;          // tick 0 of the running count
  Exact due_;             // the tick that calls back
  uint64_t due_gen_ = 0;  // period_gen_ when anchor_ and due_ were computed
  // period_.step_end while due_gen_ is period_gen_, else 0: below it, due_
  // takes one more tick by a carry-add.
  uint64_t step_end_ = 0;
  uint32_t count_ = 0;    // ticks from anchor_ to due_
  uint32_t frozen_left_ = 0;

  // Scheduler bookkeeping: the place in arming order, and the batch of the
  // instant due_ rounds up to with the neighbours in it (null: not queued).
  uint64_t seq_ = 0;
  timing_detail::Batch* batch_ = nullptr;
  ClockTimer* prev_ = nullptr;
  ClockTimer* next_ = nullptr;
  size_t registry_index_ = SIZE_MAX;

  // The one behaviour the callback reaches, as looked up at cb_epoch_; null
  // when the connection holds none or several (then the call goes through the
  // connector).
  const SlaveConnector<uint32_t()>* cb_direct_ = nullptr;
  uint64_t cb_epoch_ = 0;
};

}  // namespace sg

// Factories of the platform's timing components: one catalogue target each
// ("ClockDivider" with its parameters mul and div, "ClockTimer" without).
sg::ComponentFactory* ClockDivider_GetFactory();
sg::ComponentFactory* ClockTimer_GetFactory();

#undef SG_TIMING_LOCAL
