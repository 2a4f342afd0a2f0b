// The hardware I2C master against a recording TAC target: addressing and
// byte lanes, where read bytes land, which register set is live, the order
// of status inspections, errors and an unconnected TAC port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/prcmu_reg/reg_fixture.h"

namespace prcmu_reg_test {
namespace {

using Call = harness::TacTarget::Call;

// Offsets of the two sets.
constexpr uint32_t kDiv = 0x1b0, kGo = 0x1b4, kCmd = 0x1b8, kData = 0x1bc, kStatus = 0x1c0;
constexpr uint32_t kSecure = 0x1000;  // the secure set lies this far above the normal one
constexpr uint32_t kItClr = 0x5d8, kI2cSecure = 0x1038;

class I2c : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    make();
    ASSERT_TRUE(target.attach(reg_->port("i2c_tac_m")));
    ASSERT_TRUE(recorder.watch(reg(), "hwi2c_intr"));
  }
  void go(uint32_t cmd, uint32_t data123 = 0) {
    write(kCmd, cmd);
    write(kData, data123);
    write(kGo, 1);
  }
  harness::TacTarget target;
  harness::Recorder recorder;
};

TEST_F(I2c, OneByteWriteAddressesTheDeviceRegisterInItsLane) {
  go(0x341200a0);  // device 0x50, register 0x12, one byte 0x34
  EXPECT_EQ(target.calls, (std::vector<Call>{{true, 0x5010, 0x340000, 0x4, 0, 0}}));
  EXPECT_EQ(recorder.values("hwi2c_intr"), (std::vector<uint64_t>{kSet}));
  EXPECT_EQ(value(kStatus), 2u);
  EXPECT_EQ(value(kStatus), 0u);
}

TEST_F(I2c, FourByteWriteCarriesPastTheRegisterByteIntoTheDevice) {
  reg().verbose = 1;
  traces.clear();
  go(0xaafe0320, 0x00332211);  // device 0x10, register 0xfe, four bytes
  EXPECT_EQ(target.calls, (std::vector<Call>{{true, 0x10fc, 0x00aa0000, 0x4, 0, 0},
                                             {true, 0x10fc, 0x11000000, 0x8, 0, 0},
                                             {true, 0x1100, 0x00003322, 0x1, 0, 0},
                                             {true, 0x1100, 0x00003300, 0x2, 0, 0}}));
  EXPECT_EQ(traces.take(), (std::vector<std::string>{
                               "PRCMU_REG: W prcm_hwi2c_cmd 0xaafe0320 @0x1b8\n",
                               "PRCMU_REG: W prcm_hwi2c_data123 0x332211 @0x1bc\n",
                               "PRCMU_REG: W prcm_hwi2c_go 0x1 @0x1b4\n",
                               "PRCMU_REG: W 0xaa @0x10fe\n",
                               "PRCMU_REG: W 0x332211 @0x10ff\n",
                               "PRCMU_REG: W 0x3322 @0x1100\n",
                               "PRCMU_REG: W 0x33 @0x1101\n",
                               "PRCMU_REG: Transaction done. hwi2c_intr sent\n",
                           }));
}

TEST_F(I2c, ReadBytesLandInTheCommandWordAndData123) {
  target.read_data = 0x44332211;
  go(0x001200a1, 0xffffffff);  // one byte from register 0x12 of device 0x50
  EXPECT_EQ(target.calls, (std::vector<Call>{{false, 0x5010, 0, 0x4, 0, 0}}));
  EXPECT_EQ(value(kCmd), 0x331200a1u);
  EXPECT_EQ(value(kData), 0u);

  target.calls.clear();
  reg().verbose = 1;
  traces.clear();
  go(0x001202a1);  // three bytes: lanes 2, 3, then 0 of the next word
  EXPECT_EQ(target.calls,
            (std::vector<Call>{
                {false, 0x5010, 0x00, 0x4, 0, 0}, {false, 0x5010, 0x33, 0x8, 0, 0}, {false, 0x5014, 0x44, 0x1, 0, 0}}));
  EXPECT_EQ(value(kCmd), 0x331202a1u);
  EXPECT_EQ(value(kData), 0x1144u);
  const std::vector<std::string> t = traces.take();
  const std::vector<std::string> reads(t.begin() + 3, t.begin() + 6);
  EXPECT_EQ(reads, (std::vector<std::string>{"PRCMU_REG: read: R 0x33 @0x5012\n", "PRCMU_REG: read: R 0x44 @0x5013\n",
                                             "PRCMU_REG: read: R 0x11 @0x5014\n"}));
}

