// The plain SystemC baseline of the tick benchmarks: a method that counts and
// re-triggers itself after one period (the nearest whole picosecond below
// 156250/3, the 19.2 MHz period; the cheapest plain form: it drifts, the model
// does not).  Idle until begin(); back to idle once `running` is false.
// Modules must exist before the first sc_start.
#pragma once

#include <cstdint>

#include <systemc>

namespace bench {

struct PlainTicker : sc_core::sc_module {
  // One period in picoseconds.
  static constexpr uint64_t kPeriodPs = 52083;

  SC_HAS_PROCESS(PlainTicker);
  explicit PlainTicker(sc_core::sc_module_name name)
      : sc_core::sc_module(name), period(sc_core::sc_time::from_value(kPeriodPs)) {
    SC_METHOD(tick);
    sensitive << start;
    dont_initialize();
  }
  void tick() {
    if (!running) return;  // back to waiting for start
    ++ticks;
    next_trigger(period);
  }
  // Counts from zero again, the first tick one delta from now.
  void begin() {
    ticks = 0;
    running = true;
    start.notify(sc_core::SC_ZERO_TIME);
  }
  sc_core::sc_event start;
  sc_core::sc_time period;
  bool running = false;
  uint64_t ticks = 0;
};

}  // namespace bench
