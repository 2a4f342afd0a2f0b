/*
 * Describes an assembly of ten children as data: which outside ports reach which child, which
 * children feed each other, and where each child sits in the address map. A bus access enters at
 * pvbus, goes to pvbusdecoder and leaves through the window that covers its address, while
 * signals, clocks and values bypass the decoder over pass-through ports or direct lines. The
 * constant tables hold these facts, and rows() gathers them once into one table for the skeleton
 * base class. Children and their ports are named by strings, so a rename has to be carried through
 * each table that mentions it.
 */
#include "shared_periph/prcmu_p2.h"

#include "clock_reset/pmb.h"
#include "clock_reset/prcmu_clkctrl.h"
#include "clock_reset/prcmu_reset_ctrl.h"
#include "common/stub_fm.h"
#include "platform/pv_components.h"
#include "prcmu_reg/prcmu_reg.h"
#include "shared_periph/icn_tracker.h"
#include "shared_periph/ioctrl.h"
#include "shared_periph/pwl.h"
#include "shared_periph/thsens.h"

namespace PRCMU_NMS {

namespace {

using C = Component__prcmu_p2;

// Signal rows carry levels such as resets, interrupts and standby lines. Elements of one child
// array can go to several places: PRCMU_REG's aon_ips_resetn leaves as a 32-element port, its
// element 15 leaves again as rng_resetn, and its element 9 drives the PWL's ip_resetn. Renumbering
// that array would therefore touch all three. Protocols that occur in a single row, such as PVBus,
// Voltage and TAC, have no short name here.
constexpr PortProto kSignal = PortProto::Signal;
// Value rows carry a number rather than a level. ioctrl_0_alt is 7 wide because ioctrl_alternate
// has one element for each of the functions A to G, so element 2 announces the lines handed to
// function C. gpio_pwltrxd is the one row of this kind that comes in; it ends at the PWL's
// gpio_trxd.
constexpr PortProto kValue = PortProto::Value;
// Frequency rows publish clock outputs of CLK_CTRL. Two of them are used inside the assembly as
// well: pclk_apb_gp_bus_1_ctrl is the bus clock of PWL and ICN_TRACKER, and pclk_pwl_ctrl is
// joined to the PWL's ip_ker_clk. Their child port names thus stand in both kPorts and
// kBetweenChildren and must stay equal. clk_32k is not of this kind but a ClockSignal, which the
// PWL's timer counts.
constexpr PortProto kFrequency = PortProto::Frequency;
// Four clock outputs use this protocol instead of Frequency: dma_clk, hva_clk, svid_caspel_clk and
// sia_clk. A similar name is no guide, since display_caspel_clk is a plain Frequency; take the
// protocol of a new row from the child's port.
constexpr PortProto kTlmFrequency = PortProto::tlm_frequency;

// The published ports in publishing order, each with the child ports it
// passes through to; most outputs of the register file and of the clock
// controller keep their child port's name.
const PassThroughPort kPorts[] = {
    published_output("m4_cid_val", kValue, 1, inside("PRCMU_REG", "m4_cid_val")),
    // The register file's clk_in is joined from the register file's side.
    published_input("clk_32k", PortProto::ClockSignal, 1, inside("PWL", "CLK32K"),
                    inside("PRCMU_REG", "clk_in").made_from_child()),
    published_output("ioctrl_0_alt", kValue, 7, inside("IOCTRL_0", "ioctrl_alternate")),
    published_input("ioctrl_0_intr_in", kSignal, 1, inside("IOCTRL_0", "intr_in")),
    published_output("ioctrl_0_intr_out", kSignal, 1, inside("IOCTRL_0", "intr_out")),
    published_input("pvbus", PortProto::PVBus, 1, inside("pvbusdecoder", "pvbus_s")),
    published_input("power", PortProto::Voltage, 1, inside("IOCTRL_0", "ip_power"), inside("PWL", "ip_power")),
    published_input("a53standbywfe", kSignal, 4, inside("PRCMU_REG", "a53standbywfe")),
    published_input("a53standbywfi", kSignal, 4, inside("PRCMU_REG", "a53standbywfi")),
    published_output("ape_others_ss_sleep", kSignal, 1, inside("PRCMU_REG", "ape_others_ss_sleep")),
    published_output("ape_others_ss_stdby", kSignal, 1, inside("PRCMU_REG", "ape_others_ss_stdby")),
    published_output("a53_resetn", kSignal, 32, inside("RST_CTRL", "a53_resetn")),
    published_output("ape_resetn", kSignal, 32, inside("RST_CTRL", "soc_resetn_1")),
    published_output("ape2_resetn", kSignal, 32, inside("RST_CTRL", "soc_resetn_2")),
    published_output("gpio_resetn", kSignal, 32, inside("RST_CTRL", "gpio_resetn")),
    published_output("dsi_sw_reset", kSignal, 32, inside("RST_CTRL", "dsi_sw_resetn")),
    published_output("sec_mbox_it", kSignal, 4, inside("PRCMU_REG", "sec_mbox_it")),
    published_output("cm4_sec_it", kSignal, 4, inside("PRCMU_REG", "cm4_sec_it")),
    published_output("mbox_cpu_it", kSignal, 8, inside("PRCMU_REG", "mbox_cpu_it")),
    published_output("arm_fiq", kSignal, 4, inside("PRCMU_REG", "arm_fiq")),
    published_output("arm_irq", kSignal, 4, inside("PRCMU_REG", "arm_irq")),
    published_output("mbox_cm4_it", kSignal, 8, inside("PRCMU_REG", "mbox_cm4_it")),
    published_output("tbm_ctrl", kSignal, 8, inside("PRCMU_REG", "tbm_ctrl")),
    published_output("it_sem", kSignal, 1, inside("PRCMU_REG", "it_sem")),
    published_output("hwi2c_intr", kSignal, 1, inside("PRCMU_REG", "hwi2c_intr")),
    published_output("aon_ips_resetn", kSignal, 32, inside("PRCMU_REG", "aon_ips_resetn")),
    published_output("svid_resetn", kSignal, 32),  // nothing inside drives it
    published_output("aud_sen_resetn", kSignal, 32, inside("RST_CTRL", "aud_sen_resetn")),
    published_output("core_fct_resetn", kSignal, 32, inside("RST_CTRL", "soc_resetn_3")),
    published_output("core_dbg_resetn", kSignal, 32),  // nothing inside drives it
    published_output("prcmu_resetn", kSignal, 32, inside("RST_CTRL", "prcmu_ss_resetn")),
    published_output("rng_resetn", kSignal, 1, inside("PRCMU_REG", "aon_ips_resetn").from_element(15)),
    published_output("non_secure_mem_initn", kSignal, 32, inside("RST_CTRL", "non_secure_mem_initn")),
    published_output("ape_softrst", kSignal, 1, inside("RST_CTRL", "ape_softrst")),
    published_output("CM4_PORESETnS", kSignal, 1, inside("PRCMU_REG", "CM4_PORESETnS")),
    published_output("CM4_SYSRESETn", kSignal, 1, inside("PRCMU_REG", "CM4_SYSRESETn")),
    published_output("CM4_DBGRESETn", kSignal, 1, inside("PRCMU_REG", "CM4_DBGRESETn")),
    published_output("tzprot_swedu", kSignal, 1, inside("PRCMU_REG", "tzprot_swedu")),
    published_output("tzprot_tcomp", kSignal, 1, inside("PRCMU_REG", "tzprot_tcomp")),
    published_output("tzprot_config_regs", kSignal, 1, inside("PRCMU_REG", "tzprot_config_regs")),
    published_output("tzprot_timer", kSignal, 1, inside("PRCMU_REG", "tzprot_timer")),
    published_output("thsens_intr", kSignal, 1, inside("THSENS_1", "intr")),
    published_output("rng_disable", kSignal, 1, inside("CLK_CTRL", "rng_disable")),
    published_output("armclkfix", kFrequency, 1, inside("CLK_CTRL", "armclkfix")),
    published_output("cpu_pmb_clk", kFrequency, 1, inside("CLK_CTRL", "cpu_pmb_clk")),
    published_output("uart_clk", kFrequency, 1, inside("CLK_CTRL", "uart_clk")),
    published_output("cam2_clk", kFrequency, 1, inside("CLK_CTRL", "cam2_clk")),
    published_output("i2c_clk", kFrequency, 1, inside("CLK_CTRL", "i2c_clk")),
    published_output("gpu_pmb_clk", kFrequency, 1, inside("CLK_CTRL", "gpu_pmb_clk")),
    published_output("cam1_clk", kFrequency, 1, inside("CLK_CTRL", "cam1_clk")),
    published_output("per1_clk", kFrequency, 1, inside("CLK_CTRL", "per1_clk")),
    published_output("per2_clk", kFrequency, 1, inside("CLK_CTRL", "per2_clk")),
    published_output("per3_clk", kFrequency, 1, inside("CLK_CTRL", "per3_clk")),
    published_output("secper_clk", kFrequency, 1, inside("CLK_CTRL", "secper_clk")),
    published_output("rng_clk", kFrequency, 1, inside("CLK_CTRL", "rng_clk")),
    published_output("dsipll_src_clk", kFrequency, 1, inside("CLK_CTRL", "dsipll_src_clk")),
    published_output("socatclk", kFrequency, 1, inside("CLK_CTRL", "socatclk")),
    published_output("mcde_dsilinkclk", kFrequency, 1, inside("CLK_CTRL", "mcde_dsilinkclk")),
    published_output("dma_clk", kTlmFrequency, 1, inside("CLK_CTRL", "dma_clk")),
    published_output("icn_highbw_ddr_clk", kFrequency, 1, inside("CLK_CTRL", "icn_highbw_ddr_clk")),
    published_output("icn_highbw_gpu_clk", kFrequency, 1, inside("CLK_CTRL", "icn_highbw_gpu_clk")),
    published_output("g1clk", kFrequency, 1, inside("CLK_CTRL", "g1clk")),
    published_output("icn_lowlat_ddr_clk", kFrequency, 1, inside("CLK_CTRL", "icn_lowlat_ddr_clk")),
    published_output("icn_periph_bl_clk", kFrequency, 1, inside("CLK_CTRL", "icn_periph_bl_clk")),
    published_output("icn_periph_br_clk", kFrequency, 1, inside("CLK_CTRL", "icn_periph_br_clk")),
    published_output("icn_periph_tl_clk", kFrequency, 1, inside("CLK_CTRL", "icn_periph_tl_clk")),
    published_output("icn_periph_tr_clk", kFrequency, 1, inside("CLK_CTRL", "icn_periph_tr_clk")),
    published_output("icn_highbw_video_clk", kFrequency, 1, inside("CLK_CTRL", "icn_highbw_video_clk")),
    published_output("usb_ss_clk", kFrequency, 1, inside("CLK_CTRL", "usb_ss_clk")),
    published_output("apeatbclkslow", kFrequency, 1, inside("CLK_CTRL", "apeatbclkslow")),
    published_output("icn_highbw_multim1_clk", kFrequency, 1, inside("CLK_CTRL", "icn_highbw_multim1_clk")),
    published_output("icn_highbw_multim2_clk", kFrequency, 1, inside("CLK_CTRL", "icn_highbw_multim2_clk")),
    published_output("icn_prog_bl_clk", kFrequency, 1, inside("CLK_CTRL", "icn_prog_bl_clk")),
    published_output("icn_prog_br_clk", kFrequency, 1, inside("CLK_CTRL", "icn_prog_br_clk")),
    published_output("icn_prog_tl_clk", kFrequency, 1, inside("CLK_CTRL", "icn_prog_tl_clk")),
    published_output("icn_prog_tr_clk", kFrequency, 1, inside("CLK_CTRL", "icn_prog_tr_clk")),
    published_output("svid_noc_clk", kFrequency, 1, inside("CLK_CTRL", "svid_noc_clk")),
    published_output("apetraceclkin", kFrequency, 1, inside("CLK_CTRL", "apetraceclkin")),
    published_output("hva_clk", kTlmFrequency, 1, inside("CLK_CTRL", "hva_clk")),
    published_output("svid_caspel_clk", kTlmFrequency, 1, inside("CLK_CTRL", "svid_caspel_clk")),
    published_output("socapbclk", kFrequency, 1, inside("CLK_CTRL", "socapbclk")),
    published_output("sdmmc1_clk", kFrequency, 1, inside("CLK_CTRL", "sdmmc1_clk")),
    published_output("sdmmc2_clk", kFrequency, 1, inside("CLK_CTRL", "sdmmc2_clk")),
    published_output("sdmmc3_clk", kFrequency, 1, inside("CLK_CTRL", "sdmmc3_clk")),
    published_output("sdmmc4_clk", kFrequency, 1, inside("CLK_CTRL", "sdmmc4_clk")),
    published_output("sdmmc5_clk", kFrequency, 1, inside("CLK_CTRL", "sdmmc5_clk")),
    published_output("icn_highbw_dss_clk", kFrequency, 1, inside("CLK_CTRL", "icn_highbw_dss_clk")),
    published_output("dsi_txesc_clk", kFrequency, 1, inside("CLK_CTRL", "dsi_txesc_clk")),
    published_output("icn_prog_dss_clk", kFrequency, 1, inside("CLK_CTRL", "icn_prog_dss_clk")),
    published_output("pcm_i2s_perclk", kFrequency, 1, inside("CLK_CTRL", "pcm_i2s_perclk")),
    published_output("display_caspel_clk", kFrequency, 1, inside("CLK_CTRL", "display_caspel_clk")),
    published_output("img_dsp_clk", kFrequency, 1, inside("CLK_CTRL", "img_dsp_clk")),
    published_output("gc_ip_clk", kFrequency, 1, inside("CLK_CTRL", "gc_ip_clk")),
    published_output("gc_ip_clken", kSignal, 1, inside("CLK_CTRL", "gc_ip_clken")),
    published_output("adss_main_clk", kFrequency, 1, inside("CLK_CTRL", "adss_main_clk")),
    published_output("sia_clk", kTlmFrequency, 1, inside("CLK_CTRL", "sia_clk")),
    published_output("sass_low_clk_1", kFrequency, 1, inside("CLK_CTRL", "sass_low_clk_1")),
    published_output("sass_low_clk_2", kFrequency, 1, inside("CLK_CTRL", "sass_low_clk_2")),
    published_output("sass_high_clk", kFrequency, 1, inside("CLK_CTRL", "sass_high_clk")),
    published_output("sass_high_divided_clk", kFrequency, 1, inside("CLK_CTRL", "sass_high_divided_clk")),
    published_output("audio_low_clk_sel", kValue, 1, inside("CLK_CTRL", "audio_low_clk_sel")),
    published_output("audio_high_clk_sel", kValue, 1, inside("CLK_CTRL", "audio_high_clk_sel")),
    published_output("audio_hub_clk_sel", kValue, 1, inside("CLK_CTRL", "audio_hub_clk_sel")),
    published_output("audio_i2s1_clk_sel", kValue, 1, inside("CLK_CTRL", "audio_i2s1_clk_sel")),
    published_output("audio_i2s2_clk_sel", kValue, 1, inside("CLK_CTRL", "audio_i2s2_clk_sel")),
    published_output("audio_i2s3_clk_sel", kValue, 1, inside("CLK_CTRL", "audio_i2s3_clk_sel")),
    published_output("audio_i2s4_clk_sel", kValue, 1, inside("CLK_CTRL", "audio_i2s4_clk_sel")),
    published_output("sensor_cs_fclk_sel", kValue, 1, inside("CLK_CTRL", "sensor_cs_fclk_sel")),
    published_output("sensor_cs_high_sel", kValue, 1, inside("CLK_CTRL", "sensor_cs_high_sel")),
    published_output("sensor_cs_slow_sel", kValue, 1, inside("CLK_CTRL", "sensor_cs_slow_sel")),
    published_output("tcomp_clk", kFrequency, 1, inside("CLK_CTRL", "tcomp_clk")),
    published_output("rng_hclk", kFrequency, 1, inside("CLK_CTRL", "rng_hclk")),
    published_output("saattn_clk", kFrequency, 1, inside("CLK_CTRL", "saattn_clk")),
    published_output("tbm_clk_func", kFrequency, 1, inside("CLK_CTRL", "tbm_clk_func")),
    published_output("tbm_clk_tnd", kFrequency, 1, inside("CLK_CTRL", "tbm_clk_tnd")),
    published_output("tbm_hclks_func", kFrequency, 1, inside("CLK_CTRL", "tbm_hclks_func")),
    published_output("tbm_hclks_tnd", kFrequency, 1, inside("CLK_CTRL", "tbm_hclks_tnd")),
    published_output("hwi2c_clk", kFrequency, 1, inside("CLK_CTRL", "hwi2c_clk")),
    published_output("hwi2c_sys_clk", kFrequency, 1, inside("CLK_CTRL", "hwi2c_sys_clk")),
    published_output("secd_wdg_busclk", kFrequency, 1, inside("CLK_CTRL", "secd_wdg_busclk")),
    published_output("gpio_ctrl_clk", kFrequency, 1, inside("CLK_CTRL", "gpio_ctrl_clk")),
    published_output("hsi2c_clk", kFrequency, 1, inside("CLK_CTRL", "hsi2c_clk")),
    published_output("hsi2c_sys_clk", kFrequency, 1, inside("CLK_CTRL", "hsi2c_sys_clk")),
    published_output("pclk_apb_gp_bus_1_ctrl", kFrequency, 1, inside("CLK_CTRL", "pclk_apb_gp_bus_1_ctrl")),
    published_output("pclk_pwl_ctrl", kFrequency, 1, inside("CLK_CTRL", "pclk_pwl_ctrl")),
    published_output("hclk_ahb_gp_bus_1_ctrl", kFrequency, 1, inside("CLK_CTRL", "hclk_ahb_gp_bus_1_ctrl")),
    published_output("clk_rtc", kFrequency, 1, inside("CLK_CTRL", "clk_rtc")),
    published_output("pclk_rtc", kFrequency, 1, inside("CLK_CTRL", "pclk_rtc")),
    published_output("pclk_rtt0", kFrequency, 1, inside("CLK_CTRL", "pclk_rtt0")),
    published_output("pclk_rtt1", kFrequency, 1, inside("CLK_CTRL", "pclk_rtt1")),
    published_input("gpio_pwltrxd", kValue, 1, inside("PWL", "gpio_trxd")),
    published_output("hwi2c_tac_m", PortProto::TAC, 1, inside("PRCMU_REG", "i2c_tac_m")),
};

// Lines between the children.
const ConnectionRow kBetweenChildren[] = {
    {"PRCMU_REG", "aon_ips_resetn", 9, "PWL", "ip_resetn", 0},
    {"CLK_CTRL", "pclk_apb_gp_bus_1_ctrl", 0, "PWL", "ip_bus_clk", 0},
    {"CLK_CTRL", "pclk_apb_gp_bus_1_ctrl", 0, "ICN_TRACKER", "ip_bus_clk", 0},
    {"CLK_CTRL", "pclk_pwl_ctrl", 0, "PWL", "ip_ker_clk", 0},
    {"PRCMU_REG", "prcm_spareout_sec_val", 0, "CLK_CTRL", "prcm_spareout_sec_val", 0},
};

// The decoder's windows in the order they are laid; the register file and
// the clock and reset controllers and the PMB see the assembly's offsets, the
// other targets their window's offsets from 0.
const WindowRow kWindows[] = {
    rebased_window("pvbusdecoder", 0x0c000, 0x7ffff, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x0b000, 0x0bfff, "ICN_TRACKER", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x0a000, 0x0afff, "IOCTRL_0", "pvbus"),
    rebased_window("pvbusdecoder", 0x09000, 0x09fff, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x08000, 0x08fff, "reserved", "pvbus_s"),
    rebased_window("pvbusdecoder", 0x07000, 0x07fff, "PWL", "pvbus"),
    rebased_window("pvbusdecoder", 0x06000, 0x06fff, "THSENS_1", "pvbus_s"),
    same_window("pvbusdecoder", 0x05000, 0x05fff, "PMB", "pvbus_s"),
    same_window("pvbusdecoder", 0x04000, 0x04fff, "RST_CTRL", "pvbus_s"),
    same_window("pvbusdecoder", 0x03000, 0x03fff, "CLK_CTRL", "pvbus_s"),
    same_window("pvbusdecoder", 0x00000, 0x02fff, "PRCMU_REG", "pvbus_s"),
};

}  // namespace

// The rows hold names and pointers to members, not addresses inside one object, so a single table
// serves all instances while each instance keeps its own parameter values. A change to the wiring
// is made in the constant tables above; a new child also needs its entry in t.expected.
const ComponentRows<C>& C::rows() {
  // The lambda runs at the first call only, and the language makes concurrent first callers wait
  // for it to finish. It lets the table be filled step by step and still be const afterwards.
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    // Each row pairs a parameter's name with the member that stores it. Without a value from
    // outside, the class defaults hold: ca53x4_start is 0xF and the other three are 0. verbose is
    // a 32-bit number here, although the GPIO controller keeps a bool under the same name.
    t.params = {{"verbose", &C::verbose},
                {"ca53x4_start", &C::ca53x4_start},
                {"prcmu_start", &C::prcmu_start},
                {"sass_start", &C::sass_start}};
    // Besides returning the port rows, this call receives the still empty t.connections to take
    // the joins to the children named by inside(). A port can have several inside ends or none:
    // power goes to both IOCTRL_0 and PWL, a53_resetn comes from one child port, and svid_resetn
    // can be bound from outside though no child is joined to it.
    t.ports = Ports<C>::pass_through_rows(kPorts, t.connections);
    // Comes after the line above, so that these lines follow the pass-through joins in the same
    // list. A row reads as source child, port and element, then target child, port and element:
    // the first one takes element 9 of the register file's aon_ips_resetn to element 0 of the
    // PWL's ip_resetn. A source that feeds two children, as pclk_apb_gp_bus_1_ctrl does, takes two
    // rows.
    append_rows(t.connections, kBetweenChildren);
    // The windows cover 0x00000 to 0x7ffff without gap or overlap, both ends included, so an
    // address in that range matches exactly one. A new window has to be cut out of a reserved one
    // to keep this true. A rebased window subtracts its start: 0x0a010 reaches IOCTRL_0 as 0x010.
    // A same window does not: 0x03010 reaches CLK_CTRL as 0x3010, so that child's offsets have to
    // include the 0x3000.
    t.windows.assign(std::begin(kWindows), std::end(kWindows));
    // Ties each child name used in the tables to its component type, which is why this file
    // includes the children's headers. The single stub named reserved stands behind three windows,
    // at 0x08000, 0x09000 and 0x0c000; since all three are rebased, offset 0x10 in each of them
    // arrives there as the same 0x10. PMB has no port row and no line to another child, so its
    // window is its only link in these tables.
    t.expected = {
        expect<sg::PVBusDecoder>("pvbusdecoder"),      expect<Component__PRCMU_REG>("PRCMU_REG"),
        expect<Component__PMB>("PMB"),                 expect<Component__THSENS>("THSENS_1"),
        expect<Component__PWL>("PWL"),                 expect<Component__ICN_TRACKER>("ICN_TRACKER"),
        expect<Component__STUB_FM>("reserved"),        expect<Component__PRCMU_RESET_CTRL>("RST_CTRL"),
        expect<Component__PRCMU_CLKCTRL>("CLK_CTRL"),  expect<Component__IOCTRL>("IOCTRL_0"),
    };
    return t;
  }();
  // The reference stays valid until static objects are destroyed at program exit, so a caller may
  // keep it.
  return r;
}

}  // namespace PRCMU_NMS
