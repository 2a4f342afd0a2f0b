// Every component class of the model, for the factories.  A type whose own
// header is not in the tree yet stands as a placeholder on the shared skeleton.
#pragma once

#include "catalogue/placeholders.h"

#if __has_include("top/prcmu.h")
#include "top/prcmu.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(PRCMU) }
#endif
#if __has_include("common/device_state_wr.h")
#include "common/device_state_wr.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(DeviceState_wr) }
#endif
#if __has_include("common/port_spy.h")
#include "common/port_spy.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(PORT_SPY) }
#endif
#if __has_include("common/stub_fm.h")
#include "common/stub_fm.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(STUB_FM) }
#endif
#if __has_include("common/ramdevice_fm.h")
#include "common/ramdevice_fm.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(ramdevice_fm) }
#endif
#if __has_include("common/ram_device.h")
#include "common/ram_device.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(RAMDevice) }
#endif
#if __has_include("common/tz_switch.h")
#include "common/tz_switch.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(TZSwitch) }
#endif
#if __has_include("common/or_gate8.h")
#include "common/or_gate8.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(OrGate8) }
#endif
#if __has_include("prcmu_reg/prcmu_reg.h")
#include "prcmu_reg/prcmu_reg.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(PRCMU_REG) }
#endif
#if __has_include("clock_reset/prcmu_clkctrl.h")
#include "clock_reset/prcmu_clkctrl.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(PRCMU_CLKCTRL) }
#endif
#if __has_include("clock_reset/prcmu_reset_ctrl.h")
#include "clock_reset/prcmu_reset_ctrl.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(PRCMU_RESET_CTRL) }
#endif
#if __has_include("clock_reset/pmb.h")
#include "clock_reset/pmb.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(PMB) }
#endif
#if __has_include("shared_periph/ioctrl.h")
#include "shared_periph/ioctrl.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(IOCTRL) }
#endif
#if __has_include("shared_periph/thsens.h")
#include "shared_periph/thsens.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(THSENS) }
#endif
#if __has_include("shared_periph/pwl.h")
#include "shared_periph/pwl.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(PWL) }
#endif
#if __has_include("shared_periph/icn_tracker.h")
#include "shared_periph/icn_tracker.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(ICN_TRACKER) }
#endif
#if __has_include("shared_periph/prcmu_p2.h")
#include "shared_periph/prcmu_p2.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(prcmu_p2) }
#endif
#if __has_include("timebase/tbm.h")
#include "timebase/tbm.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(tbm) }
#endif
#if __has_include("timebase/tcomp.h")
#include "timebase/tcomp.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(tcomp) }
#endif
#if __has_include("timebase/comparator.h")
#include "timebase/comparator.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(comparator) }
#endif
#if __has_include("wakeup/swedu.h")
#include "wakeup/swedu.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(SWEDU) }
#endif
#if __has_include("wakeup/swedu_ss.h")
#include "wakeup/swedu_ss.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(SWEDU_SS) }
#endif
#if __has_include("service/sec_watchdog.h")
#include "service/sec_watchdog.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(SEC_WATCHDOG) }
#endif
#if __has_include("service/rng.h")
#include "service/rng.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(RNG) }
#endif
#if __has_include("service/attention_slave.h")
#include "service/attention_slave.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(ATTENTION_SLAVE) }
#endif
#if __has_include("service/prcmu_p1.h")
#include "service/prcmu_p1.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(prcmu_p1) }
#endif
#if __has_include("cpu_periph/scr.h")
#include "cpu_periph/scr.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(SCR) }
#endif
#if __has_include("cpu_periph/rtc.h")
#include "cpu_periph/rtc.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(RTC) }
#endif
#if __has_include("cpu_periph/rtt.h")
#include "cpu_periph/rtt.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(RTT) }
#endif
#if __has_include("cpu_periph/periph_prcmu.h")
#include "cpu_periph/periph_prcmu.h"
#else
namespace PRCMU_NMS { PRCMU_PLACEHOLDER(periph_prcmu) }
#endif
