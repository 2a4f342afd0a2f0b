// The debug-view base: register map and direct register access, the text
// register, parameters through the accessors and the debug port, memory
// blocks with bound accessors, bypass commands, interface lookup, execution
// mode, and the parent's parameter proxy.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/cadi.h"
#include "platform/kernel_services.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"

namespace {

using eslapi::CADIReturn_t;
constexpr CADIReturn_t kOk = eslapi::CADI_STATUS_OK;
constexpr CADIReturn_t kError = eslapi::CADI_STATUS_GeneralError;
constexpr CADIReturn_t kNotSupported = eslapi::CADI_STATUS_CmdNotSupported;
constexpr CADIReturn_t kIllegal = eslapi::CADI_STATUS_IllegalArgument;

// The ids tie three places together: the component's records, its accessors and the view's
// ParamInfo entries must all use the same number for a parameter.
constexpr uint32_t kVerboseId = 0x10000006;
constexpr uint32_t kFilenameId = 0x10000009;

// A component with two register words, an integer and a text parameter, and
// the debug-port behaviours bound as every component binds them.
class FakeComponent : public SystemGenComponent {
 public:
  // Fills the records and properties, then binds the debug-port behaviours that a connected view
  // calls. The order of infos is the order in which a debugger sees the parameters listed.
  FakeComponent() : SystemGenComponent("fake", nullptr, sg::Params()) {
    infos.emplace_back(kVerboseId, "verbose", eslapi::CADI_PARAM_INT, "Trace level", 0, 0, 3, 0, "0");
    infos.emplace_back(kFilenameId, "filename", eslapi::CADI_PARAM_STRING, "Image file", 0, 0, 0, 0, "");
    properties["component_type"] = "Peripheral";
    properties["description"] = "A fake device";
    properties["executes_software"] = "0";
    // Hands out one page of the list: up to wanted records from index start. The count is zeroed
    // before copying, so a start past the end gives kOk with no records.
    cadi_port.GetParameters.bind([this](uint32_t start, uint32_t wanted, uint32_t* count,
                                        eslapi::CADIParameterInfo_t* out) {
      if (count == nullptr) return kIllegal;
      *count = 0;
      // Stops at the end of the list or when the page is full. With two records, start 1 and
      // wanted 4, it copies infos[1] and leaves a count of 1.
      for (uint32_t i = start; i < infos.size() && *count < wanted; ++i) out[(*count)++] = infos[i];
      return kOk;
    });
    // The name must match exactly, case included. On a miss, out is left as it was.
    cadi_port.GetParameterInfo.bind([this](const std::string& name, eslapi::CADIParameterInfo_t* out) {
      for (const auto& rec : infos)
        if (name == rec.name) {
          *out = rec;
          return kOk;
        }
      return kError;
    });
    cadi_port.GetProperty.bind([this](const std::string& key, std::string& value) {
      auto it = properties.find(key);
      // A missing key also empties value, so the caller cannot mistake old text for an answer.
      value = it == properties.end() ? std::string() : it->second;
      return it == properties.end() ? kError : kOk;
    });
    // Keyed by name with empty parameters, so loading the same file twice leaves one entry.
    cadi_port.LoadApplicationFile.bind([this](const std::string& name) { applications[name] = ""; });
    cadi_port.GetApplicationsAndCommandLineParams.bind(
        [this](std::map<std::string, std::string>& out) { out = applications; });
  }

  // The bus path of the registers; a debugger's access must never reach it.
  void registerWrite(uint32_t, uint32_t) { ++bus_writes; }

  // The accessors each serve a single id and refuse others with kError. The integer pair handles
  // kVerboseId, the string pair kFilenameId.
  CADIReturn_t parameter_read_func(uint32_t id, int64_t* out) {
    if (id != kVerboseId) return kError;
    *out = verbose;
    return kOk;
  }
  // Keeps the low 32 bits of the value and checks no range; the minimum and maximum in infos play
  // no part here.
  CADIReturn_t parameter_write_func(uint32_t id, const int64_t* value) {
    if (id != kVerboseId) return kError;
    verbose = static_cast<uint32_t>(*value);
    return kOk;
  }
  CADIReturn_t parameter_read_string_func(uint32_t id, std::string& out) {
    if (id != kFilenameId) return kError;
    out = filename;
    return kOk;
  }
  CADIReturn_t parameter_write_string_func(uint32_t id, const std::string& value) {
    if (id != kFilenameId) return kError;
    filename = value;
    return kOk;
  }
  // Gives tests a way to set the text that the view's ETFR accessor fetches through
  // getExtendedTargetFeatures.
  void setExtendedTargetFeatures(const std::string& text) { extended_target_features_ = text; }

