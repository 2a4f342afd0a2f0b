// The shared component skeleton: construction, $control, forwarding, reset
// order, properties, parameter accessors, debug port and debug view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/factories.h"
#include "catalogue/skeleton.h"
#include "common/or_gate8.h"
#include "platform/sg_diag.h"

namespace PRCMU_NMS {
namespace {

std::vector<std::string>* g_log = nullptr;

sg::ComponentFactory* null_factory() { return nullptr; }

// A leaf that records what reaches it.
class Component__Probe : public Skeleton<Component__Probe> {
 public:
  static constexpr const char* kClassName = "Component__Probe";
  Component__Probe(const char* name, sg::SimulationContext* c, const sg::Params& p) : Skeleton(name, c, p) {
    construct(p);
  }
  static const ComponentSpec<Component__Probe>& spec() {
    static const ComponentSpec<Component__Probe> s{
        "PORT_SPY",
        {{"verbose", &Component__Probe::verbose}, {"enabled", &Component__Probe::enabled},
         {"ip_port", &Component__Probe::ip_port}},
        {},
        {}};
    return s;
  }
  void init() { g_log->push_back(getName() + ".init"); }
  void reset(int level) { g_log->push_back(getName() + ".reset" + std::to_string(level)); }
  bool verbose = false;
  bool enabled = false;
  int32_t ip_port = 0;
};

struct ProbeFactory : sg::BasicComponentFactory {
  void dereference() override { delete this; }
  sg::ComponentBase* instantiate(const std::string& n, sg::SimulationContext* c, const sg::Params& p) override {
    return new Component__Probe(n.c_str(), c, p);
  }
};
sg::ComponentFactory* probe_factory() { return new ProbeFactory(); }

// A composite with registers, typed parameters and three children, one of
// which cannot be created.
class Component__Box : public Skeleton<Component__Box> {
 public:
  static constexpr const char* kClassName = "Component__Box";
  Component__Box(const char* name, sg::SimulationContext* c, const sg::Params& p) : Skeleton(name, c, p) {
    construct(p);
  }
  static const ComponentSpec<Component__Box>& spec() {
    static const ComponentSpec<Component__Box> s{
        "PRCMU",
        {{"prcmu_start", &Component__Box::prcmu_start},
         {"ca53x4_start", &Component__Box::ca53x4_start},
         {"sass_start", &Component__Box::sass_start},
         {"size", &Component__Box::size},
         {"ip_port", &Component__Box::port},
         {"filename", &Component__Box::filename}},
        {{0x0, "REG_A", 0x11, &Component__Box::reg_a}, {0x4, "REG_B", 0x22, &Component__Box::reg_b}},
        {{"first", &probe_factory, nullptr, &is_a<Component__Probe>},
         {"broken", &null_factory, nullptr, nullptr},
         {"wrong", &probe_factory, nullptr, &is_a<Component__OrGate8>},
         {"last", &probe_factory, nullptr, &is_a<Component__Probe>}}};
    return s;
  }
  void reset(int level) {
    seen_at_reset = {reg_a, reg_b};
    g_log->push_back("box.reset" + std::to_string(level));
    Skeleton::reset(level);
  }
  uint32_t prcmu_start = 0, ca53x4_start = 0, sass_start = 0;
  uint64_t size = 0;
  int32_t port = 0;
  std::string filename;
  uint32_t reg_a = 0, reg_b = 0;
  std::vector<uint32_t> seen_at_reset;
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
  Component__Box box("box", &context, p);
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
  Component__Box box("box", &context, p);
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
  Component__Box box("box", &context, p);
  Component__OrGate8 gate("gate", &context, p);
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
  EXPECT_TRUE(box.control_port.configure.isLocalOnly());
  EXPECT_TRUE(box.control_port.bypass.isLocalOnly());
  EXPECT_FALSE(box.control_port.step.isLocalOnly());
}

TEST_F(SkeletonTest, ParametersTakeDefaultsAndAreClampedOnlyAtTheEnd) {
  sg::Params p;
  p["prcmu_start"] = "";
  p["ca53x4_start"] = "7";
  Component__Box box("box", &context, p);
  EXPECT_EQ(box.prcmu_start, 0u);
  EXPECT_EQ(box.ca53x4_start, 7u);
  EXPECT_EQ(box.sass_start, 0u);
  EXPECT_EQ(box.paramNameToParamAccessFuncID("ca53x4_start"), 0x10000001u);
  EXPECT_EQ(box.paramNameToParamAccessFuncID(""), 0xFFFFFFFFu);
  EXPECT_EQ(box.paramNameToParamAccessFuncID("Verbose"), 0u);
}

TEST_F(SkeletonTest, AccessorsStoreByTypeAndReportUnknownIds) {
  sg::Params p;
  Component__Box box("box", &context, p);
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
  Component__Probe probe("probe", &context, p);
  const int64_t two = 2;
  probe.parameter_write_func(0x10000006, &two);
  EXPECT_TRUE(probe.verbose);

  testing::internal::CaptureStdout();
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
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error: Component__Box::parameter_write_func: undefined parameter id '0x10000099'\n"
            "error: Component__Box::parameter_read_func: undefined parameter id '0x00000000'\n"
            "error: Component__Box::parameter_read_func: undefined parameter id '0x10000009'\n"
            "error: Component__Box::parameter_read_string_func: undefined parameter id '0x10000000'\n");
}

TEST_F(SkeletonTest, DebugPortListsParameterDescriptions) {
  sg::Params p;
  Component__Box box("box", &context, p);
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
  Component__Box box("box", &context, p);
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
  Component__OrGate8 gate("gate", &context, p);
  EXPECT_TRUE(gate.parameterInfos().empty());
  testing::internal::CaptureStdout();
  int64_t v = 0;
  EXPECT_EQ(gate.parameter_read_func(0x10000006, &v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error: Component__OrGate8::parameter_read_func: undefined parameter id '0x10000006'\n");
}

}  // namespace
}  // namespace PRCMU_NMS
