// The kernel services the model calls, and the C library's pseudo-random
// generator, behind one seam so that tests can see a stop request without
// ending the process and can script the random values a component draws.
#pragma once

#include <functional>

namespace sg {

// Asks the simulation to stop.  By default this calls sc_core::sc_stop()
// (once the kernel has started; before that the request is only counted).
void request_stop();
// Number of stop requests since the last reset_stop_requests().
unsigned stop_requests();
void reset_stop_requests();
// Replaces what request_stop does (tests); an empty function restores the default.
void set_stop_handler(std::function<void()> handler);

// Waits for zero simulated time.  Only a SystemC thread process may wait: from
// anywhere else (a method process, or outside the simulation) the call returns
// false at once, with one diagnostic line, and nothing waits.
bool wait_zero_time();

// One value of the C library's rand(), which the model never seeds.  Tests
// may replace the source to script the values; an empty function restores
// std::rand.
int draw_rand();
void set_rand_source(std::function<int()> source);

}  // namespace sg
