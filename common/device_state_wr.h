// Device-state wrapper: turns the power, reset and clock inputs of one
// peripheral into the answer whether it works now (fully_works), drives
// doreset when the device state asks for a reset, and mirrors its inputs and
// state into its port spy.
#pragma once

#include <cstdint>
#include <memory>

#include "catalogue/skeleton.h"
#include "catalogue/working_state.h"
#include "common/port_spy.h"
#include "platform/ip_state.h"

namespace PRCMU_NMS {

class Component__DeviceState_wr : public Skeleton<Component__DeviceState_wr>, public WorkingState {
 public:
  static constexpr const char* kClassName = "Component__DeviceState_wr";

  using Skeleton::Skeleton;
  static const ComponentRows<Component__DeviceState_wr>& rows();

  // Published ports.
  PRCMU__Signal resetn;
  PRCMU__Voltage power;
  PRCMU__Frequency bus_clock;
  PRCMU__Frequency kernel_clock;
  PRCMU__Signal doreset;
  // Feeds of the spy's inputs 0 to 4 (internal).
  PRCMU__Value spy_state;
  PRCMU__Value spy_power;
  PRCMU__Value spy_resetn;
  PRCMU__Value spy_bus_clock;
  PRCMU__Value spy_kernel_clock;

  // Parameters.  The integer ones keep the low 32 bits of the value given and
  // read back unsigned.
  uint32_t verbose = 3;  // traces above 3, so -1 traces too
  bool invert_resetn = true;
  bool resetn_sensitive = true;
  bool bus_clock_sensitive = true;
  bool kernel_clock_sensitive = true;
  bool resetn_startup = false;
  uint32_t power_startup = 0;         // millivolts
  uint32_t bus_clock_startup = 0;     // hertz
  uint32_t kernel_clock_startup = 0;  // hertz
  uint32_t disabled = 2;

  // The child, for the direct calls setPortName and start (null when it could
  // not be created).
  Component__PORT_SPY* port_spy = nullptr;

  // Whether the peripheral works now; false before init.
  bool fully_works() const override;
  // The device-state object (null before init and after terminate).
  const IpState::DeviceState* deviceState() const { return device_state_.get(); }

  void abstract_port__resetn__setValue(sg::Signal::State state);
  void abstract_port__power__setValue(uint32_t millivolts);
  void abstract_port__bus_clock__setValue(uint32_t hertz);
  void abstract_port__kernel_clock__setValue(uint32_t hertz);

  // Lifecycle bodies of its own; the others only forward to port_spy.
  void init() override;
  void reset(int level) override;
  void terminate() override;

 protected:
  void connect_ports();

 private:
  bool tracing() const { return verbose > 3; }
  // Drives doreset once when the device state has a reset due, then clears it.
  void act_on_reset_condition();

  std::unique_ptr<IpState::DeviceState> device_state_;
};

// Whether the peripheral whose device-state child is `state` works now; one
// whose child is missing does not.
inline bool fully_works(const Component__DeviceState_wr* state) { return state != nullptr && state->fully_works(); }

// The ports of a peripheral that feed its device-state child, by the child's
// input they reach; a null name leaves that input unjoined.  The defaults are
// the usual ip_* inputs, without a kernel clock.
struct DeviceStateInputs {
  const char* bus_clock = "ip_bus_clk";
  const char* kernel_clock = nullptr;
  const char* resetn = "ip_resetn";
  const char* power = "ip_power";
  const char* doreset = "doreset";  // the owner's port that the child's doreset reaches

  DeviceStateInputs with_bus_clock(const char* p) const { return with(&DeviceStateInputs::bus_clock, p); }
  DeviceStateInputs with_kernel_clock(const char* p) const { return with(&DeviceStateInputs::kernel_clock, p); }
  DeviceStateInputs with_resetn(const char* p) const { return with(&DeviceStateInputs::resetn, p); }
  DeviceStateInputs with_power(const char* p) const { return with(&DeviceStateInputs::power, p); }
  DeviceStateInputs with_doreset(const char* p) const { return with(&DeviceStateInputs::doreset, p); }

 private:
  DeviceStateInputs with(const char* DeviceStateInputs::*field, const char* p) const {
    DeviceStateInputs d = *this;
    d.*field = p;
    return d;
  }
};

// The device-state child `child` of a peripheral: its inputs joined from the
// peripheral's ports (bus clock, kernel clock, reset, power), its doreset to
// the peripheral's, and its class check.
ChildWiring device_state_wiring(const DeviceStateInputs& inputs = {}, const char* child = "ip_state");

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__DeviceState_wr>;

}  // namespace PRCMU_NMS
