#include "common/or_gate8.h"

namespace PRCMU_NMS {

const ComponentRows<Component__OrGate8>& Component__OrGate8::rows() {
  using C = Component__OrGate8;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("OrGate8");
    t.ports = {
        Ports<C>::slave<&C::input, &C::abstract_port__input__setValue>("input"),
        Ports<C>::master<&C::output>("output"),
    };
    return t;
  }();
  return r;
}

void Component__OrGate8::init() {
  for (sg::Signal::State& s : input_state) s = sg::Signal::Clear;
  output_state = sg::Signal::Clear;
}

sg::Signal::State Component__OrGate8::calculate() const {
  for (sg::Signal::State s : input_state)
    if (s == sg::Signal::Set) return sg::Signal::Set;
  return sg::Signal::Clear;
}

void Component__OrGate8::abstract_port__input__setValue(unsigned int index, sg::Signal::State state) {
  if (index >= 8 || state == input_state[index]) return;
  input_state[index] = state;
  const sg::Signal::State result = calculate();
  if (result == output_state) return;
  output_state = result;
  if (output.setValue.empty()) return;
  output.setValue(result);
}

}  // namespace PRCMU_NMS