  uint32_t reg_a = 0;
  uint32_t reg_b = 0;
  uint32_t verbose = 0;
  std::string filename;
  // Counts calls to registerWrite; it must stay 0 whatever a debugger does through the view.
  int bus_writes = 0;
  std::vector<eslapi::CADIParameterInfo_t> infos;
};

// A view built as the model's views are: a shared register table, per-instance
// bindings, parameter accessors and the target features.
class FakeView : public sg::CADIBase {
 public:
  // Describes registers and parameters in tables and hands them to construct. The bindings hold
  // pointers into the component, so the component must outlive the view.
  explicit FakeView(FakeComponent* c) : sg::CADIBase(c->getName(), nullptr), component(c) {
    // A register's number is its row in this table, while the third column is its own identifier:
    // REG_B is number 1 with identifier 0x8, ETFR number 2 with identifier 0x1. The empty last row
    // is not counted in the 3 passed to construct.
    static const RegInfo regs[] = {
        {"REG_A", "Default", 0x0, 32, "first"},
        {"REG_B", "Default", 0x8, 32, "second"},
        {"ETFR", "ExtendedTargetFeatureRegisterGroup", 0x1, 0, "Extended Target Features", eslapi::CADI_REGTYPE_STRING,
         eslapi::CADI_REG_READ_ONLY, true, 0, true},
        {},
    };
    // Entries run parallel to the rows of regs, so adding or moving a row means doing the same
    // here. The array is a local, so construct has to take over what it needs before it returns.
    RegInfoInstanceSpecific inst[4];
    // Pointing at the member itself is what lets a debugger's access skip registerWrite and its
    // side effects.
    inst[0].value = &c->reg_a;
    inst[1].value = &c->reg_b;
    // Text has no fixed storage to point at, so it is fetched on each read. The call is also
    // logged with the number and side-effect flag it was given.
    inst[2].readString = [this](unsigned n, std::string& text, bool side) {
      etfr_reads.push_back({n, side});
      text = component->getExtendedTargetFeatures();
      return 0;
    };
    // The type of a parameter is not stated: an entry has an id and either the integer or the
    // string accessors. The third entry stays empty and does not show up in listings.
    ParamInfo params[3];
    params[0].id = kVerboseId;
    params[0].read = [c](uint32_t id, int64_t* v) { return c->parameter_read_func(id, v); };
    params[0].write = [c](uint32_t id, int64_t* v) { return c->parameter_write_func(id, v); };
    params[1].id = kFilenameId;
    params[1].readString = [c](uint32_t id, std::string& v) { return c->parameter_read_string_func(id, v); };
    params[1].writeString = [c](uint32_t id, const std::string& v) { return c->parameter_write_string_func(id, v); };
    construct(regs, 3, inst, 4, params, 3);
    eslapi::copy_text(targetFeatures().targetName, "FAKE");
    eslapi::copy_text(targetFeatures().targetVersion, "1.2");
    // This is the ETFR row's identifier, not its register number, which is 2.
    targetFeatures().extendedTargetFeaturesRegNum = 1;
    targetFeatures().hasExtendedTargetFeatures = true;
  }

  // Passes straight on to the base, so the bypass tests on this view check the base's own answers.
  CADIReturn_t CADIXfaceBypass(uint32_t length, const char* command, uint32_t capacity, char* response) override {
    return sg::CADIBase::CADIXfaceBypass(length, command, capacity, response);
  }

  FakeComponent* component;
  // For each ETFR read, the number handed to the accessor and then the side-effect flag from the
  // CADIRegRead call.
  std::vector<std::pair<unsigned, bool>> etfr_reads;
};

class CadiTest : public ::testing::Test {
 protected:
  // Without this join the view has no way to reach the component's names, properties or
  // applications; one test below leaves it out on purpose.
  void SetUp() override { view.cadi_port.connectTo(comp.cadi_port); }

  // offset128 picks a 16-byte piece of a long register: 0 for the first, 1 for the next.
  eslapi::CADIReg_t reg(uint32_t number, uint32_t offset128 = 0) {
    eslapi::CADIReg_t r;
    r.regNumber = number;
    r.offset128 = offset128;
    return r;
  }
  static eslapi::CADIReg_t value_reg(uint32_t number, uint32_t v) {
    eslapi::CADIReg_t r;
    r.regNumber = number;
    // Lowest byte first, whatever the host's byte order: 0xDEADBEEF becomes EF BE AD DE.
    for (int b = 0; b < 4; ++b) r.bytes[b] = static_cast<uint8_t>(v >> (8 * b));
    return r;
  }

