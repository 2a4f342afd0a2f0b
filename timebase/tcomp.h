// The time comparator module: four 64-bit compare values, each held by a
// child comparator, against the counter value a time base sends on
// tbm_counter_value.  Every counter value is latched into
// TCOMP_CNTR_VAL_LSB/MSB and, while TCOMP_CR is 0 and the counter is valid,
// handed to comparator0..comparator3 in order.  Comparator k drives
// Timer_int_<k+1>; the module's own behaviour on each output keeps bit k of
// TCOMP_COMPARATOR_FIRED.  On every signal input a state other than Set
// counts as Clear.
#pragma once

#include <cstdint>

#include "catalogue/register_device.h"
#include "timebase/comparator.h"

namespace PRCMU_NMS {

class Component__tcomp : public RegisterDevice<Component__tcomp> {
 public:
  static constexpr const char* kClassName = "Component__tcomp";
  using RegisterDevice::RegisterDevice;
  static const ComponentRows<Component__tcomp>& rows();

  static constexpr unsigned kComparators = 4;

  // Register offsets (the compare blocks lie at 0x50 + 12k, compare_block.h).
  struct Offset {
    static constexpr uint32_t TCOMP_CR = 0x00;
    static constexpr uint32_t TCOMP_CNTR_VAL_LSB = 0x04;
    static constexpr uint32_t TCOMP_CNTR_VAL_MSB = 0x08;
    static constexpr uint32_t TCOMP_COMPARATOR_INTR_MASK = 0x0C;
    static constexpr uint32_t TCOMP_COMPARATOR_FIRED = 0x10;
  };
  // The reset value of the compare values' words.
  static constexpr uint32_t kCompareReset = 0xFFFFFFFFu;

  // Parameters.  COMP_NBR keeps the low 32 bits, signed; it bounds the mask.
  bool verbose = false;
  int32_t COMP_NBR = 4;

  // Register words.
  uint32_t TCOMP_CR = 0;
  uint32_t TCOMP_CNTR_VAL_LSB = 0;
  uint32_t TCOMP_CNTR_VAL_MSB = 0;
  uint32_t TCOMP_COMPARATOR_INTR_MASK = 0;
  uint32_t TCOMP_COMPARATOR_FIRED = 0;
  uint32_t TCOMP_COMP_VAL_LSB[kComparators] = {};
  uint32_t TCOMP_COMP_VAL_MSB[kComparators] = {};
  uint32_t TCOMP_DELTA_VAL[kComparators] = {};

  // True while the time base declares its counter valid; false from
  // construction, so the comparators stay idle until it says so.  Only
  // tbm_counter_valid changes it.
  bool counter_valid = false;

  // Published ports.
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  PRCMU__Value_64 tbm_counter_value;
  PRCMU__Signal tbm_counter_valid;
  PRCMU__Signal Timer_int_1;
  PRCMU__Signal Timer_int_2;
  PRCMU__Signal Timer_int_3;
  PRCMU__Signal Timer_int_4;
  // Internal.
  PRCMU__Signal doreset;

  // The interrupt mask's width for COMP_NBR: 0 for 0 or less, all ones for
  // 32 or more, else the low COMP_NBR bits.
  static uint32_t mask_width(int32_t comp_nbr);

  uint32_t registerRead(uint64_t offset);
  void registerWrite(uint64_t offset, int32_t value);

  void abstract_port__tbm_counter_value__setValue(uint64_t value);
  void abstract_port__tbm_counter_valid__setValue(sg::Signal::State state);
  // The own behaviour on Timer_int_<K+1>: bit K of the fired word follows it.
  template <unsigned K>
  void abstract_port__Timer_int__setValue(sg::Signal::State state) {
    if (state == sg::Signal::Set) TCOMP_COMPARATOR_FIRED |= 1u << K;
    else TCOMP_COMPARATOR_FIRED &= ~(1u << K);
  }
  void abstract_port__doreset__setValue(sg::Signal::State state);

  void init() override;
  void reset(int level) override;

 protected:
  void connect_ports();

 private:
  PRCMU__Signal& timer_int(unsigned k);
  Component__comparator* cmp_[kComparators] = {};
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__tcomp>;
extern template class RegisterDevice<Component__tcomp>;

}  // namespace PRCMU_NMS
