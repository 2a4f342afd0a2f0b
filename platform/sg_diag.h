// Diagnostics of the platform layer: one line on standard error per problem,
// and counters that tests can read.  Nothing here ever aborts the process.
#pragma once

#include <cstdint>

namespace sg {

// Printf-like report of a misuse of the platform layer (unknown port name,
// incompatible protocols, index out of range...).  Counted in error_count().
void report_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Report of a call through a connector that reaches no behaviour.
void report_undefined_behaviour(const char* port, const char* behaviour);

uint64_t error_count();
uint64_t undefined_behaviour_count();
void reset_diag_counters();

// Tests may silence the standard error lines (the counters still count).
void set_diag_quiet(bool quiet);

}  // namespace sg
