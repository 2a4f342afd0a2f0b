// Host cost of one primary tick of a time base: a time base started by
// start_tbm, its clk_in at 32 kHz so that its primary timer runs at 19.2 MHz
// as the assembly clocks it, its eight comparators unmasked and programmed far
// in the future, so that every tick sends the count to all eight and none
// fires.  Against it, the same number of ticks done the plain SystemC way (an
// SC_METHOD that re-triggers itself with next_trigger every period).  Both run
// in one kernel in one run; at the end the program prints the time base's cost
// per primary tick as a ratio of the plain one, from the medians of the
// repetitions when repetitions are asked for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <systemc>

#include "bench/plain_ticker.h"
#include "model/factories.h"
#include "platform/pv_types.h"
#include "platform/sg_component.h"
#include "platform/timing.h"
#include "timebase/tbm.h"

namespace {

// Primary ticks simulated per benchmark iteration.  A multiple of 3, so that
// the block of time (156250/3 ps per tick) is a whole number of ps.
constexpr uint64_t kTicksPerIteration = 30000;

using bench::PlainTicker;

PlainTicker* g_plain = nullptr;

// Writes one register of the time base through its bus port.
void write(PRCMU_NMS::PRCMU__PVBus& bus, uint32_t offset, uint32_t value) {
  pv::TransactionBuffer buffer;
  buffer.set(value, 4);
  pv::WriteTransaction tx(buffer, offset, pv::ACCESS_32_BITS, pv::MemoryAttributes(false, false, 0));
  bus.write(tx);
}

void BM_TimeBaseTick_Model(benchmark::State& state) {
  sg::SimulationContext ctx;
  sg::ComponentFactory* f = PRCMU_NMS::tbm_GetFactory();
  sg::Params params;
  params["start_tbm"] = 1;
  std::unique_ptr<PRCMU_NMS::Component__tbm> tbm(
      dynamic_cast<PRCMU_NMS::Component__tbm*>(f->instantiate("TBM_FUNC", &ctx, params)));
  f->dereference();
  if (tbm == nullptr) {
    state.SkipWithError("no time base");
    return;
  }
  PRCMU_NMS::PRCMU__Builtin__ControlProtocol control;
  control.connectTo(tbm->findPort("$control"));
  sg::ClockSource clk;
  clk.connectTo(tbm->findPort("clk_in"));
  PRCMU_NMS::PRCMU__PVBus bus;
  bus.connectTo(tbm->findPort("pvbus_s"));

  clk.set(32000);
  control.configure(params);
  control.init();
  control.reset(0);
  write(bus, 0x30, 0xFF);  // all eight unmasked
  for (uint32_t n = 0; n < 8; ++n) {
    write(bus, 0x54 + 12 * n, 0x7FFFFFFF);  // far in the future
    write(bus, 0x50 + 12 * n, 0xFFFFFFFF);
  }

  const uint64_t first = tbm->primary_counter;
  const sc_core::sc_time block = sc_core::sc_time::from_value(kTicksPerIteration * 156250 / 3);
  for (auto _ : state) sc_core::sc_start(block);
  const uint64_t ticks = tbm->primary_counter - first;
  control.terminate();
  state.SetItemsProcessed(static_cast<int64_t>(ticks));
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_TimeBaseTick_Model);

void BM_TimerTick_PlainSystemC(benchmark::State& state) {
  g_plain->begin();
  const sc_core::sc_time block = sc_core::sc_time::from_value(kTicksPerIteration * PlainTicker::kPeriodPs);
  for (auto _ : state) sc_core::sc_start(block);
  g_plain->running = false;
  const uint64_t ticks = g_plain->ticks;
  state.SetItemsProcessed(static_cast<int64_t>(ticks));
  state.counters["ticks"] = static_cast<double>(ticks);
}
BENCHMARK(BM_TimerTick_PlainSystemC);

// Console output plus the CPU time per tick of every repetition of each
// benchmark.
class TickReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("ticks");
      if (r.error_occurred || r.run_type != Run::RT_Iteration || it == r.counters.end() || it->second.value <= 0)
        continue;
      ns_per_tick[r.run_name.function_name].push_back(r.cpu_accumulated_time * 1e9 / it->second.value);
    }
  }
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> ns_per_tick;
};

}  // namespace

int sc_main(int argc, char** argv) {
  g_plain = new PlainTicker("plain_ticker");  // modules exist before the first sc_start
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TickReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto model = reporter.ns_per_tick.find("BM_TimeBaseTick_Model");
  auto plain = reporter.ns_per_tick.find("BM_TimerTick_PlainSystemC");
  if (model != reporter.ns_per_tick.end() && plain != reporter.ns_per_tick.end()) {
    const double m = TickReporter::median(model->second);
    const double p = TickReporter::median(plain->second);
    std::printf("CPU time per primary tick: time base %.1f ns, plain SystemC %.1f ns (medians of %zu and %zu runs), "
                "time base/plain = %.3f\n",
                m, p, model->second.size(), plain->second.size(), m / p);
  }
  return 0;
}
