// Port spy: stored names and values, and its TCP service spoken to by a real
// client over loopback.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/device_state_wr.h"
#include "common/port_spy.h"
#include "model/factories.h"

namespace PRCMU_NMS {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using testing::HasSubstr;
using testing::Not;

// Hang guard of every wait in these tests (never a performance bound).
constexpr auto kGuard = std::chrono::seconds(3);

// ---- loopback helpers -------------------------------------------------------

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// A socket bound to 127.0.0.1:port, or -1 when the port is taken.
int bind_port(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// First port of `count` consecutive ports that are free now.
int free_ports(int count) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = bind_port(0);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    const int base = ntohs(a.sin_port);
    if (base + count > 65535) continue;
    bool all = true;
    for (int p = base; p < base + count && all; ++p) {
      int probe = bind_port(p);
      all = probe >= 0;
      if (probe >= 0) close(probe);
    }
    if (all) return base;
  }
  ADD_FAILURE() << "no free loopback ports";
  return 0;
}

bool port_taken(int port) {
  int fd = bind_port(port);
  if (fd < 0) return true;
  close(fd);
  return false;
}

// True when something listens on the port now (one attempt).  A port the
// service has closed after a connection may stay bound for a while (the
// kernel keeps the closed connection), so tests ask this instead.
bool listening(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(port);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// Connects to the spy, retrying while its service is not listening yet.
int connect_to(int port) {
  const auto until = Clock::now() + kGuard;
  while (Clock::now() < until) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

void send_byte(int fd, uint8_t b) { ASSERT_EQ(send(fd, &b, 1, MSG_NOSIGNAL), 1); }

// Reads exactly n bytes (fewer when the peer closes or the guard runs out).
Bytes recv_bytes(int fd, size_t n) {
  Bytes out;
  const auto until = Clock::now() + kGuard;
  while (out.size() < n && Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    uint8_t buf[256];
    const ssize_t got = recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
    if (got <= 0) break;
    out.insert(out.end(), buf, buf + got);
  }
  return out;
}

// True when the peer closed the connection (end of file) within the guard.
bool peer_closed(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 3000) <= 0) return false;
  uint8_t b;
  return recv(fd, &b, 1, 0) <= 0;
}

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- fixture ----------------------------------------------------------------

class PortSpyTest : public testing::Test {
 protected:
  void make(bool enabled, int port, bool verbose = false) {
    sg::Params p;
    p["enabled"] = enabled;
    p["verbose"] = verbose;
    p["ip_port"] = port;
    sg::ComponentFactory* f = PORT_SPY_GetFactory();
    spy_.reset(dynamic_cast<Component__PORT_SPY*>(f->instantiate("spy", &context_, p)));
    f->dereference();
    ASSERT_NE(spy_, nullptr);
    ASSERT_TRUE(ctrl_.connectTo(spy_->findPort("$control")));
  }
  void TearDown() override {
    if (spy_) ctrl_.terminate();
    for (int fd : fds_) close(fd);
  }
  int keep(int fd) {
    if (fd >= 0) fds_.push_back(fd);
    return fd;
  }
  // Waits, within the guard, for the service to end by itself.
  bool service_ends() {
    const auto until = Clock::now() + kGuard;
    while (!spy_->serviceEnded() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return spy_->serviceEnded();
  }
  // The port the service has bound, waited for within the guard.
  int bound_port() {
    const auto until = Clock::now() + kGuard;
    while (spy_->servicePort() == 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return spy_->servicePort();
  }
  // terminate, checked to return well within the guard.
  void terminate_promptly() {
    const auto t0 = Clock::now();
    ctrl_.terminate();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1));
    EXPECT_FALSE(spy_->hasServiceThread());
  }

  sg::SimulationContext context_;
  PRCMU__Builtin__ControlProtocol ctrl_;
  std::unique_ptr<Component__PORT_SPY> spy_;
  std::vector<int> fds_;
};

