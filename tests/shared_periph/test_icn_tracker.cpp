// Interconnect tracker: set and clear aliases within their masks, value and
// status registers that the bus cannot write, misses that read 0xDEADBEEF,
// the debug view's whole words and the reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared_periph/icn_tracker.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

// Builds a fresh interconnect tracker for each case, drives it over a bus and compares what the
// bus reads back, what the debug view lists and stores, and what the verbose traces print. make()
// has to run before an access, since it creates the component and attaches the bus to it, and the
// reference it returns dies with the next make(). The bus is declared after the component, so it
// is destroyed first.
class IcnTrackerTest : public testing::Test {
 protected:
  Component__ICN_TRACKER& make(std::initializer_list<std::pair<const char*, std::string>> params = {}) {
    built = harness::build<Component__ICN_TRACKER>(harness::params(params));
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(bus.attach(built->port("pvbus_s")));
    return **built;
  }
  // Cuts the answer to 32 bits, so the upper half of the bus word, which a 32-bit read leaves as
  // it was, cannot upset a comparison.
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus.read(offset).data); }

  harness::TraceCapture traces;
  std::unique_ptr<harness::Built<Component__ICN_TRACKER>> built;
  harness::Bus bus;
};

// Writes in order, then the seven registers as read on the bus.
TEST_F(IcnTrackerTest, AliasesSetAndClearWithinTheirMasks) {
  struct Write {
    uint64_t offset;
    uint32_t value;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
    uint32_t regs[7];  // 0x00, 0x0C, 0x18, 0x24, 0x30, 0x34, 0x38
  };
  // With the mask 0x003F1FFF, setting 0xFFFFFFFF gives 0x003F1FFF, and clearing 0x1000 then leaves
  // 0x003F0FFF. In the stop traffic row bit 22 of 0x00400001 is dropped, bit 4 is added and bit 0
  // cleared, which leaves 0x10.
  const Case cases[] = {
      {"after reset", {}, {0, 0, 0, 0, 0, 0, 0}},
      {"interrupt set", {{0x14, 0xFFFFFFFF}}, {0, 0x003F1FFF, 0, 0, 0, 0, 0}},
      {"interrupt clear", {{0x14, 0xFFFFFFFF}, {0x10, 0x00001000}}, {0, 0x003F0FFF, 0, 0, 0, 0, 0}},
      {"global set", {{0x08, 0xFFFFFFFF}}, {0x3, 0, 0, 0, 0, 0, 0}},
      {"global clear", {{0x08, 0xFFFFFFFF}, {0x04, 0x2}}, {0x1, 0, 0, 0, 0, 0, 0}},
      {"mask set and clear", {{0x20, 0x00FF00FF}, {0x1C, 0x0F}}, {0, 0, 0x003F00F0, 0, 0, 0, 0}},
      {"stop traffic", {{0x2C, 0x00400001}, {0x2C, 0x10}, {0x28, 0x1}}, {0, 0, 0, 0x10, 0, 0, 0}},
      {"value registers are not writable", {{0x14, 0x7}, {0x0C, 0}, {0x00, 3}, {0x18, 1}, {0x24, 1}},
       {0, 0x7, 0, 0, 0, 0, 0}},
      {"status registers are not writable", {{0x30, 1}, {0x34, 1}, {0x38, 1}, {0x3C, 1}}, {0, 0, 0, 0, 0, 0, 0}},
      {"the mask gates nothing", {{0x20, 0x003F1FFF}, {0x14, 0x5}}, {0, 0x5, 0x003F1FFF, 0, 0, 0, 0}},
  };
  // at[i] belongs to regs[i] of the rows, so the two orders have to change together.
  const uint64_t at[7] = {0x00, 0x0C, 0x18, 0x24, 0x30, 0x34, 0x38};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make();
    // A write that changes nothing is still answered as a success; the register values below show
    // whether it took effect.
    for (const Write& w : c.writes) EXPECT_TRUE(bus.write(w.offset, w.value).ok());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(read(at[i]), c.regs[i]) << std::hex << at[i];
  }
}