  // Declared before view, which keeps pointers to it: members are built in this order and
  // destroyed in reverse.
  FakeComponent comp;
  FakeView view{&comp};
};

// ---- registers ------------------------------------------------------------------

TEST_F(CadiTest, RegistersMapListsGroupsNumbersAndWidths) {
  eslapi::CADIRegGroup_t groups[4];
  // A wrong starting value shows that the call really stores the count.
  uint32_t n = 99;
  ASSERT_EQ(view.CADIRegGetGroups(0, 4, &n, groups), kOk);
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(groups[0].name, "Default");
  EXPECT_EQ(groups[0].numRegsInGroup, 2u);
  EXPECT_FALSE(groups[0].isPseudoRegister);
  EXPECT_STREQ(groups[1].name, "ExtendedTargetFeatureRegisterGroup");
  EXPECT_EQ(groups[1].groupID, 1u);
  EXPECT_EQ(groups[1].numRegsInGroup, 1u);
  EXPECT_TRUE(groups[1].isPseudoRegister);

  eslapi::CADIRegInfo_t regs[4];
  // The arguments are the group, the start index within that group and the room in the array.
  ASSERT_EQ(view.CADIRegGetMap(0, 0, 4, &n, regs), kOk);
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(regs[0].name, "REG_A");
  EXPECT_EQ(regs[0].regNumber, 0u);
  EXPECT_EQ(regs[0].identifier, 0x0u);
  EXPECT_EQ(regs[0].bitsWide, 32u);
  EXPECT_STREQ(regs[1].name, "REG_B");
  EXPECT_EQ(regs[1].regNumber, 1u);
  EXPECT_EQ(regs[1].identifier, 0x8u);
  EXPECT_STREQ(regs[1].description, "second");

  ASSERT_EQ(view.CADIRegGetMap(1, 0, 4, &n, regs), kOk);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(regs[0].name, "ETFR");
  // Numbers run over the whole table and do not restart per group: ETFR is entry 0 of its group
  // but still number 2.
  EXPECT_EQ(regs[0].regNumber, 2u);
  EXPECT_EQ(regs[0].identifier, 1u);
  EXPECT_EQ(regs[0].bitsWide, 0u);
  EXPECT_EQ(regs[0].groupID, 1u);
  EXPECT_EQ(regs[0].display, eslapi::CADI_REGTYPE_STRING);
  EXPECT_EQ(regs[0].attribute, eslapi::CADI_REG_READ_ONLY);
  EXPECT_STREQ(regs[0].description, "Extended Target Features");

  // A start index inside the group, and a group that does not exist.
  ASSERT_EQ(view.CADIRegGetMap(0, 1, 4, &n, regs), kOk);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(regs[0].name, "REG_B");
  EXPECT_EQ(view.CADIRegGetMap(2, 0, 4, &n, regs), kIllegal);
  // A refused call clears the count too, so an old value is not taken for a result.
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(view.CADIRegGetMap(0, 0, 4, nullptr, regs), kIllegal);
}

TEST_F(CadiTest, RegistersReadAndWriteTheMembersDirectly) {
  comp.reg_a = 0x12345678;
  comp.reg_b = 0xCAFEF00D;
  eslapi::CADIReg_t r[2] = {reg(0), reg(1)};
  uint32_t done = 0;
  ASSERT_EQ(view.CADIRegRead(2, r, &done, true), kOk);
  EXPECT_EQ(done, 2u);
  // The low byte comes first, so 0x12345678 reads as 78 56 34 12.
  const uint8_t a[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(r[0].bytes, a, 4), 0);
  EXPECT_EQ(r[1].bytes[0], 0x0D);
  EXPECT_EQ(r[1].bytes[3], 0xCA);
  EXPECT_EQ(r[1].bytes[4], 0);

  // Only REG_B is written; REG_A must keep its value, which would catch a binding attached to the
  // wrong row.
  eslapi::CADIReg_t w = value_reg(1, 0xDEADBEEF);
  ASSERT_EQ(view.CADIRegWrite(1, &w, &done, true), kOk);
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(comp.reg_b, 0xDEADBEEFu);
  EXPECT_EQ(comp.reg_a, 0x12345678u);
  EXPECT_EQ(comp.bus_writes, 0);  // no bus path, no side effects
}

TEST_F(CadiTest, RegistersRefusedAccessesStopAndChangeNothing) {
  comp.reg_a = 5;
  // The text register cannot be written; an unknown number stops a batch
  // after the registers before it.
  eslapi::CADIReg_t etfr = value_reg(2, 1);
  // Starts at 9 so that the 0 below proves the refused write reset it.
  uint32_t done = 9;
  EXPECT_EQ(view.CADIRegWrite(1, &etfr, &done, false), kNotSupported);
  EXPECT_EQ(done, 0u);

  // A batch is not undone on failure. Register 0 takes 7, then number 3, the empty closing row of
  // the table, is refused; done = 1 tells the caller how far it got.
  eslapi::CADIReg_t batch[2] = {value_reg(0, 7), value_reg(3, 8)};
  EXPECT_EQ(view.CADIRegWrite(2, batch, &done, false), kIllegal);
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(comp.reg_a, 7u);

  eslapi::CADIReg_t unknown = reg(3);
  EXPECT_EQ(view.CADIRegRead(1, &unknown, &done, false), kIllegal);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(view.CADIRegRead(1, &unknown, nullptr, false), kIllegal);
}

TEST_F(CadiTest, RegistersTextRegisterReadsThroughItsAccessor) {
  eslapi::CADIReg_t r = reg(2);
  uint32_t done = 0;
  ASSERT_EQ(view.CADIRegRead(1, &r, &done, true), kOk);
  EXPECT_EQ(done, 1u);
  const uint8_t zeros[16] = {};
  EXPECT_EQ(std::memcmp(r.bytes, zeros, 16), 0);  // the empty text
  // One read of the register makes one call to the accessor.
  ASSERT_EQ(view.etfr_reads.size(), 1u);
  EXPECT_EQ(view.etfr_reads[0].first, 1u);  // the register's own number
  EXPECT_TRUE(view.etfr_reads[0].second);

  // A longer text comes in chunks of 16 bytes.
  comp.setExtendedTargetFeatures("0123456789abcdefXYZ");
  ASSERT_EQ(view.CADIRegRead(1, &r, &done, false), kOk);
  // The text has 19 characters, so the first 16 fill the piece and leave no room for a terminator;
  // the length has to be given.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes), 16), "0123456789abcdef");
  // Piece 1 starts at character 16 and holds the remaining three, followed by a zero byte.
  eslapi::CADIReg_t second = reg(2, 1);
  ASSERT_EQ(view.CADIRegRead(1, &second, &done, false), kOk);
  EXPECT_STREQ(reinterpret_cast<const char*>(second.bytes), "XYZ");
}

// ---- parameters -----------------------------------------------------------------

TEST_F(CadiTest, ParametersListedFromTheComponentThroughTheDebugPort) {
  eslapi::CADIParameterInfo_t out[4];
  uint32_t n = 0;
  ASSERT_EQ(view.CADIGetParameters(0, 4, &n, out), kOk);
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(out[0].name, "verbose");
  EXPECT_EQ(out[0].maxValue, 3);
  EXPECT_STREQ(out[1].name, "filename");
  // A start index of 1 skips "verbose", so only "filename" is left.
  ASSERT_EQ(view.CADIGetParameters(1, 4, &n, out), kOk);
  EXPECT_EQ(n, 1u);

  eslapi::CADIParameterInfo_t info;
  ASSERT_EQ(view.CADIGetParameterInfo("verbose", &info), kOk);
  EXPECT_EQ(info.id, kVerboseId);
  EXPECT_EQ(view.CADIGetParameterInfo("Verbose", &info), kError);
  EXPECT_EQ(view.CADIGetParameterInfo(nullptr, &info), kIllegal);

  std::string value;
  EXPECT_EQ(view.CADIGetProperty("component_type", value), kOk);
  EXPECT_EQ(value, "Peripheral");
  EXPECT_EQ(view.CADIGetProperty("no_such_key", value), kError);
  // value still held "Peripheral" from the call before, so the failed lookup must have cleared it.
  EXPECT_EQ(value, "");
}

// With no debug port, the view falls back on its own ParamInfo entries. They have no names, so
// listing works while lookup by name fails. The kind follows from which accessors are bound,
// integer or string.
TEST_F(CadiTest, ParametersWithoutTheComponentListIdsAndKindsOnly) {
  FakeComponent other;
  FakeView lone(&other);  // not connected
  eslapi::CADIParameterInfo_t out[4];
  uint32_t n = 0;
  ASSERT_EQ(lone.CADIGetParameters(0, 4, &n, out), kOk);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(out[0].id, kVerboseId);
  EXPECT_EQ(out[0].dataType, eslapi::CADI_PARAM_INT);
  EXPECT_EQ(out[1].id, kFilenameId);
  EXPECT_EQ(out[1].dataType, eslapi::CADI_PARAM_STRING);
  eslapi::CADIParameterInfo_t info;
  EXPECT_EQ(lone.CADIGetParameterInfo("verbose", &info), kError);
  // Old text in value must not survive a failed lookup, even when there is no component to ask.
  std::string value = "stale";
  EXPECT_EQ(lone.CADIGetProperty("component_type", value), kError);
  EXPECT_EQ(value, "");
}

TEST_F(CadiTest, ParametersValuesGoThroughTheAccessors) {
  comp.verbose = 2;
  comp.filename = "boot.bin";
  // The caller fills in only the ids; the view adds each value and its type.
  eslapi::CADIParameterValue_t v[2];
  v[0].parameterID = kVerboseId;
  v[1].parameterID = kFilenameId;
  uint32_t n = 0;
  ASSERT_EQ(view.CADIGetParameterValues(2, &n, v), kOk);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(v[0].intValue, 2);
  EXPECT_EQ(v[0].dataType, eslapi::CADI_PARAM_INT);
  EXPECT_STREQ(v[1].stringValue, "boot.bin");
  EXPECT_EQ(v[1].dataType, eslapi::CADI_PARAM_STRING);

  // 7 is above the listed maximum of 3 and still arrives, so the range describes the parameter and
  // does not limit it on this path.
  v[0].intValue = 7;
  eslapi::copy_text(v[1].stringValue, "app.elf");
  ASSERT_EQ(view.CADISetParameters(2, v, nullptr), kOk);
  EXPECT_EQ(comp.verbose, 7u);
  EXPECT_EQ(comp.filename, "app.elf");

  // An id the view does not list: refused and described.
  eslapi::CADIParameterValue_t bad;
  // No ParamInfo entry has this id. The error record names the id that was refused, and a read
  // with it resets n from 2 to 0.
  bad.parameterID = 0x10000004;
  eslapi::CADIFactoryErrorMessage_t error;
  EXPECT_EQ(view.CADISetParameters(1, &bad, &error), kIllegal);
  EXPECT_EQ(error.parameterID, 0x10000004u);
  EXPECT_EQ(view.CADIGetParameterValues(1, &n, &bad), kIllegal);
  EXPECT_EQ(n, 0u);
}

TEST_F(CadiTest, TargetFeaturesAndInfo) {
  eslapi::CADITargetFeatures_t f;
  ASSERT_EQ(view.CADIXfaceGetFeatures(&f), kOk);
  EXPECT_STREQ(f.targetName, "FAKE");
  EXPECT_STREQ(f.targetVersion, "1.2");
  // Counted from the two group names in the register table; nothing sets it by hand.
  EXPECT_EQ(f.nrRegisterGroups, 2u);
  EXPECT_EQ(f.nrMemSpaces, 0u);
  EXPECT_TRUE(f.hasExtendedTargetFeatures);
  EXPECT_EQ(f.extendedTargetFeaturesRegNum, 1u);

  eslapi::CADITargetInfo_t info;
  ASSERT_EQ(view.CADIGetTargetInfo(&info), kOk);
  // The info is put together from three sources: name and version from the target features, the ID
  // from the instance name "fake", and the type, description and software flag from the
  // component's properties, where "0" reads as false.
  EXPECT_STREQ(info.targetName, "FAKE");
  EXPECT_STREQ(info.targetID, "fake");
  EXPECT_STREQ(info.targetVersion, "1.2");
  EXPECT_STREQ(info.componentType, "Peripheral");
  EXPECT_STREQ(info.description, "A fake device");
  EXPECT_EQ(info.numberOfParameters, 2u);
  EXPECT_FALSE(info.executesSoftware);
}

// ---- memory ---------------------------------------------------------------------

// A RAM behind debug accessors, as a memory component binds them.
struct FakeRam {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(64, 0);
  // The three last_ fields are set by read alone, so they say nothing about writes.
  uint32_t last_units = 0;
  uint32_t last_unit_bytes = 0;
  uint64_t last_address = 0;
  // Data is packed end to end although the buffer is typed as 64-bit words: 3 units of 1 byte fill
  // just its first 3 bytes. The address is used as an index unchecked, so the caller must keep
  // address plus units times bytesPerUnit within 64.
  int read(uint32_t, uint32_t, uint64_t address, uint32_t units, uint64_t* data, bool, sg::MemoryAccessContext* ctx) {
    last_units = units;
    last_unit_bytes = ctx->bytesPerUnit;
    last_address = address;
    std::memcpy(data, &bytes[address], units * ctx->bytesPerUnit);
    return 0;
  }
  int write(uint32_t, uint32_t, uint64_t address, uint32_t units, const uint64_t* data, bool,
            sg::MemoryAccessContext* ctx) {
    std::memcpy(&bytes[address], data, units * ctx->bytesPerUnit);
    return 0;
  }
};

class CadiMemoryTest : public CadiTest {
 protected:
  void SetUp() override {
    CadiTest::SetUp();
    // Static because its address is handed to the block, so it stays valid after SetUp returns.
    static const uint32_t any_size[32] = {};
    space = view.AddMemorySpace("ram_contents", "ram_contents", 0, 8, 0xFFFFFFFFFF, 0, 1, 0, 0, 0);
    // The block covers addresses 0 to 63, as the end address of 64 is exclusive. It is added
    // without storage; the accessors bound below supply the data.
    block = view.AddMemoryBlock(space, "ram_contents", "ram_contents", 0xFFFF, 0, 64, 0, eslapi::CADI_MEM_ReadWrite,
                                any_size, nullptr, 0, 0);
    ASSERT_NE(block, nullptr);
    block->read = [this](uint32_t s, uint32_t b, uint64_t a, uint32_t u, uint64_t* d, bool e,
                         sg::MemoryAccessContext* c) { return ram.read(s, b, a, u, d, e, c); };
    block->write = [this](uint32_t s, uint32_t b, uint64_t a, uint32_t u, const uint64_t* d, bool e,
                          sg::MemoryAccessContext* c) { return ram.write(s, b, a, u, d, e, c); };
  }
  FakeRam ram;
  uint32_t space = 0;
  sg::CADIBase::MemoryBlock* block = nullptr;
};

TEST_F(CadiMemoryTest, SpacesAndBlocksAreListed) {
  eslapi::CADIMemSpaceInfo_t spaces[2];
  uint32_t n = 0;
  ASSERT_EQ(view.CADIGetMemorySpaces(0, 2, &n, spaces), kOk);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(spaces[0].memSpaceName, "ram_contents");
  EXPECT_EQ(spaces[0].bitsPerMau, 8u);
  EXPECT_EQ(spaces[0].maxAddress, 0xFFFFFFFFFFu);
  EXPECT_TRUE(spaces[0].isPhysicalMemory);
  EXPECT_EQ(spaces[0].numberOfMemBlocks, 1u);

  eslapi::CADIMemBlockInfo_t blocks[2];
  ASSERT_EQ(view.CADIGetMemoryBlockConfiguration(space, 0, 2, &n, blocks), kOk);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(blocks[0].name, "ram_contents");
  EXPECT_EQ(blocks[0].parentID, 0xFFFFu);
  // Reported as it was given, one past the last byte.
  EXPECT_EQ(blocks[0].endAddr, 64u);
  EXPECT_EQ(blocks[0].readWrite, eslapi::CADI_MEM_ReadWrite);
  // The single space has id 0, so 1 is unknown: listing its blocks is refused, and adding a block
  // to it gives a null pointer.
  EXPECT_EQ(view.CADIGetMemoryBlockConfiguration(1, 0, 2, &n, blocks), kIllegal);
  EXPECT_EQ(view.AddMemoryBlock(1, "x", "x", 0xFFFF, 0, 1, 0, eslapi::CADI_MEM_ReadWrite, nullptr, nullptr, 0, 0),
            nullptr);

  eslapi::CADITargetFeatures_t f;
  ASSERT_EQ(view.CADIXfaceGetFeatures(&f), kOk);
  EXPECT_EQ(f.nrMemSpaces, 1u);
}

TEST_F(CadiMemoryTest, ReadAndWriteGoThroughTheBlockAccessors) {
  const uint8_t pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint32_t units = 0;
  // Two units of 4 bytes land in bytes 16 to 23. The count comes back in units, so it is 2 and not
  // 8.
  ASSERT_EQ(view.CADIMemWrite({space, 16}, 2, 4, pattern, &units, true), kOk);
  EXPECT_EQ(units, 2u);
  EXPECT_EQ(std::memcmp(&ram.bytes[16], pattern, 8), 0);

  uint8_t out[3] = {};
  // Reading bytewise from 17 begins at the second pattern byte, so the result is 2, 3, 4. The unit
  // size may differ from the one used to write.
  ASSERT_EQ(view.CADIMemRead({space, 17}, 3, 1, out, &units, true), kOk);
  EXPECT_EQ(units, 3u);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[2], 4);
  EXPECT_EQ(ram.last_address, 17u);
  EXPECT_EQ(ram.last_units, 3u);
  EXPECT_EQ(ram.last_unit_bytes, 1u);
}

