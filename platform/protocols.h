// Port classes of the platform's value, signal and control protocols.  Each
// class holds one connector per behaviour, registered under the behaviour's
// name, so ports are reached by name and behaviours by connector lookup.
//
// Naming: PRCMU__<Protocol>.  The bus, timing and debug-view protocols live in
// pv_protocols.h, timing.h and cadi.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/eslapi_types.h"
#include "platform/sg_params.h"
#include "platform/sg_port.h"

class SimulationEngine;

namespace sg {
struct Signal {
  // Set is the asserted level (numerically 0), Clear the released one (1).
  enum State : uint32_t { Set = 0, Clear = 1 };
};
}  // namespace sg

// Route control of a TrustZone switch.
enum TZSwitch_InputFilter : uint32_t { TZINPUT_SECURE = 0, TZINPUT_NORMAL = 1, TZINPUT_ANY = 2 };
enum TZSwitch_RouteOption : uint32_t {
  TZROUTE_IGNORE = 0,
  TZROUTE_TO_PORT_A = 1,
  TZROUTE_TO_PORT_B = 2,
  TZROUTE_ABORT = 3,
};

namespace PRCMU_NMS {

// A protocol with the single behaviour setValue(T).  Value and Value_64 masters
// stay quiet while unconnected (a send does nothing); the others report the
// undefined behaviour.
template <class T, bool QuietWhenUnbound>
class SetValuePort : public sg::Port {
 public:
  explicit SetValuePort(const char* protocol) : sg::Port(protocol) {
    addConnector("setValue", &setValue);
    setValue.setQuietWhenUnbound(QuietWhenUnbound);
  }
  sg::SlaveConnector<void(T)> setValue;
};

struct PRCMU__Signal : SetValuePort<sg::Signal::State, false> {
  PRCMU__Signal() : SetValuePort("Signal") {}
};
struct PRCMU__Value : SetValuePort<uint32_t, true> {
  PRCMU__Value() : SetValuePort("Value") {}
};
struct PRCMU__Value_64 : SetValuePort<uint64_t, true> {
  PRCMU__Value_64() : SetValuePort("Value_64") {}
};
// Frequency in hertz.
struct PRCMU__Frequency : SetValuePort<uint32_t, false> {
  PRCMU__Frequency() : SetValuePort("Frequency") {}
};
// Supply voltage in millivolts.
struct PRCMU__Voltage : SetValuePort<uint32_t, false> {
  PRCMU__Voltage() : SetValuePort("Voltage") {}
};

struct PRCMU__TZSwitchControl : sg::Port {
  PRCMU__TZSwitchControl() : sg::Port("TZSwitchControl") { addConnector("routeAccesses", &routeAccesses); }
  sg::SlaveConnector<void(TZSwitch_InputFilter, TZSwitch_RouteOption)> routeAccesses;
};

using CADIMap = std::map<std::string, eslapi::CAInterface*>;

// The lifecycle and service port "$control" of every component.
struct PRCMU__Builtin__ControlProtocol : sg::Port {
  PRCMU__Builtin__ControlProtocol();
  sg::SlaveConnector<void(const sg::Params&)> configure;
  sg::SlaveConnector<void()> init;
  sg::SlaveConnector<void()> interconnect;
  sg::SlaveConnector<void(int)> reset;
  sg::SlaveConnector<void(const std::string&)> loadApplicationFile;
  sg::SlaveConnector<void()> disconnect;
  sg::SlaveConnector<void()> terminate;
  sg::SlaveConnector<void(CADIMap&, const std::string&)> populateCADIMap;
  sg::SlaveConnector<void()> step;
  sg::SlaveConnector<std::string(const std::string&)> getProperty;
  sg::SlaveConnector<std::string(const std::string&)> bypass;
  sg::SlaveConnector<std::string(const std::string&)> callSimEngine;
  sg::SlaveConnector<void()> run;
  sg::SlaveConnector<void()> stop;
  sg::SlaveConnector<void()> idle;
  sg::SlaveConnector<void()> quit;
  sg::SlaveConnector<void(SimulationEngine*)> setSimulationEngine;
  sg::SlaveConnector<void(const std::string&, int)> message;
};

// The debug port between a component and its debug view.
struct PRCMU__CADIProtocol : sg::Port {
  PRCMU__CADIProtocol();
  sg::SlaveConnector<eslapi::CADIReturn_t(uint32_t, uint32_t, uint32_t*, eslapi::CADIParameterInfo_t*)> GetParameters;
  sg::SlaveConnector<eslapi::CADIReturn_t(const std::string&, eslapi::CADIParameterInfo_t*)> GetParameterInfo;
  sg::SlaveConnector<eslapi::CADIReturn_t(const std::string&, std::string&)> GetProperty;
  sg::SlaveConnector<void(const std::string&)> LoadApplicationFile;
  sg::SlaveConnector<void(std::map<std::string, std::string>&)> GetApplicationsAndCommandLineParams;
  sg::SlaveConnector<void()> simShutdown;
};

}  // namespace PRCMU_NMS
