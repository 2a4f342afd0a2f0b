// The three blocks side by side: what a missed access does at each exit
// error level, which lines it prints at verbose 0 and 1, which offsets miss,
// how many offsets of each window hit, and the bus slave's own limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock_reset/pmb.h"
#include "clock_reset/prcmu_clkctrl.h"
#include "clock_reset/prcmu_reset_ctrl.h"
#include "tests/support/harness.h"

namespace {

using PRCMU_NMS::Component__PMB;
using PRCMU_NMS::Component__PRCMU_CLKCTRL;
using PRCMU_NMS::Component__PRCMU_RESET_CTRL;

constexpr uint64_t kFill = 0xEEEEEEEEEEEEEEEEull;
constexpr uint64_t kBeef = 0xEEEEEEEEDEADBEEFull;
constexpr uint64_t kZero = 0xEEEEEEEE00000000ull;

enum Block { Clk, Rst, Pmb };

// The three blocks, built through their factories and reset, each with a
// bus master; their outputs are left unbound.
class MissTest : public testing::Test {
 protected:
  void SetUp() override {
    sg::set_diag_quiet(true);
    clk = harness::build<Component__PRCMU_CLKCTRL>(sg::Params(), harness::Stage::Reset, "CLK_CTRL");
    rst = harness::build<Component__PRCMU_RESET_CTRL>(sg::Params(), harness::Stage::Reset, "RST_CTRL");
    pmb = harness::build<Component__PMB>(sg::Params(), harness::Stage::Reset, "PMB");
    bus[Clk].attach(clk->port("pvbus_s"));
    bus[Rst].attach(rst->port("pvbus_s"));
    bus[Pmb].attach(pmb->port("pvbus_s"));
    for (harness::Bus& b : bus) b.fill = kFill;
  }
  void TearDown() override { sg::set_diag_quiet(false); }
  void set_verbose(int64_t v) {
    clk->get()->parameter_write_func(0x10000006, &v);
    rst->get()->parameter_write_func(0x10000006, &v);
    pmb->get()->parameter_write_func(0x10000006, &v);
  }

  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  std::unique_ptr<harness::Built<Component__PRCMU_CLKCTRL>> clk;
  std::unique_ptr<harness::Built<Component__PRCMU_RESET_CTRL>> rst;
  std::unique_ptr<harness::Built<Component__PMB>> pmb;
  harness::Bus bus[3];
};

TEST_F(MissTest, OutcomeByExitLevel) {
  struct Outcome {
    uint32_t result;
    uint64_t data;  // the answer buffer of a read
    unsigned stops;
  };
  struct Row {
    Block block;
    uint64_t offset;
    const char* access;
    Outcome by_level[4];
  };
  const Row rows[] = {
      // The clock controller: 0xdeadbeef also on abort; debug reads 0.
      {Clk, 0x3004, "read", {{1, kBeef, 0}, {1, kBeef, 1}, {2, kBeef, 0}, {1, kBeef, 0}}},
      {Clk, 0x30a0, "write", {{1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {1, 0, 0}}},
      {Clk, 0x3004, "debug read", {{1, kZero, 0}, {1, kZero, 0}, {1, kZero, 0}, {1, kZero, 0}}},
      {Clk, 0x30a0, "debug write", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      // The reset controller: the same, but a debug read leaves the data.
      {Rst, 0x41ed, "read", {{1, kBeef, 0}, {1, kBeef, 1}, {2, kBeef, 0}, {1, kBeef, 0}}},
      {Rst, 0x4220, "write", {{1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {1, 0, 0}}},
      {Rst, 0x41ed, "debug read", {{1, kFill, 0}, {1, kFill, 0}, {1, kFill, 0}, {1, kFill, 0}}},
      {Rst, 0x4220, "debug write", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      // The PMB: a read aborts without data, a write completes, no level read.
      {Pmb, 0x5005, "read", {{2, kFill, 0}, {2, kFill, 0}, {2, kFill, 0}, {2, kFill, 0}}},
      {Pmb, 0x500c, "write", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      {Pmb, 0x5005, "debug read", {{1, kFill, 0}, {1, kFill, 0}, {1, kFill, 0}, {1, kFill, 0}}},
      {Pmb, 0x500c, "debug write", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
  };
  for (const Row& r : rows) {
    for (unsigned level = 0; level < 4; ++level) {
      SCOPED_TRACE(testing::Message() << "block " << r.block << " " << r.access << " level " << level);
      harness::ExitLevel exit_level(level);
      stops.count = 0;
      const std::string access = r.access;
      const harness::Bus& b = bus[r.block];
      harness::Answer a;
      if (access == "read") a = b.read(r.offset);
      else if (access == "write") a = b.write(r.offset, 0x77);
      else if (access == "debug read") a = b.debug_read(r.offset);
      else a = b.debug_write(r.offset, 0x77);
      EXPECT_EQ(a.result, r.by_level[level].result);
      if (access.find("read") != std::string::npos) {
        EXPECT_EQ(a.data, r.by_level[level].data) << std::hex << a.data;
      }
      EXPECT_EQ(stops.count, r.by_level[level].stops);
    }
  }
  // Narrow missed reads take 0xdeadbeef's bytes from (offset & 3).
  EXPECT_EQ(bus[Clk].read(0x3001, 8).data, 0xEEEEEEEEEEEEEEBEull);
  EXPECT_EQ(bus[Clk].read(0x3002, 16).data, 0xEEEEEEEEEEEEDEADull);
  EXPECT_EQ(bus[Rst].read(0x41ed, 8).data, 0xEEEEEEEEEEEEEEBEull);
  // The missed writes changed nothing.
  EXPECT_EQ(clk->get()->prcm_osc_status, 0u);
  EXPECT_EQ(rst->get()->prcm_cpu_reset_status, 2u);
  EXPECT_EQ(pmb->get()->prcm_pmb_sensor_status, 0u);
}

TEST_F(MissTest, MissLinesByVerbose) {
  struct Case {
    Block block;
    uint64_t offset;
    std::vector<std::string> quiet;    // at verbose 0
    std::vector<std::string> verbose;  // at verbose 1
  };
  const Case cases[] = {
      {Clk, 0x3518,
       {"CLK_CTRL: TRANSACTION ERROR. Attempt to read @0x3518 failed\n"},
       {"CLK_CTRL: R 0x0 @0x3518\n", "CLK_CTRL: TRANSACTION ERROR. Attempt to read @0x3518 failed\n"}},
      {Rst, 0x4000,
       {"RST_CTRL: R 0x0 @0x4000\n", "RST_CTRL: TRANSACTION ERROR. Attempt to read @0x4000 failed\n"},
       {"RST_CTRL: R 0x0 @0x4000\n", "RST_CTRL: TRANSACTION ERROR. Attempt to read @0x4000 failed\n"}},
      {Pmb, 0x5010,
       {"PMB: TRANSACTION ERROR. Attempt to read @0x5010 failed\n"},
       {"PMB: R 0x0 @0x5010\n", "PMB: TRANSACTION ERROR. Attempt to read @0x5010 failed\n"}},
  };
  for (int v = 0; v < 2; ++v) {
    set_verbose(v);
    for (const Case& c : cases) {
      traces.clear();
      bus[c.block].read(c.offset);
      EXPECT_EQ(traces.texts(), v == 0 ? c.quiet : c.verbose) << c.block << " verbose " << v;
    }
  }
  // Write misses likewise, with the value written.
  set_verbose(1);
  traces.clear();
  bus[Clk].write(0x3850, 0x5);
  bus[Rst].write(0x41e0, 0x6);
  bus[Pmb].write(0x5000, 0x7);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"CLK_CTRL: W 0x5 @0x3850\n",
                                                      "CLK_CTRL: TRANSACTION ERROR. Attempt to write @0x3850 failed\n",
                                                      "RST_CTRL: W 0x6 @0x41e0\n",
                                                      "RST_CTRL: TRANSACTION ERROR. Attempt to write @0x41e0 failed\n",
                                                      "PMB: W 0x7 @0x5000\n",
                                                      "PMB: TRANSACTION ERROR. Attempt to write @0x5000 failed\n"}));
}

TEST_F(MissTest, OffsetsThatMiss) {
  struct Case {
    Block block;
    uint64_t offset;
    bool write;
  };
  const Case cases[] = {
      // Holes, aliases read, read-only rows written, offsets inside a word,
      // offsets beyond the tables.
      {Clk, 0x3004, false}, {Clk, 0x3518, false}, {Clk, 0x3518, true},  {Clk, 0x3514, false}, {Clk, 0x30d0, false},
      {Clk, 0x3684, false}, {Clk, 0x36c0, false}, {Clk, 0x30a0, true},  {Clk, 0x3110, true},  {Clk, 0x30cc, true},
      {Clk, 0x3001, false}, {Clk, 0x3001, true},  {Clk, 0x3850, false}, {Clk, 0x3ffc, true},  {Clk, 0x2ffc, false},
      {Rst, 0x41e4, false}, {Rst, 0x41e8, false}, {Rst, 0x4228, false}, {Rst, 0x4220, true},  {Rst, 0x41ed, false},
      {Rst, 0x41ed, true},  {Rst, 0x4000, false}, {Rst, 0x41e0, true},  {Rst, 0x482c, false}, {Rst, 0x4ffc, true},
      {Pmb, 0x5000, false}, {Pmb, 0x5005, false}, {Pmb, 0x500c, true},  {Pmb, 0x5010, false}, {Pmb, 0x5ffc, true},
  };
  for (const Case& c : cases) {
    traces.clear();
    if (c.write) bus[c.block].write(c.offset, 0);
    else bus[c.block].read(c.offset);
    const std::string t = traces.text();
    EXPECT_NE(t.find("TRANSACTION ERROR"), std::string::npos) << c.block << " " << std::hex << c.offset;
  }
}

// Every byte offset of each window: only the word offsets of the tables hit.
TEST_F(MissTest, HitsAreExactlyTheRegisterOffsets) {
  struct Case {
    Block block;
    uint64_t first;
    unsigned reads;   // readable registers
    unsigned writes;  // writable registers and aliases
  };
  const Case cases[] = {{Clk, 0x3000, 95, 99}, {Rst, 0x4000, 14, 36}, {Pmb, 0x5000, 3, 2}};
  for (const Case& c : cases) {
    unsigned reads = 0, writes = 0;
    traces.clear();
    for (uint64_t a = c.first; a < c.first + 0x1000; ++a) {
      traces.clear();
      bus[c.block].read(a, 8);
      if (traces.text().find("TRANSACTION ERROR") == std::string::npos) ++reads;
      traces.clear();
      bus[c.block].write(a, 0, 8);
      if (traces.text().find("TRANSACTION ERROR") == std::string::npos) ++writes;
    }
    EXPECT_EQ(reads, c.reads) << c.block;
    EXPECT_EQ(writes, c.writes) << c.block;
  }
}

// The bus slave aborts accesses at and beyond its size on its own: the
// block sees nothing and prints nothing.
TEST_F(MissTest, BeyondTheBusSlaveAbortsWithoutAMissLine) {
  set_verbose(1);
  for (harness::Bus& b : bus) {
    traces.clear();
    EXPECT_EQ(b.read(0x10000).result, 2u);
    EXPECT_EQ(b.write(0x10000, 1).result, 2u);
    EXPECT_TRUE(traces.texts().empty());
  }
}

}  // namespace
