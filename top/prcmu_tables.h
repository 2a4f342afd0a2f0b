// The top's facts as tables: published ports with their inside joins, the
// connections between its children, the M4 hub's interrupt map, the wake-up
// event map, the decoder windows and the mappers.  Shared by the top's
// translation units only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/placeholders.h"
#include "top/prcmu.h"

namespace PRCMU_NMS {
namespace top_tables {

// ---- published ports --------------------------------------------------------

// How the elements of a published port meet the elements of a child's port.
enum class IndexMap {
  Same,    // element i to element i
  Offset,  // element i to element i + n
  AllOf,   // the single element to elements 0 .. n-1
};

struct InsideJoin {
  const char* child = nullptr;  // nullptr ends the list
  const char* port = nullptr;
  IndexMap map = IndexMap::Same;
  unsigned n = 0;
};

struct PublishedPortRow {
  PortSpec port;
  InsideJoin inside[4];
  // The connection is made from the published port's side although the
  // published port is a master (or from the child's side for a slave).
  bool reversed = false;
  // The port is the top's own member with a behaviour (pvdg_prcmu_caf).
  bool own = false;
};

extern const PublishedPortRow kPublishedPorts[];
extern const size_t kPublishedPortCount;

// ---- connections between children (source to destination) ----------------

struct Crossing {
  const char* from;
  const char* from_port;
  unsigned from_index;
  const char* to;
  const char* to_port;
  unsigned to_index;
  unsigned count;  // consecutive elements from both first indices
};

extern const Crossing kCrossings[];
extern const size_t kCrossingCount;

// ---- one-to-one maps onto an input array (interrupts of the hub, wake-up
// events of prcmu_p1) ----------------------------------------------------------

struct MapRow {
  unsigned first;      // first index of the input array
  unsigned count;      // consecutive inputs
  const char* source;  // child instance, or "" for a published port of the top
  const char* port;
  unsigned source_first;
};

extern const MapRow kInterruptMap[];  // onto M4_HUB.m4_irq
extern const size_t kInterruptMapCount;
extern const MapRow kWakeupMap[];  // onto prcmu_p1.swedu_state
extern const size_t kWakeupMapCount;

// ---- address map ------------------------------------------------------------

struct Window {
  uint64_t first;
  uint64_t last;
  const char* target;  // child instance, or "" for a published port of the top
  const char* port;
  uint64_t target_first;
  uint64_t target_last;
};

struct DecoderMap {
  const char* decoder;
  const Window* windows;  // in the order they are laid
  size_t count;
};

extern const DecoderMap kDecoderMaps[];
extern const size_t kDecoderMapCount;

// A bus master of the hub feeding a stage of the top.
struct BusFeed {
  const char* master;  // port of M4_HUB
  const char* stage;
  const char* stage_port;
};

extern const BusFeed kBusFeeds[];
extern const size_t kBusFeedCount;

struct MapperRow {
  const char* mapper;
  PRCMU__PVBusMapperControl Component__PRCMU::*control;
  const char* out0;  // stage on output 0
  const char* out0_port;
  const char* out1;  // stage on output 1, or nullptr when not connected
  const char* out1_port;
};

extern const MapperRow kMappers[];
extern const size_t kMapperCount;

}  // namespace top_tables
}  // namespace PRCMU_NMS
