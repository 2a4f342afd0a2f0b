// GPIO controller: the register table with reg_mask, announcements of lines
// handed to alternate functions, pad drives and pad inputs, the reset pull
// rule, the normal-world block, invalid writes against the exit error level,
// the not-working answers, debug accesses and the debug view.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ip_state.h"
#include "shared_periph/ioctrl.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;
using harness::Sent;

// Exercises the GPIO controller from outside: make() builds it with the parameters of a case and
// attaches the bus, recorders tap its output ports, and the tests compare registers, sent signals
// and printed lines. Building normally includes a reset, which can itself print and announce
// lines, so captures are cleared and recorders attached with that in mind. The forced device state
// is shared by all tests and is put back after each one.
const std::string kReserved = "inst: Access(write) error: Attempt to write in reserved field @ ";

// Holds one controller at a time together with the captures for messages, traces and stops. The
// bus is the last member, so it is destroyed before the controller it is attached to.
class IoctrlTest : public testing::Test {
 protected:
  // The forced state lives outside the fixture, so a value left by one test, such as the 1 at the
  // end of the not-working test, would otherwise reach the next.
  void TearDown() override { IpState::DeviceState::force_for_tests(-1, -1); }

  // Replaces the controller, which ends the life of the reference returned before. With the
  // default stage the reset is already over on return, so a recorder attached afterwards misses
  // its announcements; a test that needs them builds to Initialised and resets by hand, or resets
  // a second time.
  Component__IOCTRL& make(std::initializer_list<std::pair<const char*, std::string>> params = {},
                          harness::Stage stage = harness::Stage::Reset) {
    built = harness::build<Component__IOCTRL>(harness::params(params), stage);
    EXPECT_TRUE(bus.attach(built->port("pvbus")));
    return **built;
  }
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus.read(offset).data); }
  // Trace lines that contain `part`.
  std::vector<std::string> lines_with(const std::string& part) const {
    // Collects copies in print order and leaves the capture as it is, so a test can filter the
    // same lines several times.
    std::vector<std::string> out;
    for (const std::string& t : traces.texts())
      if (t.find(part) != std::string::npos) out.push_back(t);
    return out;
  }

  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  std::unique_ptr<harness::Built<Component__IOCTRL>> built;
  harness::Bus bus;
};

