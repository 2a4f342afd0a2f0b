// The I2C master's zero-time wait with the real kernel: a go write from a
// thread process meets a target that answers "wait" and fills its data in
// the delta; a change of data123 and a further go during the wait act on the
// transfer; and the same go from a method process skips the wait with a
// warning.
#include <gtest/gtest.h>

#include <systemc>
#include <vector>

#include "prcmu_reg/prcmu_reg.h"
#include "tests/support/harness.h"

namespace {

using PRCMU_NMS::Component__PRCMU_REG;
using Call = harness::TacTarget::Call;

constexpr uint32_t kGo = 0x1b4, kCmd = 0x1b8, kData = 0x1bc;
constexpr uint32_t kWait = 0x8;

enum Scenario { kFill, kNewData, kNested, kFromMethod, kDone };

struct Snapshot {
  uint32_t cmd = 0;
  uint32_t data123 = 0;
  uint32_t status = 0;
  uint32_t status_during_wait = 0;
  std::vector<Call> calls;
  sc_core::sc_time time;
  uint64_t deltas = 0;
};

struct Driver : sc_core::sc_module {
  SC_HAS_PROCESS(Driver);
  Driver(sc_core::sc_module_name n, Component__PRCMU_REG& reg, harness::TacTarget& target)
      : sc_core::sc_module(n), reg_(reg), target_(target) {
    bus_.attach(reg.findPort("pvbus_s"));
    target_.on_call = [this](const Call&, uint32_t* read_word, kvq_tlm_tac::tac_status& status) {
      ++calls_in_scenario_;
      if (calls_in_scenario_ != 1) return;  // only the first call of a transfer waits
      status.set(kWait);
      read_word_ = read_word;
      filler_event.notify();  // the filler runs once the caller has yielded
    };
    SC_THREAD(run);
    SC_METHOD(filler);
    sensitive << filler_event;
    dont_initialize();
    SC_METHOD(from_method);
    sensitive << method_event;
    dont_initialize();
  }

  void write(uint32_t offset, uint32_t value) { bus_.write(offset, value, 32, harness::secure(63)); }

  void start(Scenario s, uint32_t cmd, uint32_t data123) {
    scenario_ = s;
    calls_in_scenario_ = 0;
    target_.calls.clear();
    write(kCmd, cmd);
    write(kData, data123);
    const uint64_t deltas = sc_core::sc_delta_count();
    write(kGo, 1);
    Snapshot& out = snapshots[s];
    out.cmd = reg_.prcm_hwi2c_cmd;
    out.data123 = reg_.prcm_hwi2c_data123;
    out.status = reg_.prcm_hwi2c_sr;
    out.calls = target_.calls;
    out.time = sc_core::sc_time_stamp();
    out.deltas = sc_core::sc_delta_count() - deltas;
  }

  void run() {
    start(kFill, 0x001201a1, 0);            // two bytes read from 0x5012
    start(kNewData, 0xaafe0320, 0x332211);  // four bytes written from 0x10fe
    start(kNested, 0xaafe0320, 0x332211);
    scenario_ = kFromMethod;
    method_event.notify(1, sc_core::SC_NS);
  }

  void filler() {
    if (scenario_ == kDone) return;
    Snapshot& out = snapshots[scenario_];
    out.status_during_wait = reg_.prcm_hwi2c_sr;
    switch (scenario_) {
      case kFill:
        *read_word_ = 0x00550000;  // lane 2
        break;
      case kNewData:
        write(kData, 0xccbbaa);
        break;
      case kNested:
        // One byte to another device; its count ends the waiting transfer too.
        write(kCmd, 0x771200a0);
        write(kGo, 1);
        break;
      case kFromMethod:  // the transfer has ended: nothing left to fill
      case kDone:
        break;
    }
  }

  void from_method() {
    start(kFromMethod, 0x001200a1, 0);
    scenario_ = kDone;
  }

  sc_core::sc_event filler_event;
  sc_core::sc_event method_event;
  Snapshot snapshots[kDone];

 private:
  Component__PRCMU_REG& reg_;
  harness::TacTarget& target_;
  harness::Bus bus_;
  Scenario scenario_ = kFill;
  unsigned calls_in_scenario_ = 0;
  uint32_t* read_word_ = nullptr;
};

TEST(I2cWait, ThreadWaitsOneDeltaAndMethodSkipsTheWait) {
  sg::set_diag_quiet(true);
  harness::MessageCapture messages;
  auto reg = harness::build<Component__PRCMU_REG>(sg::Params(), harness::Stage::Reset, "PRCMU_REG");
  ASSERT_TRUE(reg && *reg);
  harness::TacTarget target;
  ASSERT_TRUE(target.attach(reg->port("i2c_tac_m")));
  harness::Recorder intr;
  ASSERT_TRUE(intr.watch(**reg, "hwi2c_intr"));
  Driver driver("driver", **reg, target);
  sc_core::sc_start(sc_core::sc_time(1, sc_core::SC_US));

  // The target filled the word during the wait; the next call is handed the byte.
  const Snapshot& fill = driver.snapshots[kFill];
  EXPECT_EQ(fill.status_during_wait, 1u);
  EXPECT_EQ(fill.calls, (std::vector<Call>{{false, 0x5010, 0, 0x4, 0, 0}, {false, 0x5010, 0x55, 0x8, 0, 0}}));
  EXPECT_EQ(fill.cmd, 0x551201a1u);
  EXPECT_EQ(fill.data123, 0u);  // the target answered 0 for the second byte
  EXPECT_EQ(fill.status, 2u);
  EXPECT_EQ(fill.time, sc_core::SC_ZERO_TIME);
  EXPECT_GE(fill.deltas, 1u);

  // data123 is read again for every byte.
  const Snapshot& data = driver.snapshots[kNewData];
  EXPECT_EQ(data.calls, (std::vector<Call>{{true, 0x10fc, 0x00aa0000, 0x4, 0, 0},
                                           {true, 0x10fc, 0xaa000000, 0x8, 0, 0},
                                           {true, 0x1100, 0x0000ccbb, 0x1, 0, 0},
                                           {true, 0x1100, 0x0000cc00, 0x2, 0, 0}}));

  // A go during the wait runs a whole transfer inside the first; the first
  // then reads the new command word and ends after its byte.
  const Snapshot& nested = driver.snapshots[kNested];
  EXPECT_EQ(nested.calls,
            (std::vector<Call>{{true, 0x10fc, 0x00aa0000, 0x4, 0, 0}, {true, 0x5010, 0x770000, 0x4, 0, 0}}));
  EXPECT_EQ(nested.status, 2u);

  // From a method process the wait is skipped: the byte is the one the target
  // left at the call, and one warning says so.
  const Snapshot& method = driver.snapshots[kFromMethod];
  EXPECT_EQ(method.calls.size(), 1u);
  EXPECT_EQ(method.cmd, 0x001200a1u);
  EXPECT_EQ(method.status, 2u);
  EXPECT_EQ(messages.take(),
            (std::vector<std::string>{"W1 PRCMU_REG: I2C wait outside a thread process skipped @0x5012\n"}));

  // One interrupt per transfer, the nested one included.
  EXPECT_EQ(intr.values("hwi2c_intr").size(), 5u);
  sg::set_diag_quiet(false);
}

}  // namespace
