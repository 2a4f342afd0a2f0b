// The model's catalogue as plain data (see catalogue_data.h).  Every text is
// published exactly as written here, odd spellings and blanks included: hosts
// and scripts match on them.
#include "catalogue/catalogue_data.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PRCMU_NMS {
namespace catalogue {

namespace {
// A table's rows sorted by the name in `field` (the first of equal names
// first), for lookups by name in logarithmic time.
template <class Row>
std::vector<const Row*> by_name(const Row* rows, size_t count, const char* const Row::*field) {
  // The index holds pointers into the table and copies no row, so the table must live as long as
  // the index does. The tables passed here have static storage, which makes that hold for the
  // whole run.
  std::vector<const Row*> index;
  index.reserve(count);
  for (size_t i = 0; i < count; ++i) index.push_back(&rows[i]);
  // A stable sort keeps rows of equal name in table order, and the binary search stops at the
  // first of them. With std::sort, which of two equal names is found would be left open.
  std::stable_sort(index.begin(), index.end(),
                   [field](const Row* a, const Row* b) { return std::strcmp(a->*field, b->*field) < 0; });
  return index;
}

// Binary search over an index made by by_name with the same field; an index sorted by another
// field would give wrong misses. The search stops at the first row whose name is not less than the
// wanted one, so the name must still be compared: "RTD" stops at "RTT" among the types and gives
// nullptr. Running off the end also gives nullptr. Both std::string::compare and the strcmp used
// for sorting order characters as unsigned values, so the two orders agree.
template <class Row>
const Row* find_named(const std::vector<const Row*>& index, const char* const Row::*field, const std::string& name) {
  auto it = std::lower_bound(index.begin(), index.end(), name,
                             [field](const Row* r, const std::string& n) { return n.compare(r->*field) > 0; });
  return it != index.end() && name.compare((*it)->*field) == 0 ? *it : nullptr;
}
}  // namespace

// The position of a name is its global index, and that number is repeated by hand in two other
// places: the second field of the parameter rows and the low bits of the filter entry ids. "div"
// stands at 25, so its filter id ends in 0x19. Inserting or moving a name would silently shift the
// ones after it away from those copies, so a new name belongs at the end, together with a larger
// kGlobalParamCount. A count larger than the list would leave null pointers, which
// global_param_index cannot compare.
const char* const kGlobalParamNames[kGlobalParamCount] = {
    "prcmu_start",  // 0
    "ca53x4_start",  // 1
    "sass_start",  // 2
    "init_mem",  // 3
    "size",  // 4
    "error_level",  // 5
    "verbose",  // 6
    "clock_reset",  // 7
    "value",  // 8
    "filename",  // 9
    "init_val",  // 10
    "scr_secure",  // 11
    "rtt_cr_init",  // 12
    "normal",  // 13
    "invert_resetn",  // 14
    "resetn_sensitive",  // 15
    "bus_clock_sensitive",  // 16
    "kernel_clock_sensitive",  // 17
    "resetn_startup",  // 18
    "power_startup",  // 19
    "bus_clock_startup",  // 20
    "kernel_clock_startup",  // 21
    "disabled",  // 22
    "enabled",  // 23
    "ip_port",  // 24
    "div",  // 25
    "secure",  // 26
    "start_tbm",  // 27
    "TIMER_CMP_NBR",  // 28
    "mul",  // 29
    "disable_log",  // 30
    "COMP_NBR",  // 31
    "afselgpio",  // 32
    "dim0_reset",  // 33
    "ioctrl_base",  // 34
    "pdown0_reset",  // 35
    "pup0_reset",  // 36
    "reg_mask",  // 37
    "SYSCLK",  // 38
    "CLOCK_32K",  // 39
    "HSIC_960",  // 40
    "HSIC_192",  // 41
    "CLOCK_38_4",  // 42
    "CLKOSC",  // 43
    "dat0_reset",  // 44
    "ext_pullup",  // 45
    "ext_pulldown",  // 46
    "ioctrl_dir",  // 47
    "ioctrl_sparea",  // 48
    "ioctrl_spareb",  // 49
    "ioctrl_sparec",  // 50
    "ioctrl_spared",  // 51
    "disable_gpio",  // 52
};

// Scans the names from the front, with case significant: "size" gives 4 and "Size" gives -1. The
// result is signed for the sake of that -1, so a caller has to test it before using it as an
// index.
int global_param_index(const std::string& name) {
  for (size_t i = 0; i < kGlobalParamCount; ++i) {
    if (name == kGlobalParamNames[i]) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Takes the array by reference, so the length is deduced at compile time and a plain pointer is
// rejected by the compiler. A type without parameters or sub-components therefore writes nullptr
// and 0 in its row instead of calling this.
template <typename T, size_t N>
constexpr size_t count_of(const T (&)[N]) {
  return N;
}

// Parameters in publishing order: name, global index, type, description,
// run-time flag, minimum, maximum, integer default, text default.
// Sub-components in publishing order: instance, type, filter or nullptr.

const ParamRow kParams_PRCMU[] = {
    {"prcmu_start", 0, kInt, "start prcmu", false, kMin64, kMax64, 0, "0"},
    {"ca53x4_start", 1, kInt, "start CA53x4", false, kMin64, kMax64, 0xF, "0xF"},
    {"sass_start", 2, kInt, "start sensor_audio", false, kMin64, kMax64, 0, "0"},
};
// The third field must match a name in kFilters letter for letter, because find_filter looks it up
// exactly. TCM_PRGM and TCM_DATA are the same type and differ only through their filters, which
// fix their sizes at 0x18000 (96 KiB) and 0x8000 (32 KiB). The prcmu_p2 filter hands the three
// start parameters of this type one level down.
const SubComponentRow kSubs_PRCMU[] = {
    {"M4_HUB", "M4_HUB", nullptr},
    {"TCM_PRGM", "ramdevice_fm", "TCM_PRGM_of_ramdevice_fm_to_PRCMU"},
    {"TCM_DATA", "ramdevice_fm", "TCM_DATA_of_ramdevice_fm_to_PRCMU"},
    {"pvbusdecoder1", "PVBusDecoder", nullptr},
    {"pvbusdecoder2", "PVBusDecoder", nullptr},
    {"main_decoder", "PVBusDecoder", nullptr},
    {"tcm_decoder", "PVBusDecoder", nullptr},
    {"pvbus_slave_decoder", "PVBusDecoder", nullptr},
    {"prcmu_p1", "prcmu_p1", nullptr},
    {"prcmu_p2", "prcmu_p2", "prcmu_p2_of_prcmu_p2_to_PRCMU"},
    {"periph_prcmu", "periph_prcmu", nullptr},
    {"reserved", "STUB_FM", nullptr},
    {"m4_cidmapper", "PVBusMapper", nullptr},
    {"security", "PVBusMapper", nullptr},
    {"STUB", "STUB_FM", nullptr},
    {"AHB_CAF", "PVBusMapper", nullptr},
    {"AHB_CAF_DECODER", "PVBusDecoder", nullptr},
};

// A default is written twice, as an integer and as text, and both have to be changed together: a
// true flag is 1 and "true". The three "sensitive" flags default to on; parents that do without
// one of these inputs turn it off through an ip_state filter.
const ParamRow kParams_DeviceState_wr[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 3, "3"},
    {"invert_resetn", 14, kBool, "Inverts input reset polarity (turns resetn into a reset if true)", false, kMin64, kMax64, 1, "true"},
    {"resetn_sensitive", 15, kBool, "resetn sensitivity", false, kMin64, kMax64, 1, "true"},
    {"bus_clock_sensitive", 16, kBool, "bus clock sensitivity", false, kMin64, kMax64, 1, "true"},
    {"kernel_clock_sensitive", 17, kBool, "kernel clock sensitivity", false, kMin64, kMax64, 1, "true"},
    {"resetn_startup", 18, kBool, "resetn value at startup", false, kMin64, kMax64, 0, "false"},
    {"power_startup", 19, kInt, "power voltage value at startup", false, kMin64, kMax64, 0, "0"},
    {"bus_clock_startup", 20, kInt, "bus clock frequency value at startup", false, kMin64, kMax64, 0, "0"},
    {"kernel_clock_startup", 21, kInt, "kernel clock value at startup", false, kMin64, kMax64, 0, "0"},
    {"disabled", 22, kInt, "Disables (0), Enables (1) DeviceState_wr features. 2 to disable/enable from platform level.", false, kMin64, kMax64, 2, "2"},
};
// No filter here, so the port spy keeps its own defaults: spying off and port 5080.
const SubComponentRow kSubs_DeviceState_wr[] = {
    {"port_spy", "PORT_SPY", nullptr},
};

// "verbose" is a flag here and an integer in DeviceState_wr, yet both rows carry index 6. The
// global index stands for the name alone; the type, description and default belong to the row.
const ParamRow kParams_PORT_SPY[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "false"},
    {"enabled", 23, kBool, "Enable port spying", false, kMin64, kMax64, 0, "false"},
    {"ip_port", 24, kInt, "port number", false, kMin64, kMax64, 5080, "5080"},
};

// "verbose" defaults to 1 here, unlike the flags of the same name in the other types. The "value"
// default of 0 is replaced by all ones for the DAP instance, through its filter.
const ParamRow kParams_STUB_FM[] = {
    {"error_level", 5, kInt, "Severity error level", false, kMin64, kMax64, 0x0, "0x0"},
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 1, "1"},
    {"clock_reset", 7, kBool, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"value", 8, kInt, "value read", false, kMin64, kMax64, 0, "0"},
};
// The filter gives the slave a range of 4 GiB, the one fixed bus slave size that needs a 64-bit
// value.
const SubComponentRow kSubs_STUB_FM[] = {
    {"bus_slave", "PVBusSlave", "bus_slave_of_PVBusSlave_to_STUB_FM"},
};

