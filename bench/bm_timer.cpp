// Host cost of one timer tick: a ClockTimer at 19.2 MHz with a callback that
// returns 1 (one call per tick), against the same number of ticks done the
// plain SystemC way (an SC_METHOD that re-triggers itself with next_trigger
// every period).  Both run in one kernel in one run; at the end the program
// prints the model's cost per tick as a ratio of the plain one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <systemc>

#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/timing.h"

namespace {

// Ticks simulated per benchmark iteration.  A multiple of 3, so that the
// model's block of time (156250/3 ps per tick) is a whole number of ps.
constexpr uint64_t kTicksPerIteration = 30000;

// The plain SystemC ticker: a method that counts and re-triggers itself after
// one period (the nearest whole picosecond below 156250/3, the cheapest plain
// form; it drifts, the model does not).  Idle until started.
struct PlainTicker : sc_core::sc_module {
  SC_HAS_PROCESS(PlainTicker);
  explicit PlainTicker(sc_core::sc_module_name name)
      : sc_core::sc_module(name), period(sc_core::sc_time::from_value(52083)) {
    SC_METHOD(tick);
    sensitive << start;
    dont_initialize();
  }
  void tick() {
    if (!running) return;  // back to waiting for start
    ++ticks;
    next_trigger(period);
  }
  sc_core::sc_event start;
  sc_core::sc_time period;
  bool running = false;
  uint64_t ticks = 0;
};

PlainTicker* g_plain = nullptr;

void BM_TimerTick_Model(benchmark::State& state) {
  sg::SimulationContext ctx;
  sg::ComponentFactory* f = ClockTimer_GetFactory();
  std::unique_ptr<sg::ComponentBase> timer(f->instantiate("timer", &ctx, sg::Params()));
  f->dereference();
  PRCMU_NMS::PRCMU__ClockSignal clk;
  PRCMU_NMS::PRCMU__TimerControl ctl;
  PRCMU_NMS::PRCMU__TimerCallback cb;
  uint64_t ticks = 0;
  cb.signal.bind([&ticks] {
    ++ticks;
    return 1u;
  });
  clk.connectTo(timer->findPort("clk_in"));
  ctl.connectTo(timer->findPort("timer_control"));
  cb.connectTo(timer->findPort("timer_callback"));
  clk.setRate(19200000, 1);
  ctl.set(1);

  const sc_core::sc_time block = sc_core::sc_time::from_value(kTicksPerIteration * 156250 / 3);
  for (auto _ : state) sc_core::sc_start(block);
  ctl.cancel();
  state.SetItemsProcessed(static_cast<int64_t>(ticks));
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_TimerTick_Model);

void BM_TimerTick_PlainSystemC(benchmark::State& state) {
  g_plain->ticks = 0;
  g_plain->running = true;
  g_plain->start.notify(sc_core::SC_ZERO_TIME);
  const sc_core::sc_time block = sc_core::sc_time::from_value(kTicksPerIteration * 52083);
  for (auto _ : state) sc_core::sc_start(block);
  g_plain->running = false;
  const uint64_t ticks = g_plain->ticks;
  state.SetItemsProcessed(static_cast<int64_t>(ticks));
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_TimerTick_PlainSystemC);

// Console output plus the CPU time per tick of each benchmark.
class TickReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("ticks");
      if (r.error_occurred || r.run_type != Run::RT_Iteration || it == r.counters.end() || it->second.value <= 0)
        continue;
      ns_per_tick[r.run_name.function_name] = r.cpu_accumulated_time * 1e9 / it->second.value;
    }
  }
  std::map<std::string, double> ns_per_tick;
};

}  // namespace

int sc_main(int argc, char** argv) {
  g_plain = new PlainTicker("plain_ticker");  // modules exist before the first sc_start
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TickReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto model = reporter.ns_per_tick.find("BM_TimerTick_Model");
  auto plain = reporter.ns_per_tick.find("BM_TimerTick_PlainSystemC");
  if (model != reporter.ns_per_tick.end() && plain != reporter.ns_per_tick.end()) {
    std::printf("CPU time per tick: model %.1f ns, plain SystemC %.1f ns, model/plain = %.3f\n", model->second,
                plain->second, model->second / plain->second);
  }
  return 0;
}
