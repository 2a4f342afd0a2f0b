// What the skeleton's tests share: the fixture, the log the test components
// write to, and the components most tests use (a composite with registers and
// parameters whose children are probes).  Each test file adds the components
// only its tests use: every component class is a whole skeleton for the
// compiler to instantiate.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/skeleton.h"
#include "common/or_gate8.h"
#include "platform/sg_diag.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace skeleton_test {

inline std::vector<std::string>* g_log = nullptr;

inline sg::ComponentFactory* null_factory() { return nullptr; }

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

}  // namespace skeleton_test
}  // namespace PRCMU_NMS
