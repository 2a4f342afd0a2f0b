// Cost of the host program, prcmu-run, as a user runs it.
//
// BM_Program_Start: the program started and ended without the model
//   (--help): process start, dynamic linking, the SystemC kernel's start.
//   The baseline of the whole-program figures.
// BM_Program_BuildTerminate: the program on a scenario of one param line (the
//   fuse file): it also loads the model library, reads the catalogue, builds
//   the whole tree, binds every external port, runs configure, init,
//   interconnect, reset(0) and terminate, and releases it all.
// BM_Program_Accesses: the program on a scenario of kAccesses register reads
//   routed through the TrustZone gate and the access filter into the M4's
//   program memory, each printed.  Host time per access = (this - build) /
//   kAccesses: parsing, checking, routing and printing of one command.
// BM_InProcess_BuildTerminate: the same tree built and terminated through the
//   factory inside this process (no process start, no library load).
// BM_InProcess_RoutedRead: the same read issued by a bus master directly,
//   the baseline of the per-access figure.
//
// The programs run with their output sent to /dev/null; every iteration
// starts a fresh process, so the times are wall-clock times.  The figures
// derived from them are printed after the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <systemc>
#include <vector>

#include "model/factories.h"
#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/register_bank.h"
#include "platform/sg_component.h"
#include "platform/sg_diag.h"

extern char** environ;

namespace {

constexpr int kAccesses = 5000;
constexpr uint64_t kAddress = 0xc00100;  // TCM_PRGM, behind the gate and the filter

std::string g_runner;
std::string g_dir;
std::string g_fuses;
std::string g_empty;
std::string g_accesses;

std::string default_runner() {
  if (const char* env = std::getenv("PRCMU_RUN")) return env;
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "prcmu-run";
  path[n] = '\0';
  std::string dir(path);
  dir = dir.substr(0, dir.rfind('/'));                // build/bench
  return dir.substr(0, dir.rfind('/')) + "/prcmu-run";  // build/prcmu-run
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

// Runs the program with `args`, output to /dev/null; its exit status, or -1.
int run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(g_runner.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, g_runner.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void program(benchmark::State& state, const std::vector<std::string>& args) {
  if (run_program(args) != 0) {
    state.SkipWithError(("prcmu-run failed or is missing: " + g_runner).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run_program(args));
}

void BM_Program_Start(benchmark::State& state) { program(state, {"--help"}); }
void BM_Program_BuildTerminate(benchmark::State& state) { program(state, {g_empty}); }
void BM_Program_Accesses(benchmark::State& state) { program(state, {g_accesses}); }

// Standard output goes to /dev/null while the model runs in this process
// (its construction may trace), and comes back for the reporter.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

// The tree built through the factory and run up to reset, as the host does.
struct InProcessModel {
  InProcessModel() {
    // Nothing here takes the model's protection outputs, which a platform
    // would bind: their reset drives are counted without a line each.
    sg::set_diag_quiet(true);
    prcmu_ahb_caf_rbank = caf.get();
    ddr_caf_rbank = ddr.get();
    sg::ComponentFactory* f = PRCMU_NMS::PRCMU_GetFactory();
    sg::Params params;
    params["periph_prcmu.SCR.filename"] = g_fuses;
    top.reset(f->instantiate("PRCMU", &context, params));
    f->dereference();
    auto* c = dynamic_cast<SystemGenComponent*>(top.get());
    if (c == nullptr) return;
    c->control_port.configure(params);
    c->control_port.init();
    c->control_port.interconnect();
    c->control_port.reset(0);
    master.port()->connectTo(top->findPort("pvbus_s"));
  }
  ~InProcessModel() {
    if (auto* c = dynamic_cast<SystemGenComponent*>(top.get())) c->control_port.terminate();
    master.port()->disconnectAll();
    top.reset();
    prcmu_ahb_caf_rbank = nullptr;
    ddr_caf_rbank = nullptr;
    sg::set_diag_quiet(false);
  }
  std::unique_ptr<zqm_tlm_register_bank::tlm_register_bank> caf = zqm_tlm_register_bank::make_caf_register_bank();
  std::unique_ptr<zqm_tlm_register_bank::tlm_register_bank> ddr = zqm_tlm_register_bank::make_ddr_register_bank();
  sg::SimulationContext context;
  std::unique_ptr<sg::ComponentBase> top;
  pv::BusMaster master;
};

void BM_InProcess_BuildTerminate(benchmark::State& state) {
  QuietStdout quiet;
  for (auto _ : state) {
    InProcessModel m;
    benchmark::DoNotOptimize(m.top.get());
  }
}

void BM_InProcess_RoutedRead(benchmark::State& state) {
  QuietStdout quiet;
  InProcessModel m;
  const pv::MemoryAttributes secure(false, false, 0);
  uint32_t v = 0;
  if (m.master.write(kAddress, 32, secure, 0x600du) != 1u || m.master.read(kAddress, 32, secure, &v) != 1u ||
      v != 0x600du) {
    state.SkipWithError("the routed read does not reach the memory");
    return;
  }
  for (auto _ : state) {
    m.master.read(kAddress, 32, secure, &v);
    benchmark::DoNotOptimize(v);
  }
}

BENCHMARK(BM_Program_Start)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program_BuildTerminate)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program_Accesses)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcess_BuildTerminate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcess_RoutedRead);

// Prints the runs as usual and keeps each benchmark's real time per iteration
// in nanoseconds (the median when repetitions are asked for, else the last
// run).
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      const double ns = r.GetAdjustedRealTime() * to_ns(r.time_unit);
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[name] = ns;
        medians[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians[name]) {
        times[name] = ns;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  static double to_ns(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1.0;
    }
  }
  std::map<std::string, double> times;
  std::map<std::string, bool> medians;
};

