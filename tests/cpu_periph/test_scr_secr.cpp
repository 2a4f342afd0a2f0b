// The SECR block of the secure control registers: what writes store, the
// refused accesses and the exit error level, the protection routes and
// signals, the region sizes, the DDR controller's bank, the general-purpose
// words and the watchdog counter in ticks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/register_bank.h"
#include "tests/cpu_periph/scr_fixture.h"

namespace cpu_periph_test {
namespace {

using harness::Sent;
using S = Component__SCR;

// A routeAccesses call as the recorder keeps it.
uint64_t route(uint32_t filter, uint32_t option) { return (uint64_t(filter) << 32) | option; }
const uint64_t kBoth = route(2, 1);
const uint64_t kSecureToA = route(0, 1);
const uint64_t kNormalIgnored = route(1, 0);
const uint64_t kNormalAborted = route(1, 3);

class ScrSecr : public ScrTest {
 protected:
  void SetUp() override {
    saved_bank_ = ddr_caf_rbank;
    bank = zqm_tlm_register_bank::make_ddr_register_bank();
    ddr_caf_rbank = bank.get();
    make();
  }
  void TearDown() override { ddr_caf_rbank = saved_bank_; }
  unsigned long field(const char* reg, const char* name) { return (*bank)(reg)(name); }

  std::unique_ptr<zqm_tlm_register_bank::tlm_register_bank> bank;

