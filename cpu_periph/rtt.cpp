/*
 * Bus writes are stored in register fields and passed on at once: the divider register goes to the
 * clock rate, the load and control registers start or stop the platform timer, and the mask and
 * clear registers re-evaluate the interrupt. The timer holds the live count, so reads of the count
 * and of the running bit ask it rather than a field. When it expires, it calls back into the
 * class, which raises the raw status and chooses the next period. Expiry, masking and clearing
 * share one update step, which signals intr only when the masked status changes.
 */
#include "cpu_periph/rtt.h"

#include "platform/pv_components.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using C = Component__RTT;
using O = C::Offset;
using P = Ports<C>;
using zqm_tlm_message::tlm_message;

// The words at 0xFE0, 0xFE4, ... 0xFFC.
constexpr uint32_t kIdentificationWords[8] = {0x31, 0x00, 0x18, 0x00, 0x0D, 0xF0, 0x05, 0xB1};
// What a read at an offset without a register returns.
constexpr uint32_t kNoRegisterRead = 0xFF;
constexpr unsigned int kWarningLevel = 1;

}  // namespace

// Built on the first call and shared by every instance, so the rows name members through pointers
// to members, never through an object.
const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"rtt_cr_init", &C::rtt_cr_init}};
    t.registers = {
        word_row(O::RTT_CTCR, "RTT_CTCR", 0x1FFF, word<&C::RTT_CTCR>()),
        word_row(O::RTT_IMSC, "RTT_IMSC", 0, word<&C::RTT_IMSC>()),
        word_row(O::RTT_RIS, "RTT_RIS", 0, word<&C::RTT_RIS>()).read_only(),
        word_row(O::RTT_MIS, "RTT_MIS", 0, word<&C::RTT_MIS>()).read_only(),
        word_row(O::RTT_ICR, "RTT_ICR", 0, word<&C::RTT_ICR>()).write_only(),
        word_row(O::RTT_DR, "RTT_DR", 0xFFFFFFFFu, word<&C::RTT_DR>()).read_only(),
        word_row(O::RTT_LR, "RTT_LR", 0xFFFFFFFFu, word<&C::RTT_LR>()),
        word_row(O::RTT_CR, "RTT_CR", 0, word<&C::RTT_CR>()),
        word_row(O::RTT_ITCR, "RTT_ITCR", 0, word<&C::RTT_ITCR>()),
        word_row(O::RTT_ITOP, "RTT_ITOP", 0, word<&C::RTT_ITOP>()),
    };
    t.ports = {
        P::master<&C::intr>("intr"),
        P::slave<&C::clock>("clock"),
        bus_port("pvbus"),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        device_port(),
        P::internal<&C::timer_callback, &C::abstract_port__timer_callback__signal>("timer_callback"),
        P::internal<&C::timer_control>("timer_control"),
        P::internal<&C::rate>("rate"),
        P::internal<&C::doreset, &C::abstract_port__doreset__setValue>("doreset"),
    };
    t.connections = bus_joins("busslave", "pvbus");
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    // The timer counts clock divided by RTT_CTCR + 1.
    t.wire(divider_wiring("clk_divider", this_port("clock"), "rate"));
    // The timer counts the divider's output, so setting rate changes the counting speed without
    // touching the timer.
    t.wire(timer_wiring("timer", child_port("clk_divider", "clk_out"), "timer_control", "timer_callback"));
    t.wire(device_state_wiring());
    return t;
  }();
  return r;
}

// ---- registers ------------------------------------------------------------------------