TEST_F(CadiMemoryTest, AccessesOutsideABlockOrRefusedByItFail) {
  struct Case {
    const char* what;
    eslapi::CADIAddrComplete_t at;
    uint32_t units;
    uint32_t unit_size;
    CADIReturn_t expected;
  };
  // The whole access must fit: 62 + 4 = 66 runs past 64, and 64 itself is already outside. A zero
  // unit size is an error, while zero units is a valid request that does nothing.
  const Case cases[] = {
      {"runs past the block", {0, 62}, 4, 1, kIllegal},
      {"starts past the block", {0, 64}, 1, 1, kIllegal},
      {"unknown space", {1, 0}, 1, 1, kIllegal},
      {"zero unit size", {0, 0}, 1, 0, kIllegal},
      {"zero units", {0, 0}, 0, 1, kOk},
  };
  for (const Case& c : cases) {
    uint8_t data[8] = {};
    // Set to 99 so that each case, even the one that succeeds, must store 0.
    uint32_t units = 99;
    EXPECT_EQ(view.CADIMemRead(c.at, c.units, c.unit_size, data, &units, false), c.expected) << c.what;
    EXPECT_EQ(units, 0u) << c.what;
  }
  EXPECT_EQ(ram.last_units, 0u);  // the accessor was never reached

  // A read-only block refuses writes.
  sg::CADIBase::MemoryBlock* rom = view.AddMemoryBlock(space, "rom", "rom", 0xFFFF, 0x100, 0x200, 0,
                                                       eslapi::CADI_MEM_ReadOnly, nullptr, nullptr, 0, 0);
  // This block shares the space with the RAM but starts at 0x100, so the address alone decides
  // which block answers.
  ASSERT_NE(rom, nullptr);
  const uint8_t one = 1;
  uint32_t units = 0;
  EXPECT_EQ(view.CADIMemWrite({space, 0x100}, 1, 1, &one, &units, false), kNotSupported);
  // A block with neither accessors nor storage cannot be read.
  uint8_t byte = 0;
  EXPECT_EQ(view.CADIMemRead({space, 0x100}, 1, 1, &byte, &units, false), kNotSupported);
}

