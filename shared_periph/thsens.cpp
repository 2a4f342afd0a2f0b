#include "shared_periph/thsens.h"

#include <istream>
#include <memory>

#include "common/regular_file.h"
#include "platform/pv_components.h"
#include "shared_periph/thsens_input.h"

namespace PRCMU_NMS {

namespace {

using C = Component__THSENS;
using O = C::Offset;

constexpr uint32_t kStatusCount = 0x1F;     // bits 0-4
constexpr uint32_t kStatusMeasured = 0x20;  // bit 5: measurement taken, interrupt pending
constexpr uint32_t kStatusEnabled = 0x40;   // bit 6
constexpr uint32_t kTempMax = 127;
constexpr uint32_t kTempOverRange = 383;

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"filename", &C::filename}};
    t.registers = {
        word_row(O::THSENS_CTRL, "THSENS_CTRL", 0, word<&C::THSENS_CTRL>()),
        word_row(O::THSENS_STATUS, "THSENS_STATUS", 0, word<&C::THSENS_STATUS>()).read_only(),
        word_row(O::THSENS_IT_CLR, "THSENS_IT_CLR", 0, word<&C::THSENS_IT_CLR>()),
        word_row(O::THSENS_CLKDIV, "THSENS_CLKDIV", 77, word<&C::THSENS_CLKDIV>()),
        word_row(O::THSENS_DCORRECT, "THSENS_DCORRECT", 0, word<&C::THSENS_DCORRECT>()),
        word_row(O::THSENS_TEMP, "THSENS_TEMP", 0, word<&C::THSENS_TEMP>()).read_only(),
    };
    t.ports = {
        bus_port("pvbus_s"),
        P::slave<&C::clk_in>("clk_in"),
        P::master<&C::intr>("intr"),
        device_port(),
        P::internal<&C::timer_callback_handler, &C::abstract_port__timer_callback_handler__signal>(
            "timer_callback_handler"),
        P::internal<&C::timer_control>("timer_control"),
        P::internal<&C::divider_rate>("divider_rate"),
    };
    t.connections = bus_joins("busslave", "pvbus_s");
    t.expected = {expect<sg::PVBusSlave>("busslave")};
    // The sensor clock: clk_in divided by the rate that THSENS_CLKDIV sets.
    t.wire(divider_wiring("clock_divider", this_port("clk_in"), "divider_rate"));
    t.wire(timer_wiring("timer", child_port("clock_divider", "clk_out"), "timer_control", "timer_callback_handler"));
    return t;
  }();
  return r;
}

uint32_t C::registerRead(uint64_t offset) {
  uint32_t value = kNoRegisterRead;
  switch (offset) {
    case O::THSENS_CTRL: value = THSENS_CTRL; break;
    case O::THSENS_STATUS: value = THSENS_STATUS; break;
    case O::THSENS_IT_CLR: value = 0; break;  // the stored bit shows only in the debug view
    case O::THSENS_CLKDIV: value = THSENS_CLKDIV; break;
    case O::THSENS_DCORRECT: value = THSENS_DCORRECT; break;
    case O::THSENS_TEMP: value = THSENS_TEMP; break;
    default: break;
  }
  if (verbose != 0) trace_register_read(getInstancePath().c_str(), value, offset);
  return value;
}

void C::registerWrite(uint64_t offset, uint32_t value) {
  if (verbose != 0) trace_register_write(getInstancePath().c_str(), value, offset);
  switch (offset) {
    case O::THSENS_CTRL:
      THSENS_CTRL = value & 1u;
      if (THSENS_CTRL != 0) {
        // Every start arms the timer again.
        timer_control.set(1);
        THSENS_STATUS |= kStatusEnabled;
      } else {
        timer_control.cancel();
        THSENS_STATUS &= ~kStatusEnabled;
      }
      break;
    case O::THSENS_IT_CLR:
      THSENS_IT_CLR = value & 1u;
      if (THSENS_IT_CLR != 0) {
        if (!intr.setValue.empty()) intr.setValue(sg::Signal::Clear);
        THSENS_STATUS &= ~kStatusMeasured;
      }
      break;
    case O::THSENS_CLKDIV:
      set_clock_divider(value);
      break;
    case O::THSENS_DCORRECT:
      // Locked while the sensor is enabled.
      if (THSENS_CTRL == 0) THSENS_DCORRECT = value & 0x1Fu;
      break;
    default:
      if (verbose != 0)
        trace(this, "%s: registerWrite: unable to write at @0x%lx\n", getInstancePath().c_str(),
              static_cast<unsigned long>(offset));
      break;
  }
}

void C::set_clock_divider(uint32_t value) {
  THSENS_CLKDIV = value & 0xFFu;
  divider_rate.set(1, 2 * THSENS_CLKDIV + 2);
}

uint32_t C::abstract_port__timer_callback_handler__signal() {
  if (verbose != 0) trace(this, "%s: timer_callback_handler.signal()\n", getInstanceName().c_str());
  // A measurement before init finds no list yet and takes the value 0.
  uint32_t sample = 0;
  if (!sample_list.empty()) {
    sample = sample_list[sample_index];
    if (++sample_index >= sample_list.size()) sample_index = 0;
  }
  ++measurement_count;
  const uint32_t sum = sample + THSENS_DCORRECT;
  THSENS_TEMP = sum <= kTempMax ? sum : kTempOverRange;
  // The count field is only ever OR-ed: it accumulates the bits of every count.
  THSENS_STATUS |= measurement_count > 15 ? kStatusCount : measurement_count;
  if (!intr.setValue.empty()) intr.setValue(sg::Signal::Set);
  THSENS_STATUS |= kStatusMeasured;
  return 0;
}

void C::init() {
  RegisterDevice::init();
  set_clock_divider(THSENS_CLKDIV);
  read_input_file();
  sample_index = 0;
  measurement_count = 0;
}

// The name is used as it stands: no shell, no expansion.  Every init reads
// the list afresh.
void C::read_input_file() {
  sample_list.clear();
  if (verbose != 0) trace(this, "%s: Opening input file='%s'\n", getInstancePath().c_str(), filename.c_str());
  if (!filename.empty()) {
    // A directory, a pipe or a device is no input file: reported as one that
    // cannot be opened.
    std::unique_ptr<RegularFile> file = open_regular_file(filename);
    if (file == nullptr) {
      trace(this, "%s: Unable to open file '%s'\n", getInstancePath().c_str(), filename.c_str());
    } else {
      std::istream in(file.get());
      sample_list = parse_thsens_values(in);
    }
  }
  if (sample_list.empty()) sample_list.push_back(0);
}

}  // namespace PRCMU_NMS
