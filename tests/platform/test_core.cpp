// Ports and connections, parameters, factories and filters of the platform layer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/protocols.h"
#include "platform/sg_component.h"
#include "platform/sg_diag.h"
#include "platform/sg_factory.h"
#include "platform/sg_params.h"

using PRCMU_NMS::PRCMU__Signal;
using PRCMU_NMS::PRCMU__Value;
using PRCMU_NMS::PRCMU__Voltage;

namespace {

struct Recorder {
  std::vector<std::pair<int, uint32_t>> seen;
  void bind(PRCMU__Value& p, int who) {
    p.setValue.bind([this, who](uint32_t v) { seen.emplace_back(who, v); });
  }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sg::set_diag_quiet(true);
    sg::reset_diag_counters();
  }
  void TearDown() override { sg::set_diag_quiet(false); }
};

TEST_F(CoreTest, ValueReachesEveryBehaviourOfTheConnectionInBindingOrder) {
  PRCMU__Value master, slave_a, slave_b, passthrough;
  Recorder r;
  r.bind(slave_b, 2);
  r.bind(master, 0);  // the sender's own behaviour is reached too
  r.bind(slave_a, 1);
  master.connectTo(passthrough);  // a composite's port in between
  passthrough.connectTo(slave_a);
  slave_b.connectTo(passthrough);  // reversed join
  master.setValue(7);
  master.setValue(7);  // a repeat is delivered again
  ASSERT_EQ(r.seen.size(), 6u);
  EXPECT_EQ(r.seen[0], std::make_pair(2, 7u));
  EXPECT_EQ(r.seen[1], std::make_pair(0, 7u));
  EXPECT_EQ(r.seen[2], std::make_pair(1, 7u));
  EXPECT_FALSE(master.setValue.empty());
  EXPECT_TRUE(passthrough.setValue.implemented());
}

TEST_F(CoreTest, DisconnectAndDestructionUpdateTheReceivers) {
  PRCMU__Value master;
  Recorder r;
  {
    PRCMU__Value slave;
    r.bind(slave, 1);
    master.connectTo(slave);
    master.setValue(1);
    master.disconnectFrom(slave);
    master.setValue(2);
    master.connectTo(slave);
  }  // slave destroyed while connected
  master.setValue(3);
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0].second, 1u);
  EXPECT_TRUE(master.setValue.empty());
}

// A behaviour that joins more receivers to the connection and drives it
// again, while the outer drive is still running, is served safely: the nested
// drive reaches the new list, and the outer one goes on along the list as it
// now stands.
TEST_F(CoreTest, ABehaviourMayChangeTheConnectionAndDriveItAgain) {
  PRCMU__Value master, first, second;
  std::vector<PRCMU__Value> more(6);
  Recorder r;
  bool joined = false;
  first.setValue.bind([&](uint32_t v) {
    r.seen.emplace_back(1, v);
    if (joined) return;
    joined = true;
    for (size_t i = 0; i < more.size(); ++i) {
      r.bind(more[i], 10 + static_cast<int>(i));
      master.connectTo(more[i]);
    }
    master.setValue(v + 1);
  });
  r.bind(second, 2);
  master.connectTo(first);
  master.connectTo(second);
  master.setValue(5);
  // The nested drive of 6 reached all eight; the outer drive of 5 reached the
  // first receiver, then went on with the list of eight from its second place.
  std::vector<std::pair<int, uint32_t>> expected = {{1, 5}, {1, 6}, {2, 6}};
  for (int i = 0; i < 6; ++i) expected.emplace_back(10 + i, 6u);
  expected.emplace_back(2, 5u);
  for (int i = 0; i < 6; ++i) expected.emplace_back(10 + i, 5u);
  EXPECT_EQ(r.seen, expected);
}