// The default size of 0x10000000 is 256 MiB. Both instances in PRCMU have it fixed to something
// far smaller, so this default matters only for a device created without those filters.
const ParamRow kParams_ramdevice_fm[] = {
    {"filename", 9, kText, "Specifies the path to the binary files to load in memory: 0xaddr file 0xaddr file...", false, kMin64, kMax64, 0, ""},
    {"init_val", 10, kInt, "Memory Init value", false, kMin64, kMax64, 0xDFDFDFCF, "0xdfdfdfcf"},
    {"init_mem", 3, kBool, "Memory Init flag", false, kMin64, kMax64, 0, "false"},
    {"size", 4, kInt, "Memory Size", false, kMin64, kMax64, 0x10000000, "0x10000000"},
    {"verbose", 6, kBool, "Vebose flag", false, kMin64, kMax64, 0, "false"},
};
// The filter forwards this device's own "size" to the slave, so the addressable range follows the
// memory: with TCM_DATA fixed at 0x8000, its slave gets 0x8000 as well.
const SubComponentRow kSubs_ramdevice_fm[] = {
    {"bus_slave", "PVBusSlave", "bus_slave_of_PVBusSlave_to_ramdevice_fm"},
};

// The default of 0x100000000 is 4 GiB, one more than 32 bits can hold. That is why the filter
// entries that carry this size, into the device and from it to its slave, use the 64-bit value
// kind.
const ParamRow kParams_RAMDevice[] = {
    {"size", 4, kInt, "Memory Size", false, kMin64, kMax64, 0x100000000, "0x100000000"},
};
// Same forwarding of "size" as in ramdevice_fm, but through a different filter, whose value is 64
// bits wide.
const SubComponentRow kSubs_RAMDevice[] = {
    {"bus_slave", "PVBusSlave", "bus_slave_of_PVBusSlave_to_RAMDevice"},
};

// These two rows are the only ones in the parameter tables with the run-time flag set. The filter
// entry for "normal" repeats the flag, so the two places have to stay in step.
const ParamRow kParams_TZSwitch[] = {
    {"secure", 26, kInt, "Secure Port", true, kMin64, kMax64, 1, "1"},
    {"normal", 13, kInt, "Normal Port", true, kMin64, kMax64, 2, "2"},
};
// The mapper takes no filter; the routes stay parameters of the switch itself.
const SubComponentRow kSubs_TZSwitch[] = {
    {"pvbus_mapper", "PVBusMapper", nullptr},
};

// Inside prcmu_p2 both parameters are forwarded from the parent, so these zeros are the starting
// values only where no such filter applies.
const ParamRow kParams_PRCMU_REG[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"prcmu_start", 0, kInt, "start prcmu", false, kMin64, kMax64, 0, "0"},
};
// The instance names are also the names used to refer to the children, so "STUB" is an instance of
// type STUB_FM and not a type. The bus slave's filter fixes a range of 64 KiB; the six timers run
// without one.
const SubComponentRow kSubs_PRCMU_REG[] = {
    {"security", "PVBusMapper", nullptr},
    {"STUB", "STUB_FM", nullptr},
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_PRCMU_REG"},
    {"timer0", "ClockTimer", nullptr},
    {"timer1", "ClockTimer", nullptr},
    {"timer2", "ClockTimer", nullptr},
    {"timer3", "ClockTimer", nullptr},
    {"timer4", "ClockTimer", nullptr},
    {"timer5", "ClockTimer", nullptr},
};

// The clock defaults are frequencies in Hz: 38400000 is 38.4 MHz and 32768 the slow clock. The
// filter of the CLK_CTRL instance forwards "verbose" only, so the parent leaves these frequencies
// as they stand here.
const ParamRow kParams_PRCMU_CLKCTRL[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"SYSCLK", 38, kInt, "SYSCLK", false, kMin64, kMax64, 26000000, "26000000"},
    {"CLOCK_32K", 39, kInt, "CLOCK_32K", false, kMin64, kMax64, 32768, "32768"},
    {"HSIC_960", 40, kInt, "HSIC_960", false, kMin64, kMax64, 960000000, "960000000"},
    {"HSIC_192", 41, kInt, "HSIC_192", false, kMin64, kMax64, 192000000, "192000000"},
    {"CLOCK_38_4", 42, kInt, "CLOCK 38.4", false, kMin64, kMax64, 38400000, "38400000"},
    {"CLKOSC", 43, kInt, "CLK OSC Freerunning oscillator from EFUSE: 20-50MHZ", false, kMin64, kMax64, 20000000, "20000000"},
};
// The range fixed by this filter is 0x10000 bytes, the same as for the register file and the reset
// controller.
const SubComponentRow kSubs_PRCMU_CLKCTRL[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_PRCMU_CLKCTRL"},
};

// The default of ca53x4_start is 0x3 here but 0xF in both PRCMU and prcmu_p2. In the assembly the
// value is forwarded from PRCMU to prcmu_p2 and from there to this type, so an untouched
// configuration arrives as 0xF and the 0x3 shows only as this type's published default.
const ParamRow kParams_PRCMU_RESET_CTRL[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"ca53x4_start", 1, kInt, "start CPUx4", false, kMin64, kMax64, 0x3, "0x3"},
    {"sass_start", 2, kInt, "start sass", false, kMin64, kMax64, 0, "0"},
};
// One child only, with its range fixed at 64 KiB.
const SubComponentRow kSubs_PRCMU_RESET_CTRL[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_PRCMU_RESET_CTRL"},
};

// prcmu_p2 lists its PMB without a filter, so the parent's "verbose" does not reach this one.
const ParamRow kParams_PMB[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
};
// The filter fixes a 64 KiB range, not the 4 KiB used for most of the smaller peripherals.
const SubComponentRow kSubs_PMB[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_PMB"},
};

