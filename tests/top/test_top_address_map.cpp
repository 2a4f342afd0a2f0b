// The top's address map: every road at the first and last byte of its windows
// and at the byte after, for external accesses, the M4's main interconnect,
// its TCM port, the peripheral bridges and dma_s.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/top/top_fixture.h"

namespace top_test {
namespace {

// Every test gets a top of its own, built in SetUp, so memory contents and connections do not
// carry over from one test to the next.
class TopAddressMap : public TopTest {
 protected:
  void SetUp() override {
    TopTest::SetUp();
    build();
  }
};

// One row of an address table. An empty target equals no name in the target list, so check_roads
// then demands that no target is reached, and arrives_at is not looked at.
struct Road {
  uint64_t address;
  const char* target;  // "child.port", or "" when the address is in no window
  uint64_t arrives_at;
};

// Where an access issued on `start` arrives, for every road of the table.
void check_roads(sg::Port* start, const pv::MemoryAttributes& attributes, const std::vector<Road>& roads,
                 const std::vector<std::string>& all_targets,
                 const std::function<sg::Port*(const std::string&)>& find) {
  for (const Road& r : roads) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << r.address);
    // Each address is tried against every target, not just the expected one, so a window that
    // overlaps its neighbour or is routed twice fails here as well.
    for (const std::string& target : all_targets) {
      const Arrival a = arrival(start, r.address, attributes, false, find(target));
      if (target == r.target) {
        EXPECT_TRUE(a.reached) << "does not reach " << target;
        EXPECT_EQ(a.address, r.arrives_at) << target;
      } else {
        EXPECT_FALSE(a.reached) << "reaches " << target;
      }
    }
  }
}

TEST_F(TopAddressMap, ExternalAccessesPassTheGateToTheirWindows) {
  // Most windows are rebased to their own start: 0xc27fff arrives at 0xc27fff - 0xc20000 = 0x7fff.
  // The three reserved windows, at 0xc18000, 0xc28000 and 0xe80000, each start again at 0, so the
  // stub's offset alone does not tell which one was hit. The hub's range loses only 0xc00000, so
  // 0xd00000 arrives at 0x100000 and runs on without a break to 0x27ffff.
  const std::vector<Road> roads = {
      {0x0, "periph_prcmu.pvbus", 0x0},
      {0xbfffff, "periph_prcmu.pvbus", 0xbfffff},
      {0xc00000, "TCM_PRGM.pvbus_s", 0x0},
      {0xc17fff, "TCM_PRGM.pvbus_s", 0x17fff},
      {0xc18000, "reserved.pvbus_s", 0x0},
      {0xc18004, "reserved.pvbus_s", 0x4},
      {0xc1ffff, "reserved.pvbus_s", 0x7fff},
      {0xc20000, "TCM_DATA.pvbus_s", 0x0},
      {0xc27fff, "TCM_DATA.pvbus_s", 0x7fff},
      {0xc28000, "reserved.pvbus_s", 0x0},
      {0xc28004, "reserved.pvbus_s", 0x4},
      {0xc3ffff, "reserved.pvbus_s", 0x17fff},
      {0xc40000, ".export_CAF_registers_m", 0x0},
      {0xc40010, ".export_CAF_registers_m", 0x10},
      {0xcfffff, ".export_CAF_registers_m", 0xbffff},
      {0xd00000, "M4_HUB.pvbus_s", 0x100000},
      {0xd7ffff, "M4_HUB.pvbus_s", 0x17ffff},
      {0xd80000, "M4_HUB.pvbus_s", 0x180000},
      {0xdfffff, "M4_HUB.pvbus_s", 0x1fffff},
      {0xe00000, "M4_HUB.pvbus_s", 0x200000},
      {0xe7fffc, "M4_HUB.pvbus_s", 0x27fffc},
      {0xe7ffff, "M4_HUB.pvbus_s", 0x27ffff},
      {0xe80000, "reserved.pvbus_s", 0x0},
      {0xffffff, "reserved.pvbus_s", 0x17ffff},
      {0x1000000, "", 0},
  };
  // STUB.pvbus_s is the target of no row; it is listed so that the check proves that none of these
  // addresses ends there.
  const std::vector<std::string> targets = {"periph_prcmu.pvbus", "TCM_PRGM.pvbus_s", "TCM_DATA.pvbus_s",
                                            "reserved.pvbus_s", ".export_CAF_registers_m", "M4_HUB.pvbus_s",
                                            "STUB.pvbus_s"};
  // Splits "child.port" at the first dot. A name that begins with the dot, such as
  // ".export_CAF_registers_m", gives an empty child name, which selects a port of the top itself.
  auto find = [this](const std::string& t) {
    const size_t dot = t.find('.');
    return port(t.substr(0, dot), t.substr(dot + 1).c_str());
  };
  check_roads(port("", "pvbus_s"), kSecure, roads, targets, find);
}

