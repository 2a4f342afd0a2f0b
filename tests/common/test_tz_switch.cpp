// TrustZone routing switch: real bus transactions from a master through the
// switch to two recording bus slaves, the routes set by routeAccesses and by
// init, and the bus-map announcements that make the mapper ask again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/tz_switch.h"
#include "tests/support/harness.h"

namespace {

using PRCMU_NMS::Component__TZSwitch;

constexpr uint32_t kSecureId = 0x1000001a;
constexpr uint32_t kNormalId = 0x1000000d;

const pv::MemoryAttributes kSecure = harness::secure();
const pv::MemoryAttributes kNormal = harness::normal();

// Where an access ended up.
enum class Dest { A, B, Ignored, Aborted };

const char* dest_name(Dest d) {
  switch (d) {
    case Dest::A: return "port A";
    case Dest::B: return "port B";
    case Dest::Ignored: return "ignored";
    case Dest::Aborted: return "aborted";
  }
  return "?";
}

constexpr uint32_t kTagA = 0xA0A0A0A0;
constexpr uint32_t kTagB = 0xB0B0B0B0;

// One switch with a master on its input, recording targets on both outputs
// (each answering reads with a tag of its own), a routing master on its
// control port and a probe that counts the bus-map announcements reaching the
// mapper's control connection.
class TZSwitchBench {
 public:
  explicit TZSwitchBench(const sg::Params& params = sg::Params())
      : built(harness::build<Component__TZSwitch>(params, harness::Stage::Constructed, "tzs")), sw(built->get()) {
    if (sw == nullptr) return;
    a.answer = kTagA;
    b.answer = kTagB;
    mapper = sw->child_as<sg::PVBusMapper>("pvbus_mapper");
    bus.attach(sw->findPort("pvbus_input"));
    a.attach(sw->findPort("pvbus_port_a"));
    b.attach(sw->findPort("pvbus_port_b"));
    control.connectTo(sw->findPort("control"));
    announcements_probe.allBusMapChanging.bind([this] { ++announcements; });
    announcements_probe.connectTo(&sw->mapper_control);
  }

  void init() { sw->control_port.init(); }
  void route(uint32_t filter, uint32_t option) {
    control.routeAccesses(static_cast<TZSwitch_InputFilter>(filter), static_cast<TZSwitch_RouteOption>(option));
  }

  // Reads at `address` in the given world and tells where the read went.
  Dest read(uint64_t address, const pv::MemoryAttributes& attrs) {
    const size_t na = a.seen.size(), nb = b.seen.size();
    bus.fill = 0x5555;
    const harness::Answer r = bus.read(address, 32, attrs);
    const uint32_t value = static_cast<uint32_t>(r.data);
    const bool at_a = a.seen.size() > na, at_b = b.seen.size() > nb;
    if (r.result == 2) {
      EXPECT_FALSE(at_a || at_b) << "an aborted read reached a target";
      return Dest::Aborted;
    }
    EXPECT_EQ(r.result, 1u);
    if (at_a == at_b) {
      EXPECT_FALSE(at_a) << "a read reached both targets";
      EXPECT_EQ(value, 0u) << "an ignored read answers 0";
      return Dest::Ignored;
    }
    const harness::BusTarget::Access& acc = at_a ? a.seen.back() : b.seen.back();
    EXPECT_EQ(acc.address, address) << "the switch passes addresses unchanged";
    EXPECT_EQ(acc.attributes.isNormalWorld(), attrs.isNormalWorld());
    EXPECT_EQ(value, at_a ? kTagA : kTagB);
    return at_a ? Dest::A : Dest::B;
  }

  int64_t param(uint32_t id) {
    int64_t v = -12345;
    EXPECT_EQ(sw->parameter_read_func(id, &v), eslapi::CADI_STATUS_OK);
    return v;
  }

