// Eight-input OR gate: the output is Set while at least one input is Set, and
// is driven only when the combined state changes.
#pragma once

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

class Component__OrGate8 : public Skeleton<Component__OrGate8> {
 public:
  static constexpr const char* kClassName = "Component__OrGate8";

  Component__OrGate8(const char* name, sg::SimulationContext* context, const sg::Params& params);
  static const ComponentSpec<Component__OrGate8>& spec();

  // Ports.
  PRCMU__Signal input[8];
  PRCMU__Signal output;

  // State.
  sg::Signal::State input_state[8];
  sg::Signal::State output_state = sg::Signal::Clear;

  void abstract_port__input__setValue(unsigned int index, sg::Signal::State state);
  sg::Signal::State calculate() const;

  // Lifecycle bodies of its own; reset and the others do nothing.
  void init();
  void reset(int) {}
  void reset(int level, int, char**) { reset(level); }

  void bind_ports();
  void publish_ports();
};

using Component__OrGate8_CADI = Component_CADI<Component__OrGate8>;

}  // namespace PRCMU_NMS
