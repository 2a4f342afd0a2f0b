// The services behind the register file's registers: the expiry of the six
// polled timers, the hardware I2C master over TAC, the DDR memory-request
// handshake and the A53 standby status.
#include "platform/kernel_services.h"
#include "platform/tlm_message.h"
#include "prcmu_reg/prcmu_reg.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PRCMU_REG;
using zqm_tlm_message::tlm_message;

struct TimerPorts {
  PRCMU__TimerControl C::*control;
  uint32_t C::*ref;
  uint32_t C::*mode;
};

const TimerPorts kTimerPorts[C::kTimers] = {
    {&C::timer0_control, &C::prcm_timer_0_ref, &C::prcm_timer_0_mode},
    {&C::timer1_control, &C::prcm_timer_1_ref, &C::prcm_timer_1_mode},
    {&C::timer2_control, &C::prcm_timer_2_ref, &C::prcm_timer_2_mode},
    {&C::timer3_control, &C::prcm_timer_3_ref, &C::prcm_timer_3_mode},
    {&C::timer4_control, &C::prcm_timer_4_ref, &C::prcm_timer_4_mode},
    {&C::timer5_control, &C::prcm_timer_5_ref, &C::prcm_timer_5_mode},
};

// I2C status values.
constexpr uint32_t kI2cIdle = 0;
constexpr uint32_t kI2cBusy = 1;
constexpr uint32_t kI2cDone = 2;

// DDR handshake states, shown in prcm_ddr_status [4:0].
constexpr uint32_t kDdrRequested = 0x2;
constexpr uint32_t kDdrFirstAck = 0x4;
constexpr uint32_t kDdrSecondAck = 0x15;
// prcm_ddr_config_req after a memory request and after an acknowledge.
constexpr uint32_t kConfigRequested = 1;
constexpr uint32_t kConfigAcknowledged = 2;

// Standby status: WFI of core i in bit i, WFE in bit 4 + i.
constexpr unsigned kCores = 4;
constexpr unsigned kWfeShift = 4;

void follow_standby(C& c, uint32_t index, sg::Signal::State state, unsigned shift) {
  if (index >= kCores) return;
  const uint32_t bit = 1u << (shift + index);
  if (state == sg::Signal::Set)
    c.prcm_cpustandby_status |= bit;
  else
    c.prcm_cpustandby_status &= ~bit;
}

}  // namespace

// ---- timers ------------------------------------------------------------------------

PRCMU__TimerControl& C::timer_control(unsigned timer) { return this->*kTimerPorts[timer].control; }

// A periodic timer restarts with the reload value as it stands now (0 stops
// it); a one-shot timer is cancelled.
uint32_t C::timer_expired(unsigned timer) {
  const TimerPorts& t = kTimerPorts[timer];
  if (this->*t.mode != 0) return this->*t.ref;
  timer_control(timer).cancel();
  return 0;
}

uint32_t C::abstract_port__timer0_callback_handler__signal() { return timer_expired(0); }
uint32_t C::abstract_port__timer1_callback_handler__signal() { return timer_expired(1); }
uint32_t C::abstract_port__timer2_callback_handler__signal() { return timer_expired(2); }
uint32_t C::abstract_port__timer3_callback_handler__signal() { return timer_expired(3); }
uint32_t C::abstract_port__timer4_callback_handler__signal() { return timer_expired(4); }
uint32_t C::abstract_port__timer5_callback_handler__signal() { return timer_expired(5); }

// ---- I2C master ----------------------------------------------------------------------

void C::inspect_i2c_status() {
  if (i2c_status_seen == kI2cDone) prcm_hwi2c_sr = kI2cIdle;
  i2c_status_seen = prcm_hwi2c_sr;
}

// Only a thread process can be suspended; elsewhere the byte is used as the
// target left it, and the skipped wait is reported.
void C::i2c_wait(uint32_t byte_address) {
  if (sg::wait_zero_time()) return;
  tlm_message::global_warning_report(1, "%s: I2C wait outside a thread process skipped @0x%x\n",
                                     getInstanceName().c_str(), byte_address);
}

