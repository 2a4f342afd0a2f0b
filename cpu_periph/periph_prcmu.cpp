#include "cpu_periph/periph_prcmu.h"

#include "common/ram_device.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "cpu_periph/rtc.h"
#include "cpu_periph/rtt.h"
#include "cpu_periph/scr.h"
#include "platform/pv_components.h"

namespace PRCMU_NMS {

namespace {

using C = Component__periph_prcmu;

// The exported ports in publishing order, each with the child ports it
// passes through to.
const PassThroughPort kExported[] = {
    published_input("pvbus", PortProto::PVBus, 1, inside("pvbusdecoder", "pvbus_s")),
    published_input("clk_32k", PortProto::ClockSignal, 1, inside("RTT0", "clock"), inside("RTT1", "clock"),
                    inside("RTC", "clock"), inside("SCR", "clk_32k")),
    published_output("RTC_rtcintr", PortProto::Signal, 1, inside("RTC", "rtcintr")),
    published_output("RTC_rttintr", PortProto::Signal, 1, inside("RTC", "rttintr")),
    published_output("RTC_rtuintr", PortProto::Signal, 1, inside("RTC", "rtuintr")),
    published_output("RTT0_intr", PortProto::Signal, 1, inside("RTT0", "intr")),
    published_output("RTT1_intr", PortProto::Signal, 1, inside("RTT1", "intr")),
    published_output("SCR_R0SIZE", PortProto::Value, 1, inside("SCR", "SCR_R0SIZE")),
    published_output("SCR_R2SIZE", PortProto::Value, 1, inside("SCR", "SCR_R2SIZE")),
    published_output("crypt_key", PortProto::Value, 8, inside("SCR", "crypt_key")),
    // Entries 9 and 10 also route the timer switches (the joins between children).
    published_output("dec_prot_ctrl", PortProto::TZSwitchControl, 32, inside("SCR", "dec_prot_ctrl")),
    published_output("sram_prot_sig", PortProto::Signal, 4, inside("SCR", "sram_prot_sig")),
    published_output("sram_prot_ctrl", PortProto::TZSwitchControl, 4, inside("SCR", "sram_prot_ctrl")),
    // Published as a master yet joined to the switch's control input, the
    // join made from the published side.
    published_output("backup_ram_ctrl", PortProto::TZSwitchControl, 1,
                     inside("TZS_BackupRAM", "control").made_from_outside()),
    published_input("power", PortProto::Voltage, 1, inside("RTT0", "ip_power"), inside("RTT1", "ip_power"),
                    inside("RTC", "ip_power"), inside("SCR", "ip_power")),
    published_input("clk_rtc", PortProto::Frequency, 1, inside("RTC", "ip_ker_clk")),
    published_input("pclk_rtc", PortProto::Frequency, 1, inside("RTC", "ip_bus_clk")),
    published_input("pclk_rtt0", PortProto::Frequency, 1, inside("RTT0", "ip_bus_clk")),
    published_input("pclk_rtt1", PortProto::Frequency, 1, inside("RTT1", "ip_bus_clk")),
    published_input("rtc_resetn", PortProto::Signal, 1, inside("RTC", "ip_resetn")),
    published_input("rtt0_resetn", PortProto::Signal, 1, inside("RTT0", "ip_resetn")),
    published_input("rtt1_resetn", PortProto::Signal, 1, inside("RTT1", "ip_resetn")),
};

// The decoder's windows, in the order they are opened; each target but the
// debug access port sees its window from offset 0.
constexpr WindowRow kWindows[] = {
    rebased_window("pvbusdecoder", 0xB06000, 0xBFFFFF, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0xB05000, 0xB05FFF, "TZS_SCR_FUSES", "pvbus_input"),
    rebased_window("pvbusdecoder", 0xB04000, 0xB04FFF, "RTC", "pvbus"),
    rebased_window("pvbusdecoder", 0xB03000, 0xB03FFF, "TZS_RTT1", "pvbus_input"),
    rebased_window("pvbusdecoder", 0xB02000, 0xB02FFF, "TZS_RTT0", "pvbus_input"),
    rebased_window("pvbusdecoder", 0xB00400, 0xB01FFF, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0xB00000, 0xB003FF, "TZS_BackupRAM", "pvbus_input"),
    same_window("pvbusdecoder", 0x000000, 0xAFFFFF, "DAP", "pvbus_s"),
};

// The joins between children, after the pass-throughs.
const ConnectionRow kChildJoins[] = {
    // The backup RAM behind its switch, whose normal-world route is a stub.
    {"TZS_BackupRAM", "pvbus_port_a", 0, "BackupRAM", "pvbus", 0},
    {"TZS_BackupRAM", "pvbus_port_b", 0, "reserved_BackupRAM", "pvbus_s", 0},
    // The timers behind their switches, which entries 9 and 10 of the
    // decoder protection route.
    {"TZS_RTT0", "pvbus_port_a", 0, "RTT0", "pvbus", 0},
    {"TZS_RTT1", "pvbus_port_a", 0, "RTT1", "pvbus", 0},
    {"SCR", "dec_prot_ctrl", 9, "TZS_RTT0", "control", 0},
    {"SCR", "dec_prot_ctrl", 10, "TZS_RTT1", "control", 0},
    // The secure control registers behind their switch.
    {"TZS_SCR_FUSES", "pvbus_port_a", 0, "SCR", "pvbus_s", 0},
};

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"scr_secure", &C::scr_secure}};
    t.ports = Ports<C>::pass_through_rows(kExported, t.connections);
    append_rows(t.connections, kChildJoins);
    t.windows.assign(std::begin(kWindows), std::end(kWindows));
    t.expected = {
        expect<sg::PVBusDecoder>("pvbusdecoder"),   expect<Component__TZSwitch>("TZS_BackupRAM"),
        expect<Component__RAMDevice>("BackupRAM"),  expect<Component__TZSwitch>("TZS_RTT0"),
        expect<Component__RTT>("RTT0"),             expect<Component__TZSwitch>("TZS_RTT1"),
        expect<Component__RTT>("RTT1"),             expect<Component__RTC>("RTC"),
        expect<Component__TZSwitch>("TZS_SCR_FUSES"), expect<Component__SCR>("SCR"),
        expect<Component__STUB_FM>("DAP"),          expect<Component__STUB_FM>("reserved"),
        expect<Component__STUB_FM>("reserved_BackupRAM"),
    };
    return t;
  }();
  return r;
}

}  // namespace PRCMU_NMS
