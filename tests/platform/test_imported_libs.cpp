// The stand-ins of the imported libraries: device state, register bank,
// rational number, TAC types and the message library's starting state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ip_state.h"
#include "platform/kernel_services.h"
#include "platform/rational_number.h"
#include "platform/register_bank.h"
#include "platform/sg_diag.h"
#include "platform/tac_types.h"
#include "platform/tlm_message.h"

namespace {

using IpState::DeviceState;

// --- device state ------------------------------------------------------------

class DeviceStateTest : public ::testing::Test {
 protected:
  // Forcing is static and outlives the device that a test looked at, so it is released after each
  // test. A leftover force would change the results of later tests; -1 hands a value back to the
  // rule.
  void TearDown() override { DeviceState::force_for_tests(-1, -1); }
};

// One set of values for a device. Power 0 means unpowered, resetn is active low (false holds the
// device in reset), and a clock rate of 0 means the clock is not running.
struct Inputs {
  unsigned power;
  bool resetn;
  unsigned bus_clock;
  unsigned kernel_clock;
};

// Sends each input once. On a fresh device a clock rate of 0 sent here therefore counts as never
// having run, not as stopped; showing a stopped clock takes two updates, as in the clock test
// below.
void apply(DeviceState& d, const Inputs& in) {
  d.update_resetn(in.resetn);
  d.update_power(in.power);
  d.update_bus_clock(in.bus_clock);
  d.update_kernel_clock(in.kernel_clock);
}

// The rows also fix the order in which reasons are reported: disabled hides all the bad inputs,
// and missing power is named before reset when both apply.
TEST_F(DeviceStateTest, FullyWorkingFollowsTheInputsItIsSensitiveTo) {
  struct Case {
    const char* what;
    bool power_s, resetn_s, bus_s, kernel_s;
    bool started, disabled;
    Inputs in;
    uint8_t working;
    uint32_t state;
  };
  const Inputs good{1200, true, 100000000, 26000000};
  const Case cases[] = {
      {"all inputs good", true, true, true, true, true, false, good, 1, DeviceState::STATE_WORKING},
      {"not started", true, true, true, true, false, false, good, 0, DeviceState::STATE_STOPPED},
      {"unpowered", true, true, true, true, true, false, {0, true, 1, 1}, 0, DeviceState::STATE_UNPOWERED},
      {"unpowered, power ignored", false, true, true, true, true, false, {0, true, 1, 1}, 1,
       DeviceState::STATE_WORKING},
      {"held in reset", true, true, true, true, true, false, {1, false, 1, 1}, 0, DeviceState::STATE_IN_RESET},
      {"held in reset, reset ignored", true, false, true, true, true, false, {1, false, 1, 1}, 1,
       DeviceState::STATE_WORKING},
      {"unpowered and in reset: the first reason", true, true, true, true, true, false, {0, false, 0, 0}, 0,
       DeviceState::STATE_UNPOWERED},
      {"nothing good but disabled", true, true, true, true, true, true, {0, false, 0, 0}, 1,
       DeviceState::STATE_DISABLED},
      // Clocks that were never seen running are not modelled and gate nothing.
      {"bus clock never ran", true, true, true, true, true, false, {1, true, 0, 1}, 1, DeviceState::STATE_WORKING},
      {"kernel clock never ran", true, true, true, true, true, false, {1, true, 1, 0}, 1,
       DeviceState::STATE_WORKING},
      {"startup values of a time base", false, true, true, true, true, false, {0, true, 0, 0}, 1,
       DeviceState::STATE_WORKING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The constructor turns all four sensitivities on and the setters then override them, so it is
    // the setters that the rows exercise.
    DeviceState d("top.unit.ip_state", true, true, true, true);
    d.set_power_sensitivity(c.power_s);
    d.set_resetn_sensitivity(c.resetn_s);
    d.set_bus_clock_sensitivity(c.bus_s);
    d.set_kernel_clock_sensitivity(c.kernel_s);
    d.disable(c.disabled);
    if (c.started) d.start();
    apply(d, c.in);
    EXPECT_EQ(d.fully_working, c.working);
    EXPECT_EQ(d.state_code, c.state);
  }
}

// A clock gates once it has carried a rate: it ran and stopped, or stopped
// and ran again; ignoring the clock ends its gating.
TEST_F(DeviceStateTest, AClockGatesOnlyOnceItHasRun) {
  // One update of one clock, with the values expected right after it. The state codes are plain
  // numbers: 6 goes with a working device, 4 with a stopped bus clock and 5 with a stopped kernel
  // clock.
  struct Step {
    bool bus;  // which clock the step drives
    unsigned hertz;
    uint8_t working;
    uint32_t state;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool sensitive;
  };
  // The second row traced: 100 Hz marks the bus clock as seen (working, 6), 0 Hz now gates (not
  // working, 4), and 7 Hz lifts the gate again (working, 6). With sensitivity off, the same stop
  // changes nothing.
  const Case cases[] = {
      {"bus clock ran, then stopped", {{true, 100, 1, 6}, {true, 0, 0, 4}}, true},
      {"bus clock stopped, then ran again", {{true, 100, 1, 6}, {true, 0, 0, 4}, {true, 7, 1, 6}}, true},
      {"kernel clock ran, then stopped", {{false, 26000000, 1, 6}, {false, 0, 0, 5}}, true},
      {"kernel clock: 0 first is still never seen running", {{false, 0, 1, 6}, {false, 0, 1, 6}}, true},
      {"bus clock ran and stopped, bus clock ignored", {{true, 100, 1, 6}, {true, 0, 1, 6}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Power and reset are left out, because at their startup values they would be reported in
    // place of the clock.
    DeviceState d("dev", false, false, c.sensitive, c.sensitive);
    d.start();
    EXPECT_EQ(d.fully_working, 1);
    for (const Step& st : c.steps) {
      if (st.bus) d.update_bus_clock(st.hertz);
      else d.update_kernel_clock(st.hertz);
      EXPECT_EQ(d.fully_working, st.working) << st.hertz;
      EXPECT_EQ(d.state_code, st.state) << st.hertz;
    }
  }
}

// No input is updated after a sensitivity or disable change before the result is read, so the
// setters themselves must work the state out again.
TEST_F(DeviceStateTest, SensitivityAndDisableChangesApplyAtOnce) {
  DeviceState d("dev", false, false, false, false);
  d.start();
  EXPECT_EQ(d.fully_working, 1);  // nothing is tracked: works with no input at all
  d.update_bus_clock(1);
  d.update_bus_clock(0);
  EXPECT_EQ(d.fully_working, 1);  // the stopped clock is not tracked yet
  // The device remembers that the bus clock ran and stopped even though it was not tracked then,
  // so tracking it now gates at once.
  d.set_bus_clock_sensitivity(true);
  EXPECT_EQ(d.fully_working, 0);
  EXPECT_EQ(d.state_code, DeviceState::STATE_NO_BUS_CLOCK);
  d.disable(true);
  EXPECT_EQ(d.fully_working, 1);
  // Disabling only covers the stopped clock. Lifting it brings the same gate back until the clock
  // runs again.
  d.disable(false);
  EXPECT_EQ(d.fully_working, 0);
  d.update_bus_clock(1);
  EXPECT_EQ(d.fully_working, 1);
}

TEST_F(DeviceStateTest, ResetConditionIsRaisedOnEnteringResetAndOnPowerUp) {
  // One device, power- and reset-sensitive, started from the wrapper's
  // default startup values; each step gives the condition after it.
  DeviceState d("dev", true, true, true, true);
  d.start();
  // The operations are lambdas without captures, so they fit a plain function pointer and the
  // table stays constant. The steps act on one shared device: each starts from what the previous
  // one left, so their order matters.
  struct Step {
    const char* what;
    void (*op)(DeviceState&);
    uint8_t condition;
  };
  // Only a change raises the condition. Reset going from released to asserted does, while
  // asserting it again after a clear does not. Power going from 0 to 1100 raises it, even with
  // reset still asserted, but going from 1100 to 1200 does not.
  const Step steps[] = {
      {"startup: reset asserted as before", [](DeviceState& s) { s.update_resetn(false); }, 0},
      {"startup: unpowered as before", [](DeviceState& s) { s.update_power(0); }, 0},
      {"reset released", [](DeviceState& s) { s.update_resetn(true); }, 0},
      {"reset asserted", [](DeviceState& s) { s.update_resetn(false); }, 1},
      {"cleared", [](DeviceState& s) { s.clear_reset_condition(); }, 0},
      {"reset asserted again", [](DeviceState& s) { s.update_resetn(false); }, 0},
      {"clocks change", [](DeviceState& s) { s.update_bus_clock(0); s.update_kernel_clock(5); }, 0},
      {"power up", [](DeviceState& s) { s.update_power(1100); }, 1},
      {"a clock change leaves it pending", [](DeviceState& s) { s.update_bus_clock(7); }, 1},
      {"cleared", [](DeviceState& s) { s.clear_reset_condition(); }, 0},
      {"power changes while powered", [](DeviceState& s) { s.update_power(1200); }, 0},
      {"power off", [](DeviceState& s) { s.update_power(0); }, 0},
      {"power up again", [](DeviceState& s) { s.update_power(900); }, 1},
  };
  for (const Step& s : steps) {
    s.op(d);
    EXPECT_EQ(d.reset_condition, s.condition) << s.what;
  }
}

TEST_F(DeviceStateTest, NoResetConditionWhenInsensitiveDisabledOrNotStarted) {
  struct Case {
    const char* what;
    bool power_s, resetn_s, started, disabled;
  };
  const Case cases[] = {
      {"insensitive", false, false, true, false},
      {"disabled", true, true, true, true},
      {"not started", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceState d("dev", c.power_s, c.resetn_s, true, true);
    d.disable(c.disabled);
    if (c.started) d.start();
    // Reset is released first so that the next line is a real entry into reset. Devices start with
    // reset asserted, so without this step that line would change nothing and would prove nothing.
    // The power update then adds the second possible cause.
    d.update_resetn(true);
    d.update_resetn(false);
    d.update_power(1000);
    EXPECT_EQ(d.reset_condition, 0);
  }
}

// The first argument of the force fixes fully_working and the second fixes reset_condition; 0 or 1
// sets the value and -1 leaves it to the rule.
TEST_F(DeviceStateTest, ForcingReachesLiveAndNewObjectsUntilReleased) {
  DeviceState live("live", true, true, true, true);
  live.start();
  apply(live, {1000, true, 1, 1});
  ASSERT_EQ(live.fully_working, 1);

  DeviceState::force_for_tests(0, -1);
  EXPECT_EQ(live.fully_working, 0);
  live.update_bus_clock(2);
  EXPECT_EQ(live.fully_working, 0);
  // This device tracks no input and would work by the rule, so a 0 here can only come from the
  // force that was set before it was built.
  DeviceState later("later", false, false, false, false);
  later.start();
  EXPECT_EQ(later.fully_working, 0);

  DeviceState::force_for_tests(1, 1);
  EXPECT_EQ(live.fully_working, 1);
  EXPECT_EQ(live.reset_condition, 1);
  // A clear still takes effect under a forced condition, but lasts only until the next update.
  live.clear_reset_condition();
  EXPECT_EQ(live.reset_condition, 0);
  live.update_bus_clock(3);  // any update finds a reset due
  EXPECT_EQ(live.reset_condition, 1);
  live.clear_reset_condition();

  DeviceState::force_for_tests(-1, 0);
  live.update_resetn(false);  // would raise the condition by the rule
  EXPECT_EQ(live.reset_condition, 0);
  EXPECT_EQ(live.fully_working, 0);  // the rule again: in reset

  DeviceState::force_for_tests(-1, -1);
  // The device already went into reset while the condition was forced to 0, so reset must be
  // released first to give the rule a new change to react to.
  live.update_resetn(true);
  live.update_resetn(false);
  EXPECT_EQ(live.reset_condition, 1);
}

// --- register bank -----------------------------------------------------------

using zqm_tlm_register_bank::indexed_name;
using zqm_tlm_register_bank::tlm_register;
using zqm_tlm_register_bank::tlm_register_bank;

// Failed lookups and definitions count as errors in a counter outside the bank. It is set to zero
// before each test so that exact counts can be checked, and the messages are silenced because many
// of these errors are deliberate.
class RegisterBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sg::reset_diag_counters();
    sg::set_diag_quiet(true);
  }
  void TearDown() override {
    sg::set_diag_quiet(false);
    sg::reset_diag_counters();
  }
};

// Each # is replaced by the index, so "#_#" with 1 gives "1_1". A name without a # gets the index
// appended, so "W" with 2 gives "W2".
TEST_F(RegisterBankTest, IndexedNames) {
  EXPECT_EQ(indexed_name("CAF_REGION_#", 3), "CAF_REGION_3");
  EXPECT_EQ(indexed_name("R#", 15), "R15");
  EXPECT_EQ(indexed_name("#_#", 1), "1_1");
  EXPECT_EQ(indexed_name("W", 2), "W2");
}

TEST_F(RegisterBankTest, CafBankRegionsAndPermissions) {
  auto bank = zqm_tlm_register_bank::make_caf_register_bank();
  tlm_register_bank& b = *bank;
  for (unsigned i = 0; i < 15; ++i) {
    ASSERT_TRUE(b("CAF_REGION_#", i).valid()) << i;
    EXPECT_EQ(static_cast<unsigned long>(b("CAF_REGION_#", i)("Addr_val")), 0xFFFFFFFFUL) << i;
  }
  // Regions end at 14, although permissions run to 15. The bound is checked with has_register
  // because a failed lookup would count as an error and break the zero count expected below.
  EXPECT_FALSE(b.has_register("CAF_REGION_15"));
  for (unsigned r = 0; r < 16; ++r) {
    for (unsigned c = 0; c < 16; ++c) {
      ASSERT_TRUE(b("CAF_PERMISSION_#", r)("R#", c).valid()) << r << " " << c;
      ASSERT_TRUE(b("CAF_PERMISSION_#", r)("W#", c).valid()) << r << " " << c;
      EXPECT_EQ(static_cast<unsigned long>(b("CAF_PERMISSION_#", r)("R#", c)), 1UL);
    }
  }
  EXPECT_EQ(sg::error_count(), 0u);

  // An indexed lookup and the plain name reach the same register.
  EXPECT_EQ(&b("CAF_REGION_#", 2), &b("CAF_REGION_2"));
  b("CAF_REGION_2")("Addr_val") = 0xd8ffffUL;
  EXPECT_EQ(static_cast<unsigned long>(b("CAF_REGION_#", 2)("Addr_val")), 0xd8ffffUL);

  // Permission fields are single bits: a write keeps only bit 0 and leaves
  // the other masters alone.
  tlm_register& perm = b("CAF_PERMISSION_#", 2);
  // Cleared first, since the read fields start at 1 and would hide which bits the next two writes
  // set.
  perm = 0;
  perm("R#", 5) = 1;
  perm("W#", 5) = 1;
  // 0x00200020 has bits 5 and 21 set, so the two fields of one master lie 16 bits apart.
  EXPECT_EQ(perm.value(), 0x00200020UL);
  // 2 is binary 10, so its bit 0 is 0 and the field becomes 0; the value is cut, not treated as
  // true.
  perm("R#", 5) = 2;
  EXPECT_EQ(static_cast<unsigned long>(perm("R5")), 0UL);
  EXPECT_EQ(static_cast<unsigned long>(perm("W5")), 1UL);
}

TEST_F(RegisterBankTest, DdrBankHoldsEveryNameTheProtectionWritesUse) {
  auto bank = zqm_tlm_register_bank::make_ddr_register_bank();
  tlm_register_bank& b = *bank;
  // The names are borrowed pointers, so the strings behind them must outlive the table.
  struct Field {
    const char* reg;
    const char* field;
    unsigned long widest;  // the largest value the protection registers send
  };
  // This field shares DENALI_CTL_202 with AXI0_START_ADDR_0. It is written first, so the check
  // after the loop shows that the later address write left it alone.
  std::vector<Field> fields = {{"DENALI_CTL_202", "PORT_ADDR_PROTECTION_EN", 1}};
  // Index n in these five arrays belongs to AXI port n, so all of them must keep the same order
  // and length.
  const char* start[] = {"DENALI_CTL_202", "DENALI_CTL_218", "DENALI_CTL_234", "DENALI_CTL_250", "DENALI_CTL_266"};
  const char* end[] = {"DENALI_CTL_203", "DENALI_CTL_219", "DENALI_CTL_235", "DENALI_CTL_251", "DENALI_CTL_267"};
  const char* prot[] = {"DENALI_CTL_281", "DENALI_CTL_301", "DENALI_CTL_321", "DENALI_CTL_341", "DENALI_CTL_361"};
  const char* ids[] = {"DENALI_CTL_282", "DENALI_CTL_302", "DENALI_CTL_322", "DENALI_CTL_342", "DENALI_CTL_362"};
  const char* whole[] = {"DENALI_CTL_283", "DENALI_CTL_303", "DENALI_CTL_323", "DENALI_CTL_343", "DENALI_CTL_363"};
  std::vector<std::string> names;  // keeps the field names alive
  // Five ports with five names each make 25. The reserve is needed for correctness: if the vector
  // grew, its strings would move, and the c_str() pointers of short strings, whose text may lie
  // inside the string object, would dangle. Adding a name per port means raising this number.
  names.reserve(25);
  for (int n = 0; n < 5; ++n) {
    const std::string axi = "AXI" + std::to_string(n) + "_";
    names.push_back(axi + "START_ADDR_0");
    fields.push_back({start[n], names.back().c_str(), 0x3FFFF});
    names.push_back(axi + "END_ADDR_0");
    fields.push_back({end[n], names.back().c_str(), 0x3FFFF});
    names.push_back(axi + "RANGE_PROT_BITS_0");
    fields.push_back({prot[n], names.back().c_str(), 3});
    names.push_back(axi + "RANGE_RID_CHECK_BITS_0");
    fields.push_back({ids[n], names.back().c_str(), 0xFFFF});
    names.push_back(axi + "RANGE_WID_CHECK_BITS_0");
    fields.push_back({ids[n], names.back().c_str(), 0xFFFF});
  }
  for (const Field& f : fields) {
    SCOPED_TRACE(std::string(f.reg) + "." + f.field);
    ASSERT_TRUE(b(f.reg)(f.field).valid());
    // Reading 0 before the write also shows that a neighbour in the same register did not spill
    // over: the WID field is read after the RID field beside it was set to 0xFFFF.
    EXPECT_EQ(static_cast<unsigned long>(b(f.reg)(f.field)), 0UL);
    b(f.reg)(f.field) = f.widest;
    EXPECT_EQ(static_cast<unsigned long>(b(f.reg)(f.field)), f.widest);
  }
  // Fields sharing a register keep each other's values.
  EXPECT_EQ(static_cast<unsigned long>(b("DENALI_CTL_202")("PORT_ADDR_PROTECTION_EN")), 1UL);
  EXPECT_EQ(static_cast<unsigned long>(b("DENALI_CTL_282")("AXI0_RANGE_RID_CHECK_BITS_0")), 0xFFFFUL);
  b("DENALI_CTL_282")("AXI0_RANGE_WID_CHECK_BITS_0") = 0x5678;
  EXPECT_EQ(static_cast<unsigned long>(b("DENALI_CTL_282")("AXI0_RANGE_RID_CHECK_BITS_0")), 0xFFFFUL);
  // These registers are written without a field name, so the value must come back whole.
  for (const char* r : whole) {
    b(r) = 0xF000F000UL;
    EXPECT_EQ(b(r).value(), 0xF000F000UL) << r;
  }
  EXPECT_EQ(sg::error_count(), 0u);
}

TEST_F(RegisterBankTest, UnknownNamesGiveAStandInThatReadsZeroAndIgnoresWrites) {
  tlm_register_bank b("test");
  // The nonzero starting value makes a stray write visible: the register must still read 0x11
  // after the write to its unknown field.
  tlm_register& known = b.add_register("CTRL", 32, 0x11);
  known.add_field("EN", 0, 1);
  ASSERT_TRUE(known.valid());

  EXPECT_FALSE(b.has_register("NOPE"));
  EXPECT_FALSE(known.has_field("NOPE"));
  EXPECT_EQ(sg::error_count(), 0u);  // asking is silent

  // The lookup itself makes the one report. The returned reference can be used like a real
  // register, so callers need no check before reading or writing.
  tlm_register& missing = b("NOPE");
  EXPECT_FALSE(missing.valid());
  missing = 0x1234;
  missing("EN") = 1;  // a field of the stand-in: no second report
  EXPECT_EQ(missing.value(), 0UL);
  EXPECT_EQ(static_cast<unsigned long>(missing("EN")), 0UL);
  EXPECT_EQ(sg::error_count(), 1u);

  // An unknown field of a real register is a separate failure and raises the count from 1 to 2.
  auto& missing_field = known("NOPE_FIELD");
  EXPECT_FALSE(missing_field.valid());
  missing_field = 0xFFFFFFFFUL;
  EXPECT_EQ(static_cast<unsigned long>(missing_field), 0UL);
  EXPECT_EQ(known.value(), 0x11UL);
  EXPECT_EQ(sg::error_count(), 2u);

  // The stand-in never picks up a value from an earlier unknown lookup.
  EXPECT_EQ(b("OTHER").value(), 0UL);
}

TEST_F(RegisterBankTest, DefinitionsAreCheckedAndValuesCutToWidth) {
  tlm_register_bank b("test");
  // The starting value is cut like a later write: 0x1FF in 8 bits gives 0xFF, and 0x123 below
  // gives 0x23.
  tlm_register& small = b.add_register("SMALL", 8, 0x1FF);
  EXPECT_EQ(small.value(), 0xFFUL);
  small = 0x123;
  EXPECT_EQ(small.value(), 0x23UL);
  tlm_register& wide = b.add_register("WIDE", 64);
  // Width 64 is the edge case, as a mask made by shifting a 64-bit one by 64 places would be
  // undefined. add_field returns the new field, so it can be assigned directly.
  wide.add_field("ALL", 0, 64) = ~0UL;
  EXPECT_EQ(wide.value(), ~0UL);
  EXPECT_EQ(static_cast<unsigned long>(wide("ALL")), ~0UL);
  EXPECT_EQ(sg::error_count(), 0u);

  struct Bad {
    const char* what;
    bool ok;
  };
  // The definitions run while the table is being built, one error each, which makes the 6 checked
  // below. The field F would cover bits 4 to 8, one past the last bit of the 8-bit register.
  const Bad bad[] = {
      {"duplicate register", b.add_register("SMALL").valid()},
      {"no bits", b.add_register("EMPTY", 0).valid()},
      {"more than 64 bits", b.add_register("HUGE", 65).valid()},
      {"field past the register", small.add_field("F", 4, 5).valid()},
      {"field of no bits", small.add_field("G", 0, 0).valid()},
      {"duplicate field", wide.add_field("ALL", 0, 1).valid()},
  };
  for (const Bad& x : bad) EXPECT_FALSE(x.ok) << x.what;
  EXPECT_EQ(sg::error_count(), 6u);
  // Only SMALL and WIDE remain: a refused definition leaves no entry behind.
  EXPECT_EQ(b.register_count(), 2u);
}

// --- rational number and TAC types ---------------------------------------------

TEST(ImportedTypes, RationalNumber) {
  using zqm_rational_number::rational_number;
  const rational_number zero;
  EXPECT_EQ(zero.numerator(), 0u);
  EXPECT_EQ(zero.denominator(), 1u);
  const rational_number clk(26000000, 1);
  EXPECT_EQ(clk.numerator(), 26000000u);
  EXPECT_EQ(clk.denominator(), 1u);
  EXPECT_EQ(clk, rational_number(26000000, 1));
  EXPECT_NE(rational_number(2, 4), rational_number(1, 2));  // compared by terms
  // The terms are kept in full 64 bits and are not reduced to 1/1.
  EXPECT_EQ(rational_number(UINT64_MAX, UINT64_MAX).numerator(), UINT64_MAX);
}

TEST(ImportedTypes, TacStatusAndReason) {
  kvq_tlm_tac::tac_status status;
  EXPECT_EQ(status.value(), 0u);
  EXPECT_FALSE(status.test(kvq_tlm_tac::tac_status::error_bit));
  // 0xA is 8 + 2, and both bits test as set. Clearing the error bit takes away the 2 and leaves
  // the 8, so the wait bit is untouched.
  status = kvq_tlm_tac::tac_status(0xA);
  EXPECT_TRUE(status.test(kvq_tlm_tac::tac_status::error_bit));
  EXPECT_TRUE(status.test(kvq_tlm_tac::tac_status::wait_bit));
  status.clear(kvq_tlm_tac::tac_status::error_bit);
  EXPECT_EQ(status.value(), 0x8u);
  EXPECT_EQ(kvq_tlm_tac::tac_error_reason().text(), "");
}

// --- message library starting state ---------------------------------------------

TEST(MessageLibrary, StartsShowingEverythingAndStoppingOnLevelZero) {
  using zqm_tlm_message::tlm_message;
  // The settings and counters are static members, so they are put back first; otherwise the checks
  // would depend on which tests ran earlier.
  zqm_tlm_message::tlm_message_reset_for_tests();
  EXPECT_EQ(tlm_message::m_global_warning_level, 0xFFFFFFFFu);
  EXPECT_EQ(tlm_message::m_global_error_level, 0xFFFFFFFFu);
  EXPECT_EQ(tlm_message::m_exit_error_level, 0u);
  EXPECT_EQ(tlm_message::m_max_error_reports, 0u);
  EXPECT_EQ(tlm_message::m_num_warnings + tlm_message::m_num_warnings_displayed + tlm_message::m_num_errors +
                tlm_message::m_num_errors_displayed,
            0u);
  // Both pointers are called through below, so a null one must end the test here instead of
  // crashing it.
  ASSERT_NE(tlm_message::m_global_message_if, nullptr);
  ASSERT_NE(tlm_message::m_exit_function_ptr, nullptr);

  // The standard interface writes the text as it is, after a kind tag.
  testing::internal::CaptureStderr();
  // The line breaks in the expected output come from these texts; the interface adds only the tag
  // in front.
  tlm_message::m_global_message_if->warning(1, "top.unit: odd access\n");
  tlm_message::m_global_message_if->error(0, 1, "top.unit: fatal\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: top.unit: odd access\nError: top.unit: fatal\n");

  // The standard exit function is a stop request to the kernel.
  sg::reset_stop_requests();
  tlm_message::m_exit_function_ptr(1);
  EXPECT_EQ(sg::stop_requests(), 1u);
  // The request is cleared again so that it does not stay counted for a later test in the same
  // process.
  sg::reset_stop_requests();
}

}  // namespace
