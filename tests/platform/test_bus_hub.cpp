// The M4 hub stand-in: its ports, its address map, its own window's warnings,
// and what tests can read of its inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/m4_hub/m4_hub.h"
#include "platform/protocols.h"
#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/sg_component.h"
#include "platform/sg_diag.h"
#include "platform/timing.h"
#include "platform/tlm_message.h"

namespace {

using M4_HUB_NMS::M4HubProbe;

// Keeps the warnings the message library shows.
class WarningCapture : public zqm_tlm_message::message_if {
 public:
  // Swaps itself in as the library's one global sink and remembers the one it displaced, so
  // captures may nest as long as they end in reverse order.
  WarningCapture() : saved_(zqm_tlm_message::tlm_message::m_global_message_if) {
    zqm_tlm_message::tlm_message::m_global_message_if = this;
  }
  // The global holds a plain pointer to this object, so the former sink has to go back before the
  // object's life ends.
  ~WarningCapture() override { zqm_tlm_message::tlm_message::m_global_message_if = saved_; }
  // Entries are appended in order of arrival. Tests compare the size before and after an access,
  // or look at the last entry.
  void warning(unsigned int level, const char* text) override { warnings.push_back({level, text}); }
  void error(unsigned int, int, const char*) override {}

  struct Entry {
    unsigned level;
    std::string text;
  };
  std::vector<Entry> warnings;

 private:
  // Borrowed, not owned: the capture only hands it back.
  zqm_tlm_message::message_if* saved_;
};

// A device behind a bus slave that covers the whole address space and keeps
// the address and attributes of every access.
struct Target {
  struct Seen {
    uint64_t address;
    pv::MemoryAttributes attributes;
  };
  // Builds the slave through its factory, gives up the factory reference once the instance exists,
  // and then joins the slave's device side to handlers that record each access. The handlers
  // capture this, so a Target must stay at the address where it was built.
  Target() {
    sg::Params p;
    sg::ComponentFactory* f = PVBusSlave_GetFactory();
    slave.reset(static_cast<sg::PVBusSlave*>(f->instantiate("target", nullptr, p)));
    f->dereference();
    device.read.bind([this](pv::ReadTransaction tx) {
      seen.push_back({tx.getAddress(), tx.getMemoryAttributes()});
      // A fixed nonzero word lets a test tell data from a target apart from the zero that the
      // hub's own window returns.
      tx.setReturnData32(0x5A5A5A5A);
      return pv::Tx_Result(pv::Tx_Result::Done);
    });
    // Written data is not kept; a test sees only that a write arrived, where, and with which
    // attributes.
    device.write.bind([this](pv::WriteTransaction tx) {
      seen.push_back({tx.getAddress(), tx.getMemoryAttributes()});
      return pv::Tx_Result(pv::Tx_Result::Done);
    });
    slave->device.connectTo(device);
  }
  std::unique_ptr<sg::PVBusSlave> slave;
  PRCMU_NMS::PRCMU__PVDevice device;
  std::vector<Seen> seen;
};

class HubTest : public ::testing::Test {
 protected:
  // Global message state and counters are reset before the hub exists, so nothing it reports while
  // being built is lost to a later reset. Each test gets a new hub and new targets.
  void SetUp() override {
    zqm_tlm_message::tlm_message_reset_for_tests();
    sg::reset_diag_counters();
    sg::ComponentFactory* f = M4_HUB_NMS::M4_HUB_GetFactory();
    hub.reset(f->instantiate("M4_HUB", nullptr, sg::Params()));
    f->dereference();
    probe = dynamic_cast<M4HubProbe*>(hub.get());
    // A fatal check, because tests call through probe without testing it again.
    ASSERT_NE(probe, nullptr);
    // Each master gets a Target of its own, so the list that grows tells which way the hub sent an
    // access.
    hub->findPort("periph_br1")->connectTo(br1.slave->pvbus_s);
    hub->findPort("periph_br2")->connectTo(br2.slave->pvbus_s);
    hub->findPort("pvbus_tcm_m")->connectTo(tcm.slave->pvbus_s);
    hub->findPort("main_icn")->connectTo(icn.slave->pvbus_s);
  }
  // Message settings are global and outlive the fixture; one test below changes the warning level,
  // for instance.
  void TearDown() override { zqm_tlm_message::tlm_message_reset_for_tests(); }