// Writes in order with the reg_mask given, then one read: the value read back
// and the reserved-field lines printed.
TEST_F(IoctrlTest, RegisterTableWithTheReservedBitRule) {
  struct Write {
    uint64_t offset;
    uint32_t value;
  };
  struct Case {
    const char* what;
    const char* reg_mask;
    std::vector<Write> writes;
    uint64_t read_at;
    uint32_t expected;
    std::vector<std::string> reserved_at;  // offsets in the reserved-field lines
  };
  // A masked write uses value & reg_mask and prints a line when the value has bits outside the
  // mask. With mask 0x8, assigning 0xFF stores 0x08, setting 0x3 stores nothing, and clearing 0xFF
  // from LOWEMI 0xFF leaves 0xF7. Unmasked triples take the value whole: 0xF0 set with 0x0F and
  // cleared by 0x30 gives 0xCF. The clock divider has its own mask of 3, so 7 is cut to 3 and
  // reported even under a full reg_mask, while 2 passes under 0x8.
  const Case cases[] = {
      {"full mask: no message", "0xFFFFFFFF", {{0x000, 0xFF}}, 0x000, 0xFF, {}},
      {"assign keeps the masked bits", "0x8", {{0x000, 0xFF}}, 0x000, 0x08, {"0x0"}},
      {"set ORs the masked bits only", "0x8", {{0x004, 0x3}}, 0x000, 0x0, {"0x4"}},
      {"clear takes only masked bits", "0x8", {{0x000, 0xFF}, {0x008, 0xFF}}, 0x000, 0x0, {"0x0", "0x8"}},
      {"direction triple", "0x8", {{0x014, 0xF}}, 0x010, 0x8, {"0x14"}},
      {"pull-down clear", "0x8", {{0x034, 0x8}, {0x038, 0x8}}, 0x030, 0x0, {}},
      {"interrupt mask word", "0x8", {{0x040, 0x18}}, 0x040, 0x8, {"0x40"}},
      {"interrupt clear reads back", "0xFFFFFFFF", {{0x05C, 0x1234}}, 0x05C, 0x1234, {}},
      {"secure triple is not masked", "0x8", {{0x080, 0xF0}, {0x084, 0x0F}, {0x088, 0x30}}, 0x080, 0xCF, {}},
      {"sleep mode set is masked", "0x8", {{0x094, 0xFF}}, 0x090, 0x8, {"0x94"}},
      {"LOWEMI assign is masked", "0x8", {{0x0A0, 0xFF}}, 0x0A0, 0x08, {"0xa0"}},
      {"LOWEMI set takes every bit", "0x8", {{0x0A4, 0xF0}}, 0x0A0, 0xF0, {}},
      {"LOWEMI clear is masked", "0x8", {{0x0A4, 0xFF}, {0x0A8, 0xFF}}, 0x0A0, 0xF7, {"0xa8"}},
      {"low drive is not masked", "0x8", {{0x0B0, 0xFF}, {0x0B8, 0x0F}}, 0x0B0, 0xF0, {}},
      {"spare triple is not masked", "0x8", {{0x0D4, 0xFF00}, {0x0D8, 0x0F00}}, 0x0D0, 0xF000, {}},
      {"clock divider keeps bits 1 and 0", "0xFFFFFFFF", {{0x7E8, 7}}, 0x7E8, 3, {"0x7e8"}},
      {"clock divider in range", "0x8", {{0x7E8, 2}}, 0x7E8, 2, {}},
      {"a clear variant reads its base", "0x8", {{0x0F0, 0x5}}, 0x0F8, 0x5, {}},
      {"a set variant reads its base", "0xFFFFFFFF", {{0x080, 0x77}}, 0x084, 0x77, {}},
      {"identification", "0xFFFFFFFF", {}, 0xFE4, 0x00, {}},
      {"identification", "0xFFFFFFFF", {}, 0xFFC, 0xB1, {}},
      {"status always reads 0", "0xFFFFFFFF", {}, 0x058, 0x0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new controller per row, so that no bits of an earlier row remain and reg_mask can differ.
    make({{"reg_mask", c.reg_mask}});
    traces.clear();
    for (const Write& w : c.writes) EXPECT_TRUE(bus.write(w.offset, w.value).ok());
    EXPECT_EQ(read(c.read_at), c.expected);
    std::vector<std::string> expected;
    // The line names the offset that was written, so a set alias shows up as 0x4 and not as its
    // base 0x0.
    for (const std::string& at : c.reserved_at) expected.push_back(kReserved + at + "\n");
    // Compares the whole list, so a row with no offsets also fails on an unexpected line.
    EXPECT_EQ(lines_with("reserved field"), expected);
  }
}

TEST_F(IoctrlTest, ResetValuesComeFromTheParametersUnmasked) {
  Component__IOCTRL& c = make({{"reg_mask", "0x8"}, {"dat0_reset", "0xFF"}, {"ioctrl_dir", "0x30"},
                               {"pup0_reset", "0x11"}, {"pdown0_reset", "0x22"}, {"dim0_reset", "0x44"},
                               {"afselgpio", "0xFFFF00FF"}, {"ioctrl_spared", "0xABCD"}});
  const struct {
    uint64_t offset;
    uint32_t value;
  } expected[] = {{0x000, 0xFF}, {0x010, 0x30}, {0x020, 0x11},  {0x030, 0x22},  {0x054, 0x44},
                  {0x07C, 0xFFFF00FF}, {0x0F0, 0xABCD}, {0x060, 0x0}, {0x7E8, 0x0}};
  for (const auto& e : expected) EXPECT_EQ(read(e.offset), e.value) << std::hex << e.offset;
  // Bits outside reg_mask are neither set nor cleared by a masked clear.
  bus.write(0x008, 0xFF);
  // The clear of 0xFF is reduced to 0xFF & 0x8, so 0xFF loses bit 3 alone and becomes 0xF7.
  EXPECT_EQ(c.IOCTRL_DAT0, 0xF7u);
}

TEST_F(IoctrlTest, InvalidOffsetsWidthsAndLanes) {
  Component__IOCTRL& c = make();
  c.IOCTRL_DAT0 = 0x11223344;
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  traces.clear();
  // An invalid read puts zeros in the bytes it covers and keeps the fill elsewhere, so an 8-bit
  // miss ends in 00 below the 0xEE bytes. A valid narrow read takes the low bytes of the word:
  // 0x11223344 gives 0x44 or 0x3344.
  const struct {
    uint64_t offset;
    unsigned width;
    uint64_t data;
    bool invalid;
  } reads[] = {
      {0x000, 8, 0xEEEEEEEEEEEEEE44ull, false},  // the low byte of IOCTRL_DAT0
      {0x000, 16, 0xEEEEEEEEEEEE3344ull, false},
      {0x000, 64, 0x0000000011223344ull, false},  // nothing beyond the word
      {0x001, 8, 0xEEEEEEEEEEEEEE00ull, true},    // offsets that are not multiples of 4 name no register
      {0x002, 16, 0xEEEEEEEEEEEE0000ull, true},
      {0x100, 32, 0xEEEEEEEE00000000ull, true},
      {0xFFF, 8, 0xEEEEEEEEEEEEEE00ull, true},
  };
  for (const auto& r : reads) {
    const harness::Answer a = bus.read(r.offset, r.width);
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(a.data, r.data) << std::hex << r.offset << "/" << std::dec << r.width;
  }
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"inst Read register: Invalid address 0x1\n",
                                                      "inst Read register: Invalid address 0x2\n",
                                                      "inst Read register: Invalid address 0x100\n",
                                                      "inst Read register: Invalid address 0xfff\n"}));
  // A narrow write hands over the whole data word.
  EXPECT_TRUE(bus.write(0x0C0, 0xAB, 8).ok());
  EXPECT_EQ(c.IOCTRL_SPAREA0, 0xABu);
  // The bus cuts the data to the access width before the controller sees it, so 0x12345678 arrives
  // as 0x5678.
  EXPECT_TRUE(bus.write(0x0C0, 0x12345678, 16).ok());
  EXPECT_EQ(c.IOCTRL_SPAREA0, 0x5678u);
}