uint32_t C::registerRead(uint32_t offset) {
  uint32_t v = 0;
  switch (offset) {
    case O::RTT_CTCR:
      v = RTT_CTCR;
      break;
    case O::RTT_IMSC:
      v = RTT_IMSC;
      break;
    case O::RTT_RIS:
      v = RTT_RIS;
      break;
    case O::RTT_MIS:
      v = RTT_MIS;
      break;
    case O::RTT_DR:
      v = timer_control.remaining();
      break;
    case O::RTT_LR:
      v = RTT_LR;
      break;
    case O::RTT_CR:
      // Bit 2 is never stored but taken live from the timer: a stored 3 reads as 7 while it
      // counts.
      v = (RTT_CR & kStoredBits) | (timer_control.isSet() ? kRunning : 0u);
      break;
    case O::RTT_ITCR:
      v = RTT_ITCR;
      if (verbose) trace(this, "%s: RTT_ITCR -> 0x%x\n", name(), v);
      break;
    case O::RTT_ITOP:
      v = RTT_ITOP;
      if (verbose) trace(this, "%s: RTT_ITOP -> 0x%x\n", name(), v);
      break;
    default:
      // Offset 0xFE8 gives index (0xFE8 - 0xFE0) / 4 = 2; the alignment test sends 0xFE9 to the
      // warning branch instead of rounding it down.
      if (offset >= O::kIdentificationFirst && offset <= O::kIdentificationLast && offset % 4 == 0) {
        v = kIdentificationWords[(offset - O::kIdentificationFirst) / 4];
      } else {
        // RTT_ICR, unlisted and unaligned offsets.
        tlm_message::global_warning_report(kWarningLevel, "RTT: R bits @0x%x\n", offset);
        apply_exit_rule(ExitRule::Stop);
        v = kNoRegisterRead;
      }
      break;
  }
  if (verbose) trace(this, "%s: %03x -> 0x%x\n", name(), offset, v);
  return v;
}

void C::registerWrite(uint32_t offset, uint32_t v) {
  if (verbose) trace(this, "%s: %03x <- 0x%x\n", name(), offset, v);
  switch (offset) {
    case O::RTT_CTCR:
      // The divisor may change only while the timer is idle; a refused write leaves both RTT_CTCR
      // and the rate as they were.
      if (timer_control.isSet()) {
        tlm_message::global_warning_report(kWarningLevel, "%s: try to write in RTT_CTCR while timer is enable\n",
                                           name());
        apply_exit_rule(ExitRule::Stop);
        return;
      }
      RTT_CTCR = v;
      update_clock();
      return;
    case O::RTT_IMSC:
      RTT_IMSC = v;
      update_rtt_interrupt();
      return;
    case O::RTT_RIS:
      return;
    case O::RTT_MIS:
      if (verbose) trace(this, "%s: RTT_MIS <- 0x%x (Read Only)\n", name(), v);
      return;
    case O::RTT_ICR:
      RTT_ICR = v;
      // Any nonzero value clears the whole raw status, whichever bits it has; writing 0 leaves a
      // pending interrupt in place.
      if (v != 0) {
        RTT_RIS = 0;
        update_rtt_interrupt();
      }
      return;
    case O::RTT_DR:
      if (verbose) trace(this, "%s: RTT_DR <- 0x%x (Read Only)\n", name(), v);
      return;
    case O::RTT_LR:
      RTT_LR = v;
      // Loading an idle timer also enables it, so this write alone starts a count. On a running
      // timer it restarts the count from the new value.
      if (!timer_control.isSet()) RTT_CR |= kEnable;
      initTimer();
      return;
    case O::RTT_CR:
      // Drops the read-only running bit, so writing back a value of 7 stores 3.
      RTT_CR = v & kStoredBits;
      initTimer();
      return;
    case O::RTT_ITCR:
      RTT_ITCR = v;
      if (verbose) trace(this, "%s: W RTT_ITCR 0x%x\n", name(), v);
      return;
    case O::RTT_ITOP:
      RTT_ITOP = v;
      if (verbose) trace(this, "%s: W RTT_ITOP 0x%x\n", name(), v);
      return;
    default:
      tlm_message::global_warning_report(kWarningLevel, "RTT: W @0x%x 0x%x\n", offset, v);
      apply_exit_rule(ExitRule::Stop);
      return;
  }
}

