// The catalogue data: global index, type records, parameters, sub-component
// trees and parameter filters, checked against literal expectations.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_data.h"

namespace cat = PRCMU_NMS::catalogue;

namespace {

// An unknown name is recorded as a failure, yet the first row of the table comes back, so callers
// can chain a member access without a null check. The test then runs on, and later mismatches may
// describe kTypes[0]: read the "no type" message first. ADD_FAILURE is used because the fatal
// gtest assertions return without a value and so do not compile in a function that returns a
// reference.
const cat::TypeRow& type_of(const std::string& name) {
  const cat::TypeRow* t = cat::find_type(name);
  if (t == nullptr) {
    ADD_FAILURE() << "no type " << name;
    return cat::kTypes[0];
  }
  return *t;
}

// Linear search by text, case-sensitive. The result points into the catalogue's own table and is
// null when the type does not publish the name, so callers assert on it before use. With
// param_count 0 the params pointer is not touched, which matters because it may be null there.
const cat::ParamRow* param_of(const cat::TypeRow& t, const std::string& name) {
  for (size_t i = 0; i < t.param_count; ++i) {
    if (name == t.params[i].name) return &t.params[i];
  }
  return nullptr;
}

// Gives the first row with that instance name. The uniqueness check in the tree tests relies on
// this: it compares the returned address with the row being visited, so returning a copy or the
// last match would break it.
const cat::SubComponentRow* sub_of(const cat::TypeRow& t, const std::string& instance) {
  for (size_t i = 0; i < t.sub_count; ++i) {
    if (instance == t.subs[i].instance) return &t.subs[i];
  }
  return nullptr;
}

// Same search within one filter. Entries are found by name, so the tests that use it do not fix
// the order of entries in a filter.
const cat::FilterEntryRow* entry_of(const cat::FilterRow& f, const std::string& name) {
  for (size_t i = 0; i < f.entry_count; ++i) {
    if (name == f.entries[i].name) return &f.entries[i];
  }
  return nullptr;
}

// Follows a dotted instance path from a type through its sub lists; gives the
// type name at the end of the path, or "" when a step does not exist.
std::string type_at_path(const std::string& root, const std::string& path) {
  // Holds the type reached so far; each step replaces it with the type of the named child. For
  // "prcmu_p1.TCOMP.comparator3" the steps start at positions 0, 9 and 15, and the type goes from
  // the root to prcmu_p1, tcomp and comparator.
  std::string type = root;
  size_t pos = 0;
  // The comparison includes the end of the path, so an empty path or one with a trailing dot still
  // yields an empty step, which is looked up as an instance name instead of being silently
  // accepted.
  while (pos <= path.size()) {
    size_t dot = path.find('.', pos);
    // Without a further dot the rest of the path is the step. The npos case is kept apart so that
    // the length is not computed from npos.
    std::string step = path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    const cat::TypeRow* t = cat::find_type(type);
    // Platform types have no record, so a path can end at one but cannot go through it:
    // "TCM_PRGM.bus_slave" gives PVBusSlave, and a further step below it would give "".
    if (t == nullptr) return "";
    const cat::SubComponentRow* s = sub_of(*t, step);
    if (s == nullptr) return "";
    type = s->type;
    // Leaving here, before the next lookup, is what lets the last type of a path be one that
    // find_type does not know.
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  return type;
}

// Counts the type itself plus, for each row of its sub list, the count of that child's type. A
// type without a record and a type that publishes nothing both count 0, and nothing below them is
// visited. The recursion has no depth limit and relies on no type containing itself, directly or
// through its children.
size_t published_instances(const std::string& type) {
  const cat::TypeRow* t = cat::find_type(type);
  if (t == nullptr || !t->publishes) return 0;
  size_t n = 1;
  for (size_t i = 0; i < t->sub_count; ++i) n += published_instances(t->subs[i].type);
  return n;
}

// The types that may appear in a sub list although the catalogue has no record for them. A new
// platform type used as a child has to be added to this set, or the check that sub-component types
// are known fails for it.
bool is_platform_type(const std::string& type) {
  static const std::set<std::string> kPlatform = {"PVBusSlave", "PVBusDecoder", "PVBusMapper", "ClockTimer",
                                                  "ClockDivider", "M4_HUB"};
  return kPlatform.count(type) != 0;
}

}  // namespace

// ---------------------------------------------------------------- global index

TEST(CatalogueGlobalIndex, FiftyThreeDistinctNamesWithoutGap) {
  // Collects the names so that a repeat shows up as a refused insertion. Its final size counts
  // distinct names, so the 53 at the end is reached only without duplicates.
  std::set<std::string> seen;
  for (size_t i = 0; i < cat::kGlobalParamCount; ++i) {
    // Fatal, because the next line builds a std::string from the pointer, which is undefined for
    // null.
    ASSERT_NE(cat::kGlobalParamNames[i], nullptr) << i;
    std::string name = cat::kGlobalParamNames[i];
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    // The lookup must give back the position it started from. Parameter ids are computed from this
    // position, so inserting a name in the middle of the list would shift the names behind it.
    EXPECT_EQ(cat::global_param_index(name), static_cast<int>(i)) << name;
  }
  EXPECT_EQ(seen.size(), 53u);
}

TEST(CatalogueGlobalIndex, KnownIdsAndUnknownNames) {
  // Literal ids pin names to positions, which the round trip above cannot do: it would still pass
  // after a reordering. The ids run from 0x10000000 for prcmu_start to 0x10000034 for
  // disable_gpio, and 0x34 is 52, the last position in a list of 53 names.
  const std::vector<std::pair<const char*, uint32_t>> known = {
      {"prcmu_start", 0x10000000u}, {"ca53x4_start", 0x10000001u}, {"size", 0x10000004u},
      {"verbose", 0x10000006u},     {"scr_secure", 0x1000000Bu},   {"normal", 0x1000000Du},
      {"disabled", 0x10000016u},    {"div", 0x10000019u},          {"secure", 0x1000001Au},
      {"mul", 0x1000001Du},         {"disable_log", 0x1000001Eu},  {"COMP_NBR", 0x1000001Fu},
      {"SYSCLK", 0x10000026u},      {"dat0_reset", 0x1000002Cu},   {"disable_gpio", 0x10000034u},
  };
  for (const auto& k : known) {
    int n = cat::global_param_index(k.first);
    // Stops before the cast below, which would turn the -1 of an unknown name into 4294967295.
    ASSERT_GE(n, 0) << k.first;
    EXPECT_EQ(cat::param_id(static_cast<uint32_t>(n)), k.second) << k.first;
  }
  EXPECT_EQ(cat::global_param_index("Verbose"), -1);  // names are case-sensitive
  EXPECT_EQ(cat::global_param_index(""), -1);
  EXPECT_EQ(cat::global_param_index("global_monitor_ignores_non_ex_store"), -1);  // read, never published
}

// ---------------------------------------------------------------- types

TEST(CatalogueTypes, ThirtyTypesInFactoryOrder) {
  const std::vector<std::string> order = {
      "PRCMU",     "DeviceState_wr", "PORT_SPY",      "STUB_FM",      "ramdevice_fm",    "RAMDevice",
      "TZSwitch",  "OrGate8",        "PRCMU_REG",     "PRCMU_CLKCTRL", "PRCMU_RESET_CTRL", "PMB",
      "IOCTRL",    "THSENS",         "PWL",           "ICN_TRACKER",  "prcmu_p2",        "tbm",
      "tcomp",     "comparator",     "SWEDU",         "SWEDU_SS",     "SEC_WATCHDOG",    "RNG",
      "ATTENTION_SLAVE", "prcmu_p1", "SCR",           "RTC",          "RTT",             "periph_prcmu"};
  // Fatal, since the loop indexes the catalogue by the length of the expected list and would read
  // past the end of a shorter table.
  ASSERT_EQ(cat::kTypeCount, order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(cat::kTypes[i].type, order[i]) << i;
    // Compares addresses, not contents: the lookup has to return the very row of the table, and a
    // second row with the same type name would be noticed because one of the two could not be
    // found.
    EXPECT_EQ(cat::find_type(order[i]), &cat::kTypes[i]) << order[i];
  }
  // The lookup is case-sensitive, knows no platform types and does not take an empty name for a
  // match.
  EXPECT_EQ(cat::find_type("prcmu"), nullptr);
  EXPECT_EQ(cat::find_type("PVBusSlave"), nullptr);
  EXPECT_EQ(cat::find_type(""), nullptr);
}

// Checks the link between two tables: each parameter row stores both a name and a position in the
// global list, and the two must agree. A row whose position was not updated after a change to the
// global list fails here with its type and name in the trace.
TEST(CatalogueTypes, EveryParameterMatchesTheGlobalIndex) {
  for (size_t i = 0; i < cat::kTypeCount; ++i) {
    const cat::TypeRow& t = cat::kTypes[i];
    if (t.param_count > 0) {
      // The pointer is required only where there are rows to read; a type without parameters may
      // leave it null.
      ASSERT_NE(t.params, nullptr) << t.type;
    }
    // Started afresh for each type, because different types share names such as verbose; only a
    // repeat within one type is an error.
    std::set<std::string> names;
    for (size_t k = 0; k < t.param_count; ++k) {
      const cat::ParamRow& p = t.params[k];
      SCOPED_TRACE(std::string(t.type) + "." + p.name);
      // Fatal, as the position is used as an array index on the next line.
      ASSERT_LT(p.index, cat::kGlobalParamCount);
      EXPECT_STREQ(cat::kGlobalParamNames[p.index], p.name);
      EXPECT_TRUE(names.insert(p.name).second) << "published twice";
      EXPECT_TRUE(p.type == cat::kText || p.type == cat::kBool || p.type == cat::kInt);
      // Texts may be empty, as the default of ramdevice_fm.filename is, but not null, so readers
      // of the table can build strings from them unchecked.
      ASSERT_NE(p.description, nullptr);
      ASSERT_NE(p.default_text, nullptr);
      if (p.type == cat::kText) {
        // A text parameter carries its default in default_text alone; the integer field has no
        // meaning for it and stays 0.
        EXPECT_EQ(p.default_int, 0);
      }
      if (p.type == cat::kBool) {
        EXPECT_TRUE(p.default_int == 0 || p.default_int == 1);
      }
    }
  }
}

TEST(CatalogueTypes, ParameterCounts) {
  // Counts are pinned for a selection of types. Others, such as RNG and RTC, are left out, so a
  // parameter added to one of those does not show up in this test.
  const std::vector<std::pair<const char*, size_t>> counts = {
      {"PRCMU", 3},          {"prcmu_p1", 0}, {"prcmu_p2", 4},     {"periph_prcmu", 1}, {"PRCMU_REG", 2},
      {"PRCMU_CLKCTRL", 7},  {"PMB", 1},      {"IOCTRL", 15},      {"THSENS", 2},       {"PWL", 2},
      {"tbm", 3},            {"tcomp", 2},    {"SCR", 4},          {"RTT", 2},          {"DeviceState_wr", 10},
      {"PORT_SPY", 3},       {"STUB_FM", 4},  {"ramdevice_fm", 5}, {"RAMDevice", 1},    {"TZSwitch", 2},
      {"comparator", 0},     {"OrGate8", 0},  {"SWEDU_SS", 1},     {"ATTENTION_SLAVE", 1}};
  for (const auto& c : counts) EXPECT_EQ(type_of(c.first).param_count, c.second) << c.first;
}

// The order is a property of each type and does not follow the global list: TZSwitch publishes
// secure before normal, although normal has the lower id, 0x1000000D against 0x1000001A.
TEST(CatalogueTypes, PublishingOrderOfParameters) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> orders = {
      {"IOCTRL",
       {"verbose", "ioctrl_base", "dat0_reset", "pup0_reset", "pdown0_reset", "ext_pullup", "ext_pulldown",
        "dim0_reset", "reg_mask", "afselgpio", "ioctrl_dir", "ioctrl_sparea", "ioctrl_spareb", "ioctrl_sparec",
        "ioctrl_spared"}},
      {"prcmu_p2", {"verbose", "ca53x4_start", "prcmu_start", "sass_start"}},
      {"ramdevice_fm", {"filename", "init_val", "init_mem", "size", "verbose"}},
      {"SCR", {"filename", "error_level", "verbose", "value"}},
      {"STUB_FM", {"error_level", "verbose", "clock_reset", "value"}},
      {"TZSwitch", {"secure", "normal"}},
  };
  for (const auto& o : orders) {
    const cat::TypeRow& t = type_of(o.first);
    // Fatal, so that the loop below cannot run past the type's parameter rows.
    ASSERT_EQ(t.param_count, o.second.size()) << o.first;
    for (size_t i = 0; i < o.second.size(); ++i) EXPECT_EQ(t.params[i].name, o.second[i]) << o.first << " #" << i;
  }
}