// By default reg_mask and afselgpio have all 32 bits set and the reset values are 0. The IOCTRL_0
// instance in prcmu_p2 replaces several of these defaults: both masks become 8, which leaves bit 3
// alone, and ioctrl_base becomes 384. "verbose" is not among the replaced or forwarded ones.
const ParamRow kParams_IOCTRL[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"ioctrl_base", 34, kInt, "Base address", false, kMin64, kMax64, 0, "0"},
    {"dat0_reset", 44, kInt, "dat0_reset", false, kMin64, kMax64, 0, "0"},
    {"pup0_reset", 36, kInt, "pup0_reset", false, kMin64, kMax64, 0, "0"},
    {"pdown0_reset", 35, kInt, "pdown0_reset", false, kMin64, kMax64, 0, "0"},
    {"ext_pullup", 45, kInt, "ext_pullup", false, kMin64, kMax64, 0, "0"},
    {"ext_pulldown", 46, kInt, "ext_pulldown", false, kMin64, kMax64, 0, "0"},
    {"dim0_reset", 33, kInt, "dim0_reset", false, kMin64, kMax64, 0, "0"},
    {"reg_mask", 37, kInt, "reg_mask", false, kMin64, kMax64, 0xFFFFFFFF, "0xFFFFFFFF"},
    {"afselgpio", 32, kInt, "afselgpio", false, kMin64, kMax64, 0xFFFFFFFF, "0xFFFFFFFF"},
    {"ioctrl_dir", 47, kInt, "ioctrl_dir", false, kMin64, kMax64, 0, "0"},
    {"ioctrl_sparea", 48, kInt, "ioctrl_sparea", false, kMin64, kMax64, 0, "0"},
    {"ioctrl_spareb", 49, kInt, "ioctrl_spareb", false, kMin64, kMax64, 0, "0"},
    {"ioctrl_sparec", 50, kInt, "ioctrl_sparec", false, kMin64, kMax64, 0, "0"},
    {"ioctrl_spared", 51, kInt, "ioctrl_spared", false, kMin64, kMax64, 0, "0"},
};
// The ip_state filter turns off sensitivity to the kernel clock and to resetn, leaving the bus
// clock flag at its default of true.
const SubComponentRow kSubs_IOCTRL[] = {
    {"ip_state", "DeviceState_wr", "ip_state_of_DeviceState_wr_to_IOCTRL"},
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_IOCTRL"},
};

// "filename" is a text row, so its integer default is a plain 0 and the text field is the one that
// counts.
const ParamRow kParams_THSENS[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"filename", 9, kText, "THSENS input file", false, kMin64, kMax64, 0, ""},
};
// The divider has no filter here, so no ratio is set for it by the catalogue; only the bus slave
// gets a fixed value, 4 KiB.
const SubComponentRow kSubs_THSENS[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_THSENS"},
    {"clock_divider", "ClockDivider", nullptr},
    {"timer", "ClockTimer", nullptr},
};

// "verbose" is a flag in this type while prcmu_p2 has an integer of the same name, and the PWL
// instance there is listed without a filter, so nothing is passed between them.
const ParamRow kParams_PWL[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"disable_gpio", 52, kBool, "Disable GPIO muxing", false, kMin64, kMax64, 0, "false"},
};
// The ip_state filter switches off kernel clock sensitivity; resetn and the bus clock keep their
// defaults of true.
const SubComponentRow kSubs_PWL[] = {
    {"prescaler", "ClockDivider", nullptr},
    {"timer", "ClockTimer", nullptr},
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_PWL"},
    {"ip_state", "DeviceState_wr", "ip_state_of_DeviceState_wr_to_PWL"},
};

// Index 6 again, with the integer form of "verbose"; the instance in prcmu_p2 has no filter and
// does not follow its parent's setting.
const ParamRow kParams_ICN_TRACKER[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
};
// The slave's range is fixed at 4 KiB.
const SubComponentRow kSubs_ICN_TRACKER[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_ICN_TRACKER"},
};

// These parameters are mostly passed on: the CA53x4 and sensor_audio starts go to RST_CTRL,
// prcmu_start to PRCMU_REG, and "verbose" to PRCMU_REG, RST_CTRL and CLK_CTRL. The three starts
// are themselves forwarded from PRCMU. "verbose" is not, since PRCMU has no such parameter.
const ParamRow kParams_prcmu_p2[] = {
    {"verbose", 6, kInt, "verbose", false, kMin64, kMax64, 0, "0"},
    {"ca53x4_start", 1, kInt, "start ca53x4", false, kMin64, kMax64, 0xF, "0xF"},
    {"prcmu_start", 0, kInt, "start prcmu", false, kMin64, kMax64, 0, "0"},
    {"sass_start", 2, kInt, "start sensor_audio", false, kMin64, kMax64, 0, "0"},
};
// Instance and type names differ for several rows: THSENS_1 is a THSENS, RST_CTRL a
// PRCMU_RESET_CTRL and CLK_CTRL a PRCMU_CLKCTRL. Filter names are built from both, as in
// "RST_CTRL_of_PRCMU_RESET_CTRL_to_prcmu_p2", so renaming an instance also means changing its row
// in kFilters.
const SubComponentRow kSubs_prcmu_p2[] = {
    {"pvbusdecoder", "PVBusDecoder", nullptr},
    {"PRCMU_REG", "PRCMU_REG", "PRCMU_REG_of_PRCMU_REG_to_prcmu_p2"},
    {"PMB", "PMB", nullptr},
    {"THSENS_1", "THSENS", nullptr},
    {"PWL", "PWL", nullptr},
    {"ICN_TRACKER", "ICN_TRACKER", nullptr},
    {"reserved", "STUB_FM", nullptr},
    {"RST_CTRL", "PRCMU_RESET_CTRL", "RST_CTRL_of_PRCMU_RESET_CTRL_to_prcmu_p2"},
    {"CLK_CTRL", "PRCMU_CLKCTRL", "CLK_CTRL_of_PRCMU_CLKCTRL_to_prcmu_p2"},
    {"IOCTRL_0", "IOCTRL", "IOCTRL_0_of_IOCTRL_to_prcmu_p2"},
};

// TIMER_CMP_NBR is the one parameter with a maximum below the 64-bit limit. The 8 matches the
// eight comparator instances listed below, so raising it would call for more of them. The default
// of 5 uses fewer than are built.
const ParamRow kParams_tbm[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"start_tbm", 27, kBool, "Start TBM", false, kMin64, kMax64, 0, "0"},
    {"TIMER_CMP_NBR", 28, kInt, "Number of comparators", false, kMin64, 8, 5, "5"},
};
const SubComponentRow kSubs_tbm[] = {
    {"TIMER", "ClockTimer", nullptr},
    {"TIMER32", "ClockTimer", nullptr},
    {"CMP_0", "comparator", "CMP_0_of_comparator_to_tbm"},
    {"CMP_1", "comparator", "CMP_1_of_comparator_to_tbm"},
    {"CMP_2", "comparator", "CMP_2_of_comparator_to_tbm"},
    {"CMP_3", "comparator", "CMP_3_of_comparator_to_tbm"},
    {"CMP_4", "comparator", "CMP_4_of_comparator_to_tbm"},
    {"CMP_5", "comparator", "CMP_5_of_comparator_to_tbm"},
    {"CMP_6", "comparator", "CMP_6_of_comparator_to_tbm"},
    {"CMP_7", "comparator", "CMP_7_of_comparator_to_tbm"},
    {"CLK_DIVIDER", "ClockDivider", "CLK_DIVIDER_of_ClockDivider_to_tbm"},
    {"CLK38_4MZ", "ClockDivider", "CLK38_4MZ_of_ClockDivider_to_tbm"},
    {"CLK32KZ", "ClockDivider", "CLK32KZ_of_ClockDivider_to_tbm"},
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_tbm"},
    {"ip_state", "DeviceState_wr", nullptr},
};

// The default of 4 equals the number of comparators listed below. The blank at the end of the
// COMP_NBR description is part of the published text and has to survive editing.
const ParamRow kParams_tcomp[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "false"},
    {"COMP_NBR", 31, kInt, "number of comparators supported by the TCOMP ", false, kMin64, kMax64, 4, "4"},
};
// The comparators carry no filter here, whereas those of tbm get their parent's "verbose"
// forwarded.
const SubComponentRow kSubs_tcomp[] = {
    {"pvbusslave", "PVBusSlave", "pvbusslave_of_PVBusSlave_to_tcomp"},
    {"comparator0", "comparator", nullptr},
    {"comparator1", "comparator", nullptr},
    {"comparator2", "comparator", nullptr},
    {"comparator3", "comparator", nullptr},
    {"ip_state", "DeviceState_wr", "ip_state_of_DeviceState_wr_to_tcomp"},
};

// The instances inside SWEDU_SS receive this value from their parent, so setting "verbose" on the
// subsystem reaches all sixteen.
const ParamRow kParams_SWEDU[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
};
// The filter fixes a range of only 0x100 bytes, the smallest in the catalogue.
const SubComponentRow kSubs_SWEDU[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_SWEDU"},
};

