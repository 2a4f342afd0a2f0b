// The CPU-only peripheral assembly: where each window of its decoder leads,
// the TrustZone routes (scr_secure, the decoder protection bits 9 and 10 of
// the secure control registers, the backup RAM), the parameters it hides or
// re-defaults, and the outputs that leave it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ram_device.h"
#include "common/tz_switch.h"
#include "cpu_periph/periph_prcmu.h"
#include "cpu_periph/rtt.h"
#include "cpu_periph/scr.h"
#include "model/factories.h"
#include "tests/cpu_periph/cpu_periph_fixture.h"
#include "tests/support/harness.h"

namespace cpu_periph_test {
namespace {

using PRCMU_NMS::Component__periph_prcmu;
using PRCMU_NMS::Component__RAMDevice;
using PRCMU_NMS::Component__RTT;
using PRCMU_NMS::Component__SCR;
using PRCMU_NMS::Component__TZSwitch;

constexpr uint64_t kFill = 0xEEEEEEEEEEEEEEEEull;

class PeriphPrcmu : public testing::Test {
 protected:
  void make(std::vector<std::pair<const char*, std::string>> params = {},
            harness::Stage stage = harness::Stage::Reset) {
    sg::Params p;
    p["SCR.filename"] = fuses.path();
    for (const char* timer : {"RTC", "RTT0", "RTT1"}) p[std::string(timer) + ".ip_state.resetn_startup"] = "true";
    for (const auto& v : params) p[v.first] = v.second;
    periph = harness::build<Component__periph_prcmu>(p, stage, "periph_prcmu");
    ASSERT_TRUE(*periph);
    ASSERT_TRUE(bus.attach(periph->port("pvbus")));
    bus.fill = kFill;
  }
  Component__periph_prcmu& a() { return **periph; }
  template <class T>
  T* child(const char* name) {
    return a().child_as<T>(name);
  }
  harness::Answer read(uint64_t address, const pv::MemoryAttributes& world = harness::secure(), unsigned width = 32) {
    return bus.read(address, width, world);
  }

