// The register file's access path: the route decision of its mapper (the
// protected areas of the secure half by master identity, direction and
// world), the abort of normal-world writes into the secure half, and
// registerRead / registerWrite over the register map.
#include <iterator>

#include "platform/tlm_message.h"
#include "prcmu_reg/prcmu_reg.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_REG;
using Hook = C::Hook;
using zqm_tlm_message::tlm_message;

// Routes of the mapper `security`.
constexpr unsigned int kToRegisters = 0;  // busslave
constexpr unsigned int kToStub = 1;       // STUB

// Bus master identities (low 16 bits of the master ID).
constexpr uint32_t kIdentityMask = 0xFFFFu;
constexpr uint32_t kCm4 = 0;
constexpr uint32_t kA53 = 63;

// The secure half of the window, whose normal-world writes abort.
constexpr uint32_t kSecureFirst = 0x1000;
constexpr uint32_t kSecureLast = 0x1fff;

// Bit TZPROT_M4_ACCESS of prcm_cm4_service_modules_tzprot: the Cortex-M4 may
// write 0x1800-0x1bff while it is 1.
constexpr uint32_t kTzprotM4Access = 0x20;

// Bits of prcm_reset_status that a read shows.
constexpr uint32_t kResetStatusReadMask = 0x100fc;

// Protected areas, in the order they are tested (bounds inclusive).
struct Area {
  uint64_t first;
  uint64_t last;
  const char* cm4_refused;    // message when the Cortex-M4 is refused
  const char* a53_refused;    // ... the A53 cluster (a normal-world write)
  const char* other_refused;  // ... any other master
};

enum : size_t { kHostSec, kM4TzProgHigh, kM4TzProgLow };

const Area kAreas[] = {
    {0x1c00, 0x1fff, "PRCMU CM4 (Write) not allowed to access HOST_SEC area in prcmu_reg\n",
     "A53 non_secured write not allowed to access HOST_SEC area in prcmu_reg\n",
     "Only A53 and PRCMU_CM4 can be allowed to access HOST_SEC area in prcmu_reg\n"},
    {0x1800, 0x1bff,
     "PRCMU CM4 (Write) not allowed to access M4_TZ_PROG area in prcmu_reg when TZPROT_M4_ACCESS is low\n",
     "A53 non_secured write not allowed to access M4_TZ_PROG area in prcmu_reg\n",
     "Only A53 and PRCMU_CM4 can be allowed to access M4_TZ_PROG area in prcmu_reg\n"},
    {0x1000, 0x17ff, nullptr, "A53 non_secured write not allowed to access M4_TZ_PROG area in prcmu_reg\n",
     "Only A53 and PRCMU_CM4 can be allowed to access M4_TZ_PROG area in prcmu_reg\n"},
};

unsigned int refuse_to_stub(const char* message) {
  tlm_message::global_warning_report(1, "%s", message);
  return kToStub;
}

}  // namespace

// ---- route decision ------------------------------------------------------------

unsigned int C::abstract_port__security_control__remap(pv::RemapRequest& request) {
  const uint64_t address = request.getAddress();
  size_t area = 0;
  while (area < std::size(kAreas) && (address < kAreas[area].first || address > kAreas[area].last)) ++area;
  if (area == std::size(kAreas)) return kToRegisters;
  const Area& a = kAreas[area];
  const uint32_t identity = request.getMemoryAttributes().getMasterID() & kIdentityMask;
  const bool read = request.isRead();

  if (identity == kA53) {
    // The A53's world is tested for writes only.
    if (read || request.getMemoryAttributes().isSecure()) return kToRegisters;
    return refuse_to_stub(a.a53_refused);
  }
  if (identity != kCm4) return refuse_to_stub(a.other_refused);
  switch (area) {
    case kHostSec:
      return read ? kToRegisters : refuse_to_stub(a.cm4_refused);
    case kM4TzProgHigh: {
      if (read) return kToRegisters;
      // This answer reads a register: it is registered with a group revoked
      // at once, so the mapper serves this access with it and keeps nothing.
      request.getPendingRemapDecisionGroups().push_back(pv::PendingRemapDecisionGroup(
          &tzprot_m4_access_decisions, tzprot_m4_access_decisions.registerDecisionPending()));
      tzprot_m4_access_decisions.revokeAll();
      return (prcm_cm4_service_modules_tzprot & kTzprotM4Access) != 0 ? kToRegisters : refuse_to_stub(a.cm4_refused);
    }
    default:
      return kToRegisters;
  }
}

bool C::refuse_write(const pv::WriteTransaction& tx, uint32_t offset, uint32_t, pv::Tx_Result* result) {
  if (offset < kSecureFirst || offset > kSecureLast || !tx.getMemoryAttributes().isNormalWorld()) return false;
  if (verbose != 0) trace(this, "%s: W abort @0x%x\n", getInstancePath().c_str(), offset);
  *result = pv::Tx_Result::Abort;
  return true;
}

// ---- registers -------------------------------------------------------------------

