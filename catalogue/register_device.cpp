/*
 * Formats the shared trace lines of register devices and decides what a reported access does to
 * the simulation. The trace functions only pick a text and order its arguments; the caller passes
 * the instance name, except to trace_not_working, which asks the component. apply_exit_rule stands
 * apart: it combines the rule with the message library's shared exit level, may request a stop,
 * and tells the caller whether to abort.
 */
#include "catalogue/register_device.h"

#include <string>

namespace PRCMU_NMS {
namespace register_detail {

void trace_write(const sg::ComponentBase* c, const char* who, const char* name, uint32_t value, uint32_t offset) {
  trace(c, "%s: W %s 0x%x @0x%x\n", who, name, value, offset);
}

void trace_read(const sg::ComponentBase* c, const char* who, const char* name, uint32_t value, uint32_t offset) {
  trace(c, "%s: R %s 0x%x @0x%x\n", who, name, value, offset);
}

void trace_read_miss(const sg::ComponentBase* c, const char* who, uint32_t value, uint32_t offset) {
  trace(c, "%s: R 0x%x @0x%x\n", who, value, offset);
}

void trace_write_miss(const sg::ComponentBase* c, const char* who, uint32_t value, uint32_t offset) {
  trace(c, "%s: W 0x%x @0x%x\n", who, value, offset);
}

void trace_transaction_error(const sg::ComponentBase* c, const char* who, bool write, uint32_t offset) {
  if (write)
    trace(c, "%s: TRANSACTION ERROR. Attempt to write @0x%x failed\n", who, offset);
  else
    trace(c, "%s: TRANSACTION ERROR. Attempt to read @0x%x failed\n", who, offset);
}

void trace_register_read(const sg::ComponentBase* c, const char* who, uint32_t value, uint64_t offset) {
  // The offset is 64 bits wide, so the cast makes the argument's type agree with %lx.
  trace(c, "%s: registerRead(@0x%lx) = 0x%x\n", who, static_cast<unsigned long>(offset), value);
}

void trace_register_write(const sg::ComponentBase* c, const char* who, uint32_t value, uint64_t offset) {
  trace(c, "%s: registerWrite(@0x%lx, %x)\n", who, static_cast<unsigned long>(offset), value);
}

void trace_not_working(const SystemGenComponent* c, const NotWorkingGate& g, bool write, uint32_t offset) {
  // Held as a string of its own so that the characters behind c_str() last through either trace
  // call.
  const std::string who = g.name == GateName::Path ? c->getInstancePath() : c->getInstanceName();
  if (g.access_in_line)
    trace(c, "%s: %c @0x%x %s\n", who.c_str(), write ? 'W' : 'R', offset, g.text);
  else
    trace(c, "%s: %s\n", who.c_str(), g.text);
}

}  // namespace register_detail

bool apply_exit_rule(ExitRule rule) {
  const unsigned int level = zqm_tlm_message::tlm_message::m_exit_error_level;
  switch (rule) {
    case ExitRule::None:
      return false;
    case ExitRule::Stop:
      if (level == 1) sg::request_stop();
      return false;
    // Level 1 requests a stop and lets the access complete, level 2 aborts without a stop, and any
    // other level does neither.
    case ExitRule::StopOrAbort:
      if (level == 1) sg::request_stop();
      return level == 2;
    // Requests no stop, even at level 1.
    case ExitRule::Abort:
      return true;
  }
  return false;
}

}  // namespace PRCMU_NMS