// A write to an offset that names no writable register, by exit error level.
TEST_F(IoctrlTest, InvalidWritesFollowTheExitErrorLevel) {
  // Level 1 answers success but requests one stop, level 2 answers 2 without a stop, and levels 0
  // and 3 do neither. The warning and the trace line are the same at each of these levels.
  const struct {
    unsigned level;
    uint32_t result;
    unsigned stops;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 2, 0}, {3, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Component__IOCTRL& ioctrl = make();
    // Set after make(), so building the controller does not run under the level being tested.
    harness::ExitLevel level(c.level);
    messages.clear();
    traces.clear();
    // The spy belongs to the fixture and would otherwise carry the count of level 1 into the next
    // row.
    stops.count = 0;
    EXPECT_EQ(bus.write(0x00C, 0x5).result, c.result);  // IOCTRL_LINEIN0 is not writable
    EXPECT_EQ(stops.count, c.stops);
    EXPECT_EQ(messages.take(), std::vector<std::string>{"W1 inst: write invalid address: W 0x5 @0xc\n"});
    EXPECT_EQ(traces.take(), std::vector<std::string>{"inst Write register: Invalid address 0xc\n"});
    EXPECT_EQ(ioctrl.IOCTRL_LINEIN0, 0u);
    // A debug write only prints the line.
    EXPECT_TRUE(bus.debug_write(0x058, 0x5).ok());
    // The count is compared with the same value as before, which shows that the debug write added
    // no stop, even at level 1.
    EXPECT_EQ(stops.count, c.stops);
    EXPECT_TRUE(messages.log.empty());
    EXPECT_EQ(traces.take(), std::vector<std::string>{"inst Write register: Invalid address 0x58\n"});
  }
}