TEST_F(PortSpyTest, DisabledSpyOpensNothingAndChangesNothing) {
  const int port = free_ports(1);
  make(false, port, true);
  testing::internal::CaptureStdout();
  ctrl_.init();
  spy_->setPortName(0, "STATE");
  spy_->setPortName(200, "bad");
  spy_->start();
  spy_->_IN_ports[0].setValue(7);
  EXPECT_FALSE(spy_->hasServiceThread());
  EXPECT_FALSE(spy_->started());
  EXPECT_EQ(spy_->nameCount(), 0);
  EXPECT_EQ(spy_->value(0), 0u);
  EXPECT_FALSE(port_taken(port));
  terminate_promptly();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PortSpyTest, NamesAndValuesAreStoredAsTheOwnerGivesThem) {
  make(true, free_ports(1), true);
  ctrl_.init();
  testing::internal::CaptureStdout();
  spy_->_IN_ports[0].setValue(11);  // before start: dropped, not traced
  spy_->setPortName(0, "STATE");
  spy_->setPortName(0, "OTHER");
  spy_->setPortName(128, "x");
  spy_->setPortName(-1, "x");
  spy_->start();
  spy_->_IN_ports[0].setValue(0xFFFFFFFFu);
  PRCMU__Value feed;  // through the published array element, as an owner feeds it
  ASSERT_TRUE(feed.connectTo(spy_->findPort("_IN_ports", 127)));
  feed.setValue(5);
  const std::string out = testing::internal::GetCapturedStdout();
  // The service's own line may come in between; the spy's lines come in order.
  EXPECT_THAT(out, HasSubstr("spy: setPortName, index 0 already used\n"
                             "spy: setPortName, invalid index:128\n"
                             "spy: setPortName, invalid index:-1\n"));
  EXPECT_THAT(out, HasSubstr("spy spying ...\n"));
  EXPECT_THAT(out, HasSubstr("spy: _IN_ports[0]=-1\n"));
  EXPECT_THAT(out, HasSubstr("spy: _IN_ports[127]=5\n"));
  EXPECT_THAT(out, Not(HasSubstr("=11")));
  EXPECT_EQ(spy_->nameCount(), 1);
  EXPECT_EQ(spy_->value(0), 0xFFFFFFFFu);
  EXPECT_EQ(spy_->value(127), 5u);

  // Index 128 and beyond is traced but stored nowhere.
  testing::internal::CaptureStdout();
  spy_->abstract_port___IN_ports__setValue(128, 9);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("spy: _IN_ports[128]=9\n"));

  // A repeated init clears names and values and the started flag.
  ctrl_.init();
  EXPECT_FALSE(spy_->started());
  EXPECT_EQ(spy_->nameCount(), 0);
  EXPECT_EQ(spy_->value(0), 0u);
  EXPECT_TRUE(spy_->hasServiceThread());
}

TEST_F(PortSpyTest, NameAndRefreshRepliesAreByteExact) {
  const int port = free_ports(1);
  make(true, port);
  ctrl_.init();
  spy_->setPortName(3, "Bus");
  spy_->setPortName(0, "STATE");
  spy_->setPortName(9, "idle");
  spy_->start();
  spy_->_IN_ports[0].setValue(5);
  spy_->_IN_ports[3].setValue(0x01020304u);
  const int c = keep(connect_to(port));
  ASSERT_GE(c, 0);

  send_byte(c, 'n');
  EXPECT_EQ(recv_bytes(c, 7), cat({{0x03, 0, 0, 0}, text("spy")}));

  send_byte(c, 'r');
  const Bytes refresh = cat({{0x03, 0, 0, 0},
                             {0x05, 0, 0, 0}, text("STATE"), {0x05, 0, 0, 0},
                             {0x03, 0, 0, 0}, text("Bus"), {0x04, 0x03, 0x02, 0x01},
                             {0x04, 0, 0, 0}, text("idle"), {0, 0, 0, 0}});
  EXPECT_EQ(recv_bytes(c, refresh.size()), refresh);

  // The same connection serves the next request with the values of now.
  spy_->_IN_ports[9].setValue(0x80u);
  send_byte(c, 'r');
  const Bytes again = recv_bytes(c, refresh.size());
  ASSERT_EQ(again.size(), refresh.size());
  EXPECT_EQ(Bytes(again.end() - 4, again.end()), (Bytes{0x80, 0, 0, 0}));
  terminate_promptly();
}