bool make_scenarios() {
  char pattern[] = "/tmp/bm_host.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  g_dir = pattern;
  g_fuses = g_dir + "/fuses.txt";
  g_empty = g_dir + "/empty.scn";
  g_accesses = g_dir + "/accesses.scn";
  // Every scenario names the fuse file that the secure control registers read at reset.
  const std::string fuses = "param periph_prcmu.SCR.filename " + g_fuses + "\n";
  std::string text = fuses + "write pvbus_s 0xc00100 0x600d secure\n";
  for (int i = 0; i < kAccesses; ++i) text += "read pvbus_s 0xc00100 secure expect 0x600d\n";
  return write_file(g_fuses, "0x0\n0x0\n") && write_file(g_empty, fuses + "# nothing but the lifecycle\n") &&
         write_file(g_accesses, text);
}

void remove_scenarios() {
  if (g_dir.empty()) return;
  std::remove(g_fuses.c_str());
  std::remove(g_empty.c_str());
  std::remove(g_accesses.c_str());
  rmdir(g_dir.c_str());
}

}  // namespace

int sc_main(int argc, char** argv) {
  g_runner = default_runner();
  if (!make_scenarios()) {
    std::fprintf(stderr, "bm_host: cannot write the scenario files\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  remove_scenarios();

  auto get = [&](const char* name) {
    auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  const double start = get("BM_Program_Start");
  const double build = get("BM_Program_BuildTerminate");
  const double accesses = get("BM_Program_Accesses");
  const double in_build = get("BM_InProcess_BuildTerminate");
  const double direct = get("BM_InProcess_RoutedRead");
  if (start > 0 && build > 0) {
    std::printf("load, build and terminate (whole program less its start): %.2f ms\n", (build - start) / 1e6);
    if (in_build > 0) std::printf("  of which build and terminate in one process: %.2f ms\n", in_build / 1e6);
  }
  if (build > 0 && accesses > 0) {
    const double per_access = (accesses - build) / kAccesses;
    std::printf("host time per routed register access from a scenario: %.0f ns\n", per_access);
    if (direct > 0) std::printf("  scenario access / direct bus access = %.1f\n", per_access / direct);
  }
  return 0;
}
