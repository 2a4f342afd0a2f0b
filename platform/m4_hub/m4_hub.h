// Stand-in of the M4 hub, the sibling model that holds the Cortex-M4.
//
// instantiate("M4_HUB", ...) on the factory gives a component with $control and
// these ports (direction as seen from the hub):
//   slaves   power (Voltage), clk_in (ClockSignal), pvbus_s, dma_s (PVBus),
//            TBM_count (Value_64), TBM_countv, po_reset_n, sys_reset_n,
//            m4_irq[0..239] (Signal)
//   masters  pvbus_tcm_m, main_icn, periph_br1, periph_br2 (PVBus),
//            msg_readnot[0..15], m4_hub_tcomp_intr1 to m4_hub_tcomp_intr4,
//            hub_timer0_intr to hub_timer2_intr, ipc_int_out[0..15] (Signal)
//
// Address map of pvbus_s: 0x100000 - 0x17ffff leaves on periph_br2 at
// 0x0 - 0x7ffff; 0x180000 - 0x1fffff on periph_br1 at 0x0 - 0x7ffff;
// 0x200000 - 0x27ffff is the hub's own window, which is not modelled: a read
// gives 0 and a write is dropped, both complete, and each bus access reports a
// warning of level 1 through the message library (debug accesses report
// nothing); any other address aborts.  dma_s leaves on pvbus_tcm_m at the same
// address.
//
// The hub has no processor and drives none of its masters: tests and the host
// play the M4 by issuing accesses on its four bus masters (pv::BusMaster on
// the published port) with any attributes, and by sending on its Signal
// masters.  What reached its slave inputs can be read through M4HubProbe.
//
// The library exports only M4_HUB_GetFactory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sg_factory.h"
#include "platform/timing.h"

namespace M4_HUB_NMS {

__attribute__((visibility("default"))) sg::ComponentFactory* M4_HUB_GetFactory();

// Inspection of what reached the hub's slave inputs; the component made by the
// factory is one (dynamic_cast the sg::ComponentBase to it).
class M4HubProbe {
 public:
  virtual ~M4HubProbe() = default;

  // The last value sent to a slave input, and the number of sends that reached
  // it (repeats included).  Inputs: "power" (millivolts), "TBM_count",
  // "TBM_countv", "po_reset_n", "sys_reset_n" (an sg::Signal::State),
  // "m4_irq" (index 0 to 239; the other inputs take index 0), and "clk_in" (the
  // numerator of the rate; clockRate() gives the whole rate).  lastValue gives
  // false, and leaves *value alone, for an input that nothing has reached yet
  // and for an unknown name or index.
  virtual bool lastValue(const std::string& input, unsigned index, uint64_t* value) const = 0;
  virtual uint64_t sendCount(const std::string& input, unsigned index) const = 0;
  // The last rate sent to clk_in (0 / 1 before any).
  virtual sg::ClockRate clockRate() const = 0;
};

}  // namespace M4_HUB_NMS
