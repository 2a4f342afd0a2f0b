// The CPU-only peripheral assembly: the backup RAM, two real-time timers, the
// real-time clock and the secure control registers behind one address
// decoder, four of them behind TrustZone switches, with stubs for the debug
// access port and the reserved ranges.  It has no behaviour of its own: its
// ports pass straight through to its children.  Bits 9 and 10 of the secure
// control registers' decoder protection route the two timer switches.
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

class Component__periph_prcmu : public Skeleton<Component__periph_prcmu> {
 public:
  static constexpr const char* kClassName = "Component__periph_prcmu";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__periph_prcmu>& rows();

  // The normal-world route of TZS_SCR_FUSES, taken once at construction
  // (the low 32 bits of the parameter).
  uint32_t scr_secure = 3;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__periph_prcmu>;

}  // namespace PRCMU_NMS
