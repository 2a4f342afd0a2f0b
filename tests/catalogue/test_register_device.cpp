// The bus-device layer on a two-register component: byte lanes and widths,
// the handed-over write word, the store of each row kind, the exact lookup,
// and the miss matrix of each policy against the exit error level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/register_device.h"
#include "platform/pv_components.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using harness::Answer;
using harness::Bus;

constexpr uint64_t kFill = 0xEEEEEEEEEEEEEEEEull;

// Registers: WORD at 0x0 (mask 0xFF00FFFF), GROUP at 0x10 with its set,
// clear and toggle at 0x14, 0x18, 0x1C (group mask 0xFF), a read-only word at
// 0x20, a strobe at 0x24.  Policy P is the test's.
template <int P>
class Component__Dummy : public RegisterDevice<Component__Dummy<P>> {
 public:
  using Base = RegisterDevice<Component__Dummy<P>>;
  using Base::Base;
  static constexpr const char* kClassName = "Component__Dummy";
  static const MissPolicy kMissPolicy;
  // The "not fully working" gate; a test changes it between its cases.  It
  // refuses nothing while `working` holds.
  static NotWorkingGate kNotWorkingGate;
  enum class Hook : uint8_t { None, Go };

  static const ComponentRows<Component__Dummy>& rows() {
    using C = Component__Dummy;
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("PMB");  // any type with one bus slave child "busslave"
      t.params = {{"verbose", &C::verbose}};
      const WordRef<C> group = word<&C::words>(1);
      t.registers = {
          word_row(0x0, "WORD", 0x12345678, word<&C::words>(0)).with_mask(0xFF00FFFF),
          word_row(0x10, "GROUP", 0x0F, group).with_mask(0xFF),
          alias_row(0x14, "GROUP_SET", RegKind::Set, group).with_mask(0xFF),
          alias_row(0x18, "GROUP_CLR", RegKind::Clear, group).with_mask(0xFF),
          alias_row(0x1C, "GROUP_XOR", RegKind::Toggle, group).with_mask(0xFF),
          word_row(0x20, "STATUS", 0xA5, word<&C::words>(2)).read_only().with_read_name("STATUS_READ"),
          strobe_row<C>(0x24, "GO").with_hook(Hook::Go),
      };
      t.ports = {Base::bus_port(), Base::device_port()};
      t.connections = Base::bus_joins();
      return t;
    }();
    return r;
  }

  bool registerRead(uint32_t offset, uint32_t* value) { return this->read_row(offset, *value, true, true) != nullptr; }
  bool registerWrite(uint32_t offset, uint32_t value) {
    const RegisterRow<C>* r = this->write_row(offset, value, true, true);
    if (r == nullptr) return false;
    this->store(*r, value);
    if (r->hook == Hook::Go) ++strobes;
    return true;
  }

  uint32_t verbose = 0;
  uint32_t words[3] = {0, 0, 0};
  unsigned strobes = 0;
  // Whether the gate finds the peripheral working.
  bool working = true;

 protected:
  bool fully_working() override { return working; }

 private:
  using C = Component__Dummy;
};

// 0: the register file's rule; 1: always abort a read, reads data on abort,
// debug data untouched, both halves; 2: nothing consulted, silent.
template <>
const MissPolicy Component__Dummy<0>::kMissPolicy{};
template <>
const MissPolicy Component__Dummy<1>::kMissPolicy = MissPolicy{}
                                                       .with_read_value(0xDEADBEEFu)
                                                       .with_read_rule(ExitRule::Abort)
                                                       .with_write_rule(ExitRule::StopOrAbort)
                                                       .with_debug_read(DebugMiss::Untouched)
                                                       .with_data_on_abort(true)
                                                       .with_error_lines(true)
                                                       .with_wide_both_halves(true);
template <>
const MissPolicy Component__Dummy<2>::kMissPolicy = MissPolicy{}
                                                       .with_read_value(0xFFu)
                                                       .with_read_rule(ExitRule::None)
                                                       .with_write_rule(ExitRule::None)
                                                       .with_debug_read(DebugMiss::ReadValue)
                                                       .with_data_on_abort(false)
                                                       .with_error_lines(false);
