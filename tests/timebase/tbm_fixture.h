// A time base on a test bench: built through its factory, its bus, its
// clock input, recorders on its outputs, drivers of its inputs, and an
// optional responder that answers every primary-clock request at once.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <systemc>

#include "tests/support/harness.h"
#include "timebase/tbm.h"

namespace PRCMU_NMS {
namespace tbm_test {

using harness::kClear;
using harness::kSet;
using State = sg::Signal::State;

// The registers' offsets, and those of wake-up block n.
constexpr uint32_t kCR = 0x00, kEnableSet = 0x04, kEnableClear = 0x08, kEnableOutput = 0x0C, kCntrLsb = 0x10,
                   kCntrMsb = 0x14, kRatio = 0x18, kMinSleep = 0x1C, kAdvance = 0x20, kReqMaskSet = 0x24,
                   kReqMaskClear = 0x28, kReqMaskOutput = 0x2C, kIntrMask = 0x30, kFired = 0x34, kValidDelay = 0x38;
constexpr uint32_t lsb(unsigned n) { return 0x50 + 12 * n; }
constexpr uint32_t msb(unsigned n) { return 0x54 + 12 * n; }
constexpr uint32_t delta(unsigned n) { return 0x58 + 12 * n; }

// One primary tick at 1000 Hz on clk_in is 1/600 ms = 5/3 us: n ticks in ps.
// The k-th tick falls at k exact periods rounded up to the picosecond.
inline sc_core::sc_time primary_ticks(uint64_t n) {
  return sc_core::sc_time(double((n * 5000000 + 2) / 3), sc_core::SC_PS);
}
inline sc_core::sc_time ms(double v) { return sc_core::sc_time(v, sc_core::SC_MS); }
inline sc_core::sc_time ps(double v) { return sc_core::sc_time(v, sc_core::SC_PS); }

class TbmBench {
 public:
  // Built up to init; reset() (through the control port) is the test's.
  explicit TbmBench(const sg::Params& params = sg::Params(), harness::Stage stage = harness::Stage::Initialised) {
    tbm = harness::build<Component__tbm>(params, stage, "TBM");
    if (!*tbm) return;
    EXPECT_TRUE(bus.attach(tbm->port("pvbus_s")));
    for (const char* p : {"counter_valid", "wake_Up_IRQ", "CNTR_32K_bin2gray", "CNTR_VAL_bin2gray"})
      EXPECT_TRUE(rec.watch(**tbm, p));
    EXPECT_TRUE(ack.connectTo(tbm->port("primary_clock_acknowledge")));
    EXPECT_TRUE(stop.connectTo(tbm->port("TIME_STOP")));
    for (unsigned i = 0; i < 32; ++i) EXPECT_TRUE(time_req[i].connectTo(tbm->port("Time_req", i)));
    EXPECT_TRUE(clock.attach(tbm->port("clk_in")));
  }

  Component__tbm& c() { return **tbm; }
  // Records primary_clock_request; with `answer`, acknowledges each request
  // at once with the same level.
  void watch_request(bool answer) {
    answering = answer;
    request.setValue.bind([this](State s) {
      requests.push_back(s);
      if (answering) ack.setValue(s);
    });
    EXPECT_TRUE(request.connectTo(tbm->port("primary_clock_request")));
  }
  // Clock first, then the reset: both timers count from this instant.
  void start(uint64_t hz = 1000) {
    clock.set(hz);
    tbm->control.reset(0);
    t0 = sc_core::sc_time_stamp();
  }
  // Runs until `t` after the start, that instant included.
  void run_to(const sc_core::sc_time& t) {
    const sc_core::sc_time now = sc_core::sc_time_stamp();
    ASSERT_GE(t0 + t, now);
    run_for(t0 + t - now);
  }
  // Runs for `d`, the instant at its end included.
  static void run_for(const sc_core::sc_time& d) {
    if (d > sc_core::SC_ZERO_TIME) sc_core::sc_start(d);
    while (sc_core::sc_pending_activity_at_current_time()) sc_core::sc_start(sc_core::SC_ZERO_TIME);
  }

  uint32_t read(uint32_t offset, unsigned width = 32) { return static_cast<uint32_t>(bus.read(offset, width).data); }
  void write(uint32_t offset, uint64_t value, unsigned width = 32) { EXPECT_TRUE(bus.write(offset, value, width).ok()); }
  // Commits wake-up value n: high word first, the low word commits.
  void commit(unsigned n, uint64_t value) {
    write(msb(n), value >> 32);
    write(lsb(n), value & 0xFFFFFFFFu);
  }
  void commit_all(uint64_t value) {
    for (unsigned n = 0; n < 8; ++n) commit(n, value);
  }
  uint64_t count() { return (uint64_t(read(kCntrMsb)) << 32) | read(kCntrLsb); }

  std::unique_ptr<harness::Built<Component__tbm>> tbm;
  harness::Bus bus;
  harness::Recorder rec;
  harness::Clock clock;
  PRCMU__Signal ack;
  PRCMU__Signal stop;
  PRCMU__Signal time_req[32];
  PRCMU__Signal request;
  std::vector<State> requests;
  bool answering = false;
  sc_core::sc_time t0;
};

}  // namespace tbm_test
}  // namespace PRCMU_NMS