// An array element's behaviour receives the element's index first, whatever
// the index's type: a number, an enum, or a type of its own.
TEST_F(CoreTest, IndexedBehavioursReceiveTheirElementIndex) {
  enum class Lane : uint8_t { A = 3, B = 200 };
  struct Name {
    const char* text;
  };
  struct Device {
    std::vector<std::string> seen;
    void byNumber(unsigned i, uint32_t v) { seen.push_back("n" + std::to_string(i) + "=" + std::to_string(v)); }
    void byLane(Lane l, uint32_t v) {
      seen.push_back("l" + std::to_string(static_cast<int>(l)) + "=" + std::to_string(v));
    }
    void byName(Name n, uint32_t v) { seen.push_back(std::string(n.text) + "=" + std::to_string(v)); }
    uint32_t answer(int i) { return static_cast<uint32_t>(i * 10); }
  } d;
  PRCMU__Value ports[5];
  ports[0].setValue.bindIndexed(&d, &Device::byNumber, 7u);
  ports[1].setValue.bindIndexed(&d, &Device::byLane, Lane::A);
  ports[2].setValue.bindIndexed(&d, &Device::byLane, Lane::B);
  ports[3].setValue.bindIndexed(&d, &Device::byName, Name{"named"});
  ports[4].setValue.bindIndexed(&d, &Device::byNumber, 0xFFFFFFFFu);
  for (uint32_t i = 0; i < 5; ++i) ports[i].setValue(i);
  EXPECT_EQ(d.seen, (std::vector<std::string>{"n7=0", "l3=1", "l200=2", "named=3", "n4294967295=4"}));
  sg::SlaveConnector<uint32_t()> query;
  query.bindIndexed(&d, &Device::answer, -4);
  EXPECT_EQ(query(), static_cast<uint32_t>(-40));
}

TEST_F(CoreTest, UnboundCallsAreQuietForValuesAndReportedOtherwise) {
  PRCMU__Value value;
  PRCMU__Signal signal;
  PRCMU__Voltage voltage;
  value.setValue(5);
  EXPECT_EQ(sg::undefined_behaviour_count(), 0u);
  signal.setValue(sg::Signal::Set);
  voltage.setValue(1200);
  EXPECT_EQ(sg::undefined_behaviour_count(), 2u);
  EXPECT_TRUE(signal.setValue.empty());
}

TEST_F(CoreTest, BadJoinsAreRefusedWithAnError) {
  PRCMU__Value value;
  PRCMU__Signal signal;
  EXPECT_FALSE(value.connectTo(&signal));
  EXPECT_FALSE(value.connectTo(&value));
  EXPECT_FALSE(value.connectTo(nullptr));
  EXPECT_EQ(sg::error_count(), 3u);
  EXPECT_TRUE(value.peers().empty());
}

class Box : public SystemGenComponent {
 public:
  Box(const std::string& name, const sg::Params& p) : SystemGenComponent(name, nullptr, p) {
    publishSlavePort("in", in);
    for (unsigned i = 0; i < 4; ++i) publishMasterPortIndex("out", i, out[i]);
  }
  PRCMU__Value in;
  PRCMU__Signal out[4];
};

TEST_F(CoreTest, PortsAreFoundByNameAndIndex) {
  sg::Params p;
  Box top("top", p);
  Box* inner = new Box("inner", p);
  top.add(inner);
  EXPECT_EQ(inner->getInstancePath(), "top.inner");
  EXPECT_EQ(top.findPort("in"), &top.in);
  EXPECT_EQ(top.findPort("out", 3), &top.out[3]);
  EXPECT_NE(top.findPort("$control"), nullptr);
  EXPECT_EQ(top.findPort("nope"), nullptr);
  EXPECT_EQ(top.findPort("out", 4), nullptr);
  EXPECT_EQ(top.findPort("nope", 0), nullptr);
  EXPECT_EQ(sg::error_count(), 2u);
  const sg::PublishedPort* out = top.findPublished("out");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->elements.size(), 4u);
  EXPECT_EQ(out->protocol, "Signal");
  EXPECT_EQ(out->direction, sg::PortDirection::Master);
  // Names as diagnostics show them; an array element's is made when asked.
  EXPECT_EQ(top.in.debugName(), "top.in");
  EXPECT_EQ(inner->out[2].debugName(), "inner.out[2]");
  EXPECT_EQ(inner->out[2].debugName(), "inner.out[2]");
  inner->out[1].setDebugName("renamed");
  EXPECT_EQ(inner->out[1].debugName(), "renamed");
  EXPECT_EQ(inner->out[0].debugName(), "inner.out[0]");
}

