// The 64-bit comparator: holds one compare value and raises `intr` once when
// the counter value it is given reaches that value (unsigned, equal counts).
// Its parent hands it counter and compare values and masks it; everything it
// does happens inside those calls.  The header is public because the parents
// call mask_interupt and the programmed_value and counter_value behaviours
// directly on the child.
//
// States by (masked, fired): Masked (true, false), Armed (false, false),
// Fired (false, true, intr Set), Fired-masked (true, true), Fired-quiet
// (false, true, intr Clear).  Masking lowers a raised line but keeps `fired`;
// only a new compare value, init or reset forgets a firing.
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"
#include "platform/protocols.h"

namespace PRCMU_NMS {

class Component__comparator : public Skeleton<Component__comparator> {
 public:
  static constexpr const char* kClassName = "Component__comparator";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__comparator>& rows();

  // Parameters: any non-zero value is true.  disable_log is only stored.
  bool verbose = false;
  bool disable_log = false;

  // State; a new comparator holds its reset values.
  uint64_t value_programmed = 0;
  uint64_t counter = 0;
  bool fired = false;
  bool masked = true;

  // Ports.
  PRCMU__Signal intr;
  PRCMU__Value_64 programmed_value;
  PRCMU__Value_64 counter_value;

  // A counter value: stored, then compared.  Never lowers intr.
  void abstract_port__counter_value__setValue(uint64_t value) {
    if (__builtin_expect(verbose, 0)) trace_counter(value);
    counter = value;
    compareValues();
  }
  // A compare value: stored; a fired comparator lowers intr and forgets the
  // firing; then compared with the stored counter.
  void abstract_port__programmed_value__setValue(uint64_t value);
  // true masks (lowering a raised line, fired stays), false unmasks (nothing
  // else: no compare, no drive).
  void mask_interupt(bool mask);
  // Raises intr when the counter has reached the compare value, the
  // comparator is unmasked and has not fired yet.
  void compareValues() {
    if (__builtin_expect(counter < value_programmed || masked || fired, 1)) return;
    fire();
  }

  void init() override;
  void reset(int level) override;

 private:
  // Out of line, so that the counter path (a store, a compare and two flag
  // tests) stays small: it runs for every count of the time base.
  __attribute__((cold, noinline)) void trace_counter(uint64_t value) const;
  __attribute__((noinline)) void fire();
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__comparator>;

}  // namespace PRCMU_NMS