// The service answers on the loopback address only.
TEST_F(PortSpyTest, OtherAddressesOfThisHostAreRefused) {
  in_addr other{};
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    const in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
    if ((ntohl(a.s_addr) >> 24) != 127) {
      other = a;
      break;
    }
  }
  freeifaddrs(list);
  if (other.s_addr == 0) GTEST_SKIP() << "this host has no IPv4 address besides loopback";
  const int port = free_ports(1);
  make(true, port);
  ctrl_.init();
  spy_->start();
  ASSERT_EQ(bound_port(), port);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(port);
  a.sin_addr = other;
  EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  close(fd);
  EXPECT_GE(keep(connect_to(port)), 0);
}

TEST_F(PortSpyTest, OccupiedPortMovesToTheNextAndTheLineNamesIt) {
  const int port = free_ports(2);
  const int occupant = keep(bind_port(port));
  ASSERT_GE(occupant, 0);
  make(true, port);
  testing::internal::CaptureStdout();
  ctrl_.init();
  spy_->start();
  EXPECT_EQ(bound_port(), port + 1);
  const int c = keep(connect_to(port + 1));
  EXPECT_GE(c, 0);
  terminate_promptly();
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("spy:  Listening for connection on port " + std::to_string(port + 1) + "\n"));
}

// Candidates beyond 65535 are not tried (their low 16 bits would name other
// ports, 65536 even "any port").
TEST_F(PortSpyTest, NoCandidateBindsWhenTheTopOfTheRangeIsTaken) {
  for (int p = 65500; p <= 65535; ++p) keep(bind_port(p));
  for (int p = 65500; p <= 65535; ++p) ASSERT_TRUE(port_taken(p)) << p;
  make(true, 65500);
  testing::internal::CaptureStdout();
  ctrl_.init();
  spy_->start();
  EXPECT_TRUE(service_ends());
  terminate_promptly();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("spy: bind error\n"));
  EXPECT_THAT(out, Not(HasSubstr("Listening")));
}

struct BadRequestCase {
  uint8_t byte;
  const char* shown;
};

class PortSpyBadRequest : public PortSpyTest, public testing::WithParamInterface<BadRequestCase> {};

TEST_P(PortSpyBadRequest, EndsTheServiceWithItsMessage) {
  const int port = free_ports(1);
  make(true, port);
  testing::internal::CaptureStdout();
  ctrl_.init();
  spy_->start();
  const int c = keep(connect_to(port));
  ASSERT_GE(c, 0);
  send_byte(c, GetParam().byte);
  EXPECT_TRUE(peer_closed(c));
  EXPECT_TRUE(service_ends());
  terminate_promptly();
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr(std::string("spy: unknown request error, received:") + GetParam().shown + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Bytes, PortSpyBadRequest,
                         testing::Values(BadRequestCase{'x', "x"}, BadRequestCase{0x1b, "\\x1b"},
                                         BadRequestCase{0x00, "\\x00"}, BadRequestCase{0xff, "\\xff"},
                                         BadRequestCase{'N', "N"}));

// The request handling on a channel of the test's own: the request bytes of
// a script, the replies kept, and a send that fails once `sends` have gone.
class ScriptChannel : public Component__PORT_SPY::RequestChannel {
 public:
  ScriptChannel(const char* script, size_t sends) : script_(script), sends_(sends) {}
  bool receive(unsigned char* request) override {
    if (read_ == script_.size()) return false;
    *request = static_cast<unsigned char>(script_[read_++]);
    return true;
  }
  bool send(const Component__PORT_SPY::Reply& reply) override {
    if (replies_.size() == sends_) return false;
    replies_.emplace_back(reply.bytes().begin(), reply.bytes().end());
    return true;
  }
  size_t read() const { return read_; }
  const std::vector<Bytes>& replies() const { return replies_; }

 private:
  std::string script_;
  size_t sends_;
  size_t read_ = 0;
  std::vector<Bytes> replies_;
};

struct StreamCase {
  const char* script;
  bool started;
  size_t sends;        // sends that succeed before one fails
  size_t read;         // request bytes taken from the script
  const char* answered;  // the requests answered, in order
  const char* out;       // what the service printed
};

class PortSpyRequestStream : public PortSpyTest, public testing::WithParamInterface<StreamCase> {};

TEST_P(PortSpyRequestStream, AnswersUntilAByteOrTheChannelEndsIt) {
  const StreamCase& k = GetParam();
  make(true, free_ports(1));  // no init: no service thread, no socket
  spy_->setPortName(2, "A");
  if (k.started) spy_->start();
  spy_->_IN_ports[2].setValue(7);
  ScriptChannel channel(k.script, k.sends);
  testing::internal::CaptureStdout();
  spy_->serve_requests("spy.path", &channel);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(channel.read(), k.read);
  std::vector<Bytes> expected;
  for (const char* a = k.answered; *a != 0; ++a)
    expected.push_back(*a == 'n' ? cat({{8, 0, 0, 0}, text("spy.path")})
                                 : cat({{1, 0, 0, 0}, {1, 0, 0, 0}, text("A"), {7, 0, 0, 0}}));
  EXPECT_EQ(channel.replies(), expected);
  EXPECT_EQ(out, k.out);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PortSpyRequestStream,
    testing::Values(
        // To the end of the bytes.
        StreamCase{"nrrn", true, SIZE_MAX, 4, "nrrn", ""},
        // Nothing is read after the first byte that is no request.
        StreamCase{"nrxnr", true, SIZE_MAX, 3, "nr", "spy.path: unknown request error, received:x\n"},
        // A failed send ends it (the channel reports it).
        StreamCase{"rnr", true, 1, 2, "r", ""},
        // Not started: nothing is read.
        StreamCase{"n", false, SIZE_MAX, 0, "", ""},
        StreamCase{"", true, SIZE_MAX, 0, "", ""}));

TEST_F(PortSpyTest, ClientThatClosesEndsTheServiceForTheRestOfTheRun) {
  const int port = free_ports(1);
  make(true, port, true);
  ctrl_.init();
  testing::internal::CaptureStdout();
  spy_->start();
  int c = connect_to(port);
  ASSERT_GE(c, 0);
  send_byte(c, 'n');
  EXPECT_EQ(recv_bytes(c, 7).size(), 7u);
  close(c);
  EXPECT_TRUE(service_ends());
  EXPECT_FALSE(listening(port));  // the listening socket is closed too
  terminate_promptly();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("spy: connected to client\n"));
  EXPECT_THAT(out, HasSubstr("spy: recv start char error\n"));
}

