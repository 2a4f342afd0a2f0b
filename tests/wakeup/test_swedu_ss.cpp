// The wake-up detection block: which unit and offset an access and an input
// reach, the interrupts per unit, the traces of the units, the reset and the
// answer where no unit is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "wakeup/swedu_ss.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;

class SweduBlockTest : public testing::Test {
 protected:
  void SetUp() override { make(); }
  void make(const sg::Params& params = sg::Params()) {
    block_.reset();
    block_ = harness::build<Component__SWEDU_SS>(params);
    ASSERT_TRUE(*block_);
    bus_ = std::make_unique<harness::Bus>();
    ASSERT_TRUE(bus_->attach(block_->port("pvbus_s")));
    intr_ = std::make_unique<harness::Recorder>();
    ASSERT_TRUE(intr_->watch(**block_, "swedu_intr"));
  }
  Component__SWEDU& unit(unsigned n) { return *block_->get()->units[n]; }
  void drive(unsigned element, sg::Signal::State s) {
    PRCMU__Signal source;
    ASSERT_TRUE(source.connectTo(block_->port("swedu_state", element)));
    source.setValue(s);
  }
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus_->read(offset).data); }

  harness::MessageCapture messages_;
  harness::TraceCapture traces_;
  std::unique_ptr<harness::Built<Component__SWEDU_SS>> block_;
  std::unique_ptr<harness::Bus> bus_;
  std::unique_ptr<harness::Recorder> intr_;
};

TEST_F(SweduBlockTest, InputElementsReachTheirUnitsInput) {
  const struct {
    unsigned element;
    unsigned unit;
    unsigned input;
  } cases[] = {{0, 0, 0}, {31, 0, 31}, {32, 1, 0}, {137, 4, 9}, {511, 15, 31}};
  for (const auto& c : cases) {
    drive(c.element, sg::Signal::Set);
    for (unsigned n = 0; n < 16; ++n)
      EXPECT_EQ(unit(n).input_level, n == c.unit ? 1u << c.input : 0u) << c.element << " unit " << n;
    drive(c.element, sg::Signal::Clear);
  }
}

TEST_F(SweduBlockTest, OffsetsSelectTheUnitAndAreRewritten) {
  unit(1).SWEDU_CTYPE = 0x11110000;
  unit(15).pending = 0x00F0000F;
  EXPECT_EQ(read(0x37C), 0xDEADBEEFu);  // SWEDU_3 at 0x7C
  EXPECT_EQ(read(0x130), 0x11110000u);
  EXPECT_EQ(read(0xF80), 0x00F0000Fu);
  EXPECT_EQ(bus_->read(0x104).data & 0xFFFFFFFF, 0xDEADBEEFu);  // SWEDU_1 at 0x04
  EXPECT_EQ(bus_->debug_read(0xF80).data & 0xFFFFFFFF, 0x00F0000Fu);
  // A write at 0x05C clears pending bits of SWEDU_0 and releases element 0.
  unit(0).pending = 0x3;
  EXPECT_EQ(bus_->write(0x05C, 0x1).result, 1u);
  EXPECT_EQ(unit(0).pending, 0x2u);
  EXPECT_EQ(intr_->take(), std::vector<harness::Sent>{(harness::Sent{"swedu_intr", 0, kClear})});
  EXPECT_EQ(bus_->debug_write(0xE10, 0x0).result, 1u);  // SWEDU_14's mask, through the debug path
  EXPECT_EQ(unit(14).SWEDU_MASK, 0u);
  EXPECT_EQ(unit(13).SWEDU_MASK, 0xFFFFFFFFu);
}

TEST_F(SweduBlockTest, EachInterruptFollowsItsOwnUnit) {
  EXPECT_EQ(bus_->write(0x210, 0).result, 1u);  // unmask every input of SWEDU_2
  drive(2 * 32 + 6, sg::Signal::Set);
  EXPECT_EQ(intr_->take(), std::vector<harness::Sent>{(harness::Sent{"swedu_intr", 2, kSet})});
  drive(3 * 32 + 6, sg::Signal::Set);  // SWEDU_3 is still masked
  EXPECT_TRUE(intr_->sent.empty());
}

