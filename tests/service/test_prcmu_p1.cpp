// The service-module assembly: its children, its exported ports, the windows
// of its decoder, the connections it makes (driven at the source, observed at
// the destination), the lifecycle fan-out, its catalogue, and a few roads
// through it.  The time bases and the time comparator are reached only through
// their ports and windows, so the tests hold whether those are modelled or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <systemc>

#include "catalogue/component_factory.h"
#include "common/or_gate8.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "model/factories.h"
#include "platform/ip_state.h"
#include "service/attention_slave.h"
#include "service/prcmu_p1.h"
#include "service/rng.h"
#include "service/sec_watchdog.h"
#include "tests/support/harness.h"
#include "timebase/tbm.h"
#include "timebase/tcomp.h"
#include "wakeup/swedu_ss.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;

// Order matters here: the names are matched one by one with the assembly's own child list, and the
// lifecycle test expects each call to reach the children in this sequence. A child added to the
// assembly has to be put at its creation position.
const std::vector<std::string> kChildren = {
    "pvbusdecoder", "OrGateTBM_FUNC", "TBM_FUNC",     "OrGateTBM_TND", "TBM_TND",  "SAATTN",   "TCOMP",
    "RNG",          "TZS_RNG",        "AHB_GP_BUS_1", "IPC",           "SECD_WDG", "SWEDU_SS", "reserved",
};

// Each test gets its own assembly, already brought to the reset stage by SetUp. A test that needs
// parameters calls make again, which replaces the assembly and leaves the captures in place.
class AssemblyTest : public testing::Test {
 protected:
  void SetUp() override { make(); }
  // The right-hand side is finished before the assignment, so on a second call the new assembly is
  // built while the old one still exists. A failed ASSERT here ends this function only; called
  // from a test body, the body would go on.
  void make(const sg::Params& params = sg::Params(), harness::Stage stage = harness::Stage::Reset) {
    p1_ = harness::build<Component__prcmu_p1>(params, stage);
    ASSERT_TRUE(*p1_);
  }
  Component__prcmu_p1& p1() { return **p1_; }
  // A missing port is reported with its full name but does not stop the test, so the result can be
  // null. Callers that would dereference it check it first or pass it on to something that can
  // fail.
  sg::Port* at(const std::string& instance, const char* port, unsigned index = 0) {
    sg::Port* p = p1().port_of(instance, port, index);
    EXPECT_NE(p, nullptr) << instance << "." << port << "[" << index << "]";
    return p;
  }

  // The two captures are declared before p1_, so they exist before the assembly is built and are
  // destroyed after it. Output from its construction and its destructor therefore still finds
  // them.
  harness::MessageCapture messages_;
  harness::TraceCapture traces_;
  std::unique_ptr<harness::Built<Component__prcmu_p1>> p1_;
};

TEST_F(AssemblyTest, FourteenChildrenInCreationOrder) {
  // Entry i is the class of kChildren[i]. The loop indexes both lists with the same i, while the
  // size check compares the assembly with kChildren only, so the two lists must be kept at the
  // same length.
  const std::vector<std::string> classes = {
      "PVBusDecoder",          "Component__OrGate8", "Component__tbm",     "Component__OrGate8",
      "Component__tbm",        "Component__ATTENTION_SLAVE", "Component__tcomp", "Component__RNG",
      "Component__TZSwitch",   "Component__STUB_FM", "Component__STUB_FM", "Component__SEC_WATCHDOG",
      "Component__SWEDU_SS",   "Component__STUB_FM",
  };
  const std::vector<sg::ComponentBase*>& children = p1().children();
  // The size is a fatal check because the loop runs to children.size() and would otherwise index
  // past the end of the expected lists.
  ASSERT_EQ(children.size(), kChildren.size());
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->getName(), kChildren[i]);
    EXPECT_EQ(children[i]->getClassName(), classes[i]) << kChildren[i];
  }
}