TEST_F(I2c, OnlyTheLiveSetActs) {
  // Normal set live: the secure set is accepted and does nothing, its reads
  // hit without supplying a value.
  for (uint32_t off : {kDiv, kCmd, kData}) EXPECT_EQ(write(off + kSecure, 0xffffffff).result, 1u);
  EXPECT_EQ(write(kGo + kSecure, 1).result, 1u);
  EXPECT_EQ(write(kGo, 2).result, 1u);  // bit 0 clear: no transfer
  EXPECT_TRUE(target.calls.empty());
  traces.clear();
  for (uint32_t off : {kDiv, kCmd, kData, kStatus}) {
    const Answer a = read(off + kSecure);
    EXPECT_EQ(a.result, 1u) << off;
    EXPECT_EQ(a.data, 0u) << off;
  }
  EXPECT_TRUE(traces.texts().empty()) << "reads of the set that is not live are hits";
  write(kDiv, 0xff);
  EXPECT_EQ(value(kDiv), 0x7u);
  EXPECT_EQ(value(kCmd), 0x800u);

  // Any non-zero prcm_i2c_secure makes the secure set live, without masks.
  write(kI2cSecure, 5);
  write(kDiv, 0x1);
  write(kCmd + kSecure, 0xffffffff);
  write(kDiv + kSecure, 0xff);
  EXPECT_EQ(value(kDiv + kSecure), 0xffu);
  EXPECT_EQ(value(kCmd + kSecure), 0xffffffffu);
  EXPECT_EQ(read(kDiv).result, 1u);
  EXPECT_EQ(read(kDiv).data, 0u);
  EXPECT_EQ(reg().prcm_hwi2c_div, 0xffu);
  write(kCmd + kSecure, 0x341200a0);
  write(kGo, 1);
  EXPECT_TRUE(target.calls.empty());
  write(kGo + kSecure, 2);  // any non-zero value starts it
  EXPECT_EQ(target.calls.size(), 1u);
  // The secure status reads without inspection.
  EXPECT_EQ(value(kStatus + kSecure), 2u);
  EXPECT_EQ(value(kStatus + kSecure), 2u);
  write(kI2cSecure, 0);
  EXPECT_EQ(value(kStatus), 2u);
  EXPECT_EQ(value(kStatus), 0u);
}

TEST_F(I2c, StatusInspectionsByReadsAndInterruptClears) {
  const struct {
    const char* order;  // 'r' reads the status (value checked), 'c' clears the interrupt, 'g' runs a transfer
    std::vector<uint32_t> reads;
  } cases[] = {
      {"gcr", {0}}, {"grcr", {2, 0}}, {"ggr", {2}}, {"grr", {2, 0}}, {"gccr", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    reset();
    recorder.clear();
    std::vector<uint32_t> reads;
    for (const char* p = c.order; *p != '\0'; ++p) {
      if (*p == 'g') go(0x341200a0);
      if (*p == 'c') write(kItClr, 0);
      if (*p == 'r') reads.push_back(value(kStatus));
    }
    EXPECT_EQ(reads, c.reads);
  }
  // Each transfer raises the interrupt, each clear lowers it.
  EXPECT_EQ(recorder.values("hwi2c_intr"), (std::vector<uint64_t>{kSet, kClear, kClear}));
}

TEST_F(I2c, ErrorsOnEveryCallStillEndTheTransfer) {
  target.status = 0x2 | 0x1 | 0x4;  // error, and bits without meaning here
  go(0xaafe0320, 0x00332211);
  EXPECT_EQ(messages.take(),
            (std::vector<std::string>{
                "W1 PRCMU_REG: write error: W 0xaa0000 @0x10fe\n", "W1 PRCMU_REG: write error: W 0x11000000 @0x10ff\n",
                "W1 PRCMU_REG: write error: W 0x3322 @0x1100\n", "W1 PRCMU_REG: write error: W 0x3300 @0x1101\n"}));
  EXPECT_EQ(value(kStatus), 2u);
  EXPECT_EQ(recorder.values("hwi2c_intr"), (std::vector<uint64_t>{kSet}));
  EXPECT_EQ(stops.count, 0u);

  target.read_data = 0xabcdef12;
  harness::ExitLevel level(1);
  go(0x001201a1);  // two bytes
  EXPECT_EQ(messages.take(), (std::vector<std::string>{"W1 PRCMU_REG: read error: R 0xabcdef12 @0x5012\n",
                                                       "W1 PRCMU_REG: read error: R 0xabcdef12 @0x5013\n"}));
  EXPECT_EQ(stops.count, 2u);
  EXPECT_EQ(value(kCmd), 0xcd1201a1u);
  EXPECT_EQ(value(kData), 0xabu);
  EXPECT_EQ(value(kStatus), 2u);
}

TEST_F(I2c, WaitOutsideAThreadProcessUsesTheByteAsLeftAndWarns) {
  target.status = 0x8;
  target.read_data = 0x00770000;
  go(0x001200a1);
  EXPECT_EQ(messages.take(),
            (std::vector<std::string>{"W1 PRCMU_REG: I2C wait outside a thread process skipped @0x5012\n"}));
  EXPECT_EQ(value(kCmd), 0x771200a1u);
  EXPECT_EQ(value(kStatus), 2u);
}

class I2cUnconnected : public RegTest {};

TEST_F(I2cUnconnected, EveryCallReachesTheDiagnosticAndTheTransferCompletes) {
  make();
  const uint64_t before = sg::undefined_behaviour_count();
  write(kCmd, 0xaafe0320);
  write(kGo, 1);
  EXPECT_EQ(sg::undefined_behaviour_count() - before, 4u);  // one per byte; hwi2c_intr is tested first
  EXPECT_EQ(value(kStatus), 2u);
  write(kCmd, 0x001200a1);
  write(kGo, 1);
  write(kItClr, 0);
  EXPECT_EQ(sg::undefined_behaviour_count() - before, 5u);
  EXPECT_EQ(value(kCmd), 0x001200a1u);  // the default answer leaves the word 0
  EXPECT_EQ(value(kStatus), 0u);
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace prcmu_reg_test