// Each byte is one TAC call at the byte's word address, in the lane its mask
// names.  Everything the transfer keeps is local: the command word and data123
// are read again for every byte, so that a change while the transfer waits
// (or a further transfer started meanwhile) acts on the remaining bytes, and
// nothing refers into the component's state across a wait.
void C::start_i2c_transfer() {
  i2c_status_seen = prcm_hwi2c_sr;
  prcm_hwi2c_sr = kI2cBusy;
  const uint32_t cmd = prcm_hwi2c_cmd;
  const uint32_t base = (((cmd >> 1) & 0x7Fu) << 8) | ((cmd >> 16) & 0xFFu);
  const bool read = (cmd & 1u) != 0;
  kvq_tlm_tac::tac_error_reason reason;
  uint32_t data = 0;  // the word handed to a read
  if (read) prcm_hwi2c_data123 = 0;
  for (uint32_t i = 0;; ++i) {
    const uint32_t byte_address = base + i;
    const uint32_t lane = byte_address & 3u;
    const uint32_t word_address = byte_address & ~3u;
    const uint32_t enable = 1u << lane;
    if (!read) {
      const uint32_t source = i == 0 ? cmd >> 24 : prcm_hwi2c_data123 >> (8u * (i - 1));
      if (verbose != 0) trace(this, "%s: W 0x%x @0x%x\n", getInstanceName().c_str(), source, byte_address);
      const uint32_t word = source << (8u * lane);
      const kvq_tlm_tac::tac_status status = i2c_tac_m.write(word_address, word, reason, enable, 0, 0);
      if (status.test(kvq_tlm_tac::tac_status::error_bit)) {
        tlm_message::global_warning_report(1, "%s: write error: W 0x%x @0x%x\n", getInstanceName().c_str(), word,
                                           byte_address);
        apply_exit_rule(ExitRule::Stop);
      }
      if (status.test(kvq_tlm_tac::tac_status::wait_bit)) i2c_wait(byte_address);
    } else {
      const kvq_tlm_tac::tac_status status = i2c_tac_m.read(word_address, data, reason, enable, 0, 0);
      if (status.test(kvq_tlm_tac::tac_status::error_bit)) {
        tlm_message::global_warning_report(1, "%s: read error: R 0x%x @0x%x\n", getInstanceName().c_str(), data,
                                           byte_address);
        apply_exit_rule(ExitRule::Stop);
      }
      // After a wait the target may have filled the word in meanwhile.
      if (status.test(kvq_tlm_tac::tac_status::wait_bit)) i2c_wait(byte_address);
      const uint32_t byte = (data >> (8u * lane)) & 0xFFu;
      data = byte;
      if (verbose != 0) trace(this, "%s: read: R 0x%x @0x%x\n", getInstanceName().c_str(), byte, byte_address);
      if (i == 0)
        prcm_hwi2c_cmd = (prcm_hwi2c_cmd & 0x00FFFFFFu) | (byte << 24);
      else
        prcm_hwi2c_data123 |= byte << (8u * (i - 1));
    }
    if (((prcm_hwi2c_cmd >> 8) & 3u) < i + 1) break;
  }
  if (hwi2c_intr.setValue.implemented()) {
    if (verbose != 0) trace(this, "%s: Transaction done. hwi2c_intr sent\n", getInstanceName().c_str());
    hwi2c_intr.setValue(sg::Signal::Set);
  }
  i2c_status_seen = prcm_hwi2c_sr;
  prcm_hwi2c_sr = kI2cDone;
}

// ---- DDR handshake ---------------------------------------------------------------------

void C::ddr_handshake(Hook hook, uint32_t value) {
  if (hook == Hook::ApeMemReq) {
    if (value != 0) {
      prcm_ape_mem_ack = 1;
      prcm_ddr_config_req = kConfigRequested;
      ddr_handshake_state = kDdrRequested;
    } else {
      prcm_ape_mem_ack = 0;
    }
    return;
  }
  if (value == 1 && ddr_handshake_state == kDdrRequested) {
    prcm_ddr_config_req = kConfigAcknowledged;
    ddr_handshake_state = kDdrFirstAck;
  } else if (value == 3 && ddr_handshake_state == kDdrFirstAck) {
    prcm_ddr_config_req = kConfigAcknowledged;
    ddr_handshake_state = kDdrSecondAck;
  }
}

// ---- A53 standby lines -----------------------------------------------------------------

void C::abstract_port__a53standbywfi__setValue(uint32_t index, sg::Signal::State state) {
  if (verbose != 0) {
    if (state == sg::Signal::Set)
      trace(this, "%s: Set WFI %d\n", getInstancePath().c_str(), static_cast<int>(index));
    else
      trace(this, "%s: Clr WFI %d\n", getInstancePath().c_str(), static_cast<int>(index));
  }
  follow_standby(*this, index, state, 0);
}

void C::abstract_port__a53standbywfe__setValue(uint32_t index, sg::Signal::State state) {
  if (verbose != 0) {
    if (state == sg::Signal::Set)
      trace(this, "%s: Set WFE %d\n", getInstancePath().c_str(), static_cast<int>(index));
    else
      trace(this, "%s: Clr WFE %d\n", getInstancePath().c_str(), static_cast<int>(index));
  }
  follow_standby(*this, index, state, kWfeShift);
}

}  // namespace PRCMU_NMS