TEST_F(AssemblyTest, PublishesItsExportedPortsInOrder) {
  const struct {
    const char* name;
    bool master;
    const char* protocol;
    unsigned count;
  } ports[] = {
      {"clk_32k", false, "ClockSignal", 1},     {"tcomp_clk", false, "Frequency", 1},
      {"saattn_clk", false, "Frequency", 1},    {"tbm_clk_func", false, "Frequency", 1},
      {"tbm_clk_tnd", false, "Frequency", 1},   {"tbm_hclks_func", false, "Frequency", 1},
      {"tbm_hclks_tnd", false, "Frequency", 1}, {"rng_hclk", false, "Frequency", 1},
      {"rng_ker_clk", false, "Frequency", 1},   {"rng_disable", false, "Signal", 1},
      {"secd_wdg_busclk", false, "Frequency", 1}, {"secd_wdg_timeout", true, "Signal", 1},
      {"secd_wdg_rstoutn", true, "Signal", 1},  {"pvbus", false, "PVBus", 1},
      {"export_DDRCTRL_m", true, "PVBus", 1},   {"power", false, "Voltage", 1},
      {"tbm_ctrl", false, "Signal", 8},         {"tbm_it", true, "Signal", 8},
      {"TBM_intr", true, "Signal", 1},          {"TBM_count", true, "Value_64", 1},
      {"TBM_countv", true, "Signal", 1},        {"tbm_tnd_it", true, "Signal", 8},
      {"TBM_TND_intr", true, "Signal", 1},      {"TBM_TND_count", true, "Value_64", 1},
      {"TBM_TND_countv", true, "Signal", 1},    {"RNG_tzsc", false, "TZSwitchControl", 1},
      {"rng_resetn", false, "Signal", 1},       {"attn_int_phase1", true, "Signal", 1},
      {"attn_int_phase3", true, "Signal", 1},   {"attn_ack", true, "Signal", 1},
      {"attn_data", false, "Value", 1},         {"attn_req", false, "Signal", 1},
      {"swedu_state", false, "Signal", 512},    {"swedu_intr", true, "Signal", 32},
  };
  const std::vector<sg::PublishedPort>& published = p1().publishedPorts();
  // Names, directions, protocols and element counts are compared by position, so a port inserted
  // in the middle shifts each later row.
  ASSERT_EQ(published.size(), std::size(ports) + 1);  // and $control first
  EXPECT_EQ(published[0].name, "$control");
  for (size_t i = 0; i < std::size(ports); ++i) {
    // The offset of one skips $control; ports[0], clk_32k, is therefore published[1].
    const sg::PublishedPort& p = published[i + 1];
    SCOPED_TRACE(ports[i].name);
    EXPECT_EQ(p.name, ports[i].name);
    EXPECT_EQ(p.direction, ports[i].master ? sg::PortDirection::Master : sg::PortDirection::Slave);
    EXPECT_EQ(p.protocol, std::string(ports[i].protocol));
    EXPECT_EQ(p.elements.size(), ports[i].count);
  }
}

// First and last byte of every window, to the target's port and offset.
TEST_F(AssemblyTest, EveryWindowIsRebasedOntoItsTarget) {
  // The rows run downwards and leave no gap from 0x00000 to 0x7FFFF. Three separate windows lead
  // to the same reserved stub, and the lowest one leaves through an exported port of the assembly,
  // not through a child.
  const struct {
    uint64_t first;
    uint64_t last;
    const char* target;
    const char* port;
  } windows[] = {
      {0x0C000, 0x7FFFF, "reserved", "pvbus_s"},    {0x0B000, 0x0BFFF, "AHB_GP_BUS_1", "pvbus_s"},
      {0x0A000, 0x0AFFF, "TZS_RNG", "pvbus_input"}, {0x09000, 0x09FFF, "SWEDU_SS", "pvbus_s"},
      {0x08000, 0x08FFF, "IPC", "pvbus_s"},         {0x07000, 0x07FFF, "reserved", "pvbus_s"},
      {0x06000, 0x06FFF, "SAATTN", "pvbus_s"},      {0x05000, 0x05FFF, "SECD_WDG", "pvbus_s"},
      {0x04000, 0x04FFF, "TBM_TND", "pvbus_s"},     {0x03000, 0x03FFF, "TCOMP", "pvbus_s"},
      {0x02000, 0x02FFF, "TBM_FUNC", "pvbus_s"},    {0x01000, 0x01FFF, "reserved", "pvbus_s"},
      {0x00000, 0x00FFF, "", "export_DDRCTRL_m"},
  };
  sg::Port* bus = at("", "pvbus");
  for (const auto& w : windows) {
    for (uint64_t address : {w.first, w.last}) {
      for (bool write : {false, true}) {
        // Reads and writes are traced separately, because a window could be routed for one
        // direction and not for the other.
        const harness::Arrival a = harness::arrival(bus, address, harness::secure(), write, at(w.target, w.port));
        EXPECT_TRUE(a.reached) << std::hex << address << " -> " << w.target;
        // The target sees an offset from the start of its own window: 0x0AFFF reaches TZS_RNG as
        // 0x0AFFF - 0x0A000 = 0xFFF.
        EXPECT_EQ(a.address, address - w.first) << std::hex << address << " -> " << w.target;
      }
    }
  }
  // 0x80000 is the first address past the highest window. It is checked against reserved because
  // that is the neighbour a window made too long would spill into.
  EXPECT_FALSE(harness::arrival(bus, 0x80000, harness::secure(), false, at("reserved", "pvbus_s")).reached);
}

