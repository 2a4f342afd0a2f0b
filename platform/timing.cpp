// The clock rate arithmetic, the timing protocols, the clock source and the
// factories of the timing components.  The components themselves are in
// clock_divider.cpp and clock_timer.cpp, the scheduler of the timers in
// timing_scheduler.cpp.
#include "platform/timing.h"

#include <climits>

#include "platform/sg_diag.h"
#include "platform/timing_internal.h"

namespace {

using sg::timing_detail::gcd;
using sg::timing_detail::kU64Max;
using sg::timing_detail::u128;
using sg::timing_detail::ull;

}  // namespace

// ---------------------------------------------------------------- ClockRate

namespace sg {

// The denominator is tested before the numerator, so 0/0 is refused, not taken as a stopped clock.
// Otherwise the terms are divided by their greatest common divisor: 1000/4 becomes 250/1.
bool ClockRate::make(uint64_t num, uint64_t den, ClockRate* out) {
  if (den == 0) return false;
  // Every zero rate is stored as 0/1. Equality compares the terms, so 0/5 and 0/7 must end up
  // identical.
  if (num == 0) {
    *out = ClockRate{};
    return true;
  }
  const u128 g = gcd(num, den);
  *out = ClockRate{static_cast<uint64_t>(num / g), static_cast<uint64_t>(den / g)};
  return true;
}

// Works on the fraction without rounding: 3/2 times 4/6 gives 12/12, stored as 1/1.
bool ClockRate::scaled(uint64_t mul, uint64_t div, ClockRate* out) const {
  if (div == 0) return false;
  // A product of two 64-bit values always fits in 128 bits, so neither multiplication can wrap.
  u128 n = static_cast<u128>(num) * mul;
  u128 d = static_cast<u128>(den) * div;
  if (n == 0) {
    *out = ClockRate{};
    return true;
  }
  const u128 g = gcd(n, d);
  n /= g;
  d /= g;
  // The range is checked only after reduction, so large intermediate products are accepted: 2^63/1
  // times 2/2 passes through 2^64/2 and still yields 2^63/1.
  if (n > kU64Max || d > kU64Max) return false;
  *out = ClockRate{static_cast<uint64_t>(n), static_cast<uint64_t>(d)};
  return true;
}

}  // namespace sg

// ---------------------------------------------------------------- protocols

namespace PRCMU_NMS {

// Registration order sets each connector's slot, which the lookup across joined ports tries first
// before it searches by name. The string given to Port is what connectTo compares.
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
  // The lambda reads rate_ at each call, so a port that joins late gets the present rate without a
  // new set.
  getRate.bind([this] { return rate_; });
}

void ClockSource::set(uint64_t num, uint64_t den) {
  ClockRate r;
  if (!ClockRate::make(num, den, &r)) {
    report_error("%s: clock rate %llu/0 Hz refused: the denominator is 0", debugName().c_str(), ull(num));
    return;
  }
  // Stored before it is sent, so a receiver that calls getRate from its setRate behaviour already
  // sees the new rate.
  rate_ = r;
  // The test avoids an unbound-behaviour report when nobody listens. Receivers get the reduced
  // terms, so set(10, 4) sends 5 and 2, and an unchanged rate is sent again.
  if (setRate.implemented()) setRate(r.num, r.den);
}

}  // namespace sg

// ---------------------------------------------------------------- factories

namespace {

// Closing entry of a parameter table; the counts passed to the factories leave it out.
eslapi::CADIParameterInfo_t terminator() {
  return eslapi::CADIParameterInfo_t(0, "", eslapi::CADI_PARAM_BOOL, "", 1, 0, -1, 0, "0");
}

}  // namespace

sg::ComponentFactory* ClockDivider_GetFactory() {
  // Static, because the factory receives pointers to this data and is used after the function
  // returns.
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
  // Holds the closing entry alone, hence the count of 0 below.
  static eslapi::CADIParameterInfo_t params[] = {terminator()};
  return new sg::SimpleComponentFactory(&info, params, 0,
                                        [](const std::string& name, sg::SimulationContext* ctx, const sg::Params& p) {
                                          return new sg::ClockTimer(name, ctx, p);
                                        });
}