// An integer, as in SWEDU, which lets one shared filter entry forward it without a change of type.
const ParamRow kParams_SWEDU_SS[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
};
// Sixteen units of 0x100 bytes add up to 0x1000, which is exactly the range the filter fixes for
// this type's own bus slave. Adding a unit would therefore also call for a larger range. Each unit
// has a filter row of its own, since a row names its child instance, but all of those rows share
// one entry array.
const SubComponentRow kSubs_SWEDU_SS[] = {
    {"SWEDU_0", "SWEDU", "SWEDU_0_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_1", "SWEDU", "SWEDU_1_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_2", "SWEDU", "SWEDU_2_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_3", "SWEDU", "SWEDU_3_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_4", "SWEDU", "SWEDU_4_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_5", "SWEDU", "SWEDU_5_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_6", "SWEDU", "SWEDU_6_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_7", "SWEDU", "SWEDU_7_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_8", "SWEDU", "SWEDU_8_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_9", "SWEDU", "SWEDU_9_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_10", "SWEDU", "SWEDU_10_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_11", "SWEDU", "SWEDU_11_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_12", "SWEDU", "SWEDU_12_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_13", "SWEDU", "SWEDU_13_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_14", "SWEDU", "SWEDU_14_of_SWEDU_to_SWEDU_SS"},
    {"SWEDU_15", "SWEDU", "SWEDU_15_of_SWEDU_to_SWEDU_SS"},
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_SWEDU_SS"},
};

// prcmu_p1 has no parameters to forward, so its watchdog instance starts with this default.
const ParamRow kParams_SEC_WATCHDOG[] = {
    {"verbose", 6, kInt, "Verbose", false, kMin64, kMax64, 0, "0"},
};
// Two separate timers, neither with a filter; the bus slave gets the 4 KiB range.
const SubComponentRow kSubs_SEC_WATCHDOG[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_SEC_WATCHDOG"},
    {"counter_timer", "ClockTimer", nullptr},
    {"reset_timer", "ClockTimer", nullptr},
};

// A flag here, so the default 0 means off, written "0" and not "false"; the text is published as
// it stands.
const ParamRow kParams_RNG[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "0"},
};
// ip_state has no filter, so all three sensitivities keep their default of true, the kernel clock
// included.
const SubComponentRow kSubs_RNG[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_RNG"},
    {"ip_state", "DeviceState_wr", nullptr},
};

// Same meaning as in RNG, but the default text is "false". The two spellings are published as they
// are, so unifying them would change what a host reads.
const ParamRow kParams_ATTENTION_SLAVE[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "false"},
};
// The filter makes ip_state ignore the kernel clock and leaves resetn and the bus clock at their
// defaults.
const SubComponentRow kSubs_ATTENTION_SLAVE[] = {
    {"bus_slave", "PVBusSlave", "bus_slave_of_PVBusSlave_to_ATTENTION_SLAVE"},
    {"ip_state", "DeviceState_wr", "ip_state_of_DeviceState_wr_to_ATTENTION_SLAVE"},
};

// This type has sub-components but no parameter table, so its type row gives nullptr and 0 for the
// parameters. None of the children has a filter either, which means their own defaults apply: both
// tbm instances, for example, have start_tbm at 0, and TZS_RNG routes with secure 1 and normal 2.
const SubComponentRow kSubs_prcmu_p1[] = {
    {"pvbusdecoder", "PVBusDecoder", nullptr},
    {"OrGateTBM_FUNC", "OrGate8", nullptr},
    {"TBM_FUNC", "tbm", nullptr},
    {"OrGateTBM_TND", "OrGate8", nullptr},
    {"TBM_TND", "tbm", nullptr},
    {"SAATTN", "ATTENTION_SLAVE", nullptr},
    {"TCOMP", "tcomp", nullptr},
    {"RNG", "RNG", nullptr},
    {"TZS_RNG", "TZSwitch", nullptr},
    {"AHB_GP_BUS_1", "STUB_FM", nullptr},
    {"IPC", "STUB_FM", nullptr},
    {"SECD_WDG", "SEC_WATCHDOG", nullptr},
    {"SWEDU_SS", "SWEDU_SS", nullptr},
    {"reserved", "STUB_FM", nullptr},
};

// The one text parameter with a file name as its default; the integer default beside it has no
// meaning for a text row.
const ParamRow kParams_SCR[] = {
    {"filename", 9, kText, "File name", false, kMin64, kMax64, 0, "fuse_config.txt"},
    {"error_level", 5, kInt, "Severity error level", false, kMin64, kMax64, 0x0, "0x0"},
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "false"},
    {"value", 8, kInt, "value read", false, kMin64, kMax64, 0, "0"},
};
// Clock_10_Divider is fixed to divide by 3200 with the multiplier left at 1, so an input of 32000
// Hz comes out at 10 Hz. The ip_state filter switches off both clock sensitivities, so resetn is
// the only one of the three left on.
const SubComponentRow kSubs_SCR[] = {
    {"bus_slave", "PVBusSlave", "bus_slave_of_PVBusSlave_to_SCR"},
    {"secure_watchdog", "ClockTimer", nullptr},
    {"Clock_10_Divider", "ClockDivider", "Clock_10_Divider_of_ClockDivider_to_SCR"},
    {"ip_state", "DeviceState_wr", "ip_state_of_DeviceState_wr_to_SCR"},
};

// periph_prcmu lists its RTC without a filter, so this default is not changed by the parent.
const ParamRow kParams_RTC[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "0"},
};
// Three timers but only two dividers, and none of them has a filter: the catalogue sets no ratios
// for this type. ip_state likewise keeps its default sensitivity to the kernel clock.
const SubComponentRow kSubs_RTC[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_RTC"},
    {"timer_ck", "ClockTimer", nullptr},
    {"timer_t", "ClockTimer", nullptr},
    {"timer_wk", "ClockTimer", nullptr},
    {"clk_ck_divider", "ClockDivider", nullptr},
    {"clk_t_divider", "ClockDivider", nullptr},
    {"ip_state", "DeviceState_wr", nullptr},
};

// The two instances in periph_prcmu differ in rtt_cr_init alone, fixed at 2 for RTT0 and at 0 for
// RTT1.
const ParamRow kParams_RTT[] = {
    {"verbose", 6, kBool, "Verbose", false, kMin64, kMax64, 0, "0"},
    {"rtt_cr_init", 12, kInt, "RTT CR init value generic parameter", false, kMin64, kMax64, 0, "0"},
};
// Unlike in RTC, ip_state has a filter here that turns kernel clock sensitivity off.
const SubComponentRow kSubs_RTT[] = {
    {"busslave", "PVBusSlave", "busslave_of_PVBusSlave_to_RTT"},
    {"timer", "ClockTimer", nullptr},
    {"clk_divider", "ClockDivider", nullptr},
    {"ip_state", "DeviceState_wr", "ip_state_of_DeviceState_wr_to_RTT"},
};

// Forwarded to the TZS_SCR_FUSES switch under another name, as its "normal" route. The default 0x3
// therefore replaces the switch's own default of 2 there, and changing it affects that one switch;
// the other TZSwitch instances have no filter.
const ParamRow kParams_periph_prcmu[] = {
    {"scr_secure", 11, kInt, "TZSwith control for SCR and Secure Reset Contrl. Set to 1 to have non secure transaction routed anyway", false, kMin64, kMax64, 0x3, "0x3"},
};
// RTC is listed without a switch of its own name in front of it, whereas BackupRAM and both RTTs
// have one. The filters fix the backup RAM at 1024 bytes and the two initial RTT values, and
// replace the default read value of DAP.
const SubComponentRow kSubs_periph_prcmu[] = {
    {"pvbusdecoder", "PVBusDecoder", nullptr},
    {"TZS_BackupRAM", "TZSwitch", nullptr},
    {"BackupRAM", "RAMDevice", "BackupRAM_of_RAMDevice_to_periph_prcmu"},
    {"TZS_RTT0", "TZSwitch", nullptr},
    {"RTT0", "RTT", "RTT0_of_RTT_to_periph_prcmu"},
    {"TZS_RTT1", "TZSwitch", nullptr},
    {"RTT1", "RTT", "RTT1_of_RTT_to_periph_prcmu"},
    {"RTC", "RTC", nullptr},
    {"TZS_SCR_FUSES", "TZSwitch", "TZS_SCR_FUSES_of_TZSwitch_to_periph_prcmu"},
    {"SCR", "SCR", nullptr},
    {"DAP", "STUB_FM", "DAP_of_STUB_FM_to_periph_prcmu"},
    {"reserved", "STUB_FM", nullptr},
    {"reserved_BackupRAM", "STUB_FM", nullptr},
};

}  // namespace

