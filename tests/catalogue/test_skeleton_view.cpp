// The skeleton's debug view: built at configure, released at terminate, bound
// to the component's members, and the execution controls that go through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/catalogue/skeleton_fixture.h"

namespace PRCMU_NMS {
namespace skeleton_test {
namespace {

TEST_F(SkeletonTest, ConfigureBuildsTheViewAndTerminateReleasesIt) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  EXPECT_EQ(box.cadi(), nullptr);
  host.terminate();  // before configure: nothing to release
  host.configure(p);
  ASSERT_NE(box.cadi(), nullptr);
  EXPECT_EQ(box.cadi_map.at("box"), box.cadi());
  EXPECT_TRUE(box.cadi_map.count("box.first"));
  EXPECT_TRUE(box.cadi_map.count("box.last"));
  EXPECT_FALSE(box.cadi_map.count("box.broken"));
  // A second configure replaces the view; the map names the new one.
  host.configure(p);
  EXPECT_EQ(box.cadi_map.at("box"), box.cadi());

  Component_CADI<Component__Box>* view = box.cadi();
  char resp[64];
  const char cmd[] = "GetFeatures";
  EXPECT_EQ(view->CADIXfaceBypass(sizeof cmd, cmd, sizeof resp, resp), eslapi::CADI_STATUS_OK);
  EXPECT_STREQ(resp, "::MAXVIEWGEN:");
  EXPECT_EQ(view->CADIXfaceBypass(sizeof cmd, cmd, 5, resp), eslapi::CADI_STATUS_OK);
  EXPECT_STREQ(resp, "::MA");
  EXPECT_EQ(view->CADIXfaceBypass(0, cmd, 5, resp), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(view->CADIXfaceBypass(sizeof cmd, cmd, 0, resp), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_STREQ(view->targetFeatures().targetName, "Box");
  EXPECT_STREQ(view->targetFeatures().targetVersion, "3.5");
  // Registers read straight from the members; ETFR follows them.
  const auto& table = Component_CADI<Component__Box>::register_table();
  ASSERT_EQ(table.size(), 4u);
  EXPECT_STREQ(table[2].name, "ETFR");
  EXPECT_EQ(table[2].regNumber, 1u);
  EXPECT_STREQ(table[2].group, "ExtendedTargetFeatureRegisterGroup");
  std::string etfr = "x";
  EXPECT_EQ(view->GetExtendedTargetFeatures(1, etfr, false), 0);
  EXPECT_EQ(etfr, "");
  host.terminate();
  EXPECT_EQ(box.cadi(), nullptr);
}

TEST_F(SkeletonTest, OrGateViewListsOnlyEtfr) {
  const auto& table = Component_CADI<Component__OrGate8>::register_table();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_STREQ(table[0].name, "ETFR");
  EXPECT_EQ(table[0].regNumber, 0u);
  sg::Params p;
  auto gate_owner = make<Component__OrGate8>("gate", &context, p);
  Component__OrGate8& gate = *gate_owner;
  EXPECT_TRUE(gate.parameterInfos().empty());
  harness::TraceCapture traces;
  int64_t v = 0;
  EXPECT_EQ(gate.parameter_read_func(0x10000006, &v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(traces.text(),
            "error: Component__OrGate8::parameter_read_func: undefined parameter id '0x10000006'\n");
}

TEST_F(SkeletonTest, ViewReadsAndWritesTheComponentsMembers) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  host.configure(p);
  eslapi::CADI* view = box.cadi();
  ASSERT_NE(view, nullptr);
  // Registers in table order: REG_A, REG_B, then ETFR.
  box.reg_a = 0x12345678;
  eslapi::CADIReg_t regs[3];
  for (uint32_t i = 0; i < 3; ++i) regs[i].regNumber = i;
  std::memset(regs[2].bytes, 0x55, sizeof regs[2].bytes);
  uint32_t done = 0;
  ASSERT_EQ(view->CADIRegRead(3, regs, &done, false), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(regs[0].bytes[0], 0x78);
  EXPECT_EQ(regs[0].bytes[3], 0x12);
  EXPECT_EQ(regs[1].bytes[0], 0x22);
  for (uint8_t b : regs[2].bytes) EXPECT_EQ(b, 0);  // ETFR: the empty text
  eslapi::CADIReg_t w;
  w.regNumber = 1;
  w.bytes[0] = 0xEF;
  w.bytes[1] = 0xBE;
  ASSERT_EQ(view->CADIRegWrite(1, &w, &done, false), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(box.reg_b, 0xBEEFu);
  // Parameters in catalogue order, bound to the accessors.
  eslapi::CADIParameterInfo_t infos[8];
  uint32_t n = 0;
  ASSERT_EQ(view->CADIGetParameters(0, 8, &n, infos), eslapi::CADI_STATUS_OK);
  ASSERT_EQ(n, 3u);
  EXPECT_STREQ(infos[0].name, "prcmu_start");
  EXPECT_STREQ(infos[2].name, "sass_start");
  eslapi::CADIParameterValue_t v;
  v.parameterID = 0x10000001;
  v.intValue = 3;
  ASSERT_EQ(view->CADISetParameters(1, &v, nullptr), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(box.ca53x4_start, 3u);
  host.terminate();

  auto gate_owner = make<Component__OrGate8>("gate", &context, p);

  Component__OrGate8& gate = *gate_owner;
  PRCMU__Builtin__ControlProtocol gate_host;
  gate_host.connectTo(gate.control_port);
  gate_host.configure(p);
  ASSERT_NE(gate.cadi(), nullptr);
  n = 99;
  EXPECT_EQ(gate.cadi()->CADIGetParameters(0, 8, &n, infos), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, 0u);
  eslapi::CADIRegInfo_t map[4];
  ASSERT_EQ(gate.cadi()->CADIRegGetMap(0, 0, 4, &n, map), eslapi::CADI_STATUS_OK);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(map[0].name, "ETFR");
  EXPECT_EQ(map[0].identifier, 0u);
  gate_host.terminate();
}

// The execution controls go through the debug view: a halt stops the
// simulation and reports the stop mode, a run reports the run mode again, and
// a reset only keeps its level for the host (the debug port carries none), so
// the component's registers and lifecycle are left alone.
TEST_F(SkeletonTest, ExecutionControlsGoThroughTheDebugView) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  host.configure(p);
  Component_CADI<Component__Box>* view = box.cadi();
  ASSERT_NE(view, nullptr);
  harness::StopSpy stops;
  uint32_t mode = 99;

  EXPECT_TRUE(box.simIsRunning());
  EXPECT_EQ(view->lastResetLevel(), -1);

  box.simHalt();
  EXPECT_EQ(stops.count, 1u);
  EXPECT_FALSE(box.simIsRunning());
  ASSERT_EQ(view->CADIExecGetMode(&mode), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(mode, uint32_t{eslapi::CADI_EXECMODE_Stop});

  box.simRun();
  EXPECT_TRUE(box.simIsRunning());
  ASSERT_EQ(view->CADIExecGetMode(&mode), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(mode, uint32_t{eslapi::CADI_EXECMODE_Run});
  EXPECT_EQ(stops.count, 1u);

  box.reg_a = 0x1234;
  log.clear();
  box.simReset(3);
  EXPECT_EQ(view->lastResetLevel(), 3);
  EXPECT_EQ(box.reg_a, 0x1234u);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(box.simIsRunning());
  box.simHalt();
  box.simReset(0);
  EXPECT_EQ(view->lastResetLevel(), 0);
  EXPECT_FALSE(box.simIsRunning());  // a reset does not restart a halted simulation
  EXPECT_EQ(stops.count, 2u);
  host.terminate();
}

}  // namespace
}  // namespace skeleton_test
}  // namespace PRCMU_NMS