  std::unique_ptr<sg::ComponentBase> hub;
  // The same object as hub seen through another interface, so it is valid only while hub is.
  M4HubProbe* probe = nullptr;
  Target br1, br2, tcm, icn;
};

TEST_F(HubTest, PublishesThePortsTheTopJoins) {
  struct Case {
    const char* name;
    sg::PortDirection direction;
    const char* protocol;
    size_t elements;
  };
  const auto S = sg::PortDirection::Slave;
  const auto M = sg::PortDirection::Master;
  const Case cases[] = {
      {"$control", S, "Builtin__ControlProtocol", 1},
      {"power", S, "Voltage", 1},
      {"clk_in", S, "ClockSignal", 1},
      {"pvbus_s", S, "PVBus", 1},
      {"dma_s", S, "PVBus", 1},
      {"TBM_count", S, "Value_64", 1},
      {"TBM_countv", S, "Signal", 1},
      {"po_reset_n", S, "Signal", 1},
      {"sys_reset_n", S, "Signal", 1},
      {"m4_irq", S, "Signal", 240},
      {"pvbus_tcm_m", M, "PVBus", 1},
      {"main_icn", M, "PVBus", 1},
      {"periph_br1", M, "PVBus", 1},
      {"periph_br2", M, "PVBus", 1},
      {"msg_readnot", M, "Signal", 16},
      {"m4_hub_tcomp_intr1", M, "Signal", 1},
      {"m4_hub_tcomp_intr2", M, "Signal", 1},
      {"m4_hub_tcomp_intr3", M, "Signal", 1},
      {"m4_hub_tcomp_intr4", M, "Signal", 1},
      {"hub_timer0_intr", M, "Signal", 1},
      {"hub_timer1_intr", M, "Signal", 1},
      {"hub_timer2_intr", M, "Signal", 1},
      {"ipc_int_out", M, "Signal", 16},
  };
  // Fatal, because the loop below uses one index for both lists and would run past the shorter
  // one.
  ASSERT_EQ(hub->publishedPorts().size(), sizeof cases / sizeof cases[0]);
  // Ports are compared by position, so the order of publishing is checked too: moving a port in
  // the hub means moving its row here.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const sg::PublishedPort& p = hub->publishedPorts()[i];
    EXPECT_EQ(p.name, cases[i].name);
    EXPECT_EQ(p.direction, cases[i].direction) << p.name;
    EXPECT_EQ(p.protocol, cases[i].protocol) << p.name;
    EXPECT_EQ(p.elements.size(), cases[i].elements) << p.name;
  }
  sg::ComponentFactory* f = M4_HUB_NMS::M4_HUB_GetFactory();
  ASSERT_EQ(f->getTargetCount(), 1u);
  EXPECT_STREQ(f->getTargetInfo(0u)->info->targetName, "M4_HUB");
  f->dereference();
}

