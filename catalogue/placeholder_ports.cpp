#include <cstring>

#include "catalogue/placeholders.h"

namespace PRCMU_NMS {
namespace {

constexpr sg::PortDirection kSlave = sg::PortDirection::Slave;
constexpr sg::PortDirection kMaster = sg::PortDirection::Master;

// One published port; a count above 1 makes an array published by index.
constexpr PlaceholderPort port(const char* name, sg::PortDirection direction, PortProto protocol, unsigned count = 1) {
  return PlaceholderPort{name, direction, protocol, count};
}

// The CPU-only peripheral assembly.
const PlaceholderPort kPeriphPrcmuPorts[] = {
    port("pvbus", kSlave, PortProto::PVBus),
    port("power", kSlave, PortProto::Voltage),
    port("clk_32k", kSlave, PortProto::ClockSignal),
    port("clk_rtc", kSlave, PortProto::Frequency),
    port("pclk_rtc", kSlave, PortProto::Frequency),
    port("pclk_rtt0", kSlave, PortProto::Frequency),
    port("pclk_rtt1", kSlave, PortProto::Frequency),
    port("rtc_resetn", kSlave, PortProto::Signal),
    port("rtt0_resetn", kSlave, PortProto::Signal),
    port("rtt1_resetn", kSlave, PortProto::Signal),
    port("RTC_rtcintr", kMaster, PortProto::Signal),
    port("RTC_rttintr", kMaster, PortProto::Signal),
    port("RTC_rtuintr", kMaster, PortProto::Signal),
    port("RTT0_intr", kMaster, PortProto::Signal),
    port("RTT1_intr", kMaster, PortProto::Signal),
    port("SCR_R0SIZE", kMaster, PortProto::Value),
    port("SCR_R2SIZE", kMaster, PortProto::Value),
    port("crypt_key", kMaster, PortProto::Value, 8),
    port("dec_prot_ctrl", kMaster, PortProto::TZSwitchControl, 32),
    port("sram_prot_sig", kMaster, PortProto::Signal, 4),
    port("sram_prot_ctrl", kMaster, PortProto::TZSwitchControl, 4),
    port("backup_ram_ctrl", kMaster, PortProto::TZSwitchControl),
};

// The time base module, in its publishing order.
const PlaceholderPort kTbmPorts[] = {
    port("clk_in", kSlave, PortProto::ClockSignal),
    port("HCLK_DIV_g", kMaster, PortProto::ClockSignal),
    port("TIME_STOP", kSlave, PortProto::Signal),
    port("pvbus_s", kSlave, PortProto::PVBus),
    port("prcc_kernel_resetn", kSlave, PortProto::Signal),
    port("prcmu_power", kSlave, PortProto::Voltage),
    port("counter_valid", kMaster, PortProto::Signal),
    port("wake_Up_IRQ", kMaster, PortProto::Signal, 8),
    port("Time_req", kSlave, PortProto::Signal, 32),
    port("CNTR_32K_bin2gray", kMaster, PortProto::Value_64),
    port("CNTR_VAL_bin2gray", kMaster, PortProto::Value_64),
    port("counter_value", kMaster, PortProto::Value_64),
    port("primary_clock_request", kMaster, PortProto::Signal),
    port("primary_clock_acknowledge", kSlave, PortProto::Signal),
};

// The time comparator module, in its publishing order.
const PlaceholderPort kTcompPorts[] = {
    port("ip_bus_clk", kSlave, PortProto::Frequency),
    port("ip_resetn", kSlave, PortProto::Signal),
    port("ip_power", kSlave, PortProto::Voltage),
    port("tbm_counter_value", kSlave, PortProto::Value_64),
    port("tbm_counter_valid", kSlave, PortProto::Signal),
    port("Timer_int_1", kMaster, PortProto::Signal),
    port("Timer_int_2", kMaster, PortProto::Signal),
    port("Timer_int_3", kMaster, PortProto::Signal),
    port("Timer_int_4", kMaster, PortProto::Signal),
    port("pvbus_s", kSlave, PortProto::PVBus),
};

template <size_t N>
std::vector<PlaceholderPort> table(const PlaceholderPort (&ports)[N]) {
  return std::vector<PlaceholderPort>(ports, ports + N);
}

}  // namespace

// The assemblies publish the ports that the top joins (and those it leaves
// open), and the time base and time comparator those that their assembly
// wires, until their own components replace them; the other placeholders
// publish none.
std::vector<PlaceholderPort> placeholder_ports(const char* type) {
  if (type == nullptr) return {};
  if (std::strcmp(type, "periph_prcmu") == 0) return table(kPeriphPrcmuPorts);
  if (std::strcmp(type, "tbm") == 0) return table(kTbmPorts);
  if (std::strcmp(type, "tcomp") == 0) return table(kTcompPorts);
  return {};
}

}  // namespace PRCMU_NMS
