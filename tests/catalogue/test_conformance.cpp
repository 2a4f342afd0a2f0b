// Every model type through its factory: catalogue ids follow the global index,
// every published parameter is bound to a member and every binding is
// published, register offsets are unique, and the instance is of its class.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "catalogue/catalogue_data.h"
#include "catalogue/components.h"
#include "catalogue/factories.h"

namespace PRCMU_NMS {
namespace {

// Detects whether T has a data member named kPlaceholder. The mere presence of the name selects
// the true case, so a member holding false would count too.
template <class T, class = void>
struct is_placeholder : std::false_type {};
template <class T>
struct is_placeholder<T, std::void_t<decltype(T::kPlaceholder)>> : std::true_type {};

// Returns void because the ASSERT macros leave the function with a plain return. A failed one ends
// the check of this type alone, and the caller moves on to the next.
template <class C>
void check_type(const char* type, FactoryFn factory) {
  SCOPED_TRACE(type);
  const catalogue::TypeSpec* t = catalogue::find_type(type);
  ASSERT_NE(t, nullptr);
  for (size_t i = 0; i < t->param_count; ++i)
    EXPECT_STREQ(catalogue::kGlobalParamNames[t->params[i].index], t->params[i].name);

  sg::SimulationContext context;
  sg::Params params;
  sg::ComponentFactory* f = factory();
  sg::ComponentBase* obj = f->instantiate("inst", &context, params);
  f->dereference();
  ASSERT_NE(obj, nullptr);
  C* c = dynamic_cast<C*>(obj);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getClassName(), std::string("Component__") + type);
  EXPECT_NE(obj->findPort("$control"), nullptr);

  // For a placeholder this block is discarded at compile time, so such a class needs no spec() at
  // all.
  if constexpr (!is_placeholder<C>::value) {
    std::set<std::string> bound;
    for (const auto& b : C::spec().params) bound.insert(b.name);
    std::set<std::string> published;
    for (size_t i = 0; i < t->param_count; ++i) published.insert(t->params[i].name);
    // A type that does not publish may still have bindings, so only its published list is checked,
    // and it must be empty.
    if (t->publishes) {
      EXPECT_EQ(bound, published);
    } else {
      EXPECT_TRUE(published.empty());
    }
    // The top four bits of each id must be 1: 0x10000007 would pass, 0x20000007 would not.
    for (const std::string& name : bound)
      EXPECT_EQ(c->paramNameToParamAccessFuncID(name) & 0xF0000000u, 0x10000000u) << name;
    std::set<uint32_t> offsets;
    for (const auto& r : C::spec().registers) EXPECT_TRUE(offsets.insert(r.offset).second) << r.name;
  }
  delete obj;
}

TEST(Conformance, EveryTypeThroughItsFactory) {
  zqm_tlm_message::message_if* saved = zqm_tlm_message::tlm_message::m_global_message_if;
  zqm_tlm_message::tlm_message::m_global_message_if = nullptr;
// For a type Foo this expands to check_type<Component__Foo>("Foo", &Foo_GetFactory).
#define PRCMU_CHECK_TYPE(T) check_type<Component__##T>(#T, &T##_GetFactory);
  PRCMU_MODEL_TYPES(PRCMU_CHECK_TYPE)
#undef PRCMU_CHECK_TYPE
  zqm_tlm_message::tlm_message::m_global_message_if = saved;
}

}  // namespace
}  // namespace PRCMU_NMS