// ---- timer and interrupt -----------------------------------------------------------------

void C::update_clock() {
  // RTT_CTCR = 0xFFFFFFFF would divide by 0 in 32 bits: the divisor stops at
  // the largest one the divider takes.
  const uint64_t divisor = uint64_t(RTT_CTCR) + 1;
  // The reset value 0x1FFF gives 1/8192, one timer tick per 8192 clock cycles.
  rate.set(1, divisor > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(divisor));
}

// Applies RTT_CR and RTT_LR to the timer. With enable set it begins again from RTT_LR even if a
// count is under way, so rewriting RTT_CR unchanged loses the elapsed part.
void C::initTimer() {
  const std::string path = verbose ? getInstancePath() : std::string();
  if (verbose) trace(this, "%s initTimer 0x%x\n", path.c_str(), RTT_CR);
  if ((RTT_CR & kEnable) != 0) {
    if (verbose) trace(this, "%s Start timer %d\n", path.c_str(), static_cast<int>(RTT_LR));
    timer_control.set(RTT_LR);
  } else {
    if (verbose) trace(this, "%s Stop timer\n", path.c_str());
    timer_control.cancel();
  }
}

// Runs at expiry; the returned value is the number of ticks to the next one, and 0 schedules none.
uint32_t C::abstract_port__timer_callback__signal() {
  RTT_RIS = 1;
  update_rtt_interrupt();
  if ((RTT_CR & kOneShot) != 0) {
    // A control value of 3 becomes 1, so the mode survives and a later write to RTT_LR starts
    // another single shot.
    RTT_CR = kOneShot;  // enable and bit 3 cleared
    if (verbose) trace(this, "%s: one shot return 0\n", getInstancePath().c_str());
    return 0;
  }
  if (verbose) trace(this, "%s: return RTT_LR (%d)\n", getInstancePath().c_str(), static_cast<int>(RTT_LR));
  return RTT_LR;
}

void C::update_rtt_interrupt() {
  // RTT_RIS holds 0 or 1 here, so only bit 0 of RTT_IMSC can let the interrupt through.
  RTT_MIS = RTT_IMSC & RTT_RIS;
  if (verbose)
    trace(this, "%s: update_rtt_interrupt 0x%x, 0x%x, 0x%x\n", getInstancePath().c_str(), RTT_MIS, RTT_RIS,
          RTT_IMSC);
  // A further expiry while the interrupt is still pending changes nothing and sends no second Set.
  if (RTT_MIS == last_mis) return;
  last_mis = RTT_MIS;
  if (RTT_MIS != 0) {
    if (verbose) trace(this, "%s: intr sent\n", getInstancePath().c_str());
    intr.setValue(sg::Signal::Set);
  } else {
    if (verbose) trace(this, "%s: intr clear\n", getInstancePath().c_str());
    intr.setValue(sg::Signal::Clear);
  }
}

// ---- lifecycle --------------------------------------------------------------------------

void C::common_reset() {
  // Takes the current masked status as already signalled, because reset drives intr itself.
  last_mis = RTT_MIS;
  // This only stores the bits: an enable bit from the parameter starts no count until RTT_LR or
  // RTT_CR is written.
  RTT_CR = rtt_cr_init & 3u;
  update_clock();
}

// common_reset comes after the base reset so that RTT_CR from the parameter is the value that
// stays and the rate follows the RTT_CTCR left by that reset.
void C::reset(int level) {
  RegisterDevice::reset(level);
  timer_control.cancel();
  // The port is tested first because intr may be left unconnected.
  if (intr.setValue.implemented()) intr.setValue(sg::Signal::Clear);
  common_reset();
}

void C::abstract_port__doreset__setValue(sg::Signal::State state) {
  // Only the Set state resets; the return to Clear does nothing.
  if (state == sg::Signal::Set) reset(0);
}

}  // namespace PRCMU_NMS