 private:
  zqm_tlm_register_bank::tlm_register_bank* saved_bank_ = nullptr;
};

TEST_F(ScrSecr, WritesStoreTheirMaskedValue) {
  struct Case {
    uint32_t offset, value, stored;
  };
  const Case cases[] = {
      {O::OTP_RD_SLOCK_EXT_H, 0xFFFFFFFF, 0xFFFFFFFF},
      {O::OTP_WR_SLOCK_X, 0x12345678, 0x12345678},
      {O::SECR_CR, 0xFFFFFFFF, 0xFD07FF3F},
      {O::SECR_CR2, 0xFFFFFFFF, 0x0007FF3F},
      {O::SECR_WCR, 0xFFFFFFFF, 0x00000001},
      {O::SECR_SRAMPROT, 0x10, 0x10},
      {O::SECR_SPR0, 0xFFFFFFFF, 0xFFFFFFFF},
      {O::SECR_SPR1, 0x0, 0x0},
      {O::SECR_ROSZ, 0xFFFFFFFF, 0x003FF3FF},
      {O::SECR_DECPROT, 0xFFFFFFFF, 0x0007C703},
      {O::SECR_KEK_SELECT, 0xFFFFFFFF, 0xFFFFFFFF},
      {O::SECR_KEK_REVOKE, 0x5, 0x5},
      {O::SECR_TEST_REPORT, 0xFFFFFFFF, 0xFFFFFFFF},
      {O::SECR_HW_STATUS, 0xFFFFFFFF, 0xFFFFFFF8},
      {O::SECR_GP3, 0xFFFFFFFF, 0xFFFFFFFF},
      {O::SECR_DDR_SEC_EN, 0xF, 0x3},
      {O::SECR_DDR_ADDR_PROT_EN, 0xF, 0x7},
      {O::SECR_DDRA_START_ADDR, 0xFFFFFFFF, 0x7FFFF},
      {O::SECR_DDRA_END_ADDR, 0xFFFFFFFF, 0x7FFFF},
      {O::SECR_DDRA_RANGE_RID, 0x12345678, 0x5678},
      {O::SECR_DDRA_RANGE_WID, 0x12345678, 0x5678},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << k.offset);
    EXPECT_EQ(write(k.offset, k.value), 1u);
    EXPECT_EQ(read(k.offset), k.stored);
  }
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(ScrSecr, ParametersAndWideReads) {
  make("", {{"error_level", "0x100000005"}, {"value", "-1"}, {"verbose", "-3"}});
  EXPECT_EQ(c().error_level, 5u);
  EXPECT_EQ(c().value, 0xFFFFFFFFu);
  EXPECT_TRUE(c().verbose);
  int64_t v = 0;
  EXPECT_EQ(c().parameter_read_func(0x10000008, &v), 0);
  EXPECT_EQ(v, 0xFFFFFFFF);
  // A 64-bit read carries the register in its low four bytes.
  EXPECT_EQ(bus.read(O::SECR_SPR1, 64).data, 0xFFFFFFFFull);
}

TEST_F(ScrSecr, UnboundProtectionOutputsReachThePlatformDiagnostic) {
  const uint64_t before = sg::undefined_behaviour_count();
  doreset();  // two route calls on each of 32 unbound controls; the sizes are quiet
  EXPECT_EQ(sg::undefined_behaviour_count() - before, 64u);
  scr->control.init();  // four unbound signals
  EXPECT_EQ(sg::undefined_behaviour_count() - before, 68u);
  write(O::SECR_SRAMPROT, 0x1);  // the signal only: the unbound control is skipped
  EXPECT_EQ(sg::undefined_behaviour_count() - before, 69u);
}

TEST_F(ScrSecr, RefusedAccessesWarnAndFollowTheExitErrorLevel) {
  struct Case {
    bool write, debug;
    uint32_t offset;
    unsigned level;
    uint32_t result;
    uint64_t data;  // of a read, the whole answer
    const char* warning;
    unsigned stops;
  };
  const uint64_t fill = 0xEEEEEEEEEEEEEEEEull;
  const Case cases[] = {
      {false, false, 0x101, 0, 1, 0xEEEEEEEEEEEEEEBEull, "W10 SCR: component not supported: R 8 bits @0x101\n", 0},
      {false, false, 0x17C, 0, 1, 0xEEEEEEEEDEADBEEFull, "W10 SCR: component not supported: R 32 bits @0x17c\n", 0},
      {false, false, 0x200, 1, 1, 0xEEEEEEEEDEADBEEFull, "W10 SCR: component not supported: R 32 bits @0x200\n", 1},
      {false, false, 0x17C, 2, 2, fill, "W10 SCR: component not supported: R 32 bits @0x17c\n", 0},
      {false, true, 0x17C, 0, 1, 0xEEEEEEEE00000000ull, "W10 SCR: component not supported: R 32 bits @0x17c\n", 0},
      {false, true, 0x17C, 2, 2, fill, "W10 SCR: component not supported: R 32 bits @0x17c\n", 0},
      {true, false, O::SECR_SR, 0, 1, 0, "W10 SCR: component not supported: W 32 bits 0x1 @0x134\n", 0},
      {true, false, O::SECR_WDR, 1, 1, 0, "W10 SCR: component not supported: W 32 bits 0x1 @0x170\n", 1},
      {true, false, O::SECR_CRCF, 2, 2, 0, "W10 SCR: component not supported: W 32 bits 0x1 @0x1b8\n", 0},
      {true, true, 0x000, 2, 2, 0, "W10 SCR: component not supported: W 32 bits 0x1 @0x0\n", 0},
      {true, false, 0x111, 0, 1, 0, "W10 SCR: component not supported: W 32 bits 0x1 @0x111\n", 0},
  };
  bus.fill = fill;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << k.offset << " level " << k.level << " debug "
                                    << k.debug);
    harness::ExitLevel level(k.level);
    stops.count = 0;
    const uint32_t sr = c().SECR_SR, wdr = c().SECR_WDR, crcf = c().SECR_CRCF;
    const unsigned width = k.offset == 0x101 ? 8 : 32;
    harness::Answer a;
    if (k.write) a = k.debug ? bus.debug_write(k.offset, 1) : bus.write(k.offset, 1);
    else a = k.debug ? bus.debug_read(k.offset, width) : bus.read(k.offset, width);
    EXPECT_EQ(a.result, k.result);
    if (!k.write) {
      EXPECT_EQ(a.data, k.data);
    }
    EXPECT_EQ(messages.take(), std::vector<std::string>{k.warning});
    EXPECT_EQ(stops.count, k.stops);
    EXPECT_EQ(c().SECR_SR, sr);
    EXPECT_EQ(c().SECR_WDR, wdr);
    EXPECT_EQ(c().SECR_CRCF, crcf);
  }
}

