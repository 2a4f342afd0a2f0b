/*
 * Serves random values through a register window and guards that window with two permission bits
 * in RNG_CR. registerRead and registerWrite both ask accessAuthorized first, then look up the row
 * and act on its hook. Reading the value register has side effects: draw replaces last_value,
 * marks RNG_SR and feeds the run counts, which persist from one read to the next. The disable
 * input changes RNG_SR and RNG_CR from outside the bus, and init and reset restart the run counts.
 */
#include "service/rng.h"

#include "platform/kernel_services.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using C = Component__RNG;
using O = C::Offset;
using zqm_tlm_message::tlm_message;

constexpr uint32_t kRejected[] = {0xAAAAu, 0x5555u};  // values drawn again
constexpr uint8_t kRunLength = 32;                     // equal bits that raise the run flag

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    using P = Ports<C>;
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    // The identification registers have no word: a read gives the row's
    // reset value, which no reset restores.
    t.registers = {
        word_row(O::RNG_CR, "RNG_CR", kCrDisabled, word<&C::RNG_CR>())
            .with_mask(kCrWritable)
            .with_hook(Hook::CrWrite)
            .with_description("RNG configuration Register"),
        word_row(O::RNG_SR, "RNG_SR", 0, word<&C::RNG_SR>())
            .with_hook(Hook::SrWrite)
            .with_description("RNG Status Register"),
        word_row(O::RNG_VAL, "RNG_VAL", 0, word<&C::last_value>())
            .read_only()
            .with_hook(Hook::Draw)
            .with_description("RNG value Register"),
        strobe_row<C>(O::RNGPERIPHID0, "RNGPERIPHID0").read_only().with_reset_value(0x1F).with_hook(Hook::Fixed),
        strobe_row<C>(O::RNGPERIPHID1, "RNGPERIPHID1").read_only().with_reset_value(0x00).with_hook(Hook::Fixed),
        strobe_row<C>(O::RNGPERIPHID2, "RNGPERIPHID2").read_only().with_reset_value(0x0F).with_hook(Hook::Fixed),
        strobe_row<C>(O::RNGPERIPHID3, "RNGPERIPHID3").read_only().with_reset_value(0x00).with_hook(Hook::Fixed),
        strobe_row<C>(O::RNGPCELLID0, "RNGPCELLID0").read_only().with_reset_value(0x0D).with_hook(Hook::Fixed),
        strobe_row<C>(O::RNGPCELLID1, "RNGPCELLID1").read_only().with_reset_value(0xF0).with_hook(Hook::Fixed),
        strobe_row<C>(O::RNGPCELLID2, "RNGPCELLID2").read_only().with_reset_value(0x05).with_hook(Hook::Fixed),
        strobe_row<C>(O::RNGPCELLID3, "RNGPCELLID3").read_only().with_reset_value(0xB1).with_hook(Hook::FixedUntraced),
    };
    t.ports = {
        bus_port(),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_ker_clk>("ip_ker_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        P::slave<&C::disable, &C::abstract_port__disable__setValue>("disable"),
        device_port(),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
    };
    t.connections = bus_joins("busslave");
    t.wire(device_state_wiring(DeviceStateInputs{}.with_kernel_clock("ip_ker_clk")));
    return t;
  }();
  return r;
}

void C::init() {
  Skeleton::init();
  // A run must not span a restart: 20 zero bits counted before it and 12 after would otherwise add
  // up to 32 and raise the flag.
  zero_run = 0;
  one_run = 0;
}

void C::reset(int level) {
  Skeleton::reset(level);
  zero_run = 0;
  one_run = 0;
}

// Judges every offset, RNG_CR included, so the permission bits can be changed only by an access
// they already admit. With RNG_CR at its row's reset value, 4, only secure privileged accesses
// pass. With bit 0 alone set, normal-world accesses pass if privileged; with bit 1 alone, secure
// unprivileged ones pass and the normal world is still refused.
bool C::accessAuthorized(uint32_t offset, bool privileged, bool normal_world) const {
  // These two offsets are decided by world alone; privilege and RNG_CR play no part.
  if (offset == O::kSecureOnly0 || offset == O::kSecureOnly1) return !normal_world;
  if ((RNG_CR & kCrNormalWorld) == 0 && normal_world) return false;
  if ((RNG_CR & kCrUnprivileged) != 0) return true;
  return privileged;
}

uint32_t C::draw() {
  // Stays set until a write to RNG_CR with bit 3 set, or a reset of the register.
  RNG_SR |= kSrValueRead;
  uint32_t value = 0;
  bool again = true;
  while (again) {
    value = static_cast<uint32_t>(sg::draw_rand()) & 0xFFFFu;
    if (verbose) trace(this, "%s: data random = 0x%x\n", getInstanceName().c_str(), value);
    again = value == kRejected[0] || value == kRejected[1];
  }
  // Kept so that a debug read can show the value without drawing another.
  last_value = value;
  // The value's 32 bits from bit 31 down; the runs carry over between values.
  for (int b = 31; b >= 0; --b) {
    if (((value >> b) & 1u) != 0) {
      zero_run = 0;
      if (++one_run == kRunLength) RNG_SR |= kSrRun;
    } else {
      one_run = 0;
      // The equality raises the flag once per run, when the count reaches 32. If software clears
      // it while the run goes on, it returns only after the 8-bit count has wrapped and reached 32
      // again, at the 288th bit.
      if (++zero_run == kRunLength) RNG_SR |= kSrRun;
    }
  }
  return value;
}