// type, publishes, version, description, component type, params, subs,
// documentation file, factory namespace, has_cadi.
const TypeRow kTypes[] = {
    {"PRCMU", true, "3.5",
     "Tarnvale PRCMU",
     "Other",
     kParams_PRCMU, count_of(kParams_PRCMU),
     kSubs_PRCMU, count_of(kSubs_PRCMU),
     "", "PRCMU_NMS", "1"},
    {"DeviceState_wr", true, "1.3",
     "Device state wrapper",
     "Peripheral",
     kParams_DeviceState_wr, count_of(kParams_DeviceState_wr),
     kSubs_DeviceState_wr, count_of(kSubs_DeviceState_wr),
     "", "", "1"},
    {"PORT_SPY", true, "1.0",
     "",
     "",
     kParams_PORT_SPY, count_of(kParams_PORT_SPY),
     nullptr, 0,
     "", "", "1"},
    {"STUB_FM", true, "2.0",
     "Stub component",
     "Peripheral",
     kParams_STUB_FM, count_of(kParams_STUB_FM),
     kSubs_STUB_FM, count_of(kSubs_STUB_FM),
     "", "", "1"},
    {"ramdevice_fm", true, "4.0",
     "RAM device, can be dynamic or static ram.",
     "Peripheral",
     kParams_ramdevice_fm, count_of(kParams_ramdevice_fm),
     kSubs_ramdevice_fm, count_of(kSubs_ramdevice_fm),
     "", "", "1"},
    {"RAMDevice", true, "8.3.64",
     "RAM device, can be dynamic or static ram.",
     "Peripheral",
     kParams_RAMDevice, count_of(kParams_RAMDevice),
     kSubs_RAMDevice, count_of(kSubs_RAMDevice),
     "doc/component_reference.pdf", "", "1"},
    {"TZSwitch", true, "8.3.64",
     "Allow TrustZone secure/normal bus signals to be routed separately",
     "Bus",
     kParams_TZSwitch, count_of(kParams_TZSwitch),
     kSubs_TZSwitch, count_of(kSubs_TZSwitch),
     "doc/component_reference.pdf", "", "1"},
    {"OrGate8", false, "4.0.48",
     "Or Gate (8 inputs)",
     "Other",
     nullptr, 0,
     nullptr, 0,
     "doc/component_reference.pdf", "", "0"},
    {"PRCMU_REG", true, "2.3",
     "PRCMU_REG",
     "Other",
     kParams_PRCMU_REG, count_of(kParams_PRCMU_REG),
     kSubs_PRCMU_REG, count_of(kSubs_PRCMU_REG),
     "", "", "1"},
    {"PRCMU_CLKCTRL", true, "2.1",
     "",
     "",
     kParams_PRCMU_CLKCTRL, count_of(kParams_PRCMU_CLKCTRL),
     kSubs_PRCMU_CLKCTRL, count_of(kSubs_PRCMU_CLKCTRL),
     "", "", "1"},
    {"PRCMU_RESET_CTRL", true, "2.1",
     "PRCMU_RESET_CTRL",
     "Other",
     kParams_PRCMU_RESET_CTRL, count_of(kParams_PRCMU_RESET_CTRL),
     kSubs_PRCMU_RESET_CTRL, count_of(kSubs_PRCMU_RESET_CTRL),
     "", "", "1"},
    {"PMB", true, "13.1",
     "",
     "",
     kParams_PMB, count_of(kParams_PMB),
     kSubs_PMB, count_of(kSubs_PMB),
     "", "", "1"},
    {"IOCTRL", true, "1.0",
     "",
     "Peripheral",
     kParams_IOCTRL, count_of(kParams_IOCTRL),
     kSubs_IOCTRL, count_of(kSubs_IOCTRL),
     "", "", "1"},
    {"THSENS", true, "1.0",
     "",
     "",
     kParams_THSENS, count_of(kParams_THSENS),
     kSubs_THSENS, count_of(kSubs_THSENS),
     "", "", "1"},
    {"PWL", true, "1.0",
     "",
     "Peripheral",
     kParams_PWL, count_of(kParams_PWL),
     kSubs_PWL, count_of(kSubs_PWL),
     "", "", "1"},
    {"ICN_TRACKER", true, "1.0",
     "",
     "",
     kParams_ICN_TRACKER, count_of(kParams_ICN_TRACKER),
     kSubs_ICN_TRACKER, count_of(kSubs_ICN_TRACKER),
     "", "", "1"},
    {"prcmu_p2", true, "3.5",
     "Tarnvale shared PRCMU peripherals 1",
     "Other",
     kParams_prcmu_p2, count_of(kParams_prcmu_p2),
     kSubs_prcmu_p2, count_of(kSubs_prcmu_p2),
     "", "", "1"},
    {"tbm", true, "2.1",
     "A Time base Module (tbm) generates counter value to all other modules in system and maintain time information over deep sleep and wakes up system when wake up time is reached.",
     "Other",
     kParams_tbm, count_of(kParams_tbm),
     kSubs_tbm, count_of(kSubs_tbm),
     "", "", "1"},
    {"tcomp", true, "1.0",
     "A Time Comparator Module (tcomp) contains multiples 64 bits comparators         Once the counter value is equals to /greater than a comparator programmed value , then module will raise an interrupt",
     "Other",
     kParams_tcomp, count_of(kParams_tcomp),
     kSubs_tcomp, count_of(kSubs_tcomp),
     "", "", "1"},
    {"comparator", false, "1.0",
     "A comparator makes comparison between an incomming value and a predefined value                    If the incomming value is greator than the predefined value, comparator generates an interupt.",
     "Other",
     nullptr, 0,
     nullptr, 0,
     "", "", "0"},
    {"SWEDU", true, "1.0",
     "",
     "",
     kParams_SWEDU, count_of(kParams_SWEDU),
     kSubs_SWEDU, count_of(kSubs_SWEDU),
     "", "", "1"},
    {"SWEDU_SS", true, "1.0",
     "",
     "",
     kParams_SWEDU_SS, count_of(kParams_SWEDU_SS),
     kSubs_SWEDU_SS, count_of(kSubs_SWEDU_SS),
     "", "", "1"},
    {"SEC_WATCHDOG", true, "1.0",
     "",
     "",
     kParams_SEC_WATCHDOG, count_of(kParams_SEC_WATCHDOG),
     kSubs_SEC_WATCHDOG, count_of(kSubs_SEC_WATCHDOG),
     "", "", "1"},
    {"RNG", true, "1.2",
     "",
     "Peripheral",
     kParams_RNG, count_of(kParams_RNG),
     kSubs_RNG, count_of(kSubs_RNG),
     "", "", "1"},
    {"ATTENTION_SLAVE", true, "0.1",
     "ATTENTION SLAVE",
     "Other",
     kParams_ATTENTION_SLAVE, count_of(kParams_ATTENTION_SLAVE),
     kSubs_ATTENTION_SLAVE, count_of(kSubs_ATTENTION_SLAVE),
     "", "", "1"},
    {"prcmu_p1", true, "3.5",
     "Tarnvale shared PRCMU peripherals 1",
     "Other",
     nullptr, 0,
     kSubs_prcmu_p1, count_of(kSubs_prcmu_p1),
     "", "", "1"},
    {"SCR", true, "1.5",
     "Secure registers and Fuses for KXR, see the release note for more details",
     "Peripheral",
     kParams_SCR, count_of(kParams_SCR),
     kSubs_SCR, count_of(kSubs_SCR),
     "", "", "1"},
    {"RTC", true, "2.0",
     "The real time clock unit regroups timers and a clockwatch.",
     "Peripheral",
     kParams_RTC, count_of(kParams_RTC),
     kSubs_RTC, count_of(kSubs_RTC),
     "", "", "1"},
    {"RTT", true, "2.0",
     "Vexmor RTT Timer",
     "Other",
     kParams_RTT, count_of(kParams_RTT),
     kSubs_RTT, count_of(kSubs_RTT),
     "", "", "1"},
    {"periph_prcmu", true, "3.5",
     "Tarnvale CPU only PRCMU peripherals",
     "Other",
     kParams_periph_prcmu, count_of(kParams_periph_prcmu),
     kSubs_periph_prcmu, count_of(kSubs_periph_prcmu),
     "", "", "1"},
};

