// Host cost of timer ticks, the model against plain SystemC, in one kernel in
// one run:
// - one tick: a ClockTimer at 19.2 MHz whose callback returns 1 (one call per
//   tick), against an SC_METHOD that re-triggers itself with next_trigger
//   every period;
// - eight timers on one clock: eight ClockTimers on one 19.2 MHz clock, each
//   callback returning 1, against eight such SC_METHODs; the cost is per
//   instant (all eight callbacks).
// Each benchmark counts its items (ticks, instants) with SetItemsProcessed; at
// the end the program prints the model's cost per item as a ratio of the
// plain one for each pair (medians over the repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <systemc>

#include "bench/plain_ticker.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/timing.h"

namespace {

// Ticks simulated per benchmark iteration.  A multiple of 3, so that the
// model's block of time (156250/3 ps per tick) is a whole number of ps.
constexpr uint64_t kTicksPerIteration = 30000;
constexpr size_t kTimersOnOneClock = 8;

using bench::PlainTicker;

// Created before the first sc_start, as modules must be.
PlainTicker* g_plain = nullptr;
std::array<PlainTicker*, kTimersOnOneClock> g_plain8{};

// A ClockTimer built through its factory with its control and callback ports;
// the callback counts and returns 1.
struct ModelTimer {
  std::unique_ptr<sg::ComponentBase> comp;
  PRCMU_NMS::PRCMU__TimerControl ctl;
  PRCMU_NMS::PRCMU__TimerCallback cb;
  uint64_t ticks = 0;

  ModelTimer(sg::SimulationContext* ctx, const std::string& name, PRCMU_NMS::PRCMU__ClockSignal& clk) {
    sg::ComponentFactory* f = ClockTimer_GetFactory();
    comp.reset(f->instantiate(name, ctx, sg::Params()));
    f->dereference();
    cb.signal.bind([this] {
      ++ticks;
      return 1u;
    });
    clk.connectTo(comp->findPort("clk_in"));
    ctl.connectTo(comp->findPort("timer_control"));
    cb.connectTo(comp->findPort("timer_callback"));
  }
};

const sc_core::sc_time& model_block() {
  static const sc_core::sc_time block = sc_core::sc_time::from_value(kTicksPerIteration * 156250 / 3);
  return block;
}
const sc_core::sc_time& plain_block() {
  static const sc_core::sc_time block = sc_core::sc_time::from_value(kTicksPerIteration * PlainTicker::kPeriodPs);
  return block;
}

void count(benchmark::State& state, const char* item, uint64_t n) {
  state.SetItemsProcessed(static_cast<int64_t>(n));
  state.counters[item] = static_cast<double>(n);
}

void BM_TimerTick_Model(benchmark::State& state) {
  sg::SimulationContext ctx;
  PRCMU_NMS::PRCMU__ClockSignal clk;
  ModelTimer timer(&ctx, "timer", clk);
  clk.setRate(19200000, 1);
  timer.ctl.set(1);
  for (auto _ : state) sc_core::sc_start(model_block());
  timer.ctl.cancel();
  count(state, "ticks", timer.ticks);
}
BENCHMARK(BM_TimerTick_Model);

void BM_TimerTick_PlainSystemC(benchmark::State& state) {
  g_plain->begin();
  for (auto _ : state) sc_core::sc_start(plain_block());
  g_plain->running = false;
  count(state, "ticks", g_plain->ticks);
}
BENCHMARK(BM_TimerTick_PlainSystemC);

void BM_TimerTick8_Model(benchmark::State& state) {
  sg::SimulationContext ctx;
  PRCMU_NMS::PRCMU__ClockSignal clk;
  std::vector<std::unique_ptr<ModelTimer>> timers;
  for (size_t i = 0; i < kTimersOnOneClock; ++i)
    timers.push_back(std::make_unique<ModelTimer>(&ctx, "timer" + std::to_string(i), clk));
  clk.setRate(19200000, 1);
  for (auto& t : timers) t->ctl.set(1);  // all due at the same instants
  for (auto _ : state) sc_core::sc_start(model_block());
  for (auto& t : timers) t->ctl.cancel();
  count(state, "instants", timers[0]->ticks);
}
BENCHMARK(BM_TimerTick8_Model);

void BM_TimerTick8_PlainSystemC(benchmark::State& state) {
  for (PlainTicker* p : g_plain8) p->begin();  // started in one delta: they tick at the same instants
  for (auto _ : state) sc_core::sc_start(plain_block());
  for (PlainTicker* p : g_plain8) p->running = false;
  count(state, "instants", g_plain8[0]->ticks);
}
BENCHMARK(BM_TimerTick8_PlainSystemC);

// Console output plus the CPU time per item of every repetition of each
// benchmark; a pair is compared by the medians.
class ItemReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      for (const char* item : {"ticks", "instants"}) {
        auto it = r.counters.find(item);
        if (it != r.counters.end() && it->second.value > 0)
          ns_per_item[r.run_name.function_name].push_back(r.cpu_accumulated_time * 1e9 / it->second.value);
      }
    }
  }
  // Prints the ratio of one pair when both ran.
  void print_ratio(const char* what, const char* model, const char* plain, const char* goal) const {
    auto m = ns_per_item.find(model);
    auto p = ns_per_item.find(plain);
    if (m == ns_per_item.end() || p == ns_per_item.end()) return;
    const double mm = median(m->second);
    const double pm = median(p->second);
    std::printf("CPU time per %s: model %.1f ns, plain SystemC %.1f ns (medians of %zu and %zu runs), model/plain = %.3f "
                "(goal %s)\n",
                what, mm, pm, m->second.size(), p->second.size(), mm / pm, goal);
  }

 private:
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> ns_per_item;
};

}  // namespace

int sc_main(int argc, char** argv) {
  g_plain = new PlainTicker("plain_ticker");
  for (size_t i = 0; i < kTimersOnOneClock; ++i)
    g_plain8[i] = new PlainTicker(("plain_ticker8_" + std::to_string(i)).c_str());
  // The host is shared and noisy: by default each benchmark runs fifteen
  // short times, interleaved with the others, so that both sides of a pair are
  // measured over the same stretch of time.  Arguments given on the command
  // line come later and win.
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=15";
  static char min_time[] = "--benchmark_min_time=0.1";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions, min_time, interleaving});
  int args_count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&args_count, args.data());
  if (benchmark::ReportUnrecognizedArguments(args_count, args.data())) return 1;
  ItemReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_ratio("tick", "BM_TimerTick_Model", "BM_TimerTick_PlainSystemC", "<= 1.15");
  reporter.print_ratio("instant of eight timers", "BM_TimerTick8_Model", "BM_TimerTick8_PlainSystemC", "<= 0.333");
  return 0;
}