bool C::registerRead(uint32_t offset, uint32_t* result) {
  const Row* r = row_for_read(offset);
  if (r == nullptr) {
    trace_read_miss(getInstanceName().c_str(), *result, offset);
    return false;
  }
  const unsigned timer = r->index;
  switch (r->hook) {
    case Hook::Sem:
      // Test and take in one read.
      *result = prcm_sem;
      prcm_sem = 1;
      break;
    case Hook::TimerDowncount: {
      // The count left, kept until the next read or write.
      uint32_t& count = r->word.of(*this);
      count = timer_control(timer).remaining();
      *result = count;
      break;
    }
    case Hook::I2cNormal:
      if (normal_i2c_live()) *result = load(*r);
      break;
    case Hook::I2cSecure:
    case Hook::I2cStatusSecure:
      if (!normal_i2c_live()) *result = load(*r);
      break;
    case Hook::I2cStatusNormal:
      if (normal_i2c_live()) {
        inspect_i2c_status();
        *result = prcm_hwi2c_sr;
      }
      break;
    case Hook::DdrStatus:
      prcm_ddr_status = (prcm_ddr_ape_mem_freq << 5) | ddr_handshake_state;
      *result = prcm_ddr_status;
      break;
    case Hook::ResetStatus:
      *result = prcm_reset_status & kResetStatusReadMask;
      break;
    default:
      *result = load(*r);
      break;
  }
  if (verbose != 0) trace_read(getInstanceName().c_str(), *r, *result, offset);
  return true;
}

bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = write_row(offset, value, verbose != 0, true);
  if (r == nullptr) return false;
  const unsigned timer = r->index;
  switch (r->hook) {
    case Hook::MboxCm4It:
      group_write(*r, value, &C::update_mbox_cm4_it);
      break;
    case Hook::MboxCpuIt:
      group_write(*r, value, &C::update_mbox_cpu_it);
      break;
    case Hook::AonIpsResetn:
      group_write(*r, value, &C::update_aon_ips_resetn);
      break;
    case Hook::SecMboxIt:
      group_write(*r, value, &C::update_sec_mbox_it);
      break;
    case Hook::SecureMemInitn:
      group_write(*r, value, &C::update_secure_mem_initn);
      break;
    case Hook::M4Resetn:
      group_write(*r, value, &C::update_prcm_m4_resetn);
      break;
    case Hook::TbmCtrl:
      group_write(*r, value, &C::update_tbm_ctrl);
      break;
    case Hook::NonSecureMemCtrl:
      store(*r, value);
      update_non_secure_mem_ctrl();
      break;
    case Hook::Tzprot:
      store(*r, value);
      write_tzprot(value);
      break;
    case Hook::M4Cid:
      store(*r, value);
      m4_cid_val.setValue(value);
      break;
    case Hook::SpareoutSec:
      store(*r, value);
      if (prcm_spareout_sec_val.setValue.implemented()) prcm_spareout_sec_val.setValue(prcm_spareout_sec);
      break;
    case Hook::Sem:
      // Any value frees the semaphore; only a taken one raises it_sem.
      if (prcm_sem != 0 && it_sem.setValue.implemented()) it_sem.setValue(sg::Signal::Set);
      prcm_sem = 0;
      break;
    case Hook::SemItClr:
      if (it_sem.setValue.implemented()) it_sem.setValue(sg::Signal::Clear);
      break;
    case Hook::TimerRef:
      store(*r, value);
      if (!timer_control(timer).isSet()) timer_control(timer).set(value);
      break;
    case Hook::TimerDowncount:
      store(*r, value);
      if (value == 0) timer_control(timer).cancel();
      break;
    case Hook::I2cNormal:
      if (normal_i2c_live()) store(*r, value);
      break;
    case Hook::I2cSecure:
      if (!normal_i2c_live()) store(*r, value);
      break;
    case Hook::I2cGoNormal:
      if (normal_i2c_live() && (value & 1u) != 0) start_i2c_transfer();
      break;
    case Hook::I2cGoSecure:
      if (!normal_i2c_live() && value != 0) start_i2c_transfer();
      break;
    case Hook::I2cItClr:
      if (hwi2c_intr.setValue.implemented()) hwi2c_intr.setValue(sg::Signal::Clear);
      inspect_i2c_status();
      break;
    case Hook::ApeMemReq:
      store(*r, value);
      ddr_handshake(Hook::ApeMemReq, value);
      break;
    case Hook::DdrConfigAck:
      ddr_handshake(Hook::DdrConfigAck, value);
      store(*r, value);
      break;
    default:
      store(*r, value);
      break;
  }
  return true;
}

// Set: word OR v, then the lines of v's 1 bits with level 1; clear: word AND
// NOT v, the same lines with level 0; value: the word becomes v, then every
// line, those of v's 0 bits first.
void C::group_write(const Row& row, uint32_t value, void (C::*update)(uint32_t, uint32_t)) {
  store(row, value);
  switch (row.kind) {
    case RegKind::Set:
      (this->*update)(value, 1);
      break;
    case RegKind::Clear:
      (this->*update)(value, 0);
      break;
    default:
      update_every_line(update, value);
      break;
  }
}

}  // namespace PRCMU_NMS