// Taken from the array itself, so a new row is counted without touching this line. It also sets
// how many rows find_type indexes.
const size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

// Exact and case-sensitive lookup: "tbm" is found, "TBM" is not. The result points into kTypes and
// stays valid for the whole run; an unknown type gives nullptr, which the caller has to test for.
const TypeRow* find_type(const std::string& type) {
  // Built once, on the first call, and its initialisation is thread-safe under C++11 rules. Later
  // calls only search it.
  static const std::vector<const TypeRow*> index = by_name(kTypes, kTypeCount, &TypeRow::type);
  return find_named(index, &TypeRow::type, type);
}


namespace {

// The entry records of the filters.  The id carries the kind: no flag bit for
// a re-defaulted parameter, kForwardedBit when the parent writes one of its
// own parameters, kFixedBit when it writes a constant.  Every record has the
// full signed 64-bit range; only `normal` has the run-time flag.

constexpr FilterEntryRow bus_slave_size_fixed(ValueKind kind, uint64_t value) {
  // The id is put together from 0x10000000, common to the ids here, 0x80000000 for a fixed value
  // and the global index, 4 for "size". The 0 and "0" describe the child's own default, not the
  // value written. The kind is left to the caller, because a size of 4 GiB needs U64 while the
  // smaller ones fit U32.
  return {"size", 0x90000004u, kInt, "Addressable range of device (0 means 2^64)", false, 0, "0",
          FilterAction::Fix, kind, value, nullptr};
}
// Here 0x40000000 marks a forwarded value, giving 0x50000004. The last field names the parent's
// parameter to read; the value field before it is 0 because the number comes from the parent.
constexpr FilterEntryRow bus_slave_size_forwarded(ValueKind kind) {
  return {"size", 0x50000004u, kInt, "Addressable range of device (0 means 2^64)", false, 0, "0",
          FilterAction::Forward, kind, 0, "size"};
}
// The same id as for the bus slave's size, since both are called "size"; only the description and
// default differ. They repeat the "size" row of ramdevice_fm, so a change there has to be made
// here too.
constexpr FilterEntryRow tcm_size_fixed(uint64_t value) {
  return {"size", 0x90000004u, kInt, "Memory Size", false, 0x10000000, "0x10000000",
          FilterAction::Fix, ValueKind::U64, value, nullptr};
}
// Repeats the "size" row of RAMDevice, whose default of 0x100000000 is the reason for a separate
// function beside the one for ramdevice_fm.
constexpr FilterEntryRow backup_ram_size_fixed(uint64_t value) {
  return {"size", 0x90000004u, kInt, "Memory Size", false, 0x100000000, "0x100000000",
          FilterAction::Fix, ValueKind::U64, value, nullptr};
}
// The flag travels in the integer value field as 1 or 0, with the kind Bool telling how to read
// it. Index 17 appears in the id as 0x11.
constexpr FilterEntryRow kernel_clock_sensitive_fixed(bool value) {
  return {"kernel_clock_sensitive", 0x90000011u, kBool, "kernel clock sensitivity", false, 1, "true",
          FilterAction::Fix, ValueKind::Bool, value ? 1u : 0u, nullptr};
}
// Index 15, hence the 0x0f at the end of the id. The default stays 1 and "true", as in
// DeviceState_wr, even where the value written is false.
constexpr FilterEntryRow resetn_sensitive_fixed(bool value) {
  return {"resetn_sensitive", 0x9000000fu, kBool, "resetn sensitivity", false, 1, "true",
          FilterAction::Fix, ValueKind::Bool, value ? 1u : 0u, nullptr};
}
// Index 16 is 0x10. Be careful not to confuse it with the 0x11 of the kernel clock, whose text is
// almost the same.
constexpr FilterEntryRow bus_clock_sensitive_fixed(bool value) {
  return {"bus_clock_sensitive", 0x90000010u, kBool, "bus clock sensitivity", false, 1, "true",
          FilterAction::Fix, ValueKind::Bool, value ? 1u : 0u, nullptr};
}
// Divider and multiplier both default to 1, so an instance with only one of the two entries keeps
// a factor of 1 for the other.
constexpr FilterEntryRow div_fixed(uint64_t value) {
  return {"div", 0x90000019u, kInt, "Clock Rate Divider", false, 1, "1",
          FilterAction::Fix, ValueKind::U32, value, nullptr};
}
// Index 29 is 0x1d. As with the divider, the value has to fit 32 bits; the largest one used here
// is 384000.
constexpr FilterEntryRow mul_fixed(uint64_t value) {
  return {"mul", 0x9000001du, kInt, "Clock Rate Multiplier", false, 1, "1",
          FilterAction::Fix, ValueKind::U32, value, nullptr};
}
// The comparator type has no parameter table, so this entry is where the description and default
// of its "verbose" are stated. The kind is Bool because the tbm parameter it comes from is a flag.
constexpr FilterEntryRow comparator_verbose_forwarded() {
  return {"verbose", 0x50000006u, kBool, "Verbose", false, 0, "false",
          FilterAction::Forward, ValueKind::Bool, 0, "verbose"};
}
// The integer counterpart of the comparator's entry, with the same id. It suits parents and
// children whose "verbose" is an integer, such as SWEDU_SS with SWEDU or prcmu_p2 with CLK_CTRL.
constexpr FilterEntryRow int_verbose_forwarded() {
  return {"verbose", 0x50000006u, kInt, "Verbose", false, 0, "0",
          FilterAction::Forward, ValueKind::U32, 0, "verbose"};
}
// Used on two levels, from PRCMU to prcmu_p2 and from prcmu_p2 to PRCMU_REG. One function is
// enough because the parameter has the same description and default in both children.
constexpr FilterEntryRow prcmu_start_forwarded() {
  return {"prcmu_start", 0x50000000u, kInt, "start prcmu", false, 0, "0",
          FilterAction::Forward, ValueKind::U32, 0, "prcmu_start"};
}
// Same id and source as the entry for prcmu_p2, but the description and the default 0x3 are those
// of PRCMU_RESET_CTRL. Merging the two functions would publish the wrong text for one of the
// children.
constexpr FilterEntryRow reset_ctrl_ca53x4_start_forwarded() {
  return {"ca53x4_start", 0x50000001u, kInt, "start CPUx4", false, 3, "0x3",
          FilterAction::Forward, ValueKind::U32, 0, "ca53x4_start"};
}
// Again separate from the prcmu_p2 entry because of the text: "start sass" here, "start
// sensor_audio" there.
constexpr FilterEntryRow reset_ctrl_sass_start_forwarded() {
  return {"sass_start", 0x50000002u, kInt, "start sass", false, 0, "0",
          FilterAction::Forward, ValueKind::U32, 0, "sass_start"};
}
// The description and the default of 0xF repeat the row in prcmu_p2. The value that arrives is
// PRCMU's parameter, whose default is also 0xF.
constexpr FilterEntryRow p2_ca53x4_start_forwarded() {
  return {"ca53x4_start", 0x50000001u, kInt, "start ca53x4", false, 15, "0xF",
          FilterAction::Forward, ValueKind::U32, 0, "ca53x4_start"};
}
// First step of the path that sass_start takes from PRCMU through prcmu_p2 to RST_CTRL.
constexpr FilterEntryRow p2_sass_start_forwarded() {
  return {"sass_start", 0x50000002u, kInt, "start sensor_audio", false, 0, "0",
          FilterAction::Forward, ValueKind::U32, 0, "sass_start"};
}
// The id ends in 0x0c, index 12. The value differs between the two instances, so it is an
// argument.
constexpr FilterEntryRow rtt_cr_init_fixed(uint64_t value) {
  return {"rtt_cr_init", 0x9000000cu, kInt, "RTT CR init value generic parameter", false, 0, "0",
          FilterAction::Fix, ValueKind::U32, value, nullptr};
}
// The SCR switch's normal route follows the assembly's scr_secure.
constexpr FilterEntryRow normal_forwarded_from_scr_secure() {
  // The one forwarding entry whose source has a different name from its target: the first field is
  // the child's parameter, the last the parent's. The id follows the child, so it ends in 0x0d for
  // "normal" and not in 0x0b for "scr_secure".
  return {"normal", 0x5000000du, kInt, "Normal Port", true, 2, "2",
          FilterAction::Forward, ValueKind::U32, 0, "scr_secure"};
}
// Changes only the default: nothing is fixed and no parent parameter is named. The id is passed in
// whole and carries neither flag, as in 0x10000020 for index 32.
constexpr FilterEntryRow redefault(const char* name, uint32_t id, int type, const char* description,
                                    int64_t default_int, const char* default_text) {
  // The kind follows from the type: Bool for a flag, U32 for anything else. A text parameter or a
  // default above 32 bits would need an entry written out by hand.
  return {name, id, type, description, false, default_int, default_text,
          FilterAction::Redefault, type == kBool ? ValueKind::Bool : ValueKind::U32, 0, nullptr};
}

// 4096 bytes, shared by most of the register peripherals. Changing the number changes the range of
// all of them at once.
constexpr FilterEntryRow kBusSlave4K[] = {bus_slave_size_fixed(ValueKind::U32, 0x1000)};
// 65536 bytes, for the register file, the clock and reset controllers and the PMB.
constexpr FilterEntryRow kBusSlave64K[] = {bus_slave_size_fixed(ValueKind::U32, 0x10000)};
// For the single SWEDU units; the subsystem around them uses the 4 KiB entry.
constexpr FilterEntryRow kBusSlave256[] = {bus_slave_size_fixed(ValueKind::U32, 0x100)};
// 4 GiB does not fit 32 bits; written as 32 bits it would become 0, which the
// bus slave reads as the whole 64-bit range.
constexpr FilterEntryRow kBusSlave4G[] = {bus_slave_size_fixed(ValueKind::U64, 0x100000000u)};
// The kind is U32, so a ramdevice_fm must stay below 4 GiB. Its default of 0x10000000 and both TCM
// sizes fit.
constexpr FilterEntryRow kBusSlaveOfTcm[] = {bus_slave_size_forwarded(ValueKind::U32)};
// U64 is needed here because RAMDevice defaults to 0x100000000, which 32 bits would cut down to 0.
constexpr FilterEntryRow kBusSlaveOfBackupRam[] = {bus_slave_size_forwarded(ValueKind::U64)};
// Shared by PWL, RTT, tcomp and ATTENTION_SLAVE; the other two sensitivities are not mentioned and
// stay at true.
constexpr FilterEntryRow kIpStateNoKernelClock[] = {kernel_clock_sensitive_fixed(false)};
// Leaves the bus clock as the only sensitivity still on.
constexpr FilterEntryRow kIpStateOfIoctrl[] = {kernel_clock_sensitive_fixed(false),
                                                resetn_sensitive_fixed(false)};
// The opposite choice to IOCTRL for resetn and the bus clock: here resetn stays on and the clocks
// are both off.
constexpr FilterEntryRow kIpStateOfScr[] = {bus_clock_sensitive_fixed(false),
                                             kernel_clock_sensitive_fixed(false)};
// A factor of one half, which turns 38.4 MHz into 19.2 MHz.
constexpr FilterEntryRow kTbmClkDivider[] = {mul_fixed(1), div_fixed(2)};
// 384000/320 is 1200, so 32000 Hz becomes 38400000 Hz. With an input of 32768 Hz the result is
// 39321600 Hz, since the ratio is fixed and not the output.
constexpr FilterEntryRow kTbmClk38_4[] = {mul_fixed(384000), div_fixed(320)};
// A ratio of one: the clock passes at its input rate. Both factors equal the defaults but are
// still fixed by the parent.
constexpr FilterEntryRow kTbmClk32K[] = {mul_fixed(1), div_fixed(1)};
// Only the divider is given, so the multiplier keeps its default of 1.
constexpr FilterEntryRow kScrClock10[] = {div_fixed(3200)};
// One array serves the eight comparators of tbm, whose filters differ only in the instance they
// name.
constexpr FilterEntryRow kComparatorVerbose[] = {comparator_verbose_forwarded()};
// Shared by the sixteen SWEDU units and CLK_CTRL, so an entry added for one of them would apply to
// the others too.
constexpr FilterEntryRow kIntVerbose[] = {int_verbose_forwarded()};
// Covers both parameters of PRCMU_REG, so neither is left to its own default inside prcmu_p2.
constexpr FilterEntryRow kPrcmuRegOfP2[] = {prcmu_start_forwarded(), int_verbose_forwarded()};
// Covers all three parameters of PRCMU_RESET_CTRL. The two start entries are the variants with
// that type's own text.
constexpr FilterEntryRow kRstCtrlOfP2[] = {reset_ctrl_ca53x4_start_forwarded(),
                                            reset_ctrl_sass_start_forwarded(), int_verbose_forwarded()};
// The value 8 sets bit 3 only, and 384 is 0x180. Integer and text must agree even where the
// spelling differs, as with 8, "0x8" and "0x00000008". pup0_reset is listed although its number is
// still 0, because its text changes from "0" to "0x0".
constexpr FilterEntryRow kIoctrl0OfP2[] = {
    redefault("afselgpio", 0x10000020u, kInt, "afselgpio", 8, "0x00000008"),
    redefault("dim0_reset", 0x10000021u, kInt, "dim0_reset", 8, "0x8"),
    redefault("ioctrl_base", 0x10000022u, kInt, "Base address", 384, "384"),
    redefault("pdown0_reset", 0x10000023u, kInt, "pdown0_reset", 8, "0x8"),
    redefault("pup0_reset", 0x10000024u, kInt, "pup0_reset", 0, "0x0"),
    redefault("reg_mask", 0x10000025u, kInt, "reg_mask", 8, "0x00000008"),
};
// The 1024 bytes set here are also passed on by the RAM to its own bus slave, through the "size"
// forwarding.
constexpr FilterEntryRow kBackupRam[] = {backup_ram_size_fixed(1024)};
// Replaces the type's default of 0 for RTT0 alone.
constexpr FilterEntryRow kRtt0[] = {rtt_cr_init_fixed(2)};
// Equal to the default, but written as a fixed value, so both instances are treated alike.
constexpr FilterEntryRow kRtt1[] = {rtt_cr_init_fixed(0)};
// With scr_secure at its default, the switch gets 3 as its normal route.
constexpr FilterEntryRow kTzsScrFuses[] = {normal_forwarded_from_scr_secure()};
// The integer default is a 64-bit number, so 0xFFFFFFFF is stored as 4294967295 and not as -1.
constexpr FilterEntryRow kDap[] = {redefault("value", 0x10000008u, kInt, "value read", 0xFFFFFFFF, "0xFFFFFFFF")};
// The init_mem entry leaves the number at 0 and changes only the published text, from "false" to
// "0". The size of 0x18000 is 96 KiB.
constexpr FilterEntryRow kTcmPrgm[] = {redefault("init_mem", 0x10000003u, kBool, "Memory Init flag", 0, "0"),
                                        tcm_size_fixed(0x18000)};
// Same as for TCM_PRGM except for the size, 32 KiB.
constexpr FilterEntryRow kTcmData[] = {redefault("init_mem", 0x10000003u, kBool, "Memory Init flag", 0, "0"),
                                        tcm_size_fixed(0x8000)};
// These are all of PRCMU's parameters. prcmu_p2 also has "verbose", which has no source in PRCMU
// and is left alone.
constexpr FilterEntryRow kP2OfTop[] = {p2_ca53x4_start_forwarded(), prcmu_start_forwarded(),
                                        p2_sass_start_forwarded()};

}  // namespace

