// The one model the scenario and bus-access fuzz targets play their inputs
// on: the model library loaded and built as prcmu-run builds it (every
// external port bound, configured, initialised, reset), once per process.
//
// Between inputs the model keeps its state (memories, access-filter settings,
// simulated time), as a long scenario would; what would grow without bound is
// cleared: the recorded traces and messages, the watch flags, the stop
// request.  A stop request of the model is recorded, never carried out, so
// that the kernel can go on running.  Standard output goes to the null device
// (the host's lines and the model's traces are formatted but not kept).
#pragma once

#include <cstdint>

#include "host/model.h"
#include "host/output.h"
#include "host/runner.h"

namespace prcmu_fuzz {

struct FuzzHost {
  prcmu_host::Model model;
  prcmu_host::Output output;
  prcmu_host::StopState stop;
  prcmu_host::Runner runner;

  // The process's host; aborts when the model cannot be built.
  static FuzzHost& get();
  // Forgets what the previous input left that would grow.
  void begin_input();

 private:
  FuzzHost();
};

// Simulated time one input may advance at most, in picoseconds.
constexpr uint64_t kRunBudgetPs = 2000000;  // 2 us

}  // namespace prcmu_fuzz
