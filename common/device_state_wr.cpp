/*
 * Passes the reset, power and clock inputs of one peripheral to an IpState::DeviceState object,
 * and shows each raw input with the resulting state code on the port spy. init builds that object
 * from the parameters and feeds it the startup values; after terminate the input handlers return
 * at once until another init. Each handler updates the device state first and then reads its state
 * code for the spy. Only the resetn and power handlers go on to drive doreset when a reset is due.
 */
#include "common/device_state_wr.h"

#include <cstdio>
#include <utility>

namespace PRCMU_NMS {

namespace {

using C = Component__DeviceState_wr;
using P = Ports<C>;

// Inputs of the port spy fed by the wrapper.
enum SpyInput : unsigned int {
  kSpyState = 0,
  kSpyPower = 1,
  kSpyResetn = 2,
  kSpyBusClock = 3,
  kSpyKernelClock = 4,
};

// `disabled` value that leaves the device state's enabling to the platform.
constexpr uint32_t kDisabledUntouched = 2;

}  // namespace

// Built once, on the first call, and shared by every instance, so the rows hold member pointers
// and no instance data.
const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {
        {"verbose", &C::verbose},
        {"invert_resetn", &C::invert_resetn},
        {"resetn_sensitive", &C::resetn_sensitive},
        {"bus_clock_sensitive", &C::bus_clock_sensitive},
        {"kernel_clock_sensitive", &C::kernel_clock_sensitive},
        {"resetn_startup", &C::resetn_startup},
        {"power_startup", &C::power_startup},
        {"bus_clock_startup", &C::bus_clock_startup},
        {"kernel_clock_startup", &C::kernel_clock_startup},
        {"disabled", &C::disabled},
    };
    t.ports = {
        P::slave<&C::resetn, &C::abstract_port__resetn__setValue>("resetn"),
        P::slave<&C::power, &C::abstract_port__power__setValue>("power"),
        P::slave<&C::bus_clock, &C::abstract_port__bus_clock__setValue>("bus_clock"),
        P::slave<&C::kernel_clock, &C::abstract_port__kernel_clock__setValue>("kernel_clock"),
        P::master<&C::doreset>("doreset"),
        P::internal<&C::spy_state>("spy_state"),
        P::internal<&C::spy_power>("spy_power"),
        P::internal<&C::spy_resetn>("spy_resetn"),
        P::internal<&C::spy_bus_clock>("spy_bus_clock"),
        P::internal<&C::spy_kernel_clock>("spy_kernel_clock"),
    };
    // The last number is the spy input reached: a value set on spy_power arrives at _IN_ports
    // index 1, which init labels "Power (mV)". Both places use the SpyInput constants so that
    // label and value stay together.
    t.connections = {
        {"", "spy_state", 0, "port_spy", "_IN_ports", kSpyState},
        {"", "spy_power", 0, "port_spy", "_IN_ports", kSpyPower},
        {"", "spy_resetn", 0, "port_spy", "_IN_ports", kSpyResetn},
        {"", "spy_bus_clock", 0, "port_spy", "_IN_ports", kSpyBusClock},
        {"", "spy_kernel_clock", 0, "port_spy", "_IN_ports", kSpyKernelClock},
    };
    t.expected = {expect<Component__PORT_SPY>("port_spy")};
    t.connect_ports = &C::connect_ports;
    return t;
  }();
  return r;
}

void C::connect_ports() { port_spy = child_as<Component__PORT_SPY>("port_spy"); }

bool C::fully_works() const { return device_state_ != nullptr && device_state_->fully_working != 0; }

void C::init() {
  if (tracing()) trace(this, "%s: Init\n", getInstancePath().c_str());
  Skeleton::init();
  // The spy's own init erases its names and its started flag, so naming and starting it must come
  // after that init.
  if (port_spy != nullptr) {
    port_spy->setPortName(kSpyState, "STATE");
    port_spy->setPortName(kSpyPower, "Power (mV)");
    port_spy->setPortName(kSpyResetn, "Resetn");
    port_spy->setPortName(kSpyBusClock, "Bus clock (Hz)");
    port_spy->setPortName(kSpyKernelClock, "Kernel clock (Hz)");
  }

  // A repeated init replaces (and frees) the object of the previous one.
  device_state_ = std::make_unique<IpState::DeviceState>(getInstancePath(), true, true, true, true);
  IpState::DeviceState& ds = *device_state_;
  // Most parameters are read only here, so a later change waits for the next init. The exceptions
  // are invert_resetn and, for this wrapper's own traces, verbose, which are read at each use.
  ds.set_bus_clock_sensitivity(bus_clock_sensitive);
  ds.set_kernel_clock_sensitivity(kernel_clock_sensitive);
  ds.set_resetn_sensitivity(resetn_sensitive);
  ds.set_power_sensitivity(false);
  ds.set_trace_level(verbose);
  // 0 calls disable(false), and 1 or another value such as 3 calls disable(true); only 2 skips the
  // call.
  if (disabled != kDisabledUntouched) ds.disable(disabled != 0);
  ds.start();
  // The startup reset level goes in as it is: invert_resetn is for the input port.
  ds.update_resetn(resetn_startup);
  ds.update_power(power_startup);
  ds.update_bus_clock(bus_clock_startup);
  ds.update_kernel_clock(kernel_clock_startup);

  // The spy drops values that arrive before its start, so it is started ahead of the five that
  // follow.
  if (port_spy != nullptr) port_spy->start();
  spy_resetn.setValue(resetn_startup ? 1u : 0u);
  spy_power.setValue(power_startup);
  spy_bus_clock.setValue(bus_clock_startup);
  spy_kernel_clock.setValue(kernel_clock_startup);
  spy_state.setValue(ds.state_code);
  // A reset condition raised here waits for the next resetn or power input.
}

