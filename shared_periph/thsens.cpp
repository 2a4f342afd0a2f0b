#include "shared_periph/thsens.h"

#include <fstream>

#include "platform/pv_components.h"
#include "shared_periph/thsens_input.h"

namespace PRCMU_NMS {

using C = Component__THSENS;

namespace {

constexpr uint32_t kMiss = 0xDEADBEEFu;
constexpr uint32_t kStatusCount = 0x1F;     // bits 0-4
constexpr uint32_t kStatusMeasured = 0x20;  // bit 5: measurement taken, interrupt pending
constexpr uint32_t kStatusEnabled = 0x40;   // bit 6
constexpr uint32_t kTempMax = 127;
constexpr uint32_t kTempOverRange = 383;

}  // namespace

const ComponentRows<C>& C::rows() {
  using P = Ports<C>;
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t("THSENS");
    t.params = {{"verbose", &C::verbose}, {"filename", &C::filename}};
    t.registers = {
        word_row(kCtrl, "THSENS_CTRL", 0, word<&C::THSENS_CTRL>(), RegAccess::RW),
        word_row(kStatus, "THSENS_STATUS", 0, word<&C::THSENS_STATUS>(), RegAccess::RO),
        word_row(kItClr, "THSENS_IT_CLR", 0, word<&C::THSENS_IT_CLR>(), RegAccess::RW),
        word_row(kClkdiv, "THSENS_CLKDIV", 77, word<&C::THSENS_CLKDIV>(), RegAccess::RW),
        word_row(kDcorrect, "THSENS_DCORRECT", 0, word<&C::THSENS_DCORRECT>(), RegAccess::RW),
        word_row(kTemp, "THSENS_TEMP", 0, word<&C::THSENS_TEMP>(), RegAccess::RO),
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
    t.connections.push_back({"", "clk_in", 0, "clock_divider", "clk_in", 0});
    t.connections.push_back({"clock_divider", "clk_out", 0, "timer", "clk_in", 0});
    t.connections.push_back({"timer", "timer_callback", 0, "", "timer_callback_handler", 0});
    t.connections.push_back({"", "timer_control", 0, "timer", "timer_control", 0});
    t.connections.push_back({"", "divider_rate", 0, "clock_divider", "rate", 0});
    t.expected = {expect<sg::PVBusSlave>("busslave"), expect<sg::ClockDivider>("clock_divider"),
                  expect<sg::ClockTimer>("timer")};
    return t;
  }();
  return r;
}

uint32_t C::registerRead(uint64_t offset) {
  uint32_t value = kMiss;
  switch (offset) {
    case kCtrl: value = THSENS_CTRL; break;
    case kStatus: value = THSENS_STATUS; break;
    case kItClr: value = 0; break;  // the stored bit shows only in the debug view
    case kClkdiv: value = THSENS_CLKDIV; break;
    case kDcorrect: value = THSENS_DCORRECT; break;
    case kTemp: value = THSENS_TEMP; break;
    default: break;
  }
  if (verbose != 0) trace_register_read(getInstancePath().c_str(), value, offset);
  return value;
}

void C::registerWrite(uint64_t offset, uint32_t value) {
  if (verbose != 0) trace_register_write(getInstancePath().c_str(), value, offset);
  switch (offset) {
    case kCtrl:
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
    case kItClr:
      THSENS_IT_CLR = value & 1u;
      if (THSENS_IT_CLR != 0) {
        if (!intr.setValue.empty()) intr.setValue(sg::Signal::Clear);
        THSENS_STATUS &= ~kStatusMeasured;
      }
      break;
    case kClkdiv:
      set_clock_divider(value);
      break;
    case kDcorrect:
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
    std::ifstream in(filename, std::ios::in);
    if (!in.is_open()) {
      trace(this, "%s: Unable to open file '%s'\n", getInstancePath().c_str(), filename.c_str());
    } else {
      sample_list = parse_thsens_values(in);
    }
  }
  if (sample_list.empty()) sample_list.push_back(0);
}

}  // namespace PRCMU_NMS