TEST_F(IoctrlTest, AlternateFunctionsAnnounceTheirLines) {
  Component__IOCTRL& c = make({{"ioctrl_base", "384"}});
  harness::Recorder alt;
  ASSERT_TRUE(alt.watch(c, "ioctrl_alternate"));
  EXPECT_TRUE(bus.write(0x060, 0xF).ok());  // lines 0-3 to function A
  EXPECT_EQ(alt.values("ioctrl_alternate", 0), (std::vector<uint64_t>{384, 385, 386, 387}));
  alt.clear();
  EXPECT_TRUE(bus.write(0x064, 0).ok());  // a 0 selects nothing and sends nothing
  EXPECT_TRUE(alt.sent.empty());
  EXPECT_TRUE(bus.write(0x068, 0x5).ok());  // lines 0 and 2 to function C
  EXPECT_EQ(alt.take(), (std::vector<Sent>{{"ioctrl_alternate", 2, 384}, {"ioctrl_alternate", 2, 386}}));
  EXPECT_EQ(read(0x068), 0x5u);
  EXPECT_EQ(read(0x060), 0xAu);
  EXPECT_EQ(read(0x07C), 0xFFFFFFF0u);
  // A line already in the function is announced again.
  EXPECT_TRUE(bus.write(0x068, 0x1).ok());
  EXPECT_EQ(alt.take(), (std::vector<Sent>{{"ioctrl_alternate", 2, 384}}));
  // GPIO selection takes the line back from every function and sends nothing.
  EXPECT_TRUE(bus.write(0x07C, 0x3).ok());
  EXPECT_TRUE(alt.sent.empty());
  EXPECT_EQ(read(0x060), 0x8u);
  EXPECT_EQ(read(0x068), 0x4u);
  EXPECT_EQ(read(0x07C), 0xFFFFFFF3u);
}

TEST_F(IoctrlTest, GlobalLineNumbersWrapAndParametersKeepTheirLow32Bits) {
  Component__IOCTRL& c = make({{"ioctrl_base", "0x1FFFFFFFF"}});
  EXPECT_EQ(c.ioctrl_base, 0xFFFFFFFFu);
  harness::Recorder alt;
  ASSERT_TRUE(alt.watch(c, "ioctrl_alternate"));
  bus.write(0x078, 0x3);
  EXPECT_EQ(alt.values("ioctrl_alternate", 6), (std::vector<uint64_t>{0xFFFFFFFF, 0}));
}

TEST_F(IoctrlTest, EveryDataOrDirectionWriteDrivesEveryGpioOutput) {
  Component__IOCTRL& c = make();
  harness::Recorder pads;
  ASSERT_TRUE(pads.watch(c, "gpio_out"));
  EXPECT_TRUE(bus.write(0x010, 0x3).ok());  // lines 0 and 1 outputs
  EXPECT_EQ(pads.take(), (std::vector<Sent>{{"gpio_out", 0, kClear}, {"gpio_out", 1, kClear}}));
  EXPECT_TRUE(bus.write(0x000, 0x1).ok());
  EXPECT_EQ(pads.take(), (std::vector<Sent>{{"gpio_out", 0, kSet}, {"gpio_out", 1, kClear}}));
  EXPECT_TRUE(bus.write(0x004, 0x0).ok());  // unchanged levels are driven again
  EXPECT_EQ(pads.take(), (std::vector<Sent>{{"gpio_out", 0, kSet}, {"gpio_out", 1, kClear}}));
  // The controller's own drives reach its pad behaviour but leave the inputs alone.
  EXPECT_EQ(c.IOCTRL_LINEIN0, 0u);
  // A line handed to a function is no longer driven; GPIO selection drives nothing.
  EXPECT_TRUE(bus.write(0x060, 0x2).ok());
  EXPECT_TRUE(pads.sent.empty());
  EXPECT_TRUE(bus.write(0x07C, 0x2).ok());
  EXPECT_TRUE(pads.sent.empty());
  EXPECT_TRUE(bus.write(0x018, 0x1).ok());  // line 0 back to input
  EXPECT_EQ(pads.take(), (std::vector<Sent>{{"gpio_out", 1, kClear}}));
}