// The device state is left as it is and the startup values are not fed again; only the spy is
// started once more.
void C::reset(int level) {
  Skeleton::reset(level);
  if (port_spy != nullptr) port_spy->start();
}

void C::terminate() {
  Skeleton::terminate();
  // The end of the device state's life: it is not used again.
  device_state_.reset();
}

// Callers must have checked device_state_, which is used here without a test. Only Set is ever
// driven on doreset, never Clear.
void C::act_on_reset_condition() {
  if (device_state_->reset_condition == 0) return;
  if (tracing()) trace(this, "%s: doreset sent\n", getInstancePath().c_str());
  doreset.setValue(sg::Signal::Set);
  device_state_->clear_reset_condition();
}

// Inputs before init (no device state yet) are ignored.

void C::abstract_port__resetn__setValue(sg::Signal::State state) {
  if (device_state_ == nullptr) return;
  if (tracing()) trace(this, "%s: set reset to %d\n", getInstancePath().c_str(), static_cast<int>(state));
  // With invert_resetn true, Clear passes true and Set passes false. The spy line below ignores
  // the inversion: for that same Clear it shows 0.
  device_state_->update_resetn(invert_resetn ? state == sg::Signal::Clear : state == sg::Signal::Set);
  spy_resetn.setValue(state == sg::Signal::Set ? 1u : 0u);
  spy_state.setValue(device_state_->state_code);
  act_on_reset_condition();
}

void C::abstract_port__power__setValue(uint32_t millivolts) {
  if (device_state_ == nullptr) return;
  if (tracing()) trace(this, "%s: set power to %d\n", getInstancePath().c_str(), static_cast<int>(millivolts));
  device_state_->update_power(millivolts);
  spy_power.setValue(millivolts);
  spy_state.setValue(device_state_->state_code);
  act_on_reset_condition();
}

// Neither clock handler acts on a reset condition; one that is due stays so until a resetn or
// power input.
void C::abstract_port__bus_clock__setValue(uint32_t hertz) {
  if (device_state_ == nullptr) return;
  if (tracing()) trace(this, "%s: set bus clock to %d\n", getInstancePath().c_str(), static_cast<int>(hertz));
  device_state_->update_bus_clock(hertz);
  spy_bus_clock.setValue(hertz);
  spy_state.setValue(device_state_->state_code);
}

void C::abstract_port__kernel_clock__setValue(uint32_t hertz) {
  if (device_state_ == nullptr) return;
  if (tracing()) trace(this, "%s: set kernel clock to %d\n", getInstancePath().c_str(), static_cast<int>(hertz));
  device_state_->update_kernel_clock(hertz);
  spy_kernel_clock.setValue(hertz);
  spy_state.setValue(device_state_->state_code);
}

ChildWiring device_state_wiring(const DeviceStateInputs& inputs, const char* child) {
  ChildWiring w{{}, expect<Component__DeviceState_wr>(child)};
  const std::pair<const char*, const char*> feeds[] = {{inputs.bus_clock, "bus_clock"},
                                                       {inputs.kernel_clock, "kernel_clock"},
                                                       {inputs.resetn, "resetn"},
                                                       {inputs.power, "power"}};
  // With the default inputs kernel_clock is null, so three joins are made here, for example from
  // ip_bus_clk to the child's bus_clock.
  for (const auto& [own, input] : feeds)
    if (own != nullptr) w.joins.push_back({"", own, 0, child, input, 0});
  // This join runs the other way, from the child to its owner.
  if (inputs.doreset != nullptr) w.joins.push_back({child, "doreset", 0, "", inputs.doreset, 0});
  return w;
}

}  // namespace PRCMU_NMS
