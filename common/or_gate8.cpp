#include "common/or_gate8.h"

namespace PRCMU_NMS {

const ComponentSpec<Component__OrGate8>& Component__OrGate8::spec() {
  static const ComponentSpec<Component__OrGate8> s{"OrGate8", {}, {}, {}};
  return s;
}

Component__OrGate8::Component__OrGate8(const char* name, sg::SimulationContext* context, const sg::Params& params)
    : Skeleton(name, context, params) {
  // Construction leaves nothing unset: the states start as init sets them.
  for (sg::Signal::State& s : input_state) s = sg::Signal::Clear;
  construct(params);
}

void Component__OrGate8::bind_ports() {
  for (unsigned int i = 0; i < 8; ++i)
    input[i].setValue.bindIndexed(this, &Component__OrGate8::abstract_port__input__setValue, i);
}

void Component__OrGate8::publish_ports() {
  for (unsigned int i = 0; i < 8; ++i) publishSlavePortIndex("input", i, input[i]);
  publishMasterPort("output", output);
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
