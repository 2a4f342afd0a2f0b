// Reset controller: the reset's drive list and texts (under a parent, so
// that path and name differ), the start parameters, set, clear and value
// writes, the memory-init bank, the soft reset, misses and widths.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clock_reset/prcmu_reset_ctrl.h"
#include "model/factories.h"
#include "tests/support/harness.h"

namespace {

using C = PRCMU_NMS::Component__PRCMU_RESET_CTRL;
using harness::kClear;
using harness::kSet;
using harness::Sent;

const char* const kArrays[] = {"soc_resetn_1",  "a53_resetn",     "gpio_resetn",  "ab_resetn",
                               "soc_resetn_2",  "dsi_sw_resetn",  "aud_sen_resetn", "soc_resetn_3",
                               "prcmu_ss_resetn", "smmu_resetn", "non_secure_mem_initn"};

// The reset controller as the assembly holds it: "RST_CTRL" under a parent
// "prcmu_p2", built through its factory, every line watched.
class ResetCtrlTest : public testing::Test {
 protected:
  void SetUp() override { sg::set_diag_quiet(true); }
  void TearDown() override { sg::set_diag_quiet(false); }

  C& make(const sg::Params& params = sg::Params(), bool watch = true) {
    parent = std::make_unique<SystemGenComponent>("prcmu_p2", &context, sg::Params());
    sg::ComponentFactory* f = PRCMU_NMS::PRCMU_RESET_CTRL_GetFactory();
    rst = dynamic_cast<C*>(f->instantiate("RST_CTRL", &context, params));
    f->dereference();
    parent->add(rst);
    if (watch) {
      for (const char* a : kArrays) rec.watch(*rst, a);
      rec.watch(*rst, "ape_softrst");
    }
    control = std::make_unique<PRCMU_NMS::PRCMU__Builtin__ControlProtocol>();
    control->connectTo(rst->findPort("$control"));
    control->configure(params);
    control->init();
    bus.attach(rst->findPort("pvbus_s"));
    return *rst;
  }
  void reset() { control->reset(0); }
  uint32_t read(uint64_t a) { return static_cast<uint32_t>(bus.read(a).data); }

