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

// The pass-through ports in publishing order, with the child ports each one
// passes through to.
extern const PassThroughPort kPublishedPorts[];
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