TEST_F(AssemblyTest, AccessesThroughTheWindows) {
  // The first 4 KiB leave the assembly.
  harness::BusTarget outside;
  // The exported bus needs a target of the test's own; without one the write below would have
  // nowhere to land and nothing could be recorded.
  ASSERT_TRUE(outside.attach(at("", "export_DDRCTRL_m")));
  harness::Bus bus(at("", "pvbus"));
  EXPECT_EQ(bus.write(0x00010, 0x55).result, 1u);
  ASSERT_EQ(outside.seen.size(), 1u);
  EXPECT_TRUE(outside.seen[0].write);
  EXPECT_EQ(outside.seen[0].address, 0x010u);
  // The wake-up block at 0x9000: unit 1 at its offset 0x04, and its mask at 0x10.
  EXPECT_EQ(bus.read(0x09104).data, 0xDEADBEEFu);
  // The mask reads as all ones before anything is written, so a wake-up input has to have its bit
  // cleared before it can raise an interrupt.
  EXPECT_EQ(bus.read(0x09110).data, 0xFFFFFFFFu);
  // The watchdog, the attention slave and the stubs.
  EXPECT_EQ(bus.read(0x05010).data, 1u);
  EXPECT_EQ(bus.read(0x05000).data, 0xFFFFFFFFu);
  EXPECT_EQ(bus.read(0x06030).data, 0u);
  // Result 2 is the aborted access, against 1 for one that completed. The attention slave is seen
  // here to answer 0x030 and to abort a read of 0x010.
  EXPECT_EQ(bus.read(0x06010).result, 2u);
  // The accesses above may have logged lines of their own; only those of the six stub reads are to
  // be compared.
  messages_.clear();
  bus.read(0x0C000);
  bus.read(0x7FFFC);
  bus.read(0x01000);
  bus.read(0x07000);
  bus.read(0x0B004);
  bus.read(0x08008);
  // The stubs print the offset within the window and not the bus address: 0x7FFFC - 0x0C000 gives
  // 0x73FFC. The reads of 0x0C000, 0x01000 and 0x07000 therefore produce the same line, and only
  // the order and the number of lines tell them apart.
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{
                                   "inst.reserved: component not supported: R 32 bits 0x0 @0x0\n",
                                   "inst.reserved: component not supported: R 32 bits 0x0 @0x73FFC\n",
                                   "inst.reserved: component not supported: R 32 bits 0x0 @0x0\n",
                                   "inst.reserved: component not supported: R 32 bits 0x0 @0x0\n",
                                   "inst.AHB_GP_BUS_1: component not supported: R 32 bits 0x0 @0x4\n",
                                   "inst.IPC: component not supported: R 32 bits 0x0 @0x8\n",
                               }));
}