// Texts are published exactly, odd spellings and blanks included.
TEST(CatalogueTypes, ExactTexts) {
  struct Case {
    const char* type;
    const char* param;  // "" for the target record's own texts
    const char* field;  // "description", "default_text", "version", "component_type"
    const char* expected;
  };
  // Texts belong to the type, not to the parameter name. ca53x4_start, for example, defaults to
  // "0xF" in PRCMU and to "0x3" in PRCMU_RESET_CTRL, with different descriptions, so making such
  // rows uniform changes what is published.
  const Case cases[] = {
      {"tcomp", "", "description",
       "A Time Comparator Module (tcomp) contains multiples 64 bits comparators         Once the counter value is "
       "equals to /greater than a comparator programmed value , then module will raise an interrupt"},
      {"tcomp", "COMP_NBR", "description", "number of comparators supported by the TCOMP "},
      {"tcomp", "verbose", "default_text", "false"},
      {"ramdevice_fm", "verbose", "description", "Vebose flag"},
      {"ramdevice_fm", "init_val", "default_text", "0xdfdfdfcf"},
      {"ramdevice_fm", "filename", "description",
       "Specifies the path to the binary files to load in memory: 0xaddr file 0xaddr file..."},
      {"ramdevice_fm", "filename", "default_text", ""},
      {"periph_prcmu", "scr_secure", "description",
       "TZSwith control for SCR and Secure Reset Contrl. Set to 1 to have non secure transaction routed anyway"},
      {"periph_prcmu", "scr_secure", "default_text", "0x3"},
      {"prcmu_p2", "verbose", "description", "verbose"},
      {"PRCMU_REG", "verbose", "description", "Verbose"},
      {"STUB_FM", "clock_reset", "description", "Verbose"},
      {"PRCMU_RESET_CTRL", "ca53x4_start", "default_text", "0x3"},
      {"PRCMU_RESET_CTRL", "ca53x4_start", "description", "start CPUx4"},
      {"PRCMU", "ca53x4_start", "default_text", "0xF"},
      {"PRCMU", "ca53x4_start", "description", "start CA53x4"},
      {"prcmu_p2", "ca53x4_start", "default_text", "0xF"},
      {"prcmu_p2", "ca53x4_start", "description", "start ca53x4"},
      {"PRCMU_CLKCTRL", "CLOCK_38_4", "description", "CLOCK 38.4"},
      {"PRCMU_CLKCTRL", "CLKOSC", "description", "CLK OSC Freerunning oscillator from EFUSE: 20-50MHZ"},
      {"DeviceState_wr", "disabled", "description",
       "Disables (0), Enables (1) DeviceState_wr features. 2 to disable/enable from platform level."},
      {"DeviceState_wr", "invert_resetn", "default_text", "true"},
      {"PWL", "disable_gpio", "default_text", "false"},
      {"PWL", "verbose", "default_text", "0"},
      {"IOCTRL", "reg_mask", "default_text", "0xFFFFFFFF"},
      {"SCR", "filename", "default_text", "fuse_config.txt"},
      {"RAMDevice", "size", "default_text", "0x100000000"},
      {"prcmu_p1", "", "description", "Tarnvale shared PRCMU peripherals 1"},
      {"prcmu_p2", "", "description", "Tarnvale shared PRCMU peripherals 1"},
      {"periph_prcmu", "", "description", "Tarnvale CPU only PRCMU peripherals"},
      {"SCR", "", "description", "Secure registers and Fuses for KXR, see the release note for more details"},
      {"TZSwitch", "", "description", "Allow TrustZone secure/normal bus signals to be routed separately"},
      {"TZSwitch", "", "component_type", "Bus"},
      {"RAMDevice", "", "version", "8.3.64"},
      {"PMB", "", "version", "13.1"},
      {"PMB", "", "description", ""},
      {"PRCMU_CLKCTRL", "", "component_type", ""},
      {"comparator", "", "description",
       "A comparator makes comparison between an incomming value and a predefined value                    If "
       "the incomming value is greator than the predefined value, comparator generates an interupt."},
      {"comparator", "", "version", "1.0"},
      {"comparator", "", "component_type", "Other"},
      {"OrGate8", "", "description", "Or Gate (8 inputs)"},
      {"OrGate8", "", "version", "4.0.48"},
      {"OrGate8", "", "component_type", "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.param + " " + c.field);
    const cat::TypeRow& t = type_of(c.type);
    std::string field = c.field;
    // Stays null when the field name of a row matches none of the branches, so a misspelt field
    // fails at the check after them instead of passing unnoticed.
    const char* got = nullptr;
    if (std::string(c.param).empty()) {
      if (field == "description") got = t.description;
      if (field == "version") got = t.version;
      if (field == "component_type") got = t.component_type;
    } else {
      // For a parameter just two fields can be compared; a row that asks for version or
      // component_type with a parameter name leaves the result null and fails.
      const cat::ParamRow* p = param_of(t, c.param);
      ASSERT_NE(p, nullptr);
      if (field == "description") got = p->description;
      if (field == "default_text") got = p->default_text;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(got), c.expected);
  }
  // The runs of blanks are exactly as long as published.
  EXPECT_NE(std::string(type_of("tcomp").description).find("comparators" + std::string(9, ' ') + "Once"),
            std::string::npos);
  // The run of blanks is built from a count, so shortening it in both the catalogue and the
  // expected literal above, as a formatter might do, still fails here.
  EXPECT_NE(std::string(type_of("comparator").description).find("value" + std::string(20, ' ') + "If"),
            std::string::npos);
}

TEST(CatalogueTypes, IntegerDefaults) {
  struct Case {
    const char* type;
    const char* param;
    int type_code;
    // Signed 64 bits, because some defaults do not fit in 32: RAMDevice.size is 0x100000000, and
    // init_val 0xDFDFDFCF has to remain the positive number 3755990991.
    int64_t value;
  };
  // These are the numeric twins of the default texts. The two fields are stored separately, so a
  // changed default must be edited in both: PRCMU.ca53x4_start has 15 here and "0xF" as its text.
  // The kText rows confirm that the number stays 0 even where the text is not empty, as for
  // SCR.filename.
  const Case cases[] = {
      {"PRCMU", "ca53x4_start", cat::kInt, 15},          {"PRCMU_RESET_CTRL", "ca53x4_start", cat::kInt, 3},
      {"periph_prcmu", "scr_secure", cat::kInt, 3},      {"ramdevice_fm", "init_val", cat::kInt, 0xDFDFDFCF},
      {"ramdevice_fm", "size", cat::kInt, 0x10000000},   {"RAMDevice", "size", cat::kInt, 0x100000000},
      {"IOCTRL", "afselgpio", cat::kInt, 0xFFFFFFFF},    {"DeviceState_wr", "verbose", cat::kInt, 3},
      {"DeviceState_wr", "disabled", cat::kInt, 2},      {"DeviceState_wr", "resetn_startup", cat::kBool, 0},
      {"STUB_FM", "verbose", cat::kBool, 1},             {"PORT_SPY", "ip_port", cat::kInt, 5080},
      {"PRCMU_CLKCTRL", "SYSCLK", cat::kInt, 26000000},  {"PRCMU_CLKCTRL", "HSIC_960", cat::kInt, 960000000},
      {"tbm", "TIMER_CMP_NBR", cat::kInt, 5},            {"tcomp", "COMP_NBR", cat::kInt, 4},
      {"TZSwitch", "secure", cat::kInt, 1},              {"TZSwitch", "normal", cat::kInt, 2},
      {"THSENS", "filename", cat::kText, 0},             {"SCR", "filename", cat::kText, 0},
  };
  for (const Case& c : cases) {
    const cat::ParamRow* p = param_of(type_of(c.type), c.param);
    ASSERT_NE(p, nullptr) << c.type << "." << c.param;
    EXPECT_EQ(p->type, c.type_code) << c.type << "." << c.param;
    EXPECT_EQ(p->default_int, c.value) << c.type << "." << c.param;
  }
}

TEST(CatalogueTypes, OnlyTimerCmpNbrHasABoundAndOnlyTheSwitchIsRunTime) {
  // Full names are collected over the whole catalogue and compared as lists. An unexpected bound
  // or run-time mark therefore fails and is named in the output, and the order of the two switch
  // entries follows the publishing order.
  std::vector<std::string> bounded, runtime;
  for (size_t i = 0; i < cat::kTypeCount; ++i) {
    const cat::TypeRow& t = cat::kTypes[i];
    for (size_t k = 0; k < t.param_count; ++k) {
      const cat::ParamRow& p = t.params[k];
      std::string full = std::string(t.type) + "." + p.name;
      // The extremes of int64_t stand for "no limit", so a parameter counts as bounded as soon as
      // one end differs from them.
      if (p.min != INT64_MIN || p.max != INT64_MAX) bounded.push_back(full);
      if (p.runtime) runtime.push_back(full);
    }
  }
  EXPECT_EQ(bounded, std::vector<std::string>{"tbm.TIMER_CMP_NBR"});
  EXPECT_EQ(runtime, (std::vector<std::string>{"TZSwitch.secure", "TZSwitch.normal"}));
  const cat::ParamRow* cmp = param_of(type_of("tbm"), "TIMER_CMP_NBR");
  ASSERT_NE(cmp, nullptr);
  // TIMER_CMP_NBR is limited at its upper end alone: 8 is the largest value in range, and no lower
  // limit is recorded.
  EXPECT_EQ(cmp->min, INT64_MIN);
  EXPECT_EQ(cmp->max, 8);
}

TEST(CatalogueTypes, PropertyFields) {
  // Types that have a record, and can therefore be found by name, but publish nothing. A
  // documentation file is independent of this: OrGate8 is in both sets.
  const std::set<std::string> silent = {"comparator", "OrGate8"};
  const std::set<std::string> with_manual = {"TZSwitch", "RAMDevice", "OrGate8"};
  for (size_t i = 0; i < cat::kTypeCount; ++i) {
    const cat::TypeRow& t = cat::kTypes[i];
    SCOPED_TRACE(t.type);
    bool is_silent = silent.count(t.type) != 0;
    EXPECT_EQ(t.publishes, !is_silent);
    // The flag is stored as the text "0" or "1", hence a string comparison.
    EXPECT_STREQ(t.has_cadi, is_silent ? "0" : "1");
    EXPECT_STREQ(t.factory_namespace, std::string(t.type) == "PRCMU" ? "PRCMU_NMS" : "");
    // Compares two truth values, so it fails both when a listed type has no documentation file and
    // when an unlisted one has it.
    EXPECT_EQ(std::string(t.documentation_file).empty(), with_manual.count(t.type) == 0);
    if (is_silent) {
      EXPECT_EQ(t.param_count, 0u);
      EXPECT_EQ(t.sub_count, 0u);
    }
  }
  // Publishing and having children are separate matters: PORT_SPY publishes but is a leaf, which
  // ends the recursion in published_instances.
  EXPECT_EQ(type_of("PORT_SPY").sub_count, 0u);
}

// ---------------------------------------------------------------- sub-components

TEST(CatalogueTree, SubComponentsInPublishingOrder) {
  const cat::TypeRow& top = type_of("PRCMU");
  // Pairs of instance name and type. Several instances share a type, so the type alone does not
  // identify a row, and the position in the list is checked as well.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"M4_HUB", "M4_HUB"},           {"TCM_PRGM", "ramdevice_fm"},         {"TCM_DATA", "ramdevice_fm"},
      {"pvbusdecoder1", "PVBusDecoder"}, {"pvbusdecoder2", "PVBusDecoder"}, {"main_decoder", "PVBusDecoder"},
      {"tcm_decoder", "PVBusDecoder"}, {"pvbus_slave_decoder", "PVBusDecoder"}, {"prcmu_p1", "prcmu_p1"},
      {"prcmu_p2", "prcmu_p2"},       {"periph_prcmu", "periph_prcmu"},     {"reserved", "STUB_FM"},
      {"m4_cidmapper", "PVBusMapper"}, {"security", "PVBusMapper"},         {"STUB", "STUB_FM"},
      {"AHB_CAF", "PVBusMapper"},     {"AHB_CAF_DECODER", "PVBusDecoder"}};
  ASSERT_EQ(top.sub_count, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(top.subs[i].instance, expected[i].first) << i;
    EXPECT_EQ(top.subs[i].type, expected[i].second) << i;
  }
  // For these types just the number of children is pinned, platform types included; names and
  // types of some of them are covered by the path test.
  const std::vector<std::pair<const char*, size_t>> counts = {
      {"prcmu_p1", 14}, {"prcmu_p2", 10}, {"periph_prcmu", 13}, {"tbm", 15},        {"tcomp", 6},
      {"SWEDU_SS", 17}, {"PRCMU_REG", 9}, {"RTC", 7},           {"DeviceState_wr", 1}, {"TZSwitch", 1}};
  for (const auto& c : counts) EXPECT_EQ(type_of(c.first).sub_count, c.second) << c.first;
}

