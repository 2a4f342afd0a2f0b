// Every component class of the model, for the factories: the header of each
// type that is modelled, and a placeholder for each type that is not yet.  A
// type listed both ways, or neither, does not build.
#pragma once

#include "catalogue/placeholders.h"

// Modelled types.
#include "clock_reset/pmb.h"
#include "clock_reset/prcmu_clkctrl.h"
#include "clock_reset/prcmu_reset_ctrl.h"
#include "common/device_state_wr.h"
#include "common/or_gate8.h"
#include "common/port_spy.h"
#include "common/ram_device.h"
#include "common/ramdevice_fm.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "cpu_periph/periph_prcmu.h"
#include "cpu_periph/rtc.h"
#include "cpu_periph/rtt.h"
#include "cpu_periph/scr.h"
#include "prcmu_reg/prcmu_reg.h"
#include "service/attention_slave.h"
#include "service/prcmu_p1.h"
#include "service/rng.h"
#include "service/sec_watchdog.h"
#include "shared_periph/icn_tracker.h"
#include "shared_periph/ioctrl.h"
#include "shared_periph/prcmu_p2.h"
#include "shared_periph/pwl.h"
#include "shared_periph/thsens.h"
#include "timebase/comparator.h"
#include "timebase/tbm.h"
#include "timebase/tcomp.h"
#include "top/prcmu.h"
#include "wakeup/swedu.h"
#include "wakeup/swedu_ss.h"

// Types not modelled yet: none.
