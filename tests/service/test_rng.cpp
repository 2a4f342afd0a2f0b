// The random number generator: its access rule, the outcomes of refused and
// invalid accesses by exit error level, scripted draws with the redraw and the
// run detector, the gate of the device state, the debugger's accesses, the
// disable input and both kinds of reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ip_state.h"
#include "service/rng.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using harness::Answer;

// The last constructor argument is the same for all accesses in these tests; only world and
// privilege vary.
pv::MemoryAttributes attrs(bool normal, bool privileged) { return pv::MemoryAttributes(normal, privileged, 0); }
// These are the attributes the generator serves with its reset configuration, RNG_CR = 4, so the
// helpers below work without any set-up.
const pv::MemoryAttributes kSecurePriv = attrs(false, true);

// SetUp forces the device state on before the generator is built, because its bus accesses are
// otherwise turned away before they reach a register.
class RngTest : public testing::Test {
 protected:
  void SetUp() override {
    IpState::DeviceState::force_for_tests(1, -1);
    make();
  }
  void TearDown() override {
    // The generator is destroyed first, so it does not live on under the restored device state.
    rng_.reset();
    IpState::DeviceState::force_for_tests(-1, -1);
  }
  // A test may call this again to get a generator with other parameters. The bus is then made anew
  // and both signals are connected to the new ports, and clearing the captures hides whatever the
  // building itself printed.
  void make(const sg::Params& params = sg::Params()) {
    rng_ = harness::build<Component__RNG>(params);
    ASSERT_TRUE(*rng_);
    bus_ = std::make_unique<harness::Bus>();
    ASSERT_TRUE(bus_->attach(rng_->port("pvbus_s")));
    ASSERT_TRUE(disable_.connectTo(rng_->port("disable")));
    ASSERT_TRUE(resetn_.connectTo(rng_->port("ip_resetn")));
    messages_.clear();
    traces_.clear();
  }
  Component__RNG& rng() { return **rng_; }
  // The result code is not checked here; a refused read shows up as 0xDEADBEEF in the value.
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus_->read(offset, 32, kSecurePriv).data); }
  // Result 1 does not mean that a register changed: at the default exit level a write to an
  // invalid address is answered with 1 as well.
  void write(uint64_t offset, uint32_t value) { EXPECT_EQ(bus_->write(offset, value, 32, kSecurePriv).result, 1u); }

  harness::MessageCapture messages_;
  harness::TraceCapture traces_;
  harness::StopSpy stops_;
  std::unique_ptr<harness::Built<Component__RNG>> rng_;
  std::unique_ptr<harness::Bus> bus_;
  PRCMU__Signal disable_;
  PRCMU__Signal resetn_;
};