// A block given host memory needs no accessors; the view copies to and from the storage directly.
TEST_F(CadiMemoryTest, BlockOverHostStorage) {
  uint8_t storage[16] = {};
  ASSERT_NE(view.AddMemoryBlock(space, "sram", "sram", 0xFFFF, 0x1000, 0x1010, 0, eslapi::CADI_MEM_ReadWrite, nullptr,
                                storage, sizeof storage, 0),
            nullptr);
  const uint8_t data[2] = {0xAA, 0xBB};
  uint32_t units = 0;
  // 0x100E - 0x1000 = 14, so the single 2-byte unit fills bytes 14 and 15, the last two before the
  // exclusive end 0x1010.
  ASSERT_EQ(view.CADIMemWrite({space, 0x100E}, 1, 2, data, &units, false), kOk);
  EXPECT_EQ(storage[14], 0xAA);
  EXPECT_EQ(storage[15], 0xBB);
  uint8_t back[2] = {};
  // The same two bytes read as two 1-byte units come back in the same order.
  ASSERT_EQ(view.CADIMemRead({space, 0x100E}, 2, 1, back, &units, false), kOk);
  EXPECT_EQ(back[1], 0xBB);
}

// ---- bypass, interface, execution -----------------------------------------------

TEST(CadiBypass, RecognisesACommandByItsPrefixWhenLongerThanTheName) {
  struct Case {
    const char* command;
    uint32_t length;
    bool expected;
    const char* rest;
  };
  // The name has 11 characters, so the length must be at least 12 to take in the terminator.
  // "GetFeatures more" is 16 characters plus one, hence 17. What follows the name is returned with
  // its leading space, and case matters.
  const Case cases[] = {
      {"GetFeatures", 11, false, nullptr},  // the length counts the NUL
      {"GetFeatures", 12, true, ""},
      {"GetFeatures more", 17, true, " more"},
      {"GetFeature", 11, false, nullptr},
      {"getfeatures", 12, false, nullptr},
      {nullptr, 12, false, nullptr},
  };
  for (const Case& c : cases) {
    const char* rest = nullptr;
    EXPECT_EQ(sg::CADIBase::IsBypassCommand(c.length, c.command, "GetFeatures", &rest), c.expected)
        << (c.command ? c.command : "(null)") << " " << c.length;
    // rest is checked only for a match; a refused command promises nothing about it.
    if (c.expected) {
      EXPECT_STREQ(rest, c.rest);
    }
  }
}

