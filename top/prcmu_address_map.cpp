// The top's address map: the windows of its five decoders and of the decoder
// behind the access filter, the outputs of its three mappers and the hub's bus
// masters that feed them.
#include <cstring>

#include "top/prcmu_tables.h"

namespace PRCMU_NMS {
namespace top_tables {
namespace {

// A window whose target sees the same addresses.
constexpr Window same(uint64_t first, uint64_t last, const char* target, const char* port) {
  return Window{first, last, target, port, first, last};
}
// A window whose target sees the addresses moved to [target_first, target_last].
constexpr Window rebased(uint64_t first, uint64_t last, const char* target, const char* port, uint64_t target_first,
                         uint64_t target_last) {
  return Window{first, last, target, port, target_first, target_last};
}

// External slave accesses that the TrustZone gate lets through; the ten
// windows cover 0x0 - 0xffffff without a gap.
const Window kPvbusSlaveDecoder[] = {
    rebased(0xe80000, 0xffffff, "reserved", "pvbus_s", 0x0, 0x17ffff),
    same(0xe00000, 0xe7ffff, "AHB_CAF", "pvbus_s"),
    same(0xd80000, 0xdfffff, "AHB_CAF", "pvbus_s"),
    same(0xd00000, 0xd7ffff, "AHB_CAF", "pvbus_s"),
    rebased(0xc40000, 0xcfffff, "", "export_CAF_registers_m", 0x0, 0xbffff),
    rebased(0xc28000, 0xc3ffff, "reserved", "pvbus_s", 0x0, 0x17fff),
    same(0xc20000, 0xc27fff, "AHB_CAF", "pvbus_s"),
    rebased(0xc18000, 0xc1ffff, "reserved", "pvbus_s", 0x0, 0x7fff),
    same(0xc00000, 0xc17fff, "AHB_CAF", "pvbus_s"),
    same(0x0, 0xbfffff, "periph_prcmu", "pvbus"),
};

// Targets behind the access filter.
const Window kAhbCafDecoder[] = {
    rebased(0xd00000, 0xe7ffff, "M4_HUB", "pvbus_s", 0x100000, 0x27ffff),
    rebased(0xc20000, 0xc27fff, "TCM_DATA", "pvbus_s", 0x0, 0x7fff),
    rebased(0xc00000, 0xc17fff, "TCM_PRGM", "pvbus_s", 0x0, 0x17fff),
};

// The M4's TCM port.
const Window kTcmDecoder[] = {
    rebased(0x28000, 0x3ffff, "reserved", "pvbus_s", 0x0, 0x17fff),
    rebased(0x20000, 0x27fff, "TCM_DATA", "pvbus_s", 0x0, 0x7fff),
    rebased(0x18000, 0x1ffff, "reserved", "pvbus_s", 0x0, 0x7fff),
    same(0x0, 0x17fff, "TCM_PRGM", "pvbus_s"),
};

// The M4's main interconnect, out to the external master port.
const Window kMainDecoder[] = {
    same(0xe0280000, 0xffffffff, "", "pvbus_m"),
    same(0x20000000, 0xdfffffff, "", "pvbus_m"),
};

// The M4's peripheral bridges.
const Window kPvbusDecoder1[] = {same(0x0, 0x7ffff, "prcmu_p1", "pvbus")};
const Window kPvbusDecoder2[] = {same(0x0, 0x7ffff, "prcmu_p2", "pvbus")};

template <size_t N>
constexpr DecoderMap decoder(const char* name, const Window (&windows)[N]) {
  return DecoderMap{name, windows, N};
}

}  // namespace

const DecoderMap kDecoderMaps[] = {
    decoder("pvbus_slave_decoder", kPvbusSlaveDecoder),
    decoder("AHB_CAF_DECODER", kAhbCafDecoder),
    decoder("tcm_decoder", kTcmDecoder),
    decoder("main_decoder", kMainDecoder),
    decoder("pvbusdecoder1", kPvbusDecoder1),
    decoder("pvbusdecoder2", kPvbusDecoder2),
};
const size_t kDecoderMapCount = sizeof kDecoderMaps / sizeof kDecoderMaps[0];

const BusFeed kBusFeeds[] = {
    {"pvbus_tcm_m", "tcm_decoder", "pvbus_s"},
    {"main_icn", "m4_cidmapper", "pvbus_s"},
    {"periph_br1", "pvbusdecoder1", "pvbus_s"},
    {"periph_br2", "pvbusdecoder2", "pvbus_s"},
};
const size_t kBusFeedCount = sizeof kBusFeeds / sizeof kBusFeeds[0];

// Each mapper asks the top through its control port; output 1 of
// m4_cidmapper is never chosen and stays open.
const MapperRow kMappers[] = {
    {"security", &Component__PRCMU::security_control, "pvbus_slave_decoder", "pvbus_s", "STUB", "pvbus_s"},
    {"AHB_CAF", &Component__PRCMU::AHB_CAF_FILTER, "AHB_CAF_DECODER", "pvbus_s", "reserved", "pvbus_s"},
    {"m4_cidmapper", &Component__PRCMU::set_m4_identifier, "main_decoder", "pvbus_s", nullptr, nullptr},
};
const size_t kMapperCount = sizeof kMappers / sizeof kMappers[0];

}  // namespace top_tables

using namespace top_tables;

// Each window gets a master port of its own from the decoder's mapRange,
// reached through a temporary port joined to the decoder's pvbus_m_range.
void Component__PRCMU::lay_windows(const char* decoder) {
  sg::Port* range = port_of(decoder, "pvbus_m_range");
  if (range == nullptr) return;
  for (size_t d = 0; d < kDecoderMapCount; ++d) {
    const DecoderMap& map = kDecoderMaps[d];
    if (std::strcmp(map.decoder, decoder) != 0) continue;
    for (size_t i = 0; i < map.count; ++i) {
      const Window& w = map.windows[i];
      PRCMU__Builtin__AddressablePortProtocol temporary;
      temporary.setDebugName(getName() + "." + decoder + ".pvbus_m_range(laying windows)");
      if (!temporary.connectTo(range)) return;
      sg::Port* window = temporary.mapRange(w.first, w.last, w.target_first, w.target_last);
      temporary.disconnectFrom(range);
      sg::Port* target = w.target[0] == '\0' ? published(w.port) : port_of(w.target, w.port);
      join(window, target);
    }
  }
}

void Component__PRCMU::join_bus_feed(const char* master) {
  for (size_t f = 0; f < kBusFeedCount; ++f)
    if (std::strcmp(kBusFeeds[f].master, master) == 0)
      join(port_of("M4_HUB", master), port_of(kBusFeeds[f].stage, kBusFeeds[f].stage_port));
}

void Component__PRCMU::connect_mapper(const char* mapper) {
  for (size_t m = 0; m < kMapperCount; ++m) {
    const MapperRow& row = kMappers[m];
    if (std::strcmp(row.mapper, mapper) != 0) continue;
    join(port_of(mapper, "control"), &(this->*row.control));
    join(port_of(mapper, "pvbus_m", 0), port_of(row.out0, row.out0_port));
    if (row.out1 != nullptr) join(port_of(mapper, "pvbus_m", 1), port_of(row.out1, row.out1_port));
  }
}

}  // namespace PRCMU_NMS