TEST(CatalogueTree, EverySubTypeIsKnownAndFilterNamesFollowTheRule) {
  for (size_t i = 0; i < cat::kTypeCount; ++i) {
    const cat::TypeRow& t = cat::kTypes[i];
    for (size_t k = 0; k < t.sub_count; ++k) {
      const cat::SubComponentRow& s = t.subs[k];
      SCOPED_TRACE(std::string(t.type) + "." + s.instance);
      // Accepts a type with a catalogue record or one from the platform set, so a misspelt type
      // name in a sub list is caught here. Elsewhere it would merely end a path early or count as
      // 0 instances.
      EXPECT_TRUE(cat::find_type(s.type) != nullptr || is_platform_type(s.type)) << s.type;
      // The search gives the first match, so a second row with the same instance name gets the
      // address of the earlier row and fails.
      EXPECT_EQ(sub_of(t, s.instance), &s) << "instance name used twice";
      if (s.filter != nullptr) {
        // The name is built from instance, child type and parent type: busslave of type PVBusSlave
        // in PWL gives "busslave_of_PVBusSlave_to_PWL". Renaming an instance therefore means
        // renaming its filter too. A null filter means that the child's parameters are not
        // filtered.
        EXPECT_EQ(std::string(s.filter), std::string(s.instance) + "_of_" + s.type + "_to_" + t.type);
      }
    }
  }
}

