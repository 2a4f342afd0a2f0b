// The shared component skeleton: construction, $control and its forwarding to
// the children, reset order and properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sg_diag.h"
#include "tests/catalogue/skeleton_fixture.h"

namespace PRCMU_NMS {
namespace skeleton_test {
namespace {

// The host's single init call goes through box's control port to its children. The log is compared
// as a whole vector, so the test fails if the unwired "wrong" logs an init, if the order swaps, or
// if a null child stops the forwarding before "last" is reached.
TEST_F(SkeletonTest, ForwardingInCreationOrderSkipsMissingChildren) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  EXPECT_EQ(box.child("broken"), nullptr);
  EXPECT_EQ(box.child("wrong"), nullptr);  // created and owned, but not wired
  EXPECT_NE(box.child("last"), nullptr);
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  host.init();
  EXPECT_EQ(log, (std::vector<std::string>{"first.init", "last.init"}));
}

// A reset from the host restores the register words before the component's own reset behaviour
// runs, and then goes to the children. Calling reset directly runs the behaviour on the words as
// they stand.
TEST_F(SkeletonTest, ControlResetRestoresRegistersFirstSelfResetDoesNot) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  EXPECT_EQ(box.reg_a, 0x11u);
  box.reg_a = 0xAA;
  box.reg_b = 0xBB;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  host.reset(2);
  // The 0xAA and 0xBB written above are already gone when the behaviour looks: it sees the reset
  // values 0x11 and 0x22.
  EXPECT_EQ(box.seen_at_reset, (std::vector<uint32_t>{0x11, 0x22}));
  EXPECT_EQ(log, (std::vector<std::string>{"box.reset2", "first.reset2", "last.reset2"}));
  box.reg_a = 0xAA;
  box.reset(0);  // as a reset the component asks for itself
  // 0xAA survives because the direct call restores nothing. 0x22 is left over from the host reset
  // above, as reg_b was not written again.
  EXPECT_EQ(box.seen_at_reset, (std::vector<uint32_t>{0xAA, 0x22}));
}

// Two component classes are asked for the same keys, to show that each answers with its own
// values.
TEST_F(SkeletonTest, PropertiesAndServiceBehaviours) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  auto gate_owner = make<Component__OrGate8>("gate", &context, p);
  Component__OrGate8& gate = *gate_owner;
  EXPECT_EQ(box.properties.size(), 21u);
  EXPECT_EQ(box.control_port__getProperty("default_view"), "auto");
  EXPECT_EQ(box.control_port__getProperty("factory_namespace"), "PRCMU_NMS");
  EXPECT_EQ(box.control_port__getProperty("version"), "3.5");
  EXPECT_EQ(gate.control_port__getProperty("has_cadi"), "0");
  EXPECT_EQ(gate.control_port__getProperty("version"), "4.0.48");
  EXPECT_EQ(gate.control_port__getProperty("description"), "Or Gate (8 inputs)");
  EXPECT_EQ(box.control_port__getProperty("no_such_key"), "");
  // The unknown key is asked for twice on purpose. A lookup that inserted the missing key would
  // still answer with empty text, but the size check below would then find more than 21 entries.
  EXPECT_EQ(box.control_port__getProperty("no_such_key"), "");
  EXPECT_EQ(box.properties.size(), 21u);
  EXPECT_EQ(box.control_port__bypass("anything"), "");
  EXPECT_EQ(box.control_port__callSimEngine("x"), "");
}

// Configure hands each child the entries that start with its name and a dot, with that prefix
// removed; the other calls go on unchanged. Terminate also runs in creation order, not in reverse.
TEST_F(SkeletonTest, EveryLifecycleEntryReachesTheChildrenInOrderWithItsArgument) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  sg::Params cfg;
  cfg["first.verbose"] = "1";
  cfg["last.ip_port"] = "7";
  // Just the first name is cut off, so "last" receives this key as "x.y".
  cfg["last.x.y"] = "2";
  // These last two entries must reach no child: "wrong" is not wired, and "firstly" has no dot
  // after "first", so a bare prefix comparison would misroute it.
  cfg["wrong.verbose"] = "1";
  cfg["firstly"] = "3";
  host.configure(cfg);
  host.interconnect();
  host.loadApplicationFile("app.elf");
  host.step();
  host.disconnect();
  host.terminate();
  EXPECT_EQ(log, (std::vector<std::string>{"first.configure verbose=1", "last.configure ip_port=7 x.y=2",
                                           "first.interconnect", "last.interconnect", "first.load app.elf",
                                           "last.load app.elf", "first.step", "last.step", "first.disconnect",
                                           "last.disconnect", "first.terminate", "last.terminate"}));
}

// Every one of the 18 behaviours of $control is served: a host call reaches a
// bound behaviour, none falls to the undefined-behaviour diagnostic.
TEST_F(SkeletonTest, ControlPortServesAllEighteenBehaviours) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  const char* const behaviours[] = {"configure", "init", "interconnect", "reset", "loadApplicationFile",
                                    "disconnect", "terminate", "populateCADIMap", "step", "getProperty",
                                    "bypass", "callSimEngine", "run", "stop", "idle", "quit",
                                    "setSimulationEngine", "message"};
  for (const char* b : behaviours) EXPECT_TRUE(host.findConnector(b)->implemented()) << b;
  // The counter may already hold counts from earlier calls, so the test compares it with this
  // starting value and not with zero.
  const uint64_t undefined = sg::undefined_behaviour_count();
  EXPECT_EQ(host.getProperty("version"), "3.5");
  EXPECT_EQ(host.getProperty("no_such_key"), "");
  EXPECT_EQ(host.bypass("GetFeatures"), "");
  EXPECT_EQ(host.callSimEngine("run"), "");
  // The results of these calls are not looked at, so the unchanged counter below is the evidence
  // that they reached a bound behaviour.
  host.run();
  host.stop();
  host.idle();
  host.quit();
  host.setSimulationEngine(nullptr);
  host.message("hello", 1);
  EXPECT_EQ(sg::undefined_behaviour_count(), undefined);
  EXPECT_EQ(box.properties.size(), 21u);
  EXPECT_TRUE(log.empty());  // the service behaviours reach no child
  // The host has not called configure here, and none of the service calls may create a debug view
  // as a side effect.
  EXPECT_EQ(box.cadi(), nullptr);
}

// The factory runs the construction once; a second call changes nothing.
TEST_F(SkeletonTest, ConstructionRunsOnceFromTheFactory) {
  sg::Params p;
  sg::ComponentFactory* f = harness::test_factory<Component__Box>();
  std::unique_ptr<sg::ComponentBase> obj(f->instantiate("box", &context, p));
  // The factory reference is given back as soon as the object exists; the component is owned by
  // obj and must outlive the factory's use here.
  f->dereference();
  auto* box = dynamic_cast<Component__Box*>(obj.get());
  ASSERT_NE(box, nullptr);
  const size_t children = box->children().size();
  const size_t ports = box->publishedPorts().size();
  EXPECT_EQ(children, 3u);  // "broken" has no factory
  box->construct(p);
  EXPECT_EQ(box->children().size(), children);
  EXPECT_EQ(box->publishedPorts().size(), ports);
}

}  // namespace
}  // namespace skeleton_test
}  // namespace PRCMU_NMS
