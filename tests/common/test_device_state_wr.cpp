// Device-state wrapper: what it hands the device state, what it feeds its
// spy, when it drives doreset, and its traces.
//
// State codes of the device state seen here: 1 disabled, 3 in reset,
// 4 no bus clock, 5 no kernel clock, 6 working.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/device_state_wr.h"
#include "model/factories.h"
#include "platform/ip_state.h"
#include "platform/sg_diag.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using Feed = std::pair<unsigned int, uint32_t>;  // spy input, value
using testing::ElementsAre;
using testing::HasSubstr;

// Indices of the spy's inputs. They match the index i that make() stores with each recorded feed,
// so the numbers must follow the order of the spy's own ports.
constexpr unsigned kState = 0, kPower = 1, kResetn = 2, kBus = 3, kKernel = 4;

class DeviceStateWrTest : public testing::Test {
 protected:
  void TearDown() override {
    // A test may have terminated the wrapper already, so this can be the second terminate and the
    // wrapper has to accept it. Without a wrapper there is nothing connected to call.
    if (wr_ != nullptr) ctrl_.terminate();
    // The forced values are static and would carry over into the next test, so they are withdrawn
    // after each one.
    IpState::DeviceState::force_for_tests(-1, -1);
  }

  // Builds the wrapper "ip_state" with its inputs driven and its doreset and
  // spy feeds recorded.
  void make(std::vector<std::pair<const char*, std::string>> params, bool connect_doreset = true) {
    sg::Params p;
    for (const auto& kv : params) p[kv.first] = kv.second;
    sg::ComponentFactory* f = DeviceState_wr_GetFactory();
    wr_.reset(dynamic_cast<Component__DeviceState_wr*>(f->instantiate("ip_state", &context_, p)));
    // The reference to the factory is given back once the instance exists; the instance itself
    // belongs to wr_.
    f->dereference();
    // A failed ASSERT in here leaves make() only, not the test that called it.
    ASSERT_NE(wr_, nullptr);
    ASSERT_NE(wr_->port_spy, nullptr);
    ASSERT_TRUE(ctrl_.connectTo(wr_->findPort("$control")));
    ASSERT_TRUE(resetn_.connectTo(wr_->findPort("resetn")));
    ASSERT_TRUE(power_.connectTo(wr_->findPort("power")));
    ASSERT_TRUE(bus_.connectTo(wr_->findPort("bus_clock")));
    ASSERT_TRUE(kernel_.connectTo(wr_->findPort("kernel_clock")));
    if (connect_doreset) {
      doreset_.setValue.bind([this](sg::Signal::State s) { doresets_.push_back(s); });
      ASSERT_TRUE(doreset_.connectTo(wr_->findPort("doreset")));
    }
    // A recorder is joined to each of the five spy inputs before init, so the feeds of init are
    // caught too. The lambda copies i, which gives each recorder its own index, while all of them
    // append to one list that keeps the order across inputs.
    for (unsigned i = 0; i < 5; ++i) {
      feeds_[i].setValue.bind([this, i](uint32_t v) { fed_.emplace_back(i, v); });
      ASSERT_TRUE(feeds_[i].connectTo(wr_->port_spy->findPort("_IN_ports", i)));
    }
  }
  // Valid only between init and terminate, because deviceState() is null after terminate and the
  // pointer is followed without a check.
  uint32_t state() const { return wr_->deviceState()->state_code; }
  // Searches from the newest feed backwards, so older values for the same input are passed over.
  // An input that was never fed records a failure and gives 0.
  uint32_t last_fed(unsigned input) const {
    for (auto it = fed_.rbegin(); it != fed_.rend(); ++it)
      if (it->first == input) return it->second;
    ADD_FAILURE() << "nothing fed to input " << input;
    return 0;
  }

  sg::SimulationContext context_;
  PRCMU__Builtin__ControlProtocol ctrl_;
  PRCMU__Signal resetn_;
  PRCMU__Voltage power_;
  PRCMU__Frequency bus_;
  PRCMU__Frequency kernel_;
  PRCMU__Signal doreset_;
  PRCMU__Value feeds_[5];
  std::vector<sg::Signal::State> doresets_;
  std::vector<Feed> fed_;
  // Declared last so that it is destroyed first, while the ports, the recorded lists and the
  // context it was built with still exist.
  std::unique_ptr<Component__DeviceState_wr> wr_;
};

// A device that works after init: out of reset, both clocks running.
const std::vector<std::pair<const char*, std::string>> kWorking = {
    {"resetn_startup", "true"}, {"bus_clock_startup", "1"}, {"kernel_clock_startup", "1"}};

