// The top's routing decisions: the TrustZone gate on the external slave port,
// the access filter (CAF) by master identity and region, and the stamping of
// the M4's master identity on its main interconnect; and the inputs whose
// changes revoke what was decided.
#include <string>

#include "platform/register_bank.h"
#include "platform/tlm_message.h"
#include "top/prcmu.h"

namespace PRCMU_NMS {
namespace {

using C = Component__PRCMU;

// Mapper outputs as the top answers them.
constexpr unsigned int kPassOn = 0;  // security: pvbus_slave_decoder; AHB_CAF: AHB_CAF_DECODER; m4_cidmapper: main_decoder
constexpr unsigned int kRefuse = 1;  // security: STUB; AHB_CAF: reserved

// Windows of the gate, in the order an address is tested (bounds inclusive).
struct ProtectedWindow {
  uint64_t first;
  uint64_t last;
  unsigned mask_bit;  // bit of tzprot_allow_mask that opens it to the normal world
  pv::RemapDecisionGroup C::*group;
  const char* message;
};

enum : size_t { kSwedu, kTcomp, kTimer, kConfigRegs };

const ProtectedWindow kProtectedWindows[] = {
    {0xd89000, 0xd89fff, 3, &C::swedu_decisions,
     "Cannot access SWEDU (PRCMU) externally with a NS access when configured as secured\n"},
    {0xd01000, 0xd010ff, 2, &C::tcomp_decisions,
     "Cannot access TCOMP (PRCMU service module) externally with a NS access when configured as secured\n"},
    {0xd01400, 0xd0142f, 0, &C::timer_decisions,
     "Cannot access TIMER (PRCMU service module) externally with a NS access when configured as secured\n"},
    {0xd00000, 0xd005ff, 1, &C::config_regs_decisions,
     "Cannot access CONFIG REGS (PRCMU service module) externally with a NS access when configured as secured\n"},
};

// Constant bits of the M4's master identity (26, 6, 1, 0); its identity code
// goes into bits 16 to 19.
constexpr uint32_t kM4MasterIdBase = 0x04000043u;

// CAF regions 0 to 14 end at their programmed last address; region 15 holds
// every address above all of them.
constexpr unsigned kCafProgrammedRegions = 15;
constexpr unsigned kCafLastRegion = 15;

// Makes the mapper keep the answer until the group is revoked.
void register_decision(pv::RemapRequest& request, pv::RemapDecisionGroup& group) {
  request.getPendingRemapDecisionGroups().push_back(
      pv::PendingRemapDecisionGroup(&group, group.registerDecisionPending()));
}

}  // namespace

uint32_t C::m4_master_id() const { return ((m4_cid & 0xFu) << 16) | kM4MasterIdBase; }

// ---- inputs -----------------------------------------------------------------

// Every call revokes, also when the stored value does not change.
void C::follow_protection_line(size_t window, sg::Signal::State state) {
  const ProtectedWindow& w = kProtectedWindows[window];
  const uint8_t bit = static_cast<uint8_t>(1u << w.mask_bit);
  if (state == sg::Signal::Set)
    tzprot_allow_mask = static_cast<uint8_t>(tzprot_allow_mask | bit);
  else
    tzprot_allow_mask = static_cast<uint8_t>(tzprot_allow_mask & ~bit);
  (this->*w.group).revokeAll();
}

void C::abstract_port__tz_swedu__setValue(sg::Signal::State state) { follow_protection_line(kSwedu, state); }
void C::abstract_port__tz_tcomp__setValue(sg::Signal::State state) { follow_protection_line(kTcomp, state); }
void C::abstract_port__tz_regs__setValue(sg::Signal::State state) { follow_protection_line(kConfigRegs, state); }
void C::abstract_port__tz_timer__setValue(sg::Signal::State state) { follow_protection_line(kTimer, state); }

void C::abstract_port__m4_cid_val__setValue(uint32_t value) {
  m4_cid = value;
  m4_cid_decisions.revokeAll();
}

// The register file's reset drives nothing on m4_cid_val, so the identity it
// sent before would outlive the register that held it: the top starts again
// from 0, as at construction, and its stamping mapper forgets what it decided.
void C::reset(int level) {
  Skeleton::reset(level);
  m4_cid = 0;
  set_m4_identifier.allBusMapChanging();
}

// The state carries no meaning: the line says the CAF bank has changed.
void C::abstract_port__pvdg_prcmu_caf__setValue(sg::Signal::State) { caf_decisions.revokeAll(); }

// ---- decisions --------------------------------------------------------------

unsigned int C::abstract_port__security_control__remap(pv::RemapRequest& request) {
  const uint64_t address = request.getAddress();
  for (const ProtectedWindow& w : kProtectedWindows) {
    if (address < w.first || address > w.last) continue;
    register_decision(request, this->*w.group);
    if (!request.getMemoryAttributes().isNormalWorld() || (tzprot_allow_mask & (1u << w.mask_bit)) != 0)
      return kPassOn;
    zqm_tlm_message::tlm_message::global_warning_report(1, "%s", w.message);
    return kRefuse;
  }
  // Outside the protected windows the answer never changes: nothing to revoke.
  return kPassOn;
}

unsigned int C::abstract_port__set_m4_identifier__remap(pv::RemapRequest& request) {
  register_decision(request, m4_cid_decisions);
  request.getMemoryAttributes().setMasterID(m4_master_id());
  return kPassOn;
}

// The bank belongs to the platform and may be missing or incomplete; such an
// access is refused with a warning rather than judged by stand-in values.
unsigned int C::abstract_port__AHB_CAF_FILTER__remap(pv::RemapRequest& request) {
  register_decision(request, caf_decisions);
  const uint64_t address = request.getAddress();
  const bool read = request.isRead();
  const unsigned code = (request.getMemoryAttributes().getMasterID() >> 16) & 0xFu;

  zqm_tlm_register_bank::tlm_register_bank* bank = prcmu_ahb_caf_rbank;
  if (bank == nullptr) {
    zqm_tlm_message::tlm_message::global_warning_report(
        1, "%s: no CAF register bank: %s access at 0x%llx refused\n", getInstancePath().c_str(),
        read ? "read" : "write", static_cast<unsigned long long>(address));
    return kRefuse;
  }
  auto refuse_missing = [&](const std::string& what) {
    zqm_tlm_message::tlm_message::global_warning_report(
        1, "%s: CAF register bank '%s' has no %s: %s access at 0x%llx refused\n", getInstancePath().c_str(),
        bank->name().c_str(), what.c_str(), read ? "read" : "write", static_cast<unsigned long long>(address));
    return kRefuse;
  };

  const uint32_t address32 = static_cast<uint32_t>(address);
  unsigned region = kCafLastRegion;
  for (unsigned i = 0; i < kCafProgrammedRegions; ++i) {
    const std::string name = zqm_tlm_register_bank::indexed_name("CAF_REGION_#", i);
    if (!bank->has_register(name)) return refuse_missing("register " + name);
    zqm_tlm_register_bank::tlm_register& reg = (*bank)("CAF_REGION_#", i);
    if (!reg.has_field("Addr_val")) return refuse_missing("field " + name + ".Addr_val");
    if (address32 <= static_cast<uint32_t>(static_cast<unsigned long>(reg("Addr_val")))) {
      region = i;
      break;
    }
  }

  const std::string name = zqm_tlm_register_bank::indexed_name("CAF_PERMISSION_#", region);
  if (!bank->has_register(name)) return refuse_missing("register " + name);
  zqm_tlm_register_bank::tlm_register& permission = (*bank)("CAF_PERMISSION_#", region);
  const char* field = read ? "R#" : "W#";
  if (!permission.has_field(zqm_tlm_register_bank::indexed_name(field, code)))
    return refuse_missing("field " + name + "." + zqm_tlm_register_bank::indexed_name(field, code));
  return static_cast<unsigned long>(permission(field, code)) == 0 ? kRefuse : kPassOn;
}

}  // namespace PRCMU_NMS
