// The shared component skeleton: construction, $control, forwarding, reset
// order, properties, parameter accessors, debug port and debug view.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "catalogue/skeleton.h"
#include "common/or_gate8.h"
#include "model/factories.h"
#include "tests/support/harness.h"
#include "platform/sg_diag.h"

namespace PRCMU_NMS {
namespace {

std::vector<std::string>* g_log = nullptr;

sg::ComponentFactory* null_factory() { return nullptr; }

// A component of a test's own, made as a factory makes it: the object, then
// the skeleton's construction.
template <class T>
std::unique_ptr<T> make(const char* name, sg::SimulationContext* context, const sg::Params& params) {
  auto c = std::make_unique<T>(name, context, params);
  c->construct(params);
  return c;
}

// A leaf that records what reaches it.
class Component__Probe : public Skeleton<Component__Probe> {
 public:
  static constexpr const char* kClassName = "Component__Probe";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Probe>& rows() {
    static const ComponentRows<Component__Probe> r = [] {
      ComponentRows<Component__Probe> t("PORT_SPY");
      t.params = {{"verbose", &Component__Probe::verbose},
                  {"enabled", &Component__Probe::enabled},
                  {"ip_port", &Component__Probe::ip_port}};
      return t;
    }();
    return r;
  }
  void control_port__configure(const sg::Params& p) override {
    std::string values;
    for (const auto& v : p.values()) values += " " + v.first + "=" + v.second;
    g_log->push_back(getName() + ".configure" + values);
    Skeleton::control_port__configure(p);
  }
  void init() override { g_log->push_back(getName() + ".init"); }
  void interconnect() override { g_log->push_back(getName() + ".interconnect"); }
  void reset(int level) override { g_log->push_back(getName() + ".reset" + std::to_string(level)); }
  void loadApplicationFile(const std::string& name) override { g_log->push_back(getName() + ".load " + name); }
  void step() override { g_log->push_back(getName() + ".step"); }
  void disconnect() override { g_log->push_back(getName() + ".disconnect"); }
  void terminate() override { g_log->push_back(getName() + ".terminate"); }
  bool verbose = false;
  bool enabled = false;
  int32_t ip_port = 0;
};

// A composite with registers, typed parameters and three children, one of
// which cannot be created.
class Component__Box : public Skeleton<Component__Box> {
 public:
  static constexpr const char* kClassName = "Component__Box";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Box>& rows() {
    using C = Component__Box;
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("PRCMU");
      t.params = {{"prcmu_start", &C::prcmu_start}, {"ca53x4_start", &C::ca53x4_start},
                  {"sass_start", &C::sass_start},   {"size", &C::size},
                  {"ip_port", &C::port},            {"filename", &C::filename}};
      RegisterRow<C> a;
      a.offset = 0x0;
      a.name = "REG_A";
      a.reset_value = 0x11;
      a.word = word<&C::regs>(0);
      RegisterRow<C> b = a;
      b.offset = 0x4;
      b.name = "REG_B";
      b.reset_value = 0x22;
      b.word = word<&C::regs>(1);
      // An alias of REG_B: not listed, not restored by a reset.
      RegisterRow<C> alias = b;
      alias.offset = 0x8;
      alias.name = "REG_B_ALIAS";
      alias.kind = RegKind::Alias;
      alias.target = alias.word;
      alias.word = {};
      t.registers = {a, b, alias};
      t.own_children = {{"first", &harness::test_factory<Component__Probe>, nullptr},
                        {"broken", &null_factory, nullptr},
                        {"wrong", &harness::test_factory<Component__Probe>, nullptr},
                        {"last", &harness::test_factory<Component__Probe>, nullptr}};
      t.expected = {expect<Component__Probe>("first"), expect<Component__OrGate8>("wrong"),
                    expect<Component__Probe>("last")};
      return t;
    }();
    return r;
  }
  void reset(int level) override {
    seen_at_reset = {reg_a, reg_b};
    g_log->push_back("box.reset" + std::to_string(level));
    Skeleton::reset(level);
  }
  uint32_t prcmu_start = 0, ca53x4_start = 0, sass_start = 0;
  uint64_t size = 0;
  int32_t port = 0;
  std::string filename;
  uint32_t regs[2] = {0, 0};
  uint32_t& reg_a = regs[0];
  uint32_t& reg_b = regs[1];
  std::vector<uint32_t> seen_at_reset;
};

// A leaf that keeps the parameter set it was created with.
class Component__Recorder : public Skeleton<Component__Recorder> {
 public:
  static constexpr const char* kClassName = "Component__Recorder";
  Component__Recorder(const char* name, sg::SimulationContext* c, const sg::Params& p)
      : Skeleton(name, c, p), received(p) {}
  static const ComponentRows<Component__Recorder>& rows() {
    using C = Component__Recorder;
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("PORT_SPY");
      t.params = {{"verbose", &C::verbose}, {"enabled", &C::enabled}, {"ip_port", &C::ip_port}};
      return t;
    }();
    return r;
  }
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
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("PRCMU");
      t.params = {{"prcmu_start", &C::prcmu_start}, {"ca53x4_start", &C::ca53x4_start},
                  {"sass_start", &C::sass_start}};
      t.own_children = {{"tcm", &harness::test_factory<Component__Recorder>, "TCM_PRGM_of_ramdevice_fm_to_PRCMU"},
                        {"p2", &harness::test_factory<Component__Recorder>, "prcmu_p2_of_prcmu_p2_to_PRCMU"},
                        {"missing", &null_factory, "TCM_DATA_of_ramdevice_fm_to_PRCMU"},
                        {"state", &DeviceState_wr_GetFactory, nullptr}};
      t.expected = {expect<Component__Recorder>("tcm"), expect<Component__Recorder>("p2")};
      return t;
    }();
    return r;
  }
  uint32_t prcmu_start = 0, ca53x4_start = 0, sass_start = 0;
};