// The caller must initialise *value, since both warnings print it, and a refused read leaves it
// unchanged. Permission is checked before decoding, so a secure read of 0x080 passes the check and
// is then reported as an invalid address.
bool C::registerRead(uint32_t offset, uint32_t* value, bool privileged, bool normal_world) {
  const char* name = getInstanceName().c_str();
  if (!accessAuthorized(offset, privileged, normal_world)) {
    tlm_message::global_warning_report(1, "%s: read unauthorized at address: W 0x%x @0x%x\n", name, *value, offset);
    return false;
  }
  const Row* r = row_for_read(offset);
  if (r == nullptr) {
    tlm_message::global_warning_report(1, "%s: read invalid address: W 0x%x @0x%x\n", name, *value, offset);
    return false;
  }
  // Only the Draw hook changes state; the other cases can be read repeatedly with the same result.
  switch (r->hook) {
    case Hook::Draw:
      *value = draw();
      break;
    case Hook::Fixed:
    case Hook::FixedUntraced:
      *value = r->reset_value;
      break;
    default:
      *value = load(*r);
      break;
  }
  if (verbose && r->hook != Hook::FixedUntraced) trace(this, "%s: Rd %s -> 0x%x\n", name, r->name, *value);
  return true;
}

bool C::registerWrite(uint32_t offset, uint32_t value, bool privileged, bool normal_world) {
  const char* name = getInstanceName().c_str();
  // The check uses RNG_CR as it stands before the store. A privileged normal-world write of 0 over
  // RNG_CR = 1 therefore succeeds, and the next normal-world access is refused.
  if (!accessAuthorized(offset, privileged, normal_world)) {
    tlm_message::global_warning_report(1, "%s: write unauthorized at address: W 0x%x @0x%x\n", name, value, offset);
    return false;
  }
  const Row* r = row_for_write(offset);
  if (r == nullptr) {
    // Writes to RNG_VAL, to the identification registers and to invalid
    // addresses are reported in the read's words.
    tlm_message::global_warning_report(1, "%s: read invalid address: W 0x%x @0x%x\n", name, value, offset);
    return false;
  }
  if (r->hook == Hook::CrWrite) {
    // Every write clears the disabled flag, whatever the disable input holds.
    store(*r, value);
    // Tests the written value. Writing 0xC stores 0x8, as bit 2 is outside the mask, and clears
    // the value-read bit.
    if ((value & kCrClearsValueRead) != 0) RNG_SR &= ~kSrValueRead;
    if (verbose) trace(this, "%s: Wr RNG_CR <- 0x%x\n", name, value);
  } else if (r->hook == Hook::SrWrite) {
    // Writing 1 to bit 2 clears the flag and all other written bits are ignored: 4 written over 7
    // leaves 3.
    if ((value & kSrRun) != 0) RNG_SR &= ~kSrRun;
  }
  return true;
}

void C::after_read(const pv::ReadTransaction& tx, uint32_t offset, bool hit) {
  // Missed debug accesses add no message here, so inspecting memory does not fill the log.
  if (hit || tx.isDebug()) return;
  register_detail::trace_transaction_error(this, getInstanceName().c_str(), false, offset);
}

void C::after_write(const pv::WriteTransaction& tx, uint32_t offset, bool hit) {
  if (hit || tx.isDebug()) return;
  tlm_message::global_warning_report(1, "%s: write invalid address: W 0x%x @0x%x\n", getInstanceName().c_str(),
                                     lanes::written_word(tx), offset);
}

pv::Tx_Result C::abstract_port__device__debugRead(pv::ReadTransaction tx) {
  const uint32_t offset = lanes::offset_of(tx);
  // The value register is answered here without registerRead, because a draw would change RNG_SR,
  // the run counts and the sequence the software sees. accessAuthorized is not consulted on this
  // path.
  if (offset != O::RNG_VAL) return RegisterDevice::abstract_port__device__debugRead(tx);
  lanes::put_word(tx, last_value, offset);
  return pv::Tx_Result::Done;
}

// The disabled flag in RNG_CR decides whether a level needs action: Set is ignored while it is up,
// Clear while it is down. From RNG_CR = 4 and RNG_SR = 0, a Clear gives RNG_CR = 0 and RNG_SR = 1.
void C::abstract_port__disable__setValue(sg::Signal::State state) {
  if (state == sg::Signal::Set) {
    if ((RNG_CR & kCrDisabled) != 0) return;
    if (verbose) trace(this, "%s: RNG disabled\n", getInstancePath().c_str());
    RNG_SR &= ~kSrEnabled;
    RNG_CR |= kCrDisabled;
  } else if (state == sg::Signal::Clear) {
    if ((RNG_CR & kCrDisabled) == 0) return;
    if (verbose) trace(this, "%s: RNG enabled\n", getInstancePath().c_str());
    RNG_SR |= kSrEnabled;
    RNG_CR &= ~kCrDisabled;
  }
}

void C::abstract_port__doreset__setValue(sg::Signal::State state) {
  if (verbose) trace(this, "%s: Do reset!\n", getInstancePath().c_str());
  // The trace above appears for both levels, but only Set resets.
  if (state == sg::Signal::Set) reset(0);
}

}  // namespace PRCMU_NMS