// The four inputs are fed first and the resulting state last, so the spy's state already reflects
// the start-up values. The kernel clock's -1 arrives as the unsigned 0xFFFFFFFF, which counts as a
// running clock.
TEST_F(DeviceStateWrTest, InitFeedsTheStartupValuesInOrderAndDrivesNothing) {
  make({{"resetn_startup", "true"},
        {"power_startup", "1800"},
        {"bus_clock_startup", "26000000"},
        {"kernel_clock_startup", "-1"}});
  EXPECT_FALSE(wr_->fully_works());  // no device state before init
  ctrl_.init();
  // The startup reset level is not inverted: true means out of reset.
  EXPECT_THAT(fed_, ElementsAre(Feed{kResetn, 1}, Feed{kPower, 1800}, Feed{kBus, 26000000},
                                Feed{kKernel, 0xFFFFFFFFu}, Feed{kState, 6}));
  EXPECT_TRUE(wr_->fully_works());
  EXPECT_TRUE(doresets_.empty());
}

struct ResetnCase {
  const char* invert;
  sg::Signal::State input;
  uint32_t state_after;  // 3: the device state was told reset asserted, 6: released
  size_t doresets;
};

class DeviceStateWrResetn : public DeviceStateWrTest, public testing::WithParamInterface<ResetnCase> {};

// The spy gets the level as it came in, while the device state gets it after the optional
// inversion. With "true" and Set the spy sees 1, yet the state becomes 3 and one doreset is sent.
TEST_P(DeviceStateWrResetn, InputIsTurnedIntoTheDeviceStatesResetLevel) {
  std::vector<std::pair<const char*, std::string>> params = kWorking;
  params.emplace_back("invert_resetn", GetParam().invert);
  make(params);
  ctrl_.init();
  // Drops the feeds of init, so the exact match below covers this one input change.
  fed_.clear();
  resetn_.setValue(GetParam().input);
  const uint32_t shown = GetParam().input == sg::Signal::Set ? 1 : 0;
  EXPECT_THAT(fed_, ElementsAre(Feed{kResetn, shown}, Feed{kState, GetParam().state_after}));
  EXPECT_EQ(wr_->fully_works(), GetParam().state_after == 6);
  EXPECT_EQ(doresets_.size(), GetParam().doresets);
  // Only Set is ever sent on doreset; leaving reset does not send a Clear. The condition is back
  // at 0 in all four cases, whether or not it was raised.
  for (sg::Signal::State s : doresets_) EXPECT_EQ(s, sg::Signal::Set);
  EXPECT_EQ(wr_->deviceState()->reset_condition, 0);
}

// All four pairs of polarity and level. The device starts out of reset, so the two cases that
// release it again change nothing and send no doreset.
INSTANTIATE_TEST_SUITE_P(Polarity, DeviceStateWrResetn,
                         testing::Values(ResetnCase{"true", sg::Signal::Set, 3, 1},
                                         ResetnCase{"true", sg::Signal::Clear, 6, 0},
                                         ResetnCase{"false", sg::Signal::Set, 6, 0},
                                         ResetnCase{"false", sg::Signal::Clear, 3, 1}));

struct InitCase {
  std::vector<std::pair<const char*, std::string>> params;
  uint32_t state;
};

class DeviceStateWrInit : public DeviceStateWrTest, public testing::WithParamInterface<InitCase> {};

// Sensitivities and `disabled` reach the device state; power never counts.
TEST_P(DeviceStateWrInit, SettingsReachTheDeviceState) {
  make(GetParam().params);
  ctrl_.init();
  EXPECT_EQ(state(), GetParam().state);
  EXPECT_EQ(last_fed(kState), GetParam().state);
  // A disabled device, state 1, counts as fully working just as state 6 does. Code that needs to
  // tell them apart must look at the state code.
  EXPECT_EQ(wr_->fully_works(), GetParam().state == 1 || GetParam().state == 6);
}

// With no settings the device starts in reset, hence 3; ignoring resetn is enough to reach 6. Of
// the values for disabled, 1, 7 and -1 disable the device but 0 and 2 do not, which fits a test of
// the lowest bit rather than of non-zero.
INSTANTIATE_TEST_SUITE_P(
    Settings, DeviceStateWrInit,
    testing::Values(InitCase{{}, 3}, InitCase{{{"resetn_sensitive", "false"}}, 6},
                    InitCase{{{"resetn_sensitive", "false"}, {"bus_clock_sensitive", "false"}}, 6},
                    InitCase{{{"resetn_sensitive", "false"},
                              {"bus_clock_sensitive", "false"},
                              {"kernel_clock_sensitive", "false"}},
                             6},
                    InitCase{{{"disabled", "2"}}, 3}, InitCase{{{"disabled", "0"}}, 3},
                    InitCase{{{"disabled", "1"}}, 1}, InitCase{{{"disabled", "7"}}, 1},
                    InitCase{{{"disabled", "-1"}}, 1}));