// Records TIMER_CMP_NBR (published with the maximum 8) as it stands between
// the first read of the parameters and their last write.
class Component__Bounded : public Skeleton<Component__Bounded> {
 public:
  static constexpr const char* kClassName = "Component__Bounded";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Bounded>& rows() {
    using C = Component__Bounded;
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("tbm");
      t.params = {{"verbose", &C::verbose}, {"start_tbm", &C::start_tbm}, {"TIMER_CMP_NBR", &C::cmp_nbr}};
      t.connect_ports = &C::connect_ports;
      return t;
    }();
    return r;
  }
  void connect_ports() { cmp_nbr_before_last_write = cmp_nbr; }
  bool verbose = false, start_tbm = false;
  uint32_t cmp_nbr = 0, cmp_nbr_before_last_write = 0;
};

// The same for a text parameter whose published default is not empty.
class Component__Fused : public Skeleton<Component__Fused> {
 public:
  static constexpr const char* kClassName = "Component__Fused";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Fused>& rows() {
    using C = Component__Fused;
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("SCR");
      t.params = {{"filename", &C::filename}, {"error_level", &C::error_level}, {"verbose", &C::verbose},
                  {"value", &C::value}};
      t.connect_ports = &C::connect_ports;
      return t;
    }();
    return r;
  }
  void connect_ports() { filename_before_last_write = filename; }
  std::string filename, filename_before_last_write;
  uint32_t error_level = 0, value = 0;
  bool verbose = false;
};

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    saved_if = zqm_tlm_message::tlm_message::m_global_message_if;
    zqm_tlm_message::tlm_message::m_global_message_if = nullptr;  // keep child errors off the console
    sg::set_diag_quiet(true);
  }
  void TearDown() override {
    zqm_tlm_message::tlm_message::m_global_message_if = saved_if;
    sg::set_diag_quiet(false);
    g_log = nullptr;
  }
  std::vector<std::string> log;
  zqm_tlm_message::message_if* saved_if = nullptr;
  sg::SimulationContext context;
};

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
  EXPECT_EQ(box.seen_at_reset, (std::vector<uint32_t>{0x11, 0x22}));
  EXPECT_EQ(log, (std::vector<std::string>{"box.reset2", "first.reset2", "last.reset2"}));
  box.reg_a = 0xAA;
  box.reset(0);  // as a reset the component asks for itself
  EXPECT_EQ(box.seen_at_reset, (std::vector<uint32_t>{0xAA, 0x22}));
}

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
  EXPECT_EQ(box.control_port__getProperty("no_such_key"), "");
  EXPECT_EQ(box.properties.size(), 21u);
  EXPECT_EQ(box.control_port__bypass("anything"), "");
  EXPECT_EQ(box.control_port__callSimEngine("x"), "");
}

TEST_F(SkeletonTest, ParametersTakeDefaultsAndAreClampedOnlyAtTheEnd) {
  sg::Params p;
  p["prcmu_start"] = "";
  p["ca53x4_start"] = "7";
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  EXPECT_EQ(box.prcmu_start, 0u);
  EXPECT_EQ(box.ca53x4_start, 7u);
  EXPECT_EQ(box.sass_start, 0u);
  EXPECT_EQ(box.paramNameToParamAccessFuncID("ca53x4_start"), 0x10000001u);
  EXPECT_EQ(box.paramNameToParamAccessFuncID(""), 0xFFFFFFFFu);
  EXPECT_EQ(box.paramNameToParamAccessFuncID("Verbose"), 0u);
}