// The switch in front of the generator: secure accesses go to port A; normal
// ones to port B, which is bound to nothing, so the platform aborts them with
// one diagnostic, until a routing call on RNG_tzsc changes the normal route.
TEST_F(AssemblyTest, TheGeneratorBehindItsTrustZoneSwitch) {
  // The generator serves bus accesses only while the device state lets it. The forced state does
  // not belong to the fixture and would outlive the test, hence the call with two -1 at the end.
  IpState::DeviceState::force_for_tests(1, -1);
  harness::Bus bus(at("", "pvbus"));
  harness::RandScript script({0x0BAD});
  // 0x0A008 is offset 0x008 of the generator, the register that draws a value, so the scripted
  // number coming back proves the whole path from decoder through switch to generator.
  EXPECT_EQ(bus.read(0x0A008, 32, harness::secure(0, true)).data, 0x0BADu);
  // The diagnostic is expected here, so it is silenced. The count is compared as a difference,
  // since it also includes what happened earlier in the process.
  sg::set_diag_quiet(true);
  const uint64_t before = sg::undefined_behaviour_count();
  EXPECT_EQ(bus.read(0x0A008, 32, harness::normal(0, true)).result, 2u);
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 1);
  sg::set_diag_quiet(false);
  PRCMU__TZSwitchControl route;
  ASSERT_TRUE(route.connectTo(at("", "RNG_tzsc")));
  // Only the normal world's route is moved, from port B to port A; after this both worlds arrive
  // at the generator.
  route.routeAccesses(TZINPUT_NORMAL, TZROUTE_TO_PORT_A);
  messages_.clear();
  // The same world that was aborted with result 2 now gets result 1: the access has reached the
  // generator, and the refusal comes from the generator's own rule.
  const harness::Answer a = bus.read(0x0A000, 32, harness::normal(0, true));
  EXPECT_EQ(a.result, 1u);
  EXPECT_EQ(a.data, 0xDEADBEEFu);  // the generator itself refuses the normal world by default
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"RNG: read unauthorized at address: W 0x0 @0x0\n"});
  // The one draw belongs to the secure read. Neither the aborted nor the refused normal access
  // took a value from the script.
  EXPECT_EQ(script.drawn, 1u);
  IpState::DeviceState::force_for_tests(-1, -1);
}

