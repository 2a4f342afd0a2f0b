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
// BM_FullModel_Program: the program on bench/busy.scn, both time bases
//   counting and every clocked peripheral running for kBusyMs of simulated
//   time, nothing watched.
// BM_FullModel_PlainSystemC: bench/plain_clocks, the same clocked processes
//   at the same rates as plain SystemC methods, for the same simulated time:
//   the floor of the figure above.
// BM_Program_VerboseRun/N: the program on a scenario whose time base traces
//   every tick, run for N x 100 us with no expect-trace: its peak memory
//   (counter peak_kb) stays the same however long it runs.
//
// The programs run with their output sent to /dev/null; every iteration
// starts a fresh process, and its time is the CPU time (user and system)
// the process used, which a busy shared host disturbs far less than the
// wall-clock time; the in-process benchmarks are taken by their CPU time
// too.  By default every benchmark runs as repetitions interleaved with the
// others, and a figure is taken from the medians.  The figures derived from
// them are printed after the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

constexpr int kAccesses = 20000;
constexpr uint64_t kAddress = 0xc00100;  // TCM_PRGM, behind the gate and the filter
// The simulated time of bench/busy.scn's run line.
constexpr unsigned kBusyMs = 300;

std::string g_runner;
std::string g_plain;
std::string g_busy = PRCMU_BENCH_DIR "/busy.scn";
std::string g_dir;
std::string g_fuses;
std::string g_empty;
std::string g_accesses;
std::vector<std::string> g_verbose;  // by argument of BM_Program_VerboseRun

// This program's folder (build/bench).
std::string own_folder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string dir(path);
  return dir.substr(0, dir.rfind('/'));
}

std::string default_runner() {
  if (const char* env = std::getenv("PRCMU_RUN")) return env;
  const std::string dir = own_folder();
  return dir.substr(0, dir.rfind('/')) + "/prcmu-run";  // build/prcmu-run
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

// What a finished program used.
struct Usage {
  double cpu_seconds = 0;  // user and system
  long peak_kb = 0;        // peak resident memory
};

// Runs `program` with `args`, output to /dev/null; its exit status, or -1.
// `used`, when given, receives what the child used.
int run_program(const std::string& program, const std::vector<std::string>& args, Usage* used = nullptr) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  struct rusage usage {};
  pid_t waited;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  if (waited != pid || !WIFEXITED(status)) return -1;
  if (used != nullptr) {
    used->cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    used->peak_kb = usage.ru_maxrss;
  }
  return WEXITSTATUS(status);
}

// Runs `program` with `args` once per iteration, timed by the CPU time the
// process used; the first repetition of a command first checks that it
// succeeds.
void program_runs(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  static std::set<std::vector<std::string>> checked;
  std::vector<std::string> key = args;
  key.insert(key.begin(), program);
  if (checked.count(key) == 0) {
    if (run_program(program, args) != 0) {
      state.SkipWithError((program + " failed or is missing").c_str());
      return;
    }
    checked.insert(key);
  }
  Usage used;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run_program(program, args, &used));
    state.SetIterationTime(used.cpu_seconds);
  }
  state.counters["peak_kb"] = static_cast<double>(used.peak_kb);
}
void program(benchmark::State& state, const std::vector<std::string>& args) { program_runs(state, g_runner, args); }

void BM_Program_Start(benchmark::State& state) { program(state, {"--help"}); }
void BM_Program_BuildTerminate(benchmark::State& state) { program(state, {g_empty}); }
void BM_Program_Accesses(benchmark::State& state) { program(state, {g_accesses}); }
void BM_FullModel_Program(benchmark::State& state) { program(state, {g_busy}); }
void BM_FullModel_PlainSystemC(benchmark::State& state) {
  program_runs(state, g_plain, {std::to_string(kBusyMs)});
}
void BM_Program_VerboseRun(benchmark::State& state) {
  program(state, {g_verbose.at(static_cast<size_t>(state.range(0)))});
}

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