TEST_F(IoctrlTest, PadLevelsReachOnlyGpioInputs) {
  Component__IOCTRL& c = make({{"ioctrl_dir", "0x2"}, {"afselgpio", "0xFFFFFFFB"}});
  PRCMU__Signal pad[3];
  for (unsigned i = 0; i < 3; ++i) ASSERT_TRUE(pad[i].connectTo(built->port("gpio_out", i)));
  const struct {
    unsigned line;  // 0 GPIO input, 1 GPIO output, 2 not a GPIO
    sg::Signal::State level;
    uint32_t linein;
  } steps[] = {{0, sg::Signal::Set, 0x1}, {1, sg::Signal::Set, 0x1}, {2, sg::Signal::Set, 0x1},
               {0, sg::Signal::Clear, 0x0}, {0, sg::Signal::Set, 0x1}, {2, sg::Signal::Clear, 0x1}};
  for (const auto& s : steps) {
    pad[s.line].setValue(s.level);
    EXPECT_EQ(c.IOCTRL_LINEIN0, s.linein) << s.line;
  }
  EXPECT_EQ(read(0x00C), 0x1u);
}

TEST_F(IoctrlTest, ResetAppliesThePullRuleAndAnnouncesNonGpioLinesOnFunctionA) {
  // Line 0: both external pulls; 1: pull-up register; 2: pull-down register
  // alone; 3: an output with an external pull-up; 4: external pull-down
  // over the pull-up register; 5: a line of a function with the pull-up register.
  Component__IOCTRL& c = make({{"ioctrl_base", "100"}, {"ext_pullup", "0x09"}, {"ext_pulldown", "0x11"},
                               {"pup0_reset", "0x32"}, {"pdown0_reset", "0x04"}, {"ioctrl_dir", "0x08"},
                               {"afselgpio", "0xFFFFFFDF"}, {"verbose", "1"}});
  EXPECT_EQ(c.IOCTRL_LINEIN0, 0x23u);
  harness::Recorder alt;
  ASSERT_TRUE(alt.watch(c, "ioctrl_alternate"));
  c.IOCTRL_LINEIN0 = 0xFFFF0000;  // what a pad left: reset starts from 0
  traces.clear();
  // make() has already reset once, before the recorder was attached; this second reset is the one
  // observed.
  built->control.reset(0);
  EXPECT_EQ(c.IOCTRL_LINEIN0, 0x23u);
  EXPECT_EQ(alt.take(), (std::vector<Sent>{{"ioctrl_alternate", 0, 105}}));
  EXPECT_EQ(c.IOCTRL_AFSELA0, 0u);
  EXPECT_EQ(lines_with("LINEIN0").size(), 4u);
  EXPECT_EQ(lines_with("Applying"), (std::vector<std::string>{"inst: Applying ext PU with index=0\n",
                                                              "inst: Applying ext PD with index=4\n"}));
  EXPECT_EQ(lines_with("LINEIN0 is now").front(), "inst: IOCTRL_LINEIN0 is now 0x1 \n");
}

