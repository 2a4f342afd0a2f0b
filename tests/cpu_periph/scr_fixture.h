// The secure control registers built through their factory on a fuse file of
// the test's own, with a bus master on pvbus_s and captures of messages,
// traces and stop requests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cpu_periph/scr.h"
#include "tests/cpu_periph/cpu_periph_fixture.h"
#include "tests/support/harness.h"

namespace cpu_periph_test {

using PRCMU_NMS::Component__SCR;
using O = Component__SCR::Offset;

class ScrTest : public testing::Test {
 protected:
  // Builds SCR on a fuse file holding `fuses`, up to `stage` (its first own
  // reset by default).
  void make(const std::string& fuses = "", std::vector<std::pair<const char*, std::string>> params = {},
            harness::Stage stage = harness::Stage::Reset) {
    file = std::make_unique<TempFile>(fuses);
    sg::Params p;
    p["filename"] = file->path();
    for (const auto& v : params) p[v.first] = v.second;
    scr = harness::build<Component__SCR>(p, stage, "SCR");
    ASSERT_TRUE(*scr);
    ASSERT_TRUE(bus.attach(scr->port("pvbus_s")));
  }
  Component__SCR& c() { return **scr; }
  uint32_t read(uint32_t offset) { return static_cast<uint32_t>(bus.read(offset).data); }
  uint32_t write(uint32_t offset, uint32_t value) { return bus.write(offset, value).result; }
  // The own reset, as ip_state asks for it.
  void doreset() { c().abstract_port__doreset__setValue(sg::Signal::Set); }

  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  std::unique_ptr<TempFile> file;
  std::unique_ptr<harness::Built<Component__SCR>> scr;
  harness::Bus bus;
};

}  // namespace cpu_periph_test