BENCHMARK(BM_Program_Start)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program_BuildTerminate)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program_Accesses)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcess_BuildTerminate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcess_RoutedRead);
BENCHMARK(BM_FullModel_Program)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullModel_PlainSystemC)->UseManualTime()->Unit(benchmark::kMillisecond);
// Long single runs whose figure is a memory size: a few repetitions suffice.
BENCHMARK(BM_Program_VerboseRun)->Arg(2)->Arg(8)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Prints the runs as usual and keeps each benchmark's time per iteration in
// nanoseconds (the median when repetitions are asked for, else the last
// run).
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      // The programs' time is the manual one (their CPU time), the others'
      // their CPU time.
      const bool manual = name.compare(0, 13, "BM_InProcess_") != 0;
      const double ns = (manual ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime()) * to_ns(r.time_unit);
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[name] = ns;
        medians[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians[name]) {
        times[name] = ns;
      }
      auto peak = r.counters.find("peak_kb");
      const std::string key = r.run_name.args.empty() ? name : name + "/" + r.run_name.args;
      if (r.run_type == Run::RT_Iteration && peak != r.counters.end())
        peak_kb[key] = std::max(peak_kb[key], peak->second.value);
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
  std::map<std::string, double> peak_kb;  // by name and arguments, the largest
};

// A folder of this run's own in the system's temporary folder (TMPDIR, else
// the platform's default).
bool make_folder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return false;
  std::string pattern = (base / "bm_host.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  g_dir = pattern;
  return true;
}

bool make_scenarios() {
  if (!make_folder()) return false;
  g_fuses = g_dir + "/fuses.txt";
  g_empty = g_dir + "/empty.scn";
  g_accesses = g_dir + "/accesses.scn";
  // Every scenario names the fuse file that the secure control registers read at reset.
  const std::string fuses = "param periph_prcmu.SCR.filename " + g_fuses + "\n";
  std::string text = fuses + "write pvbus_s 0xc00100 0x600d secure\n";
  for (int i = 0; i < kAccesses; ++i) text += "read pvbus_s 0xc00100 secure expect 0x600d\n";
  bool ok = write_file(g_fuses, "0x0\n0x0\n") && write_file(g_empty, fuses + "# nothing but the lifecycle\n") &&
            write_file(g_accesses, text);
  // A time base that traces every tick of its 19.6608 MHz primary clock
  // (some fifteen lines a tick), for N x 100 us, and nothing that reads the
  // traces.
  for (int n : {2, 8}) {
    g_verbose.resize(static_cast<size_t>(n) + 1);
    std::string& path = g_verbose[static_cast<size_t>(n)];
    path = g_dir + "/verbose_" + std::to_string(n) + ".scn";
    ok = ok && write_file(path, fuses + "param prcmu_p1.TBM_FUNC.verbose true\nparam prcmu_p1.TBM_FUNC.start_tbm 1\n"
                                        "set clk_32k 32768\nrun " + std::to_string(n * 100) + "us\n");
  }
  return ok;
}

void remove_scenarios() {
  if (g_dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
}

}  // namespace

int sc_main(int argc, char** argv) {
  g_runner = default_runner();
  g_plain = own_folder() + "/plain_clocks";
  if (!make_scenarios()) {
    std::fprintf(stderr, "bm_host: cannot write the scenario files\n");
    remove_scenarios();
    return 1;
  }
  // Repetitions interleaved with the other benchmarks, so that the two sides
  // of a comparison are measured over the same stretch of time; arguments
  // given on the command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=9";
  static char min_time[] = "--benchmark_min_time=0.2";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions, min_time, interleaving});
  int args_count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&args_count, args.data());
  if (benchmark::ReportUnrecognizedArguments(args_count, args.data())) {
    remove_scenarios();
    return 1;
  }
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
    if (direct > 0) std::printf("  scenario access / direct bus access = %.1f (goal <= 80)\n", per_access / direct);
  }
  const double busy = get("BM_FullModel_Program");
  const double plain = get("BM_FullModel_PlainSystemC");
  if (busy > 0 && plain > 0) {
    std::printf("busy scenario, %u ms simulated: model %.0f ms, plain SystemC %.0f ms (%.2f and %.2f simulated s per CPU s)\n",
                kBusyMs, busy / 1e6, plain / 1e6, kBusyMs / (busy / 1e6), kBusyMs / (plain / 1e6));
    std::printf("  model / plain SystemC = %.3f (goal <= 1.10)\n", busy / plain);
  }
  for (const auto& p : reporter.peak_kb) {
    static const std::string kVerbose = "BM_Program_VerboseRun/";
    if (p.first.compare(0, kVerbose.size(), kVerbose) != 0) continue;
    std::printf("peak memory of a verbose run of %d us with no check: %.1f MiB\n",
                std::atoi(p.first.c_str() + kVerbose.size()) * 100, p.second / 1024);
  }
  return 0;
}