// name, parent type, child instance, child type, entries.
const FilterRow kFilters[] = {
    {"busslave_of_PVBusSlave_to_THSENS", "THSENS", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_PWL", "PWL", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_SWEDU_SS", "SWEDU_SS", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"pvbusslave_of_PVBusSlave_to_tcomp", "tcomp", "pvbusslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_RTT", "RTT", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_tbm", "tbm", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_IOCTRL", "IOCTRL", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_ICN_TRACKER", "ICN_TRACKER", "busslave", "PVBusSlave",
     kBusSlave4K, count_of(kBusSlave4K)},
    {"bus_slave_of_PVBusSlave_to_ATTENTION_SLAVE", "ATTENTION_SLAVE", "bus_slave", "PVBusSlave",
     kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_RNG", "RNG", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"bus_slave_of_PVBusSlave_to_SCR", "SCR", "bus_slave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_RTC", "RTC", "busslave", "PVBusSlave", kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_SEC_WATCHDOG", "SEC_WATCHDOG", "busslave", "PVBusSlave",
     kBusSlave4K, count_of(kBusSlave4K)},
    {"busslave_of_PVBusSlave_to_PRCMU_REG", "PRCMU_REG", "busslave", "PVBusSlave",
     kBusSlave64K, count_of(kBusSlave64K)},
    {"busslave_of_PVBusSlave_to_PRCMU_CLKCTRL", "PRCMU_CLKCTRL", "busslave", "PVBusSlave",
     kBusSlave64K, count_of(kBusSlave64K)},
    {"busslave_of_PVBusSlave_to_PRCMU_RESET_CTRL", "PRCMU_RESET_CTRL", "busslave", "PVBusSlave",
     kBusSlave64K, count_of(kBusSlave64K)},
    {"busslave_of_PVBusSlave_to_PMB", "PMB", "busslave", "PVBusSlave", kBusSlave64K, count_of(kBusSlave64K)},
    {"busslave_of_PVBusSlave_to_SWEDU", "SWEDU", "busslave", "PVBusSlave", kBusSlave256, count_of(kBusSlave256)},
    {"bus_slave_of_PVBusSlave_to_STUB_FM", "STUB_FM", "bus_slave", "PVBusSlave", kBusSlave4G, count_of(kBusSlave4G)},
    {"bus_slave_of_PVBusSlave_to_ramdevice_fm", "ramdevice_fm", "bus_slave", "PVBusSlave",
     kBusSlaveOfTcm, count_of(kBusSlaveOfTcm)},
    {"bus_slave_of_PVBusSlave_to_RAMDevice", "RAMDevice", "bus_slave", "PVBusSlave",
     kBusSlaveOfBackupRam, count_of(kBusSlaveOfBackupRam)},
    {"ip_state_of_DeviceState_wr_to_PWL", "PWL", "ip_state", "DeviceState_wr",
     kIpStateNoKernelClock, count_of(kIpStateNoKernelClock)},
    {"ip_state_of_DeviceState_wr_to_RTT", "RTT", "ip_state", "DeviceState_wr",
     kIpStateNoKernelClock, count_of(kIpStateNoKernelClock)},
    {"ip_state_of_DeviceState_wr_to_tcomp", "tcomp", "ip_state", "DeviceState_wr",
     kIpStateNoKernelClock, count_of(kIpStateNoKernelClock)},
    {"ip_state_of_DeviceState_wr_to_ATTENTION_SLAVE", "ATTENTION_SLAVE", "ip_state", "DeviceState_wr",
     kIpStateNoKernelClock, count_of(kIpStateNoKernelClock)},
    {"ip_state_of_DeviceState_wr_to_IOCTRL", "IOCTRL", "ip_state", "DeviceState_wr",
     kIpStateOfIoctrl, count_of(kIpStateOfIoctrl)},
    {"ip_state_of_DeviceState_wr_to_SCR", "SCR", "ip_state", "DeviceState_wr", kIpStateOfScr, count_of(kIpStateOfScr)},
    {"CLK_DIVIDER_of_ClockDivider_to_tbm", "tbm", "CLK_DIVIDER", "ClockDivider",
     kTbmClkDivider, count_of(kTbmClkDivider)},
    {"CLK38_4MZ_of_ClockDivider_to_tbm", "tbm", "CLK38_4MZ", "ClockDivider", kTbmClk38_4, count_of(kTbmClk38_4)},
    {"CLK32KZ_of_ClockDivider_to_tbm", "tbm", "CLK32KZ", "ClockDivider", kTbmClk32K, count_of(kTbmClk32K)},
    {"Clock_10_Divider_of_ClockDivider_to_SCR", "SCR", "Clock_10_Divider", "ClockDivider",
     kScrClock10, count_of(kScrClock10)},
    {"CMP_0_of_comparator_to_tbm", "tbm", "CMP_0", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"CMP_1_of_comparator_to_tbm", "tbm", "CMP_1", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"CMP_2_of_comparator_to_tbm", "tbm", "CMP_2", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"CMP_3_of_comparator_to_tbm", "tbm", "CMP_3", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"CMP_4_of_comparator_to_tbm", "tbm", "CMP_4", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"CMP_5_of_comparator_to_tbm", "tbm", "CMP_5", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"CMP_6_of_comparator_to_tbm", "tbm", "CMP_6", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"CMP_7_of_comparator_to_tbm", "tbm", "CMP_7", "comparator", kComparatorVerbose, count_of(kComparatorVerbose)},
    {"SWEDU_0_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_0", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_1_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_1", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_2_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_2", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_3_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_3", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_4_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_4", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_5_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_5", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_6_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_6", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_7_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_7", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_8_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_8", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_9_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_9", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_10_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_10", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_11_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_11", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_12_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_12", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_13_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_13", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_14_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_14", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"SWEDU_15_of_SWEDU_to_SWEDU_SS", "SWEDU_SS", "SWEDU_15", "SWEDU", kIntVerbose, count_of(kIntVerbose)},
    {"PRCMU_REG_of_PRCMU_REG_to_prcmu_p2", "prcmu_p2", "PRCMU_REG", "PRCMU_REG",
     kPrcmuRegOfP2, count_of(kPrcmuRegOfP2)},
    {"RST_CTRL_of_PRCMU_RESET_CTRL_to_prcmu_p2", "prcmu_p2", "RST_CTRL", "PRCMU_RESET_CTRL",
     kRstCtrlOfP2, count_of(kRstCtrlOfP2)},
    {"CLK_CTRL_of_PRCMU_CLKCTRL_to_prcmu_p2", "prcmu_p2", "CLK_CTRL", "PRCMU_CLKCTRL",
     kIntVerbose, count_of(kIntVerbose)},
    {"IOCTRL_0_of_IOCTRL_to_prcmu_p2", "prcmu_p2", "IOCTRL_0", "IOCTRL", kIoctrl0OfP2, count_of(kIoctrl0OfP2)},
    {"BackupRAM_of_RAMDevice_to_periph_prcmu", "periph_prcmu", "BackupRAM", "RAMDevice",
     kBackupRam, count_of(kBackupRam)},
    {"RTT0_of_RTT_to_periph_prcmu", "periph_prcmu", "RTT0", "RTT", kRtt0, count_of(kRtt0)},
    {"RTT1_of_RTT_to_periph_prcmu", "periph_prcmu", "RTT1", "RTT", kRtt1, count_of(kRtt1)},
    {"TZS_SCR_FUSES_of_TZSwitch_to_periph_prcmu", "periph_prcmu", "TZS_SCR_FUSES", "TZSwitch",
     kTzsScrFuses, count_of(kTzsScrFuses)},
    {"DAP_of_STUB_FM_to_periph_prcmu", "periph_prcmu", "DAP", "STUB_FM", kDap, count_of(kDap)},
    {"TCM_PRGM_of_ramdevice_fm_to_PRCMU", "PRCMU", "TCM_PRGM", "ramdevice_fm", kTcmPrgm, count_of(kTcmPrgm)},
    {"TCM_DATA_of_ramdevice_fm_to_PRCMU", "PRCMU", "TCM_DATA", "ramdevice_fm", kTcmData, count_of(kTcmData)},
    {"prcmu_p2_of_prcmu_p2_to_PRCMU", "PRCMU", "prcmu_p2", "prcmu_p2", kP2OfTop, count_of(kP2OfTop)},
};

// Follows the array, so a new filter row needs no other change to become findable.
const size_t kFilterCount = sizeof(kFilters) / sizeof(kFilters[0]);

// Returns nullptr for a name that has no row, so a misspelt filter name in a sub-component table
// shows up as a null result and not as a compile error. The pointer leads into kFilters and stays
// valid for the whole run.
const FilterRow* find_filter(const std::string& name) {
  // Its own index, sorted by filter name and built on the first call in the same way as the one
  // for types.
  static const std::vector<const FilterRow*> index = by_name(kFilters, kFilterCount, &FilterRow::name);
  return find_named(index, &FilterRow::name, name);
}

}  // namespace catalogue
}  // namespace PRCMU_NMS