TEST_F(RngTest, AccessRuleByConfigurationWorldAndPrivilege) {
  // As the rows show, 4 serves secure privileged accesses only, 1 normal privileged ones only, 2
  // the secure world at either privilege, and 3 also unprivileged accesses from both worlds.
  const struct {
    uint32_t cr;
    bool normal;
    bool privileged;
    bool served;
  } cases[] = {
      {4, false, true, true},  {4, false, false, false}, {4, true, true, false},  {4, true, false, false},
      {1, true, true, true},   {1, true, false, false},  {1, false, false, false}, {1, false, true, true},
      {2, false, false, true}, {2, false, true, true},   {2, true, true, false},   {2, true, false, false},
      {3, true, false, true},  {3, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "CR " << c.cr << (c.normal ? " normal" : " secure")
                                    << (c.privileged ? " privileged" : " unprivileged"));
    // The registers are set directly, since a bus write would itself be subject to the rule being
    // tested.
    rng().RNG_CR = c.cr;
    rng().RNG_SR = 0x5;
    messages_.clear();
    traces_.clear();
    const Answer a = bus_->read(0x004, 32, attrs(c.normal, c.privileged));
    EXPECT_EQ(a.result, 1u);
    EXPECT_EQ(a.data, c.served ? 0x5u : 0xDEADBEEFu);
    if (c.served) {
      EXPECT_TRUE(messages_.log.empty());
    } else {
      EXPECT_EQ(messages_.log, std::vector<std::string>{"W1 inst: read unauthorized at address: W 0x0 @0x4\n"});
      EXPECT_EQ(traces_.texts(), std::vector<std::string>{"inst: TRANSACTION ERROR. Attempt to read @0x4 failed\n"});
    }
    messages_.clear();
    EXPECT_EQ(bus_->write(0x004, 0x4, 32, attrs(c.normal, c.privileged)).result, 1u);
    // Writing 4 clears bit 2, which turns 0x5 into 0x1; a refused write leaves 0x5 as it was.
    EXPECT_EQ(rng().RNG_SR, c.served ? 0x1u : 0x5u);
    if (!c.served) {
      // A refused write logs two lines, the refusal and then an invalid address, whereas a refused
      // read logs one.
      EXPECT_EQ(messages_.log, (std::vector<std::string>{"W1 inst: write unauthorized at address: W 0x4 @0x4\n",
                                                         "W1 inst: write invalid address: W 0x4 @0x4\n"}));
    }
  }
  // 0x080 and 0x084 pass the rule for secure accesses only, then fail as invalid.
  rng().RNG_CR = 3;
  messages_.clear();
  bus_->read(0x080, 32, kSecurePriv);
  bus_->read(0x084, 32, attrs(true, true));
  EXPECT_EQ(messages_.log, (std::vector<std::string>{"W1 inst: read invalid address: W 0x0 @0x80\n",
                                                     "W1 inst: read unauthorized at address: W 0x0 @0x84\n"}));
}

