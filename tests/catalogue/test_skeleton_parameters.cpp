// The skeleton's parameters: defaults, the clamping at the end of the
// construction, the accessors and the debug port's parameter list.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "tests/catalogue/skeleton_fixture.h"

namespace PRCMU_NMS {
namespace skeleton_test {
namespace {

// Records TIMER_CMP_NBR (published with the maximum 8) as it stands between
// the first read of the parameters and their last write.
class Component__Bounded : public Skeleton<Component__Bounded> {
 public:
  static constexpr const char* kClassName = "Component__Bounded";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__Bounded>& rows() {
    using C = Component__Bounded;
    // One table serves all instances. It binds each published name to a member, whose type decides
    // how the text is converted.
    static const ComponentRows<C> r = [] {
      ComponentRows<C> t("tbm");
      t.params = {{"verbose", &C::verbose}, {"start_tbm", &C::start_tbm}, {"TIMER_CMP_NBR", &C::cmp_nbr}};
      // This hook runs during construction, after the parameters are first read and before they
      // are written for the last time, which makes it the place to observe the value in between.
      t.connect_ports = &C::connect_ports;
      return t;
    }();
    return r;
  }
  // Copies the value while it is still unclamped: for a given "20" this keeps 20, although cmp_nbr
  // ends as 8.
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
      // Same hook as in the numeric class above, used here to catch the text between the two
      // passes.
      t.connect_ports = &C::connect_ports;
      return t;
    }();
    return r;
  }
  void connect_ports() { filename_before_last_write = filename; }
  // The two texts must end up equal: a text has no maximum, so the last write has nothing to
  // change.
  std::string filename, filename_before_last_write;
  uint32_t error_level = 0, value = 0;
  bool verbose = false;
};

// An entry given as empty text and an absent entry both lead to the default, here 0 for
// prcmu_start and sass_start, while a given "7" is kept.
TEST_F(SkeletonTest, ParametersTakeDefaultsAndAreClampedOnlyAtTheEnd) {
  sg::Params p;
  p["prcmu_start"] = "";
  p["ca53x4_start"] = "7";
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  EXPECT_EQ(box.prcmu_start, 0u);
  EXPECT_EQ(box.ca53x4_start, 7u);
  EXPECT_EQ(box.sass_start, 0u);
  // An id is 0x10000000 plus the parameter's position, so the second parameter has 0x10000001.
  EXPECT_EQ(box.paramNameToParamAccessFuncID("ca53x4_start"), 0x10000001u);
  // Failure has two forms: empty text gives 0xFFFFFFFF, while "Verbose" gives 0, an id the
  // accessors reject as undefined.
  EXPECT_EQ(box.paramNameToParamAccessFuncID(""), 0xFFFFFFFFu);
  EXPECT_EQ(box.paramNameToParamAccessFuncID("Verbose"), 0u);
}

// Values cross the accessors as 64-bit integers, and the type of the member behind the id decides
// what is kept. Writing 0x123456789 to a 32-bit word drops the leading 1 and leaves 0x23456789.
// Writing -1 reads back as -1 from a signed word but as 4294967295 from an unsigned one.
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
    // Cleared for each case, so a read that stored nothing could not pass on the value of the case
    // before.
    int64_t v = 0;
    EXPECT_EQ(box.parameter_read_func(c.id, &v), eslapi::CADI_STATUS_OK);
    EXPECT_EQ(v, c.read_back) << std::hex << c.id;
  }
  auto probe_owner = make<Component__Probe>("probe", &context, p);
  Component__Probe& probe = *probe_owner;
  // Two rather than one: a bool must become true for a nonzero value, and keeping just the low bit
  // of 2 would give false.
  const int64_t two = 2;
  probe.parameter_write_func(0x10000006, &two);
  EXPECT_TRUE(probe.verbose);

  // Capturing starts after the successful calls, so the text compared at the end comes from the
  // calls below.
  harness::TraceCapture traces;
  int64_t v = 0;
  EXPECT_EQ(box.parameter_write_func(0x10000099, &v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(box.parameter_read_func(0, &v), eslapi::CADI_STATUS_GeneralError);
  EXPECT_EQ(box.parameter_read_func(0x10000009, &v), eslapi::CADI_STATUS_GeneralError);  // a text parameter
  // The id is unknown too, yet the answer is IllegalArgument and the expected text has no line for
  // this call: the null pointer is noticed before the id is looked up.
  EXPECT_EQ(box.parameter_write_func(0x10000099, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  std::string s;
  // The number and text accessors do not convert for each other. An id of the other kind is
  // reported just like an id that does not exist.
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

// The debug port lists parameters from a start index and reports how many it wrote. Starting at 1
// of 3 gives two entries, and starting at 3 gives none but is still a success.
TEST_F(SkeletonTest, DebugPortListsParameterDescriptions) {
  sg::Params p;
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  eslapi::CADIParameterInfo_t out[10];
  // A start value that no answer below uses, so an untouched count would show.
  uint32_t n = 99;
  EXPECT_EQ(box.cadiPort__GetParameters(1, 10, &n, out), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, 2u);
  EXPECT_STREQ(out[0].name, "ca53x4_start");
  EXPECT_EQ(box.cadiPort__GetParameters(3, 10, &n, out), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(box.cadiPort__GetParameters(0, 10, nullptr, out), eslapi::CADI_STATUS_IllegalArgument);
  n = 5;
  EXPECT_EQ(box.cadiPort__GetParameters(0, 10, &n, nullptr), eslapi::CADI_STATUS_IllegalArgument);
  // The count is set to 0 even though the call fails for the null array, so a caller that ignores
  // the status does not walk over entries never written.
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(box.cadiPort__GetParameterInfo("sass_start", out), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(out[0].id, 0x10000002u);
  // Names are matched with their case, so a capital S finds nothing.
  EXPECT_EQ(box.cadiPort__GetParameterInfo("Sass_start", out), eslapi::CADI_STATUS_GeneralError);
  std::string v;
  EXPECT_EQ(box.cadiPort__GetProperty("version", v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(v, "3.5");
  EXPECT_EQ(box.cadiPort__GetProperty("nope", v), eslapi::CADI_STATUS_GeneralError);
  // The text still held "3.5" from the call before. An unknown key clears it and reports an error,
  // whereas the control port's getProperty answers the same situation with empty text alone.
  EXPECT_EQ(v, "");
  box.cadiPort__LoadApplicationFile("app.elf");
  // Loading the same file twice must leave one entry, and the query below must also drop what the
  // caller's map held before, here "stale".
  box.cadiPort__LoadApplicationFile("app.elf");
  std::map<std::string, std::string> apps{{"stale", "x"}};
  box.cadiPort__GetApplicationsAndCommandLineParams(apps);
  EXPECT_EQ(apps, (std::map<std::string, std::string>{{"app.elf", ""}}));
}

// The parameters are read twice during construction, and the value is recorded in between. Both
// passes must treat absent and empty text as the published default, 5 for the number. The maximum
// of 8 applies in the last pass alone: "20" is 20 in between and 8 at the end, and "0x10" is read
// as hexadecimal 16 before it also becomes 8.
TEST_F(SkeletonTest, BothReadsTakeThePublishedDefaultAndOnlyTheLastOneClamps) {
  const struct {
    const char* text;  // nullptr: absent
    uint32_t before_last_write;
    uint32_t stored;
  } numbers[] = {{nullptr, 5, 5}, {"", 5, 5}, {"3", 3, 3}, {"20", 20, 8}, {"0x10", 16, 8}};
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.text ? c.text : "(absent)");
    sg::Params p;
    // The key is left out altogether for the null case, which keeps "absent" distinct from "given
    // but empty".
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
    // Checked at both moments, because a first pass that took empty text literally would be hidden
    // by a correct last pass.
    EXPECT_EQ(f.filename_before_last_write, c.stored);
    EXPECT_EQ(f.filename, c.stored);
  }
  sg::Params p;
  p["ca53x4_start"] = "";
  auto box_owner = make<Component__Box>("box", &context, p);
  Component__Box& box = *box_owner;
  // The default here is not zero, so this shows that empty text selects the default and is not
  // converted to 0, which a parameter with default 0 could not tell apart.
  EXPECT_EQ(box.ca53x4_start, 15u);
}

}  // namespace
}  // namespace skeleton_test
}  // namespace PRCMU_NMS
