/*
 * Serves the watchdog's registers from a row table and turns a kick into a chain of two counts. A
 * write is stored through its row first; registerWrite() then acts on the stored SWD_CONFIG and
 * either cancels counter_control or loads it. The first expiry callback hands over to
 * reset_control, and the second one changes rst_outn. quiet_outputs() undoes the second stage,
 * while its caller deals with counter_control.
 */
#include "service/sec_watchdog.h"

namespace PRCMU_NMS {

namespace {
using C = Component__SEC_WATCHDOG;
using O = C::Offset;
}  // namespace

const ComponentRows<C>& C::rows() {
  // Built on the first call and shared by every instance, so rows and ports name members through
  // member pointers and never hold the address of one object.
  static const ComponentRows<C> r = [] {
    using P = Ports<C>;
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}};
    append_rows(t.registers, group_of_four<C>(O::SWD_INIT_PERIOD, "SWD_INIT_PERIOD", word<&C::SWD_INIT_PERIOD>(),
                                              kUnprogrammed));
    // Only the enable bit is stored.
    append_rows(t.registers, group_of_four<C>(O::SWD_CONFIG, "SWD_CONFIG", word<&C::SWD_CONFIG>(), 1).with_mask(0x1));
    append_rows(t.registers, group_of_four<C>(O::SWD_RESET_INTERVAL, "SWD_RESET_INTERVAL",
                                              word<&C::SWD_RESET_INTERVAL>(), 0xFFFFFFFFu));
    // The word behind this row is only a copy, so registerRead() has to refresh latched_count
    // before it loads the row.
    t.registers.push_back(word_row(O::SWD_COUNT, "SWD_COUNT", 0, word<&C::latched_count>()).read_only());

    t.ports = {
        bus_port(),
        P::slave<&C::count_clk>("count_clk"),
        P::master<&C::time_out>("time_out"),
        P::master<&C::rst_outn>("rst_outn"),
        device_port(),
        P::internal<&C::counter_timer_callback, &C::abstract_port__counter_timer_callback__signal>(
            "counter_timer_callback"),
        P::internal<&C::reset_timer_callback, &C::abstract_port__reset_timer_callback__signal>("reset_timer_callback"),
        P::internal<&C::counter_control>("counter_control"),
        P::internal<&C::reset_control>("reset_control"),
    };
    t.connections = bus_joins("busslave");
    // Both timers count count_clk: the initial period, then the reset interval.
    t.wire(timer_wiring("counter_timer", this_port("count_clk"), "counter_control", "counter_timer_callback"));
    t.wire(timer_wiring("reset_timer", this_port("count_clk"), "reset_control", "reset_timer_callback"));
    return t;
  }();
  return r;
}

void C::init() {
  Skeleton::init();
  // An output whose setValue has nothing behind it is skipped.
  if (!time_out.setValue.empty()) time_out.setValue(sg::Signal::Clear);
  if (!rst_outn.setValue.empty()) rst_outn.setValue(sg::Signal::Set);
}

void C::quiet_outputs() {
  // Only the reset interval is stopped here: a disable cancels counter_control itself, and a kick
  // has just loaded it.
  reset_control.cancel();
  if (!time_out.setValue.empty()) time_out.setValue(sg::Signal::Clear);
  if (!rst_outn.setValue.empty()) rst_outn.setValue(sg::Signal::Set);
}

uint32_t C::registerRead(uint64_t offset) {
  const Row* r = row_for_read(offset);
  uint32_t value = kNoRegisterRead;
  if (r != nullptr) {
    // The count follows the running counter; otherwise it keeps the last count read.
    if (r->offset == O::SWD_COUNT && counter_control.isSet()) latched_count = counter_control.remaining();
    value = load(*r);
  }
  if (tracing()) trace_register_read(getInstancePath().c_str(), value, offset);
  return value;
}

void C::registerWrite(uint64_t offset, uint32_t value) {
  if (tracing()) trace_register_write(getInstancePath().c_str(), value, offset);
  // The group decides; an alias that names no row (+1, +2, ...) changes no word.
  const uint64_t base = offset & ~uint64_t(0xF);
  const Row* r = row_for_write(offset);
  switch (base) {
    case O::SWD_CONFIG:
      if (r != nullptr) store(*r, value);
      // Tested after the store, so it sees the bit as this write left it. With the bit at 1,
      // writing 3 to 0x1C toggles it to 0 and lands here, not in the kick. With the bit at 0, the
      // same write enables and kicks at once, while writing 1 enables without starting a count.
      if ((SWD_CONFIG & 1u) == 0) {
        counter_control.cancel();
        quiet_outputs();
      } else if (offset == O::kKick && (value & kSwdKickGuardMask) != 0) {
        // The count restarts from the full period, which is 0xFFFFFFFF ticks while the register is
        // unprogrammed.
        counter_control.set(SWD_INIT_PERIOD);
        quiet_outputs();
      }
      break;
    case O::SWD_RESET_INTERVAL:
      // A running reset interval keeps its length.
      if (r != nullptr) store(*r, value);
      break;
    case O::SWD_INIT_PERIOD:
      // Programmable once: OR, AND-NOT and XOR act on all ones.
      if (r != nullptr && SWD_INIT_PERIOD == kUnprogrammed) store(*r, value);
      break;
    default:
      if (tracing())
        trace(this, "%s: registerWrite: unable to write at @0x%lx\n", getInstancePath().c_str(),
              static_cast<unsigned long>(offset));
      break;
  }
}

uint32_t C::abstract_port__counter_timer_callback__signal() {
  if (tracing()) trace(this, "%s: counter_timer_callback.signal()\n", getInstancePath().c_str());
  counter_control.cancel();
  // The interval is read at this moment, which is why later writes to SWD_RESET_INTERVAL wait for
  // the next expiry.
  reset_control.set(SWD_RESET_INTERVAL);
  if (!time_out.setValue.empty()) time_out.setValue(sg::Signal::Set);
  return 0;
}

uint32_t C::abstract_port__reset_timer_callback__signal() {
  if (tracing()) trace(this, "%s: reset_timer_callback.signal()\n", getInstancePath().c_str());
  reset_control.cancel();
  // time_out is left Set; quiet_outputs() is what puts both outputs back.
  if (!rst_outn.setValue.empty()) rst_outn.setValue(sg::Signal::Clear);
  return 0;
}

}  // namespace PRCMU_NMS
