// A register file built through its factory, with a bus master on pvbus_s
// and the captures its tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "prcmu_reg/prcmu_reg.h"
#include "tests/support/harness.h"

namespace prcmu_reg_test {

using harness::Answer;
using harness::kClear;
using harness::kSet;
using harness::Sent;
using PRCMU_NMS::Component__PRCMU_REG;

// Masters as the register file tells them apart.
constexpr uint32_t kCm4 = 0;
constexpr uint32_t kA53 = 63;
constexpr uint32_t kOther = 5;

class RegTest : public testing::Test {
 protected:
  // Drives of unconnected lines reach the platform's diagnostic; its lines
  // are kept off standard error (the counters still count).
  void SetUp() override { sg::set_diag_quiet(true); }
  void TearDown() override {
    reg_.reset();
    sg::set_diag_quiet(false);
  }

  // Built up to init: tests attach probes, then reset.
  void make(const sg::Params& params = sg::Params(), harness::Stage stage = harness::Stage::Reset) {
    reg_ = harness::build<Component__PRCMU_REG>(params, stage, "PRCMU_REG");
    ASSERT_TRUE(reg_ && *reg_);
    ASSERT_TRUE(bus.attach(reg_->port("pvbus_s")));
  }
  Component__PRCMU_REG& reg() { return **reg_; }
  void reset(int level = 0) { reg_->control.reset(level); }

  // Accesses by the A53 in the secure world, which every area lets through.
  Answer write(uint32_t offset, uint32_t value, unsigned width = 32) const {
    return bus.write(offset, value, width, harness::secure(kA53));
  }
  Answer read(uint32_t offset, unsigned width = 32) const { return bus.read(offset, width, harness::secure(kA53)); }
  uint32_t value(uint32_t offset) const { return static_cast<uint32_t>(read(offset).data); }

  // The debug view (built by configure) and its register table of one group.
  PRCMU_NMS::Component_CADI<Component__PRCMU_REG>& view() { return *reg().cadi(); }
  std::vector<eslapi::CADIRegInfo_t> view_map(uint32_t group) {
    std::vector<eslapi::CADIRegInfo_t> out(256);
    uint32_t n = 0;
    EXPECT_EQ(view().CADIRegGetMap(group, 0, static_cast<uint32_t>(out.size()), &n, out.data()), 0);
    out.resize(n);
    return out;
  }
  // A debugger's access to the register at `position` in the view.
  uint32_t view_read(uint32_t position) {
    eslapi::CADIReg_t r;
    r.regNumber = position;
    uint32_t done = 0;
    EXPECT_EQ(view().CADIRegRead(1, &r, &done, true), 0);
    return uint32_t(r.bytes[0]) | uint32_t(r.bytes[1]) << 8 | uint32_t(r.bytes[2]) << 16 | uint32_t(r.bytes[3]) << 24;
  }
  void view_write(uint32_t position, uint32_t v) {
    eslapi::CADIReg_t r;
    r.regNumber = position;
    for (int b = 0; b < 4; ++b) r.bytes[b] = static_cast<uint8_t>(v >> (8 * b));
    uint32_t done = 0;
    EXPECT_EQ(view().CADIRegWrite(1, &r, &done, true), 0);
  }
  // Position of the register with this byte offset in the view.
  uint32_t position_of(uint32_t offset) {
    for (const eslapi::CADIRegInfo_t& i : view_map(0))
      if (i.identifier == offset) return i.regNumber;
    ADD_FAILURE() << "no register at 0x" << std::hex << offset << " in the view";
    return 0;
  }

  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  harness::Bus bus;
  std::unique_ptr<harness::Built<Component__PRCMU_REG>> reg_;
};

}  // namespace prcmu_reg_test