TEST_F(IoctrlTest, ResetAnnouncesEveryLineOnFunctionAWhenNoneIsGpio) {
  harness::Recorder alt;
  // Stops short of the reset so that the recorder is in place for the first one.
  Component__IOCTRL& defaults = make({}, harness::Stage::Initialised);
  ASSERT_TRUE(alt.watch(defaults, "ioctrl_alternate"));
  built->control.reset(0);
  EXPECT_TRUE(alt.sent.empty());

  // A separate recorder, because the next make() destroys the controller that the first one
  // watches.
  harness::Recorder all;
  Component__IOCTRL& c = make({{"afselgpio", "0"}, {"ioctrl_base", "384"}}, harness::Stage::Initialised);
  ASSERT_TRUE(all.watch(c, "ioctrl_alternate"));
  built->control.reset(0);
  std::vector<uint64_t> expected;
  for (uint64_t i = 384; i < 416; ++i) expected.push_back(i);
  EXPECT_EQ(all.values("ioctrl_alternate", 0), expected);
  // Counts the messages of all indexes, so together with the list above it shows that functions
  // other than A received none.
  EXPECT_EQ(all.sent.size(), 32u);
  EXPECT_EQ(read(0x060), 0u);
}

TEST_F(IoctrlTest, OnlyNormalWorldFilterWithOptionZeroBlocksNormalAccesses) {
  // The numbers are cast to the enumerations, so pairs such as 7 and 9 check that unlisted values
  // leave normal accesses open.
  const struct {
    uint32_t filter, option;
    bool blocked;
  } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {2, 0, false}, {1, 3, false}, {7, 9, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.filter << "/" << k.option);
    Component__IOCTRL& c = make({{"verbose", "1"}});
    PRCMU__TZSwitchControl tzsc;
    ASSERT_TRUE(tzsc.connectTo(built->port("tzsc")));
    tzsc.routeAccesses(static_cast<TZSwitch_InputFilter>(k.filter), static_cast<TZSwitch_RouteOption>(k.option));
    EXPECT_EQ(c.normal_access_blocked, k.blocked);
    traces.clear();
    // The answer 2 is a refusal and 1 a success. Secure reads and debug writes are not affected by
    // the block, even when the debug access is a normal-world one.
    EXPECT_EQ(bus.write(0x0C0, 0x1, 32, harness::normal()).result, k.blocked ? 2u : 1u);
    EXPECT_EQ(bus.read(0x0C0, 32, harness::normal()).result, k.blocked ? 2u : 1u);
    EXPECT_TRUE(bus.read(0x0C0, 32, harness::secure()).ok());
    EXPECT_TRUE(bus.debug_write(0x0C4, 0x2, 32, harness::normal()).ok());
    // The debug write goes to the set alias at 0x0C4. If the normal write of 0x1 got through, the
    // result is 0x1 | 0x2 = 0x3; if it was blocked, 0x2 is left.
    EXPECT_EQ(c.IOCTRL_SPAREA0, k.blocked ? 0x2u : 0x3u);
    if (k.blocked) {
      EXPECT_EQ(lines_with("abort"), (std::vector<std::string>{"inst: w abort 0x00000001 @0xc0\n",
                                                               "inst: r abort  @0xc0\n"}));
      // The secure filter does not lift it; another normal-world option or a reset does.
      tzsc.routeAccesses(TZINPUT_SECURE, TZROUTE_IGNORE);
      EXPECT_FALSE(c.normal_access_blocked);
      tzsc.routeAccesses(TZINPUT_NORMAL, TZROUTE_IGNORE);
      built->control.reset(0);
      EXPECT_FALSE(c.normal_access_blocked);
    }
  }
}