TEST_F(IcnTrackerTest, MissesReadDeadBeefByLane) {
  Component__ICN_TRACKER& c = make();
  // Stored directly, because a write to the set alias would drop the bits outside the mask.
  c.ICN_TRACKER_IT = 0x12345678;
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  // A read replaces the bytes it covers and leaves the rest of the fill. A miss supplies the
  // matching bytes of 0xDEADBEEF: 0x0D is byte 1, so 0xBE, and 0x0E with 16 bits gives 0xDEAD. A
  // 64-bit read zeroes the upper half.
  const struct {
    uint64_t offset;
    unsigned width;
    uint64_t data;
  } reads[] = {
      {0x04, 32, 0xEEEEEEEEDEADBEEFull},  // aliases are write-only
      {0x2C, 32, 0xEEEEEEEEDEADBEEFull},  {0x3C, 32, 0xEEEEEEEEDEADBEEFull}, {0xFFC, 32, 0xEEEEEEEEDEADBEEFull},
      {0x0C, 8, 0xEEEEEEEEEEEEEE78ull},   {0x0D, 8, 0xEEEEEEEEEEEEEEBEull},  {0x0E, 16, 0xEEEEEEEEEEEEDEADull},
      {0x0C, 64, 0x0000000012345678ull},
  };
  for (const auto& r : reads) {
    const harness::Answer a = bus.read(r.offset, r.width);
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(a.data, r.data) << std::hex << r.offset << "/" << std::dec << r.width;
  }
}

TEST_F(IcnTrackerTest, DebugViewWordsAndReset) {
  Component__ICN_TRACKER& c = make();
  Component_CADI<Component__ICN_TRACKER>* view = c.cadi();
  ASSERT_NE(view, nullptr);
  const auto& table = Component_CADI<Component__ICN_TRACKER>::register_table();
  const std::vector<std::pair<std::string, uint32_t>> listed = {
      {"ICN_TRACKER_GLOBAL_IT", 0},       {"ICN_TRACKER_IT", 12},
      {"ICN_TRACKER_IT_MASK", 24},        {"ICN_TRACKER_STOP_TRAFFIC", 36},
      {"ICN_TRACKER_CHANNEL_CLOSED", 48}, {"ICN_TRACKER_COUNTER_OVERFLOW", 52},
      {"ICN_TRACKER_OUTSTANDING_ONGOING", 56}, {"ETFR", 1},
  };
  ASSERT_EQ(table.size(), listed.size() + 1);
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(table[i].name, listed[i].first);
    EXPECT_EQ(table[i].regNumber, listed[i].second);
  }
  // The view stores whole words; a clear then touches only the masked bits.
  eslapi::CADIReg_t regs[2];
  // CADIRegWrite takes the position in the table, not the byte offset that the table keeps in its
  // own regNumber: 1 selects the entry at offset 12.
  regs[0].regNumber = 1;  // ICN_TRACKER_IT
  regs[1].regNumber = 4;  // ICN_TRACKER_CHANNEL_CLOSED
  for (auto& r : regs)
    for (int b = 0; b < 4; ++b) r.bytes[b] = 0xFF;
  uint32_t done = 0;
  ASSERT_EQ(view->CADIRegWrite(2, regs, &done, true), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(read(0x0C), 0xFFFFFFFFu);
  EXPECT_EQ(read(0x30), 0xFFFFFFFFu);
  bus.write(0x10, 0xFFFFFFFF);
  // 0xFFFFFFFF without the mask 0x003F1FFF: bits that the bus could not have set cannot be cleared
  // by it either.
  EXPECT_EQ(read(0x0C), 0xFFC0E000u);
  built->control.reset(0);
  EXPECT_EQ(read(0x0C), 0u);
  EXPECT_EQ(read(0x30), 0u);
}

TEST_F(IcnTrackerTest, TracesWithVerbose) {
  // The low 32 bits are 1, so tracing is on. The refused write below prints two lines, and the
  // read at 0x41 prints the whole miss word.
  make({{"verbose", "0x100000001"}});
  traces.clear();
  bus.write(0x08, 0x3);
  bus.write(0x0C, 0x1);
  bus.read(0x00);
  bus.read(0x41);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "inst: registerWrite(@0x8, 3)\n",
                                "inst: registerWrite(@0xc, 1)\n",
                                "inst: registerWrite: unable to write at @0xc\n",
                                "inst: registerRead(@0x0) = 0x3\n",
                                "inst: registerRead(@0x41) = 0xdeadbeef\n",
                            }));
  // A frequency on ip_bus_clk reaches no behaviour and changes nothing.
  make();
  PRCMU__Frequency clk;
  ASSERT_TRUE(clk.connectTo(built->port("ip_bus_clk")));
  sg::set_diag_quiet(true);
  clk.setValue(1000);
  // The switch is not part of the fixture, so it is turned back before the test ends.
  sg::set_diag_quiet(false);
  EXPECT_EQ(read(0x00), 0u);
}

}  // namespace
}  // namespace PRCMU_NMS
