#include "common/stub_fm.h"

#include <cstdio>

#include "catalogue/factories.h"
#include "platform/kernel_services.h"
#include "platform/pv_components.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using zqm_tlm_message::tlm_message;

constexpr pv::Tx_Result kDone = pv::Tx_Result::Done;
constexpr pv::Tx_Result kAbort = pv::Tx_Result::Abort;

// Exit error levels of the message library that change what a bus access does.
constexpr unsigned int kExitLevelStop = 2;   // ask the simulation to stop, then answer as usual
constexpr unsigned int kExitLevelAbort = 3;  // abort the access

// Addresses are reported as their low 32 bits.
uint32_t low32(uint64_t address) { return static_cast<uint32_t>(address); }

}  // namespace

const ComponentSpec<Component__STUB_FM>& Component__STUB_FM::spec() {
  static const ComponentSpec<Component__STUB_FM> s{
      "STUB_FM",
      {
          {"error_level", &Component__STUB_FM::error_level},
          {"verbose", &Component__STUB_FM::verbose},
          {"clock_reset", &Component__STUB_FM::clock_reset},
          {"value", &Component__STUB_FM::value},
      },
      {},
      {
          {"bus_slave", &PVBusSlave_GetFactory, "bus_slave_of_PVBusSlave_to_STUB_FM", &is_a<sg::PVBusSlave>},
      }};
  return s;
}

Component__STUB_FM::Component__STUB_FM(const char* name, sg::SimulationContext* context, const sg::Params& params)
    : Skeleton(name, context, params) {
  construct(params);
}

void Component__STUB_FM::bind_ports() {
  ip_bus_clk.setValue.bind(this, &Component__STUB_FM::abstract_port__ip_bus_clk__setValue);
  ip_ker_clk.setValue.bind(this, &Component__STUB_FM::abstract_port__ip_ker_clk__setValue);
  ip_resetn.setValue.bind(this, &Component__STUB_FM::abstract_port__ip_resetn__setValue);
  dbg_signal.setValue.bind(this, &Component__STUB_FM::abstract_port__dbg_signal__setValue);
  device.read.bind(this, &Component__STUB_FM::abstract_port__device__read);
  device.write.bind(this, &Component__STUB_FM::abstract_port__device__write);
  device.debugRead.bind(this, &Component__STUB_FM::abstract_port__device__debugRead);
  device.debugWrite.bind(this, &Component__STUB_FM::abstract_port__device__debugWrite);
}

void Component__STUB_FM::publish_ports() {
  publishSlavePort("ip_bus_clk", ip_bus_clk);
  publishSlavePort("ip_ker_clk", ip_ker_clk);
  publishSlavePort("ip_resetn", ip_resetn);
  publishSlavePort("dbg_signal", dbg_signal);
  publishSlavePort("pvbus_s", pvbus_s);
}

void Component__STUB_FM::connect_ports() {
  join(&pvbus_s, port_of("bus_slave", "pvbus_s"));
  join(port_of("bus_slave", "device"), &device);
}

void Component__STUB_FM::put_value(pv::ReadTransaction& tx) const {
  // The bytes of `value` from the addressed byte lane up; bytes above its most
  // significant one read as zero.
  const unsigned lane = static_cast<unsigned>(tx.getAddress() & 3u);
  const uint32_t from_lane = value >> (8u * lane);
  switch (tx.getAccessWidth()) {
    case pv::ACCESS_8_BITS:
      tx.setReturnData8(static_cast<uint8_t>(from_lane));
      break;
    case pv::ACCESS_16_BITS:
      tx.setReturnData16(static_cast<uint16_t>(from_lane));
      break;
    case pv::ACCESS_32_BITS:
      tx.setReturnData32(value);  // whole, whatever the lane
      break;
    default:
      tx.setReturnData64(from_lane);
      break;
  }
}

uint32_t Component__STUB_FM::written_data(const pv::WriteTransaction& tx) {
  switch (tx.getAccessWidth()) {
    case pv::ACCESS_8_BITS:
      return tx.getData8();
    case pv::ACCESS_16_BITS:
      return tx.getData16();
    default:
      return tx.getData32();
  }
}

pv::Tx_Result Component__STUB_FM::abstract_port__device__read(pv::ReadTransaction tx) {
  const uint32_t v = value;
  const int bits = static_cast<int>(tx.getAccessBitWidth());
  if (tx.getMemoryAttributes().isNormalWorld()) {
    tlm_message::global_warning_report(1, "%s: component not supported: R nonsecure 0x%X %d bits @0x%X\n",
                                       getInstancePath().c_str(), v, bits, low32(tx.getAddress()));
  } else {
    tlm_message::global_warning_report(1, "%s: component not supported: R %d bits 0x%X @0x%X\n",
                                       getInstancePath().c_str(), bits, v, low32(tx.getAddress()));
  }
  const unsigned int exit_level = tlm_message::m_exit_error_level;
  if (exit_level == kExitLevelStop) sg::request_stop();
  if (exit_level == kExitLevelAbort) return kAbort;
  if (error_level != 0) return kAbort;
  put_value(tx);
  return kDone;
}

pv::Tx_Result Component__STUB_FM::abstract_port__device__write(pv::WriteTransaction tx) {
  tlm_message::global_warning_report(1, "%s: component not supported: W %d bits 0x%X @0x%X\n",
                                     getInstancePath().c_str(), static_cast<int>(tx.getAccessBitWidth()),
                                     written_data(tx), low32(tx.getAddress()));
  const unsigned int exit_level = tlm_message::m_exit_error_level;
  if (exit_level == kExitLevelStop) sg::request_stop();
  if (exit_level == kExitLevelAbort) return kAbort;
  return error_level != 0 ? kAbort : kDone;
}

pv::Tx_Result Component__STUB_FM::abstract_port__device__debugRead(pv::ReadTransaction tx) {
  if (verbose) std::printf("%s: dbg Rd @0x%X 0x%X\n", getInstancePath().c_str(), low32(tx.getAddress()), value);
  put_value(tx);
  return kDone;
}

pv::Tx_Result Component__STUB_FM::abstract_port__device__debugWrite(pv::WriteTransaction tx) {
  if (verbose)
    std::printf("%s: dbg Wr @0x%X 0x%X\n", getInstancePath().c_str(), low32(tx.getAddress()), written_data(tx));
  return kDone;
}

void Component__STUB_FM::abstract_port__ip_bus_clk__setValue(uint32_t hz) {
  // "%i" takes the frequency as it comes: above 2147483647 it prints negative.
  if (clock_reset) std::printf("%s: Clock 1 value received: %i Hz\n", getInstancePath().c_str(), static_cast<int>(hz));
}

void Component__STUB_FM::abstract_port__ip_ker_clk__setValue(uint32_t hz) {
  if (clock_reset) std::printf("%s: Clock 2 value received: %i Hz\n", getInstancePath().c_str(), static_cast<int>(hz));
}

void Component__STUB_FM::abstract_port__ip_resetn__setValue(sg::Signal::State state) {
  // The reset is announced when the line goes Clear, not when it goes Set.
  if (clock_reset && state == sg::Signal::Clear) std::printf("%s: Reset received\n", getInstancePath().c_str());
}

void Component__STUB_FM::abstract_port__dbg_signal__setValue(sg::Signal::State state) {
  if (!verbose) return;
  if (state == sg::Signal::Set) std::printf("%s: dbg_signal Set\n", getInstancePath().c_str());
  else if (state == sg::Signal::Clear) std::printf("%s: dbg_signal cleared\n", getInstancePath().c_str());
}

}  // namespace PRCMU_NMS