// Probes the first and last word of each region. 0x100000 to 0x17ffff goes to periph_br2, 0x180000
// to 0x1fffff to periph_br1, and 0x200000 to 0x27ffff is the hub's own window. A bridge sees the
// offset into its region: 0x1ffffc - 0x180000 = 0x7fffc.
TEST_F(HubTest, SlavePortAddressMap) {
  WarningCapture capture;
  pv::BusMaster m(hub->findPort("pvbus_s"));
  struct Case {
    uint64_t address;
    Target* target;  // null: the hub's own window (own) or abort
    bool own;
    uint64_t offset;
  };
  const Case cases[] = {
      {0x0fffff, nullptr, false, 0}, {0x100000, &br2, false, 0x0},   {0x17fffc, &br2, false, 0x7fffc},
      {0x180000, &br1, false, 0x0},  {0x1ffffc, &br1, false, 0x7fffc}, {0x200000, nullptr, true, 0},
      {0x27fffc, nullptr, true, 0},  {0x280000, nullptr, false, 0},  {0x0, nullptr, false, 0},
  };
  const pv::MemoryAttributes attrs(true, false, 0x04050043);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    // The lists keep growing over the cases, so each case is judged by the change from these
    // counts.
    const size_t n1 = br1.seen.size(), n2 = br2.seen.size(), nw = capture.warnings.size();
    uint32_t v = 0x1234;
    const pv::Tx_Result r = m.read(c.address, 32, attrs, &v);
    if (c.target != nullptr) {
      // Results compare as numbers: 1 for an access that completed, 2 for an abort.
      EXPECT_EQ(r, 1u);
      EXPECT_EQ(v, 0x5A5A5A5Au);
      ASSERT_FALSE(c.target->seen.empty());
      EXPECT_EQ(c.target->seen.back().address, c.offset);
      EXPECT_EQ(c.target->seen.back().attributes, attrs);
    } else if (c.own) {
      EXPECT_EQ(r, 1u);
      EXPECT_EQ(v, 0u);
      // Every access to the own window adds one warning, reads and writes alike: the read gives nw
      // + 1 and the write nw + 2.
      ASSERT_EQ(capture.warnings.size(), nw + 1);
      EXPECT_EQ(capture.warnings.back().level, 1u);
      EXPECT_NE(capture.warnings.back().text.find("M4_HUB"), std::string::npos);
      EXPECT_EQ(m.write(c.address, 32, attrs, 0xAB), 1u);
      EXPECT_EQ(capture.warnings.size(), nw + 2);
      EXPECT_EQ(m.read(c.address, 32, attrs, &v), 1u);
      EXPECT_EQ(v, 0u);  // the write was dropped
    } else {
      EXPECT_EQ(r, 2u);
    }
    if (!c.own) {
      EXPECT_EQ(capture.warnings.size(), nw);
    }
    // Both bridges are summed, so an aborted or own-window access that leaked out to either one
    // would show here.
    EXPECT_EQ(br1.seen.size() + br2.seen.size(), n1 + n2 + (c.target != nullptr ? 1 : 0));
  }
}

TEST_F(HubTest, OwnWindowWarningsFollowTheWarningLevelAndSpareTheDebugger) {
  WarningCapture capture;
  pv::BusMaster m(hub->findPort("pvbus_s"));
  // Starts nonzero, so the zero after the debug read must have come from the hub.
  uint32_t v = 7;
  EXPECT_EQ(m.debugRead(0x200010, 32, pv::MemoryAttributes(), &v), 1u);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(m.debugWrite(0x200010, 32, pv::MemoryAttributes(), 1), 1u);
  EXPECT_TRUE(capture.warnings.empty());
  // The window's warnings have level 1, so a global level of 0 holds them back while the read
  // itself still completes.
  zqm_tlm_message::tlm_message::m_global_warning_level = 0;
  EXPECT_EQ(m.read(0x200010, 32, pv::MemoryAttributes(), &v), 1u);
  EXPECT_TRUE(capture.warnings.empty());
}

// Unlike pvbus_s, this path subtracts no base and has no holes: the addresses run from 0 to near
// the top of the 64-bit range and arrive unchanged.
TEST_F(HubTest, DmaAccessesLeaveOnTheTcmMasterAtTheSameAddress) {
  pv::BusMaster m(hub->findPort("dma_s"));
  const pv::MemoryAttributes attrs(false, true, 0x21);
  for (uint64_t address : {0x0ull, 0x20010ull, 0x17ffcull, 0xfffffffffffffff0ull}) {
    uint32_t v = 0;
    // Fatal, since after a failed read the target's list could be empty and back() would be
    // undefined.
    ASSERT_EQ(m.read(address, 32, attrs, &v), 1u) << std::hex << address;
    EXPECT_EQ(tcm.seen.back().address, address);
    EXPECT_EQ(tcm.seen.back().attributes, attrs);
  }
}

