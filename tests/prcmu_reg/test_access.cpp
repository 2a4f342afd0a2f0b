// The register file's access path: what a miss does at each exit error
// level, which master reaches which protected area in which world and
// direction, the abort of normal-world writes into the secure half, the
// decision that reads TZPROT_M4_ACCESS, and the end of the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/prcmu_reg/reg_fixture.h"

namespace prcmu_reg_test {
namespace {

class Access : public RegTest {
 protected:
  sg::PVBusMapper& mapper() { return *reg().child_as<sg::PVBusMapper>("security"); }
};

TEST_F(Access, MissMatrix) {
  make();
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  const std::vector<std::string> read_lines = {"PRCMU_REG: R 0x0 @0x8\n",
                                               "PRCMU_REG: TRANSACTION ERROR. Attempt to read @0x8 failed\n"};
  const std::vector<std::string> write_lines = {"PRCMU_REG: W 0x77 @0x8\n",
                                                "PRCMU_REG: TRANSACTION ERROR. Attempt to write @0x8 failed\n"};
  struct Outcome {
    uint32_t result;
    uint64_t data;  // the answer buffer of a read
    unsigned stops;
  };
  const uint64_t beef = 0xEEEEEEEEDEADBEEFull;
  const uint64_t untouched = 0xEEEEEEEEEEEEEEEEull;
  const uint64_t zero = 0xEEEEEEEE00000000ull;
  const struct {
    const char* access;
    const std::vector<std::string>* lines;
    Outcome by_level[4];
  } rows[] = {
      {"read", &read_lines, {{1, beef, 0}, {1, beef, 1}, {2, untouched, 0}, {1, beef, 0}}},
      {"write", &write_lines, {{1, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 0, 0}}},
      {"debug read", &read_lines, {{1, zero, 0}, {1, zero, 0}, {1, zero, 0}, {1, zero, 0}}},
      {"debug write", &write_lines, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
  };
  for (const auto& r : rows) {
    for (unsigned level = 0; level < 4; ++level) {
      SCOPED_TRACE(std::string(r.access) + " at exit level " + std::to_string(level));
      harness::ExitLevel exit_level(level);
      stops.count = 0;
      traces.clear();
      const std::string access = r.access;
      Answer a;
      if (access == "read")
        a = bus.read(0x8);
      else if (access == "write")
        a = bus.write(0x8, 0x77);
      else if (access == "debug read")
        a = bus.debug_read(0x8);
      else
        a = bus.debug_write(0x8, 0x77);
      EXPECT_EQ(a.result, r.by_level[level].result);
      if (access.find("read") != std::string::npos) {
        EXPECT_EQ(a.data, r.by_level[level].data) << std::hex << a.data;
      }
      EXPECT_EQ(stops.count, r.by_level[level].stops);
      EXPECT_EQ(traces.texts(), *r.lines);
    }
  }
}

// One register per area; the word shows whether a write arrived.
struct Area {
  const char* name;
  uint32_t offset;
  uint32_t reset;
};
const Area kAreas[] = {
    {"HOST_SEC", 0x1cb0, 0x0},             // prcm_fuseclk_mgt
    {"M4_TZ_PROG high", 0x1818, 0x80001},  // prcm_m4_ctrl1_val
    {"M4_TZ_PROG low", 0x1640, 0x0},       // prcm_adss_ceva_ctrl_2
    {"outside", 0x013c, 0x0},              // prcm_lemi1
};

enum Kind { kRead, kNormalWrite, kSecureWrite };

TEST_F(Access, RouteTableByAreaMasterDirectionAndWorld) {
  const char* host_cm4 = "PRCMU CM4 (Write) not allowed to access HOST_SEC area in prcmu_reg\n";
  const char* host_a53 = "A53 non_secured write not allowed to access HOST_SEC area in prcmu_reg\n";
  const char* host_other = "Only A53 and PRCMU_CM4 can be allowed to access HOST_SEC area in prcmu_reg\n";
  const char* prog_cm4 =
      "PRCMU CM4 (Write) not allowed to access M4_TZ_PROG area in prcmu_reg when TZPROT_M4_ACCESS is low\n";
  const char* prog_a53 = "A53 non_secured write not allowed to access M4_TZ_PROG area in prcmu_reg\n";
  const char* prog_other = "Only A53 and PRCMU_CM4 can be allowed to access M4_TZ_PROG area in prcmu_reg\n";
  const struct {
    unsigned area;
    uint32_t master;
    Kind kind;
    unsigned route;
    const char* message;  // the decision's warning, or null
    uint32_t result;      // of the bus access
    bool stored;          // a write reached the word
  } cases[] = {
      // HOST_SEC: the CM4 reads only; the A53 reads and writes as secure.
      {0, kCm4, kRead, 0, nullptr, 1, false},
      {0, kCm4, kNormalWrite, 1, host_cm4, 1, false},
      {0, kCm4, kSecureWrite, 1, host_cm4, 1, false},
      {0, kA53, kRead, 0, nullptr, 1, false},
      {0, kA53, kNormalWrite, 1, host_a53, 1, false},
      {0, kA53, kSecureWrite, 0, nullptr, 1, true},
      {0, kOther, kRead, 1, host_other, 1, false},
      {0, kOther, kNormalWrite, 1, host_other, 1, false},
      {0, kOther, kSecureWrite, 1, host_other, 1, false},
      {0, 0x10000, kRead, 0, nullptr, 1, false},
      {0, 0x10000, kSecureWrite, 1, host_cm4, 1, false},
      // M4_TZ_PROG 0x1800-0x1bff: the CM4 writes only while TZPROT_M4_ACCESS
      // is 1 (0 after reset).
      {1, kCm4, kRead, 0, nullptr, 1, false},
      {1, kCm4, kNormalWrite, 1, prog_cm4, 1, false},
      {1, kCm4, kSecureWrite, 1, prog_cm4, 1, false},
      {1, kA53, kRead, 0, nullptr, 1, false},
      {1, kA53, kNormalWrite, 1, prog_a53, 1, false},
      {1, kA53, kSecureWrite, 0, nullptr, 1, true},
      {1, kOther, kRead, 1, prog_other, 1, false},
      {1, kOther, kNormalWrite, 1, prog_other, 1, false},
      {1, kOther, kSecureWrite, 1, prog_other, 1, false},
      {1, 0x10000, kSecureWrite, 1, prog_cm4, 1, false},
      // M4_TZ_PROG 0x1000-0x17ff: the CM4 passes the decision; its
      // normal-world write is then aborted by the write behaviour.
      {2, kCm4, kRead, 0, nullptr, 1, false},
      {2, kCm4, kNormalWrite, 0, nullptr, 2, false},
      {2, kCm4, kSecureWrite, 0, nullptr, 1, true},
      {2, kA53, kRead, 0, nullptr, 1, false},
      {2, kA53, kNormalWrite, 1, prog_a53, 1, false},
      {2, kA53, kSecureWrite, 0, nullptr, 1, true},
      {2, kOther, kRead, 1, prog_other, 1, false},
      {2, kOther, kNormalWrite, 1, prog_other, 1, false},
      {2, kOther, kSecureWrite, 1, prog_other, 1, false},
      {2, 0x10000, kNormalWrite, 0, nullptr, 2, false},
      // Outside the areas every master reaches every register in both worlds.
      {3, kCm4, kNormalWrite, 0, nullptr, 1, true},
      {3, kA53, kNormalWrite, 0, nullptr, 1, true},
      {3, kOther, kRead, 0, nullptr, 1, false},
      {3, kOther, kNormalWrite, 0, nullptr, 1, true},
      {3, 0x10000, kSecureWrite, 0, nullptr, 1, true},
  };
  for (const auto& c : cases) {
    const Area& area = kAreas[c.area];
    SCOPED_TRACE(testing::Message() << area.name << ", master " << c.master << ", "
                                    << (c.kind == kRead          ? "read"
                                        : c.kind == kNormalWrite ? "normal write"
                                                                 : "secure write"));
    make();
    const pv::MemoryAttributes at = c.kind == kNormalWrite ? harness::normal(c.master) : harness::secure(c.master);
    pv::RemapRequest request(area.offset, c.kind == kRead, false, at);
    messages.clear();
    EXPECT_EQ(reg().abstract_port__security_control__remap(request), c.route);
    EXPECT_EQ(messages.texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});

    const Answer a = c.kind == kRead ? bus.read(area.offset, 32, at) : bus.write(area.offset, 0x1234, 32, at);
    EXPECT_EQ(a.result, c.result);
    if (c.kind == kRead) {
      EXPECT_EQ(a.data, c.route == 0 ? area.reset : 0u);  // the stub reads 0
    }
    EXPECT_EQ(value(area.offset), c.stored ? 0x1234u : area.reset);
  }
}

TEST_F(Access, NormalWorldWritesIntoTheSecureHalfAbortWithTheirLine) {
  make(harness::params({{"verbose", "1"}}));
  traces.clear();
  // The CM4's normal-world writes pass its decision below 0x1800 and above
  // 0x1fff; a debug write aborts the same way.
  EXPECT_EQ(bus.write(0x1038, 1, 32, harness::normal(kCm4)).result, 2u);
  EXPECT_EQ(bus.debug_write(0x1640, 1, 32, harness::normal(kCm4)).result, 2u);
  EXPECT_EQ(bus.write(0x2070, 1, 32, harness::normal(kCm4)).result, 1u);
  EXPECT_EQ(traces.take(), (std::vector<std::string>{"PRCMU_REG: W abort @0x1038\n", "PRCMU_REG: W abort @0x1640\n",
                                                     "PRCMU_REG: W prcm_reg_spare_out 0x1 @0x2070\n"}));
  EXPECT_EQ(value(0x1038), 0u);
  EXPECT_EQ(value(0x1640), 0u);
}

TEST_F(Access, TheCm4WriteDecisionReadsTzprotM4AccessAtEveryAccess) {
  make();
  const pv::MemoryAttributes cm4 = harness::secure(kCm4);
  const struct {
    uint32_t tzprot;
    bool stored;
  } steps[] = {{0x3f, true}, {0x1f, false}, {0x20, true}, {0x00, false}};
  uint32_t expected = 0x80001;
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "tzprot 0x" << std::hex << s.tzprot);
    write(0x1c24, s.tzprot);
    const uint64_t asked = mapper().remapCount();
    const uint32_t v = expected + 1;
    // The same access each time: the mapper asks anew.
    EXPECT_EQ(bus.write(0x1818, v, 32, cm4).result, 1u);
    EXPECT_EQ(mapper().remapCount(), asked + 1);
    if (s.stored) expected = v;
    EXPECT_EQ(value(0x1818), expected);
  }
  // Decisions that read no register are kept: the second identical read asks nothing.
  bus.read(0x1818, 32, cm4);
  const uint64_t asked = mapper().remapCount();
  bus.read(0x1818, 32, cm4);
  EXPECT_EQ(mapper().remapCount(), asked);
}

TEST_F(Access, AnAccessBeyondTheWindowAbortsAndChangesNothing) {
  make(sg::Params(), harness::Stage::Initialised);
  harness::Recorder recorder;
  for (const char* p : {"CM4_PORESETnS", "CM4_SYSRESETn", "CM4_DBGRESETn"}) recorder.watch(reg(), p);
  reset();
  recorder.clear();
  traces.clear();
  messages.clear();
  // Its low 32 bits are those of prcm_m4_resetn_val.
  EXPECT_EQ(bus.write(0x100001c08ull, 0x7, 32, harness::secure(kOther)).result, 2u);
  EXPECT_EQ(bus.read(0x100001c08ull, 32, harness::secure(kOther)).result, 2u);
  EXPECT_TRUE(recorder.sent.empty());
  EXPECT_TRUE(traces.texts().empty());
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_EQ(value(0x1c08), 0x4u);
}

}  // namespace
}  // namespace prcmu_reg_test
