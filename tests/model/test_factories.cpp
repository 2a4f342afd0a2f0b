// Factories and the published catalogue.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "catalogue/catalogue_data.h"
#include "catalogue/component_factory.h"
#include "catalogue/filters.h"
#include "model/factories.h"

namespace {

using namespace PRCMU_NMS;

// Looks up the entries that factories publish, by index or by instance path, and compares what a
// parent shows of its children with what the children publish themselves. publishComponent passes
// a child's records on as they are, while publishSubComponent takes a filter that can hide
// parameters or change their defaults, and copies records where the filter changes something. That
// is why many checks compare pointers and not contents. A FactoryHolder gives back the reference
// it was handed when it goes out of scope, so a reference belongs in one holder only.
struct FactoryHolder {
  explicit FactoryHolder(sg::ComponentFactory* f) : f(f) {}
  ~FactoryHolder() { f->dereference(); }
  sg::ComponentFactory* operator->() const { return f; }
  sg::ComponentFactory* f;
};

TEST(Factories, OwnEntryFirstAndLookupsOutOfRangeAreNull) {
  for (FactoryFn fn : {&STUB_FM_GetFactory, &DeviceState_wr_GetFactory, &PRCMU_GetFactory, &prcmu_p1_GetFactory}) {
    FactoryHolder f(fn());
    const unsigned n = f->getTargetCount();
    ASSERT_GT(n, 0u);
    // Valid indices run from 0 to n - 1; one past the end gives null instead of failing.
    EXPECT_EQ(f->getTargetInfo(n), nullptr);
    // The empty path names the factory's own entry, and both lookups must return the same object,
    // not just equal contents.
    EXPECT_EQ(f->getTargetInfo(0u), f->getTargetInfo(std::string()));
    EXPECT_EQ(f->getTargetInfo(0u)->instance_path, "");
  }
}

// A type may publish no entry at all, not even its own, so index 0 and the empty path can both
// give null and a caller has to check.
TEST(Factories, ComparatorAndOrGatePublishNothing) {
  for (FactoryFn fn : {&comparator_GetFactory, &OrGate8_GetFactory}) {
    FactoryHolder f(fn());
    EXPECT_EQ(f->getTargetCount(), 0u);
    EXPECT_EQ(f->getTargetInfo(0u), nullptr);
    EXPECT_EQ(f->getTargetInfo(std::string()), nullptr);
  }
}

TEST(Factories, TwoFactoriesHaveTheirOwnListsOverSharedRecords) {
  FactoryHolder a(STUB_FM_GetFactory());
  FactoryHolder b(STUB_FM_GetFactory());
  EXPECT_NE(a.f, b.f);
  sg::TargetInfo* ea = a->getTargetInfo(0u);
  sg::TargetInfo* eb = b->getTargetInfo(0u);
  // The entry objects belong to one factory each, but the records they point to are common to
  // both. Changing a record through one factory would therefore show in the other, which is why
  // filtering has to work on copies.
  EXPECT_NE(ea, eb);
  EXPECT_EQ(ea->info, eb->info);
  EXPECT_EQ(ea->parameter_info, eb->parameter_info);
  EXPECT_EQ(a->getTargetCount(), b->getTargetCount());
}

TEST(Factories, DeviceStateCatalogueAndExactPaths) {
  FactoryHolder f(DeviceState_wr_GetFactory());
  ASSERT_EQ(f->getTargetCount(), 2u);
  EXPECT_EQ(f->getTargetInfo(0u)->parameter_count, 10u);
  sg::TargetInfo* spy = f->getTargetInfo(std::string("port_spy"));
  ASSERT_NE(spy, nullptr);
  EXPECT_STREQ(spy->info->targetName, "PORT_SPY");
  EXPECT_EQ(spy->parameter_count, 3u);
  // Paths match exactly: a different case or a trailing dot finds nothing.
  EXPECT_EQ(f->getTargetInfo(std::string("Port_spy")), nullptr);
  EXPECT_EQ(f->getTargetInfo(std::string("port_spy.")), nullptr);
}

TEST(Factories, TopCatalogueCoversTheWholeTree) {
  FactoryHolder f(PRCMU_GetFactory());
  std::set<std::string> model_types;
  for (size_t i = 0; i < catalogue::kTypeCount; ++i) model_types.insert(catalogue::kTypes[i].type);
  unsigned own = 0;
  // Only entries whose target name is in the type table are counted, so the tree may hold further
  // entries beyond these 79.
  for (unsigned i = 0; i < f->getTargetCount(); ++i)
    if (model_types.count(f->getTargetInfo(i)->info->targetName)) ++own;
  EXPECT_EQ(own, 79u);
  const char* paths[] = {"TCM_PRGM", "TCM_PRGM.bus_slave", "prcmu_p2.PRCMU_REG", "prcmu_p2.THSENS_1",
                         "prcmu_p1.SWEDU_SS.SWEDU_15", "periph_prcmu.RTT1.ip_state.port_spy", "M4_HUB"};
  for (const char* p : paths) EXPECT_NE(f->getTargetInfo(std::string(p)), nullptr) << p;
  // A path without an entry gives null. The factories of comparator and OrGate8 publish none, as
  // tested above.
  EXPECT_EQ(f->getTargetInfo(std::string("prcmu_p1.OrGateTBM_FUNC")), nullptr);
  EXPECT_EQ(f->getTargetInfo(std::string("prcmu_p1.TBM_FUNC.CMP_0")), nullptr);
  // The top's own entry and the order of the first entries.
  EXPECT_STREQ(f->getTargetInfo(0u)->info->targetName, "PRCMU");
  EXPECT_EQ(f->getTargetInfo(0u)->parameter_count, 3u);
  // rfind with start position 0 is a prefix test, so a path below M4_HUB would pass too.
  EXPECT_EQ(f->getTargetInfo(1u)->instance_path.rfind("M4_HUB", 0), 0u);
}

// Returns null for a name that is not listed, which is how the tests below see that a parameter is
// hidden. The search stops at parameter_count, so it does not reach the terminator record and does
// not touch parameter_info when the count is 0. The entry itself must not be null.
const eslapi::CADIParameterInfo_t* param(sg::TargetInfo* t, const char* name) {
  for (uint32_t i = 0; i < t->parameter_count; ++i)
    if (std::string(t->parameter_info[i].name) == name) return &t->parameter_info[i];
  return nullptr;
}

TEST(Factories, FiltersHideFixedAndRedefaultParameters) {
  {
    // The PWL's bus slave: its only parameter is fixed, so nothing is shown.
    FactoryHolder pwl(PWL_GetFactory());
    sg::TargetInfo* bs = pwl->getTargetInfo(std::string("busslave"));
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->parameter_count, 0u);
    // With everything filtered out there is no list at all, not even a terminator, so the count
    // has to be checked before the list is used.
    EXPECT_EQ(bs->parameter_info, nullptr);
    EXPECT_EQ(bs->info->numberOfParameters, 0u);
    // The state wrapper of the PWL hides kernel_clock_sensitive only.
    sg::TargetInfo* ip = pwl->getTargetInfo(std::string("ip_state"));
    ASSERT_NE(ip, nullptr);
    // The type itself publishes 10 parameters; one is hidden, which leaves 9.
    EXPECT_EQ(ip->parameter_count, 9u);
    EXPECT_EQ(param(ip, "kernel_clock_sensitive"), nullptr);
    // The wrapper's own spy is published unfiltered.
    ASSERT_NE(pwl->getTargetInfo(std::string("ip_state.port_spy")), nullptr);
  }
  FactoryHolder p2(prcmu_p2_GetFactory());
  sg::TargetInfo* io = p2->getTargetInfo(std::string("IOCTRL_0"));
  ASSERT_NE(io, nullptr);
  const eslapi::CADIParameterInfo_t* base = param(io, "ioctrl_base");
  ASSERT_NE(base, nullptr);
  // A new default has to reach both the number and its text form, or the two would disagree.
  EXPECT_EQ(base->defaultValue, 384);
  EXPECT_STREQ(base->defaultString, "384");
  EXPECT_EQ(base->id, 0x10000022u);
  // The same 15 as in the type's own entry: changing a default hides nothing.
  EXPECT_EQ(io->parameter_count, 15u);
  sg::TargetInfo* rst = p2->getTargetInfo(std::string("RST_CTRL"));
  ASSERT_NE(rst, nullptr);
  EXPECT_EQ(param(rst, "ca53x4_start"), nullptr);
  EXPECT_EQ(param(rst, "verbose"), nullptr);

