/*
 * Sets up the component control port and the debug port by registering the address of each
 * connector member under the member's own name. Members are already constructed when a constructor
 * body runs, so the base class receives the addresses of live connectors.
 */
#include "platform/protocols.h"

namespace PRCMU_NMS {

PRCMU__Builtin__ControlProtocol::PRCMU__Builtin__ControlProtocol() : sg::Port("Builtin__ControlProtocol") {
  addConnector("configure", &configure);
  addConnector("init", &init);
  addConnector("interconnect", &interconnect);
  addConnector("reset", &reset);
  addConnector("loadApplicationFile", &loadApplicationFile);
  addConnector("disconnect", &disconnect);
  addConnector("terminate", &terminate);
  addConnector("populateCADIMap", &populateCADIMap);
  addConnector("step", &step);
  addConnector("getProperty", &getProperty);
  addConnector("bypass", &bypass);
  addConnector("callSimEngine", &callSimEngine);
  addConnector("run", &run);
  addConnector("stop", &stop);
  addConnector("idle", &idle);
  addConnector("quit", &quit);
  addConnector("setSimulationEngine", &setSimulationEngine);
  addConnector("message", &message);
}

// GetProperty here and getProperty on the control port differ only in case, yet are separate
// behaviours: this one fills a string argument and returns a status, the other returns the string.
PRCMU__CADIProtocol::PRCMU__CADIProtocol() : sg::Port("CADIProtocol") {
  addConnector("GetParameters", &GetParameters);
  addConnector("GetParameterInfo", &GetParameterInfo);
  addConnector("GetProperty", &GetProperty);
  addConnector("LoadApplicationFile", &LoadApplicationFile);
  addConnector("GetApplicationsAndCommandLineParams", &GetApplicationsAndCommandLineParams);
  addConnector("simShutdown", &simShutdown);
}

}  // namespace PRCMU_NMS
