// TrustZone routing switch: passes the bus transactions of its one input to
// output A or B, or has the platform's mapper ignore or abort them, with one
// route for secure and one for normal-world transactions.
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"
#include "platform/pv_protocols.h"

namespace PRCMU_NMS {

class Component__TZSwitch : public Skeleton<Component__TZSwitch> {
 public:
  static constexpr const char* kClassName = "Component__TZSwitch";

  using Skeleton::Skeleton;
  static const ComponentRows<Component__TZSwitch>& rows();

  // Mapper routes: an output number of the mapper, or its ignore / abort answer.
  static constexpr int32_t kRouteIgnore = -2;
  static constexpr int32_t kRouteAbort = -1;
  static constexpr int32_t kRoutePortA = 0;
  static constexpr int32_t kRoutePortB = 1;

  // Ports.
  PRCMU__PVBus pvbus_input;
  PRCMU__PVBus pvbus_port_a;
  PRCMU__PVBus pvbus_port_b;
  PRCMU__TZSwitchControl control;
  // Internal: the mapper's control port joins it.
  PRCMU__PVBusMapperControl mapper_control;

  // Route options as last given (also the parameters), and the mapper routes
  // they stand for.  Construction sets the routes to the raw numbers 1 and 2,
  // so that the first init with the default options finds a change.
  uint32_t secure = 1;
  uint32_t normal = 2;
  int32_t secure_route = 1;
  int32_t normal_route = 2;

  void abstract_port__control__routeAccesses(TZSwitch_InputFilter filter, TZSwitch_RouteOption option);
  unsigned int abstract_port__mapper_control__remap(pv::RemapRequest& request);

  // Init forwards to the mapper, then applies both options.  The other
  // lifecycle entries only forward, so the routes survive reset.
  void init() override;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__TZSwitch>;

}  // namespace PRCMU_NMS
