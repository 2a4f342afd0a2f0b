// Every component class of the model, for the factories: the header of each
// type that is modelled, and a placeholder for each type that is not yet.  A
// type listed both ways, or neither, does not build.
#pragma once

#include "catalogue/placeholders.h"

// Modelled types.
#include "common/device_state_wr.h"
#include "common/or_gate8.h"
#include "common/port_spy.h"
#include "common/ram_device.h"
#include "common/ramdevice_fm.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "timebase/comparator.h"
#include "timebase/tbm.h"
#include "timebase/tcomp.h"
#include "top/prcmu.h"

// Types not modelled yet.
PRCMU_PLACEHOLDER(PRCMU_REG)
PRCMU_PLACEHOLDER(PRCMU_CLKCTRL)
PRCMU_PLACEHOLDER(PRCMU_RESET_CTRL)
PRCMU_PLACEHOLDER(PMB)
PRCMU_PLACEHOLDER(IOCTRL)
PRCMU_PLACEHOLDER(THSENS)
PRCMU_PLACEHOLDER(PWL)
PRCMU_PLACEHOLDER(ICN_TRACKER)
PRCMU_PLACEHOLDER(prcmu_p2)
PRCMU_PLACEHOLDER(SWEDU)
PRCMU_PLACEHOLDER(SWEDU_SS)
PRCMU_PLACEHOLDER(SEC_WATCHDOG)
PRCMU_PLACEHOLDER(RNG)
PRCMU_PLACEHOLDER(ATTENTION_SLAVE)
PRCMU_PLACEHOLDER(prcmu_p1)
PRCMU_PLACEHOLDER(SCR)
PRCMU_PLACEHOLDER(RTC)
PRCMU_PLACEHOLDER(RTT)
PRCMU_PLACEHOLDER(periph_prcmu)
