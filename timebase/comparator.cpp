/*
 * Handles what the comparator does besides taking counts: firing, accepting a compare value,
 * masking, init and reset. Both setValue behaviours end in compareValues, which calls fire, so
 * intr can rise before either call returns.
 */
#include "timebase/comparator.h"

namespace PRCMU_NMS {

namespace {
using C = Component__comparator;
}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    using P = Ports<C>;
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"disable_log", &C::disable_log}};
    t.ports = {
        P::master<&C::intr>("intr"),
        P::slave<&C::programmed_value, &C::abstract_port__programmed_value__setValue>("programmed_value"),
        P::slave<&C::counter_value, &C::abstract_port__counter_value__setValue>("counter_value"),
    };
    return t;
  }();
  return r;
}

void C::trace_counter(uint64_t value) const {
  trace(this, "Comparator counter_value  setting =  0x%08lx\n", static_cast<unsigned long>(value));
}

void C::fire() {
  intr.setValue(sg::Signal::Set);
  fired = true;
}

void C::abstract_port__programmed_value__setValue(uint64_t value) {
  if (verbose) {
    trace(this, "Comparator value_programmed setting\n");
    trace(this, "Comparator Comparator value_programmed = 0x%08lx\n", static_cast<unsigned long>(value));
  }
  value_programmed = value;
  if (fired) {
    // Also when masked: a masked comparator that had fired sees a second Clear.
    intr.setValue(sg::Signal::Clear);
    fired = false;
  }
  // Runs after fired is cleared, since compareValues returns early while it is set. Unmasked with
  // the counter at 100, a new value of 90 fires again within this call, while 101 waits for the
  // counter.
  compareValues();
}

void C::mask_interupt(bool mask) {
  masked = mask;
  if (mask && fired) intr.setValue(sg::Signal::Clear);
}

void C::init() {
  if (verbose) trace(this, "%s Init started\n", getInstanceName().c_str());
  fired = false;
  intr.setValue(sg::Signal::Clear);
  if (verbose) trace(this, "%s Init done\n", getInstanceName().c_str());
}

void C::reset(int) {
  counter = 0;
  value_programmed = 0;
  // Counter and compare value are now both 0, which already counts as reached, so the mask is what
  // holds back a firing.
  masked = true;
  fired = false;
  intr.setValue(sg::Signal::Clear);
}

}  // namespace PRCMU_NMS
