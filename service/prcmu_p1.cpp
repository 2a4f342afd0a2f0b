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

constexpr sg::PortDirection kSlave = sg::PortDirection::Slave;
constexpr sg::PortDirection kMaster = sg::PortDirection::Master;

// The exported ports, in publishing order.
const OwnedPort kExported[] = {
    {"clk_32k", kSlave, PortProto::ClockSignal, 1},
    {"tcomp_clk", kSlave, PortProto::Frequency, 1},
    {"saattn_clk", kSlave, PortProto::Frequency, 1},
    {"tbm_clk_func", kSlave, PortProto::Frequency, 1},
    {"tbm_clk_tnd", kSlave, PortProto::Frequency, 1},
    {"tbm_hclks_func", kSlave, PortProto::Frequency, 1},
    {"tbm_hclks_tnd", kSlave, PortProto::Frequency, 1},
    {"rng_hclk", kSlave, PortProto::Frequency, 1},
    {"rng_ker_clk", kSlave, PortProto::Frequency, 1},
    {"rng_disable", kSlave, PortProto::Signal, 1},
    {"secd_wdg_busclk", kSlave, PortProto::Frequency, 1},
    {"secd_wdg_timeout", kMaster, PortProto::Signal, 1},
    {"secd_wdg_rstoutn", kMaster, PortProto::Signal, 1},
    {"pvbus", kSlave, PortProto::PVBus, 1},
    {"export_DDRCTRL_m", kMaster, PortProto::PVBus, 1},
    {"power", kSlave, PortProto::Voltage, 1},
    {"tbm_ctrl", kSlave, PortProto::Signal, 8},
    {"tbm_it", kMaster, PortProto::Signal, 8},
    {"TBM_intr", kMaster, PortProto::Signal, 1},
    {"TBM_count", kMaster, PortProto::Value_64, 1},
    {"TBM_countv", kMaster, PortProto::Signal, 1},
    {"tbm_tnd_it", kMaster, PortProto::Signal, 8},
    {"TBM_TND_intr", kMaster, PortProto::Signal, 1},
    {"TBM_TND_count", kMaster, PortProto::Value_64, 1},
    {"TBM_TND_countv", kMaster, PortProto::Signal, 1},
    {"RNG_tzsc", kSlave, PortProto::TZSwitchControl, 1},
    {"rng_resetn", kSlave, PortProto::Signal, 1},
    {"attn_int_phase1", kMaster, PortProto::Signal, 1},
    {"attn_int_phase3", kMaster, PortProto::Signal, 1},
    {"attn_ack", kMaster, PortProto::Signal, 1},
    {"attn_data", kSlave, PortProto::Value, 1},
    {"attn_req", kSlave, PortProto::Signal, 1},
    {"swedu_state", kSlave, PortProto::Signal, 512},
    {"swedu_intr", kMaster, PortProto::Signal, 32},
};

// A window of the decoder, rebased: the target sees it from offset 0.
constexpr WindowRow window(uint64_t first, uint64_t last, const char* target, const char* port) {
  return WindowRow{"pvbusdecoder", first, last, target, port, 0, last - first};
}

// The decoder's windows, in the order they are laid; together they cover
// 0x00000 - 0x7FFFF, the first 4 KiB leaving the assembly.
const WindowRow kWindows[] = {
    window(0x0C000, 0x7FFFF, "reserved", "pvbus_s"),
    window(0x0B000, 0x0BFFF, "AHB_GP_BUS_1", "pvbus_s"),
    window(0x0A000, 0x0AFFF, "TZS_RNG", "pvbus_input"),
    window(0x09000, 0x09FFF, "SWEDU_SS", "pvbus_s"),
    window(0x08000, 0x08FFF, "IPC", "pvbus_s"),
    window(0x07000, 0x07FFF, "reserved", "pvbus_s"),
    window(0x06000, 0x06FFF, "SAATTN", "pvbus_s"),
    window(0x05000, 0x05FFF, "SECD_WDG", "pvbus_s"),
    window(0x04000, 0x04FFF, "TBM_TND", "pvbus_s"),
    window(0x03000, 0x03FFF, "TCOMP", "pvbus_s"),
    window(0x02000, 0x02FFF, "TBM_FUNC", "pvbus_s"),
    window(0x01000, 0x01FFF, "reserved", "pvbus_s"),
    window(0x00000, 0x00FFF, "", "export_DDRCTRL_m"),
};