TEST_F(SweduBlockTest, TracesComeFromTheUnitsWithUnitOffsets) {
  make(harness::params({{"verbose", "1"}}));
  for (unsigned n = 0; n < 16; ++n) EXPECT_EQ(unit(n).verbose, 1) << n;
  traces_.clear();
  read(0x37C);
  bus_->write(0xA00, 1);
  ASSERT_EQ(traces_.lines.size(), 2u);
  EXPECT_EQ(traces_.texts(), (std::vector<std::string>{"inst.SWEDU_3: registerRead(@0x7c) = 0xdeadbeef\n",
                                                       "inst.SWEDU_10: registerWrite(@0x0, 1)\n"}));
  EXPECT_EQ(traces_.lines[0].source, &unit(3));
  EXPECT_EQ(traces_.lines[1].source, &unit(10));
  // The block's verbose keeps its low 32 bits, so 2^32 is off for every unit.
  make(harness::params({{"verbose", "0x100000000"}}));
  for (unsigned n = 0; n < 16; ++n) EXPECT_EQ(unit(n).verbose, 0) << n;
}

TEST_F(SweduBlockTest, AResetMasksEveryUnitAgainAndKeepsTheirEvents) {
  for (unsigned n = 0; n < 16; ++n) bus_->write(n * 0x100 + 0x10, 0);
  for (unsigned n = 0; n < 16; ++n) drive(n * 32 + n, sg::Signal::Set);
  std::vector<uint32_t> before;
  for (unsigned n = 0; n < 16; ++n)
    for (uint64_t offset : {0x70u, 0x80u, 0x90u}) before.push_back(read(n * 0x100 + offset));
  intr_->clear();
  block_->control.reset(0);
  std::vector<uint32_t> after;
  for (unsigned n = 0; n < 16; ++n)
    for (uint64_t offset : {0x70u, 0x80u, 0x90u}) after.push_back(read(n * 0x100 + offset));
  EXPECT_EQ(after, before);
  EXPECT_EQ(before[15 * 3 + 1], 1u << 15);
  for (unsigned n = 0; n < 16; ++n) EXPECT_EQ(read(n * 0x100 + 0x10), 0xFFFFFFFFu) << n;
  EXPECT_TRUE(intr_->sent.empty());
}

// Where no wake-up unit stands (an offset beyond the window in a direct call,
// or a reference that names no unit), the block answers as a unit answers an
// offset without a register.
TEST_F(SweduBlockTest, NoUnitReadsDeadbeefAndIgnoresWrites) {
  Component__SWEDU_SS& block = **block_;
  pv::TransactionBuffer buffer;
  pv::ReadTransaction beyond(buffer, 0x1010, pv::ACCESS_16_BITS);
  EXPECT_EQ(block.abstract_port__device__read(beyond), 1u);
  EXPECT_EQ(buffer.get(2), 0xBEEFu);
  pv::TransactionBuffer data;
  data.set(0, 4);
  pv::WriteTransaction write(data, 0x1010, pv::ACCESS_32_BITS);
  EXPECT_EQ(block.abstract_port__device__write(write), 1u);
  EXPECT_EQ(block.abstract_port__device__debugWrite(write), 1u);
  EXPECT_EQ(unit(0).SWEDU_MASK, 0xFFFFFFFFu);

  Component__SWEDU* third = block.units[3];
  block.units[3] = nullptr;
  EXPECT_EQ(read(0x310), 0xDEADBEEFu);
  EXPECT_EQ(bus_->debug_read(0x312, 16).data & 0xFFFF, 0xDEADu);
  EXPECT_EQ(bus_->write(0x310, 0).result, 1u);
  block.units[3] = third;
  EXPECT_EQ(read(0x310), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace PRCMU_NMS
