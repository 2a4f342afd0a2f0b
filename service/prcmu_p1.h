// The service-module assembly: two time bases, each with an OR gate over its
// wake-up interrupts, the time comparator, the attention slave, the random
// number generator behind a TrustZone switch, the secure watchdog, the
// wake-up detection block and three stubs behind one address decoder.  Its
// exported ports are pass-throughs to the children; it has no registers, no
// parameters and no behaviour of its own after construction.
#pragma once

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

class Component__prcmu_p1 : public Skeleton<Component__prcmu_p1> {
 public:
  static constexpr const char* kClassName = "Component__prcmu_p1";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__prcmu_p1>& rows();
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__prcmu_p1>;

}  // namespace PRCMU_NMS