// Each connection the assembly makes, element by element: a value driven at
// the source arrives at the destination.
TEST_F(AssemblyTest, EveryConnectionCarriesValuesFromSourceToDestination) {
  // A row gives source instance, port and first element, then the same for the destination, then
  // the number of consecutive elements. One source may appear in several rows: wake_Up_IRQ of each
  // time base feeds both its OR gate and the exported interrupts, and tbm_ctrl feeds both time
  // bases.
  const ConnectionRow joins[] = {
      {"", "pvbus", 0, "pvbusdecoder", "pvbus_s", 0, 1},
      {"", "clk_32k", 0, "TBM_FUNC", "clk_in", 0, 1},
      {"TBM_FUNC", "wake_Up_IRQ", 0, "OrGateTBM_FUNC", "input", 0, 8},
      {"OrGateTBM_FUNC", "output", 0, "", "TBM_intr", 0, 1},
      {"TBM_FUNC", "counter_value", 0, "", "TBM_count", 0, 1},
      {"TBM_FUNC", "counter_valid", 0, "", "TBM_countv", 0, 1},
      {"TBM_FUNC", "wake_Up_IRQ", 0, "", "tbm_it", 0, 8},
      {"", "tbm_ctrl", 0, "TBM_FUNC", "primary_clock_acknowledge", 0, 1},
      {"", "tbm_ctrl", 1, "TBM_FUNC", "TIME_STOP", 0, 1},
      {"", "tbm_ctrl", 4, "TBM_FUNC", "Time_req", 0, 4},
      {"", "clk_32k", 0, "TBM_TND", "clk_in", 0, 1},
      {"TBM_TND", "wake_Up_IRQ", 0, "OrGateTBM_TND", "input", 0, 8},
      {"OrGateTBM_TND", "output", 0, "", "TBM_TND_intr", 0, 1},
      {"TBM_TND", "counter_value", 0, "", "TBM_TND_count", 0, 1},
      {"TBM_TND", "counter_valid", 0, "", "TBM_TND_countv", 0, 1},
      {"TBM_TND", "wake_Up_IRQ", 0, "", "tbm_tnd_it", 0, 8},
      {"", "tbm_ctrl", 0, "TBM_TND", "primary_clock_acknowledge", 0, 1},
      {"", "tbm_ctrl", 1, "TBM_TND", "TIME_STOP", 0, 1},
      {"", "tbm_ctrl", 4, "TBM_TND", "Time_req", 0, 4},
      {"", "power", 0, "TCOMP", "ip_power", 0, 1},
      {"", "tcomp_clk", 0, "TCOMP", "ip_bus_clk", 0, 1},
      {"", "clk_32k", 0, "SECD_WDG", "count_clk", 0, 1},
      {"SECD_WDG", "time_out", 0, "", "secd_wdg_timeout", 0, 1},
      {"SECD_WDG", "rst_outn", 0, "", "secd_wdg_rstoutn", 0, 1},
      {"", "power", 0, "SAATTN", "ip_power", 0, 1},
      {"", "saattn_clk", 0, "SAATTN", "ip_bus_clk", 0, 1},
      {"SAATTN", "int_phase1", 0, "", "attn_int_phase1", 0, 1},
      {"SAATTN", "int_phase3", 0, "", "attn_int_phase3", 0, 1},
      {"", "attn_data", 0, "SAATTN", "attn_data", 0, 1},
      {"", "attn_req", 0, "SAATTN", "attn_req", 0, 1},
      {"SAATTN", "attn_ack", 0, "", "attn_ack", 0, 1},
      {"", "power", 0, "RNG", "ip_power", 0, 1},
      {"", "rng_resetn", 0, "RNG", "ip_resetn", 0, 1},
      {"", "rng_ker_clk", 0, "RNG", "ip_ker_clk", 0, 1},
      {"", "rng_hclk", 0, "RNG", "ip_bus_clk", 0, 1},
      {"", "rng_disable", 0, "RNG", "disable", 0, 1},
      {"TZS_RNG", "pvbus_port_a", 0, "RNG", "pvbus_s", 0, 1},
      {"", "RNG_tzsc", 0, "TZS_RNG", "control", 0, 1},
      {"SWEDU_SS", "swedu_intr", 0, "", "swedu_intr", 0, 16},
      {"", "swedu_state", 0, "SWEDU_SS", "swedu_state", 0, 512},
      {"TBM_FUNC", "primary_clock_request", 0, "SWEDU_SS", "swedu_state", 137, 1},
  };

  // Exported inputs that reach nothing inside, and outputs nothing drives.
  for (const char* open : {"tbm_clk_func", "tbm_clk_tnd", "tbm_hclks_func", "tbm_hclks_tnd", "secd_wdg_busclk"})
    EXPECT_EQ(at("", open)->connection().size(), 1u) << open;
  // A connection of size 1 contains just the port itself. The table uses tbm_ctrl elements 0, 1
  // and 4 to 7, which leaves 2 and 3 open.
  for (unsigned i : {2u, 3u}) EXPECT_EQ(at("", "tbm_ctrl", i)->connection().size(), 1u) << "tbm_ctrl " << i;
  // The port is published with 32 elements, but SWEDU_SS drives only the first 16.
  for (unsigned i = 16; i < 32; ++i) EXPECT_EQ(at("", "swedu_intr", i)->connection().size(), 1u) << i;
  // The two time bases are not wired alike: the clock request of TBM_FUNC is joined to wake-up
  // input 137, the one of TBM_TND to nothing.
  EXPECT_EQ(at("TBM_TND", "primary_clock_request")->connection().size(), 1u);

  // Every exported output gets a receiver, so that what a child drives on it
  // in passing is received.
  harness::Recorder outputs;
  // Bus ports are left out because a Recorder collects driven values, and a bus connection has
  // none; those rows are checked by comparing connections instead.
  for (const sg::PublishedPort& p : p1().publishedPorts())
    if (p.direction == sg::PortDirection::Master && p.protocol != "PVBus") {
      ASSERT_TRUE(outputs.watch(p1(), p.name));
    }

  sg::set_diag_quiet(true);
  for (const ConnectionRow& j : joins) {
    // k moves both ends together. For the row from tbm_ctrl 4 to Time_req 0 with count 4, k = 3
    // pairs tbm_ctrl[7] with Time_req[3].
    for (unsigned k = 0; k < j.count; ++k) {
      SCOPED_TRACE(testing::Message() << (*j.from ? j.from : "assembly") << "." << j.from_port << "["
                                      << j.from_index + k << "] -> " << (*j.to ? j.to : "assembly") << "."
                                      << j.to_port << "[" << j.to_index + k << "]");
      sg::Port* source = at(j.from, j.from_port, j.from_index + k);
      sg::Port* destination = at(j.to, j.to_port, j.to_index + k);
      // at() reports a missing port without stopping, so this fatal check is what keeps the null
      // pointer from being used below.
      ASSERT_TRUE(source != nullptr && destination != nullptr);
      // The destination's protocol selects how the source is driven. The dynamic_cast to a
      // reference in most branches then throws if the source is of another type, so a row that
      // joins unlike ports cannot pass unnoticed.
      const std::string protocol = destination->protocol();
      if (protocol == "PVBus") {
        // Nothing is sent over the bus here; it is enough that both ports belong to one
        // connection. Real transfers are covered by the window tests.
        EXPECT_TRUE(harness::same_connection(source, destination));
      } else if (protocol == "ClockSignal") {
        // A clock rate is caught by a slave port of the test's own. The vector is declared before
        // the probe whose lambda refers to it, so it is destroyed after the probe.
        std::vector<uint64_t> rates;
        PRCMU__ClockSignal probe;
        // Only the numerator is kept; the rate is sent as 32768 over 1, so it is the full
        // frequency in hertz.
        probe.setRate.bind([&rates](uint64_t num, uint64_t) { rates.push_back(num); });
        ASSERT_TRUE(probe.connectTo(destination));
        static_cast<PRCMU__ClockSignal*>(source)->setRate(32768, 1);
        // Comparing the whole vector also demands that the rate arrives once: a connection made
        // twice would give two entries.
        EXPECT_EQ(rates, std::vector<uint64_t>{32768});
      } else {
        // A new recorder for each element keeps values from earlier rows, many of which share a
        // source, out of this comparison.
        harness::Recorder seen;
        ASSERT_TRUE(seen.watch_port(destination, "to"));
        uint64_t value = 0;
        if (protocol == "Signal") {
          value = kSet;
          dynamic_cast<PRCMU__Signal&>(*source).setValue(sg::Signal::Set);
        } else if (protocol == "Value") {
          value = 0x1234;
          dynamic_cast<PRCMU__Value&>(*source).setValue(0x1234);
        } else if (protocol == "Value_64") {
          value = 0x123456789ull;
          dynamic_cast<PRCMU__Value_64&>(*source).setValue(0x123456789ull);
        } else if (protocol == "Frequency") {
          value = 38400000;
          dynamic_cast<PRCMU__Frequency&>(*source).setValue(38400000);
        } else if (protocol == "Voltage") {
          value = 1200;
          dynamic_cast<PRCMU__Voltage&>(*source).setValue(1200);
        } else if (protocol == "TZSwitchControl") {
          // The recorder holds one number per event, so the input is expected in the upper 32 bits
          // and the route in the lower 32. The cast must come before the shift, as a 32-bit value
          // cannot be shifted by 32.
          value = (uint64_t(TZINPUT_NORMAL) << 32) | TZROUTE_TO_PORT_B;
          dynamic_cast<PRCMU__TZSwitchControl&>(*source).routeAccesses(TZINPUT_NORMAL, TZROUTE_TO_PORT_B);
        } else {
          // A protocol without a branch is a failure, so a new kind of connection added to the
          // table cannot slip through untested.
          ADD_FAILURE() << "protocol " << protocol;
        }
        // front() on an empty vector is undefined, so a connection that carried nothing has to end
        // the test here.
        ASSERT_FALSE(seen.values("to").empty());
        // Only the first value is compared. The children are live and may drive the same port
        // again in response.
        EXPECT_EQ(seen.values("to").front(), value);
      }
    }
  }
  sg::set_diag_quiet(false);
  // Wake-up input 137 has both sources: the exported element and the time base's request.
  EXPECT_TRUE(harness::same_connection(at("", "swedu_state", 137), at("TBM_FUNC", "primary_clock_request")));
  // The neighbouring element shows that the request is joined to input 137 alone and not to the
  // whole array.
  EXPECT_FALSE(harness::same_connection(at("", "swedu_state", 136), at("TBM_FUNC", "primary_clock_request")));
}