TEST_F(TopAddressMap, ExternalAccessesEndWhereTheyShouldOnTheBus) {
  // Stands in for the registers outside the model: it records each access it receives and answers
  // reads with 0x5a5a5a5a, the value expected below.
  harness::BusTarget caf_registers;
  ASSERT_TRUE(caf_registers.attach(port("", "export_CAF_registers_m")));
  pv::BusMaster bus(port("", "pvbus_s"));
  uint32_t v = 0;

  EXPECT_EQ(bus.read(0xc40010, 32, kSecure, &v), pv::Tx_Result(1));
  ASSERT_EQ(caf_registers.seen.size(), 1u);
  EXPECT_EQ(caf_registers.seen[0].address, 0x10u);
  EXPECT_EQ(v, 0x5a5a5a5au);

  // A memory behind the filter keeps what was written.
  EXPECT_EQ(bus.write(0xc20010, 32, kSecure, 0x12345678u), pv::Tx_Result(1));
  EXPECT_EQ(bus.read(0xc20010, 32, kSecure, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0x12345678u);

  // The stub answers a reserved window with a warning naming its rebased offset.
  messages_.take();
  // The access still succeeds with result 1; the warning is the only sign that nothing is modelled
  // there. 0xc18004 lies 4 bytes into its window, hence @0x4.
  EXPECT_EQ(bus.read(0xc18004, 32, kSecure, &v), pv::Tx_Result(1));
  EXPECT_EQ(messages_.take(),
            std::vector<std::string>{"W1 PRCMU.reserved: component not supported: R 32 bits 0x0 @0x4\n"});

  // Beyond the windows: abort, and nothing reaches the targets.
  EXPECT_EQ(bus.read(0x1000000, 32, kSecure, &v), pv::Tx_Result(2));
  // The single entry is the read of 0xc40010 from the start of the test.
  EXPECT_EQ(caf_registers.seen.size(), 1u);
}

TEST_F(TopAddressMap, TheM4MainInterconnectLeavesOnTheExternalMaster) {
  harness::BusTarget outside;
  ASSERT_TRUE(outside.attach(port("", "pvbus_m")));
  pv::BusMaster m4(port("M4_HUB", "main_icn"));
  struct Case {
    uint64_t address;
    bool leaves;
  };
  // Two ranges leave the model, 0x20000000 to 0xdfffffff and 0xe0280000 to 0xffffffff, and unlike
  // the external windows they keep their address. Each edge is tested from both sides, and the
  // last row is the first address above 32 bits.
  const std::vector<Case> cases = {
      {0x1fffffff, false}, {0x20000000, true},  {0xdfffffff, true},  {0xe0000000, false},
      {0xe027ffff, false}, {0xe0280000, true},  {0xffffffff, true},  {0x100000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.address);
    // Emptied for every case, so that the size check below counts only this access.
    outside.seen.clear();
    uint64_t v = 0;
    // A read of 8 bits can touch the last byte of a range, such as 0xdfffffff, without running
    // over its edge.
    const pv::Tx_Result r = m4.read(c.address, 8, kSecure, &v);
    EXPECT_EQ(r, pv::Tx_Result(c.leaves ? 1 : 2));
    ASSERT_EQ(outside.seen.size(), c.leaves ? 1u : 0u);
    if (c.leaves) {
      EXPECT_EQ(outside.seen[0].address, c.address);
    }
  }
}

TEST_F(TopAddressMap, TheM4TcmPortReachesTheTwoMemories) {
  // The same layout as the external map from 0xc00000 to 0xc3ffff, with that base taken off:
  // 0x20010 here is 0xc20010 there, and both arrive at 0x10 in TCM_DATA. From 0x40000 on there is
  // no window.
  const std::vector<Road> roads = {
      {0x0, "TCM_PRGM.pvbus_s", 0x0},       {0x17ffc, "TCM_PRGM.pvbus_s", 0x17ffc},
      {0x17fff, "TCM_PRGM.pvbus_s", 0x17fff}, {0x18000, "reserved.pvbus_s", 0x0},
      {0x1ffff, "reserved.pvbus_s", 0x7fff},  {0x20000, "TCM_DATA.pvbus_s", 0x0},
      {0x20010, "TCM_DATA.pvbus_s", 0x10},    {0x27fff, "TCM_DATA.pvbus_s", 0x7fff},
      {0x28000, "reserved.pvbus_s", 0x0},     {0x3ffff, "reserved.pvbus_s", 0x17fff},
      {0x40000, "", 0},
  };
  const std::vector<std::string> targets = {"TCM_PRGM.pvbus_s", "TCM_DATA.pvbus_s", "reserved.pvbus_s"};
  auto find = [this](const std::string& t) {
    const size_t dot = t.find('.');
    return port(t.substr(0, dot), t.substr(dot + 1).c_str());
  };
  check_roads(port("M4_HUB", "pvbus_tcm_m"), kSecure, roads, targets, find);

  // The M4 and an external master see the same memory.
  pv::BusMaster tcm(port("M4_HUB", "pvbus_tcm_m"));
  pv::BusMaster bus(port("", "pvbus_s"));
  // 0x17ffc is the last word of the program memory, which an external master finds at 0xc17ffc.
  ASSERT_EQ(tcm.write(0x17ffc, 32, kSecure, 0xcafef00du), pv::Tx_Result(1));
  uint32_t v = 0;
  EXPECT_EQ(bus.read(0xc17ffc, 32, kSecure, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0xcafef00du);
  EXPECT_EQ(tcm.read(0x40000, 32, kSecure, &v), pv::Tx_Result(2));
}

TEST_F(TopAddressMap, ThePeripheralBridgesReachTheirAssemblies) {
  struct Case {
    const char* bridge;
    const char* assembly;
  };
  for (const Case& c : {Case{"periph_br1", "prcmu_p1"}, Case{"periph_br2", "prcmu_p2"}}) {
    SCOPED_TRACE(c.bridge);
    sg::Port* start = port("M4_HUB", c.bridge);
    sg::Port* target = port(c.assembly, "pvbus");
    const Arrival first = arrival(start, 0x0, kSecure, false, target);
    // Each bridge passes 0x80000 bytes with the address unchanged, so 0x7ffff is the last one
    // through, and an access at 0x80000 aborts with result 2.
    const Arrival last = arrival(start, 0x7ffff, kSecure, true, target);
    EXPECT_TRUE(first.reached);
    EXPECT_EQ(first.address, 0x0u);
    EXPECT_TRUE(last.reached);
    EXPECT_EQ(last.address, 0x7ffffu);
    EXPECT_FALSE(arrival(start, 0x80000, kSecure, false, target).reached);
    pv::BusMaster bridge(start);
    uint32_t v = 0;
    EXPECT_EQ(bridge.read(0x80000, 32, kSecure, &v), pv::Tx_Result(2));
  }
  // The other assembly is not on either bridge.
  EXPECT_FALSE(arrival(port("M4_HUB", "periph_br1"), 0x0, kSecure, false, port("prcmu_p2", "pvbus")).reached);
}

TEST_F(TopAddressMap, DmaGoesStraightToTheHub) {
  // The top's port and the hub's are one connection, with no decoding between them, so a DMA
  // address is the hub's own: 0x20010 minus the data memory's base of 0x20000 leaves 0x10.
  EXPECT_TRUE(same_connection(port("", "dma_s"), port("M4_HUB", "dma_s")));
  // The hub hands it to its TCM port, so it reaches the memories.
  const Arrival a = arrival(port("", "dma_s"), 0x20010, kSecure, false, port("TCM_DATA", "pvbus_s"));
  EXPECT_TRUE(a.reached);
  EXPECT_EQ(a.address, 0x10u);
}

}  // namespace
}  // namespace top_test
