#include "clock_reset/pmb.h"

#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {

using C = Component__PMB;

RegisterRow<C> pmb_register(uint32_t offset, const char* name, uint32_t reset, WordRef<C> w, RegAccess access) {
  RegisterRow<C> r;
  r.offset = offset;
  r.name = name;
  r.reset_value = reset;
  r.word = w;
  r.access = access;
  return r;
}

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("PMB");
    t.params = {{"verbose", &C::verbose}};
    t.registers = {
        pmb_register(0x5004, "prcm_pmb_sens_ctrl", 0x00000000, word<&C::prcm_pmb_sens_ctrl>(), RegAccess::RW),
        pmb_register(0x5008, "prcm_pmb_ref_counter", 0xFFFFFFFF, word<&C::prcm_pmb_ref_counter>(), RegAccess::RW),
        // Only reset and a debugger change it: a bus write misses.
        pmb_register(0x500c, "prcm_pmb_sensor_status", 0x00000000, word<&C::prcm_pmb_sensor_status>(),
                     RegAccess::RO),
    };
    t.ports = {bus_port(), device_port()};
    t.connections = bus_joins();
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    return t;
  }();
  return r;
}

bool C::registerRead(uint32_t offset, uint32_t& value) {
  const Row* r = row_for_read(offset);
  if (r == nullptr) {
    if (verbose != 0) trace_read_miss(getInstanceName().c_str(), value, offset);
    return false;
  }
  value = load(*r);
  if (verbose != 0) trace_read(getInstanceName().c_str(), *r, value, offset);
  return true;
}

bool C::registerWrite(uint32_t offset, uint32_t value) {
  const Row* r = row_for_write(offset);
  if (r == nullptr) {
    if (verbose != 0) trace_write_miss(getInstanceName().c_str(), value, offset);
    return false;
  }
  if (verbose != 0) trace_write(getInstanceName().c_str(), *r, value, offset);
  store(*r, value);
  return true;
}

}  // namespace PRCMU_NMS