TEST_F(AssemblyTest, AWakeUpEventAndAWatchdogTimeOutThroughTheAssembly) {
  harness::Bus bus(at("", "pvbus"));
  harness::Recorder out;
  ASSERT_TRUE(out.watch(p1(), "swedu_intr"));
  ASSERT_TRUE(out.watch(p1(), "secd_wdg_timeout"));
  ASSERT_TRUE(out.watch(p1(), "secd_wdg_rstoutn"));
  // Element 137 is input 9 of SWEDU_4, whose pending word sits at 0x9480.
  EXPECT_EQ(bus.write(0x09410, ~(1u << 9)).result, 1u);
  PRCMU__Signal event;
  ASSERT_TRUE(event.connectTo(at("", "swedu_state", 137)));
  event.setValue(sg::Signal::Set);
  // The interrupt comes out on element 4, the number of the unit, and not on the number of the
  // input.
  EXPECT_EQ(out.take(), std::vector<harness::Sent>{(harness::Sent{"swedu_intr", 4, kSet})});
  EXPECT_EQ(bus.read(0x09480).data, 1u << 9);

  harness::Clock clock;
  ASSERT_TRUE(clock.attach(at("", "clk_32k")));
  clock.set(32768);
  bus.write(0x05000, 4);
  bus.write(0x05020, 2);
  bus.write(0x0501C, kSwdKickGuardMask);
  // Whatever the outputs sent while the watchdog was being set up is dropped, so that take() below
  // returns only what the passing of time causes.
  out.clear();
  // One tick of 32768 Hz is about 30517578 ps, and from_value counts in units of the time
  // resolution, so the figures assume 1 ps. Stopping half a tick after the fourth edge keeps the
  // result independent of the order of events at the edge itself.
  sc_core::sc_start(sc_core::sc_time::from_value(4500000000000ull / 32768));  // 4.5 ticks
  // The comparison is with the complete list, so it also proves that the reset output has not
  // moved yet.
  EXPECT_EQ(out.take(), std::vector<harness::Sent>{(harness::Sent{"secd_wdg_timeout", 0, kSet})});
  sc_core::sc_start(sc_core::sc_time::from_value(2000000000000ull / 32768));  // 6.5 ticks
  // Two ticks after the time-out the reset output is driven to Clear, its active level, and
  // nothing else is sent.
  EXPECT_EQ(out.take(), std::vector<harness::Sent>{(harness::Sent{"secd_wdg_rstoutn", 0, kClear})});
}

