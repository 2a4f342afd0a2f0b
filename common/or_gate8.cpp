/*
 * Remembers the last state of each input and recomputes their OR only when one changes.
 */
#include "common/or_gate8.h"

namespace PRCMU_NMS {

namespace {
using C = Component__OrGate8;
}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.ports = {
        Ports<C>::slave<&C::input, &C::abstract_port__input__setValue>("input"),
        Ports<C>::master<&C::output>("output"),
    };
    return t;
  }();
  return r;
}

// Nothing is driven here, even if the output was Set before.
void C::init() {
  for (sg::Signal::State& s : input_state) s = sg::Signal::Clear;
  output_state = sg::Signal::Clear;
}

sg::Signal::State C::calculate() const {
  for (sg::Signal::State s : input_state)
    if (s == sg::Signal::Set) return sg::Signal::Set;
  return sg::Signal::Clear;
}

// With inputs 2 and 5 Set, clearing 2 drives nothing; clearing 5 as well drives Clear.
void C::abstract_port__input__setValue(unsigned int index, sg::Signal::State state) {
  if (index >= 8 || state == input_state[index]) return;
  input_state[index] = state;
  const sg::Signal::State result = calculate();
  if (result == output_state) return;
  // Stored before the connection test, so the state stays current even with nothing connected.
  output_state = result;
  if (output.setValue.empty()) return;
  output.setValue(result);
}

}  // namespace PRCMU_NMS
