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
  using Skeleton::Skeleton;
  static const ComponentRows<Component__STUB_FM>& rows();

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
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__STUB_FM>;

}  // namespace PRCMU_NMS
