// The plain SystemC floor of bench/busy.scn, run by bm_host as a program of
// its own (BM_FullModel_PlainSystemC):
//
//   plain_clocks MILLISECONDS
//
// builds the same clocked processes that the busy scenario keeps running in
// the model, at the same rates, each an SC_METHOD that counts and re-triggers
// itself after its period (the cheapest plain form: it drifts by less than a
// picosecond a tick, the model does not), then simulates MILLISECONDS of time
// and ends.  The processes:
//   2  at 19.6608 MHz   the primary timers of the two time bases (600 times
//                       clk_32k)
//   2  at 32768 Hz      the sleep-clock timers of the two time bases
//   1  at 32768 Hz      the real-time clock's clockwatch
//   6  at 32768 Hz / 1, 2, 4, 8, 16, 32
//                       the register file's six periodic timers
//   1  at 1024 Hz       the real-time clock's timer (32 ticks)
//   2  at 1024, 512 Hz  the two real-time timers (32 and 64 ticks)
//   1  at 1/3600 Hz     the secure watchdog's count (armed, never due here)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <systemc>

namespace {

// One period of clk_32k in picoseconds, 1e12 / 32768 rounded down.
constexpr uint64_t kSlowPs = 30517578;
// One period of the time bases' primary clock, 1e12 / 19660800 rounded.
constexpr uint64_t kFastPs = 50863;

struct Clocked : sc_core::sc_module {
  SC_HAS_PROCESS(Clocked);
  Clocked(sc_core::sc_module_name name, uint64_t period_ps)
      : sc_core::sc_module(name), period(sc_core::sc_time::from_value(period_ps)) {
    SC_METHOD(tick);
  }
  void tick() {
    ++ticks;
    next_trigger(period);
  }
  sc_core::sc_time period;
  uint64_t ticks = 0;
};

}  // namespace

int sc_main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long ms = argc == 2 ? std::strtoul(argv[1], &end, 10) : 0;
  if (argc != 2 || end == argv[1] || *end != '\0') {
    std::fprintf(stderr, "usage: plain_clocks MILLISECONDS\n");
    return 2;
  }
  const uint64_t periods[] = {
      kFastPs,         kFastPs,                                               // time bases, primary
      kSlowPs,         kSlowPs,                                               // time bases, sleep clock
      kSlowPs,                                                                // clockwatch
      kSlowPs,         2 * kSlowPs,  4 * kSlowPs, 8 * kSlowPs, 16 * kSlowPs,  // register file
      32 * kSlowPs,                                                           //
      32 * kSlowPs,                                                           // real-time clock's timer
      32 * kSlowPs,    64 * kSlowPs,                                          // real-time timers
      117964800 * kSlowPs,                                                    // secure watchdog
  };
  std::vector<std::unique_ptr<Clocked>> clocked;
  for (uint64_t p : periods) clocked.push_back(std::make_unique<Clocked>(("c" + std::to_string(clocked.size())).c_str(), p));
  sc_core::sc_start(sc_core::sc_time(static_cast<double>(ms), sc_core::SC_MS));
  uint64_t ticks = 0;
  for (const auto& c : clocked) ticks += c->ticks;
  std::printf("%zu processes, %llu ticks in %lu ms\n", clocked.size(), static_cast<unsigned long long>(ticks), ms);
  return 0;
}