TEST(CatalogueTree, PathsResolveToTypes) {
  // Paths are relative to the top type and do not contain its name. They reach different depths,
  // down to the four steps of "periph_prcmu.RTT1.ip_state.port_spy".
  const std::vector<std::pair<const char*, const char*>> paths = {
      {"prcmu_p2.PRCMU_REG", "PRCMU_REG"},
      {"prcmu_p2.THSENS_1", "THSENS"},
      {"prcmu_p1.SWEDU_SS.SWEDU_15", "SWEDU"},
      {"periph_prcmu.RTT1.ip_state.port_spy", "PORT_SPY"},
      {"prcmu_p1.TBM_TND.CMP_7", "comparator"},
      {"prcmu_p1.TCOMP.comparator3", "comparator"},
      {"prcmu_p1.OrGateTBM_FUNC", "OrGate8"},
      {"TCM_PRGM.bus_slave", "PVBusSlave"},
      {"periph_prcmu.TZS_SCR_FUSES.pvbus_mapper", "PVBusMapper"},
  };
  for (const auto& p : paths) EXPECT_EQ(type_at_path("PRCMU", p.first), p.second) << p.first;
  // Steps are case-sensitive, and a step that does not exist gives an empty result even when the
  // steps before it resolve.
  EXPECT_EQ(type_at_path("PRCMU", "prcmu_p2.prcmu_reg"), "");
  EXPECT_EQ(type_at_path("PRCMU", "prcmu_p1.SWEDU_SS.SWEDU_16"), "");
}