TEST_F(ScrSecr, DecprotRoutesFollowTheChangedBitsAndEveryReset) {
  harness::Recorder rec;
  ASSERT_TRUE(rec.watch(c(), "dec_prot_ctrl"));
  ASSERT_EQ(write(O::SECR_DECPROT, 0xFFFFFFFF), 1u);
  std::vector<Sent> expected;
  for (unsigned i : {0u, 1u, 8u, 9u, 10u, 14u, 15u, 16u, 17u, 18u}) expected.push_back({"dec_prot_ctrl", i, kBoth});
  EXPECT_EQ(rec.take(), expected);
  // The same bits again, or bits outside the mask only: nothing.
  write(O::SECR_DECPROT, 0xFFFFFFFF);
  write(O::SECR_DECPROT, 0xFFF838FC | 0x0007C703);
  EXPECT_TRUE(rec.take().empty());
  // Clearing bit 9 acts on entry 9 alone.
  write(O::SECR_DECPROT, 0x0007C503);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"dec_prot_ctrl", 9, kSecureToA}, {"dec_prot_ctrl", 9, kNormalIgnored}}));

  // Every reset sends all 32 from the register's contents: after the
  // control-port reset, 0.
  scr->control.reset(0);
  expected.clear();
  for (unsigned i = 0; i < 32; ++i) {
    expected.push_back({"dec_prot_ctrl", i, kSecureToA});
    expected.push_back({"dec_prot_ctrl", i, kNormalIgnored});
  }
  EXPECT_EQ(rec.take(), expected);
  // A bit outside the mask that the debug view set is sent by the next reset.
  ASSERT_TRUE(view_write(c().cadi(), "SECR_DECPROT", 1u << 20));
  doreset();
  const std::vector<Sent> sent = rec.take();
  ASSERT_EQ(sent.size(), 63u);
  EXPECT_EQ(sent[40], (Sent{"dec_prot_ctrl", 20, kBoth}));
  EXPECT_EQ(sent[41], (Sent{"dec_prot_ctrl", 21, kSecureToA}));
}

TEST_F(ScrSecr, SramprotDrivesSignalsAndTheBoundControls) {
  harness::Recorder rec;
  ASSERT_TRUE(rec.watch(c(), "sram_prot_sig"));
  for (unsigned i : {0u, 1u, 3u}) ASSERT_TRUE(rec.watch_port(scr->port("sram_prot_ctrl", i), "ctrl", i));
  write(O::SECR_SRAMPROT, 0x10);  // bits 31 to 4 act on nothing
  EXPECT_TRUE(rec.take().empty());
  write(O::SECR_SRAMPROT, 0x15);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"sram_prot_sig", 0, harness::kSet},
                                           {"ctrl", 0, kBoth},
                                           {"sram_prot_sig", 2, harness::kSet}}));  // control 2 is unbound
  write(O::SECR_SRAMPROT, 0x10);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"sram_prot_sig", 0, harness::kClear},
                                           {"ctrl", 0, kSecureToA},
                                           {"ctrl", 0, kNormalAborted},
                                           {"sram_prot_sig", 2, harness::kClear}}));
  // A reset sends nothing of them; init drives the four levels.
  scr->control.reset(0);
  EXPECT_TRUE(rec.take().empty());
  ASSERT_TRUE(view_write(c().cadi(), "SECR_SRAMPROT", 0x5));
  scr->control.init();
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"sram_prot_sig", 0, harness::kSet},
                                           {"sram_prot_sig", 1, harness::kClear},
                                           {"sram_prot_sig", 2, harness::kSet},
                                           {"sram_prot_sig", 3, harness::kClear}}));
}

TEST_F(ScrSecr, RegionSizesAtEveryWriteAndReset) {
  harness::Recorder rec;
  ASSERT_TRUE(rec.watch(c(), "SCR_R2SIZE"));
  ASSERT_TRUE(rec.watch(c(), "SCR_R0SIZE"));
  write(O::SECR_ROSZ, 0xFFFFFFFF);
  write(O::SECR_ROSZ, 0xFFFFFFFF);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"SCR_R2SIZE", 0, 1023}, {"SCR_R0SIZE", 0, 1023},
                                           {"SCR_R2SIZE", 0, 1023}, {"SCR_R0SIZE", 0, 1023}}));
  scr->control.reset(0);
  EXPECT_EQ(rec.take(), (std::vector<Sent>{{"SCR_R2SIZE", 0, 0}, {"SCR_R0SIZE", 0, 1023}}));
}

