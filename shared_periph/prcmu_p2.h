// The shared peripherals assembly: the register file, the clock and reset
// controllers, the PMB, the thermal sensor, the PWL output, the interconnect
// tracker and the GPIO controller behind one address decoder.  It has no
// behaviour of its own: construction creates the children with their
// parameters, lays the decoder's windows and makes the bindings; afterwards
// it only forwards the lifecycle.
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

class Component__prcmu_p2 : public Skeleton<Component__prcmu_p2> {
 public:
  static constexpr const char* kClassName = "Component__prcmu_p2";

  using Skeleton::Skeleton;
  static const ComponentRows<Component__prcmu_p2>& rows();

  // Handed to the children at their creation (the low 32 bits of each value).
  uint32_t verbose = 0;
  uint32_t ca53x4_start = 0xF;
  uint32_t prcmu_start = 0;
  uint32_t sass_start = 0;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__prcmu_p2>;

}  // namespace PRCMU_NMS