  TempFile fuses{"0x0\n"};
  harness::MessageCapture messages;
  harness::TraceCapture traces;
  harness::StopSpy stops;
  std::unique_ptr<harness::Built<Component__periph_prcmu>> periph;
  harness::Bus bus;
};

TEST_F(PeriphPrcmu, EachWindowLeadsToItsChildAtTheRebasedOffset) {
  make();
  struct Case {
    uint64_t address;
    unsigned width;
    uint64_t data;        // the whole answer
    const char* warning;  // what the child reports, or null
  };
  const Case cases[] = {
      {0x000000, 8, 0xEEEEEEEEEEEEEEFFull,
       "W1 periph_prcmu.DAP: component not supported: R 8 bits 0xFFFFFFFF @0x0\n"},
      {0xAFFFFF, 8, 0xEEEEEEEEEEEEEEFFull,
       "W1 periph_prcmu.DAP: component not supported: R 8 bits 0xFFFFFFFF @0xAFFFFF\n"},
      {0xB00400, 8, 0xEEEEEEEEEEEEEE00ull,
       "W1 periph_prcmu.reserved: component not supported: R 8 bits 0x0 @0x0\n"},
      {0xB01FFF, 8, 0xEEEEEEEEEEEEEE00ull,
       "W1 periph_prcmu.reserved: component not supported: R 8 bits 0x0 @0x1BFF\n"},
      {0xB02000, 32, 0xEEEEEEEE00001FFFull, nullptr},  // RTT_CTCR of RTT0
      {0xB02FFF, 8, 0xEEEEEEEEEEEEEE00ull, "W1 RTT: R bits @0xfff\n"},
      {0xB03000, 32, 0xEEEEEEEE00001FFFull, nullptr},  // RTT1
      {0xB03FFF, 8, 0xEEEEEEEEEEEEEE00ull, "W1 RTT: R bits @0xfff\n"},
      {0xB04000, 32, 0xEEEEEEEE02120000ull, nullptr},  // RTC_CWDR
      {0xB04FFC, 32, 0xEEEEEEEE000000B1ull, nullptr},  // the RTC's last identification word
      {0xB05000, 32, 0xEEEEEEEEDEADBEEFull, nullptr},  // fuse word 0, never readable
      {0xB05FFF, 8, 0xEEEEEEEEEEEEEEDEull, "W10 SCR: component not supported: R 8 bits @0xfff\n"},
      {0xB06000, 8, 0xEEEEEEEEEEEEEE00ull,
       "W1 periph_prcmu.reserved: component not supported: R 8 bits 0x0 @0x0\n"},
      {0xBFFFFF, 8, 0xEEEEEEEEEEEEEE00ull,
       "W1 periph_prcmu.reserved: component not supported: R 8 bits 0x0 @0xF9FFF\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << k.address);
    const harness::Answer r = read(k.address, harness::secure(), k.width);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(r.data, k.data);
    EXPECT_EQ(messages.take(), k.warning ? std::vector<std::string>{k.warning} : std::vector<std::string>{});
  }
  // The backup RAM: first and last byte, secure world.
  EXPECT_EQ(bus.write(0xB00000, 0xA1, 8).result, 1u);
  EXPECT_EQ(bus.write(0xB003FF, 0xA2, 8).result, 1u);
  EXPECT_EQ(read(0xB00000, harness::secure(), 8).data & 0xFF, 0xA1u);
  EXPECT_EQ(read(0xB003FF, harness::secure(), 8).data & 0xFF, 0xA2u);
  EXPECT_TRUE(messages.log.empty());
  // The real-time clock has no switch in front of it.
  EXPECT_EQ(read(0xB04000, harness::normal()).data & 0xFFFFFFFF, 0x02120000u);
}

TEST_F(PeriphPrcmu, ScrSecureRoutesTheNormalWorldToTheFuses) {
  struct Case {
    const char* scr_secure;
    int64_t stored;
    uint32_t result;
    uint64_t data;  // a normal-world read of SECR_SPR1 (0xFFFFFFFF after reset)
  };
  const Case cases[] = {
      {"0", 0, 1, 0xEEEEEEEE00000000ull},           // ignored: done, read as 0
      {"1", 1, 1, 0xEEEEEEEEFFFFFFFFull},           // to SCR
      {"2", 2, 2, kFill},                           // to the unbound output: aborted
      {"3", 3, 2, kFill},                           // the default: aborted
      {"4294967297", 1, 1, 0xEEEEEEEEFFFFFFFFull},  // 2^32 + 1 keeps its low 32 bits
      {"5", 5, 1, 0xEEEEEEEE00000000ull},           // above 3: ignored
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scr_secure);
    make({{"scr_secure", k.scr_secure}});
    int64_t v = -1;
    EXPECT_EQ(a().parameter_read_func(0x1000000b, &v), 0);
    EXPECT_EQ(v, k.stored);
    const harness::Answer n = read(0xB05188, harness::normal());
    EXPECT_EQ(n.result, k.result);
    EXPECT_EQ(n.data, k.data);
    EXPECT_EQ(read(0xB05188).data, 0xEEEEEEEEFFFFFFFFull);  // the secure world always reaches SCR
  }
  // A later write of the parameter changes only the stored value.
  const int64_t one = 1;
  EXPECT_EQ(a().parameter_write_func(0x1000000b, &one), 0);
  EXPECT_EQ(read(0xB05188, harness::normal()).result, 1u);  // still ignored, as 5 says
}

TEST_F(PeriphPrcmu, DecprotBitsNineAndTenRouteTheTimersAfterEveryReset) {
  make({}, harness::Stage::Initialised);
  // Before the first reset the switches' own routes: the normal world to
  // their unbound output.
  EXPECT_EQ(read(0xB02000, harness::normal()).result, 2u);
  periph->control.reset(0);
  struct Probe {
    uint64_t address;
    bool normal_reaches;
  };
  auto expect_routes = [&](bool rtt0, bool rtt1) {
    for (const Probe& p : {Probe{0xB02000, rtt0}, Probe{0xB03000, rtt1}}) {
      SCOPED_TRACE(testing::Message() << std::hex << p.address);
      const harness::Answer n = read(p.address, harness::normal());
      EXPECT_EQ(n.result, 1u);
      EXPECT_EQ(n.data, p.normal_reaches ? 0xEEEEEEEE00001FFFull : 0xEEEEEEEE00000000ull);  // ignored: 0
      EXPECT_EQ(read(p.address).data, 0xEEEEEEEE00001FFFull);
    }
  };
  expect_routes(false, false);
  harness::Recorder exported;
  ASSERT_TRUE(exported.watch(a(), "dec_prot_ctrl"));
  ASSERT_EQ(bus.write(0xB05190, 0x200).result, 1u);  // SECR_DECPROT bit 9
  expect_routes(true, false);
  ASSERT_EQ(bus.write(0xB05190, 0x600).result, 1u);
  expect_routes(true, true);
  // The exported entries carry the same calls.
  EXPECT_EQ(exported.take(), (std::vector<harness::Sent>{{"dec_prot_ctrl", 9, (2ull << 32) | 1},
                                                         {"dec_prot_ctrl", 10, (2ull << 32) | 1}}));
  // The own reset of SCR sends the routes again from the bits it keeps.
  child<Component__SCR>("SCR")->abstract_port__doreset__setValue(sg::Signal::Set);
  expect_routes(true, true);
  // The other two switches do not follow the bits.
  EXPECT_EQ(read(0xB05188, harness::normal()).result, 2u);
  EXPECT_EQ(bus.write(0xB00010, 0x55, 32, harness::normal()).result, 1u);
  EXPECT_EQ(messages.take(),
            std::vector<std::string>{
                "W1 periph_prcmu.reserved_BackupRAM: component not supported: W 32 bits 0x55 @0x10\n"});
  // A control-port reset clears the bits, and the routes follow.
  periph->control.reset(0);
  expect_routes(false, false);
}

TEST_F(PeriphPrcmu, TheBackupRamServesTheSecureWorldOnly) {
  make();
  EXPECT_EQ(bus.write(0xB00010, 0x11223344).result, 1u);
  EXPECT_EQ(bus.write(0xB00010, 0x55, 32, harness::normal()).result, 1u);
  EXPECT_EQ(read(0xB00010).data & 0xFFFFFFFF, 0x11223344u);
  EXPECT_EQ(read(0xB00010, harness::normal()).data & 0xFFFFFFFF, 0u);
  EXPECT_EQ(messages.count("reserved_BackupRAM: component not supported"), 2u);
}

TEST_F(PeriphPrcmu, HiddenParametersAreForcedAndShownNowhere) {
  make({{"BackupRAM.size", "4096"},
        {"RTT0.rtt_cr_init", "0"},
        {"RTT1.rtt_cr_init", "3"},
        {"TZS_SCR_FUSES.normal", "1"},
        {"TZS_BackupRAM.normal", "1"}});
  EXPECT_EQ(child<Component__RAMDevice>("BackupRAM")->size, 1024u);
  EXPECT_EQ(read(0xB0201C).data & 0xFFFFFFFF, 2u);  // RTT0's RTT_CR
  EXPECT_EQ(read(0xB0301C).data & 0xFFFFFFFF, 0u);  // RTT1's
  EXPECT_EQ(child<Component__TZSwitch>("TZS_SCR_FUSES")->normal, 3u);
  EXPECT_EQ(read(0xB05188, harness::normal()).result, 2u);
  EXPECT_EQ(child<Component__TZSwitch>("TZS_BackupRAM")->normal, 1u);  // not filtered: taken

  // The catalogue.
  sg::ComponentFactory* f = PRCMU_NMS::periph_prcmu_GetFactory();
  auto has = [&](const char* target, const char* name) -> const eslapi::CADIParameterInfo_t* {
    sg::TargetInfo* t = f->getTargetInfo(std::string(target));
    EXPECT_NE(t, nullptr) << target;
    for (uint32_t i = 0; t != nullptr && i < t->parameter_count; ++i)
      if (std::string(t->parameter_info[i].name) == name) return &t->parameter_info[i];
    return nullptr;
  };
  EXPECT_EQ(has("BackupRAM", "size"), nullptr);
  EXPECT_EQ(has("RTT0", "rtt_cr_init"), nullptr);
  EXPECT_EQ(has("RTT1", "rtt_cr_init"), nullptr);
  EXPECT_NE(has("RTT1", "verbose"), nullptr);
  EXPECT_EQ(has("TZS_SCR_FUSES", "normal"), nullptr);
  EXPECT_NE(has("TZS_SCR_FUSES", "secure"), nullptr);
  EXPECT_NE(has("SCR", "filename"), nullptr);
  const eslapi::CADIParameterInfo_t* value = has("DAP", "value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->defaultValue, 0xFFFFFFFF);
  EXPECT_STREQ(value->defaultString, "0xFFFFFFFF");
  f->dereference();

  // The debugger: the proxies in front of the five filtered children.
  struct Proxied {
    const char* child;
    const char* hidden;
    const char* shown;
  };
  const std::vector<std::string>& names = a().childNames();
  for (const Proxied& p : {Proxied{"BackupRAM", "size", nullptr}, Proxied{"RTT0", "rtt_cr_init", "verbose"},
                           Proxied{"RTT1", "rtt_cr_init", "verbose"}, Proxied{"TZS_SCR_FUSES", "normal", "secure"},
                           Proxied{"DAP", nullptr, "value"}}) {
    SCOPED_TRACE(p.child);
    size_t i = 0;
    while (i < names.size() && names[i] != p.child) ++i;
    CADIParameterProxy* proxy = a().parameterProxy(i);
    ASSERT_NE(proxy, nullptr);
    eslapi::CADIParameterInfo_t info;
    if (p.hidden != nullptr) {
      EXPECT_NE(proxy->CADIGetParameterInfo(p.hidden, &info), eslapi::CADI_STATUS_OK);
    }
    if (p.shown != nullptr) {
      EXPECT_EQ(proxy->CADIGetParameterInfo(p.shown, &info), eslapi::CADI_STATUS_OK);
    }
  }
  EXPECT_EQ(a().parameterProxy(0), nullptr);  // the decoder has no filter
}

TEST_F(PeriphPrcmu, TheDebugAccessPortReadsItsValue) {
  make();
  EXPECT_EQ(read(0x123450).data & 0xFFFFFFFF, 0xFFFFFFFFu);
  make({{"DAP.value", "0"}});
  EXPECT_EQ(read(0x123450).data & 0xFFFFFFFF, 0u);
}

TEST_F(PeriphPrcmu, InterruptsAndTimersLeaveThroughTheExportedPorts) {
  make();
  harness::Recorder out;
  ASSERT_TRUE(out.watch(a(), "RTT1_intr"));
  ASSERT_TRUE(out.watch(a(), "SCR_R0SIZE"));
  harness::Clock clock;
  ASSERT_TRUE(clock.attach(periph->port("clk_32k")));
  clock.set(1000000);
  bus.write(0xB03000, 0);   // RTT1: divide by 1
  bus.write(0xB03004, 1);   // unmask
  bus.write(0xB03018, 10);  // start, 10 ticks
  run_ns(10500);
  bus.write(0xB0518C, 0x5);  // SECR_ROSZ
  EXPECT_EQ(out.take(), (std::vector<harness::Sent>{{"RTT1_intr", 0, harness::kSet}, {"SCR_R0SIZE", 0, 5}}));
}

}  // namespace
}  // namespace cpu_periph_test