TEST(CatalogueTree, TopTreeHoldsSeventyNinePublishedModelInstances) {
  // Instances are counted, not types: a type used at several places adds its whole subtree each
  // time. Adding one published child to a type used twice in the tree thus raises this total by at
  // least 2.
  EXPECT_EQ(published_instances("PRCMU"), 79u);
  // The DeviceState_wr itself and the PORT_SPY below it.
  EXPECT_EQ(published_instances("DeviceState_wr"), 2u);
  EXPECT_EQ(published_instances("tbm"), 3u);  // its comparators publish nothing
  EXPECT_EQ(published_instances("comparator"), 0u);
}

// ---------------------------------------------------------------- filters

TEST(CatalogueFilters, SixtySevenFiltersEachMarkedOnItsChild) {
  // The filter table and the sub lists refer to each other by name. This pass goes from each
  // filter to its child row and checks that the row names the same filter; the second pass goes
  // the other way. With equal counts and distinct names the two sides match one to one.
  ASSERT_EQ(cat::kFilterCount, 67u);
  std::set<std::string> names;
  for (size_t i = 0; i < cat::kFilterCount; ++i) {
    const cat::FilterRow& f = cat::kFilters[i];
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(names.insert(f.name).second) << "duplicate";
    // The address must be that of the visited row, so a lookup that stopped at another filter
    // would fail.
    EXPECT_EQ(cat::find_filter(f.name), &f);
    const cat::TypeRow* parent = cat::find_type(f.parent_type);
    ASSERT_NE(parent, nullptr);
    const cat::SubComponentRow* s = sub_of(*parent, f.child_instance);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->type, f.child_type);
    ASSERT_NE(s->filter, nullptr);
    EXPECT_STREQ(s->filter, f.name);
    EXPECT_GT(f.entry_count, 0u);
  }
  // And the reverse: every sub-component marked filtered has its filter.
  size_t marked = 0;
  for (size_t i = 0; i < cat::kTypeCount; ++i) {
    const cat::TypeRow& t = cat::kTypes[i];
    for (size_t k = 0; k < t.sub_count; ++k) {
      // Children without a filter are legitimate, so they are skipped and not counted.
      if (t.subs[k].filter == nullptr) continue;
      ++marked;
      const cat::FilterRow* f = cat::find_filter(t.subs[k].filter);
      ASSERT_NE(f, nullptr) << t.subs[k].filter;
      EXPECT_STREQ(f->parent_type, t.type);
      EXPECT_STREQ(f->child_instance, t.subs[k].instance);
    }
  }
  EXPECT_EQ(marked, 67u);
  // Filters are found by the bare name, without a "ParameterFilter_" prefix.
  EXPECT_EQ(cat::find_filter("ParameterFilter_busslave_of_PVBusSlave_to_PWL"), nullptr);
  EXPECT_NE(cat::find_filter("busslave_of_PVBusSlave_to_PWL"), nullptr);
}

