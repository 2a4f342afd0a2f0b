// The top's facts as tables: published ports with their inside joins, the
// connections between its children, the M4 hub's interrupt map and the
// wake-up event map; the address map (decoder windows, mappers, bus feeds)
// keeps its tables in its own file and gives them here as rows.  Shared by
// the top's translation units only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vector>

#include "catalogue/rows.h"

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

struct PublishedPortRow : OwnedPort {
  InsideJoin inside[4];
  // The connection is made from the published port's side although the
  // published port is a master (or from the child's side for a slave).
  bool reversed = false;
  // The port is the top's own member with a behaviour (pvdg_prcmu_caf).
  bool own = false;
};

// The joins of one published row as connection rows: the published side is
// the source for an input (slave) and the child's side for an output
// (master), unless the row says otherwise.
void append_inside_joins(const PublishedPortRow& row, std::vector<ConnectionRow>& out);

extern const PublishedPortRow kPublishedPorts[];
extern const size_t kPublishedPortCount;

// ---- connections between children, and the one-to-one maps onto an input
// array (interrupts of the hub, wake-up events of prcmu_p1); "" names a
// published port of the top ----------------------------------------------------

extern const ConnectionRow kCrossings[];
extern const size_t kCrossingCount;
extern const ConnectionRow kInterruptMap[];  // onto M4_HUB.m4_irq
extern const size_t kInterruptMapCount;
extern const ConnectionRow kWakeupMap[];  // onto prcmu_p1.swedu_state
extern const size_t kWakeupMapCount;

// ---- all joins and windows, as the top's rows ---------------------------------

// The joins of the address map and of the other connections, in the order
// they are made: the bus roads first, then every other published port, the
// lines between the children, the hub's interrupt map, the protection lines
// into the gate and the wake-up events.
std::vector<ConnectionRow> connection_rows();
// Every decoder window, decoder by decoder in the order they are laid.
std::vector<WindowRow> window_rows();

}  // namespace top_tables
}  // namespace PRCMU_NMS