TEST_F(ScrSecr, DdrProtectionReachesTheControllersBank) {
  const char* start[] = {"DENALI_CTL_202", "DENALI_CTL_218", "DENALI_CTL_234", "DENALI_CTL_250", "DENALI_CTL_266"};
  const char* end[] = {"DENALI_CTL_203", "DENALI_CTL_219", "DENALI_CTL_235", "DENALI_CTL_251", "DENALI_CTL_267"};
  const char* prot[] = {"DENALI_CTL_281", "DENALI_CTL_301", "DENALI_CTL_321", "DENALI_CTL_341", "DENALI_CTL_361"};
  const char* ids[] = {"DENALI_CTL_282", "DENALI_CTL_302", "DENALI_CTL_322", "DENALI_CTL_342", "DENALI_CTL_362"};
  const char* whole[] = {"DENALI_CTL_283", "DENALI_CTL_303", "DENALI_CTL_323", "DENALI_CTL_343", "DENALI_CTL_363"};
  auto name = [](const char* what, unsigned n) { return "AXI" + std::to_string(n) + what; };

  write(O::SECR_DDRA_START_ADDR, 0x7FFFF);
  write(O::SECR_DDRA_END_ADDR, 0x12345);
  write(O::SECR_DDRA_RANGE_RID, 0x12345678);
  write(O::SECR_DDRA_RANGE_WID, 0x9ABCDEF0);
  write(O::SECR_DDR_ADDR_PROT_EN, 0xF);
  write(O::SECR_DDR_SEC_EN, 1);  // bit 1 clear: nothing sent
  for (unsigned n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(field(start[n], name("_START_ADDR_0", n).c_str()), 0x3FFFFu);
    EXPECT_EQ(field(end[n], name("_END_ADDR_0", n).c_str()), 0x12345u);
    EXPECT_EQ(field(ids[n], name("_RANGE_RID_CHECK_BITS_0", n).c_str()), 0x5678u);
    EXPECT_EQ(field(ids[n], name("_RANGE_WID_CHECK_BITS_0", n).c_str()), 0xDEF0u);
    EXPECT_EQ(field(prot[n], name("_RANGE_PROT_BITS_0", n).c_str()), 3u);
    EXPECT_EQ(static_cast<unsigned long>((*bank)(whole[n])), 0u);
  }
  EXPECT_EQ(field("DENALI_CTL_202", "PORT_ADDR_PROTECTION_EN"), 1u);
  write(O::SECR_DDR_SEC_EN, 2);
  write(O::SECR_DDR_SEC_EN, 0);  // sends nothing, the bank keeps its words
  for (const char* w : whole) EXPECT_EQ(static_cast<unsigned long>((*bank)(w)), 0xF000F000u) << w;
  EXPECT_EQ(read(O::SECR_DDR_SEC_EN), 0u);
  // A reset writes nothing to the bank.
  scr->control.reset(0);
  EXPECT_EQ(field(start[0], "AXI0_START_ADDR_0"), 0x3FFFFu);
  EXPECT_TRUE(messages.log.empty());
}

TEST_F(ScrSecr, WithoutADdrBankTheWriteIsStoredAndNotSent) {
  ddr_caf_rbank = nullptr;
  EXPECT_EQ(write(O::SECR_DDRA_START_ADDR, 0x7FFFF), 1u);
  EXPECT_EQ(read(O::SECR_DDRA_START_ADDR), 0x7FFFFu);
  write(O::SECR_DDR_SEC_EN, 1);  // would send nothing anyway
  EXPECT_EQ(messages.take(), std::vector<std::string>{
                                 "W10 SCR: no DDR controller register bank: SECR_DDRA_START_ADDR not sent\n"});
}