TEST_F(CadiTest, BypassBaseAnswersNoCommand) {
  // Filled beforehand, so the empty string below shows that an unknown command clears the
  // response.
  char response[16] = "unchanged";
  EXPECT_EQ(view.CADIXfaceBypass(8, "Unknown", sizeof response, response), kNotSupported);
  EXPECT_STREQ(response, "");
  // A zero length or a null command is an illegal argument, unlike a well-formed command that
  // nobody knows. A null response with zero capacity is accepted and not written to.
  EXPECT_EQ(view.CADIXfaceBypass(0, "Unknown", sizeof response, response), kIllegal);
  EXPECT_EQ(view.CADIXfaceBypass(8, nullptr, sizeof response, response), kIllegal);
  EXPECT_EQ(view.CADIXfaceBypass(8, "Unknown", 0, nullptr), kNotSupported);
}

TEST_F(CadiTest, InterfaceObtainInterface) {
  eslapi::CAInterface* as_interface = &view;
  uint32_t revision = 77;
  eslapi::CAInterface* got = as_interface->ObtainInterface("eslapi.CADI2", 0, &revision);
  ASSERT_NE(got, nullptr);
  // Both sides are cast to the same type first, because base classes of one object may lie at
  // different addresses.
  EXPECT_EQ(static_cast<eslapi::CADI*>(got), static_cast<eslapi::CADI*>(&view));
  EXPECT_EQ(revision, 0u);
  EXPECT_EQ(as_interface->ObtainInterface("eslapi.CAInterface", 0, nullptr), as_interface);
  // Revision 0 is what the view offers, so asking for 1 gives null, just as an unknown or null
  // name does. The pointer for the revision found may be null.
  EXPECT_EQ(as_interface->ObtainInterface("eslapi.CADI2", 1, nullptr), nullptr);
  EXPECT_EQ(as_interface->ObtainInterface("eslapi.Other", 0, nullptr), nullptr);
  EXPECT_EQ(as_interface->ObtainInterface(nullptr, 0, nullptr), nullptr);
}