  sg::SimulationContext context;
  std::unique_ptr<SystemGenComponent> parent;
  C* rst = nullptr;
  std::unique_ptr<PRCMU_NMS::PRCMU__Builtin__ControlProtocol> control;
  harness::Recorder rec;
  harness::Bus bus;
  harness::TraceCapture traces;
  harness::MessageCapture messages;
  harness::StopSpy stops;
};

// The drives of the lines of `mask`, in increasing order, to `level`.
std::vector<Sent> lines(const char* array, uint32_t mask, uint64_t level) {
  std::vector<Sent> s;
  for (unsigned i = 0; i < 32; ++i)
    if ((mask & (1u << i)) != 0) s.push_back(Sent{array, i, level, 1});
  return s;
}
void append(std::vector<Sent>& a, const std::vector<Sent>& b) { a.insert(a.end(), b.begin(), b.end()); }

TEST_F(ResetCtrlTest, ResetDrivesEveryBankInOrderWithItsTexts) {
  make(harness::params({{"verbose", "1"}}));
  EXPECT_TRUE(rec.sent.empty());  // no line is driven before the first reset
  traces.clear();
  reset();

  // The released values after a reset with the default parameters.
  struct Bank {
    const char* array;
    uint32_t value;
  };
  const Bank others[] = {{"soc_resetn_1", 0x80000000}, {"gpio_resetn", 0},        {"ab_resetn", 0x1},
                         {"soc_resetn_2", 0x10001},    {"dsi_sw_resetn", 0},      {"aud_sen_resetn", 0},
                         {"soc_resetn_3", 0},          {"prcmu_ss_resetn", 0xffff0000}, {"smmu_resetn", 0},
                         {"non_secure_mem_initn", 0x300}};
  auto is_initn = [](const char* a) { return std::string(a) == "non_secure_mem_initn"; };

  std::vector<Sent> drives;
  std::vector<std::string> texts = {"prcmu_p2.RST_CTRL: START CPU: prcm_a53_resetn_val = 0x7f87\n"};
  // The A53 lines from 0x7f87, without traces.
  for (unsigned i = 0; i < 32; ++i) drives.push_back(Sent{"a53_resetn", i, (0x7f87u >> i) & 1u ? kClear : kSet, 1});
  texts.push_back("prcmu_p2.RST_CTRL: STOP AUDIO: prcm_aud_sen_resetn_val = 0x0\n");
  // Every line of the other banks held (memory-init lines deasserted) ...
  for (const Bank& b : others) {
    const uint64_t level = is_initn(b.array) ? kClear : kSet;
    append(drives, lines(b.array, 0xffffffff, level));
    texts.push_back(std::string("prcmu_p2.RST_CTRL: Clear: ") + b.array + " = 0xffffffff\n");
    for (unsigned i = 0; i < 32; ++i)
      texts.push_back(std::string("RST_CTRL: ") + (level == kSet ? "Set " : "Clear ") + b.array + "[" +
                      std::to_string(i) + "]\n");
  }
  // ... then the lines of the values' 1 bits released (asserted).
  for (const Bank& b : others) {
    const uint64_t level = is_initn(b.array) ? kSet : kClear;
    append(drives, lines(b.array, b.value, level));
    char header[96];
    std::snprintf(header, sizeof header, "prcmu_p2.RST_CTRL: Set: %s = 0x%x\n", b.array, b.value);
    texts.push_back(header);
    for (unsigned i = 0; i < 32; ++i)
      if ((b.value >> i) & 1u)
        texts.push_back(std::string("RST_CTRL: ") + (level == kSet ? "Set " : "Clear ") + b.array + "[" +
                        std::to_string(i) + "]\n");
  }
  EXPECT_EQ(rec.sent, drives);
  EXPECT_EQ(traces.texts(), texts);
  EXPECT_EQ(read(0x41f8), 0x7f87u);
  EXPECT_EQ(read(0x4618), 0u);
}

TEST_F(ResetCtrlTest, StartParametersCountOnlyZeroOrNonZeroFromTheNextReset) {
  struct Case {
    const char* ca53x4_start;
    const char* sass_start;
    uint32_t a53;
    uint32_t aud;
  };
  const Case cases[] = {
      {"0", "0", 0, 0},        {"1", "0", 0x7f87, 0}, {"3", "0", 0x7f87, 0}, {"15", "1", 0x7f87, 0x38},
      {"0x100000000", "0x100000000", 0, 0},  // low 32 bits zero
      {"-1", "0x1ffffffff", 0x7f87, 0x38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ca53x4_start) + " " + c.sass_start);
    rec.clear();
    make(harness::params({{"ca53x4_start", c.ca53x4_start}, {"sass_start", c.sass_start}}));
    reset();
    EXPECT_EQ(read(0x41f8), c.a53);
    EXPECT_EQ(read(0x4618), c.aud);
    // The last level of each line follows its bit.
    for (unsigned i = 0; i < 32; ++i) {
      EXPECT_EQ(rec.values("a53_resetn", i).back(), (c.a53 >> i) & 1u ? kClear : kSet) << i;
      EXPECT_EQ(rec.values("aud_sen_resetn", i).back(), (c.aud >> i) & 1u ? kClear : kSet) << i;
    }
  }
  // A new value counts from the next reset.
  C& r = make();
  reset();
  const int64_t zero = 0;
  EXPECT_EQ(r.parameter_write_func(0x10000001, &zero), 0);
  EXPECT_EQ(read(0x41f8), 0x7f87u);
  reset();
  EXPECT_EQ(read(0x41f8), 0u);
  int64_t v = 0;
  const int64_t minus = 0xFFFFFFFFll;
  r.parameter_write_func(0x10000002, &minus);
  EXPECT_EQ(r.parameter_read_func(0x10000002, &v), 0);
  EXPECT_EQ(v, -1);  // signed 32 bits
}

TEST_F(ResetCtrlTest, SetClearAndValueWritesDriveOnlyTheirOneBits) {
  make(harness::params({{"verbose", "1"}}));
  reset();
  rec.clear();
  traces.clear();
  // Writes of 0 drive nothing; the header is printed; a value write stores 0.
  bus.write(0x4208, 0);
  bus.write(0x420c, 0);
  bus.write(0x421c, 0);
  EXPECT_TRUE(rec.sent.empty());
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"RST_CTRL: W prcm_gpio_resetn_set 0x0 @0x4208\n",
                                                      "prcmu_p2.RST_CTRL: Set: gpio_resetn = 0x0\n",
                                                      "RST_CTRL: W prcm_gpio_resetn_clr 0x0 @0x420c\n",
                                                      "prcmu_p2.RST_CTRL: Clear: gpio_resetn = 0x0\n",
                                                      "RST_CTRL: W prcm_ab_resetn_val 0x0 @0x421c\n",
                                                      "prcmu_p2.RST_CTRL: Set: ab_resetn = 0x0\n"}));
  EXPECT_EQ(read(0x421c), 0u);

  // After set 0x3 and value 0x1, line 1 stays released while the register reads 0x1.
  bus.write(0x4214, 0x3);
  bus.write(0x421c, 0x1);
  EXPECT_EQ(read(0x421c), 0x1u);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"ab_resetn", 0, kClear, 1},
                                           {"ab_resetn", 1, kClear, 1},
                                           {"ab_resetn", 0, kClear, 1}}));
  // Only a clear (or a reset) holds it again.
  bus.write(0x4218, 0x2);
  EXPECT_EQ(read(0x421c), 0x1u);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"ab_resetn", 1, kSet, 1}}));

  // The memory-init bank the other way round.
  traces.clear();
  bus.write(0x4820, 0x100);
  bus.write(0x4824, 0x100);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"non_secure_mem_initn", 8, kSet, 1},
                                           {"non_secure_mem_initn", 8, kClear, 1}}));
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"RST_CTRL: W prcm_non_secure_mem_initn_set 0x100 @0x4820\n",
                                                      "prcmu_p2.RST_CTRL: Set: non_secure_mem_initn = 0x100\n",
                                                      "RST_CTRL: Set non_secure_mem_initn[8]\n",
                                                      "RST_CTRL: W prcm_non_secure_mem_initn_clr 0x100 @0x4824\n",
                                                      "prcmu_p2.RST_CTRL: Clear: non_secure_mem_initn = 0x100\n",
                                                      "RST_CTRL: Clear non_secure_mem_initn[8]\n"}));
  // A debug write drives like a bus write.
  bus.debug_write(0x46b0, 0x80000001);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"smmu_resetn", 0, kClear, 1}, {"smmu_resetn", 31, kClear, 1}}));
  EXPECT_EQ(read(0x46b8), 0x80000001u);
}

