#include "common/tz_switch.h"

namespace PRCMU_NMS {

namespace {

// Mapper route of a route option; every option above 3 ignores.
int32_t route_of(uint32_t option) {
  switch (option) {
    case TZROUTE_TO_PORT_A:
      return Component__TZSwitch::kRoutePortA;
    case TZROUTE_TO_PORT_B:
      return Component__TZSwitch::kRoutePortB;
    case TZROUTE_ABORT:
      return Component__TZSwitch::kRouteAbort;
    case TZROUTE_IGNORE:
    default:
      return Component__TZSwitch::kRouteIgnore;
  }
}

}  // namespace

const ComponentSpec<Component__TZSwitch>& Component__TZSwitch::spec() {
  static const ComponentSpec<Component__TZSwitch> s{
      "TZSwitch",
      {{"secure", &Component__TZSwitch::secure}, {"normal", &Component__TZSwitch::normal}},
      {},
      {{"pvbus_mapper", &PVBusMapper_GetFactory, nullptr, nullptr}},
  };
  return s;
}

Component__TZSwitch::Component__TZSwitch(const char* name, sg::SimulationContext* context, const sg::Params& params)
    : Skeleton(name, context, params) {
  construct(params);
}

void Component__TZSwitch::bind_ports() {
  control.routeAccesses.bind(this, &Component__TZSwitch::abstract_port__control__routeAccesses);
  mapper_control.remap.bind(this, &Component__TZSwitch::abstract_port__mapper_control__remap);
}

void Component__TZSwitch::publish_ports() {
  publishSlavePort("pvbus_input", pvbus_input);
  publishMasterPort("pvbus_port_a", pvbus_port_a);
  publishMasterPort("pvbus_port_b", pvbus_port_b);
  publishSlavePort("control", control);
}

void Component__TZSwitch::connect_ports() {
  join(&pvbus_input, port_of("pvbus_mapper", "pvbus_s"));
  join(port_of("pvbus_mapper", "control"), &mapper_control);
  join(port_of("pvbus_mapper", "pvbus_m", 0), &pvbus_port_a);
  join(port_of("pvbus_mapper", "pvbus_m", 1), &pvbus_port_b);
}

void Component__TZSwitch::abstract_port__control__routeAccesses(TZSwitch_InputFilter filter,
                                                                TZSwitch_RouteOption option) {
  const int32_t route = route_of(option);
  bool changed = false;
  if (filter == TZINPUT_SECURE || filter == TZINPUT_ANY) {
    if (secure_route != route) {
      secure_route = route;
      changed = true;
    }
    secure = option;
  }
  if (filter == TZINPUT_NORMAL || filter == TZINPUT_ANY) {
    if (normal_route != route) {
      normal_route = route;
      changed = true;
    }
    normal = option;
  }
  // One announcement per call, however many routes changed; the mapper then
  // forgets its cached decisions and asks remap again.
  if (changed) mapper_control.allBusMapChanging();
}

unsigned int Component__TZSwitch::abstract_port__mapper_control__remap(pv::RemapRequest& request) {
  const int32_t route = request.getMemoryAttributes().isNormalWorld() ? normal_route : secure_route;
  return static_cast<unsigned int>(route);
}

void Component__TZSwitch::init() {
  Skeleton::init();
  // Applied through the switch's own behaviour: the control connection may
  // be shared with other receivers, which must not see this switch's options.
  abstract_port__control__routeAccesses(TZINPUT_SECURE, static_cast<TZSwitch_RouteOption>(secure));
  abstract_port__control__routeAccesses(TZINPUT_NORMAL, static_cast<TZSwitch_RouteOption>(normal));
}

}  // namespace PRCMU_NMS
