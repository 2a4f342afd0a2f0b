// The model's types and their factories: the one list of the 30 component
// types, a factory function for each, and the library's exported entry point.
// The declarations below, the lookup by catalogue type name and the
// conformance test are made from the list.  A new type goes on the list and
// gets a factory file of its own, model/factory_<its header's name>.cpp.
#pragma once

#include "platform/sg_factory.h"

// The model's types, by catalogue type name, in the folders' order.
#define PRCMU_MODEL_TYPES(X)                                                                                \
  /* top */ X(PRCMU)                                                                                        \
  /* common */ X(DeviceState_wr) X(PORT_SPY) X(STUB_FM) X(ramdevice_fm) X(RAMDevice) X(TZSwitch) X(OrGate8) \
  /* prcmu_reg */ X(PRCMU_REG)                                                                              \
  /* clock_reset */ X(PRCMU_CLKCTRL) X(PRCMU_RESET_CTRL) X(PMB)                                             \
  /* shared_periph */ X(IOCTRL) X(THSENS) X(PWL) X(ICN_TRACKER) X(prcmu_p2)                                 \
  /* timebase */ X(tbm) X(tcomp) X(comparator)                                                              \
  /* wakeup */ X(SWEDU) X(SWEDU_SS)                                                                         \
  /* service */ X(SEC_WATCHDOG) X(RNG) X(ATTENTION_SLAVE) X(prcmu_p1)                                       \
  /* cpu_periph */ X(SCR) X(RTC) X(RTT) X(periph_prcmu)

namespace PRCMU_NMS {

// The library's one exported symbol: the factory of the top component.
__attribute__((visibility("default"))) sg::ComponentFactory* PRCMU_GetFactory();

// A new factory of each type (the caller dereferences it).
#define PRCMU_DECLARE_GET_FACTORY(T) sg::ComponentFactory* T##_GetFactory();
PRCMU_MODEL_TYPES(PRCMU_DECLARE_GET_FACTORY)
#undef PRCMU_DECLARE_GET_FACTORY

}  // namespace PRCMU_NMS
