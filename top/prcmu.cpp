#include "top/prcmu.h"

#include "catalogue/components.h"
#include "catalogue/factories.h"
#include "platform/m4_hub/m4_hub.h"
#include "platform/pv_components.h"
#include "top/prcmu_tables.h"

namespace PRCMU_NMS {

using C = Component__PRCMU;

const ComponentSpec<C>& C::spec() {
  static const ComponentSpec<C> s{
      "PRCMU",
      {
          {"prcmu_start", &C::prcmu_start},
          {"ca53x4_start", &C::ca53x4_start},
          {"sass_start", &C::sass_start},
      },
      {},
      {
          {"M4_HUB", &M4_HUB_NMS::M4_HUB_GetFactory, nullptr, nullptr},
          {"TCM_PRGM", &ramdevice_fm_GetFactory, "TCM_PRGM_of_ramdevice_fm_to_PRCMU", &is_a<Component__ramdevice_fm>},
          {"TCM_DATA", &ramdevice_fm_GetFactory, "TCM_DATA_of_ramdevice_fm_to_PRCMU", &is_a<Component__ramdevice_fm>},
          {"pvbusdecoder1", &::PVBusDecoder_GetFactory, nullptr, nullptr},
          {"pvbusdecoder2", &::PVBusDecoder_GetFactory, nullptr, nullptr},
          {"main_decoder", &::PVBusDecoder_GetFactory, nullptr, nullptr},
          {"tcm_decoder", &::PVBusDecoder_GetFactory, nullptr, nullptr},
          {"pvbus_slave_decoder", &::PVBusDecoder_GetFactory, nullptr, nullptr},
          {"prcmu_p1", &prcmu_p1_GetFactory, nullptr, &is_a<Component__prcmu_p1>},
          {"prcmu_p2", &prcmu_p2_GetFactory, "prcmu_p2_of_prcmu_p2_to_PRCMU", &is_a<Component__prcmu_p2>},
          {"periph_prcmu", &periph_prcmu_GetFactory, nullptr, &is_a<Component__periph_prcmu>},
          {"reserved", &STUB_FM_GetFactory, nullptr, &is_a<Component__STUB_FM>},
          {"m4_cidmapper", &::PVBusMapper_GetFactory, nullptr, nullptr},
          {"security", &::PVBusMapper_GetFactory, nullptr, nullptr},
          {"STUB", &STUB_FM_GetFactory, nullptr, &is_a<Component__STUB_FM>},
          {"AHB_CAF", &::PVBusMapper_GetFactory, nullptr, nullptr},
          {"AHB_CAF_DECODER", &::PVBusDecoder_GetFactory, nullptr, nullptr},
      },
  };
  return s;
}

C::Component__PRCMU(const char* name, sg::SimulationContext* context, const sg::Params& params)
    : Skeleton(name, context, params) {
  create_published_ports();
  construct(params);
}

// The children are released by the component base, which owns them.
C::~Component__PRCMU() = default;

void C::bind_ports() {
  pvdg_prcmu_caf.setValue.bind(this, &C::abstract_port__pvdg_prcmu_caf__setValue);
  tz_swedu.setValue.bind(this, &C::abstract_port__tz_swedu__setValue);
  tz_tcomp.setValue.bind(this, &C::abstract_port__tz_tcomp__setValue);
  tz_regs.setValue.bind(this, &C::abstract_port__tz_regs__setValue);
  tz_timer.setValue.bind(this, &C::abstract_port__tz_timer__setValue);
  m4_cid_val.setValue.bind(this, &C::abstract_port__m4_cid_val__setValue);
  security_control.remap.bind(this, &C::abstract_port__security_control__remap);
  set_m4_identifier.remap.bind(this, &C::abstract_port__set_m4_identifier__remap);
  AHB_CAF_FILTER.remap.bind(this, &C::abstract_port__AHB_CAF_FILTER__remap);
  // Internal ports are not published; name them for diagnostics.
  tz_swedu.setDebugName(getName() + ".tz_swedu");
  tz_tcomp.setDebugName(getName() + ".tz_tcomp");
  tz_regs.setDebugName(getName() + ".tz_regs");
  tz_timer.setDebugName(getName() + ".tz_timer");
  m4_cid_val.setDebugName(getName() + ".m4_cid_val");
  security_control.setDebugName(getName() + ".security_control");
  set_m4_identifier.setDebugName(getName() + ".set_m4_identifier");
  AHB_CAF_FILTER.setDebugName(getName() + ".AHB_CAF_FILTER");
}

// The bus roads first, in the order of the address map; then every other
// published port, the lines between the children, the hub's interrupt map,
// the protection lines into the gate and the wake-up events.
void C::connect_ports() {
  join_published("pvbus_s");
  connect_mapper("security");
  lay_windows("pvbus_slave_decoder");
  connect_mapper("AHB_CAF");
  lay_windows("AHB_CAF_DECODER");
  join_published("dma_s");
  join_bus_feed("pvbus_tcm_m");
  join_bus_feed("main_icn");
  connect_mapper("m4_cidmapper");
  lay_windows("tcm_decoder");
  lay_windows("main_decoder");
  join_published("export_DDRCTRL_m");
  join_bus_feed("periph_br1");
  lay_windows("pvbusdecoder1");
  join_bus_feed("periph_br2");
  lay_windows("pvbusdecoder2");

  for (size_t r = 0; r < top_tables::kPublishedPortCount; ++r)
    if (top_tables::kPublishedPorts[r].port.protocol != PortProto::PVBus) join_published_row(r);
  join_crossings();
  join_interrupt_map();
  join_protection_lines();
  join_wakeup_map();
}

}  // namespace PRCMU_NMS
