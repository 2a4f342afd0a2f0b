// Every model type through its factory: catalogue ids follow the global index,
// every published parameter is bound to a member and every binding is
// published, register rows are unique per offset and direction, the published
// ports are those of the port rows (name, direction, element count, protocol,
// in row order), and building the type reports no diagnostic (a row naming a
// port, child or window target that does not exist is reported).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_data.h"
#include "clock_reset/pmb.h"
#include "clock_reset/prcmu_clkctrl.h"
#include "clock_reset/prcmu_reset_ctrl.h"
#include "common/device_state_wr.h"
#include "common/or_gate8.h"
#include "common/port_spy.h"
#include "common/ram_device.h"
#include "common/ramdevice_fm.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "cpu_periph/periph_prcmu.h"
#include "cpu_periph/rtc.h"
#include "cpu_periph/rtt.h"
#include "cpu_periph/scr.h"
#include "model/factories.h"
#include "platform/sg_diag.h"
#include "prcmu_reg/prcmu_reg.h"
#include "service/attention_slave.h"
#include "service/prcmu_p1.h"
#include "service/rng.h"
#include "service/sec_watchdog.h"
#include "shared_periph/icn_tracker.h"
#include "shared_periph/ioctrl.h"
#include "shared_periph/prcmu_p2.h"
#include "shared_periph/pwl.h"
#include "shared_periph/thsens.h"
#include "timebase/comparator.h"
#include "timebase/tbm.h"
#include "timebase/tcomp.h"
#include "top/prcmu.h"
#include "wakeup/swedu.h"
#include "wakeup/swedu_ss.h"

namespace PRCMU_NMS {
namespace {

// What the checks need of a type's class, read through the class once so that
// the checks themselves are compiled once for all types: the rows, and what
// the component answers as that class.
struct PortFacts {
  const char* name;
  sg::PortDirection direction;
  bool array;
  unsigned count;
  std::vector<sg::Port*> members;  // the member port of each element; empty for an owned port
  PortProto owned_protocol;
};
struct RegisterFacts {
  const char* name;
  uint32_t offset;
  bool readable;
  bool writable;
};
struct ClassFacts {
  bool of_class = false;  // the object is of the type's class; nothing else is filled otherwise
  const char* rows_type = nullptr;
  std::vector<PortFacts> published;  // the published port rows, in row order
  std::vector<std::pair<std::string, uint32_t>> bound;  // each parameter binding and its accessor id
  std::vector<RegisterFacts> registers;
};

template <class C>
ClassFacts facts_of(sg::ComponentBase* obj) {
  ClassFacts f;
  C* c = dynamic_cast<C*>(obj);
  if (c == nullptr) return f;
  f.of_class = true;
  f.rows_type = C::rows().type;
  for (const auto& r : C::rows().ports) {
    if (!r.published) continue;
    PortFacts p{r.name, r.direction, r.array, r.count, {}, r.owned_protocol};
    if (r.member != nullptr)
      for (unsigned k = 0; k < r.count; ++k) p.members.push_back(r.member(*c, k));
    f.published.push_back(std::move(p));
  }
  for (const auto& b : C::rows().params) f.bound.emplace_back(b.name, c->paramNameToParamAccessFuncID(b.name));
  for (const auto& r : C::rows().registers) f.registers.push_back({r.name, r.offset, r.readable(), r.writable()});
  return f;
}

void check_ports(const sg::ComponentBase& c, const std::vector<PortFacts>& published) {
  // The component's own "$control" comes first, then the rows in order.
  const std::vector<sg::PublishedPort>& ports = c.publishedPorts();
  ASSERT_EQ(ports.size(), published.size() + 1);
  EXPECT_EQ(ports[0].name, "$control");
  for (size_t i = 0; i < published.size(); ++i) {
    const PortFacts& r = published[i];
    const sg::PublishedPort& p = ports[i + 1];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(p.name, r.name);
    EXPECT_EQ(p.direction, r.direction);
    EXPECT_EQ(p.is_array, r.array);
    ASSERT_EQ(p.elements.size(), r.count);
    for (unsigned k = 0; k < r.count; ++k) {
      ASSERT_NE(p.elements[k], nullptr) << k;
      EXPECT_EQ(p.protocol, p.elements[k]->protocol());
      if (!r.members.empty()) {
        EXPECT_EQ(p.elements[k], r.members[k]) << k;
      } else {
        const std::unique_ptr<sg::Port> fresh = make_protocol_port(r.owned_protocol);
        EXPECT_STREQ(p.elements[k]->protocol(), fresh->protocol()) << k;
      }
    }
  }
}

void check_type(const char* type, FactoryFn factory, ClassFacts (*facts_of_class)(sg::ComponentBase*)) {
  SCOPED_TRACE(type);
  const catalogue::TypeRow* t = catalogue::find_type(type);
  ASSERT_NE(t, nullptr);
  for (size_t i = 0; i < t->param_count; ++i)
    EXPECT_STREQ(catalogue::kGlobalParamNames[t->params[i].index], t->params[i].name);

  sg::SimulationContext context;
  sg::Params params;
  const uint64_t errors_before = sg::error_count();
  sg::ComponentFactory* f = factory();
  sg::ComponentBase* obj = f->instantiate("inst", &context, params);
  f->dereference();
  EXPECT_EQ(sg::error_count(), errors_before) << "building the type reported a diagnostic";
  ASSERT_NE(obj, nullptr);
  const ClassFacts c = facts_of_class(obj);
  ASSERT_TRUE(c.of_class);
  EXPECT_EQ(obj->getClassName(), std::string("Component__") + type);
  EXPECT_STREQ(c.rows_type, type);
  check_ports(*obj, c.published);

  std::set<std::string> bound;
  for (const auto& b : c.bound) bound.insert(b.first);
  std::set<std::string> published;
  for (size_t i = 0; i < t->param_count; ++i) published.insert(t->params[i].name);
  if (t->publishes) {
    EXPECT_EQ(bound, published);
  } else {
    EXPECT_TRUE(published.empty());
  }
  for (const auto& b : c.bound) EXPECT_EQ(b.second & 0xF0000000u, 0x10000000u) << b.first;
  std::set<std::pair<uint32_t, bool>> served;
  for (const RegisterFacts& r : c.registers) {
    if (r.readable) {
      EXPECT_TRUE(served.insert({r.offset, false}).second) << r.name << " read";
    }
    if (r.writable) {
      EXPECT_TRUE(served.insert({r.offset, true}).second) << r.name << " write";
    }
  }
  delete obj;
}

TEST(Conformance, EveryTypeThroughItsFactory) {
  zqm_tlm_message::message_if* saved = zqm_tlm_message::tlm_message::m_global_message_if;
  zqm_tlm_message::tlm_message::m_global_message_if = nullptr;
#define PRCMU_CHECK_TYPE(T) check_type(#T, &T##_GetFactory, &facts_of<Component__##T>);
  PRCMU_MODEL_TYPES(PRCMU_CHECK_TYPE)
#undef PRCMU_CHECK_TYPE
  zqm_tlm_message::tlm_message::m_global_message_if = saved;
}

}  // namespace
}  // namespace PRCMU_NMS