TEST(CatalogueFilters, EntriesAreConsistentWithIdsAndTypes) {
  for (size_t i = 0; i < cat::kFilterCount; ++i) {
    const cat::FilterRow& f = cat::kFilters[i];
    const cat::TypeRow* parent = cat::find_type(f.parent_type);
    // May be null, because many filtered children are platform types without a record. For that
    // reason only the parent is asserted.
    const cat::TypeRow* child = cat::find_type(f.child_type);
    ASSERT_NE(parent, nullptr);
    for (size_t k = 0; k < f.entry_count; ++k) {
      const cat::FilterEntryRow& e = f.entries[k];
      SCOPED_TRACE(std::string(f.name) + ":" + e.name);
      int n = cat::global_param_index(e.name);
      ASSERT_GE(n, 0);
      // An entry id is the parameter's id with at most one flag added. For size, 0x10000004
      // unflagged is a new default, 0x50000004 adds the forwarded bit 0x40000000, and 0x90000004
      // adds the fixed bit 0x80000000.
      uint32_t flags = e.id & (cat::kForwardedBit | cat::kFixedBit);
      EXPECT_EQ(e.id & ~(cat::kForwardedBit | cat::kFixedBit), cat::param_id(static_cast<uint32_t>(n)));
      switch (e.action) {
        case cat::FilterAction::Redefault: EXPECT_EQ(flags, 0u); break;
        case cat::FilterAction::Forward: EXPECT_EQ(flags, cat::kForwardedBit); break;
        case cat::FilterAction::Fix: EXPECT_EQ(flags, cat::kFixedBit); break;
      }
      // Holds in both directions: an entry for normal must carry the run-time mark, and an entry
      // with another name must not.
      EXPECT_EQ(e.runtime, std::string(e.name) == "normal");
      if (e.action == cat::FilterAction::Forward) {
        // The forwarded value is one of the parent's own published parameters.
        ASSERT_NE(e.parent_param, nullptr);
        EXPECT_NE(param_of(*parent, e.parent_param), nullptr) << e.parent_param;
      } else {
        EXPECT_EQ(e.parent_param, nullptr);
      }
      if (e.action != cat::FilterAction::Fix) {
        // A value here would have no effect to describe, since the entry neither fixes the
        // parameter nor has a value of its own to pass, so the field has to be 0.
        EXPECT_EQ(e.fixed_value, 0u);
      }
      // Re-defaulted entries are exempt from this rule; the kind of such an entry, init_mem of
      // TCM_PRGM, is checked in the spot entries instead.
      if (e.type == cat::kBool && e.action != cat::FilterAction::Redefault) {
        EXPECT_EQ(e.kind, cat::ValueKind::Bool);
      }
      // A child of the model's own publishing types has the parameter the entry names.
      if (child != nullptr && child->publishes) {
        // Types that publish nothing are excluded because they have no parameter rows to search:
        // the filter of a comparator in tbm has an entry for verbose, while the comparator's own
        // record lists no parameters.
        const cat::ParamRow* p = param_of(*child, e.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, e.type);
      }
    }
  }
}

