/*
 * Routes accesses to a bank of wake-up units and describes the block to the catalogue. A static
 * table lists the parameter, ports and wiring, and names the hook that fills the unit pointers
 * from the children. Each device access then picks a unit from its offset, rewrites the offset and
 * forwards to that unit's bus port, or is answered here when there is no unit.
 */
#include "wakeup/swedu_ss.h"

#include <string>

#include "catalogue/register_device.h"

namespace PRCMU_NMS {

namespace {

using C = Component__SWEDU_SS;
using Unit = Component__SWEDU;

// Instance name of unit n, as the catalogue lists the children.
const char* unit_name(unsigned n) {
  // Static storage keeps the strings alive, so the returned pointers stay valid in the connection
  // rows. n must be below kUnits, as the index is unchecked.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (unsigned i = 0; i < C::kUnits; ++i) v.push_back("SWEDU_" + std::to_string(i));
    return v;
  }();
  return names[n].c_str();
}

// A missing unit answers as a unit answers an offset that names no register.
pv::Tx_Result no_unit_read(pv::ReadTransaction& tx) {
  lanes::put_word(tx, Unit::kNoRegisterRead, lanes::offset_of(tx));
  return pv::Tx_Result::Done;
}

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    using P = Ports<C>;
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    t.ports = {
        P::slave<&C::pvbus_s>("pvbus_s"),
        P::owned("swedu_state", sg::PortDirection::Slave, PortProto::Signal, kUnits * Unit::kInputs),
        P::owned("swedu_intr", sg::PortDirection::Master, PortProto::Signal, kUnits),
        P::device<&C::device>(),
    };
    // Unit n takes the block's inputs 32n to 32n + 31 and drives its output n.
    for (unsigned n = 0; n < kUnits; ++n)
      t.connections.push_back({"", "swedu_state", n * Unit::kInputs, unit_name(n), "state", 0, Unit::kInputs});
    for (unsigned n = 0; n < kUnits; ++n) t.connections.push_back({unit_name(n), "swedu_intr", 0, "", "swedu_intr", n});
    append_rows(t.connections, bus_slave_joins("busslave"));
    t.connect_ports = &C::connect_ports;
    return t;
  }();
  return r;
}

// Until this has run every entry is null, and accesses are answered as if the units were missing.
void C::connect_ports() {
  for (unsigned n = 0; n < kUnits; ++n) units[n] = child_as<Component__SWEDU>(unit_name(n));
}

// Offset 0x304 gives unit 3 and leaves 0x04 in the transaction; 0x1010 gives n = 16, hence null,
// yet the offset still becomes 0x10.
Component__SWEDU* C::getSWEDU(pv::Transaction& tx) {
  const uint64_t offset = tx.getAddress();
  const uint64_t n = offset >> 8;
  tx.setAddress(offset & (kUnitWindow - 1));
  return n < kUnits ? units[n] : nullptr;
}

pv::Tx_Result C::abstract_port__device__read(pv::ReadTransaction tx) {
  Component__SWEDU* unit = getSWEDU(tx);
  return unit != nullptr ? unit->pvbus_s.read(tx) : no_unit_read(tx);
}

pv::Tx_Result C::abstract_port__device__debugRead(pv::ReadTransaction tx) {
  Component__SWEDU* unit = getSWEDU(tx);
  return unit != nullptr ? unit->pvbus_s.debugRead(tx) : no_unit_read(tx);
}

// With no unit the write is dropped but still reports Done, so the initiator sees no error.
pv::Tx_Result C::abstract_port__device__write(pv::WriteTransaction tx) {
  Component__SWEDU* unit = getSWEDU(tx);
  return unit != nullptr ? unit->pvbus_s.write(tx) : pv::Tx_Result(pv::Tx_Result::Done);
}

pv::Tx_Result C::abstract_port__device__debugWrite(pv::WriteTransaction tx) {
  Component__SWEDU* unit = getSWEDU(tx);
  return unit != nullptr ? unit->pvbus_s.debugWrite(tx) : pv::Tx_Result(pv::Tx_Result::Done);
}

}  // namespace PRCMU_NMS