TEST_F(RngTest, InvalidAccessesByExitErrorLevel) {
  // Levels 0 and 3 behave alike. Level 1 gives the same answers but also requests a stop for each
  // access, and level 2 turns the access into an abort with result 2 and data 0.
  const struct {
    unsigned level;
    uint32_t read_result;
    uint64_t read_data;
    uint32_t write_result;
    unsigned stops;  // per access
  } cases[] = {
      {0, 1, 0xDEADBEEF, 1, 0}, {1, 1, 0xDEADBEEF, 1, 1}, {2, 2, 0, 2, 0}, {3, 1, 0xDEADBEEF, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    harness::ExitLevel level(c.level);
    stops_.count = 0;
    messages_.clear();
    traces_.clear();
    const Answer r = bus_->read(0x00C, 32, kSecurePriv);
    EXPECT_EQ(r.result, c.read_result);
    EXPECT_EQ(r.data, c.read_data);
    EXPECT_EQ(stops_.count, c.stops);
    const Answer w = bus_->write(0x008, 0x7, 32, kSecurePriv);  // RNG_VAL cannot be written
    EXPECT_EQ(w.result, c.write_result);
    // The count runs on from the read, hence twice the figure per access. The write logs two lines
    // but asks for one stop.
    EXPECT_EQ(stops_.count, 2 * c.stops);
    // An invalid write is reported first as a read and then as a write, both lines carrying the
    // value written.
    EXPECT_EQ(messages_.log, (std::vector<std::string>{"W1 inst: read invalid address: W 0x0 @0xc\n",
                                                       "W1 inst: read invalid address: W 0x7 @0x8\n",
                                                       "W1 inst: write invalid address: W 0x7 @0x8\n"}));
    EXPECT_EQ(traces_.texts(), std::vector<std::string>{"inst: TRANSACTION ERROR. Attempt to read @0xc failed\n"});
  }
}

TEST_F(RngTest, ScriptedDrawsSkipTheTwoPatternsAndFeedTheRunDetector) {
  // The low 32 bits of this value are zero, so it would read as false if it were cut to 32 bits on
  // the way.
  make(harness::params({{"verbose", "0x100000000"}}));  // any non-zero value is true
  EXPECT_TRUE(rng().verbose);
  {
    // Only the low 16 bits of a draw are kept, so 0x1AAAA becomes 0xAAAA. That and 0x5555 are the
    // two patterns drawn again, and one read therefore uses up three entries.
    harness::RandScript script({0x1AAAA, 0x5555, 0x1234});
    traces_.clear();
    EXPECT_EQ(read(0x008), 0x1234u);
    EXPECT_EQ(script.drawn, 3u);
    EXPECT_EQ(traces_.texts(), (std::vector<std::string>{"inst: data random = 0xaaaa\n", "inst: data random = 0x5555\n",
                                                         "inst: data random = 0x1234\n",
                                                         "inst: Rd RNG_VAL -> 0x1234\n"}));
    EXPECT_EQ(read(0x004), 0x2u);  // a value was read; no run
  }
  make();
  // Runs are counted over 32-bit values from the top bit down and continue into the next value:
  // 0x00000100 ends in 8 zeros and 0x000000FF begins with 24, which makes 32.
  harness::RandScript script({0x0100, 0x00FF, 0x0000, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(read(0x008), 0x0100u);
  EXPECT_EQ(rng().RNG_SR & 0x4, 0u);
  EXPECT_EQ(read(0x008), 0x00FFu);  // 8 + 24 zeros across the two values
  EXPECT_EQ(rng().RNG_SR & 0x4, 0x4u);
  write(0x004, 0x4);
  EXPECT_EQ(rng().RNG_SR & 0x4, 0u);
  read(0x008);  // 32 zeros right after a value ending in 1
  EXPECT_EQ(rng().RNG_SR & 0x4, 0x4u);
  write(0x004, 0x3);  // bits 0 and 1 change nothing
  EXPECT_EQ(rng().RNG_SR, 0x6u);
  write(0x004, 0x4);
  // A run that goes on past 32 sets the flag again only once the 8-bit count
  // has wrapped and reached 32 anew: 7 more zero values leave it clear, the 8th sets it.
  for (int k = 0; k < 7; ++k) read(0x008);
  EXPECT_EQ(rng().RNG_SR & 0x4, 0u);
  read(0x008);
  EXPECT_EQ(rng().RNG_SR & 0x4, 0x4u);
  EXPECT_EQ(script.drawn, 11u);
  // Writing 8 to RNG_CR clears the value-read bit.
  write(0x000, 0x8);
  EXPECT_EQ(read(0x000), 0x8u);
  EXPECT_EQ(rng().RNG_SR & 0x2, 0u);
}

TEST_F(RngTest, RegistersAnswerAtTheirExactOffsetsOnly) {
  make(harness::params({{"verbose", "1"}}));
  const struct {
    uint64_t offset;
    uint32_t value;
  } ids[] = {{0xFE0, 0x1F}, {0xFE4, 0x00}, {0xFE8, 0x0F}, {0xFEC, 0x00},
             {0xFF0, 0x0D}, {0xFF4, 0xF0}, {0xFF8, 0x05}, {0xFFC, 0xB1}};
  for (const auto& id : ids) EXPECT_EQ(read(id.offset), id.value) << std::hex << id.offset;
  const std::vector<std::string> t = traces_.take();
  // The number of traces is a fatal check because front() and back() need a list that is not
  // empty.
  ASSERT_EQ(t.size(), 7u);  // 0xFFC reads without a trace
  EXPECT_EQ(t.front(), "inst: Rd RNGPERIPHID0 -> 0x1f\n");
  EXPECT_EQ(t.back(), "inst: Rd RNGPCELLID2 -> 0x5\n");
  write(0x000, 0xFFFFFFFF);
  EXPECT_EQ(traces_.take(), std::vector<std::string>{"inst: Wr RNG_CR <- 0xffffffff\n"});
  // The trace shows the value as written, but the register keeps only bits 0 to 20 without bit 2.
  EXPECT_EQ(read(0x000), 0x1FFFFBu);
  EXPECT_EQ(bus_->read(0x000, 64, kSecurePriv).data, 0x1FFFFBu);  // 0 above the word
  // The invalid read yields the word 0xDEADBEEF, and the byte at address 1 of it is 0xBE.
  EXPECT_EQ(bus_->read(0x001, 8, kSecurePriv).data, 0xBEu);       // unaligned: invalid
  EXPECT_EQ(bus_->write(0x000, 0xFFFFFFFFFFFFFF03ull, 8, kSecurePriv).result, 1u);
  // A byte write replaces the whole register: 0x1FFFFB becomes 0x3, its upper bits are not kept.
  EXPECT_EQ(rng().RNG_CR, 0x3u);  // the byte written, zero above
  messages_.clear();
  write(0xFE0, 1);
  EXPECT_EQ(messages_.log, (std::vector<std::string>{"W1 inst: read invalid address: W 0x1 @0xfe0\n",
                                                     "W1 inst: write invalid address: W 0x1 @0xfe0\n"}));
}

TEST_F(RngTest, BusAccessesWaitForTheDeviceStateDebuggerAccessesDoNot) {
  IpState::DeviceState::force_for_tests(0, -1);
  // With the device on, this level would abort the invalid offset 0x00C with result 2. The answers
  // of 1 below show that the device state is tested before the address.
  harness::ExitLevel level(2);
  harness::RandScript script({0x4321});
  for (uint64_t offset : {0x000u, 0x008u, 0x00Cu}) {
    const Answer a = bus_->read(offset, 32, kSecurePriv);
    EXPECT_EQ(a.result, 1u);
    EXPECT_EQ(a.data, 0xDEADBEEFu);
  }
  EXPECT_EQ(bus_->write(0x000, 0x3, 32, kSecurePriv).result, 1u);
  EXPECT_EQ(bus_->write(0x00C, 0x3, 32, kSecurePriv).result, 1u);
  EXPECT_EQ(rng().RNG_CR, 4u);
  EXPECT_EQ(script.drawn, 0u);
  // One line for each of the three reads and two writes, and no address warning at all.
  EXPECT_EQ(traces_.texts(), std::vector<std::string>(5, "inst: not enabled\n"));
  EXPECT_TRUE(messages_.log.empty());
  EXPECT_EQ(stops_.count, 0u);
  // The debugger reaches the registers, with the access rule and its warnings only.
  EXPECT_EQ(bus_->debug_write(0x000, 0x3, 32, kSecurePriv).result, 1u);
  EXPECT_EQ(rng().RNG_CR, 3u);
  EXPECT_EQ(bus_->debug_read(0x000, 32, kSecurePriv).data, 0x3u);
}

TEST_F(RngTest, DebugReadsDrawNothingAndRefusedOnesGiveZero) {
  harness::RandScript script({0x2468});
  EXPECT_EQ(read(0x008), 0x2468u);
  write(0x000, 0x8);  // clears the value-read bit; normal world refused
  EXPECT_EQ(rng().RNG_SR, 0u);
  // The debugger gets the last value even with attributes that the rule refuses elsewhere, and
  // neither takes a new number nor sets the value-read bit.
  const Answer val = bus_->debug_read(0x008, 32, attrs(true, false));
  EXPECT_EQ(val.result, 1u);
  EXPECT_EQ(val.data, 0x2468u);
  EXPECT_EQ(rng().RNG_SR, 0u);
  EXPECT_EQ(script.drawn, 1u);
  messages_.clear();
  traces_.clear();
  const Answer refused = bus_->debug_read(0x000, 32, attrs(true, true));
  EXPECT_EQ(refused.result, 1u);
  // On the bus the same refusal would return 0xDEADBEEF.
  EXPECT_EQ(refused.data, 0u);
  EXPECT_EQ(bus_->debug_write(0x000, 0x1, 32, attrs(true, true)).result, 1u);
  EXPECT_EQ(bus_->debug_read(0x00C, 32, kSecurePriv).data, 0u);
  // A refused debugger write logs only the refusal, without the second line that a bus write adds.
  EXPECT_EQ(messages_.log, (std::vector<std::string>{"W1 inst: read unauthorized at address: W 0x0 @0x0\n",
                                                     "W1 inst: write unauthorized at address: W 0x1 @0x0\n",
                                                     "W1 inst: read invalid address: W 0x0 @0xc\n"}));
  EXPECT_TRUE(traces_.lines.empty());
  EXPECT_EQ(rng().RNG_CR, 0x8u);

  // The debugger's register view lists just the three working registers, not the identification
  // words, and reading RNG_VAL through it draws nothing either.
  harness::DebugRegisters view(rng_->get()->cadi());
  EXPECT_EQ(view.names(), (std::vector<std::string>{"RNG_CR@0x0", "RNG_SR@0x4", "RNG_VAL@0x8"}));
  uint32_t v = 0;
  ASSERT_TRUE(view.read(0x8, &v));
  EXPECT_EQ(v, 0x2468u);
  EXPECT_EQ(script.drawn, 1u);
}

TEST_F(RngTest, DisableInputMovesBetweenEnabledAndDisabled) {
  make(harness::params({{"verbose", "1"}}));
  EXPECT_EQ(rng().RNG_CR, 4u);  // disabled after a reset, whatever the input holds
  disable_.setValue(sg::Signal::Set);  // already disabled: nothing
  disable_.setValue(sg::Signal::Clear);
  // Repeating a level has no effect: five changes of the input leave only two traces, one for each
  // real transition.
  disable_.setValue(sg::Signal::Clear);
  EXPECT_EQ(rng().RNG_CR, 0u);
  EXPECT_EQ(rng().RNG_SR, 1u);
  disable_.setValue(sg::Signal::Set);
  disable_.setValue(sg::Signal::Set);
  EXPECT_EQ(rng().RNG_CR, 4u);
  EXPECT_EQ(rng().RNG_SR, 0u);
  EXPECT_EQ(traces_.take(), (std::vector<std::string>{"inst: RNG enabled\n", "inst: RNG disabled\n"}));
  // Any RNG_CR write clears the disabled flag; a release of the input then changes nothing.
  write(0x000, 0x3);
  EXPECT_EQ(rng().RNG_CR, 3u);
  disable_.setValue(sg::Signal::Clear);
  // The write of RNG_CR has taken the generator out of the disabled state, so this release does
  // not set RNG_SR to 1 as the first one did.
  EXPECT_EQ(rng().RNG_SR, 0u);
  EXPECT_EQ(traces_.take(), std::vector<std::string>{"inst: Wr RNG_CR <- 0x3\n"});
}

TEST_F(RngTest, ResetsOfTheDeviceStateKeepTheRegistersAndRestartTheRun) {
  make(harness::params({{"verbose", "1"}}));
  harness::RandScript script({0x0100, 0x00FF, 0x00FF});
  write(0x000, 0x3);
  read(0x008);  // 8 zeros at the end
  IpState::DeviceState::force_for_tests(1, 1);  // every input finds a reset due
  traces_.clear();
  resetn_.setValue(sg::Signal::Clear);
  // The due reset is withdrawn at once; otherwise the next input would carry out another one.
  IpState::DeviceState::force_for_tests(1, 0);
  EXPECT_EQ(traces_.texts(), std::vector<std::string>{"inst: Do reset!\n"});
  EXPECT_EQ(rng().RNG_CR, 3u);
  EXPECT_EQ(rng().RNG_SR, 2u);
  EXPECT_EQ(rng().last_value, 0x0100u);
  // 0x00FF begins with 24 zeros. Had the 8 zeros from before the reset still counted, the total
  // would be 32 and the flag would be set.
  read(0x008);  // only 24 zeros since the reset
  EXPECT_EQ(rng().RNG_SR & 0x4, 0u);
  // A reset through the control port restores the words too.
  rng_->control.reset(0);
  // Unlike the reset by device state, this one puts RNG_CR back to 4 and clears the status, the
  // last value and both run counts.
  EXPECT_EQ(rng().RNG_CR, 4u);
  EXPECT_EQ(rng().RNG_SR, 0u);
  EXPECT_EQ(rng().last_value, 0u);
  EXPECT_EQ(rng().zero_run, 0u);
  EXPECT_EQ(rng().one_run, 0u);
}

}  // namespace
}  // namespace PRCMU_NMS