TEST_F(AssemblyTest, LifecycleReachesTheChildrenInCreationOrder) {
  std::vector<std::string> log;
  // Each spy is attached to a port, so its address must not change; holding them by pointer keeps
  // them in place while the vector grows.
  std::vector<std::unique_ptr<harness::ControlSpy>> spies;
  for (const std::string& c : kChildren) {
    // All spies write into one log, which is what makes the order between different children
    // visible. They attach after SetUp has built the assembly, so the log starts with the calls
    // made below.
    spies.push_back(std::make_unique<harness::ControlSpy>(&log, c));
    ASSERT_TRUE(spies.back()->attach(p1().child(c)->findPort("$control")));
  }
  // The log must hold exactly one entry per child, in creation order. Clearing it afterwards lets
  // each phase be judged alone.
  auto expect_each = [&](const std::string& what) {
    std::vector<std::string> expected;
    for (const std::string& c : kChildren) expected.push_back(c + " " + what);
    EXPECT_EQ(log, expected) << what;
    log.clear();
  };
  // The parameter names one child, yet every child is expected to receive a configure call.
  p1_->control.configure(harness::params({{"TBM_TND.start_tbm", "1"}}));
  expect_each("configure");
  p1_->control.init();
  expect_each("init");
  p1_->control.interconnect();
  expect_each("interconnect");
  p1_->control.reset(2);
  expect_each("reset 2");
  p1_->control.loadApplicationFile("image.axf");
  expect_each("load image.axf");
  p1_->control.step();
  expect_each("step");
  p1_->control.disconnect();
  expect_each("disconnect");
  // Termination has to come last: afterwards the assembly no longer offers its debug interface, as
  // the null cadi() shows.
  p1_->terminate();
  expect_each("terminate");
  EXPECT_EQ(p1().cadi(), nullptr);
}

