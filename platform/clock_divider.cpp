// ClockDivider: output rate = input rate x mul / div (see timing.h).
#include "platform/timing.h"

#include "platform/sg_diag.h"
#include "platform/timing_internal.h"

namespace {

using sg::timing_detail::ull;

}  // namespace

namespace sg {

namespace {

uint64_t read_ratio_term(const Params& params, const char* name, const std::string& who) {
  const int64_t v = GetParameterValue(params, name, 1, 1, 0);  // no clamping: checked here
  // The bounds keep a parameter within the 32-bit range that rate.set can also deliver; 0 passes
  // here, so the caller must check the divisor.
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
  // Replacing 0 before ClockRate::make matters because its result is not checked below.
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
  // A refused rate leaves in_ and the output as they were.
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
  // If the refresh finds a new input rate it already updates the output with the new ratio, and
  // the call after it then changes nothing. That call is still needed when the input is unchanged.
  refresh_input();
  update_output();
}

ClockRate ClockDivider::on_get_rate() {
  refresh_input();
  return out_;
}

void ClockDivider::refresh_input() {
  // The peer's getRate may lead back here through on_get_rate; the nested call then returns the
  // current out_ instead of recursing.
  if (refreshing_) return;
  const uint64_t epoch = connection_epoch();
  if (epoch == seen_epoch_) return;
  // The peer is asked once per connection epoch; between epochs, changes arrive through
  // clk_in.setRate.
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
    // With no peer left the old rate must not linger. A peer without getRate keeps the rate it
    // last pushed.
    in_ = ClockRate{};
    update_output();
  }
  refreshing_ = false;
}

void ClockDivider::update_output() {
  ClockRate o;
  // For example, 100/1 Hz with a ratio of 3/2 gives 150 Hz.
  if (!in_.scaled(mul_, div_, &o)) {
    report_error("%s: %llu/%llu Hz x %llu/%llu does not fit in 64-bit terms; the output has no clock",
                 clk_out.debugName().c_str(), ull(in_.num), ull(in_.den), ull(mul_), ull(div_));
    o = ClockRate{};
  }
  // An unchanged rate is not sent on, which also ends a loop whose rate has settled.
  if (o == out_) return;
  if (propagating_) {
    report_error("%s: clock loop: the output feeds back into the input; the change stops here",
                 clk_out.debugName().c_str());
    return;
  }
  // Stored before the call below, so a peer that asks for the rate during setRate gets the new
  // one.
  out_ = o;
  propagating_ = true;
  if (clk_out.setRate.implemented()) clk_out.setRate(o.num, o.den);
  propagating_ = false;
}

}  // namespace sg
