// A whole model built through its factory; the probes and the route tracer
// come from the shared harness.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/factories.h"
#include "platform/protocols.h"
#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/pv_types.h"
#include "platform/register_bank.h"
#include "platform/sg_component.h"
#include "platform/sg_diag.h"
#include "platform/tlm_message.h"
#include "tests/support/harness.h"
#include "tests/top/fuse_file.h"
#include "top/prcmu.h"

namespace top_test {

using PRCMU_NMS::Component__PRCMU;

const pv::MemoryAttributes kSecure(false, false, 0);
const pv::MemoryAttributes kNormal(true, false, 0);

inline pv::MemoryAttributes master(bool normal, uint32_t code) { return pv::MemoryAttributes(normal, false, code << 16); }

// The fuse file, made once per test program and removed at its end.
inline const std::string& fuse_file() {
  static const harness::TempFile file(kFuseText);
  return file.path();
}

// The parameters with the fuse file named, unless they name one already.
inline sg::Params with_fuse_file(sg::Params params) {
  if (!params.has("periph_prcmu.SCR.filename")) params["periph_prcmu.SCR.filename"] = fuse_file();
  return params;
}

// Route tracing and connection checks come from the harness.
using harness::Arrival;
using harness::arrival;
using harness::same_connection;

// The model built through the exported factory, with its lifecycle run up to
// reset.
class TopTest : public testing::Test {
 protected:
  // A CAF bank in its starting state (every master may read and write
  // everywhere) is installed; tests replace or remove it.
  void SetUp() override {
    saved_bank_ = prcmu_ahb_caf_rbank;
    caf_bank_ = zqm_tlm_register_bank::make_caf_register_bank();
    prcmu_ahb_caf_rbank = caf_bank_.get();
  }
  void TearDown() override {
    top_.reset();
    prcmu_ahb_caf_rbank = saved_bank_;
  }

  Component__PRCMU& build(const sg::Params& given = sg::Params()) {
    const sg::Params params = with_fuse_file(given);
    sg::ComponentFactory* f = PRCMU_NMS::PRCMU_GetFactory();
    sg::ComponentBase* c = f->instantiate("PRCMU", &context_, params);
    f->dereference();
    top_.reset(dynamic_cast<Component__PRCMU*>(c));
    EXPECT_NE(top_, nullptr);
    top_->control_port.configure(params);
    top_->control_port.init();
    top_->control_port.interconnect();
    top_->control_port.reset(0);
    return *top_;
  }

  sg::Port* port(const std::string& instance, const char* name, unsigned index = 0) {
    return top_->port_of(instance, name, index);
  }
  // True when the top joins `p` to nothing: no published port of the top or
  // of any of its children besides `p` shares its connection (ports inside an
  // assembly do not count).
  bool open_at_top(sg::Port* p) {
    std::set<sg::Port*> visible;
    auto add = [&visible](const sg::ComponentBase& c) {
      for (const sg::PublishedPort& pub : c.publishedPorts())
        for (sg::Port* e : pub.elements) visible.insert(e);
    };
    add(*top_);
    for (sg::ComponentBase* c : top_->children()) add(*c);
    for (sg::Port* q : p->connection())
      if (q != p && visible.count(q) != 0) return false;
    return true;
  }
  // Sends a state on a port of a child (or of the top for "").
  void send(const std::string& instance, const char* name, unsigned index, sg::Signal::State s) {
    auto* p = dynamic_cast<PRCMU_NMS::PRCMU__Signal*>(port(instance, name, index));
    ASSERT_NE(p, nullptr) << instance << "." << name << "[" << index << "]";
    p->setValue(s);
  }
  void send_value(const std::string& instance, const char* name, uint32_t v) {
    auto* p = dynamic_cast<PRCMU_NMS::PRCMU__Value*>(port(instance, name, 0));
    ASSERT_NE(p, nullptr) << instance << "." << name;
    p->setValue(v);
  }

  sg::SimulationContext context_;
  std::unique_ptr<zqm_tlm_register_bank::tlm_register_bank> caf_bank_;
  std::unique_ptr<Component__PRCMU> top_;
  harness::MessageCapture messages_;

 private:
  zqm_tlm_register_bank::tlm_register_bank* saved_bank_ = nullptr;
};

}  // namespace top_test
