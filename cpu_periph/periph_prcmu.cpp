#include "cpu_periph/periph_prcmu.h"

#include "common/ram_device.h"
#include "common/stub_fm.h"
#include "common/tz_switch.h"
#include "cpu_periph/rtc.h"
#include "cpu_periph/rtt.h"
#include "cpu_periph/scr.h"
#include "platform/pv_components.h"

namespace PRCMU_NMS {

using C = Component__periph_prcmu;

namespace {

constexpr sg::PortDirection kSlave = sg::PortDirection::Slave;
constexpr sg::PortDirection kMaster = sg::PortDirection::Master;

// The exported ports, in publishing order.
constexpr OwnedPort kExported[] = {
    {"pvbus", kSlave, PortProto::PVBus, 1},
    {"clk_32k", kSlave, PortProto::ClockSignal, 1},
    {"RTC_rtcintr", kMaster, PortProto::Signal, 1},
    {"RTC_rttintr", kMaster, PortProto::Signal, 1},
    {"RTC_rtuintr", kMaster, PortProto::Signal, 1},
    {"RTT0_intr", kMaster, PortProto::Signal, 1},
    {"RTT1_intr", kMaster, PortProto::Signal, 1},
    {"SCR_R0SIZE", kMaster, PortProto::Value, 1},
    {"SCR_R2SIZE", kMaster, PortProto::Value, 1},
    {"crypt_key", kMaster, PortProto::Value, 8},
    {"dec_prot_ctrl", kMaster, PortProto::TZSwitchControl, 32},
    {"sram_prot_sig", kMaster, PortProto::Signal, 4},
    {"sram_prot_ctrl", kMaster, PortProto::TZSwitchControl, 4},
    {"backup_ram_ctrl", kMaster, PortProto::TZSwitchControl, 1},
    {"power", kSlave, PortProto::Voltage, 1},
    {"clk_rtc", kSlave, PortProto::Frequency, 1},
    {"pclk_rtc", kSlave, PortProto::Frequency, 1},
    {"pclk_rtt0", kSlave, PortProto::Frequency, 1},
    {"pclk_rtt1", kSlave, PortProto::Frequency, 1},
    {"rtc_resetn", kSlave, PortProto::Signal, 1},
    {"rtt0_resetn", kSlave, PortProto::Signal, 1},
    {"rtt1_resetn", kSlave, PortProto::Signal, 1},
};

// The decoder's windows, in the order they are opened.
constexpr WindowRow kWindows[] = {
    {"pvbusdecoder", 0xB06000, 0xBFFFFF, "reserved", "pvbus_s", 0x00000, 0xF9FFF},
    {"pvbusdecoder", 0xB05000, 0xB05FFF, "TZS_SCR_FUSES", "pvbus_input", 0x000, 0xFFF},
    {"pvbusdecoder", 0xB04000, 0xB04FFF, "RTC", "pvbus", 0x000, 0xFFF},
    {"pvbusdecoder", 0xB03000, 0xB03FFF, "TZS_RTT1", "pvbus_input", 0x000, 0xFFF},
    {"pvbusdecoder", 0xB02000, 0xB02FFF, "TZS_RTT0", "pvbus_input", 0x000, 0xFFF},
    {"pvbusdecoder", 0xB00400, 0xB01FFF, "reserved", "pvbus_s", 0x0000, 0x1BFF},
    {"pvbusdecoder", 0xB00000, 0xB003FF, "TZS_BackupRAM", "pvbus_input", 0x000, 0x3FF},
    {"pvbusdecoder", 0x000000, 0xAFFFFF, "DAP", "pvbus_s", 0x000000, 0xAFFFFF},
};

// The joins in the order they are made: the bus input first, then the
// switches, timers, real-time clock and secure control registers.  Entries 9
// and 10 of the decoder protection reach the timer switches and, beside them,
// the exported entries.
const ConnectionRow kConnections[] = {
    {"", "pvbus", 0, "pvbusdecoder", "pvbus_s", 0},
    // The backup RAM.
    {"TZS_BackupRAM", "pvbus_port_a", 0, "BackupRAM", "pvbus", 0},
    {"TZS_BackupRAM", "pvbus_port_b", 0, "reserved_BackupRAM", "pvbus_s", 0},
    {"", "backup_ram_ctrl", 0, "TZS_BackupRAM", "control", 0},
    // The timers' inputs.
    {"", "power", 0, "RTT0", "ip_power", 0},
    {"", "power", 0, "RTT1", "ip_power", 0},
    {"", "pclk_rtt0", 0, "RTT0", "ip_bus_clk", 0},
    {"", "pclk_rtt1", 0, "RTT1", "ip_bus_clk", 0},
    {"", "clk_32k", 0, "RTT0", "clock", 0},
    {"", "clk_32k", 0, "RTT1", "clock", 0},
    {"", "rtt0_resetn", 0, "RTT0", "ip_resetn", 0},
    {"", "rtt1_resetn", 0, "RTT1", "ip_resetn", 0},
    // The timers behind their switches, which the decoder protection routes.
    {"TZS_RTT0", "pvbus_port_a", 0, "RTT0", "pvbus", 0},
    {"TZS_RTT1", "pvbus_port_a", 0, "RTT1", "pvbus", 0},
    {"SCR", "dec_prot_ctrl", 9, "TZS_RTT0", "control", 0},
    {"SCR", "dec_prot_ctrl", 10, "TZS_RTT1", "control", 0},
    {"RTT0", "intr", 0, "", "RTT0_intr", 0},
    {"RTT1", "intr", 0, "", "RTT1_intr", 0},
    // The real-time clock.
    {"", "power", 0, "RTC", "ip_power", 0},
    {"", "rtc_resetn", 0, "RTC", "ip_resetn", 0},
    {"", "clk_rtc", 0, "RTC", "ip_ker_clk", 0},
    {"", "pclk_rtc", 0, "RTC", "ip_bus_clk", 0},
    {"", "clk_32k", 0, "RTC", "clock", 0},
    {"RTC", "rtcintr", 0, "", "RTC_rtcintr", 0},
    {"RTC", "rttintr", 0, "", "RTC_rttintr", 0},
    {"RTC", "rtuintr", 0, "", "RTC_rtuintr", 0},
    // The secure control registers.
    {"", "power", 0, "SCR", "ip_power", 0},
    {"TZS_SCR_FUSES", "pvbus_port_a", 0, "SCR", "pvbus_s", 0},
    {"SCR", "dec_prot_ctrl", 0, "", "dec_prot_ctrl", 0, 32},
    {"SCR", "sram_prot_sig", 0, "", "sram_prot_sig", 0, 4},
    {"SCR", "sram_prot_ctrl", 0, "", "sram_prot_ctrl", 0, 4},
    {"SCR", "crypt_key", 0, "", "crypt_key", 0, 8},
    {"SCR", "SCR_R0SIZE", 0, "", "SCR_R0SIZE", 0},
    {"SCR", "SCR_R2SIZE", 0, "", "SCR_R2SIZE", 0},
    {"", "clk_32k", 0, "SCR", "clk_32k", 0},
};

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("periph_prcmu");
    t.params = {{"scr_secure", &C::scr_secure}};
    t.ports = P::owned_rows(kExported);
    t.connections.assign(std::begin(kConnections), std::end(kConnections));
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