  FactoryHolder top(PRCMU_GetFactory());
  sg::TargetInfo* tcm = top->getTargetInfo(std::string("TCM_PRGM"));
  ASSERT_NE(tcm, nullptr);
  EXPECT_EQ(param(tcm, "size"), nullptr);
  const eslapi::CADIParameterInfo_t* init_mem = param(tcm, "init_mem");
  ASSERT_NE(init_mem, nullptr);
  EXPECT_EQ(init_mem->defaultValue, 0);
  EXPECT_STREQ(init_mem->defaultString, "0");
}

TEST(Factories, EntriesOutliveTheChildFactoryThatMadeThem) {
  FactoryHolder parent(PWL_GetFactory());
  sg::TargetInfo* ip = parent->getTargetInfo(std::string("ip_state"));
  // The sub-factories used while publishing are gone; the filtered copies stay.
  ASSERT_NE(ip, nullptr);
  // The target name is still the child's, while the count of 9 instead of 10 shows that this is
  // the filtered copy and not the shared record.
  EXPECT_STREQ(ip->info->targetName, "DeviceState_wr");
  EXPECT_EQ(ip->info->numberOfParameters, 9u);
}

TEST(Factories, PublishSubComponentWithEmptyFilterSharesTheRecords) {
  // Overrides nothing, so publishing through it must give the same entries as publishComponent.
  struct Empty : sg::ParameterFilter {};
  struct Parent : ComponentFactoryBase {
    void dereference() override { delete this; }
    sg::ComponentBase* instantiate(const std::string&, sg::SimulationContext*, const sg::Params&) override {
      return nullptr;
    }
  };
  // These parents live on the stack although dereference() deletes the object, so they must not be
  // put in a FactoryHolder.
  Parent a, b;
  FactoryHolder sub(DeviceState_wr_GetFactory());
  a.publishSubComponent(sub.f, "x", true, Empty());
  b.publishComponent(sub.f, "x", true);
  ASSERT_EQ(a.getTargetCount(), b.getTargetCount());
  for (unsigned i = 0; i < a.getTargetCount(); ++i) {
    EXPECT_EQ(a.getTargetInfo(i)->info, b.getTargetInfo(i)->info);
    EXPECT_EQ(a.getTargetInfo(i)->parameter_info, b.getTargetInfo(i)->parameter_info);
    EXPECT_EQ(a.getTargetInfo(i)->instance_path, b.getTargetInfo(i)->instance_path);
  }
  Parent c;
  // With the flag false the child's own entry is left out, but what lies below it is still
  // published under the given name.
  c.publishComponent(sub.f, "y", false);
  ASSERT_EQ(c.getTargetCount(), 1u);
  EXPECT_EQ(c.getTargetInfo(0u)->instance_path, "y.port_spy");
}

