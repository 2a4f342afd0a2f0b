#include "common/tz_switch.h"

namespace PRCMU_NMS {

namespace {

using C = Component__TZSwitch;
using P = Ports<C>;

// Mapper route of a route option; every option above 3 ignores.
int32_t route_of(uint32_t option) {
  switch (option) {
    case TZROUTE_TO_PORT_A:
      return C::kRoutePortA;
    case TZROUTE_TO_PORT_B:
      return C::kRoutePortB;
    case TZROUTE_ABORT:
      return C::kRouteAbort;
    case TZROUTE_IGNORE:
    default:
      return C::kRouteIgnore;
  }
}

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"secure", &C::secure}, {"normal", &C::normal}};
    t.ports = {
        P::slave<&C::pvbus_input>("pvbus_input"),
        P::master<&C::pvbus_port_a>("pvbus_port_a"),
        P::master<&C::pvbus_port_b>("pvbus_port_b"),
        P::slave<&C::control, &C::abstract_port__control__routeAccesses>("control"),
        P::internal<&C::mapper_control, &C::abstract_port__mapper_control__remap>("mapper_control"),
    };
    t.connections = {
        {"", "pvbus_input", 0, "pvbus_mapper", "pvbus_s", 0},
        {"pvbus_mapper", "control", 0, "", "mapper_control", 0},
        {"pvbus_mapper", "pvbus_m", 0, "", "pvbus_port_a", 0},
        {"pvbus_mapper", "pvbus_m", 1, "", "pvbus_port_b", 0},
    };
    return t;
  }();
  return r;
}

void C::abstract_port__control__routeAccesses(TZSwitch_InputFilter filter, TZSwitch_RouteOption option) {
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

unsigned int C::abstract_port__mapper_control__remap(pv::RemapRequest& request) {
  const int32_t route = request.getMemoryAttributes().isNormalWorld() ? normal_route : secure_route;
  return static_cast<unsigned int>(route);
}

void C::init() {
  Skeleton::init();
  // Applied through the switch's own behaviour: the control connection may
  // be shared with other receivers, which must not see this switch's options.
  abstract_port__control__routeAccesses(TZINPUT_SECURE, static_cast<TZSwitch_RouteOption>(secure));
  abstract_port__control__routeAccesses(TZINPUT_NORMAL, static_cast<TZSwitch_RouteOption>(normal));
}

}  // namespace PRCMU_NMS