TEST(CatalogueFilters, SpotEntries) {
  struct Case {
    const char* filter;
    const char* entry;
    uint32_t id;
    cat::FilterAction action;
    cat::ValueKind kind;
    uint64_t fixed;
    const char* parent_param;  // nullptr when not forwarded
  };
  using A = cat::FilterAction;
  using K = cat::ValueKind;
  // A filter belongs to one instance, not to the child type: RTT0 and RTT1 are both RTT, yet
  // rtt_cr_init is fixed to 2 for one and 0 for the other. The kind also varies for the same
  // parameter, as size is U32 in some filters and U64 in others. A forwarded value may come from a
  // parent parameter with a different name: normal of TZS_SCR_FUSES takes scr_secure.
  const Case cases[] = {
      {"TCM_PRGM_of_ramdevice_fm_to_PRCMU", "size", 0x90000004u, A::Fix, K::U64, 0x18000, nullptr},
      {"TCM_DATA_of_ramdevice_fm_to_PRCMU", "size", 0x90000004u, A::Fix, K::U64, 0x8000, nullptr},
      {"busslave_of_PVBusSlave_to_PWL", "size", 0x90000004u, A::Fix, K::U32, 4096, nullptr},
      {"pvbusslave_of_PVBusSlave_to_tcomp", "size", 0x90000004u, A::Fix, K::U32, 4096, nullptr},
      {"busslave_of_PVBusSlave_to_PMB", "size", 0x90000004u, A::Fix, K::U32, 65536, nullptr},
      {"busslave_of_PVBusSlave_to_SWEDU", "size", 0x90000004u, A::Fix, K::U32, 256, nullptr},
      {"bus_slave_of_PVBusSlave_to_STUB_FM", "size", 0x90000004u, A::Fix, K::U64, 0x100000000u, nullptr},
      {"bus_slave_of_PVBusSlave_to_ramdevice_fm", "size", 0x50000004u, A::Forward, K::U32, 0, "size"},
      {"bus_slave_of_PVBusSlave_to_RAMDevice", "size", 0x50000004u, A::Forward, K::U64, 0, "size"},
      {"BackupRAM_of_RAMDevice_to_periph_prcmu", "size", 0x90000004u, A::Fix, K::U64, 1024, nullptr},
      {"TZS_SCR_FUSES_of_TZSwitch_to_periph_prcmu", "normal", 0x5000000Du, A::Forward, K::U32, 0, "scr_secure"},
      {"RTT0_of_RTT_to_periph_prcmu", "rtt_cr_init", 0x9000000Cu, A::Fix, K::U32, 2, nullptr},
      {"RTT1_of_RTT_to_periph_prcmu", "rtt_cr_init", 0x9000000Cu, A::Fix, K::U32, 0, nullptr},
      {"CMP_3_of_comparator_to_tbm", "verbose", 0x50000006u, A::Forward, K::Bool, 0, "verbose"},
      {"SWEDU_15_of_SWEDU_to_SWEDU_SS", "verbose", 0x50000006u, A::Forward, K::U32, 0, "verbose"},
      {"CLK38_4MZ_of_ClockDivider_to_tbm", "mul", 0x9000001Du, A::Fix, K::U32, 384000, nullptr},
      {"CLK38_4MZ_of_ClockDivider_to_tbm", "div", 0x90000019u, A::Fix, K::U32, 320, nullptr},
      {"CLK_DIVIDER_of_ClockDivider_to_tbm", "div", 0x90000019u, A::Fix, K::U32, 2, nullptr},
      {"Clock_10_Divider_of_ClockDivider_to_SCR", "div", 0x90000019u, A::Fix, K::U32, 3200, nullptr},
      {"ip_state_of_DeviceState_wr_to_SCR", "bus_clock_sensitive", 0x90000010u, A::Fix, K::Bool, 0, nullptr},
      {"ip_state_of_DeviceState_wr_to_IOCTRL", "resetn_sensitive", 0x9000000Fu, A::Fix, K::Bool, 0, nullptr},
      {"ip_state_of_DeviceState_wr_to_PWL", "kernel_clock_sensitive", 0x90000011u, A::Fix, K::Bool, 0, nullptr},
      {"prcmu_p2_of_prcmu_p2_to_PRCMU", "ca53x4_start", 0x50000001u, A::Forward, K::U32, 0, "ca53x4_start"},
      {"RST_CTRL_of_PRCMU_RESET_CTRL_to_prcmu_p2", "sass_start", 0x50000002u, A::Forward, K::U32, 0, "sass_start"},
      {"PRCMU_REG_of_PRCMU_REG_to_prcmu_p2", "prcmu_start", 0x50000000u, A::Forward, K::U32, 0, "prcmu_start"},
      {"DAP_of_STUB_FM_to_periph_prcmu", "value", 0x10000008u, A::Redefault, K::U32, 0, nullptr},
      {"TCM_PRGM_of_ramdevice_fm_to_PRCMU", "init_mem", 0x10000003u, A::Redefault, K::Bool, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + ":" + c.entry);
    const cat::FilterRow* f = cat::find_filter(c.filter);
    ASSERT_NE(f, nullptr);
    const cat::FilterEntryRow* e = entry_of(*f, c.entry);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, c.id);
    EXPECT_EQ(e->action, c.action);
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_EQ(e->fixed_value, c.fixed);
    if (c.parent_param == nullptr) {
      EXPECT_EQ(e->parent_param, nullptr);
    } else {
      // Fatal null check, so a row that expects forwarding reports an entry without a parent
      // parameter before the texts are compared.
      ASSERT_NE(e->parent_param, nullptr);
      EXPECT_STREQ(e->parent_param, c.parent_param);
    }
  }
  // Entry counts where a filter holds more than one entry, or where a
  // neighbouring parameter must stay unfiltered.
  EXPECT_EQ(cat::find_filter("Clock_10_Divider_of_ClockDivider_to_SCR")->entry_count, 1u);  // mul not filtered
  // The results of these lookups are used without a null check. That works because each of the
  // four filters also occurs in the cases above, where a failed lookup already ends the test. Keep
  // a case for any filter added here.
  EXPECT_EQ(cat::find_filter("RST_CTRL_of_PRCMU_RESET_CTRL_to_prcmu_p2")->entry_count, 3u);
  EXPECT_EQ(cat::find_filter("prcmu_p2_of_prcmu_p2_to_PRCMU")->entry_count, 3u);
  EXPECT_EQ(cat::find_filter("TCM_DATA_of_ramdevice_fm_to_PRCMU")->entry_count, 2u);
}

