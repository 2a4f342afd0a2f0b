/*
 * Builds the one model on the first get() call and returns that same host afterwards. Setup
 * silences standard output, routes messages and stop requests, then takes the model from load to
 * reset. Calling begin_input() before each input rearms record_stop().
 */
#include "fuzz/fuzz_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <systemc>

#include "platform/kernel_services.h"
#include "platform/tlm_message.h"

// The SystemC library refers to sc_main; libFuzzer owns main.
int sc_main(int, char**) { return 0; }

namespace prcmu_fuzz {

namespace {

FuzzHost* g_host = nullptr;

// Only the first stop since begin_input() keeps its time; later ones return early.
void record_stop() {
  if (g_host == nullptr || g_host->stop.requested) return;
  g_host->stop.requested = true;
  g_host->stop.at = sc_core::sc_time_stamp().value();
}

void exit_function(int) { sg::request_stop(); }

}  // namespace

// The last argument is one second in kernel time units: 10^12 at a 1 ps resolution.
FuzzHost::FuzzHost() : runner(model, output, stop, sc_core::sc_time(1, sc_core::SC_SEC).value()) {}

FuzzHost& FuzzHost::get() {
  if (g_host != nullptr) return *g_host;
  // Flushed first, or text still buffered would end up in the null device.
  std::fflush(stdout);
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) {
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
  }
  sc_core::sc_report_handler::set_actions("/OSCI/SystemC: Simulation stopped by user", sc_core::SC_DO_NOTHING);
  // Assigned before build(), whose drive callback goes through g_host.
  g_host = new FuzzHost();
  zqm_tlm_message::tlm_message::m_global_message_if = &g_host->output;
  zqm_tlm_message::tlm_message::m_exit_function_ptr = &exit_function;
  sg::set_stop_handler(&record_stop);

  std::string why;
  sg::Params params;
  if (!g_host->model.load(PRCMU_FUZZ_LIBRARY, &why) ||
      !g_host->model.build(params, [](prcmu_host::OutputElement& e) { g_host->runner.on_drive(e); }, &why)) {
    std::fprintf(stderr, "fuzz host: %s\n", why.c_str());
    std::abort();
  }
  g_host->model.configure(params);
  g_host->model.init();
  g_host->model.interconnect();
  g_host->model.reset(0);
  g_host->output.drain();
  return *g_host;
}

void FuzzHost::begin_input() {
  stop = prcmu_host::StopState();
  output.take_traces();
  output.take_messages();
  for (auto& e : model.all_outputs()) e->watched = false;
}

}  // namespace prcmu_fuzz
