/*
 * Builds the static description of the top component: its parameters, ports, connections, address
 * windows and the types its children must have. Ports come from the shared port table and from the
 * members declared in the class, while connections and windows come from the functions in
 * top_tables. The parts meet by name, so a port name here has to match the one used in the
 * connection rows.
 */
#include "top/prcmu.h"

#include "common/ramdevice_fm.h"
#include "common/stub_fm.h"
#include "cpu_periph/periph_prcmu.h"
#include "service/prcmu_p1.h"
#include "shared_periph/prcmu_p2.h"
#include "top/prcmu_tables.h"

namespace PRCMU_NMS {

namespace {
using C = Component__PRCMU;
using P = Ports<C>;
}  // namespace

const ComponentRows<C>& C::rows() {
  // The lambda runs on the first call only; later calls return the same table.
  static const ComponentRows<C> r = [] {
    using namespace top_tables;
    ComponentRows<C> t;
    t.params = {{"prcmu_start", &C::prcmu_start}, {"ca53x4_start", &C::ca53x4_start}, {"sass_start", &C::sass_start}};
    // The published ports in publishing order: the pass-through ports, then
    // the top's own pvdg_prcmu_caf; the routing ports inside.  The joins of
    // the pass-through ports are placed by connection_rows().
    for (size_t i = 0; i < kPublishedPortCount; ++i) t.ports.push_back(P::owned(kPublishedPorts[i]));
    t.ports.push_back(P::slave<&C::pvdg_prcmu_caf, &C::abstract_port__pvdg_prcmu_caf__setValue>("pvdg_prcmu_caf"));
    // The four tz_ ports and m4_cid_val receive lines of prcmu_p2, such as tzprot_swedu for
    // tz_swedu.
    t.ports.push_back(P::internal<&C::tz_swedu, &C::abstract_port__tz_swedu__setValue>("tz_swedu"));
    t.ports.push_back(P::internal<&C::tz_tcomp, &C::abstract_port__tz_tcomp__setValue>("tz_tcomp"));
    t.ports.push_back(P::internal<&C::tz_regs, &C::abstract_port__tz_regs__setValue>("tz_regs"));
    t.ports.push_back(P::internal<&C::tz_timer, &C::abstract_port__tz_timer__setValue>("tz_timer"));
    t.ports.push_back(P::internal<&C::m4_cid_val, &C::abstract_port__m4_cid_val__setValue>("m4_cid_val"));
    // This and the next two ports answer remap requests, one for each mapper: security,
    // m4_cidmapper and AHB_CAF.
    t.ports.push_back(
        P::internal<&C::security_control, &C::abstract_port__security_control__remap>("security_control"));
    t.ports.push_back(
        P::internal<&C::set_m4_identifier, &C::abstract_port__set_m4_identifier__remap>("set_m4_identifier"));
    t.ports.push_back(P::internal<&C::AHB_CAF_FILTER, &C::abstract_port__AHB_CAF_FILTER__remap>("AHB_CAF_FILTER"));
    t.connections = connection_rows();
    t.windows = window_rows();
    // Both memories share one type, as do the two stub targets reserved and STUB.
    t.expected = {expect<Component__ramdevice_fm>("TCM_PRGM"), expect<Component__ramdevice_fm>("TCM_DATA"),
                  expect<Component__prcmu_p1>("prcmu_p1"),     expect<Component__prcmu_p2>("prcmu_p2"),
                  expect<Component__periph_prcmu>("periph_prcmu"), expect<Component__STUB_FM>("reserved"),
                  expect<Component__STUB_FM>("STUB")};
    return t;
  }();
  return r;
}

}  // namespace PRCMU_NMS
