// The skeleton's port rows: published, bound and joined; rows naming ports or
// children that do not exist are reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/pv_components.h"
#include "platform/sg_diag.h"
#include "tests/catalogue/skeleton_fixture.h"

namespace PRCMU_NMS {
namespace skeleton_test {
namespace {

// Ports as rows: members (a single port and an array) with their behaviours
// bound and published in row order, an owned port, an internal port that is
// not published; connection rows join them.
class Component__Wired : public Skeleton<Component__Wired> {
 public:
  static constexpr const char* kClassName = "Component__Wired";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Wired>& rows() {
    using C = Component__Wired;
    using P = Ports<C>;
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("OrGate8");  // a catalogue type without parameters or children
      t.ports = {P::slave<&C::lines, &C::abstract_port__lines__setValue>("lines"),
                 P::master<&C::out>("out"),
                 P::owned("through", sg::PortDirection::Slave, PortProto::Value),
                 P::internal<&C::inner, &C::abstract_port__inner__setValue>("inner")};
      t.connections = {{"", "through", 0, "", "inner", 0}};
      return t;
    }();
    return r;
  }
  void abstract_port__lines__setValue(unsigned int i, sg::Signal::State s) { seen.push_back({i, s}); }
  void abstract_port__inner__setValue(uint32_t v) { inner_values.push_back(v); }
  PRCMU__Signal lines[3];
  PRCMU__Signal out;
  PRCMU__Value inner;
  std::vector<std::pair<unsigned, uint32_t>> seen;
  std::vector<uint32_t> inner_values;
};

TEST_F(SkeletonTest, PortRowsArePublishedBoundAndJoined) {
  sg::Params p;
  auto w = make<Component__Wired>("w", &context, p);
  std::vector<std::string> names;
  for (const sg::PublishedPort& port : w->publishedPorts()) names.push_back(port.name);
  EXPECT_EQ(names, (std::vector<std::string>{"$control", "lines", "out", "through"}));
  EXPECT_EQ(w->findPublished("lines")->elements.size(), 3u);
  EXPECT_TRUE(w->findPublished("lines")->is_array);
  PRCMU__Signal drive;
  ASSERT_TRUE(drive.connectTo(w->findPort("lines", 2)));
  drive.setValue(sg::Signal::Set);
  EXPECT_EQ(w->seen, (std::vector<std::pair<unsigned, uint32_t>>{{2u, sg::Signal::Set}}));
  // The owned pass-through port reaches the internal one through the row.
  PRCMU__Value value;
  ASSERT_TRUE(value.connectTo(w->findPort("through")));
  value.setValue(7);
  EXPECT_EQ(w->inner_values, std::vector<uint32_t>{7});
  EXPECT_EQ(w->inner.debugName(), "w.inner");
}

// A row naming a port, index or child that does not exist is reported (and so
// fails the conformance test), never dereferenced.
class Component__Miswired : public Skeleton<Component__Miswired> {
 public:
  static constexpr const char* kClassName = "Component__Miswired";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Miswired>& rows() {
    using C = Component__Miswired;
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("TZSwitch");  // child pvbus_mapper
      t.params = {{"secure", &C::secure}, {"normal", &C::normal}};
      t.ports = {Ports<C>::slave<&C::in>("in")};
      t.connections = {{"", "in", 0, "pvbus_mapper", "no_such_port", 0},
                       {"", "no_such_row", 0, "pvbus_mapper", "pvbus_s", 0},
                       {"", "in", 1, "pvbus_mapper", "pvbus_s", 0},
                       {"", "in", 0, "no_such_child", "pvbus_s", 0}};
      t.expected = {expect<sg::PVBusMapper>("no_such_child")};
      return t;
    }();
    return r;
  }
  PRCMU__PVBus in;
  uint32_t secure = 0, normal = 0;
};

TEST_F(SkeletonTest, RowsNamingMissingPortsOrChildrenAreReported) {
  sg::Params p;
  const uint64_t before = sg::error_count();
  auto m = make<Component__Miswired>("m", &context, p);
  EXPECT_EQ(sg::error_count() - before, 5u);  // the class check and the four joins
  EXPECT_EQ(m->own_port("in")->peers().size(), 0u);
}

}  // namespace
}  // namespace skeleton_test
}  // namespace PRCMU_NMS