TEST_F(ResetCtrlTest, SoftResetFollowsBitZeroAndSurvivesAReset) {
  make();
  reset();
  rec.clear();
  bus.write(0x4228, 1);
  bus.write(0x4228, 2);
  bus.write(0x4228, 3);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"ape_softrst", 0, kSet, 1},
                                           {"ape_softrst", 0, kClear, 1},
                                           {"ape_softrst", 0, kSet, 1}}));
  reset();
  EXPECT_TRUE(rec.of("ape_softrst").empty());
  // Write only: a read misses.
  EXPECT_EQ(read(0x4228), 0xdeadbeefu);
}

TEST_F(ResetCtrlTest, OtherRegistersMissesAndWidths) {
  make();
  reset();
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  EXPECT_EQ(bus.read(0x4220).data, 0xEEEEEEEE00000002ull);
  EXPECT_EQ(bus.read(0x4238).data & 0xffffffff, 0x300u);
  EXPECT_EQ(bus.read(0x423c).data & 0xffffffff, 0x2e0u);
  bus.write(0x423c, 0xabcd);
  EXPECT_EQ(bus.read(0x423c).data & 0xffffffff, 0xabcdu);
  // The status register is read only: a write misses and changes nothing.
  EXPECT_EQ(bus.write(0x4220, 7).result, 1u);
  EXPECT_EQ(bus.read(0x4220).data & 0xffffffff, 0x2u);
  // Widths of a hit: the low byte, the low half, the word in both halves.
  EXPECT_EQ(bus.read(0x41f8, 8).data, 0xEEEEEEEEEEEEEE87ull);
  EXPECT_EQ(bus.read(0x41f8, 16).data, 0xEEEEEEEEEEEE7f87ull);
  EXPECT_EQ(bus.read(0x41f8, 64).data, 0x00007f8700007f87ull);
  // A narrow write hands over its bytes zero-extended.
  bus.write(0x4238, 0x55, 8);
  EXPECT_EQ(bus.read(0x4238).data & 0xffffffff, 0x55u);

  // Misses print their lines whatever verbose says.
  traces.clear();
  bus.read(0x41f0);  // a set register
  bus.write(0x41ed, 0x1);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"RST_CTRL: R 0x0 @0x41f0\n",
                                                      "RST_CTRL: TRANSACTION ERROR. Attempt to read @0x41f0 failed\n",
                                                      "RST_CTRL: W 0x1 @0x41ed\n",
                                                      "RST_CTRL: TRANSACTION ERROR. Attempt to write @0x41ed failed\n"}));
}

TEST_F(ResetCtrlTest, UnboundLinesAreSkippedSilently) {
  make(sg::Params(), false);
  const uint64_t before = sg::undefined_behaviour_count();
  reset();
  bus.write(0x41e4, 0xffffffff);
  bus.write(0x4228, 1);
  EXPECT_EQ(sg::undefined_behaviour_count(), before);
}

TEST_F(ResetCtrlTest, ParametersAndTheirAccessors) {
  C& r = make(harness::params({{"verbose", "0x100000000"}}));
  traces.clear();
  reset();
  bus.read(0x41ec);
  EXPECT_TRUE(traces.texts().empty());  // low 32 bits zero: silent
  int64_t v = 0;
  EXPECT_EQ(r.parameter_read_func(0x10000003, &v), 1);
  EXPECT_EQ(r.parameter_read_func(0x10000006, nullptr), 3);
  std::string text;
  EXPECT_EQ(r.parameter_read_string_func(0x10000001, text), 1);
  EXPECT_EQ(r.parameter_write_string_func(0x10000001, "1"), 1);
  EXPECT_EQ(traces.texts(),
            (std::vector<std::string>{
                "error: Component__PRCMU_RESET_CTRL::parameter_read_func: undefined parameter id '0x10000003'\n",
                "error: Component__PRCMU_RESET_CTRL::parameter_read_string_func: undefined parameter id "
                "'0x10000001'\n",
                "error: Component__PRCMU_RESET_CTRL::parameter_write_string_func: undefined parameter id "
                "'0x10000001'\n"}));
  EXPECT_EQ(r.paramNameToParamAccessFuncID("sass_start"), 0x10000002u);
}

}  // namespace
