// Cost of what the model takes from outside: the memory image list and the
// port spy's service.
//
// BM_ImageList_ManyMissing/N: init of a memory whose image list names N
//   files that do not exist (each pair "0 <missing name>", names of 43
//   characters): the list is split, every file is tried and each failure is
//   reported as a level-0 error through the message library (the report's
//   formatting included; shown to a sink that only counts, the exit function
//   does nothing).  The cost must grow linearly with N: the fitted
//   complexity and the time per name are printed.
// BM_PortSpy_Request: one refresh request ('r') sent by a client over
//   loopback and its whole reply received (the five names a device-state
//   wrapper gives its spy); the spy answers on its own service thread.
//   Goal: under 100 us per request.
// BM_Loopback_RoundTrip: the floor of the figure above on this machine: a
//   thread of this program that waits with poll, takes the one-byte request
//   and sends a reply of the same size in one write.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <systemc>
#include <thread>
#include <vector>

#include "common/port_spy.h"
#include "common/ramdevice_fm.h"
#include "model/factories.h"
#include "platform/sg_component.h"
#include "platform/tlm_message.h"

namespace {

using zqm_tlm_message::tlm_message;

class CountReports : public zqm_tlm_message::message_if {
 public:
  void warning(unsigned int, const char*) override {}
  void error(unsigned int, int, const char*) override { ++errors; }
  uint64_t errors = 0;
};

void no_exit(int) {}

template <class T>
std::unique_ptr<T> make(sg::ComponentFactory* f, const std::string& name, sg::SimulationContext* context,
                        const sg::Params& params) {
  std::unique_ptr<T> c(dynamic_cast<T*>(f->instantiate(name, context, params)));
  f->dereference();
  return c;
}

void BM_ImageList_ManyMissing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string list;
  char name[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "0 /nonexistent-prcmu-bench/image-%08d.bin ", i);
    list += name;
  }
  CountReports reports;
  zqm_tlm_message::tlm_message_reset_for_tests();
  tlm_message::m_global_message_if = &reports;
  tlm_message::m_exit_function_ptr = &no_exit;
  // The message library announces each cut report on standard error: sent
  // to the null device while the loop runs.
  std::fflush(stderr);
  const int saved_stderr = dup(STDERR_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, STDERR_FILENO);
  close(null_fd);
  sg::SimulationContext context;
  sg::Params p;
  p["filename"] = list;
  p["size"] = "0x1000";
  for (auto _ : state) {
    state.PauseTiming();
    auto mem = make<PRCMU_NMS::Component__ramdevice_fm>(PRCMU_NMS::ramdevice_fm_GetFactory(), "mem", &context, p);
    PRCMU_NMS::PRCMU__Builtin__ControlProtocol control;
    control.connectTo(mem->findPort("$control"));
    state.ResumeTiming();
    control.init();
    state.PauseTiming();
    mem.reset();
    state.ResumeTiming();
  }
  std::fflush(stderr);
  dup2(saved_stderr, STDERR_FILENO);
  close(saved_stderr);
  zqm_tlm_message::tlm_message_reset_for_tests();
  if (reports.errors != static_cast<uint64_t>(n) * state.iterations()) state.SkipWithError("not every file was reported");
  state.SetComplexityN(n);
  state.counters["per_name"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate |
                                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImageList_ManyMissing)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The loopback address at `port` (0: a port the system chooses on bind).
sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// A TCP socket bound to a free loopback port, that port in *port.
int bind_loopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

// A free loopback port for the spy.
int free_port() {
  int port = 0;
  close(bind_loopback(&port));
  return port;
}

int connect_to(int port) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

void BM_PortSpy_Request(benchmark::State& state) {
  sg::SimulationContext context;
  sg::Params p;
  p["enabled"] = true;
  const int port = free_port();
  p["ip_port"] = port;
  auto spy = make<PRCMU_NMS::Component__PORT_SPY>(PRCMU_NMS::PORT_SPY_GetFactory(), "spy", &context, p);
  PRCMU_NMS::PRCMU__Builtin__ControlProtocol control;
  control.connectTo(spy->findPort("$control"));
  control.init();
  const char* const names[] = {"STATE", "Power (mV)", "Resetn", "Bus clock (Hz)", "Kernel clock (Hz)"};
  size_t reply_size = 4;
  for (int i = 0; i < 5; ++i) {
    spy->setPortName(i, names[i]);
    reply_size += 4 + std::string(names[i]).size() + 4;
  }
  spy->start();
  const int c = connect_to(spy->servicePort() != 0 ? spy->servicePort() : port);
  if (c < 0) {
    state.SkipWithError("cannot connect to the spy");
    control.terminate();
    return;
  }
  std::vector<char> buffer(reply_size);
  for (auto _ : state) {
    const char request = 'r';
    if (send(c, &request, 1, MSG_NOSIGNAL) != 1) {
      state.SkipWithError("send failed");
      break;
    }
    size_t got = 0;
    while (got < reply_size) {
      const ssize_t n = recv(c, buffer.data() + got, reply_size - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != reply_size) {
      state.SkipWithError("short reply");
      break;
    }
  }
  close(c);
  control.terminate();
}
BENCHMARK(BM_PortSpy_Request)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Loopback_RoundTrip(benchmark::State& state) {
  constexpr size_t kReply = 4 + 5 * 8 + 45;  // the size of the spy's reply above
  int port = 0;
  const int listener = bind_loopback(&port);
  listen(listener, 1);
  std::thread server([&] {
    const int s = accept(listener, nullptr, nullptr);
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char reply[kReply] = {};
    for (;;) {
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, -1) < 0) break;
      char request;
      if (recv(s, &request, 1, 0) != 1) break;
      if (send(s, reply, sizeof reply, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof reply)) break;
    }
    close(s);
  });
  const int c = connect_to(port);
  char buffer[kReply];
  for (auto _ : state) {
    const char request = 'r';
    send(c, &request, 1, MSG_NOSIGNAL);
    size_t got = 0;
    while (got < kReply) {
      const ssize_t n = recv(c, buffer + got, kReply - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
  }
  close(c);
  server.join();
  close(listener);
}
BENCHMARK(BM_Loopback_RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int sc_main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