  std::unique_ptr<harness::Built<Component__TZSwitch>> built;
  Component__TZSwitch* sw = nullptr;
  sg::PVBusMapper* mapper = nullptr;
  harness::BusTarget a{0x1000, "target_a"};
  harness::BusTarget b{0x1000, "target_b"};
  harness::Bus bus;
  PRCMU_NMS::PRCMU__TZSwitchControl control;
  PRCMU_NMS::PRCMU__PVBusMapperControl announcements_probe;
  int announcements = 0;
};

#define EXPECT_DEST(expected, actual) EXPECT_EQ(std::string(dest_name(expected)), dest_name(actual))
#define ASSERT_DEST(expected, actual) ASSERT_EQ(std::string(dest_name(expected)), dest_name(actual))

TEST(TZSwitch, DefaultInitRoutesSecureToAAndNormalToBWithTwoAnnouncements) {
  TZSwitchBench t;
  ASSERT_NE(t.sw, nullptr);
  ASSERT_NE(t.mapper, nullptr);
  t.init();
  EXPECT_EQ(t.announcements, 2);
  EXPECT_EQ(t.sw->secure_route, 0);
  EXPECT_EQ(t.sw->normal_route, 1);
  EXPECT_DEST(Dest::A, t.read(0x10, kSecure));
  EXPECT_DEST(Dest::B, t.read(0x10, kNormal));
  // Only the world counts: privilege and master identity change nothing.
  EXPECT_DEST(Dest::A, t.read(0x24, pv::MemoryAttributes(false, true, 7)));
  EXPECT_DEST(Dest::B, t.read(0xffc, pv::MemoryAttributes(true, true, 3)));
  EXPECT_EQ(t.bus.write(0x40, 0x12345678, 32, kNormal).result, 1u);
  ASSERT_EQ(t.b.seen.size(), 3u);
  EXPECT_TRUE(t.b.seen.back().write);
  EXPECT_EQ(t.b.seen.back().data, 0x12345678u);
  EXPECT_EQ(t.param(kSecureId), 1);
  EXPECT_EQ(t.param(kNormalId), 2);
}

TEST(TZSwitch, InitWithSecureTwoFindsTheSecureRouteUnchanged) {
  // Construction holds the raw numbers 1 and 2 as routes; option 2 stands for
  // route 1, so only the normal option announces.
  sg::Params p;
  p["secure"] = 2;
  TZSwitchBench t(p);
  ASSERT_NE(t.sw, nullptr);
  t.init();
  EXPECT_EQ(t.announcements, 1);
  EXPECT_DEST(Dest::B, t.read(0x0, kSecure));
  EXPECT_DEST(Dest::B, t.read(0x0, kNormal));
}

struct RouteCase {
  const char* name;
  uint32_t filter;
  uint32_t option;
  Dest secure;
  Dest normal;
  int announcements;  // made by the call
  int64_t secure_param;
  int64_t normal_param;
};

TEST(TZSwitch, RouteAccessesAfterDefaultInit) {
  const RouteCase cases[] = {
      {"both worlds to port A", 2, 1, Dest::A, Dest::A, 1, 1, 1},
      {"both worlds ignored: one announcement for two changes", 2, 0, Dest::Ignored, Dest::Ignored, 1, 0, 0},
      {"secure to port B", 0, 2, Dest::B, Dest::B, 1, 2, 2},
      {"secure option 7 ignores", 0, 7, Dest::Ignored, Dest::B, 1, 7, 2},
      {"normal option 3 aborts, secure untouched", 1, 3, Dest::A, Dest::Aborted, 1, 1, 3},
      {"normal option -1 is above 3 and ignores", 1, 0xFFFFFFFFu, Dest::A, Dest::Ignored, 1, 1, 4294967295},
      {"secure option 4 ignores", 0, 4, Dest::Ignored, Dest::B, 1, 4, 2},
      {"filter 5 selects nothing", 5, 1, Dest::A, Dest::B, 0, 1, 2},
      {"filter 3 selects nothing", 3, 3, Dest::A, Dest::B, 0, 1, 2},
      {"the route already in force announces nothing", 0, 1, Dest::A, Dest::B, 0, 1, 2},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TZSwitchBench t;
    ASSERT_NE(t.sw, nullptr);
    t.init();
    // Accesses before the call leave decisions in the mapper: the call must
    // make the mapper forget them.
    EXPECT_DEST(Dest::A, t.read(0x80, kSecure));
    EXPECT_DEST(Dest::B, t.read(0x80, kNormal));
    const int before = t.announcements;
    t.route(c.filter, c.option);
    EXPECT_EQ(t.announcements - before, c.announcements);
    EXPECT_DEST(c.secure, t.read(0x80, kSecure));
    EXPECT_DEST(c.normal, t.read(0x80, kNormal));
    EXPECT_EQ(t.param(kSecureId), c.secure_param);
    EXPECT_EQ(t.param(kNormalId), c.normal_param);
  }
}

TEST(TZSwitch, RepeatedCallAnnouncesOnceAndKeepsTheMapperDecisions) {
  TZSwitchBench t;
  ASSERT_NE(t.sw, nullptr);
  t.init();
  t.route(1, 3);
  EXPECT_EQ(t.announcements, 3);
  EXPECT_DEST(Dest::Aborted, t.read(0x8, kNormal));
  const uint64_t asked = t.mapper->remapCount();
  t.route(1, 3);
  EXPECT_EQ(t.announcements, 3);
  // No announcement: the mapper still holds its answer and asks nothing.
  EXPECT_DEST(Dest::Aborted, t.read(0x8, kNormal));
  EXPECT_EQ(t.mapper->remapCount(), asked);
  // An announcement makes the very same access ask again.
  t.route(1, 1);
  EXPECT_EQ(t.announcements, 4);
  EXPECT_DEST(Dest::A, t.read(0x8, kNormal));
  EXPECT_EQ(t.mapper->remapCount(), asked + 1);
  // Another option for the same route announces nothing but is stored.
  t.route(0, 0);
  EXPECT_EQ(t.announcements, 5);
  t.route(0, 7);
  EXPECT_EQ(t.announcements, 5);
  EXPECT_EQ(t.param(kSecureId), 7);
  EXPECT_DEST(Dest::Ignored, t.read(0x8, kSecure));
}

TEST(TZSwitch, RunTimeParameterWriteStoresOnlyTheOption) {
  TZSwitchBench t;
  ASSERT_NE(t.sw, nullptr);
  t.sw->control_port.configure(sg::Params());
  t.init();
  ASSERT_NE(t.sw->cadi(), nullptr);

  // The debug view lists secure, then normal.
  eslapi::CADIParameterInfo_t infos[4];
  uint32_t n = 0;
  ASSERT_EQ(t.sw->cadi()->CADIGetParameters(0, 4, &n, infos), eslapi::CADI_STATUS_OK);
  ASSERT_EQ(n, 2u);
  EXPECT_STREQ(infos[0].name, "secure");
  EXPECT_STREQ(infos[1].name, "normal");

  eslapi::CADIParameterValue_t v[2];
  v[0].parameterID = kNormalId;
  v[0].dataType = eslapi::CADI_PARAM_INT;
  v[0].intValue = 3;
  v[1].parameterID = kSecureId;
  v[1].dataType = eslapi::CADI_PARAM_INT;
  v[1].intValue = -1;
  ASSERT_EQ(t.sw->cadi()->CADISetParameters(2, v, nullptr), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(t.announcements, 2);
  EXPECT_EQ(t.param(kNormalId), 3);
  EXPECT_EQ(t.param(kSecureId), 4294967295);
  EXPECT_DEST(Dest::A, t.read(0x0, kSecure));
  EXPECT_DEST(Dest::B, t.read(0x0, kNormal));

  // The next init applies the stored options: -1 ignores, 3 aborts.
  t.init();
  EXPECT_EQ(t.announcements, 4);
  EXPECT_DEST(Dest::Ignored, t.read(0x0, kSecure));
  EXPECT_DEST(Dest::Aborted, t.read(0x0, kNormal));
  t.sw->control_port.terminate();
}

TEST(TZSwitch, ResetKeepsTheRoutes) {
  TZSwitchBench t;
  ASSERT_NE(t.sw, nullptr);
  t.init();
  t.route(0, 3);
  ASSERT_DEST(Dest::Aborted, t.read(0x4, kSecure));
  const int before = t.announcements;
  t.sw->control_port.reset(0);
  EXPECT_EQ(t.announcements, before);
  EXPECT_DEST(Dest::Aborted, t.read(0x4, kSecure));
  EXPECT_DEST(Dest::Aborted, t.read(0x8, kSecure));
  EXPECT_DEST(Dest::B, t.read(0x4, kNormal));
  EXPECT_EQ(t.param(kSecureId), 3);
}

TEST(TZSwitch, InitReachesOnlyItsOwnRoutesOnASharedControlConnection) {
  // One routing master drives both switches; each init still applies only
  // that switch's own parameters.
  sg::Params p;
  p["secure"] = 3;
  p["normal"] = 0;
  TZSwitchBench first;
  TZSwitchBench second(p);
  ASSERT_NE(first.sw, nullptr);
  ASSERT_NE(second.sw, nullptr);
  first.control.connectTo(second.sw->findPort("control"));
  first.init();
  second.init();
  EXPECT_DEST(Dest::A, first.read(0x0, kSecure));
  EXPECT_DEST(Dest::B, first.read(0x0, kNormal));
  EXPECT_DEST(Dest::Aborted, second.read(0x0, kSecure));
  EXPECT_DEST(Dest::Ignored, second.read(0x0, kNormal));
  // A call on the shared master reaches both.
  first.route(2, 1);
  EXPECT_DEST(Dest::A, first.read(0x0, kNormal));
  EXPECT_DEST(Dest::A, second.read(0x0, kSecure));
}

TEST(TZSwitch, UnknownParameterIdsAreReported) {
  TZSwitchBench t;
  ASSERT_NE(t.sw, nullptr);
  int64_t v = 5;
  harness::TraceCapture traces;
  EXPECT_NE(t.sw->parameter_read_func(0x10000000, &v), eslapi::CADI_STATUS_OK);
  EXPECT_NE(t.sw->parameter_write_func(0x10000006, &v), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(traces.text(),
            "error: Component__TZSwitch::parameter_read_func: undefined parameter id '0x10000000'\n"
            "error: Component__TZSwitch::parameter_write_func: undefined parameter id '0x10000006'\n");
  EXPECT_EQ(t.param(kSecureId), 1);
  EXPECT_EQ(t.param(kNormalId), 2);
}

}  // namespace