// A bus master placed on the hub's own master port drives whatever SetUp joined to that port, with
// no address translation.
TEST_F(HubTest, TestsPlayTheM4OnItsBusMasters) {
  struct Case {
    const char* port;
    Target* target;
  };
  const Case cases[] = {{"pvbus_tcm_m", &tcm}, {"main_icn", &icn}, {"periph_br1", &br1}, {"periph_br2", &br2}};
  uint64_t address = 0x1000;
  for (const Case& c : cases) {
    pv::BusMaster m(hub->findPort(c.port));
    // The address doubles as part of the attributes, so every port gets its own pair: 0x1000 for
    // the first, 0x1100 for the next.
    const pv::MemoryAttributes attrs(true, false, static_cast<uint32_t>(address));
    ASSERT_EQ(m.write(address, 32, attrs, 1), 1u) << c.port;
    EXPECT_EQ(c.target->seen.back().address, address) << c.port;
    EXPECT_EQ(c.target->seen.back().attributes, attrs) << c.port;
    address += 0x100;
  }
}

TEST_F(HubTest, TheProbeShowsWhatReachedEachInput) {
  // Before anything is sent, an input has no last value and a count of 0. A null out pointer just
  // asks whether there is a value.
  EXPECT_FALSE(probe->lastValue("power", 0, nullptr));
  EXPECT_EQ(probe->sendCount("m4_irq", 23), 0u);

  PRCMU_NMS::PRCMU__Voltage power;
  PRCMU_NMS::PRCMU__Value_64 count;
  PRCMU_NMS::PRCMU__Signal reset;
  sg::ClockSource clock;
  power.connectTo(hub->findPort("power"));
  count.connectTo(hub->findPort("TBM_count"));
  reset.connectTo(hub->findPort("sys_reset_n"));
  clock.connectTo(hub->findPort("clk_in"));
  // The top joins the hub's own interrupt masters to its m4_irq inputs.
  hub->findPort("msg_readnot", 3)->connectTo(hub->findPort("m4_irq", 3));

  power.setValue(1200);
  count.setValue(0x123456789ull);
  // The same state is sent twice on purpose: sendCount counts sends, not changes, so sys_reset_n
  // must show 2.
  reset.setValue(sg::Signal::Clear);
  reset.setValue(sg::Signal::Clear);
  clock.set(19200000, 1);
  // The cast lets the test send from the hub's own master; the signal then travels over the join
  // above into m4_irq 3.
  static_cast<PRCMU_NMS::PRCMU__Signal*>(hub->findPort("msg_readnot", 3))->setValue(sg::Signal::Set);

  struct Case {
    const char* input;
    unsigned index;
    uint64_t value;
    uint64_t count;
  };
  // Signals are reported by their enum number, which is 1 for Clear and 0 for Set; hence 1 for the
  // reset and 0 for the interrupt.
  const Case cases[] = {
      {"power", 0, 1200, 1},         {"TBM_count", 0, 0x123456789ull, 1},
      {"sys_reset_n", 0, 1, 2},      {"clk_in", 0, 19200000, 1},
      {"m4_irq", 3, 0, 1},
  };
  for (const Case& c : cases) {
    // 99 is none of the expected values, so a probe that returns true without storing anything is
    // caught.
    uint64_t v = 99;
    EXPECT_TRUE(probe->lastValue(c.input, c.index, &v)) << c.input;
    EXPECT_EQ(v, c.value) << c.input;
    EXPECT_EQ(probe->sendCount(c.input, c.index), c.count) << c.input;
  }
  EXPECT_EQ(probe->clockRate(), (sg::ClockRate{19200000, 1}));
  for (const char* untouched : {"po_reset_n", "TBM_countv"}) EXPECT_FALSE(probe->lastValue(untouched, 0, nullptr));
  // m4_irq has 240 elements, so 240 is the first index past the end; power has one, so 1 is. A bad
  // index and an unknown name both answer false.
  EXPECT_FALSE(probe->lastValue("m4_irq", 240, nullptr));
  EXPECT_FALSE(probe->lastValue("power", 1, nullptr));
  EXPECT_FALSE(probe->lastValue("no_such_input", 0, nullptr));
}

}  // namespace