// A time base, its OR gate and the exported ports that carry its outputs.
struct TimeBase {
  const char* tbm;
  const char* or_gate;
  const char* intr;
  const char* count;
  const char* countv;
  const char* it;
};
const TimeBase kTimeBases[] = {
    {"TBM_FUNC", "OrGateTBM_FUNC", "TBM_intr", "TBM_count", "TBM_countv", "tbm_it"},
    {"TBM_TND", "OrGateTBM_TND", "TBM_TND_intr", "TBM_TND_count", "TBM_TND_countv", "tbm_tnd_it"},
};

void add_time_base(std::vector<ConnectionRow>& out, const TimeBase& t) {
  const ConnectionRow rows[] = {
      {"", "clk_32k", 0, t.tbm, "clk_in", 0},
      {t.tbm, "wake_Up_IRQ", 0, t.or_gate, "input", 0, 8},
      {t.or_gate, "output", 0, "", t.intr, 0},
      {t.tbm, "counter_value", 0, "", t.count, 0},
      {t.tbm, "counter_valid", 0, "", t.countv, 0},
      {t.tbm, "wake_Up_IRQ", 0, "", t.it, 0, 8},
      {"", "tbm_ctrl", 0, t.tbm, "primary_clock_acknowledge", 0},
      {"", "tbm_ctrl", 1, t.tbm, "TIME_STOP", 0},
      {"", "tbm_ctrl", 4, t.tbm, "Time_req", 0, 4},
  };
  out.insert(out.end(), std::begin(rows), std::end(rows));
}

// The connections after the bus input and the time bases, in the order they are made.
const ConnectionRow kConnections[] = {
    {"", "power", 0, "TCOMP", "ip_power", 0},
    {"", "tcomp_clk", 0, "TCOMP", "ip_bus_clk", 0},
    {"", "clk_32k", 0, "SECD_WDG", "count_clk", 0},
    {"SECD_WDG", "time_out", 0, "", "secd_wdg_timeout", 0},
    {"SECD_WDG", "rst_outn", 0, "", "secd_wdg_rstoutn", 0},
    {"", "power", 0, "SAATTN", "ip_power", 0},
    {"", "saattn_clk", 0, "SAATTN", "ip_bus_clk", 0},
    {"SAATTN", "int_phase1", 0, "", "attn_int_phase1", 0},
    {"SAATTN", "int_phase3", 0, "", "attn_int_phase3", 0},
    {"", "attn_data", 0, "SAATTN", "attn_data", 0},
    {"", "attn_req", 0, "SAATTN", "attn_req", 0},
    {"SAATTN", "attn_ack", 0, "", "attn_ack", 0},
    {"", "power", 0, "RNG", "ip_power", 0},
    {"", "rng_resetn", 0, "RNG", "ip_resetn", 0},
    {"", "rng_ker_clk", 0, "RNG", "ip_ker_clk", 0},
    {"", "rng_hclk", 0, "RNG", "ip_bus_clk", 0},
    {"", "rng_disable", 0, "RNG", "disable", 0},
    {"TZS_RNG", "pvbus_port_a", 0, "RNG", "pvbus_s", 0},
    {"", "RNG_tzsc", 0, "TZS_RNG", "control", 0},
    {"SWEDU_SS", "swedu_intr", 0, "", "swedu_intr", 0, 16},
    {"", "swedu_state", 0, "SWEDU_SS", "swedu_state", 0, 512},
    // Wake-up input 137 (unit 4, input 9) also follows the functional time
    // base's primary clock request.
    {"TBM_FUNC", "primary_clock_request", 0, "SWEDU_SS", "swedu_state", 137},
};

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("prcmu_p1");
    t.ports = Ports<C>::owned_rows(kExported);
    t.connections.push_back({"", "pvbus", 0, "pvbusdecoder", "pvbus_s", 0});
    for (const TimeBase& tb : kTimeBases) add_time_base(t.connections, tb);
    append_rows(t.connections, kConnections);
    t.windows.assign(std::begin(kWindows), std::end(kWindows));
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
