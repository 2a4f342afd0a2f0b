// What the tests of the CPU-only peripherals share: temporary fuse files,
// folders and pipes, simulated time in whole nanoseconds, and the debug view's
// registers by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <systemc>

#include "catalogue/cadi_view.h"
#include "platform/cadi.h"
#include "tests/support/harness.h"
#include "tests/support/temp_file.h"

namespace cpu_periph_test {

using harness::TempDir;
using harness::TempFifo;
using harness::TempFile;

// Advances simulated time, with what falls due at its last instant.
inline void run_ns(uint64_t ns) { harness::run_ps(ns * 1000); }

// A register of a debug view by name: the view's handle, or -1.
template <class V>
int view_register(V* view, const char* name) {
  eslapi::CADIRegInfo_t regs[128];
  uint32_t n = 0;
  if (view == nullptr || view->CADIRegGetMap(0, 0, 128, &n, regs) != eslapi::CADI_STATUS_OK) return -1;
  for (uint32_t i = 0; i < n; ++i)
    if (std::strcmp(regs[i].name, name) == 0) return static_cast<int>(regs[i].regNumber);
  return -1;
}

// Writes a register's stored word through the debug view, as a debugger does.
template <class V>
bool view_write(V* view, const char* name, uint32_t value) {
  const int reg = view_register(view, name);
  if (reg < 0) return false;
  eslapi::CADIReg_t r;
  r.regNumber = static_cast<uint32_t>(reg);
  for (int b = 0; b < 4; ++b) r.bytes[b] = static_cast<uint8_t>(value >> (8 * b));
  uint32_t done = 0;
  return view->CADIRegWrite(1, &r, &done, false) == eslapi::CADI_STATUS_OK && done == 1;
}

template <class V>
uint32_t view_read(V* view, const char* name) {
  const int reg = view_register(view, name);
  EXPECT_GE(reg, 0) << name;
  if (reg < 0) return 0;
  eslapi::CADIReg_t r;
  r.regNumber = static_cast<uint32_t>(reg);
  uint32_t done = 0;
  EXPECT_EQ(view->CADIRegRead(1, &r, &done, false), eslapi::CADI_STATUS_OK);
  uint32_t v = 0;
  for (int b = 0; b < 4; ++b) v |= uint32_t{r.bytes[b]} << (8 * b);
  return v;
}

}  // namespace cpu_periph_test