template <int P>
NotWorkingGate Component__Dummy<P>::kNotWorkingGate = NotWorkingGate{};

template <int P>
std::unique_ptr<Component__Dummy<P>> make_dummy(sg::SimulationContext& context) {
  auto c = std::make_unique<Component__Dummy<P>>("dummy", &context, sg::Params());
  c->construct(sg::Params());
  return c;
}

class RegisterDeviceTest : public testing::Test {
 protected:
  void SetUp() override { bus.fill = kFill; }
  sg::SimulationContext context;
  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  Bus bus;
};

TEST_F(RegisterDeviceTest, WidthsAndLanesOfReadsAndWrites) {
  auto d = make_dummy<0>(context);
  ASSERT_TRUE(bus.attach(d->findPort("pvbus_s")));
  d->words[0] = 0x11223344;
  const struct {
    uint64_t address;
    unsigned width;
    uint64_t data;  // the whole answer buffer
  } reads[] = {
      {0x0, 32, 0xEEEEEEEE11223344ull},  // the word whole
      {0x0, 8, 0xEEEEEEEEEEEEEE44ull},   // its low byte
      {0x0, 16, 0xEEEEEEEEEEEE3344ull},  // its low half
      {0x0, 64, 0x0000000011223344ull},  // the word low, zero above
      // Missed narrow reads take 0xdeadbeef's lanes from (offset & 3).
      {0x1, 8, 0xEEEEEEEEEEEEEEBEull},
      {0x2, 16, 0xEEEEEEEEEEEEDEADull},
      {0x3, 16, 0xEEEEEEEEEEEE00DEull},
  };
  for (const auto& r : reads) {
    const Answer a = bus.read(r.address, r.width);
    EXPECT_EQ(a.result, 1u) << r.address << "/" << r.width;
    EXPECT_EQ(a.data, r.data) << std::hex << r.address << "/" << std::dec << r.width;
  }
  // A narrow write hands over its bytes zero-extended: no merge, no lane.
  EXPECT_EQ(bus.write(0x0, 0xFFFFFFFFFFFFFFABull, 8).result, 1u);
  EXPECT_EQ(d->words[0], 0xABu);
  EXPECT_EQ(bus.write(0x0, 0xFFFFFFFFFFFF1234ull, 16).result, 1u);
  EXPECT_EQ(d->words[0], 0x1234u);
  EXPECT_EQ(bus.write(0x0, 0xAAAAAAAA87654321ull, 64).result, 1u);
  EXPECT_EQ(d->words[0], 0x87004321u);  // the row's mask
}

TEST_F(RegisterDeviceTest, RowKindsStoreIntoTheirWordsAndResetRestoresOnlyOwnWords) {
  auto d = make_dummy<0>(context);
  ASSERT_TRUE(bus.attach(d->findPort("pvbus_s")));
  EXPECT_EQ(d->words[0], 0x12345678u);  // reset values at construction
  EXPECT_EQ(d->words[1], 0x0Fu);
  EXPECT_EQ(d->words[2], 0xA5u);
  const struct {
    uint64_t address;
    uint32_t value;
    uint32_t group_after;
  } steps[] = {
      {0x14, 0x1F0, 0xFF},   // set: OR within the group mask
      {0x18, 0x0F, 0xF0},    // clear: (word & mask) AND NOT v
      {0x1C, 0x1FF, 0x0F},   // toggle: XOR within the mask
      {0x10, 0x12345, 0x45}, // the group word itself: v & mask
  };
  for (const auto& s : steps) {
    EXPECT_EQ(bus.write(s.address, s.value).result, 1u);
    EXPECT_EQ(d->words[1], s.group_after) << std::hex << s.address;
  }
  EXPECT_EQ(bus.write(0x24, 1).result, 1u);
  EXPECT_EQ(d->strobes, 1u);
  // Set, clear, toggle and strobe rows are write-only; STATUS is read-only.
  for (uint64_t a : {0x14u, 0x18u, 0x1Cu, 0x24u}) EXPECT_EQ(bus.read(a).data & 0xFFFFFFFFu, 0xDEADBEEFu) << a;
  EXPECT_EQ(bus.read(0x20).data & 0xFFFFFFFFu, 0xA5u);
  const uint32_t status = d->words[2];
  bus.write(0x20, 0x1);
  EXPECT_EQ(d->words[2], status);

  d->words[0] = 1;
  d->words[1] = 2;
  d->words[2] = 3;
  d->reset_resources__();
  EXPECT_EQ(d->words[0], 0x12345678u);
  EXPECT_EQ(d->words[1], 0x0Fu);
  EXPECT_EQ(d->words[2], 0xA5u);
}