TEST_F(SkeletonTest, AccessorsStoreByTypeAndReportUnknownIds) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  struct Case {
    uint32_t id;
    int64_t write;
    int64_t read_back;
  } cases[] = {
      {0x10000000, 0x123456789, 0x23456789},  // unsigned 32-bit keeps the low bits
      {0x10000004, 0x123456789, 0x123456789},  // unsigned 64-bit keeps everything
      {0x10000018, -1, -1},                    // signed 32-bit reads back sign-extended
      {0x10000001, -1, 0xFFFFFFFF},            // unsigned 32-bit reads back zero-extended
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box.parameter_write_func(c.id, &c.write), eslapi::CADI_STATUS_OK);
    int64_t v = 0;
    EXPECT_EQ(box.parameter_read_func(c.id, &v), eslapi::CADI_STATUS_OK);
    EXPECT_EQ(v, c.read_back) << std::hex << c.id;
  }
  auto probe_owner = make<Component__Probe>("probe", &context, p);
  Component__Probe& probe = *probe_owner;
  const int64_t two = 2;
  probe.parameter_write_func(0x10000006, &two);
  EXPECT_TRUE(probe.verbose);

  harness::TraceCapture traces;
  int64_t v = 0;
  EXPECT_EQ(box.parameter_write_func(0x10000099, &v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(box.parameter_read_func(0, &v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(box.parameter_read_func(0x10000009, &v), eslapi::CADI_STATUS_GeneralError);  // a text parameter
  EXPECT_EQ(box.parameter_write_func(0x10000099, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  std::string s;
  EXPECT_EQ(box.parameter_read_string_func(0x10000000, s), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(box.parameter_write_string_func(0x10000009, "img.bin"), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(box.parameter_read_string_func(0x10000009, s), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(s, "img.bin");
  EXPECT_EQ(traces.text(),
            "error: Component__Box::parameter_write_func: undefined parameter id '0x10000099'\n"
            "error: Component__Box::parameter_read_func: undefined parameter id '0x00000000'\n"
            "error: Component__Box::parameter_read_func: undefined parameter id '0x10000009'\n"
            "error: Component__Box::parameter_read_string_func: undefined parameter id '0x10000000'\n");
}

TEST_F(SkeletonTest, DebugPortListsParameterDescriptions) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  eslapi::CADIParameterInfo_t out[10];
  uint32_t n = 99;
  EXPECT_EQ(box.cadiPort__GetParameters(1, 10, &n, out), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, 2u);
  EXPECT_STREQ(out[0].name, "ca53x4_start");
  EXPECT_EQ(box.cadiPort__GetParameters(3, 10, &n, out), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(box.cadiPort__GetParameters(0, 10, nullptr, out), eslapi::CADI_STATUS_IllegalArgument);
  n = 5;
  EXPECT_EQ(box.cadiPort__GetParameters(0, 10, &n, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(box.cadiPort__GetParameterInfo("sass_start", out), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(out[0].id, 0x10000002u);
  EXPECT_EQ(box.cadiPort__GetParameterInfo("Sass_start", out), eslapi::CADI_STATUS_GeneralError);
  std::string v;
  EXPECT_EQ(box.cadiPort__GetProperty("version", v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, "3.5");
  EXPECT_EQ(box.cadiPort__GetProperty("nope", v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(v, "");
  box.cadiPort__LoadApplicationFile("app.elf");
  box.cadiPort__LoadApplicationFile("app.elf");
  std::map<std::string, std::string> apps{{"stale", "x"}};
  box.cadiPort__GetApplicationsAndCommandLineParams(apps);
  EXPECT_EQ(apps, (std::map<std::string, std::string>{{"app.elf", ""}}));
}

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

TEST_F(SkeletonTest, EveryLifecycleEntryReachesTheChildrenInOrderWithItsArgument) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(box.control_port);
  sg::Params cfg;
  cfg["first.verbose"] = "1";
  cfg["last.ip_port"] = "7";
  cfg["last.x.y"] = "2";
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
  const uint64_t undefined = sg::undefined_behaviour_count();
  EXPECT_EQ(host.getProperty("version"), "3.5");
  EXPECT_EQ(host.getProperty("no_such_key"), "");
  EXPECT_EQ(host.bypass("GetFeatures"), "");
  EXPECT_EQ(host.callSimEngine("run"), "");
  host.run();
  host.stop();
  host.idle();
  host.quit();
  host.setSimulationEngine(nullptr);
  host.message("hello", 1);
  EXPECT_EQ(sg::undefined_behaviour_count(), undefined);
  EXPECT_EQ(box.properties.size(), 21u);
  EXPECT_TRUE(log.empty());  // the service behaviours reach no child
  EXPECT_EQ(box.cadi(), nullptr);
}

TEST_F(SkeletonTest, BothReadsTakeThePublishedDefaultAndOnlyTheLastOneClamps) {
  const struct {
    const char* text;  // nullptr: absent
    uint32_t before_last_write;
    uint32_t stored;
  } numbers[] = {{nullptr, 5, 5}, {"", 5, 5}, {"3", 3, 3}, {"20", 20, 8}, {"0x10", 16, 8}};
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.text ? c.text : "(absent)");
    sg::Params p;
    if (c.text) p["TIMER_CMP_NBR"] = c.text;
    auto b_owner = make<Component__Bounded>("b", &context, p);
    Component__Bounded& b = *b_owner;
    EXPECT_EQ(b.cmp_nbr_before_last_write, c.before_last_write);
    EXPECT_EQ(b.cmp_nbr, c.stored);
  }
  const struct {
    const char* text;
    const char* stored;
  } texts[] = {{nullptr, "fuse_config.txt"}, {"", "fuse_config.txt"}, {"my_fuses.txt", "my_fuses.txt"}};
  for (const auto& c : texts) {
    SCOPED_TRACE(c.text ? c.text : "(absent)");
    sg::Params p;
    if (c.text) p["filename"] = c.text;
    auto f_owner = make<Component__Fused>("f", &context, p);
    Component__Fused& f = *f_owner;
    EXPECT_EQ(f.filename_before_last_write, c.stored);
    EXPECT_EQ(f.filename, c.stored);
  }
  sg::Params p;
  p["ca53x4_start"] = "";
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  EXPECT_EQ(box.ca53x4_start, 15u);
}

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
    for (const auto& v : c.given) p.set(v.first, v.second);
    auto parent_owner = make<Component__Parent>("parent", &context, p);
    Component__Parent& parent = *parent_owner;
    auto* tcm = parent.child_as<Component__Recorder>("tcm");
    auto* p2 = parent.child_as<Component__Recorder>("p2");
    ASSERT_NE(tcm, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(tcm->received.values(), c.tcm);
    EXPECT_EQ(p2->received.values(), c.p2);
  }
}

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
    EXPECT_EQ(parent.cadi_map.at("parent"), parent.cadi());
    EXPECT_EQ(parent.cadi_map.at("parent.tcm"), tcm->cadi());
    EXPECT_EQ(tcm->cadi_map.at("tcm"), tcm->cadi());
    EXPECT_TRUE(parent.cadi_map.count("parent.state"));
    EXPECT_TRUE(parent.cadi_map.count("parent.state.port_spy"));
    EXPECT_FALSE(parent.cadi_map.count("parent.missing"));
    // A proxy for each filtered child that has a view, none for the missing one.
    EXPECT_NE(parent.parameterProxy(0), nullptr);
    EXPECT_NE(parent.parameterProxy(1), nullptr);
    EXPECT_EQ(parent.parameterProxy(2), nullptr);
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
  host2.populateCADIMap(before, "");
  host2.configure(p);
  EXPECT_EQ(early.cadi_map.at("early"), early.cadi());
  EXPECT_NE(early.cadi_map.at("early.tcm"), nullptr);
  EXPECT_NE(early.parameterProxy(0), nullptr);
  host2.terminate();
}

TEST_F(SkeletonTest, ParameterProxyForwardsToTheChildThroughTheFilter) {
  sg::Params p;
  auto parent_owner = make<Component__Parent>("parent", &context, p);
  Component__Parent& parent = *parent_owner;
  PRCMU__Builtin__ControlProtocol host;
  host.connectTo(parent.control_port);
  host.configure(p);
  auto* tcm = parent.child_as<Component__Recorder>("tcm");
  ASSERT_NE(tcm, nullptr);
  EXPECT_TRUE(parent.ForwardParameterValueToSubcomponent(parent.parameterProxy(0), "ip_port", 6000, nullptr));
  EXPECT_EQ(tcm->ip_port, 6000);
  EXPECT_FALSE(parent.ForwardParameterValueToSubcomponent(parent.parameterProxy(0), "no_such", 1, "x"));
  EXPECT_FALSE(parent.ForwardParameterValueToSubcomponent(nullptr, "ip_port", 1, nullptr));
  host.terminate();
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

// The factory runs the construction once; a second call changes nothing.
TEST_F(SkeletonTest, ConstructionRunsOnceFromTheFactory) {
  sg::Params p;
  sg::ComponentFactory* f = harness::test_factory<Component__Box>();
  std::unique_ptr<sg::ComponentBase> obj(f->instantiate("box", &context, p));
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
}  // namespace PRCMU_NMS
