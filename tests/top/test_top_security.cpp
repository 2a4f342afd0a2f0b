// The top's routing decisions: the TrustZone gate's four windows, the
// stamping of the M4's master identity, the access filter by master identity,
// direction and region, and how each is asked again after its inputs change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/top/top_fixture.h"

namespace top_test {
namespace {

using zqm_tlm_register_bank::tlm_register_bank;

const char kSweduMessage[] = "W1 Cannot access SWEDU (PRCMU) externally with a NS access when configured as secured\n";
const char kTcompMessage[] =
    "W1 Cannot access TCOMP (PRCMU service module) externally with a NS access when configured as secured\n";
const char kTimerMessage[] =
    "W1 Cannot access TIMER (PRCMU service module) externally with a NS access when configured as secured\n";
const char kConfigRegsMessage[] =
    "W1 Cannot access CONFIG REGS (PRCMU service module) externally with a NS access when configured as secured\n";

class TopSecurity : public TopTest {
 protected:
  void SetUp() override {
    TopTest::SetUp();
    build();
    // The register file opens the four protected windows at its reset; each
    // test starts from closed windows, as a write of 0 to its protection
    // register leaves them.
    for (const char* line : {"tzprot_swedu", "tzprot_tcomp", "tzprot_config_regs", "tzprot_timer"})
      send("prcmu_p2", line, 0, sg::Signal::Clear);
    messages_.take();
  }

  unsigned gate(uint64_t address, bool normal, pv::RemapRequest** keep = nullptr) {
    request_ = std::make_unique<pv::RemapRequest>(address, true, false, normal ? kNormal : kSecure);
    if (keep != nullptr) *keep = request_.get();
    return top_->abstract_port__security_control__remap(*request_);
  }
  unsigned caf(uint64_t address, bool read, uint32_t code) {
    request_ = std::make_unique<pv::RemapRequest>(address, read, false, master(true, code));
    return top_->abstract_port__AHB_CAF_FILTER__remap(*request_);
  }
  // The groups the last decision was registered with.
  std::vector<pv::RemapDecisionGroup*> registered() const {
    std::vector<pv::RemapDecisionGroup*> out;
    for (const pv::PendingRemapDecisionGroup& p : request_->getPendingRemapDecisionGroups()) out.push_back(p.group);
    return out;
  }
  sg::PVBusMapper& mapper(const char* name) { return *dynamic_cast<sg::PVBusMapper*>(top_->child(name)); }