TEST_F(RegisterDeviceTest, SharedTraceTextsWithTheReadNameWhereItDiffers) {
  auto d = make_dummy<0>(context);
  ASSERT_TRUE(bus.attach(d->findPort("pvbus_s")));
  traces.clear();
  bus.write(0x14, 0x3);
  bus.read(0x20);
  bus.read(0x8);
  bus.write(0x8, 0x77);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "dummy: W GROUP_SET 0x3 @0x14\n",
                                "dummy: R STATUS_READ 0xa5 @0x20\n",
                                "dummy: R 0x0 @0x8\n",
                                "dummy: TRANSACTION ERROR. Attempt to read @0x8 failed\n",
                                "dummy: W 0x77 @0x8\n",
                                "dummy: TRANSACTION ERROR. Attempt to write @0x8 failed\n",
                            }));
}

// While the gate says the peripheral does not work, a bus access completes
// without reaching the registers, a read with the gate's data, after the
// gate's line (named by path or by name, with the access where it says);
// debug accesses and every access once it works reach the registers.
TEST_F(RegisterDeviceTest, NotWorkingGateAnswersBusAccessesWithoutTheRegisters) {
  sg::Node top("top");
  auto d = make_dummy<0>(context);
  d->setParent(&top);
  ASSERT_TRUE(bus.attach(d->findPort("pvbus_s")));
  const NotWorkingGate by_path = NotWorkingGate{}.with_text("not enable");
  const NotWorkingGate by_path_with_verbose = by_path.with_line(GateLine::WithVerbose);
  const NotWorkingGate by_name =
      NotWorkingGate{}.with_text("not enabled").with_read_value(0xDEADBEEFu).with_name(GateName::InstanceName);
  const NotWorkingGate with_access = NotWorkingGate{}.with_text("Error. not activated").with_access_in_line(true);
  const struct {
    const NotWorkingGate* gate;
    uint64_t read_data;              // the answer buffer of the refused read
    std::vector<std::string> lines;  // of the refused read, then of the refused write
  } cases[] = {
      {&by_path, 0xEEEEEEEE00000000ull, {"top.dummy: not enable\n", "top.dummy: not enable\n"}},
      {&by_path_with_verbose, 0xEEEEEEEE00000000ull, {}},  // verbose is 0
      {&by_name, 0xEEEEEEEEDEADBEEFull, {"dummy: not enabled\n", "dummy: not enabled\n"}},
      {&with_access,
       0xEEEEEEEE00000000ull,
       {"top.dummy: R @0x10 Error. not activated\n", "top.dummy: W @0x10 Error. not activated\n"}},
  };
  d->working = false;
  for (const auto& c : cases) {
    Component__Dummy<0>::kNotWorkingGate = *c.gate;
    traces.clear();
    const Answer read = bus.read(0x10);
    EXPECT_EQ(read.result, 1u);
    EXPECT_EQ(read.data, c.read_data);
    EXPECT_EQ(bus.write(0x10, 0xAB).result, 1u);
    EXPECT_EQ(d->words[1], 0x0Fu);  // the registers were not reached
    EXPECT_EQ(traces.texts(), c.lines);
  }
  traces.clear();
  EXPECT_EQ(bus.debug_read(0x10).data, 0xEEEEEEEE0000000Full);
  EXPECT_EQ(bus.debug_write(0x10, 0x1F).result, 1u);
  EXPECT_EQ(d->words[1], 0x1Fu);
  d->working = true;
  EXPECT_EQ(bus.write(0x10, 0x2F).result, 1u);
  EXPECT_EQ(bus.read(0x10).data, 0xEEEEEEEE0000002Full);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "dummy: R GROUP 0xf @0x10\n",
                                "dummy: W GROUP 0x1f @0x10\n",
                                "dummy: W GROUP 0x2f @0x10\n",
                                "dummy: R GROUP 0x2f @0x10\n",
                            }));
  EXPECT_EQ(stops.count, 0u);
  Component__Dummy<0>::kNotWorkingGate = NotWorkingGate{};
}

