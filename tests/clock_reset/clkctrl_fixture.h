// A clock controller built through its factory as "CLK_CTRL", with a bus
// master on pvbus_s and, unless told otherwise, a recorder on every output,
// attached before the first reset so that the reset's sends are seen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clock_reset/prcmu_clkctrl.h"
#include "tests/support/harness.h"

namespace clkctrl_test {

using C = PRCMU_NMS::Component__PRCMU_CLKCTRL;
using harness::Sent;

inline Sent hz(const char* port, uint64_t value) { return Sent{port, 0, value, 1}; }

// What every write sends after a reset with the reset registers and default
// parameters: the open always-on gates in their order (rng_clk's is closed).
inline std::vector<Sent> gated_at_reset() {
  std::vector<Sent> s;
  for (const char* p : {"tcomp_clk", "rng_hclk", "saattn_clk", "tbm_clk_func", "tbm_hclks_func", "tbm_clk_tnd",
                        "tbm_hclks_tnd", "hwi2c_clk", "hwi2c_sys_clk", "secd_wdg_busclk", "gpio_ctrl_clk",
                        "pclk_apb_gp_bus_1_ctrl", "pclk_pwl_ctrl", "hclk_ahb_gp_bus_1_ctrl"})
    s.push_back(hz(p, 26000000));
  s.push_back(hz("clk_rtc", 32768));
  for (const char* p : {"pclk_rtc", "pclk_rtt0", "pclk_rtt1"}) s.push_back(hz(p, 26000000));
  return s;
}

inline std::vector<Sent> concat(std::vector<Sent> a, const std::vector<Sent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ClkCtrlTest : public testing::Test {
 protected:
  void SetUp() override { sg::set_diag_quiet(true); }
  void TearDown() override { sg::set_diag_quiet(false); }

  // Builds, watches the outputs (all, or none when `watch` is false), then
  // runs interconnect and reset.
  C& make(const sg::Params& params = sg::Params(), bool watch = true) {
    built = harness::build<C>(params, harness::Stage::Initialised, "CLK_CTRL");
    spare_joined = false;
    C& c = *built->get();
    if (watch) {
      for (const sg::PublishedPort& p : c.publishedPorts())
        if (p.direction == sg::PortDirection::Master) rec.watch(c, p.name);
    }
    bus.attach(built->port("pvbus_s"));
    built->control.interconnect();
    built->control.reset(0);
    return c;
  }
  // Closes every always-on gate (the always-on register, the two gates in
  // prcm_cm4clk_mgt, the spare-out bits), so that writes send only their own
  // outputs; keeps bit 28 of prcm_cm4clk_mgt.
  void close_gates() {
    bus.write(0x3628, 0);
    bus.write(0x30b0, 0x10000000);
    spare_out(0);
    rec.clear();
  }
  // A value on the spare-out input, as the register file sends it.
  void spare_out(uint32_t v) {
    if (!spare_joined) {
      spare.connectTo(built->port("prcm_spareout_sec_val"));
      spare_joined = true;
    }
    spare.setValue(v);
  }
  void set_verbose(int64_t v) { built->get()->parameter_write_func(0x10000006, &v); }
  uint32_t read(uint64_t a) { return static_cast<uint32_t>(bus.read(a).data); }

  std::unique_ptr<harness::Built<C>> built;
  harness::Recorder rec;
  harness::Bus bus;
  harness::TraceCapture traces;
  harness::MessageCapture messages;
  harness::StopSpy stops;
  PRCMU_NMS::PRCMU__Value spare;
  bool spare_joined = false;
};

}  // namespace clkctrl_test