// A reply larger than every socket buffer, so that the spy is still sending
// it when the client goes away (or stops reading).
constexpr size_t kHugeName = 32u << 20;

int connect_small_buffer(int port) {
  const auto until = Clock::now() + kGuard;
  while (Clock::now() < until) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a = loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

TEST_F(PortSpyTest, ClientClosingMidReplyLeavesTheProcessAlive) {
  const int port = free_ports(1);
  make(true, port);
  ctrl_.init();
  spy_->setPortName(0, std::string(kHugeName, 'a').c_str());
  testing::internal::CaptureStdout();
  spy_->start();
  const int c = connect_small_buffer(port);
  ASSERT_GE(c, 0);
  send_byte(c, 'r');
  EXPECT_EQ(recv_bytes(c, 8), (Bytes{1, 0, 0, 0, 0, 0, 0, 2}));
  // Close with a reset, so that the spy's next send fails at once.
  linger hard{1, 0};
  setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(c);
  EXPECT_TRUE(service_ends());
  terminate_promptly();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("spy: send port name error\n"));
}

// A client that asks and leaves at once: the spy's sends then meet a closed
// connection, which must fail the send and not signal the process.
TEST_F(PortSpyTest, ClientLeavingRightAfterItsRequestLeavesTheProcessAlive) {
  const int port = free_ports(1);
  make(true, port);
  ctrl_.init();
  for (int i = 0; i < 128; ++i) spy_->setPortName(i, "a name long enough to need many sends");
  testing::internal::CaptureStdout();
  spy_->start();
  const int c = connect_to(port);
  ASSERT_GE(c, 0);
  send_byte(c, 'r');
  close(c);
  EXPECT_TRUE(service_ends());
  terminate_promptly();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(" error\n"));
}

// terminate ends the service in each of its waits and reports nothing.
enum class Wait { Start, Client, Request, Send };

class PortSpyTerminate : public PortSpyTest, public testing::WithParamInterface<Wait> {};