// The miss outcomes of each policy at exit levels 0 to 3: result, data, stops.
TEST_F(RegisterDeviceTest, MissMatrix) {
  struct Outcome {
    uint32_t result;
    uint64_t data;  // the answer buffer of a read; 0 for writes
    unsigned stops;
  };
  struct Row {
    int policy;
    const char* access;  // "read", "write", "debug read", "debug write"
    Outcome by_level[4];
  };
  const uint64_t beef = 0xEEEEEEEEDEADBEEFull;
  const Row rows[] = {
      {0, "read", {{1, beef, 0}, {1, beef, 1}, {2, kFill, 0}, {1, beef, 0}}},
      {0, "write", {{1, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 0, 0}}},
      {0, "debug read", {{1, 0xEEEEEEEE00000000ull, 0}, {1, 0xEEEEEEEE00000000ull, 0},
                         {1, 0xEEEEEEEE00000000ull, 0}, {1, 0xEEEEEEEE00000000ull, 0}}},
      {0, "debug write", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      {1, "read", {{2, beef, 0}, {2, beef, 0}, {2, beef, 0}, {2, beef, 0}}},
      {1, "write", {{1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {1, 0, 0}}},
      {1, "debug read", {{1, kFill, 0}, {1, kFill, 0}, {1, kFill, 0}, {1, kFill, 0}}},
      {2, "read", {{1, 0xEEEEEEEE000000FFull, 0}, {1, 0xEEEEEEEE000000FFull, 0},
                   {1, 0xEEEEEEEE000000FFull, 0}, {1, 0xEEEEEEEE000000FFull, 0}}},
      {2, "debug read", {{1, 0xEEEEEEEE000000FFull, 0}, {1, 0xEEEEEEEE000000FFull, 0},
                         {1, 0xEEEEEEEE000000FFull, 0}, {1, 0xEEEEEEEE000000FFull, 0}}},
      {2, "write", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
  };
  auto d0 = make_dummy<0>(context);
  auto d1 = make_dummy<1>(context);
  auto d2 = make_dummy<2>(context);
  sg::Port* ports[] = {d0->findPort("pvbus_s"), d1->findPort("pvbus_s"), d2->findPort("pvbus_s")};
  for (const Row& r : rows) {
    Bus b(ports[r.policy]);
    b.fill = kFill;
    for (unsigned level = 0; level < 4; ++level) {
      SCOPED_TRACE(std::string("policy ") + std::to_string(r.policy) + " " + r.access + " level " +
                   std::to_string(level));
      harness::ExitLevel exit_level(level);
      stops.count = 0;
      const std::string access = r.access;
      Answer a;
      if (access == "read") a = b.read(0x8);
      else if (access == "write") a = b.write(0x8, 0x77);
      else if (access == "debug read") a = b.debug_read(0x8);
      else a = b.debug_write(0x8, 0x77);
      EXPECT_EQ(a.result, r.by_level[level].result);
      if (access.find("read") != std::string::npos) {
        EXPECT_EQ(a.data, r.by_level[level].data) << std::hex << a.data;
      }
      EXPECT_EQ(stops.count, r.by_level[level].stops);
    }
  }
  // Policy 2 prints no transaction error line; a 64-bit hit of policy 1 gets
  // the word in both halves.
  traces.clear();
  Bus(ports[2]).read(0x8);
  EXPECT_TRUE(traces.texts().size() == 1u && traces.texts()[0] == "dummy: R 0x0 @0x8\n");
  Bus b1(ports[1]);
  EXPECT_EQ(b1.read(0x0, 64).data, 0x1234567812345678ull);
}

}  // namespace
}  // namespace PRCMU_NMS