TEST(Factories, FilteredPublicationCopiesTheRecordsAndHonoursTheFlag) {
  struct Parent : ComponentFactoryBase {
    void dereference() override { delete this; }
    sg::ComponentBase* instantiate(const std::string&, sg::SimulationContext*, const sg::Params&) override {
      return nullptr;
    }
  };
  FactoryHolder sub(DeviceState_wr_GetFactory());
  sg::TargetInfo* own = sub->getTargetInfo(0u);
  ParameterFilter_ip_state_of_DeviceState_wr_to_PWL filter;  // hides kernel_clock_sensitive

  Parent with_own;
  with_own.publishSubComponent(sub.f, "x", true, filter);
  ASSERT_EQ(with_own.getTargetCount(), 2u);
  sg::TargetInfo* copy = with_own.getTargetInfo(0u);
  EXPECT_EQ(copy->instance_path, "x");
  // The entry and its info record each carry a count, and the filter has to lower both.
  EXPECT_EQ(copy->parameter_count, 9u);
  EXPECT_EQ(copy->info->numberOfParameters, 9u);
  EXPECT_NE(copy->info, own->info);
  EXPECT_NE(copy->parameter_info, own->parameter_info);
  // The shared records of the child type are left as they were.
  EXPECT_EQ(own->info->numberOfParameters, 10u);
  EXPECT_EQ(own->parameter_count, 10u);
  EXPECT_EQ(with_own.getTargetInfo(1u)->instance_path, "x.port_spy");

  Parent without_own;
  without_own.publishSubComponent(sub.f, "y", false, filter);
  ASSERT_EQ(without_own.getTargetCount(), 1u);
  EXPECT_EQ(without_own.getTargetInfo(0u)->instance_path, "y.port_spy");
  // The filter is applied with the flag off as well, yet the spy keeps its 3 parameters, because
  // the hidden name belongs to the wrapper.
  EXPECT_EQ(without_own.getTargetInfo(0u)->parameter_count, 3u);
}