TEST_F(IoctrlTest, NotFullyWorkingReadsZeroAndDropsWrites) {
  // Before init there is no device state: not working.
  Component__IOCTRL& early = make({}, harness::Stage::Configured);
  // Stored directly, since a bus write would be dropped at this stage and could not plant a value
  // to check.
  early.IOCTRL_SPAREA0 = 0x77;
  traces.clear();
  EXPECT_EQ(bus.read(0x0C0).data, 0u);
  EXPECT_TRUE(bus.write(0x0C0, 1).ok());
  EXPECT_EQ(early.IOCTRL_SPAREA0, 0x77u);
  EXPECT_EQ(traces.take(),
            (std::vector<std::string>{
                "inst: R @0xc0 Error. IP is not activated. Either power, resetn, bus clock or kernel clock is not "
                "correct\n",
                "inst: W @0xc0 Error. IP is not activated. Either power, resetn, bus clock or kernel clock is not "
                "correct\n"}));

  Component__IOCTRL& c = make();
  EXPECT_TRUE(bus.write(0x0C0, 0x5).ok());
  // A first argument of 0 forces the not-working state without rebuilding the controller, so the
  // stored 0x5 can be checked before, during and after.
  IpState::DeviceState::force_for_tests(0, -1);
  EXPECT_EQ(bus.read(0x0C0).data, 0u);
  // The state is tested before the offset is decoded, so this write to a read-only register ends
  // without the usual warning.
  EXPECT_TRUE(bus.write(0x00C, 0x1).ok());  // not even an invalid-address warning
  EXPECT_TRUE(messages.log.empty());
  EXPECT_EQ(bus.debug_read(0x0C0).data, 0x5u);  // debug accesses are served
  IpState::DeviceState::force_for_tests(1, -1);
  EXPECT_EQ(bus.read(0x0C0).data, 0x5u);
  EXPECT_EQ(c.IOCTRL_SPAREA0, 0x5u);
}

TEST_F(IoctrlTest, DebugAccessesKeepMessagesMasksAndPadDrives) {
  Component__IOCTRL& c = make({{"reg_mask", "0x8"}, {"ioctrl_dir", "0x8"}});
  harness::Recorder pads;
  ASSERT_TRUE(pads.watch(c, "gpio_out"));
  traces.clear();
  EXPECT_TRUE(bus.debug_write(0x000, 0xFF).ok());
  // 0xFF & 0x8 leaves bit 3, which is also the one output line, so the same debug write prints the
  // reserved-field line and drives pad 3.
  EXPECT_EQ(c.IOCTRL_DAT0, 0x8u);
  EXPECT_EQ(traces.take(), std::vector<std::string>{kReserved + "0x0\n"});
  EXPECT_EQ(pads.take(), (std::vector<Sent>{{"gpio_out", 3, kSet}}));
  EXPECT_EQ(bus.debug_read(0x001, 8).data, 0u);
  EXPECT_EQ(traces.take(), std::vector<std::string>{"inst Read register: Invalid address 0x1\n"});

  // The debug view writes the stored word: no mask, no message, no pad.
  Component_CADI<Component__IOCTRL>* view = c.cadi();
  ASSERT_NE(view, nullptr);
  eslapi::CADIReg_t reg;
  reg.regNumber = 0;  // IOCTRL_DAT0, the first listed register
  reg.bytes[0] = 0xF0;
  uint32_t done = 0;
  ASSERT_EQ(view->CADIRegWrite(1, &reg, &done, true), eslapi::CADI_STATUS_OK);
  // 0xF0 lies wholly outside reg_mask 0x8, and bit 3 from the earlier write is gone: the word was
  // replaced without masking.
  EXPECT_EQ(c.IOCTRL_DAT0, 0xF0u);
  EXPECT_TRUE(traces.lines.empty());
  EXPECT_TRUE(pads.sent.empty());
}