// A component with many published ports finds each by name (past the few
// that a plain scan serves), whatever order they are asked in.
TEST_F(CoreTest, ManyPublishedPortsAreFoundByName) {
  struct Wide : SystemGenComponent {
    explicit Wide(const sg::Params& p) : SystemGenComponent("wide", nullptr, p) {
      for (unsigned i = 0; i < 40; ++i) publishSlavePort("in" + std::to_string(i), in[i]);
      for (unsigned i = 0; i < 3; ++i) publishMasterPortIndex("arr", i, arr[i]);
    }
    PRCMU__Value in[40];
    PRCMU__Signal arr[3];
  };
  sg::Params p;
  Wide w(p);
  for (unsigned i = 40; i-- > 0;) EXPECT_EQ(w.findPort("in" + std::to_string(i)), &w.in[i]) << i;
  EXPECT_EQ(w.findPort("arr", 2), &w.arr[2]);
  EXPECT_EQ(w.findPort("$control"), &w.control_port);
  EXPECT_EQ(w.findPort("in40"), nullptr);
  EXPECT_EQ(w.publishedPorts().size(), 42u);
  EXPECT_EQ(w.in[39].debugName(), "wide.in39");
  EXPECT_EQ(w.arr[1].debugName(), "wide.arr[1]");
}

// An array published at once is what publishing it element by element
// gives: null elements left out (none at the end), clashes reported per
// element.
TEST_F(CoreTest, AnArrayPublishedAtOnceMatchesOneByOne) {
  struct Arrays : SystemGenComponent {
    explicit Arrays(const sg::Params& p) : SystemGenComponent("arrays", nullptr, p) {
      sg::Port* gaps[5] = {nullptr, &sig[0], nullptr, &sig[1], nullptr};
      publishPortArray("gaps", sg::PortDirection::Master, gaps, 5);
      publishSlavePort("single", val[0]);
      sg::Port* clash[2] = {&val[1], &val[2]};
      publishPortArray("single", sg::PortDirection::Slave, clash, 2);
      sg::Port* none[2] = {nullptr, nullptr};
      publishPortArray("none", sg::PortDirection::Slave, none, 2);
    }
    PRCMU__Signal sig[2];
    PRCMU__Value val[3];
  };
  sg::Params p;
  Arrays a(p);
  const sg::PublishedPort* gaps = a.findPublished("gaps");
  ASSERT_NE(gaps, nullptr);
  EXPECT_TRUE(gaps->is_array);
  EXPECT_EQ(gaps->elements, (std::vector<sg::Port*>{nullptr, &a.sig[0], nullptr, &a.sig[1]}));
  EXPECT_EQ(a.sig[1].debugName(), "arrays.gaps[3]");
  EXPECT_EQ(sg::error_count(), 2u);  // both elements of the clash
  EXPECT_EQ(a.findPublished("single")->elements, (std::vector<sg::Port*>{&a.val[0]}));
  EXPECT_EQ(a.findPublished("none"), nullptr);
}

TEST_F(CoreTest, ParameterSubsetsAndTextForms) {
  sg::Params p;
  p["a.size"] = 4096u;
  p["a.b.flag"] = true;
  p["ab.size"] = 1;
  p["top"] = "x";
  sg::Params a = p.getParamsFor("a");
  EXPECT_EQ(a.values().size(), 2u);
  EXPECT_EQ(*a.find("size"), "4096");
  EXPECT_EQ(*a.getParamsFor("b").find("flag"), "true");

  struct Case {
    const char* text;
    int64_t expect;
  } cases[] = {{"0x1F", 31}, {"017", 15}, {"42", 42}, {"-5", -5}, {"true", 1}, {"false", 0},
               {"", 99},     {"zz", 99},  {"0x", 99}, {"12abc", 99}, {"0xFFFFFFFFFFFFFFFF", -1}, {"0", 0}};
  for (const Case& c : cases) {
    sg::Params q;
    q["v"] = std::string(c.text);
    EXPECT_EQ(sg::GetParameterValue(q, "v", 99, INT64_MIN, INT64_MAX), c.expect) << c.text;
  }
  sg::Params empty;
  EXPECT_EQ(sg::GetParameterValue(empty, "v", 7, 0, 3), 7);  // absent: the default, unclamped
  sg::Params big;
  big["v"] = 100;
  EXPECT_EQ(sg::GetParameterValue(big, "v", 0, 0, 8), 8);
  EXPECT_EQ(sg::GetParameterValue(big, "v", 0, 0, -1), 100);  // max below min: no clamping
  EXPECT_EQ(sg::GetParameterValue(empty, "s", std::string("dflt")), "dflt");
  EXPECT_TRUE(static_cast<const sg::Params&>(p)["top"].get_value());
  EXPECT_FALSE(static_cast<const sg::Params&>(p)["none"].get_value());
}