// Clocks that never ran gate nothing; a clock that ran and stopped does, until
// it runs again.
TEST_F(DeviceStateWrTest, ClockInputsGateOnceTheyHaveRun) {
  make({{"resetn_startup", "true"}});
  ctrl_.init();
  EXPECT_EQ(state(), 6u);
  EXPECT_TRUE(wr_->fully_works());
  // The steps build on each other. Stopping the bus clock gives 4, and the kernel clock's 0
  // changes nothing because it has not run yet. Restarting the bus clock therefore goes straight
  // back to 6. Only after the kernel clock has run at 9 does its next 0 give 5.
  const struct {
    PRCMU__Frequency* input;
    uint32_t hertz;
    uint32_t state;
  } steps[] = {{&bus_, 100, 6}, {&bus_, 0, 4}, {&kernel_, 0, 4}, {&bus_, 50, 6}, {&kernel_, 9, 6}, {&kernel_, 0, 5}};
  for (const auto& st : steps) {
    st.input->setValue(st.hertz);
    EXPECT_EQ(state(), st.state) << st.hertz;
    EXPECT_EQ(last_fed(kState), st.state);
    EXPECT_EQ(wr_->fully_works(), st.state == 6);
  }
}

TEST_F(DeviceStateWrTest, DoresetOnlyWhenTheDeviceStateRaisesTheCondition) {
  make(kWorking);
  ctrl_.init();
  resetn_.setValue(sg::Signal::Set);  // enters reset
  // Doreset follows the entry into reset, not the level: a second Set adds nothing, while a Clear
  // followed by a Set adds one more.
  resetn_.setValue(sg::Signal::Set);  // already in reset: nothing raised
  EXPECT_EQ(doresets_.size(), 1u);
  resetn_.setValue(sg::Signal::Clear);
  EXPECT_EQ(doresets_.size(), 1u);
  resetn_.setValue(sg::Signal::Set);
  EXPECT_EQ(doresets_.size(), 2u);
  EXPECT_EQ(wr_->deviceState()->reset_condition, 0);
}

// A condition raised at init or by a clock waits for the next resetn or power input.
TEST_F(DeviceStateWrTest, PendingConditionWaitsForResetnOrPower) {
  // Forced before the wrapper is built, so the condition is already raised during init. The second
  // argument is the reset condition to force.
  IpState::DeviceState::force_for_tests(-1, 1);
  make(kWorking);
  ctrl_.init();
  EXPECT_TRUE(doresets_.empty());
  bus_.setValue(5);
  kernel_.setValue(5);
  EXPECT_TRUE(doresets_.empty());
  // Neither init nor the two clock inputs sent the condition or cleared it; it is still pending
  // for the power input below.
  EXPECT_EQ(wr_->deviceState()->reset_condition, 1);
  power_.setValue(1200);
  EXPECT_EQ(doresets_.size(), 1u);
  EXPECT_EQ(wr_->deviceState()->reset_condition, 0);
  power_.setValue(1200);  // raised again by the forced device state
  // Even this release of resetn sends a doreset, because the wrapper acts on the condition and not
  // on the direction of the change. With the two inputs here the count goes from 1 to 3.
  resetn_.setValue(sg::Signal::Clear);
  EXPECT_EQ(doresets_.size(), 3u);
  // With the condition forced to 0, the same power input sends nothing, so power alone is not a
  // reason for a doreset.
  IpState::DeviceState::force_for_tests(-1, 0);
  power_.setValue(1200);
  EXPECT_EQ(doresets_.size(), 3u);
}

TEST_F(DeviceStateWrTest, EveryInputIsPassedOnAsItComes) {
  make({});
  ctrl_.init();
  fed_.clear();
  bus_.setValue(100);
  bus_.setValue(100);
  kernel_.setValue(0);
  power_.setValue(1200);
  // Repeated values are not filtered out: the second 100 is fed again, and each input is followed
  // by a fresh feed of the state even though it stays 3.
  EXPECT_THAT(fed_, ElementsAre(Feed{kBus, 100}, Feed{kState, 3}, Feed{kBus, 100}, Feed{kState, 3},
                                Feed{kKernel, 0}, Feed{kState, 3}, Feed{kPower, 1200}, Feed{kState, 3}));
}

struct TraceCase {
  const char* verbose;
  bool traces;
};

class DeviceStateWrTrace : public DeviceStateWrTest, public testing::WithParamInterface<TraceCase> {};