TEST_F(IoctrlTest, DebugViewListsTheThirtyStoredRegistersByOffset) {
  Component__IOCTRL& c = make();
  const auto& table = Component_CADI<Component__IOCTRL>::register_table();
  // Set and clear aliases have no entries of their own, which is why 0x00C follows 0x000 directly
  // at index 1.
  ASSERT_EQ(table.size(), 32u);  // thirty, ETFR and the terminator
  const struct {
    size_t index;
    const char* name;
    uint32_t number;
    const char* description;
  } listed[] = {
      {0, "IOCTRL_DAT0", 0x000, "IOCTRL data register"},
      {1, "IOCTRL_LINEIN0", 0x00C, "IOCTRL LINEIN value"},
      {11, "IOCTRL_IS0", 0x058, "IOCTRL interrupt status register"},
      {13, "IOCTRL_AFSELA0", 0x060, "IOCTRL alternate function select A register"},
      {19, "IOCTRL_AFSELG0", 0x078, "IOCTRL alternate function select G register"},
      {20, "IOCTRL_AFSELGPIO0", 0x07C, "IOCTRL alternate function select GPIO register"},
      {28, "IOCTRL_SPARED0", 0x0F0, "IOCTRL SPARED register"},
      {29, "IOCTRL_CLKDIV", 0x7E8, "IOCTRL clock divider fact"},
      {30, "ETFR", 1, "Extended Target Features"},
  };
  for (const auto& l : listed) {
    EXPECT_STREQ(table[l.index].name, l.name);
    EXPECT_EQ(table[l.index].regNumber, l.number) << l.name;
    EXPECT_STREQ(table[l.index].description, l.description);
  }
  // The std::string makes this a comparison of the characters and not of two addresses.
  EXPECT_EQ(c.cadi()->targetFeatures().targetName, std::string("IOCTRL"));
}

TEST_F(IoctrlTest, TracesNameTheRegisterOfTheOffset) {
  Component__IOCTRL& c = make({{"verbose", "5"}, {"ioctrl_dir", "0x1"}});
  EXPECT_TRUE(c.verbose);
  traces.clear();
  bus.write(0x024, 0x3);
  bus.read(0x024);
  bus.read(0xFE4);
  bus.write(0x004, 0x1);
  // The name follows the offset used and the value comes from the base register: reading 0x024
  // prints IOCTRL_PUPS0 with the 0x3 stored by the set.
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "inst: W IOCTRL_PUPS0 0x3\n",
                                "inst: R IOCTRL_PUPS0 0x3\n",
                                "inst: R IOCTRL_PERIPHID1 0x0\n",
                                "inst: W IOCTRL_DATS0 0x1\n",
                                "inst: gpio_out[0] set to 1 \n",
                            }));
}

TEST_F(IoctrlTest, ParameterAccessorsByIdAndName) {
  Component__IOCTRL& c = make();
  // An empty name gives 0xFFFFFFFF and an unknown one 0, so a caller has to tell both from a real
  // id.
  EXPECT_EQ(c.paramNameToParamAccessFuncID("ioctrl_base"), 0x10000022u);
  EXPECT_EQ(c.paramNameToParamAccessFuncID(""), 0xFFFFFFFFu);
  EXPECT_EQ(c.paramNameToParamAccessFuncID("nothing"), 0u);
  const int64_t big = 0x1FFFFFFF0;
  // The parameter keeps the low 32 bits, so 0x1FFFFFFF0 becomes 0xFFFFFFF0. The calls here return
  // 0 on success, 3 for a null pointer and 1 for an id that the accessor does not know.
  EXPECT_EQ(c.parameter_write_func(0x10000025, &big), 0);
  int64_t v = 0;
  EXPECT_EQ(c.parameter_read_func(0x10000025, &v), 0);
  EXPECT_EQ(v, 0xFFFFFFF0);  // unsigned, not sign-extended
  EXPECT_EQ(c.parameter_read_func(0x10000025, nullptr), 3);
  std::string text;
  traces.clear();
  EXPECT_EQ(c.parameter_read_func(0x10000009, &v), 1);
  // 0x10000022 is the id of ioctrl_base, a numeric parameter. The string accessors treat it as
  // undefined, so an id has to go to the accessor of its type.
  EXPECT_EQ(c.parameter_write_string_func(0x10000022, "1"), 1);
  EXPECT_EQ(c.parameter_read_string_func(0x10000022, text), 1);
  EXPECT_EQ(traces.texts(),
            (std::vector<std::string>{
                "error: Component__IOCTRL::parameter_read_func: undefined parameter id '0x10000009'\n",
                "error: Component__IOCTRL::parameter_write_string_func: undefined parameter id '0x10000022'\n",
                "error: Component__IOCTRL::parameter_read_string_func: undefined parameter id '0x10000022'\n"}));
}

}  // namespace
}  // namespace PRCMU_NMS