TEST_P(PortSpyTerminate, ReturnsPromptlyAndQuietly) {
  const int port = free_ports(1);
  make(true, port);
  ctrl_.init();
  if (GetParam() == Wait::Send) spy_->setPortName(0, std::string(kHugeName, 'a').c_str());
  testing::internal::CaptureStdout();
  if (GetParam() != Wait::Start) spy_->start();
  if (GetParam() == Wait::Client) {
    EXPECT_EQ(bound_port(), port);
  }
  if (GetParam() == Wait::Request) {
    const int c = keep(connect_to(port));
    ASSERT_GE(c, 0);
    send_byte(c, 'n');
    ASSERT_EQ(recv_bytes(c, 7).size(), 7u);  // served: now waiting for the next byte
  }
  if (GetParam() == Wait::Send) {
    const int c = keep(connect_small_buffer(port));
    ASSERT_GE(c, 0);
    send_byte(c, 'r');
    ASSERT_EQ(recv_bytes(c, 8).size(), 8u);  // the reply has begun and is never read further
  }
  terminate_promptly();
  EXPECT_FALSE(spy_->started());
  EXPECT_EQ(spy_->nameCount(), 0);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), Not(HasSubstr("error")));
  EXPECT_FALSE(listening(port));
}

INSTANTIATE_TEST_SUITE_P(Waits, PortSpyTerminate, testing::Values(Wait::Start, Wait::Client, Wait::Request, Wait::Send));

TEST_F(PortSpyTest, SecondInitKeepsOneServiceAndTerminateThenInitStartsAnew) {
  const int port = free_ports(2);
  make(true, port);
  ctrl_.init();
  ctrl_.init();
  spy_->start();
  int c = keep(connect_to(port));
  ASSERT_GE(c, 0);
  send_byte(c, 'n');
  EXPECT_EQ(recv_bytes(c, 7).size(), 7u);
  terminate_promptly();

  // The closed connection may still hold the first port: the new service then
  // takes the next one.
  ctrl_.init();
  EXPECT_TRUE(spy_->hasServiceThread());
  spy_->start();
  const int second = bound_port();
  EXPECT_TRUE(second == port || second == port + 1) << second;
  c = keep(connect_to(second));
  ASSERT_GE(c, 0);
  send_byte(c, 'n');
  EXPECT_EQ(recv_bytes(c, 7).size(), 7u);
  terminate_promptly();
}

TEST_F(PortSpyTest, DestroyedWithoutTerminateStopsItsService) {
  const int port = free_ports(1);
  make(true, port);
  ctrl_.init();
  spy_->start();
  ASSERT_GE(keep(connect_to(port)), 0);
  spy_.reset();
  EXPECT_FALSE(listening(port));
}

// The spy of a device-state wrapper answers the wrapper's five inputs.
TEST(PortSpyOfWrapper, RefreshCarriesTheFiveStartupValues) {
  const int port = free_ports(1);
  sg::SimulationContext context;
  sg::Params p;
  p["port_spy.enabled"] = true;
  p["port_spy.ip_port"] = port;
  p["resetn_startup"] = true;
  p["power_startup"] = 1800;
  p["bus_clock_startup"] = 0x0A0B0C0D;
  p["kernel_clock_startup"] = 32768;
  sg::ComponentFactory* f = DeviceState_wr_GetFactory();
  std::unique_ptr<sg::ComponentBase> wr(f->instantiate("ip_state", &context, p));
  f->dereference();
  PRCMU__Builtin__ControlProtocol ctrl;
  ASSERT_TRUE(ctrl.connectTo(wr->findPort("$control")));
  ctrl.init();
  const int c = connect_to(port);
  ASSERT_GE(c, 0);
  send_byte(c, 'n');
  EXPECT_EQ(recv_bytes(c, 4 + 17), cat({{17, 0, 0, 0}, text("ip_state.port_spy")}));
  send_byte(c, 'r');
  // State 6: working (powered, out of reset, both clocks running).
  const Bytes expected = cat({{5, 0, 0, 0},
                              {5, 0, 0, 0}, text("STATE"), {6, 0, 0, 0},
                              {10, 0, 0, 0}, text("Power (mV)"), {0x08, 0x07, 0, 0},
                              {6, 0, 0, 0}, text("Resetn"), {1, 0, 0, 0},
                              {14, 0, 0, 0}, text("Bus clock (Hz)"), {0x0D, 0x0C, 0x0B, 0x0A},
                              {17, 0, 0, 0}, text("Kernel clock (Hz)"), {0, 0x80, 0, 0}});
  EXPECT_EQ(recv_bytes(c, expected.size()), expected);
  close(c);
  ctrl.terminate();
}

}  // namespace
}  // namespace PRCMU_NMS
