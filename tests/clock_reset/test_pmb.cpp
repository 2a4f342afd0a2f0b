// PMB register stub: reset values, stores and narrow reads, the misses of
// its window with their lines, verbose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock_reset/pmb.h"
#include "tests/support/harness.h"

namespace {

using C = PRCMU_NMS::Component__PMB;

// Fixture for one PMB at a time. make() builds the block, resets it and attaches the shared bus to
// its port, so a second make() in a test replaces the block, and a reference returned by the first
// must not be used again.
class PmbTest : public testing::Test {
 protected:
  C& make(const sg::Params& params = sg::Params()) {
    built = harness::build<C>(params, harness::Stage::Reset, "PMB");
    bus.attach(built->port("pvbus_s"));
    // Bits that a read leaves untouched keep this pattern, which lets a test tell an unwritten
    // upper half from a returned zero.
    bus.fill = 0xEEEEEEEEEEEEEEEEull;
    return *built->get();
  }
  std::unique_ptr<harness::Built<C>> built;
  harness::Bus bus;
  harness::TraceCapture traces;
  harness::MessageCapture messages;
  harness::StopSpy stops;
};

TEST_F(PmbTest, ResetValuesAfterConstructionAndEveryReset) {
  // Built without make(), because that would reset the block and hide the values the constructor
  // sets.
  built = harness::build<C>(sg::Params(), harness::Stage::Constructed, "PMB");
  C& p = *built->get();
  EXPECT_EQ(p.prcm_pmb_sens_ctrl, 0u);
  EXPECT_EQ(p.prcm_pmb_ref_counter, 0xFFFFFFFFu);
  EXPECT_EQ(p.prcm_pmb_sensor_status, 0u);
  // Each value differs from its register's reset value, so a reset that skipped one register would
  // fail below.
  p.prcm_pmb_sens_ctrl = 1;
  p.prcm_pmb_ref_counter = 2;
  p.prcm_pmb_sensor_status = 3;
  built->control.reset(0);
  EXPECT_EQ(p.prcm_pmb_sens_ctrl, 0u);
  EXPECT_EQ(p.prcm_pmb_ref_counter, 0xFFFFFFFFu);
  EXPECT_EQ(p.prcm_pmb_sensor_status, 0u);
}

TEST_F(PmbTest, StoresAndNarrowReads) {
  make();
  EXPECT_EQ(bus.write(0x5004, 0x12345678).result, 1u);
  EXPECT_EQ(bus.read(0x5004).data, 0xEEEEEEEE12345678ull);
  // Only the low byte of the buffer is replaced: 0x12345678 gives 0x78 and the other seven bytes
  // stay 0xEE.
  EXPECT_EQ(bus.read(0x5004, 8).data, 0xEEEEEEEEEEEEEE78ull);
  EXPECT_EQ(bus.read(0x5004, 16).data, 0xEEEEEEEEEEEE5678ull);
  EXPECT_EQ(bus.read(0x5004, 64).data, 0x0000000012345678ull);  // the word low, 0 above
  EXPECT_EQ(bus.write(0x5008, 0xAB, 8).result, 1u);           // zero-extended
  // The mask drops the fill in the upper half. Reading 0xAB shows that the 8-bit write replaced
  // the whole word, not just its low byte.
  EXPECT_EQ(bus.read(0x5008).data & 0xFFFFFFFF, 0xABu);
}

TEST_F(PmbTest, MissesOfTheWindow) {
  make();
  traces.clear();
  // An 8-bit read inside a register word aborts, at verbose 0 too, with its line.
  EXPECT_EQ(bus.read(0x5005, 8).result, 2u);
  EXPECT_EQ(bus.read(0x5000).result, 2u);
  EXPECT_EQ(bus.read(0x5010).result, 2u);
  // A missed write still answers 1, unlike the reads above with 2, so its trace line is the only
  // sign of the miss.
  EXPECT_EQ(bus.write(0x5000, 1).result, 1u);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"PMB: TRANSACTION ERROR. Attempt to read @0x5005 failed\n",
                                                      "PMB: TRANSACTION ERROR. Attempt to read @0x5000 failed\n",
                                                      "PMB: TRANSACTION ERROR. Attempt to read @0x5010 failed\n",
                                                      "PMB: TRANSACTION ERROR. Attempt to write @0x5000 failed\n"}));

  // A write of the read-only status completes and changes nothing; with
  // verbose its miss line comes first.
  C& p = make(harness::params({{"verbose", "1"}}));
  // Set through the field, as the bus cannot write this register; 0x77 differs from the 0x1
  // written next, so a store would show.
  p.prcm_pmb_sensor_status = 0x77;
  traces.clear();
  EXPECT_EQ(bus.write(0x500c, 0x1).result, 1u);
  EXPECT_EQ(p.prcm_pmb_sensor_status, 0x77u);
  EXPECT_EQ(bus.read(0x500c).data & 0xFFFFFFFF, 0x77u);
  bus.read(0x5ffc);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"PMB: W 0x1 @0x500c\n",
                                                      "PMB: TRANSACTION ERROR. Attempt to write @0x500c failed\n",
                                                      "PMB: R prcm_pmb_sensor_status 0x77 @0x500c\n",
                                                      "PMB: R 0x0 @0x5ffc\n",
                                                      "PMB: TRANSACTION ERROR. Attempt to read @0x5ffc failed\n"}));
}

TEST_F(PmbTest, VerboseKeepsItsLow32Bits) {
  // Nonzero as 64 bits, but its low 32 bits are 0, so tracing stays off; 0x100000001 below leaves
  // 1 and turns it on.
  make(harness::params({{"verbose", "0x100000000"}}));
  traces.clear();
  bus.write(0x5004, 1);
  bus.read(0x5004);
  EXPECT_TRUE(traces.texts().empty());
  make(harness::params({{"verbose", "0x100000001"}}));
  traces.clear();
  bus.write(0x5004, 1);
  EXPECT_EQ(traces.texts(), std::vector<std::string>{"PMB: W prcm_pmb_sens_ctrl 0x1 @0x5004\n"});
  int64_t v = 0;
  // The accessors return 0 on success, 1 for an unknown id and 3 for a null pointer; the value
  // read back is the truncated 1.
  EXPECT_EQ(built->get()->parameter_read_func(0x10000006, &v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(built->get()->parameter_read_func(0x10000026, &v), 1);
  EXPECT_EQ(built->get()->parameter_write_func(0x10000006, nullptr), 3);
}

}  // namespace
