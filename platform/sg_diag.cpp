/*
 * Problems are tallied in process-wide counters and then written to standard error unless quiet
 * mode is on. Counting comes before the quiet check, so silenced reports are still tallied, and
 * resetting the counters leaves quiet mode as it was.
 */
#include "platform/sg_diag.h"

#include <cstdarg>
#include <cstdio>

namespace sg {
namespace {
uint64_t g_errors = 0;
uint64_t g_undefined = 0;
bool g_quiet = false;
}  // namespace

void report_error(const char* fmt, ...) {
  ++g_errors;
  if (g_quiet) return;
  std::fputs("sg: error: ", stderr);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
}

void report_undefined_behaviour(const char* port, const char* behaviour) {
  ++g_undefined;
  if (g_quiet) return;
  std::fprintf(stderr, "sg: warning: call of undefined behaviour '%s' on port '%s'\n", behaviour, port);
}

uint64_t error_count() { return g_errors; }
uint64_t undefined_behaviour_count() { return g_undefined; }
void reset_diag_counters() { g_errors = 0; g_undefined = 0; }
void set_diag_quiet(bool quiet) { g_quiet = quiet; }

}  // namespace sg
