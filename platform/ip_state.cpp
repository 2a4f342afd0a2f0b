/*
 * Stores the last value of each input and derives state_code and fully_working from them in
 * recompute(), which runs after every change that can affect them. reset_condition is a latch
 * instead: update_resetn() and update_power() compare the old value with the new one and raise it
 * on an edge. Live objects form a doubly linked list, which force_for_tests() walks to apply the
 * forced answers held in file-level variables.
 */
#include "platform/ip_state.h"

namespace IpState {
namespace {

// -1: the rule decides; 0 or 1: the forced answer.
int g_forced_fully_working = -1;
int g_forced_reset_condition = -1;

// Every device state alive, so that forcing reaches existing objects.
DeviceState* g_live = nullptr;

}  // namespace

DeviceState::DeviceState(const std::string& name, bool power_sensitive, bool resetn_sensitive,
                         bool bus_clock_sensitive, bool kernel_clock_sensitive)
    : m_name(name),
      m_power_sensitive(power_sensitive),
      m_resetn_sensitive(resetn_sensitive),
      m_bus_clock_sensitive(bus_clock_sensitive),
      m_kernel_clock_sensitive(kernel_clock_sensitive) {
  // Inserts at the head, so the newest object is the one whose m_prev is null; the destructor
  // relies on this to know when g_live must move on.
  m_next = g_live;
  if (g_live != nullptr) g_live->m_prev = this;
  g_live = this;
  // Gives a new object a forced fully_working at once, whereas a forced reset_condition of 1
  // reaches it with its first update.
  recompute();
}

DeviceState::~DeviceState() {
  if (m_prev != nullptr) m_prev->m_next = m_next;
  else g_live = m_next;
  if (m_next != nullptr) m_next->m_prev = m_prev;
}

void DeviceState::set_bus_clock_sensitivity(bool sensitive) {
  m_bus_clock_sensitive = sensitive;
  recompute();
}

void DeviceState::set_kernel_clock_sensitivity(bool sensitive) {
  m_kernel_clock_sensitive = sensitive;
  recompute();
}

void DeviceState::set_resetn_sensitivity(bool sensitive) {
  m_resetn_sensitive = sensitive;
  recompute();
}

void DeviceState::set_power_sensitivity(bool sensitive) {
  m_power_sensitive = sensitive;
  recompute();
}

void DeviceState::set_trace_level(unsigned int level) { m_trace_level = level; }

// Inputs are still stored while disabled, so turning tracking back on judges the device by their
// present values.
void DeviceState::disable(bool disabled) {
  m_disabled = disabled;
  recompute();
}

void DeviceState::start() {
  m_started = true;
  recompute();
}

void DeviceState::update_resetn(bool resetn) {
  // Must be taken before m_resetn is overwritten. As m_resetn begins false, a first
  // update_resetn(false) is no edge and raises nothing.
  const bool enters_reset = m_resetn && !resetn;
  m_resetn = resetn;
  if (enters_reset && m_resetn_sensitive) raise_reset_condition();
  after_update();
}

void DeviceState::update_power(unsigned int millivolts) {
  // Going from 0 to 1800 counts as power-up; 1800 to 3300 or back to 0 does not.
  const bool powers_up = m_power == 0 && millivolts != 0;
  m_power = millivolts;
  if (powers_up && m_power_sensitive) raise_reset_condition();
  after_update();
}

void DeviceState::update_bus_clock(unsigned int hertz) {
  m_bus_clock = hertz;
  // Never goes back to false: 0 Hz as the first update leaves the clock ungated, but 48000000
  // followed by 0 gives STATE_NO_BUS_CLOCK.
  if (hertz != 0) m_bus_clock_seen = true;
  after_update();
}

void DeviceState::update_kernel_clock(unsigned int hertz) {
  m_kernel_clock = hertz;
  if (hertz != 0) m_kernel_clock_seen = true;
  after_update();
}

void DeviceState::clear_reset_condition() { reset_condition = 0; }

void DeviceState::raise_reset_condition() {
  if (m_started && !m_disabled && g_forced_reset_condition != 0) reset_condition = 1;
}

void DeviceState::after_update() {
  // Bypasses the checks of raise_reset_condition(), so a forced 1 takes effect even before start
  // or while disabled.
  if (g_forced_reset_condition == 1) reset_condition = 1;
  recompute();
}

void DeviceState::recompute() {
  if (!m_started) state_code = STATE_STOPPED;
  else if (m_disabled) state_code = STATE_DISABLED;
  else if (m_power_sensitive && m_power == 0) state_code = STATE_UNPOWERED;
  else if (m_resetn_sensitive && !m_resetn) state_code = STATE_IN_RESET;
  else if (m_bus_clock_sensitive && m_bus_clock_seen && m_bus_clock == 0) state_code = STATE_NO_BUS_CLOCK;
  else if (m_kernel_clock_sensitive && m_kernel_clock_seen && m_kernel_clock == 0) state_code = STATE_NO_KERNEL_CLOCK;
  else state_code = STATE_WORKING;

  const bool works = state_code == STATE_DISABLED || state_code == STATE_WORKING;
  // Forcing replaces this answer alone; state_code still follows the rule.
  fully_working = g_forced_fully_working >= 0 ? (g_forced_fully_working != 0 ? 1 : 0) : (works ? 1 : 0);
}

void DeviceState::force_for_tests(int fully_working, int reset_condition) {
  g_forced_fully_working = fully_working < 0 ? -1 : (fully_working != 0 ? 1 : 0);
  g_forced_reset_condition = reset_condition < 0 ? -1 : (reset_condition != 0 ? 1 : 0);
  for (DeviceState* d = g_live; d != nullptr; d = d->m_next) {
    if (g_forced_reset_condition >= 0) d->reset_condition = static_cast<uint8_t>(g_forced_reset_condition);
    d->recompute();
  }
}

}  // namespace IpState