TEST_F(AssemblyTest, ChildParametersPassUnchangedAndOwnIdsAreUnknown) {
  make(harness::params({{"TBM_TND.start_tbm", "1"}, {"reserved.value", "0x77"}, {"SECD_WDG.verbose", "5"}}));
  int64_t v = -1;
  // The cast goes to the common skeleton of the time base, whose parameter functions are enough
  // for this test; a child of another class would give null.
  auto* tnd = dynamic_cast<Skeleton<Component__tbm>*>(p1().child("TBM_TND"));
  auto* func = dynamic_cast<Skeleton<Component__tbm>*>(p1().child("TBM_FUNC"));
  ASSERT_TRUE(tnd != nullptr && func != nullptr);
  EXPECT_EQ(tnd->parameter_read_func(0x1000001B, &v), 0);
  EXPECT_EQ(v, 1);
  // v still holds 1 from the other time base, so reading 0 proves both that the call wrote its
  // result and that the parameter went to TBM_TND alone.
  EXPECT_EQ(func->parameter_read_func(0x1000001B, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(p1().child_as<Component__STUB_FM>("reserved")->value, 0x77u);
  EXPECT_EQ(p1().child_as<Component__SEC_WATCHDOG>("SECD_WDG")->verbose, 5);
  traces_.clear();
  EXPECT_EQ(p1().parameter_read_func(0x10000006, &v), 1);
  EXPECT_EQ(p1().parameter_write_func(0x10000006, &v), 1);
  // A null pointer gives 3 although the identifier is unknown too, so the pointer is tested first.
  // This call leaves no trace, which is why four calls produce three lines below.
  EXPECT_EQ(p1().parameter_write_func(0x10000006, nullptr), 3);
  std::string text;
  EXPECT_EQ(p1().parameter_read_string_func(0x10000009, text), 1);
  EXPECT_EQ(traces_.texts(), (std::vector<std::string>{
                                 "error: Component__prcmu_p1::parameter_read_func: undefined parameter id '0x10000006'\n",
                                 "error: Component__prcmu_p1::parameter_write_func: undefined parameter id "
                                 "'0x10000006'\n",
                                 "error: Component__prcmu_p1::parameter_read_string_func: undefined parameter id "
                                 "'0x10000009'\n",
                             }));
}

// The catalogue lists every parameter of every child under
// <instance>.<parameter>, exactly as the child's own factory publishes it.
TEST(AssemblyCatalogue, ListsEveryChildParameterUnfiltered) {
  sg::ComponentFactory* f = prcmu_p1_GetFactory();
  sg::TargetInfo* own = f->getTargetInfo(std::string());
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own->info->targetName, "prcmu_p1");
  EXPECT_STREQ(own->info->targetVersion, "3.5");
  EXPECT_STREQ(own->info->componentType, "Other");
  EXPECT_STREQ(own->info->description, "Tarnvale shared PRCMU peripherals 1");
  // The assembly has no parameters of its own; those of the children are listed under the instance
  // names looked up below.
  EXPECT_EQ(own->parameter_count, 0u);
  // Eleven of the fourteen children appear here; the bus decoder and the two OR gates are left
  // out.
  const struct {
    const char* instance;
    FactoryFn factory;
  } children[] = {
      {"TBM_FUNC", &tbm_GetFactory},         {"TBM_TND", &tbm_GetFactory},
      {"SAATTN", &ATTENTION_SLAVE_GetFactory}, {"TCOMP", &tcomp_GetFactory},
      {"RNG", &RNG_GetFactory},               {"TZS_RNG", &TZSwitch_GetFactory},
      {"AHB_GP_BUS_1", &STUB_FM_GetFactory},  {"IPC", &STUB_FM_GetFactory},
      {"SECD_WDG", &SEC_WATCHDOG_GetFactory}, {"SWEDU_SS", &SWEDU_SS_GetFactory},
      {"reserved", &STUB_FM_GetFactory},
  };
  // Each parameter becomes a text such as start_tbm=0, so comparing two lists covers number,
  // order, names and defaults in one step.
  auto names = [](const sg::TargetInfo* t) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < t->parameter_count; ++i)
      out.push_back(std::string(t->parameter_info[i].name) + "=" + t->parameter_info[i].defaultString);
    return out;
  };
  for (const auto& c : children) {
    sg::ComponentFactory* cf = c.factory();
    sg::TargetInfo* listed = f->getTargetInfo(std::string(c.instance));
    ASSERT_NE(listed, nullptr) << c.instance;
    EXPECT_EQ(names(listed), names(cf->getTargetInfo(0u))) << c.instance;
    // The child's factory is released only after its target information has been compared.
    cf->dereference();
  }
  const std::vector<std::string> tbm = names(f->getTargetInfo(std::string("TBM_FUNC")));
  // Two empty lists would also compare equal in the loop above. Finding a known entry with its
  // default proves that the lists do have content.
  EXPECT_NE(std::find(tbm.begin(), tbm.end(), "start_tbm=0"), tbm.end());
  const std::vector<std::string> tzs = names(f->getTargetInfo(std::string("TZS_RNG")));
  EXPECT_NE(std::find(tzs.begin(), tzs.end(), "normal=2"), tzs.end());
  const std::vector<std::string> stub = names(f->getTargetInfo(std::string("reserved")));
  EXPECT_NE(std::find(stub.begin(), stub.end(), "value=0"), stub.end());
  f->dereference();
}

}  // namespace
}  // namespace PRCMU_NMS
