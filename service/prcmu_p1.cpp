#include "service/prcmu_p1.h"

#include "common/or_gate8.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "service/attention_slave.h"
#include "service/rng.h"
#include "service/sec_watchdog.h"
#include "timebase/tbm.h"
#include "timebase/tcomp.h"
#include "wakeup/swedu_ss.h"

namespace PRCMU_NMS {

namespace {

using C = Component__prcmu_p1;

// The exported ports in publishing order, each with the child ports it
// passes through to.
const PassThroughPort kExported[] = {
    published_input("clk_32k", PortProto::ClockSignal, 1, inside("TBM_FUNC", "clk_in"), inside("TBM_TND", "clk_in"),
                    inside("SECD_WDG", "count_clk")),
    published_input("tcomp_clk", PortProto::Frequency, 1, inside("TCOMP", "ip_bus_clk")),
    published_input("saattn_clk", PortProto::Frequency, 1, inside("SAATTN", "ip_bus_clk")),
    published_input("tbm_clk_func", PortProto::Frequency),
    published_input("tbm_clk_tnd", PortProto::Frequency),
    published_input("tbm_hclks_func", PortProto::Frequency),
    published_input("tbm_hclks_tnd", PortProto::Frequency),
    published_input("rng_hclk", PortProto::Frequency, 1, inside("RNG", "ip_bus_clk")),
    published_input("rng_ker_clk", PortProto::Frequency, 1, inside("RNG", "ip_ker_clk")),
    published_input("rng_disable", PortProto::Signal, 1, inside("RNG", "disable")),
    published_input("secd_wdg_busclk", PortProto::Frequency),
    published_output("secd_wdg_timeout", PortProto::Signal, 1, inside("SECD_WDG", "time_out")),
    published_output("secd_wdg_rstoutn", PortProto::Signal, 1, inside("SECD_WDG", "rst_outn")),
    published_input("pvbus", PortProto::PVBus, 1, inside("pvbusdecoder", "pvbus_s")),
    published_output("export_DDRCTRL_m", PortProto::PVBus),  // the decoder's window at 0x00000
    published_input("power", PortProto::Voltage, 1, inside("TCOMP", "ip_power"), inside("SAATTN", "ip_power"),
                    inside("RNG", "ip_power")),
    published_input("tbm_ctrl", PortProto::Signal, 8),  // element by element to the time bases (add_time_base)
    published_output("tbm_it", PortProto::Signal, 8, inside("TBM_FUNC", "wake_Up_IRQ")),
    published_output("TBM_intr", PortProto::Signal, 1, inside("OrGateTBM_FUNC", "output")),
    published_output("TBM_count", PortProto::Value_64, 1, inside("TBM_FUNC", "counter_value")),
    published_output("TBM_countv", PortProto::Signal, 1, inside("TBM_FUNC", "counter_valid")),
    published_output("tbm_tnd_it", PortProto::Signal, 8, inside("TBM_TND", "wake_Up_IRQ")),
    published_output("TBM_TND_intr", PortProto::Signal, 1, inside("OrGateTBM_TND", "output")),
    published_output("TBM_TND_count", PortProto::Value_64, 1, inside("TBM_TND", "counter_value")),
    published_output("TBM_TND_countv", PortProto::Signal, 1, inside("TBM_TND", "counter_valid")),
    published_input("RNG_tzsc", PortProto::TZSwitchControl, 1, inside("TZS_RNG", "control")),
    published_input("rng_resetn", PortProto::Signal, 1, inside("RNG", "ip_resetn")),
    published_output("attn_int_phase1", PortProto::Signal, 1, inside("SAATTN", "int_phase1")),
    published_output("attn_int_phase3", PortProto::Signal, 1, inside("SAATTN", "int_phase3")),
    published_output("attn_ack", PortProto::Signal, 1, inside("SAATTN", "attn_ack")),
    published_input("attn_data", PortProto::Value, 1, inside("SAATTN", "attn_data")),
    published_input("attn_req", PortProto::Signal, 1, inside("SAATTN", "attn_req")),
    published_input("swedu_state", PortProto::Signal, 512, inside("SWEDU_SS", "swedu_state")),
    // The wake-up block drives the first 16 interrupts.
    published_output("swedu_intr", PortProto::Signal, 32, inside("SWEDU_SS", "swedu_intr").for_elements(16)),
};

// The decoder's windows, in the order they are laid, each seen by its target
// from offset 0; together they cover 0x00000 - 0x7FFFF, the first 4 KiB
// leaving the assembly.
const WindowRow kWindows[] = {
    rebased_window("pvbusdecoder", 0x0C000, 0x7FFFF, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x0B000, 0x0BFFF, "AHB_GP_BUS_1", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x0A000, 0x0AFFF, "TZS_RNG", "pvbus_input"),
    rebased_window("pvbusdecoder", 0x09000, 0x09FFF, "SWEDU_SS", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x08000, 0x08FFF, "IPC", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x07000, 0x07FFF, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x06000, 0x06FFF, "SAATTN", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x05000, 0x05FFF, "SECD_WDG", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x04000, 0x04FFF, "TBM_TND", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x03000, 0x03FFF, "TCOMP", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x02000, 0x02FFF, "TBM_FUNC", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x01000, 0x01FFF, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x00000, 0x00FFF, "", "export_DDRCTRL_m"),
};

// A time base and the OR gate over its wake-up interrupts.
struct TimeBase {
  const char* tbm;
  const char* or_gate;
};
const TimeBase kTimeBases[] = {
    {"TBM_FUNC", "OrGateTBM_FUNC"},
    {"TBM_TND", "OrGateTBM_TND"},
};

// The joins of a time base that are no plain pass-through: its interrupts to
// its OR gate, and elements of tbm_ctrl to its clock acknowledge (0), its
// time stop (1) and its first four time requests (4 to 7).
void add_time_base(std::vector<ConnectionRow>& out, const TimeBase& t) {
  const ConnectionRow rows[] = {
      {t.tbm, "wake_Up_IRQ", 0, t.or_gate, "input", 0, 8},
      {"", "tbm_ctrl", 0, t.tbm, "primary_clock_acknowledge", 0},
      {"", "tbm_ctrl", 1, t.tbm, "TIME_STOP", 0},
      {"", "tbm_ctrl", 4, t.tbm, "Time_req", 0, 4},
  };
  append_rows(out, rows);
}

// The joins between children, after the pass-throughs and the time bases.
const ConnectionRow kChildJoins[] = {
    // The switch's secure route is the generator's bus.
    {"TZS_RNG", "pvbus_port_a", 0, "RNG", "pvbus_s", 0},
    // Wake-up input 137 (unit 4, input 9) also follows the functional time
    // base's primary clock request.
    {"TBM_FUNC", "primary_clock_request", 0, "SWEDU_SS", "swedu_state", 137},
};

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.ports = Ports<C>::pass_through_rows(kExported, t.connections);
    for (const TimeBase& tb : kTimeBases) add_time_base(t.connections, tb);
    append_rows(t.connections, kChildJoins);
    append_rows(t.windows, kWindows);
    t.window_control = "tmp_addressmap_control";
    t.expected = {
        expect<Component__OrGate8>("OrGateTBM_FUNC"),  expect<Component__tbm>("TBM_FUNC"),
        expect<Component__OrGate8>("OrGateTBM_TND"),   expect<Component__tbm>("TBM_TND"),
        expect<Component__ATTENTION_SLAVE>("SAATTN"),  expect<Component__tcomp>("TCOMP"),
        expect<Component__RNG>("RNG"),                 expect<Component__TZSwitch>("TZS_RNG"),
        expect<Component__STUB_FM>("AHB_GP_BUS_1"),    expect<Component__STUB_FM>("IPC"),
        expect<Component__SEC_WATCHDOG>("SECD_WDG"),   expect<Component__SWEDU_SS>("SWEDU_SS"),
        expect<Component__STUB_FM>("reserved"),
    };
    return t;
  }();
  return r;
}

}  // namespace PRCMU_NMS
