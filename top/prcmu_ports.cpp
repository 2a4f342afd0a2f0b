// The top's published ports and the joins between its children: the port
// table (with the child ports each published port passes through to), the
// lines between the assemblies and the hub, the hub's interrupt map and the
// wake-up event map of prcmu_p1.
#include <cstring>

#include "top/prcmu_tables.h"

namespace PRCMU_NMS {
namespace top_tables {
namespace {

// Direction is that of the published port as seen from outside the top. A slave is normally driven
// from outside into a child and a master by a child towards the outside; append_inside_joins turns
// this into source and target.
constexpr sg::PortDirection kSlave = sg::PortDirection::Slave;
constexpr sg::PortDirection kMaster = sg::PortDirection::Master;
constexpr PortProto kSignal = PortProto::Signal;
constexpr PortProto kValue = PortProto::Value;
constexpr PortProto kFrequency = PortProto::Frequency;
// Not interchangeable with kFrequency: the row carries the protocol as given, and nothing here
// converts between the two. The rows dma_clk, hva_clk, svid_caspel_clk and sia_clk use this one.
constexpr PortProto kTlmFrequency = PortProto::tlm_frequency;

// Describes one child port behind a published port. The meaning of n depends on map: Offset adds
// it to the element index, AllOf takes it as the number of child elements, and Same ignores it.
// The default of 0 therefore suits Same, but with AllOf it would produce no join at all.
constexpr InsideJoin to(const char* child, const char* port, IndexMap map = IndexMap::Same, unsigned n = 0) {
  InsideJoin j{};
  // Only the pointer is kept, so the name must live as long as the table does; the rows pass
  // string literals. A null child marks an empty slot, which is why a real join must always name
  // one.
  j.child = child;
  j.port = port;
  j.map = map;
  j.n = n;
  return j;
}

// Makes a table row with up to four inside joins. Arguments left out become empty joins with a
// null child, and append_inside_joins stops at the first of these, so joins have to be given from
// a onwards without a gap. clk_32k fills three slots and power all four; a port with a fifth child
// would need a further argument and slot.
constexpr PublishedPortRow row(const char* name, sg::PortDirection direction, PortProto protocol, unsigned count,
                               InsideJoin a = {}, InsideJoin b = {}, InsideJoin c = {}, InsideJoin d = {}) {
  // The empty braces give every field a defined start, including reversed and own, which this
  // function does not set; the wrappers below do that.
  PublishedPortRow r{};
  r.name = name;
  r.direction = direction;
  // The protocol also decides how connection_rows treats the row: its general loop joins every row
  // that is not PVBus, while a PVBus row is joined only where it is asked for by name.
  r.protocol = protocol;
  r.count = count;
  r.inside[0] = a;
  r.inside[1] = b;
  r.inside[2] = c;
  r.inside[3] = d;
  return r;
}

// A master joined to the port of prcmu_p2 of the same name, element by element.
constexpr PublishedPortRow p2_out(const char* name, PortProto protocol, unsigned count = 1) {
  // The one name serves for both ends, so this helper fits only where they agree. sem_to_a53_it,
  // fed by the child port it_sem, has to be written out with row(). For a53_resetn the count of 32
  // joins elements 0 to 31 of the child to the same elements outside.
  return row(name, kMaster, protocol, count, to("prcmu_p2", name));
}

// Turns round the flow of a row's joins without touching its published direction. ioctrl_0_alt is
// published as a master, yet its joins run from the outside to prcmu_p2; ioctrl_0_intr_in is
// published as a slave, yet its join runs from prcmu_p2 to the outside. The row is taken by value,
// so the change is made to a copy and the call can wrap row() or p2_out().
constexpr PublishedPortRow reversed(PublishedPortRow r) {
  r.reversed = true;
  return r;
}

// Marks a port whose behaviour belongs to the top itself. The flag does not influence the joins:
// pvdg_prcmu_caf, the row that carries it, gets none because it names no child.
constexpr PublishedPortRow own(PublishedPortRow r) {
  r.own = true;
  return r;
}

}  // namespace

// In publishing order.  Rows without an inside join are joined by the address
// map (pvbus_m, export_CAF_registers_m), by the wake-up map (the event inputs
// of prcmu_p1), by nothing (remapclear), or carry the top's own behaviour.
const PublishedPortRow kPublishedPorts[] = {
    row("clk_in", kSlave, PortProto::ClockSignal, 1, to("M4_HUB", "clk_in")),
    row("pvbus_s", kSlave, PortProto::PVBus, 1, to("security", "pvbus_s")),
    row("dma_s", kSlave, PortProto::PVBus, 1, to("M4_HUB", "dma_s")),
    row("pvbus_m", kMaster, PortProto::PVBus, 1),
    row("export_CAF_registers_m", kMaster, PortProto::PVBus, 1),
    row("export_DDRCTRL_m", kMaster, PortProto::PVBus, 1, to("prcmu_p1", "export_DDRCTRL_m")),
    row("m4_irq", kSlave, kSignal, 240, to("M4_HUB", "m4_irq")),
    row("sensoraudio_cm4_sleeping", kSlave, kSignal, 1),
    row("sensoraudio_cm4_sleepdeep", kSlave, kSignal, 1),
    row("clk_32k", kSlave, PortProto::ClockSignal, 1, to("prcmu_p1", "clk_32k"), to("prcmu_p2", "clk_32k"),
        to("periph_prcmu", "clk_32k")),
    row("remapclear", kMaster, kValue, 1),
    row("pend2sass", kMaster, kSignal, 8, to("M4_HUB", "ipc_int_out")),
    row("pend2host", kMaster, kSignal, 8, to("M4_HUB", "ipc_int_out", IndexMap::Offset, 8)),
    row("TBM_count", kMaster, PortProto::Value_64, 1, to("prcmu_p1", "TBM_count")),
    row("TBM_countv", kMaster, kSignal, 1, to("prcmu_p1", "TBM_countv")),
    row("tbm_it", kMaster, kSignal, 8, to("prcmu_p1", "tbm_it")),
    row("attn_data", kSlave, kValue, 1, to("prcmu_p1", "attn_data")),
    row("attn_req", kSlave, kSignal, 1, to("prcmu_p1", "attn_req")),
    row("attn_ack", kMaster, kSignal, 1, to("prcmu_p1", "attn_ack")),
    p2_out("a53_resetn", kSignal, 32),
    p2_out("ape_resetn", kSignal, 32),
    p2_out("ape2_resetn", kSignal, 32),
    p2_out("gpio_resetn", kSignal, 32),
    p2_out("dsi_sw_reset", kSignal, 32),
    p2_out("sec_mbox_it", kSignal, 4),
    p2_out("mbox_cpu_it", kSignal, 8),
    p2_out("arm_fiq", kSignal, 4),
    p2_out("arm_irq", kSignal, 4),
    row("sem_to_a53_it", kMaster, kSignal, 1, to("prcmu_p2", "it_sem")),
    p2_out("ape_others_ss_sleep", kSignal),
    p2_out("ape_others_ss_stdby", kSignal),
    p2_out("hwi2c_intr", kSignal),
    p2_out("aon_ips_resetn", kSignal, 32),
    p2_out("svid_resetn", kSignal, 32),
    p2_out("aud_sen_resetn", kSignal, 32),
    p2_out("core_fct_resetn", kSignal, 32),
    p2_out("core_dbg_resetn", kSignal, 32),
    p2_out("prcmu_resetn", kSignal, 32),
    p2_out("non_secure_mem_initn", kSignal, 32),
    p2_out("ape_softrst", kSignal),
    reversed(p2_out("ioctrl_0_alt", kValue, 7)),
    p2_out("ioctrl_0_intr_out", kSignal),
    reversed(row("ioctrl_0_intr_in", kSlave, kSignal, 1, to("prcmu_p2", "ioctrl_0_intr_in"))),
    row("swedu_intr", kMaster, kSignal, 32, to("prcmu_p1", "swedu_intr")),
    p2_out("armclkfix", kFrequency),
    p2_out("cpu_pmb_clk", kFrequency),
    p2_out("uart_clk", kFrequency),
    p2_out("cam2_clk", kFrequency),
    p2_out("i2c_clk", kFrequency),
    p2_out("gpu_pmb_clk", kFrequency),
    p2_out("cam1_clk", kFrequency),
    p2_out("per1_clk", kFrequency),
    p2_out("per2_clk", kFrequency),
    p2_out("per3_clk", kFrequency),
    p2_out("secper_clk", kFrequency),
    p2_out("dsipll_src_clk", kFrequency),
    p2_out("socatclk", kFrequency),
    p2_out("mcde_dsilinkclk", kFrequency),
    p2_out("dma_clk", kTlmFrequency),
    p2_out("icn_highbw_ddr_clk", kFrequency),
    p2_out("icn_highbw_gpu_clk", kFrequency),
    p2_out("g1clk", kFrequency),
    p2_out("icn_lowlat_ddr_clk", kFrequency),
    p2_out("icn_periph_bl_clk", kFrequency),
    p2_out("icn_periph_br_clk", kFrequency),
    p2_out("icn_periph_tl_clk", kFrequency),
    p2_out("icn_periph_tr_clk", kFrequency),
    p2_out("icn_highbw_video_clk", kFrequency),
    p2_out("usb_ss_clk", kFrequency),
    p2_out("apeatbclkslow", kFrequency),
    p2_out("icn_highbw_multim1_clk", kFrequency),
    p2_out("icn_highbw_multim2_clk", kFrequency),
    p2_out("icn_prog_bl_clk", kFrequency),
    p2_out("icn_prog_br_clk", kFrequency),
    p2_out("icn_prog_tl_clk", kFrequency),
    p2_out("icn_prog_tr_clk", kFrequency),
    p2_out("svid_noc_clk", kFrequency),
    p2_out("apetraceclkin", kFrequency),
    p2_out("hva_clk", kTlmFrequency),
    p2_out("svid_caspel_clk", kTlmFrequency),
    p2_out("socapbclk", kFrequency),
    p2_out("sdmmc1_clk", kFrequency),
    p2_out("sdmmc2_clk", kFrequency),
    p2_out("sdmmc3_clk", kFrequency),
    p2_out("sdmmc4_clk", kFrequency),
    p2_out("sdmmc5_clk", kFrequency),
    p2_out("icn_highbw_dss_clk", kFrequency),
    p2_out("dsi_txesc_clk", kFrequency),
    p2_out("icn_prog_dss_clk", kFrequency),
    p2_out("pcm_i2s_perclk", kFrequency),
    p2_out("display_caspel_clk", kFrequency),
    p2_out("img_dsp_clk", kFrequency),
    p2_out("gc_ip_clk", kFrequency),
    p2_out("gc_ip_clken", kSignal),
    p2_out("adss_main_clk", kFrequency),
    p2_out("sia_clk", kTlmFrequency),
    p2_out("sass_low_clk_1", kFrequency),
    p2_out("sass_low_clk_2", kFrequency),
    p2_out("sass_high_clk", kFrequency),
    p2_out("sass_high_divided_clk", kFrequency),
    p2_out("audio_low_clk_sel", kValue),
    p2_out("audio_high_clk_sel", kValue),
    p2_out("audio_hub_clk_sel", kValue),
    p2_out("audio_i2s1_clk_sel", kValue),
    p2_out("audio_i2s2_clk_sel", kValue),
    p2_out("audio_i2s3_clk_sel", kValue),
    p2_out("audio_i2s4_clk_sel", kValue),
    p2_out("sensor_cs_fclk_sel", kValue),
    p2_out("sensor_cs_high_sel", kValue),
    p2_out("sensor_cs_slow_sel", kValue),
    p2_out("hwi2c_clk", kFrequency),
    p2_out("hwi2c_sys_clk", kFrequency),
    p2_out("secd_wdg_busclk", kFrequency),
    p2_out("gpio_ctrl_clk", kFrequency),
    p2_out("hsi2c_clk", kFrequency),
    p2_out("hsi2c_sys_clk", kFrequency),
    p2_out("pclk_apb_gp_bus_1_ctrl", kFrequency),
    p2_out("pclk_pwl_ctrl", kFrequency),
    p2_out("hclk_ahb_gp_bus_1_ctrl", kFrequency),
    row("gpio_pwltrxd", kSlave, kValue, 1, to("prcmu_p2", "gpio_pwltrxd")),
    row("a53standbywfe", kSlave, kSignal, 4, to("prcmu_p2", "a53standbywfe")),
    row("a53standbywfi", kSlave, kSignal, 4, to("prcmu_p2", "a53standbywfi")),
    row("power", kSlave, PortProto::Voltage, 1, to("M4_HUB", "power"), to("prcmu_p1", "power"),
        to("prcmu_p2", "power"), to("periph_prcmu", "power")),
    row("vss_rss_it", kSlave, kSignal, 1),
    row("vss_rss_err_it", kSlave, kSignal, 1),
    row("dss_rss_it", kSlave, kSignal, 1),
    row("dss_rss_err_it", kSlave, kSignal, 1),
    row("RTT0_intr", kMaster, kSignal, 1, to("periph_prcmu", "RTT0_intr")),
    row("RTT1_intr", kMaster, kSignal, 1, to("periph_prcmu", "RTT1_intr")),
    row("RTC_rtcintr", kMaster, kSignal, 1, to("periph_prcmu", "RTC_rtcintr")),
    row("RTC_rttintr", kMaster, kSignal, 1, to("periph_prcmu", "RTC_rttintr")),
    row("RTC_rtuintr", kMaster, kSignal, 1, to("periph_prcmu", "RTC_rtuintr")),
    // The reset output of the watchdog, not its time-out line.
    row("secd_wdg_timeout", kMaster, kSignal, 1, to("prcmu_p1", "secd_wdg_rstoutn")),
    row("SCR_R0SIZE", kMaster, kValue, 1, to("periph_prcmu", "SCR_R0SIZE")),
    row("SCR_R2SIZE", kMaster, kValue, 1, to("periph_prcmu", "SCR_R2SIZE")),
    row("crypt_key", kMaster, kValue, 1, to("periph_prcmu", "crypt_key", IndexMap::AllOf, 8)),
    row("dec_prot_ctrl", kMaster, PortProto::TZSwitchControl, 32, to("periph_prcmu", "dec_prot_ctrl")),
    row("sram_prot_sig", kMaster, kSignal, 4, to("periph_prcmu", "sram_prot_sig")),
    row("sram_prot_ctrl", kMaster, PortProto::TZSwitchControl, 4, to("periph_prcmu", "sram_prot_ctrl")),
    own(row("pvdg_prcmu_caf", kSlave, kSignal, 1)),
};
// Taken from the array itself, so a new row is counted without further edits. It has to be
// computed here, where the full array is visible; the loops in the port list and in
// connection_rows run up to it.
const size_t kPublishedPortCount = sizeof kPublishedPorts / sizeof kPublishedPorts[0];

// Each row reads source child, port and first element, then target child, port and first element,
// then how many successive elements are joined. tbm_ctrl joins eight, 0 to 7, in one row. The two
// port names may differ, as rng_clk and rng_ker_clk do. A source may feed several targets:
// prcmu_resetn is published with 32 elements, and its elements 0, 1 and 2 also reset the rtc, rtt0
// and rtt1 inputs of periph_prcmu.
const ConnectionRow kCrossings[] = {
    {"prcmu_p2", "prcmu_resetn", 0, "periph_prcmu", "rtc_resetn", 0, 1},
    {"prcmu_p2", "prcmu_resetn", 1, "periph_prcmu", "rtt0_resetn", 0, 1},
    {"prcmu_p2", "prcmu_resetn", 2, "periph_prcmu", "rtt1_resetn", 0, 1},
    {"prcmu_p2", "clk_rtc", 0, "periph_prcmu", "clk_rtc", 0, 1},
    {"prcmu_p2", "pclk_rtc", 0, "periph_prcmu", "pclk_rtc", 0, 1},
    {"prcmu_p2", "pclk_rtt0", 0, "periph_prcmu", "pclk_rtt0", 0, 1},
    {"prcmu_p2", "pclk_rtt1", 0, "periph_prcmu", "pclk_rtt1", 0, 1},
    {"prcmu_p2", "rng_resetn", 0, "prcmu_p1", "rng_resetn", 0, 1},
    {"prcmu_p2", "tcomp_clk", 0, "prcmu_p1", "tcomp_clk", 0, 1},
    {"prcmu_p2", "rng_hclk", 0, "prcmu_p1", "rng_hclk", 0, 1},
    {"prcmu_p2", "rng_clk", 0, "prcmu_p1", "rng_ker_clk", 0, 1},
    {"prcmu_p2", "saattn_clk", 0, "prcmu_p1", "saattn_clk", 0, 1},
    {"prcmu_p2", "tbm_clk_func", 0, "prcmu_p1", "tbm_clk_func", 0, 1},
    {"prcmu_p2", "tbm_clk_tnd", 0, "prcmu_p1", "tbm_clk_tnd", 0, 1},
    {"prcmu_p2", "tbm_hclks_func", 0, "prcmu_p1", "tbm_hclks_func", 0, 1},
    {"prcmu_p2", "tbm_hclks_tnd", 0, "prcmu_p1", "tbm_hclks_tnd", 0, 1},
    {"prcmu_p2", "tbm_ctrl", 0, "prcmu_p1", "tbm_ctrl", 0, 8},
    {"prcmu_p2", "rng_disable", 0, "prcmu_p1", "rng_disable", 0, 1},
    {"prcmu_p2", "secd_wdg_busclk", 0, "prcmu_p1", "secd_wdg_busclk", 0, 1},
    {"periph_prcmu", "dec_prot_ctrl", 18, "prcmu_p1", "RNG_tzsc", 0, 1},
    {"prcmu_p2", "CM4_PORESETnS", 0, "M4_HUB", "po_reset_n", 0, 1},
    {"prcmu_p2", "CM4_SYSRESETn", 0, "M4_HUB", "sys_reset_n", 0, 1},
    {"prcmu_p1", "TBM_count", 0, "M4_HUB", "TBM_count", 0, 1},
    {"prcmu_p1", "TBM_countv", 0, "M4_HUB", "TBM_countv", 0, 1},
};
// connection_rows copies exactly this many rows, after the joins of the published ports and before
// the interrupt map.
const size_t kCrossingCount = sizeof kCrossings / sizeof kCrossings[0];

// Sources of M4_HUB.m4_irq besides the top's own m4_irq; indices not listed
// have no source inside.
const ConnectionRow kInterruptMap[] = {
    {"M4_HUB", "msg_readnot", 0, "M4_HUB", "m4_irq", 0, 16},
    {"M4_HUB", "m4_hub_tcomp_intr1", 0, "M4_HUB", "m4_irq", 16, 1},
    {"M4_HUB", "m4_hub_tcomp_intr2", 0, "M4_HUB", "m4_irq", 17, 1},
    {"M4_HUB", "m4_hub_tcomp_intr3", 0, "M4_HUB", "m4_irq", 18, 1},
    {"M4_HUB", "m4_hub_tcomp_intr4", 0, "M4_HUB", "m4_irq", 19, 1},
    {"M4_HUB", "hub_timer0_intr", 0, "M4_HUB", "m4_irq", 20, 1},
    {"M4_HUB", "hub_timer1_intr", 0, "M4_HUB", "m4_irq", 21, 1},
    {"M4_HUB", "hub_timer2_intr", 0, "M4_HUB", "m4_irq", 22, 1},
    {"prcmu_p2", "hwi2c_intr", 0, "M4_HUB", "m4_irq", 23, 1},
    {"prcmu_p2", "ape_softrst", 0, "M4_HUB", "m4_irq", 24, 1},
    {"prcmu_p2", "mbox_cm4_it", 0, "M4_HUB", "m4_irq", 25, 8},
    {"prcmu_p2", "cm4_sec_it", 0, "M4_HUB", "m4_irq", 33, 4},
    {"prcmu_p1", "swedu_intr", 0, "M4_HUB", "m4_irq", 48, 16},
    {"prcmu_p2", "ioctrl_0_intr_out", 0, "M4_HUB", "m4_irq", 107, 1},
    {"prcmu_p1", "tbm_it", 0, "M4_HUB", "m4_irq", 113, 6},
    {"prcmu_p1", "attn_int_phase1", 0, "M4_HUB", "m4_irq", 119, 1},
    {"prcmu_p1", "attn_int_phase3", 0, "M4_HUB", "m4_irq", 120, 1},
    {"prcmu_p2", "thsens_intr", 0, "M4_HUB", "m4_irq", 121, 1},
    {"prcmu_p1", "secd_wdg_timeout", 0, "M4_HUB", "m4_irq", 123, 1},
    {"prcmu_p1", "secd_wdg_rstoutn", 0, "M4_HUB", "m4_irq", 124, 1},
};
const size_t kInterruptMapCount = sizeof kInterruptMap / sizeof kInterruptMap[0];

// Wake-up event inputs of prcmu_p1 that the top feeds.
const ConnectionRow kWakeupMap[] = {
    {"prcmu_p1", "tbm_it", 0, "prcmu_p1", "swedu_state", 0, 6},
    {"prcmu_p2", "it_sem", 0, "prcmu_p1", "swedu_state", 6, 1},
    {"", "RTT0_intr", 0, "prcmu_p1", "swedu_state", 32, 1},
    {"", "RTT1_intr", 0, "prcmu_p1", "swedu_state", 33, 1},
    {"", "RTC_rtcintr", 0, "prcmu_p1", "swedu_state", 34, 1},
    {"", "RTC_rttintr", 0, "prcmu_p1", "swedu_state", 35, 1},
    {"", "RTC_rtuintr", 0, "prcmu_p1", "swedu_state", 36, 1},
    {"", "sensoraudio_cm4_sleeping", 0, "prcmu_p1", "swedu_state", 145, 1},
    {"", "sensoraudio_cm4_sleepdeep", 0, "prcmu_p1", "swedu_state", 146, 1},
    {"", "vss_rss_it", 0, "prcmu_p1", "swedu_state", 486, 1},
    {"", "vss_rss_err_it", 0, "prcmu_p1", "swedu_state", 487, 1},
    {"", "dss_rss_it", 0, "prcmu_p1", "swedu_state", 488, 1},
    {"", "dss_rss_err_it", 0, "prcmu_p1", "swedu_state", 489, 1},
};
// Rows with an empty source child start at a published port of the top. For RTT0_intr that port is
// a master which periph_prcmu drives, so the event is tapped on its way out; for vss_rss_it it is
// an input without an inside join, and this map is what carries it to prcmu_p1. The first row
// takes elements 0 to 5 of swedu_state, which is why it_sem follows at 6.
const size_t kWakeupMapCount = sizeof kWakeupMap / sizeof kWakeupMap[0];

// Expands one table row into connections of single elements and adds them at the end of out. It
// does not look for rows already there, so calling it twice for the same port would list its joins
// twice. connection_rows calls it by name for chosen PVBus ports and in a loop for all other
// protocols; a new PVBus port with an inside join therefore needs its own call there.
void append_inside_joins(const PublishedPortRow& row, std::vector<ConnectionRow>& out) {
  // The comparison works as an exclusive or. A plain slave gives true and a plain master false;
  // reversed swaps the two, so ioctrl_0_alt, a reversed master, gives true and ioctrl_0_intr_in, a
  // reversed slave, gives false.
  const bool from_outside = (row.direction == sg::PortDirection::Slave) != row.reversed;
  for (const InsideJoin& j : row.inside) {
    // Slots are filled from the front, so the first empty one ends the list. A row without any
    // join, such as pvbus_m, adds nothing.
    if (j.child == nullptr) break;
    for (unsigned i = 0; i < row.count; ++i) {
      // This start is the mapping for Same: element i outside meets element i of the child, one to
      // one.
      unsigned first = i, count = 1;
      // pend2host has 8 elements and n = 8, so its elements 0 to 7 meet 8 to 15 of ipc_int_out;
      // pend2sass takes 0 to 7 of the same child port.
      if (j.map == IndexMap::Offset) first = i + j.n;
      // crypt_key has one element and n = 8, so child elements 0 to 7 all join element 0 outside,
      // in eight rows. Since first stays at i, this mapping is meant for a published port with a
      // single element.
      if (j.map == IndexMap::AllOf) count = j.n;
      for (unsigned k = first; k < first + count; ++k) {
        // A connection row names its source first and its target second, and an empty child name
        // stands for the top itself. Only the order of the two ends differs between the branches;
        // i stays with the published port and k with the child.
        if (from_outside)
          out.push_back({"", row.name, i, j.child, j.port, k});
        else
          out.push_back({j.child, j.port, k, "", row.name, i});
      }
    }
  }
}

}  // namespace top_tables
}  // namespace PRCMU_NMS
