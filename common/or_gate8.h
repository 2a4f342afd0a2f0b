// Eight-input OR gate: the output is Set while at least one input is Set, and
// is driven only when the combined state changes.
#pragma once

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

class Component__OrGate8 : public Skeleton<Component__OrGate8> {
 public:
  static constexpr const char* kClassName = "Component__OrGate8";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__OrGate8>& rows();

  // Ports.
  PRCMU__Signal input[8];
  PRCMU__Signal output;

  // State; construction leaves nothing unset: the states start as init sets them.
  sg::Signal::State input_state[8] = {sg::Signal::Clear, sg::Signal::Clear, sg::Signal::Clear, sg::Signal::Clear,
                                      sg::Signal::Clear, sg::Signal::Clear, sg::Signal::Clear, sg::Signal::Clear};
  sg::Signal::State output_state = sg::Signal::Clear;

  void abstract_port__input__setValue(unsigned int index, sg::Signal::State state);
  sg::Signal::State calculate() const;

  // Init clears the states; the other lifecycle entries do nothing.
  void init() override;
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__OrGate8>;

}  // namespace PRCMU_NMS