TEST(CatalogueFilters, RecordsOfPublishedEntries) {
  // Re-defaulted entries are published in place of the child's own record, so
  // their texts and defaults matter.
  struct Case {
    const char* filter;
    const char* entry;
    int type;
    const char* description;
    int64_t default_int;
    const char* default_text;
  };
  // An entry holds a complete parameter record next to its action. For IOCTRL_0 the default of
  // afselgpio becomes 8, where the IOCTRL type itself has 0xFFFFFFFF. For a fixed entry the record
  // still shows the child's default, not the value in force: size of TCM_PRGM reads 0x10000000
  // here although the entry fixes it to 0x18000.
  const Case cases[] = {
      {"IOCTRL_0_of_IOCTRL_to_prcmu_p2", "afselgpio", cat::kInt, "afselgpio", 8, "0x00000008"},
      {"IOCTRL_0_of_IOCTRL_to_prcmu_p2", "dim0_reset", cat::kInt, "dim0_reset", 8, "0x8"},
      {"IOCTRL_0_of_IOCTRL_to_prcmu_p2", "ioctrl_base", cat::kInt, "Base address", 384, "384"},
      {"IOCTRL_0_of_IOCTRL_to_prcmu_p2", "pdown0_reset", cat::kInt, "pdown0_reset", 8, "0x8"},
      {"IOCTRL_0_of_IOCTRL_to_prcmu_p2", "pup0_reset", cat::kInt, "pup0_reset", 0, "0x0"},
      {"IOCTRL_0_of_IOCTRL_to_prcmu_p2", "reg_mask", cat::kInt, "reg_mask", 8, "0x00000008"},
      {"DAP_of_STUB_FM_to_periph_prcmu", "value", cat::kInt, "value read", 0xFFFFFFFF, "0xFFFFFFFF"},
      {"TCM_PRGM_of_ramdevice_fm_to_PRCMU", "init_mem", cat::kBool, "Memory Init flag", 0, "0"},
      {"TCM_DATA_of_ramdevice_fm_to_PRCMU", "init_mem", cat::kBool, "Memory Init flag", 0, "0"},
      // Hidden entries keep their own records too.
      {"TZS_SCR_FUSES_of_TZSwitch_to_periph_prcmu", "normal", cat::kInt, "Normal Port", 2, "2"},
      {"busslave_of_PVBusSlave_to_RTC", "size", cat::kInt, "Addressable range of device (0 means 2^64)", 0, "0"},
      {"TCM_PRGM_of_ramdevice_fm_to_PRCMU", "size", cat::kInt, "Memory Size", 0x10000000, "0x10000000"},
      {"BackupRAM_of_RAMDevice_to_periph_prcmu", "size", cat::kInt, "Memory Size", 0x100000000, "0x100000000"},
      {"CMP_0_of_comparator_to_tbm", "verbose", cat::kBool, "Verbose", 0, "false"},
      {"CLK_CTRL_of_PRCMU_CLKCTRL_to_prcmu_p2", "verbose", cat::kInt, "Verbose", 0, "0"},
      {"RST_CTRL_of_PRCMU_RESET_CTRL_to_prcmu_p2", "ca53x4_start", cat::kInt, "start CPUx4", 3, "0x3"},
      {"prcmu_p2_of_prcmu_p2_to_PRCMU", "ca53x4_start", cat::kInt, "start ca53x4", 15, "0xF"},
      {"prcmu_p2_of_prcmu_p2_to_PRCMU", "sass_start", cat::kInt, "start sensor_audio", 0, "0"},
      {"CLK32KZ_of_ClockDivider_to_tbm", "mul", cat::kInt, "Clock Rate Multiplier", 1, "1"},
      {"ip_state_of_DeviceState_wr_to_RTT", "kernel_clock_sensitive", cat::kBool, "kernel clock sensitivity", 1,
       "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + ":" + c.entry);
    const cat::FilterRow* f = cat::find_filter(c.filter);
    ASSERT_NE(f, nullptr);
    const cat::FilterEntryRow* e = entry_of(*f, c.entry);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, c.type);
    EXPECT_STREQ(e->description, c.description);
    // Number and text are compared separately, as they are separate fields: 384 goes with "384",
    // but 8 may be written "0x8" or "0x00000008" depending on the parameter.
    EXPECT_EQ(e->default_int, c.default_int);
    EXPECT_STREQ(e->default_text, c.default_text);
  }
  const cat::FilterRow* ioctrl = cat::find_filter("IOCTRL_0_of_IOCTRL_to_prcmu_p2");
  ASSERT_NE(ioctrl, nullptr);
  // The six IOCTRL_0 rows above are thus the whole filter. Since each entry is a new default, the
  // values of this instance remain published and are neither fixed nor taken from prcmu_p2.
  EXPECT_EQ(ioctrl->entry_count, 6u);
  for (size_t i = 0; i < ioctrl->entry_count; ++i) {
    EXPECT_EQ(ioctrl->entries[i].action, cat::FilterAction::Redefault) << ioctrl->entries[i].name;
  }
}