// Verbosity 3 is still silent and 4 traces. A verbosity of -1 traces as well, because compared as
// an unsigned number it is the largest value.
TEST_P(DeviceStateWrTrace, TracesAboveThreeUnsigned) {
  make({{"verbose", GetParam().verbose}, {"resetn_startup", "true"}});
  harness::TraceCapture traces;
  ctrl_.init();
  resetn_.setValue(sg::Signal::Set);
  power_.setValue(4294967295u);
  bus_.setValue(100);
  kernel_.setValue(32768);
  resetn_.setValue(sg::Signal::Clear);
  const std::string out = traces.text();
  // The reset trace shows the level after inversion, so Set prints 0 where the spy would be fed 1.
  // The power value 4294967295 is printed as a signed number, hence -1. The doreset line comes
  // before the power line because it belongs to the resetn input.
  EXPECT_EQ(out, GetParam().traces ? "ip_state: Init\n"
                                     "ip_state: set reset to 0\n"
                                     "ip_state: doreset sent\n"
                                     "ip_state: set power to -1\n"
                                     "ip_state: set bus clock to 100\n"
                                     "ip_state: set kernel clock to 32768\n"
                                     "ip_state: set reset to 1\n"
                                   : "");
}

INSTANTIATE_TEST_SUITE_P(Verbose, DeviceStateWrTrace,
                         testing::Values(TraceCase{"3", false}, TraceCase{"0", false}, TraceCase{"4", true},
                                         TraceCase{"-1", true}));

TEST_F(DeviceStateWrTest, UnconnectedDoresetIsReportedAndTheWrapperGoesOn) {
  make(kWorking, false);
  ctrl_.init();
  sg::set_diag_quiet(true);
  // The counter is not specific to this wrapper and may already be above 0, so only its growth is
  // compared.
  const uint64_t before = sg::undefined_behaviour_count();
  resetn_.setValue(sg::Signal::Set);
  sg::set_diag_quiet(false);
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 1);
  // The condition is cleared although nobody received the doreset; otherwise the next resetn or
  // power input would try to send it again. The state is still fed to the spy afterwards.
  EXPECT_EQ(wr_->deviceState()->reset_condition, 0);
  EXPECT_EQ(last_fed(kState), 3u);
}

// The inputs are connected from the start, so they can be called while there is no device state.
// At verbosity 4 a handler that did anything would show in the traces or the feeds.
TEST_F(DeviceStateWrTest, BeforeInitAndAfterTerminateNothingHappens) {
  make({{"verbose", "4"}});
  harness::TraceCapture traces;
  resetn_.setValue(sg::Signal::Set);
  power_.setValue(1);
  bus_.setValue(1);
  kernel_.setValue(1);
  EXPECT_EQ(traces.text(), "");
  EXPECT_TRUE(fed_.empty());
  EXPECT_FALSE(wr_->fully_works());

  ctrl_.init();
  ctrl_.terminate();
  EXPECT_EQ(wr_->deviceState(), nullptr);
  EXPECT_FALSE(wr_->fully_works());
  fed_.clear();
  resetn_.setValue(sg::Signal::Set);
  EXPECT_TRUE(fed_.empty());
}

// The port field is zero from the initialiser, which makes bind choose an unused port on the
// loopback interface. The number is read back with getsockname, and closing the socket gives the
// port up for the spy to use.
int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// A control reset restarts the spy and leaves the device state alone.
TEST_F(DeviceStateWrTest, ControlResetOnlyRestartsTheSpy) {
  make({{"resetn_startup", "true"},
        {"power_startup", "900"},
        {"bus_clock_startup", "1"},
        {"kernel_clock_startup", "1"},
        {"port_spy.enabled", "true"},
        {"port_spy.verbose", "true"},
        {"port_spy.ip_port", std::to_string(free_port())}});
  ctrl_.init();
  EXPECT_EQ(wr_->port_spy->nameCount(), 5);
  EXPECT_EQ(wr_->port_spy->value(kPower), 900u);
  EXPECT_EQ(wr_->port_spy->value(kState), 6u);
  // The pointer is kept so that the comparison after the reset can tell the same object from a
  // newly built one in the same state.
  const IpState::DeviceState* before = wr_->deviceState();
  fed_.clear();
  harness::TraceCapture traces;
  ctrl_.reset(0);
  EXPECT_THAT(traces.text(), HasSubstr("ip_state.port_spy spying ...\n"));
  EXPECT_EQ(wr_->deviceState(), before);
  EXPECT_EQ(state(), 6u);
  // No feed at all: the spy is restarted without the inputs being sent to it again.
  EXPECT_TRUE(fed_.empty());
  EXPECT_TRUE(doresets_.empty());
  EXPECT_TRUE(wr_->port_spy->started());
}

}  // namespace
}  // namespace PRCMU_NMS