TEST_F(CadiTest, ExecutionModeStopContinueResetAndShutdown) {
  int stops = 0;
  // The handler is global and refers to the local stops, so it is taken out again at the end of
  // the test.
  sg::set_stop_handler([&stops] { ++stops; });
  uint32_t mode = 99;
  ASSERT_EQ(view.CADIExecGetMode(&mode), kOk);
  EXPECT_EQ(mode, eslapi::CADI_EXECMODE_Run);

  view.StopSimulation();
  EXPECT_EQ(stops, 1);
  view.CADIExecGetMode(&mode);
  EXPECT_EQ(mode, eslapi::CADI_EXECMODE_Stop);

  // Continuing only switches the mode back; the stop handler is not called, so the count is still
  // 1 when the shutdown comes.
  EXPECT_EQ(view.CADIExecContinue(), kOk);
  view.CADIExecGetMode(&mode);
  EXPECT_EQ(mode, eslapi::CADI_EXECMODE_Run);

  EXPECT_EQ(view.CADIExecReset(2), kOk);
  // The level is kept as given and can be read back.
  EXPECT_EQ(view.lastResetLevel(), 2);
  EXPECT_EQ(view.CADIExecGetMode(nullptr), kIllegal);

  // The component's shutdown reaches the view through the debug port.
  comp.cadi_port.simShutdown();
  // Shutdown takes the same path as StopSimulation: the handler runs once more and the mode
  // becomes Stop.
  EXPECT_EQ(stops, 2);
  view.CADIExecGetMode(&mode);
  EXPECT_EQ(mode, eslapi::CADI_EXECMODE_Stop);
  sg::set_stop_handler(nullptr);
}