TEST_F(ScrSecr, GeneralPurposeWordsOnlyGainBitsWhileTheStatusSaysSo) {
  c().SECR_SR |= 1u << 31;
  write(O::SECR_GP0, 1);
  write(O::SECR_GP0, 2);
  EXPECT_EQ(read(O::SECR_GP0), 3u);
  c().SECR_SR &= ~(1u << 31);
  write(O::SECR_GP1, 1);
  write(O::SECR_GP1, 2);
  EXPECT_EQ(read(O::SECR_GP1), 2u);
  doreset();
  EXPECT_EQ(read(O::SECR_GP0), 0u);
  EXPECT_EQ(read(O::SECR_GP1), 0u);
}

class ScrWatchdog : public ScrSecr {
 protected:
  void SetUp() override {
    ScrSecr::SetUp();
    ASSERT_TRUE(clock.attach(scr->port("clk_32k")));
    clock.set(3200000);  // one watchdog tick (3200 clock periods) a millisecond
  }
  // A write that loads the counter arms the tick a millisecond later; the
  // samples fall half a tick between ticks.
  void load(uint32_t wlr) {
    write(O::SECR_WLR, wlr);
    run_ns(500000);
  }
  // The count now and after each of `ticks` further milliseconds.
  std::vector<uint32_t> counts(unsigned ticks) {
    std::vector<uint32_t> out{read(O::SECR_WDR)};
    for (unsigned i = 0; i < ticks; ++i) {
      run_ns(1000000);
      out.push_back(read(O::SECR_WDR));
    }
    return out;
  }
  harness::Clock clock;
};

TEST_F(ScrWatchdog, CountsDownTickByTickAndReloads192) {
  EXPECT_EQ(counts(2), (std::vector<uint32_t>{192, 192, 192}));  // after a reset it does not move
  load(3);
  EXPECT_EQ(counts(4), (std::vector<uint32_t>{3, 2, 1, 192, 191}));
  write(O::SECR_WCR, 1);  // hold: the ticks go on, the count stays
  EXPECT_EQ(counts(2), (std::vector<uint32_t>{191, 191, 191}));
  write(O::SECR_WCR, 0);
  EXPECT_EQ(counts(1), (std::vector<uint32_t>{191, 190}));
  write(O::SECR_WLR, 0);  // loads nothing
  EXPECT_EQ(counts(1), (std::vector<uint32_t>{190, 189}));
  // A reset loads nothing from a SECR_WLR of 0 and stops the tick.
  doreset();
  EXPECT_EQ(counts(2), (std::vector<uint32_t>{189, 189, 189}));
  // The control-port reset restores 192, which then holds.
  load(3);
  scr->control.reset(0);
  EXPECT_EQ(counts(2), (std::vector<uint32_t>{192, 192, 192}));
}

TEST_F(ScrWatchdog, ControlBitsThatOnlyTheDebuggerSets) {
  S* s = scr->get();
  // Bit 2: SECR_WCR takes no write.
  ASSERT_TRUE(view_write(s->cadi(), "SECR_WCR", 0x4));
  write(O::SECR_WCR, 1);
  EXPECT_EQ(read(O::SECR_WCR), 0x4u);
  // Bit 3: a SECR_WLR write stores its value and loads nothing.
  ASSERT_TRUE(view_write(s->cadi(), "SECR_WCR", 0x8));
  write(O::SECR_WLR, 5);
  EXPECT_EQ(read(O::SECR_WLR), 5u);
  EXPECT_EQ(counts(1), (std::vector<uint32_t>{192, 192}));
  // Bit 1: neither a write nor a reset loads; a reset still stops the tick.
  ASSERT_TRUE(view_write(s->cadi(), "SECR_WCR", 0x0));
  load(5);
  ASSERT_TRUE(view_write(s->cadi(), "SECR_WCR", 0x2));
  write(O::SECR_WLR, 9);
  EXPECT_EQ(counts(1), (std::vector<uint32_t>{5, 4}));
  doreset();
  EXPECT_EQ(counts(1), (std::vector<uint32_t>{4, 4}));
  // A count of 0, which only the debugger can store, wraps at the next tick.
  ASSERT_TRUE(view_write(s->cadi(), "SECR_WCR", 0x0));
  load(7);
  ASSERT_TRUE(view_write(s->cadi(), "SECR_WDR", 0));
  EXPECT_EQ(counts(1), (std::vector<uint32_t>{0, 0xFFFFFFFF}));
}

}  // namespace
}  // namespace cpu_periph_test
