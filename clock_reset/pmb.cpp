#include "clock_reset/pmb.h"

#include "platform/pv_components.h"

namespace PRCMU_NMS {

using C = Component__PMB;

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("PMB");
    t.params = {{"verbose", &C::verbose}};
    t.registers = {
        word_row(0x5004, "prcm_pmb_sens_ctrl", 0x00000000, word<&C::prcm_pmb_sens_ctrl>(), RegAccess::RW),
        word_row(0x5008, "prcm_pmb_ref_counter", 0xFFFFFFFF, word<&C::prcm_pmb_ref_counter>(), RegAccess::RW),
        // Only reset and a debugger change it: a bus write misses.
        word_row(0x500c, "prcm_pmb_sensor_status", 0x00000000, word<&C::prcm_pmb_sensor_status>(), RegAccess::RO),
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
  if (r != nullptr) store(*r, value);
  return r != nullptr;
}

}  // namespace PRCMU_NMS