  std::unique_ptr<pv::RemapRequest> request_;
};

// ---- the TrustZone gate -----------------------------------------------------

struct ProtectedWindow {
  const char* name;
  const char* line;  // protection output of prcmu_p2 that opens it
  uint64_t first;
  uint64_t last;
  pv::RemapDecisionGroup Component__PRCMU::*group;
  const char* message;
};

const std::vector<ProtectedWindow> kWindows = {
    {"SWEDU", "tzprot_swedu", 0xd89000, 0xd89fff, &Component__PRCMU::swedu_decisions, kSweduMessage},
    {"TCOMP", "tzprot_tcomp", 0xd01000, 0xd010ff, &Component__PRCMU::tcomp_decisions, kTcompMessage},
    {"TIMER", "tzprot_timer", 0xd01400, 0xd0142f, &Component__PRCMU::timer_decisions, kTimerMessage},
    {"CONFIG REGS", "tzprot_config_regs", 0xd00000, 0xd005ff, &Component__PRCMU::config_regs_decisions,
     kConfigRegsMessage},
};

TEST_F(TopSecurity, TheRegisterFilesResetOpensTheFourWindows) {
  top_->control_port.reset(0);
  EXPECT_EQ(top_->tzprot_allow_mask, 0xFu);
  for (const uint64_t a : {0xd89000u, 0xd01000u, 0xd01400u, 0xd00000u}) EXPECT_EQ(gate(a, true), 0u) << std::hex << a;
  EXPECT_TRUE(messages_.take().empty());
}

TEST_F(TopSecurity, GateKeepsEachWindowForSecureAccessesUntilItsLineOpensIt) {
  EXPECT_EQ(top_->tzprot_allow_mask, 0u);
  for (const ProtectedWindow& w : kWindows) {
    SCOPED_TRACE(w.name);
    pv::RemapDecisionGroup* group = &(top_.get()->*w.group);
    for (uint64_t a : {w.first, w.last}) {
      EXPECT_EQ(gate(a, true), 1u);
      EXPECT_EQ(messages_.take(), std::vector<std::string>{w.message});
      EXPECT_EQ(registered(), std::vector<pv::RemapDecisionGroup*>{group});
      EXPECT_EQ(gate(a, false), 0u);
      EXPECT_TRUE(messages_.take().empty());
      EXPECT_EQ(registered(), std::vector<pv::RemapDecisionGroup*>{group});
    }
    // The bytes around the window are not protected and register nothing.
    for (uint64_t a : {w.first - 1, w.last + 1}) {
      EXPECT_EQ(gate(a, true), 0u);
      EXPECT_TRUE(registered().empty());
    }
    EXPECT_TRUE(messages_.take().empty());

    // Set opens the window to the normal world, Clear closes it again; each
    // send revokes the window's decisions.
    const uint64_t before = group->revocations();
    send("prcmu_p2", w.line, 0, sg::Signal::Set);
    EXPECT_EQ(gate(w.first, true), 0u);
    EXPECT_EQ(gate(w.last, true), 0u);
    EXPECT_TRUE(messages_.take().empty());
    send("prcmu_p2", w.line, 0, sg::Signal::Set);
    EXPECT_EQ(group->revocations(), before + 2);
    send("prcmu_p2", w.line, 0, sg::Signal::Clear);
    EXPECT_EQ(gate(w.first, true), 1u);
    EXPECT_EQ(messages_.take(), std::vector<std::string>{w.message});
    EXPECT_EQ(group->revocations(), before + 3);
  }
}

TEST_F(TopSecurity, EachLineOpensOnlyItsOwnMaskBit) {
  send("prcmu_p2", "tzprot_timer", 0, sg::Signal::Set);
  EXPECT_EQ(top_->tzprot_allow_mask, 0x1u);
  send("prcmu_p2", "tzprot_config_regs", 0, sg::Signal::Set);
  EXPECT_EQ(top_->tzprot_allow_mask, 0x3u);
  send("prcmu_p2", "tzprot_tcomp", 0, sg::Signal::Set);
  EXPECT_EQ(top_->tzprot_allow_mask, 0x7u);
  send("prcmu_p2", "tzprot_swedu", 0, sg::Signal::Set);
  EXPECT_EQ(top_->tzprot_allow_mask, 0xfu);
  send("prcmu_p2", "tzprot_config_regs", 0, sg::Signal::Clear);
  EXPECT_EQ(top_->tzprot_allow_mask, 0xdu);
}

TEST_F(TopSecurity, RefusedAccessesEndInTheStubAndDecisionsAreRemembered) {
  pv::BusMaster bus(port("", "pvbus_s"));
  uint32_t v = 0xffffffff;
  EXPECT_EQ(bus.read(0xd01400, 32, kNormal, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(messages_.take(),
            (std::vector<std::string>{kTimerMessage,
                                      "W1 PRCMU.STUB: component not supported: R nonsecure 0x0 32 bits @0xD01400\n"}));

  // Remembered: the stub answers again, the top is not asked.
  const uint64_t asked = mapper("security").remapCount();
  EXPECT_EQ(bus.read(0xd01400, 32, kNormal, &v), pv::Tx_Result(1));
  EXPECT_EQ(messages_.count("Cannot access TIMER"), 0u);
  EXPECT_EQ(messages_.take().size(), 1u);
  EXPECT_EQ(mapper("security").remapCount(), asked);

  // Another window's line leaves the TIMER decision alone.
  send("prcmu_p2", "tzprot_swedu", 0, sg::Signal::Set);
  EXPECT_TRUE(arrival(port("", "pvbus_s"), 0xd01400, kNormal, false, port("STUB", "pvbus_s")).reached);
  EXPECT_EQ(mapper("security").remapCount(), asked);

  // Opening TIMER makes the gate be asked again and let the access through.
  send("prcmu_p2", "tzprot_timer", 0, sg::Signal::Set);
  EXPECT_TRUE(arrival(port("", "pvbus_s"), 0xd01400, kNormal, false, port("prcmu_p2", "pvbus")).reached);
  EXPECT_EQ(mapper("security").remapCount(), asked + 1);
  EXPECT_EQ(messages_.count("Cannot access TIMER"), 0u);
}

TEST_F(TopSecurity, ADecisionForANeighbourDoesNotServeTheProtectedWindow) {
  // 0xd01430 and 0xd01400 share a 4 KiB block; only the second is protected.
  pv::BusMaster bus(port("", "pvbus_s"));
  uint32_t v = 0;
  bus.read(0xd01430, 32, kNormal, &v);
  EXPECT_EQ(messages_.count("Cannot access"), 0u);
  messages_.take();
  bus.read(0xd01400, 32, kNormal, &v);
  EXPECT_EQ(messages_.count(kTimerMessage + 3), 1u);
  EXPECT_EQ(messages_.count("PRCMU.STUB: component not supported"), 1u);
  // And the other way round: a refused TIMER access does not refuse its neighbour.
  messages_.take();
  EXPECT_TRUE(arrival(port("", "pvbus_s"), 0xd01430, kNormal, false, port("prcmu_p2", "pvbus")).reached);
  EXPECT_TRUE(arrival(port("", "pvbus_s"), 0xd013fc, kNormal, false, port("prcmu_p2", "pvbus")).reached);
  EXPECT_EQ(messages_.count("Cannot access"), 0u);
}

// ---- the M4's master identity --------------------------------------------------

TEST_F(TopSecurity, StampsTheM4IdentityOnItsMainInterconnect) {
  harness::BusTarget outside;
  ASSERT_TRUE(outside.attach(port("", "pvbus_m")));
  pv::BusMaster m4(port("M4_HUB", "main_icn"));
  uint32_t v = 0;
  struct Step {
    bool send;
    uint32_t m4_cid_val;
    uint32_t stamped;
  };
  const std::vector<Step> steps = {
      {false, 0, 0x04000043},  // nothing received yet
      {true, 5, 0x04050043},
      {true, 0x25, 0x04050043},  // only the low four bits count
      {true, 7, 0x04070043},
      {true, 5, 0x04050043},
      {true, 0, 0x04000043},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "m4_cid_val " << s.m4_cid_val);
    if (s.send) send_value("prcmu_p2", "m4_cid_val", s.m4_cid_val);
    outside.seen.clear();
    ASSERT_EQ(m4.read(0x20000000, 32, master(true, 0xa), &v), pv::Tx_Result(1));
    ASSERT_EQ(m4.write(0xe0280000, 32, kSecure, 1), pv::Tx_Result(1));
    ASSERT_EQ(outside.seen.size(), 2u);
    EXPECT_EQ(outside.seen[0].attributes.getMasterID(), s.stamped);
    EXPECT_EQ(outside.seen[1].attributes.getMasterID(), s.stamped);
    // The world and privilege pass unchanged.
    EXPECT_TRUE(outside.seen[0].attributes.isNormalWorld());
    EXPECT_FALSE(outside.seen[1].attributes.isNormalWorld());
  }
  EXPECT_EQ(top_->m4_cid, 0u);
  pv::RemapRequest r(0x20000000, true, false, kSecure);
  EXPECT_EQ(top_->abstract_port__set_m4_identifier__remap(r), 0u);
  ASSERT_EQ(r.getPendingRemapDecisionGroups().size(), 1u);
  EXPECT_EQ(r.getPendingRemapDecisionGroups()[0].group, &top_->m4_cid_decisions);
}

TEST_F(TopSecurity, ResetForgetsTheM4IdentityItReceived) {
  harness::BusTarget outside;
  ASSERT_TRUE(outside.attach(port("", "pvbus_m")));
  pv::BusMaster m4(port("M4_HUB", "main_icn"));
  uint32_t v = 0;
  send_value("prcmu_p2", "m4_cid_val", 5);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(m4.read(0x20000000, 32, kSecure, &v), pv::Tx_Result(1));  // remembered
  top_->control_port.reset(0);
  EXPECT_EQ(top_->m4_cid, 0u);
  ASSERT_EQ(m4.read(0x20000000, 32, kSecure, &v), pv::Tx_Result(1));
  ASSERT_EQ(outside.seen.size(), 3u);
  EXPECT_EQ(outside.seen[1].attributes.getMasterID(), 0x04050043u);
  EXPECT_EQ(outside.seen[2].attributes.getMasterID(), 0x04000043u);
}

// ---- the access filter ----------------------------------------------------------

// Regions: 0 up to 0xc17fff, 1 up to 0xc27fff, 2 up to 0xd7ffff, 3 to 14 up to
// 0xdfffff, 15 above.  Permissions: region 0 lets master 3 read and write;
// region 2 lets master 5 read only; region 15 lets master 7 write only;
// nothing else is allowed.
void program(tlm_register_bank& bank) {
  const uint32_t last[15] = {0xc17fff, 0xc27fff, 0xd7ffff, 0xdfffff, 0xdfffff, 0xdfffff, 0xdfffff, 0xdfffff,
                             0xdfffff, 0xdfffff, 0xdfffff, 0xdfffff, 0xdfffff, 0xdfffff, 0xdfffff};
  for (unsigned i = 0; i < 15; ++i) bank("CAF_REGION_#", i)("Addr_val") = last[i];
  for (unsigned r = 0; r < 16; ++r) bank("CAF_PERMISSION_#", r) = 0;
  bank("CAF_PERMISSION_#", 0)("R#", 3) = 1;
  bank("CAF_PERMISSION_#", 0)("W#", 3) = 1;
  bank("CAF_PERMISSION_#", 2)("R#", 5) = 1;
  bank("CAF_PERMISSION_#", 15)("W#", 7) = 1;
}

TEST_F(TopSecurity, FilterAllowsByRegionDirectionAndMasterCode) {
  program(*caf_bank_);
  struct Case {
    uint64_t address;
    bool read;
    uint32_t code;
    unsigned answer;
  };
  const std::vector<Case> cases = {
      {0xc00000, true, 3, 0},    {0xc00000, false, 3, 0},  {0xc00000, true, 2, 1},  {0xc00000, false, 4, 1},
      {0xc17fff, true, 3, 0},    // the last address of region 0 is in it
      {0xc18000, true, 3, 1},    // region 1
      {0xd00000, true, 5, 0},    {0xd00000, false, 5, 1}, {0xd00000, true, 4, 1},  {0xd7ffff, true, 5, 0},
      {0xd80000, true, 5, 1},    // region 3
      {0xe00000, false, 7, 0},   // above every region: region 15
      {0xe00000, true, 7, 1},    {0xe7ffff, false, 6, 1},
      {0x100c00000, true, 3, 0},  // placed by its low 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.address << (c.read ? " read" : " write") << " master "
                                    << c.code);
    EXPECT_EQ(caf(c.address, c.read, c.code), c.answer);
    EXPECT_EQ(registered(), std::vector<pv::RemapDecisionGroup*>{&top_->caf_decisions});
  }
  EXPECT_TRUE(messages_.take().empty());

  // With region 0 covering everything, every address is in region 0.
  (*caf_bank_)("CAF_REGION_#", 0)("Addr_val") = 0xffffffff;
  EXPECT_EQ(caf(0xe00000, true, 3), 0u);
  EXPECT_EQ(caf(0xe00000, false, 7), 1u);
}

TEST_F(TopSecurity, FilterIsAskedAgainOnlyAfterTheBankChangeIsAnnounced) {
  program(*caf_bank_);
  pv::BusMaster bus(port("", "pvbus_s"));
  const pv::MemoryAttributes m3 = master(false, 3);
  uint32_t v = 0;
  ASSERT_EQ(bus.write(0xc00010, 32, m3, 0x11), pv::Tx_Result(1));
  ASSERT_EQ(bus.read(0xc00010, 32, m3, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0x11u);
  EXPECT_TRUE(messages_.take().empty());

  // The bank takes the write permission away; the remembered decision stands.
  (*caf_bank_)("CAF_PERMISSION_#", 0)("W#", 3) = 0;
  ASSERT_EQ(bus.write(0xc00010, 32, m3, 0x22), pv::Tx_Result(1));
  ASSERT_EQ(bus.read(0xc00010, 32, m3, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0x22u);

  // Announced: the write is refused and ends in the stub, unchanged address.
  send("", "pvdg_prcmu_caf", 0, sg::Signal::Clear);
  ASSERT_EQ(bus.write(0xc00010, 32, m3, 0x33), pv::Tx_Result(1));
  EXPECT_EQ(messages_.take(),
            std::vector<std::string>{"W1 PRCMU.reserved: component not supported: W 32 bits 0x33 @0xC00010\n"});
  ASSERT_EQ(bus.read(0xc00010, 32, m3, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0x22u);
  EXPECT_TRUE(arrival(port("", "pvbus_s"), 0xc00010, m3, true, port("reserved", "pvbus_s")).reached);

  // Another master's code is decided on its own.
  EXPECT_TRUE(arrival(port("", "pvbus_s"), 0xc00010, master(false, 4), false, port("reserved", "pvbus_s")).reached);
  EXPECT_EQ(messages_.take().size(), 0u);
}

TEST_F(TopSecurity, FilterRefusesWithOneWarningWhenTheBankCannotBeRead) {
  const uint64_t diagnostics = sg::error_count();
  prcmu_ahb_caf_rbank = nullptr;
  EXPECT_EQ(caf(0xc00000, true, 3), 1u);
  EXPECT_EQ(registered(), std::vector<pv::RemapDecisionGroup*>{&top_->caf_decisions});
  EXPECT_EQ(messages_.take(),
            std::vector<std::string>{"W1 PRCMU: no CAF register bank: read access at 0xc00000 refused\n"});

  // A bank with only the first region, which ends below the address.
  tlm_register_bank partial("partial");
  partial.add_register("CAF_REGION_0").add_field("Addr_val", 0, 32) = 0x1000;
  prcmu_ahb_caf_rbank = &partial;
  EXPECT_EQ(caf(0xc00000, false, 3), 1u);
  EXPECT_EQ(messages_.take(),
            std::vector<std::string>{
                "W1 PRCMU: CAF register bank 'partial' has no register CAF_REGION_1: write access at 0xc00000 "
                "refused\n"});

  // Regions without their field, and a permission register without the field asked for.
  tlm_register_bank fields("fields");
  fields.add_register("CAF_REGION_0");
  prcmu_ahb_caf_rbank = &fields;
  EXPECT_EQ(caf(0xc00000, true, 3), 1u);
  EXPECT_EQ(messages_.take(),
            std::vector<std::string>{
                "W1 PRCMU: CAF register bank 'fields' has no field CAF_REGION_0.Addr_val: read access at 0xc00000 "
                "refused\n"});
  fields("CAF_REGION_0").add_field("Addr_val", 0, 32) = 0xffffffff;
  fields.add_register("CAF_PERMISSION_0").add_field("R3", 3, 1) = 1;
  EXPECT_EQ(caf(0xc00000, true, 3), 0u);
  EXPECT_EQ(caf(0xc00000, true, 4), 1u);
  EXPECT_EQ(messages_.take(),
            std::vector<std::string>{
                "W1 PRCMU: CAF register bank 'fields' has no field CAF_PERMISSION_0.R4: read access at 0xc00000 "
                "refused\n"});
  EXPECT_EQ(sg::error_count(), diagnostics);

  // On the bus, the refused access ends in the stub.
  prcmu_ahb_caf_rbank = nullptr;
  pv::BusMaster bus(port("", "pvbus_s"));
  uint32_t v = 1;
  EXPECT_EQ(bus.read(0xc20000, 32, kSecure, &v), pv::Tx_Result(1));
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(messages_.take(),
            (std::vector<std::string>{"W1 PRCMU: no CAF register bank: read access at 0xc20000 refused\n",
                                      "W1 PRCMU.reserved: component not supported: R 32 bits 0x0 @0xC20000\n"}));
}

}  // namespace
}  // namespace top_test
