// The skeleton's children behind parameter filters: forced values and new
// defaults, the debug map and the parameter proxies.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "model/factories.h"
#include "tests/catalogue/skeleton_fixture.h"

namespace PRCMU_NMS {
namespace skeleton_test {
namespace {

// A leaf that keeps the parameter set it was created with.
class Component__Recorder : public Skeleton<Component__Recorder> {
 public:
  static constexpr const char* kClassName = "Component__Recorder";
  // The base class is constructed first, then the parameter set is copied. The copy holds what the
  // parent's filter passed on, before any default or conversion of this class is applied to it.
  Component__Recorder(const char* name, sg::SimulationContext* c, const sg::Params& p)
      : Skeleton(name, c, p), received(p) {}
  static const ComponentRows<Component__Recorder>& rows() {
    using C = Component__Recorder;
    // The table is built on the first call and shared by all instances, so it holds member
    // pointers and no per-object state.
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("PORT_SPY");
      t.params = {{"verbose", &C::verbose}, {"enabled", &C::enabled}, {"ip_port", &C::ip_port}};
      return t;
    }();
    return r;
  }
  // Kept by value, so a test can still read it after the parent's construction has finished with
  // its own set.
  sg::Params received;
  bool verbose = false;
  bool enabled = false;
  int32_t ip_port = 0;
};

// A composite whose children pass through parameter filters: one with a fixed
// and a re-defaulted entry, one with entries forwarded from the parent's own
// parameters, and a filtered one that cannot be created; last a real child
// with a child of its own.
class Component__Parent : public Skeleton<Component__Parent> {
 public:
  static constexpr const char* kClassName = "Component__Parent";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Parent>& rows() {
    using C = Component__Parent;
    // Built once for the class. The order of the child rows matters to the tests below, which
    // address the parameter proxies by position.
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("PRCMU");
      t.params = {{"prcmu_start", &C::prcmu_start}, {"ca53x4_start", &C::ca53x4_start},
                  {"sass_start", &C::sass_start}};
      // Each row gives the child's name, its factory and the parameter filter in front of it.
      // Positions 0, 1 and 2 are "tcm", "p2" and "missing", the indices later passed to
      // parameterProxy. "missing" keeps its position although its factory yields no child, and
      // "state" has a null filter.
      t.own_children = {{"tcm", &harness::test_factory<Component__Recorder>, "TCM_PRGM_of_ramdevice_fm_to_PRCMU"},
                        {"p2", &harness::test_factory<Component__Recorder>, "prcmu_p2_of_prcmu_p2_to_PRCMU"},
                        {"missing", &null_factory, "TCM_DATA_of_ramdevice_fm_to_PRCMU"},
                        {"state", &DeviceState_wr_GetFactory, nullptr}};
      t.expected = {expect<Component__Recorder>("tcm"), expect<Component__Recorder>("p2")};
      return t;
    }();
    return r;
  }
  // These zeros are replaced during construction. With nothing given, ca53x4_start becomes 15, and
  // that is the value "p2" receives.
  uint32_t prcmu_start = 0, ca53x4_start = 0, sass_start = 0;
};

// Each case builds a parent from the given entries and compares the full sets its two filtered
// children were created with. In the second case the fixed size 98304 beats the given 5, while
// init_mem is a mere default and yields to "true". An entry the filter does not know, "other",
// passes through. For "p2" the parent's own ca53x4_start of 7 beats the 1 addressed to the child.
TEST_F(SkeletonTest, FilteredChildrenGetForcedValuesAndNewDefaults) {
  using Values = std::map<std::string, std::string>;
  const struct {
    const char* what;
    Values given;
    Values tcm;
    Values p2;
  } cases[] = {
      {"nothing given", {}, {{"init_mem", "0"}, {"size", "98304"}},
       {{"ca53x4_start", "15"}, {"prcmu_start", "0"}, {"sass_start", "0"}}},
      {"values given for the child and the parent",
       {{"tcm.size", "5"}, {"tcm.init_mem", "true"}, {"tcm.other", "x"}, {"p2.ca53x4_start", "1"},
        {"ca53x4_start", "7"}, {"sass_start", "-1"}},
       {{"init_mem", "true"}, {"other", "x"}, {"size", "98304"}},
       {{"ca53x4_start", "7"}, {"prcmu_start", "0"}, {"sass_start", "4294967295"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sg::Params p;
    // The parent's sass_start is an unsigned 32-bit word, so the text "-1" wraps to 2^32 - 1 and
    // is forwarded as "4294967295", not as the text first given.
    for (const auto& v : c.given) p.set(v.first, v.second);
    auto parent_owner = make<Component__Parent>("parent", &context, p);
    Component__Parent& parent = *parent_owner;
    auto* tcm = parent.child_as<Component__Recorder>("tcm");
    auto* p2 = parent.child_as<Component__Recorder>("p2");
    ASSERT_NE(tcm, nullptr);
    ASSERT_NE(p2, nullptr);
    // Whole maps are compared, so a leftover or extra key fails as well as a wrong value.
    EXPECT_EQ(tcm->received.values(), c.tcm);
    EXPECT_EQ(p2->received.values(), c.p2);
  }
}

// Views, debug map and proxies live from configure to terminate. The second round repeats the
// checks on the same parent, which would expose a map or proxy still pointing at a view from the
// first round.
TEST_F(SkeletonTest, EveryConfigureBuildsTheMapAndTheProxiesAfresh) {
  sg::Params p;
  auto parent_owner = make<Component__Parent>("parent", &context, p);
  Component__Parent& parent = *parent_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(parent.control_port);
  auto* tcm = parent.child_as<Component__Recorder>("tcm");
  ASSERT_NE(tcm, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first configure" : "configure after terminate");
    host.configure(p);
    ASSERT_NE(parent.cadi(), nullptr);
    // Keys are paths that start at the component asked: the same child view is "parent.tcm" in the
    // parent's map and "tcm" in the child's own.
    EXPECT_EQ(parent.cadi_map.at("parent"), parent.cadi());
    EXPECT_EQ(parent.cadi_map.at("parent.tcm"), tcm->cadi());
    EXPECT_EQ(tcm->cadi_map.at("tcm"), tcm->cadi());
    EXPECT_TRUE(parent.cadi_map.count("parent.state"));
    // This entry is two levels down, so the parent's map must also take in the maps of its
    // children's children.
    EXPECT_TRUE(parent.cadi_map.count("parent.state.port_spy"));
    EXPECT_FALSE(parent.cadi_map.count("parent.missing"));
    // A proxy for each filtered child that has a view, none for the missing one.
    EXPECT_NE(parent.parameterProxy(0), nullptr);
    EXPECT_NE(parent.parameterProxy(1), nullptr);
    EXPECT_EQ(parent.parameterProxy(2), nullptr);
    // Terminate must clear the children's views as well as the parent's, and the proxies with
    // them.
    host.terminate();
    EXPECT_EQ(parent.cadi(), nullptr);
    EXPECT_EQ(tcm->cadi(), nullptr);
    EXPECT_EQ(parent.parameterProxy(0), nullptr);
    EXPECT_EQ(parent.parameterProxy(1), nullptr);
  }

  // A map asked for before any view exists is not the one kept.
  auto early_owner = make<Component__Parent>("early", &context, p);
  Component__Parent& early = *early_owner;
  PRCMU__Builtin__ControlProtocol host2;
  host2.connectTo(early.control_port);
  CADIMap before;
  // This fills the caller's map before configure has run. Configure must still build its own map
  // afterwards, or the entries checked below would not match the new views.
  host2.populateCADIMap(before, "");
  host2.configure(p);
  EXPECT_EQ(early.cadi_map.at("early"), early.cadi());
  EXPECT_NE(early.cadi_map.at("early.tcm"), nullptr);
  EXPECT_NE(early.parameterProxy(0), nullptr);
  host2.terminate();
}

// Configure has to come first, since the proxies do not exist before it. The value travels from
// the parent through proxy 0 to the member of "tcm".
TEST_F(SkeletonTest, ParameterProxyForwardsToTheChildThroughTheFilter) {
  sg::Params p;
  auto parent_owner = make<Component__Parent>("parent", &context, p);
  Component__Parent& parent = *parent_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(parent.control_port);
  host.configure(p);
  auto* tcm = parent.child_as<Component__Recorder>("tcm");
  ASSERT_NE(tcm, nullptr);
  // An integer parameter takes its value from the number, so the text argument may be null.
  EXPECT_TRUE(parent.ForwardParameterValueToSubcomponent(parent.parameterProxy(0), "ip_port", 6000, nullptr));
  EXPECT_EQ(tcm->ip_port, 6000);
  // An unknown name and a null proxy are both refused with false, so a caller has to look at the
  // result to know whether the value arrived.
  EXPECT_FALSE(parent.ForwardParameterValueToSubcomponent(parent.parameterProxy(0), "no_such", 1, "x"));
  EXPECT_FALSE(parent.ForwardParameterValueToSubcomponent(nullptr, "ip_port", 1, nullptr));
  host.terminate();
}

}  // namespace
}  // namespace skeleton_test
}  // namespace PRCMU_NMS
