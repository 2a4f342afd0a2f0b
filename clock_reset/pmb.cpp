/*
 * Describes the PMB registers, ports and expected child in one table and serves bus accesses from
 * it. The table is built on the first call of rows() and shared by all instances.
 */
#include "clock_reset/pmb.h"

#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {
using C = Component__PMB;
using O = C::Offset;
}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    t.registers = {
        word_row(O::prcm_pmb_sens_ctrl, "prcm_pmb_sens_ctrl", 0x00000000, word<&C::prcm_pmb_sens_ctrl>()),
        word_row(O::prcm_pmb_ref_counter, "prcm_pmb_ref_counter", 0xFFFFFFFF, word<&C::prcm_pmb_ref_counter>()),
        // Only reset and a debugger change it: a bus write misses.
        word_row(O::prcm_pmb_sensor_status, "prcm_pmb_sensor_status", 0x00000000, word<&C::prcm_pmb_sensor_status>())
            .read_only(),
    };
    t.ports = {bus_port(), device_port()};
    t.connections = bus_joins();
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    return t;
  }();
  return r;
}

bool C::registerRead(uint32_t offset, uint32_t& value) {
  return read_row(offset, value, verbose != 0, verbose != 0) != nullptr;
}

bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = write_row(offset, value, verbose != 0, verbose != 0);
  // Stores only on a match: a write to 0x5008 changes prcm_pmb_ref_counter and returns true, while
  // one to 0x5010 finds no row and returns false.
  if (r != nullptr) store(*r, value);
  return r != nullptr;
}

}  // namespace PRCMU_NMS
