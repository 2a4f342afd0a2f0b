// The top's address map: the windows of its five decoders and of the decoder
// behind the access filter, the outputs of its three mappers and the hub's bus
// masters that feed them.
#include <cstring>
#include <iterator>

#include "top/prcmu_tables.h"

namespace PRCMU_NMS {
namespace top_tables {
namespace {

// Every decoder window, decoder by decoder in the order they are laid.
const WindowRow kWindows[] = {
    // External slave accesses that the TrustZone gate lets through; the ten
    // windows cover 0x0 - 0xffffff without a gap.
    rebased_window("pvbus_slave_decoder", 0xe80000, 0xffffff, "reserved", "pvbus_s"),
    same_window("pvbus_slave_decoder", 0xe00000, 0xe7ffff, "AHB_CAF", "pvbus_s"),
    same_window("pvbus_slave_decoder", 0xd80000, 0xdfffff, "AHB_CAF", "pvbus_s"),
    same_window("pvbus_slave_decoder", 0xd00000, 0xd7ffff, "AHB_CAF", "pvbus_s"),
    rebased_window("pvbus_slave_decoder", 0xc40000, 0xcfffff, "", "export_CAF_registers_m"),
    rebased_window("pvbus_slave_decoder", 0xc28000, 0xc3ffff, "reserved", "pvbus_s"),
    same_window("pvbus_slave_decoder", 0xc20000, 0xc27fff, "AHB_CAF", "pvbus_s"),
    rebased_window("pvbus_slave_decoder", 0xc18000, 0xc1ffff, "reserved", "pvbus_s"),
    same_window("pvbus_slave_decoder", 0xc00000, 0xc17fff, "AHB_CAF", "pvbus_s"),
    same_window("pvbus_slave_decoder", 0x0, 0xbfffff, "periph_prcmu", "pvbus"),
    // Targets behind the access filter; the hub sees its window from 0x100000.
    rebased_window("AHB_CAF_DECODER", 0xd00000, 0xe7ffff, "M4_HUB", "pvbus_s", 0x100000),
    rebased_window("AHB_CAF_DECODER", 0xc20000, 0xc27fff, "TCM_DATA", "pvbus_s"),
    rebased_window("AHB_CAF_DECODER", 0xc00000, 0xc17fff, "TCM_PRGM", "pvbus_s"),
    // The M4's TCM port.
    rebased_window("tcm_decoder", 0x28000, 0x3ffff, "reserved", "pvbus_s"),
    rebased_window("tcm_decoder", 0x20000, 0x27fff, "TCM_DATA", "pvbus_s"),
    rebased_window("tcm_decoder", 0x18000, 0x1ffff, "reserved", "pvbus_s"),
    same_window("tcm_decoder", 0x0, 0x17fff, "TCM_PRGM", "pvbus_s"),
    // The M4's main interconnect, out to the external master port.
    same_window("main_decoder", 0xe0280000, 0xffffffff, "", "pvbus_m"),
    same_window("main_decoder", 0x20000000, 0xdfffffff, "", "pvbus_m"),
    // The M4's peripheral bridges.
    same_window("pvbusdecoder1", 0x0, 0x7ffff, "prcmu_p1", "pvbus"),
    same_window("pvbusdecoder2", 0x0, 0x7ffff, "prcmu_p2", "pvbus"),
};

// A bus master of the hub feeding a stage of the top.
struct BusFeed {
  const char* master;  // port of M4_HUB
  const char* stage;
  const char* stage_port;
};

struct MapperRow {
  const char* mapper;
  const char* control;  // the top's internal port that answers the mapper's remap
  const char* out0;  // stage on output 0
  const char* out0_port;
  const char* out1;  // stage on output 1, or nullptr when not connected
  const char* out1_port;
};

const BusFeed kBusFeeds[] = {
    {"pvbus_tcm_m", "tcm_decoder", "pvbus_s"},
    {"main_icn", "m4_cidmapper", "pvbus_s"},
    {"periph_br1", "pvbusdecoder1", "pvbus_s"},
    {"periph_br2", "pvbusdecoder2", "pvbus_s"},
};

// Each mapper asks the top through its control port; output 1 of
// m4_cidmapper is never chosen and stays open.
const MapperRow kMappers[] = {
    {"security", "security_control", "pvbus_slave_decoder", "pvbus_s", "STUB", "pvbus_s"},
    {"AHB_CAF", "AHB_CAF_FILTER", "AHB_CAF_DECODER", "pvbus_s", "reserved", "pvbus_s"},
    {"m4_cidmapper", "set_m4_identifier", "main_decoder", "pvbus_s", nullptr, nullptr},
};

void append_published(const char* name, std::vector<ConnectionRow>& out) {
  for (size_t r = 0; r < kPublishedPortCount; ++r)
    if (std::strcmp(kPublishedPorts[r].port.name, name) == 0) append_inside_joins(kPublishedPorts[r], out);
}

void append_mapper(const char* mapper, std::vector<ConnectionRow>& out) {
  for (const MapperRow& row : kMappers) {
    if (std::strcmp(row.mapper, mapper) != 0) continue;
    out.push_back({mapper, "control", 0, "", row.control, 0});
    out.push_back({mapper, "pvbus_m", 0, row.out0, row.out0_port, 0});
    if (row.out1 != nullptr) out.push_back({mapper, "pvbus_m", 1, row.out1, row.out1_port, 0});
  }
}

void append_bus_feed(const char* master, std::vector<ConnectionRow>& out) {
  for (const BusFeed& f : kBusFeeds)
    if (std::strcmp(f.master, master) == 0) out.push_back({"M4_HUB", master, 0, f.stage, f.stage_port, 0});
}

}  // namespace

std::vector<ConnectionRow> connection_rows() {
  std::vector<ConnectionRow> out;
  // The bus roads, in the order of the address map.
  append_published("pvbus_s", out);
  append_mapper("security", out);
  append_mapper("AHB_CAF", out);
  append_published("dma_s", out);
  append_bus_feed("pvbus_tcm_m", out);
  append_bus_feed("main_icn", out);
  append_mapper("m4_cidmapper", out);
  append_published("export_DDRCTRL_m", out);
  append_bus_feed("periph_br1", out);
  append_bus_feed("periph_br2", out);
  // Every other published port, then the lines inside.
  for (size_t r = 0; r < kPublishedPortCount; ++r)
    if (kPublishedPorts[r].port.protocol != PortProto::PVBus) append_inside_joins(kPublishedPorts[r], out);
  out.insert(out.end(), kCrossings, kCrossings + kCrossingCount);
  out.insert(out.end(), kInterruptMap, kInterruptMap + kInterruptMapCount);
  out.push_back({"prcmu_p2", "tzprot_swedu", 0, "", "tz_swedu", 0});
  out.push_back({"prcmu_p2", "tzprot_tcomp", 0, "", "tz_tcomp", 0});
  out.push_back({"prcmu_p2", "tzprot_config_regs", 0, "", "tz_regs", 0});
  out.push_back({"prcmu_p2", "tzprot_timer", 0, "", "tz_timer", 0});
  out.push_back({"prcmu_p2", "m4_cid_val", 0, "", "m4_cid_val", 0});
  out.insert(out.end(), kWakeupMap, kWakeupMap + kWakeupMapCount);
  return out;
}

std::vector<WindowRow> window_rows() {
  return std::vector<WindowRow>(std::begin(kWindows), std::end(kWindows));
}

}  // namespace top_tables
}  // namespace PRCMU_NMS