// Loading and listing are two separate debug-port behaviours that share the component's
// applications map, so the name comes back only if both calls reached it.
TEST_F(CadiTest, ExecutionApplicationsGoThroughTheDebugPort) {
  EXPECT_EQ(view.CADIExecLoadApplication("image.elf"), kOk);
  std::map<std::string, std::string> apps;
  ASSERT_EQ(view.CADIExecGetLoadedApplications(apps), kOk);
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps.count("image.elf"), 1u);
  EXPECT_EQ(view.CADIExecLoadApplication(nullptr), kIllegal);
}

// ---- parameter proxy ------------------------------------------------------------

// A parent's filter: hides "verbose" (the parent sets it) and re-defaults
// "filename".
class TestFilter : public sg::ParameterFilter {
 public:
  // Entries are keyed by parameter name. Merely having an entry does not hide a parameter, as
  // "filename" has one and stays visible.
  TestFilter() {
    // The id is kVerboseId with the top bit set: 0x10000006 | 0x80000000 = 0x90000006. The entry
    // for "filename" keeps its plain id.
    entries_["verbose"] = eslapi::CADIParameterInfo_t(0x90000006, "verbose", eslapi::CADI_PARAM_INT, "Trace level", 0,
                                                       0, 3, 0, "0");
    // The id is the component's own, so a value set through the proxy still finds the accessor;
    // only the description and the default differ.
    entries_["filename"] = eslapi::CADIParameterInfo_t(kFilenameId, "filename", eslapi::CADI_PARAM_STRING,
                                                        "Boot image", 0, 0, 0, 0, "boot.bin");
  }
};

// For a visible parameter the filter's record wins over the component's: the default reads
// "boot.bin" where the component lists an empty one.
TEST_F(CadiTest, ProxyDescribesThroughTheFilter) {
  TestFilter filter;
  CADIParameterProxy proxy(&view, &filter);
  eslapi::CADIParameterInfo_t info;
  EXPECT_EQ(proxy.CADIGetParameterInfo("verbose", &info), kError);  // hidden
  ASSERT_EQ(proxy.CADIGetParameterInfo("filename", &info), kOk);
  EXPECT_EQ(info.id, kFilenameId);
  EXPECT_STREQ(info.name, "filename");
  EXPECT_STREQ(info.defaultString, "boot.bin");
  EXPECT_STREQ(info.description, "Boot image");
  EXPECT_EQ(proxy.CADIGetParameterInfo("nothing", &info), kError);

  // Without a filter nothing is hidden and the view's own record comes through.
  CADIParameterProxy open(&view, nullptr);
  ASSERT_EQ(open.CADIGetParameterInfo("verbose", &info), kOk);
  EXPECT_EQ(info.id, kVerboseId);
  // A filter alone is not enough: with no view behind it, even a name that the filter knows is
  // refused.
  CADIParameterProxy none(nullptr, &filter);
  EXPECT_EQ(none.CADIGetParameterInfo("filename", &info), kError);
}

TEST_F(CadiTest, ProxySetsVisibleParametersAndRefusesHiddenOnes) {
  TestFilter filter;
  CADIParameterProxy proxy(&view, &filter);
  eslapi::CADIParameterValue_t v[2];
  v[0].parameterID = kFilenameId;
  v[0].dataType = eslapi::CADI_PARAM_STRING;
  eslapi::copy_text(v[0].stringValue, "app.elf");
  ASSERT_EQ(proxy.CADISetParameters(1, v, nullptr), kOk);
  EXPECT_EQ(comp.filename, "app.elf");

  // A batch holding a hidden parameter writes nothing.
  eslapi::copy_text(v[0].stringValue, "other.elf");
  // The visible parameter comes first in the batch, so a proxy that wrote as it went would leave
  // "other.elf" behind. All ids have to be checked before the first write, unlike CADIRegWrite,
  // which keeps what it wrote before the failure.
  v[1].parameterID = kVerboseId;
  v[1].intValue = 3;
  eslapi::CADIFactoryErrorMessage_t error;
  EXPECT_EQ(proxy.CADISetParameters(2, v, &error), kIllegal);
  // The error names the id the caller passed, not the filter's 0x90000006.
  EXPECT_EQ(error.parameterID, kVerboseId);
  EXPECT_EQ(comp.filename, "app.elf");
  EXPECT_EQ(comp.verbose, 0u);
}

}  // namespace
