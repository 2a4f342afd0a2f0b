/*
 * Stands in for a component that is not modelled: bus reads answer with one fixed word, bus writes
 * are dropped, and both leave a warning. After the warning, the message library's exit level and
 * then the error_level parameter decide whether the access completes or aborts. Debug accesses go
 * round that decision and the warning, so a debugger can look without disturbing a run. The clock,
 * reset and debug signal handlers only trace what they receive; no handler here changes the
 * parameters.
 */
#include "common/stub_fm.h"

#include <cstdio>

#include "catalogue/register_device.h"
#include "platform/kernel_services.h"
#include "platform/pv_components.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using C = Component__STUB_FM;
using P = Ports<C>;

using zqm_tlm_message::tlm_message;

constexpr pv::Tx_Result kDone = pv::Tx_Result::Done;
constexpr pv::Tx_Result kAbort = pv::Tx_Result::Abort;

// Exit error levels of the message library that change what a bus access does.
constexpr unsigned int kExitLevelStop = 2;   // ask the simulation to stop, then answer as usual
constexpr unsigned int kExitLevelAbort = 3;  // abort the access

// Addresses are reported as their low 32 bits.
uint32_t reported_address(uint64_t address) { return static_cast<uint32_t>(address); }

}  // namespace

const ComponentRows<C>& C::rows() {
  // Built on the first call and kept for the program's life, so the returned reference stays valid
  // and later calls cost no rebuild.
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"error_level", &C::error_level}, {"verbose", &C::verbose}, {"clock_reset", &C::clock_reset},
                {"value", &C::value}};
    t.ports = {
        P::slave<&C::ip_bus_clk, &C::abstract_port__ip_bus_clk__setValue>("ip_bus_clk"),
        P::slave<&C::ip_ker_clk, &C::abstract_port__ip_ker_clk__setValue>("ip_ker_clk"),
        P::slave<&C::ip_resetn, &C::abstract_port__ip_resetn__setValue>("ip_resetn"),
        P::slave<&C::dbg_signal, &C::abstract_port__dbg_signal__setValue>("dbg_signal"),
        P::slave<&C::pvbus_s>("pvbus_s"),
        P::device<&C::device>(),
    };
    t.connections = bus_slave_joins("bus_slave");
    t.expected = {expect<sg::PVBusSlave>("bus_slave")};
    return t;
  }();
  return r;
}

// The warning comes before any decision, so an aborted read is reported too. Normal-world reads
// get their own wording but the same answer. An access at 0x120000010 is reported as @0x20000010.
pv::Tx_Result C::abstract_port__device__read(pv::ReadTransaction tx) {
  const uint32_t v = value;
  const int bits = static_cast<int>(tx.getAccessBitWidth());
  if (tx.getMemoryAttributes().isNormalWorld()) {
    tlm_message::global_warning_report(1, "%s: component not supported: R nonsecure 0x%X %d bits @0x%X\n",
                                       getInstancePath().c_str(), v, bits, reported_address(tx.getAddress()));
  } else {
    tlm_message::global_warning_report(1, "%s: component not supported: R %d bits 0x%X @0x%X\n",
                                       getInstancePath().c_str(), bits, v, reported_address(tx.getAddress()));
  }
  // With level 2 and error_level 0 the read asks for a stop and still returns its data with Done;
  // with level 3 it aborts whatever error_level says.
  const unsigned int exit_level = tlm_message::m_exit_error_level;
  if (exit_level == kExitLevelStop) sg::request_stop();
  if (exit_level == kExitLevelAbort) return kAbort;
  // Aborting here leaves the transaction without data, since the word is placed only below.
  if (error_level != 0) return kAbort;
  lanes::put_word(tx, value, lanes::offset_of(tx));
  return kDone;
}

// The written word appears in the warning and nowhere else: value keeps its setting, so a later
// read returns the same word as before.
pv::Tx_Result C::abstract_port__device__write(pv::WriteTransaction tx) {
  tlm_message::global_warning_report(1, "%s: component not supported: W %d bits 0x%X @0x%X\n",
                                     getInstancePath().c_str(), static_cast<int>(tx.getAccessBitWidth()),
                                     lanes::written_word(tx), reported_address(tx.getAddress()));
  const unsigned int exit_level = tlm_message::m_exit_error_level;
  if (exit_level == kExitLevelStop) sg::request_stop();
  if (exit_level == kExitLevelAbort) return kAbort;
  return error_level != 0 ? kAbort : kDone;
}

// Completes even when error_level or the exit level would abort a bus read, and traces only under
// verbose.
pv::Tx_Result C::abstract_port__device__debugRead(pv::ReadTransaction tx) {
  if (verbose)
    trace(this, "%s: dbg Rd @0x%X 0x%X\n", getInstancePath().c_str(), reported_address(tx.getAddress()), value);
  lanes::put_word(tx, value, lanes::offset_of(tx));
  return kDone;
}

// Reports success although nothing is stored; a debug read afterwards still shows value.
pv::Tx_Result C::abstract_port__device__debugWrite(pv::WriteTransaction tx) {
  if (verbose)
    trace(this, "%s: dbg Wr @0x%X 0x%X\n", getInstancePath().c_str(), reported_address(tx.getAddress()),
          lanes::written_word(tx));
  return kDone;
}

void C::abstract_port__ip_bus_clk__setValue(uint32_t hz) {
  // "%i" takes the frequency as it comes: above 2147483647 it prints negative.
  if (clock_reset) trace(this, "%s: Clock 1 value received: %i Hz\n", getInstancePath().c_str(), static_cast<int>(hz));
}

// Same signed conversion as for the bus clock: 3000000000 Hz prints as -1294967296.
void C::abstract_port__ip_ker_clk__setValue(uint32_t hz) {
  if (clock_reset) trace(this, "%s: Clock 2 value received: %i Hz\n", getInstancePath().c_str(), static_cast<int>(hz));
}

// Depends on clock_reset, not verbose, and leaves the device's settings as they are.
void C::abstract_port__ip_resetn__setValue(sg::Signal::State state) {
  // The reset is announced when the line goes Clear, not when it goes Set.
  if (clock_reset && state == sg::Signal::Clear) trace(this, "%s: Reset received\n", getInstancePath().c_str());
}

// A state other than Set or Clear is passed over silently.
void C::abstract_port__dbg_signal__setValue(sg::Signal::State state) {
  if (!verbose) return;
  if (state == sg::Signal::Set) trace(this, "%s: dbg_signal Set\n", getInstancePath().c_str());
  else if (state == sg::Signal::Clear) trace(this, "%s: dbg_signal cleared\n", getInstancePath().c_str());
}

}  // namespace PRCMU_NMS
