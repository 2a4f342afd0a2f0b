// Component factories of the model's 30 types and the exported entry point.
#pragma once

#include <string>

#include "platform/pv_components.h"
#include "platform/sg_factory.h"
#include "platform/timing.h"

#define PRCMU_MODEL_TYPES(X)                                                                           \
  X(PRCMU) X(DeviceState_wr) X(PORT_SPY) X(STUB_FM) X(ramdevice_fm) X(RAMDevice) X(TZSwitch) X(OrGate8) \
  X(PRCMU_REG) X(PRCMU_CLKCTRL) X(PRCMU_RESET_CTRL) X(PMB) X(IOCTRL) X(THSENS) X(PWL) X(ICN_TRACKER)   \
  X(prcmu_p2) X(tbm) X(tcomp) X(comparator) X(SWEDU) X(SWEDU_SS) X(SEC_WATCHDOG) X(RNG)                \
  X(ATTENTION_SLAVE) X(prcmu_p1) X(SCR) X(RTC) X(RTT) X(periph_prcmu)

namespace PRCMU_NMS {

// Factory function of a type.
using FactoryFn = sg::ComponentFactory* (*)();

// The library's one exported symbol: the factory of the top component.
__attribute__((visibility("default"))) sg::ComponentFactory* PRCMU_GetFactory();

#define PRCMU_DECLARE_GET_FACTORY(T) sg::ComponentFactory* T##_GetFactory();
PRCMU_MODEL_TYPES(PRCMU_DECLARE_GET_FACTORY)
#undef PRCMU_DECLARE_GET_FACTORY

// Appends the targets of a sub-factory, each passed through a filter first.
class ComponentFactoryBase : public sg::BasicComponentFactory {
 public:
  void publishSubComponent(sg::ComponentFactory* sub, const std::string& path, bool publish_own,
                           const sg::ParameterFilter& filter);
};

}  // namespace PRCMU_NMS