TEST_F(CoreTest, PublishComponentPrefixesPathsAndFiltersHideOrRedefault) {
  static eslapi::CADITargetInfo_t info(0, "Leaf", "", "1.0", "leaf", "Other");
  static eslapi::CADIParameterInfo_t params[] = {
      {0x10000004, "size", eslapi::CADI_PARAM_INT, "Size", 0, INT64_MIN, INT64_MAX, 0, "0"},
      {0x10000006, "verbose", eslapi::CADI_PARAM_BOOL, "Verbose", 0, INT64_MIN, INT64_MAX, 0, "false"},
  };
  auto make = [] { return new sg::SimpleComponentFactory(&info, params, 2, nullptr); };
  struct Parent : sg::BasicComponentFactory {
    void dereference() override { delete this; }
    sg::ComponentBase* instantiate(const std::string&, sg::SimulationContext*, const sg::Params&) override {
      return nullptr;
    }
  };
  Parent parent;
  sg::ComponentFactory* leaf = make();
  parent.publishComponent(leaf, "child", true);
  parent.publishComponent(leaf, "hidden_own", false);
  leaf->dereference();
  ASSERT_EQ(parent.getTargetCount(), 1u);
  EXPECT_EQ(parent.getTargetInfo(0u)->instance_path, "child");
  EXPECT_EQ(parent.getTargetInfo("child")->info, &info);
  EXPECT_EQ(parent.getTargetInfo("Child"), nullptr);
  EXPECT_EQ(parent.getTargetInfo(1u), nullptr);

  struct F : sg::ParameterFilter {
    F() {
      entries_["size"] = {0x90000004, "size", eslapi::CADI_PARAM_INT, "Fixed", 0, INT64_MIN, INT64_MAX, 0, "0"};
      entries_["verbose"] = {0x10000006, "verbose", eslapi::CADI_PARAM_BOOL, "New", 0, INT64_MIN, INT64_MAX, 1, "true"};
    }
  } filter;
  std::vector<eslapi::CADIParameterInfo_t> out;
  filter.filter(params, 2, "", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_STREQ(out[0].name, "verbose");
  EXPECT_EQ(out[0].defaultValue, 1);
  out.clear();
  filter.filter(params, 2, "deeper", out);  // keys are plain names: a deeper target is left alone
  EXPECT_EQ(out.size(), 2u);
  sg::Params p;
  filter.override_default(p["verbose"], "verbose");
  filter.override_default(p["other"], "other");
  EXPECT_EQ(*p.find("verbose"), "1");
  EXPECT_FALSE(p.has("other"));
}

// Whether a filter touches a target's descriptions: only keys it holds, at
// the target's own path.
TEST_F(CoreTest, AFilterTellsWhetherItChangesATarget) {
  static eslapi::CADIParameterInfo_t params[] = {
      {0x10000004, "size", eslapi::CADI_PARAM_INT, "Size", 0, INT64_MIN, INT64_MAX, 0, "0"},
      {0x10000006, "verbose", eslapi::CADI_PARAM_BOOL, "Verbose", 0, INT64_MIN, INT64_MAX, 0, "false"},
  };
  struct F : sg::ParameterFilter {
    explicit F(const char* key) {
      if (key != nullptr) entries_[key] = {0x90000004, "size", eslapi::CADI_PARAM_INT, "", 0, 0, 0, 0, ""};
    }
  };
  EXPECT_FALSE(F(nullptr).changes(params, 2, ""));
  EXPECT_TRUE(F("verbose").changes(params, 2, ""));
  EXPECT_FALSE(F("verbose").changes(params, 1, ""));  // only the records given
  EXPECT_FALSE(F("verbose").changes(params, 2, "deeper"));
  EXPECT_TRUE(F("deeper.size").changes(params, 2, "deeper"));
  EXPECT_FALSE(F("size").changes(nullptr, 2, ""));
}

// Components share one property table until one of them writes its own.
TEST_F(CoreTest, PropertiesAreSharedUntilWritten) {
  auto table = std::make_shared<const sg::PropertyMap::Map>(
      sg::PropertyMap::Map{{"component_type", "Other"}, {"version", "1.0"}});
  sg::PropertyMap a, b, empty;
  a.share(table);
  b.share(table);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(&a.find("version")->second, &b.find("version")->second);
  b["version"] = "2.0";
  EXPECT_EQ(b.find("version")->second, "2.0");
  EXPECT_EQ(a.find("version")->second, "1.0");
  EXPECT_EQ(table->at("version"), "1.0");
  EXPECT_EQ(b.size(), 2u);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.find("version"), empty.end());
  empty["x"] = "y";
  EXPECT_EQ(empty.size(), 1u);
  b.share(table);  // starts over from the shared table
  EXPECT_EQ(b.find("version")->second, "1.0");
}

}  // namespace
