// The catch-all bus target: every bus read or write that reaches it is
// reported as a warning; a read answers the fixed 32-bit `value`, a write is
// dropped, and the message library's exit error level and the stub's own
// `error_level` decide whether the simulation is asked to stop and whether the
// access completes or aborts.  Debug accesses always complete.
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"
#include "platform/protocols.h"
#include "platform/pv_protocols.h"
#include "platform/pv_types.h"

namespace PRCMU_NMS {

class Component__STUB_FM : public Skeleton<Component__STUB_FM> {
 public:
  static constexpr const char* kClassName = "Component__STUB_FM";

  Component__STUB_FM(const char* name, sg::SimulationContext* context, const sg::Params& params);
  static const ComponentSpec<Component__STUB_FM>& spec();

  // Parameters.  Every access and input reads them afresh.
  uint32_t error_level = 0;  // non-zero: every bus read and write aborts
  bool verbose = true;       // traces debug accesses and dbg_signal
  bool clock_reset = false;  // traces ip_resetn, ip_ker_clk and ip_bus_clk
  uint32_t value = 0;        // the data of every read

  // Published ports.
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Frequency ip_ker_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Signal dbg_signal;
  PRCMU__PVBus pvbus_s;
  // Internal: the access handlers that bus_slave's device port reaches.
  PRCMU__PVDevice device;

  pv::Tx_Result abstract_port__device__read(pv::ReadTransaction tx);
  pv::Tx_Result abstract_port__device__write(pv::WriteTransaction tx);
  pv::Tx_Result abstract_port__device__debugRead(pv::ReadTransaction tx);
  pv::Tx_Result abstract_port__device__debugWrite(pv::WriteTransaction tx);
  void abstract_port__ip_bus_clk__setValue(uint32_t hz);
  void abstract_port__ip_ker_clk__setValue(uint32_t hz);
  void abstract_port__ip_resetn__setValue(sg::Signal::State state);
  void abstract_port__dbg_signal__setValue(sg::Signal::State state);

  void bind_ports();
  void publish_ports();
  void connect_ports();

 private:
  // Puts `value` into a read's answer at the transaction's width and lane.
  void put_value(pv::ReadTransaction& tx) const;
  // The written data at the access width (the low 32 bits of wider accesses).
  static uint32_t written_data(const pv::WriteTransaction& tx);
};

using Component__STUB_FM_CADI = Component_CADI<Component__STUB_FM>;

}  // namespace PRCMU_NMS