// A filter is made once and shared; an entry it leaves alone keeps the
// child's own records instead of a copy.
TEST(Factories, FiltersAreSharedAndUntouchedEntriesKeepTheirRecords) {
  const DataParameterFilter* f = shared_filter("ip_state_of_DeviceState_wr_to_PWL");
  ASSERT_NE(f, nullptr);
  // Asking again for the same name must give the same object, so a caller must not delete it. An
  // unknown name gives null.
  EXPECT_EQ(shared_filter("ip_state_of_DeviceState_wr_to_PWL"), f);
  EXPECT_STREQ(f->row().name, "ip_state_of_DeviceState_wr_to_PWL");
  EXPECT_EQ(shared_filter("no_such_filter"), nullptr);

  struct Parent : ComponentFactoryBase {
    void dereference() override { delete this; }
    sg::ComponentBase* instantiate(const std::string&, sg::SimulationContext*, const sg::Params&) override {
      return nullptr;
    }
  };
  FactoryHolder sub(DeviceState_wr_GetFactory());
  sg::TargetInfo* spy = sub->getTargetInfo(std::string("port_spy"));
  ASSERT_NE(spy, nullptr);
  Parent parent;
  parent.publishSubComponent(sub.f, "x", true, *f);
  sg::TargetInfo* copy = parent.getTargetInfo(std::string("x.port_spy"));
  ASSERT_NE(copy, nullptr);
  // Nothing in the spy's entry is hidden or changed, so the parent's entry, though found under a
  // new path, points at the child's own records.
  EXPECT_EQ(copy->info, spy->info);
  EXPECT_EQ(copy->parameter_info, spy->parameter_info);
  EXPECT_EQ(copy->parameter_count, spy->parameter_count);
  // The wrapper's own entry does lose a parameter, so its list has to be a copy.
  EXPECT_NE(parent.getTargetInfo(std::string("x"))->parameter_info, sub->getTargetInfo(0u)->parameter_info);
}

TEST(Factories, FilterReachesOnlyTheChildsOwnParameters) {
  // prcmu_p2 forwards the register file's verbose and prcmu_start; the stub
  // inside the register file keeps its own verbose.
  FactoryHolder p2(prcmu_p2_GetFactory());
  sg::TargetInfo* reg = p2->getTargetInfo(std::string("PRCMU_REG"));
  ASSERT_NE(reg, nullptr);
  // The register file shows no parameters here, but the stub one level down still lists a verbose
  // of its own: a filter acts on the direct child and not on equal names deeper in the tree.
  EXPECT_EQ(reg->parameter_count, 0u);
  sg::TargetInfo* stub = p2->getTargetInfo(std::string("PRCMU_REG.STUB"));
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(stub->parameter_count, 4u);
  EXPECT_NE(param(stub, "verbose"), nullptr);
}

TEST(Factories, OwnEntryCountsTheRowsAndItsListEndsWithTheTerminator) {
  // The prcmu_p1 row covers a type with no parameters: its own entry still has a list, holding
  // just the terminator, unlike a filtered entry that ends up empty.
  const struct {
    const char* type;
    FactoryFn fn;
    uint32_t count;
  } cases[] = {{"prcmu_p1", &prcmu_p1_GetFactory, 0},
               {"IOCTRL", &IOCTRL_GetFactory, 15},
               {"PORT_SPY", &PORT_SPY_GetFactory, 3},
               {"tbm", &tbm_GetFactory, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FactoryHolder f(c.fn());
    sg::TargetInfo* t = f->getTargetInfo(std::string());
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->info->targetName, c.type);
    EXPECT_EQ(t->parameter_count, c.count);
    EXPECT_EQ(t->info->numberOfParameters, c.count);
    ASSERT_NE(t->parameter_info, nullptr);
    // The list is one record longer than the count. For IOCTRL the parameters are records 0 to 14
    // and the terminator is record 15.
    const eslapi::CADIParameterInfo_t& end = t->parameter_info[c.count];
    EXPECT_EQ(end.id, 0u);
    EXPECT_STREQ(end.name, "");
    EXPECT_EQ(end.dataType, eslapi::CADI_PARAM_BOOL);
    EXPECT_STREQ(end.description, "");
    EXPECT_EQ(end.isRunTime, 1u);
    EXPECT_EQ(end.minValue, 0);
    // A maximum below the minimum of 0 leaves an empty range.
    EXPECT_EQ(end.maxValue, -1);
    EXPECT_EQ(end.defaultValue, 0);
    EXPECT_STREQ(end.defaultString, "0");
  }
  FactoryHolder tbm(tbm_GetFactory());
  const eslapi::CADIParameterInfo_t* n = param(tbm->getTargetInfo(0u), "TIMER_CMP_NBR");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->id, 0x1000001Cu);
  // The lower end is the smallest 64-bit value, so in effect only the maximum of 8 limits the
  // parameter.
  EXPECT_EQ(n->minValue, INT64_MIN);
  EXPECT_EQ(n->maxValue, 8);
  EXPECT_EQ(n->defaultValue, 5);
  EXPECT_STREQ(n->defaultString, "5");
}

}  // namespace
