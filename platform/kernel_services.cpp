/*
 * Routes stop requests and random draws through replaceable functions, falling back to SystemC and
 * std::rand when none is set, and guards the zero-time wait against callers that cannot wait.
 */
#include "platform/kernel_services.h"

#include <cstdlib>

#include <systemc>

#include "platform/sg_diag.h"

namespace sg {
namespace {
unsigned g_stop_requests = 0;
// A local static is built on first use, so it is ready even during static initialisation.
std::function<void()>& stop_handler() {
  static std::function<void()> handler;
  return handler;
}
std::function<int()>& rand_source() {
  static std::function<int()> source;
  return source;
}
}  // namespace

void request_stop() {
  ++g_stop_requests;
  if (stop_handler()) {
    stop_handler()();
    return;
  }
  // The status values are bits, so one mask tests both states.
  if (sc_core::sc_get_status() & (sc_core::SC_RUNNING | sc_core::SC_PAUSED)) sc_core::sc_stop();
}

unsigned stop_requests() { return g_stop_requests; }
void reset_stop_requests() { g_stop_requests = 0; }
void set_stop_handler(std::function<void()> handler) { stop_handler() = std::move(handler); }

bool wait_zero_time() {
  sc_core::sc_process_handle h = sc_core::sc_get_current_process_handle();
  if (!h.valid() || h.proc_kind() != sc_core::SC_THREAD_PROC_) {
    report_error("wait for zero time requested outside a thread process; not waiting");
    return false;
  }
  // Resumes in a later delta cycle at the same simulated time.
  sc_core::wait(sc_core::SC_ZERO_TIME);
  return true;
}

int draw_rand() { return rand_source() ? rand_source()() : std::rand(); }
void set_rand_source(std::function<int()> source) { rand_source() = std::move(source); }

}  // namespace sg
