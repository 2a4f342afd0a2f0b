#include "common/port_spy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <utility>
#include <vector>

namespace PRCMU_NMS {

namespace {

using C = Component__PORT_SPY;

// The service tries ip_port and the 49 ports after it.
constexpr int64_t kPortCandidates = 50;
constexpr int64_t kLowestPort = 1;
constexpr int64_t kHighestPort = 65535;

constexpr unsigned char kNameRequest = 'n';
constexpr unsigned char kRefreshRequest = 'r';

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"verbose", &C::verbose}, {"enabled", &C::enabled}, {"ip_port", &C::ip_port}};
    t.ports = {Ports<C>::slave<&C::_IN_ports, &C::abstract_port___IN_ports__setValue>("_IN_ports")};
    return t;
  }();
  return r;
}

// A spy destroyed without terminate still stops and joins its service thread,
// which would otherwise go on using the freed object.
C::~Component__PORT_SPY() {
  started_.store(false);
  stop_service_thread();
}

// ---- simulation thread ------------------------------------------------------

void C::setPortName(int index, const char* name) {
  if (!enabled || name == nullptr) return;
  if (index < 0 || index >= static_cast<int>(kInputs)) {
    trace(this, "%s: setPortName, invalid index:%i\n", getInstancePath().c_str(), index);
    return;
  }
  bool used = false;
  {
    std::lock_guard<std::mutex> lock(names_mutex_);
    std::optional<std::string>& slot = names_[index];
    used = slot.has_value();
    if (!used) {
      slot = std::string(name);
      ++name_count_;
    }
  }
  if (used) trace(this, "%s: setPortName, index %i already used\n", getInstancePath().c_str(), index);
}

void C::start() {
  if (!enabled) return;
  {
    // Set under the wait lock so that a service thread about to wait cannot
    // miss the notification.
    std::lock_guard<std::mutex> lock(wait_mutex_);
    started_.store(true);
  }
  wait_cv_.notify_all();
  if (verbose) trace(this, "%s spying ...\n", getInstancePath().c_str());
}

void C::abstract_port___IN_ports__setValue(unsigned int index, uint32_t value) {
  if (!enabled || !started_.load()) return;
  if (verbose)
    trace(this, "%s: _IN_ports[%i]=%i\n", getInstancePath().c_str(), static_cast<int>(index), static_cast<int>(value));
  // Each value is a word of its own; a reply may mix moments, never tear one.
  if (index < kInputs) values_[index].store(value, std::memory_order_relaxed);
}

int32_t C::nameCount() const {
  std::lock_guard<std::mutex> lock(names_mutex_);
  return name_count_;
}

void C::clear_names() {
  std::lock_guard<std::mutex> lock(names_mutex_);
  for (std::optional<std::string>& n : names_) n.reset();
  name_count_ = 0;
}

void C::init() {
  if (!enabled) return;
  started_.store(false);
  clear_names();
  for (std::atomic<uint32_t>& v : values_) v.store(0, std::memory_order_relaxed);
  // One service per spy: a repeated init keeps the thread it already has.
  if (has_thread_) return;

  // The thread reads only these copies, never the parameters themselves,
  // which the debug view may rewrite while it runs.
  service_path_ = getInstancePath();
  service_verbose_ = verbose;
  service_first_port_ = ip_port;
  stop_.store(false);
  service_ended_.store(false);
  service_port_.store(0);
  client_fd_ = -1;
  if (::pipe2(wake_pipe_, O_CLOEXEC) != 0) {
    wake_pipe_[0] = wake_pipe_[1] = -1;
    return;  // like a thread that cannot be created: the spy serves nobody
  }
  if (pthread_create(&thread_, nullptr, &C::refreshDisplay, this) != 0) {
    close_fd(wake_pipe_[0]);
    close_fd(wake_pipe_[1]);
    return;
  }
  has_thread_ = true;
}

void C::terminate() {
  started_.store(false);
  stop_service_thread();
  clear_names();
}

// Wakes the service thread wherever it waits (start, a client, a request, a
// send the client does not read) and joins it.
void C::stop_service_thread() {
  if (!has_thread_) return;
  {
    std::lock_guard<std::mutex> lock(wait_mutex_);
    stop_.store(true);
    if (client_fd_ >= 0) ::shutdown(client_fd_, SHUT_RDWR);
  }
  wait_cv_.notify_all();
  const char wake = 1;
  const ssize_t written = ::write(wake_pipe_[1], &wake, 1);
  (void)written;  // the pipe is empty until now: one byte always fits
  pthread_join(thread_, nullptr);
  has_thread_ = false;
  service_ended_.store(false);
  close_fd(wake_pipe_[0]);
  close_fd(wake_pipe_[1]);
}

// ---- service thread ---------------------------------------------------------

void* C::refreshDisplay(void* self) {
  C* spy = static_cast<C*>(self);
  spy->serve();
  spy->service_ended_.store(true);
  return nullptr;
}

void C::service_message(const char* fmt, ...) const {
  va_list args;
  va_start(args, fmt);
  std::vprintf(fmt, args);
  va_end(args);
  std::fflush(stdout);
}

bool C::wait_for_start() {
  std::unique_lock<std::mutex> lock(wait_mutex_);
  // Tested once a second, and at once when start or a stop notifies.
  while (!stop_.load() && !started_.load()) wait_cv_.wait_for(lock, std::chrono::seconds(1));
  return !stop_.load();
}

bool C::wait_readable(int fd) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
  for (;;) {
    if (stop_requested()) return false;
    const int n = ::poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return true;  // let the call that follows report the failure
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

bool C::send_field(int fd, const void* data, size_t size, size_t* sent_total) {
  // One send for the whole reply, so that it leaves in as few segments as
  // possible; the kernel takes less only when interrupted or when the
  // connection fails, and the rest follows.  No SIGPIPE: a client that went
  // away is a failed send, not the end of the process.
  const char* bytes = static_cast<const char*>(data);
  *sent_total = 0;
  while (*sent_total < size) {
    const ssize_t sent = ::send(fd, bytes + *sent_total, size - *sent_total, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR && !stop_requested()) continue;
    if (sent <= 0) return false;
    *sent_total += static_cast<size_t>(sent);
  }
  return true;
}

// The whole service: wait for the start, open the port, take one client and
// serve it until a request, the client or a stop ends it.
void C::serve() {
  if (!wait_for_start()) return;
  int listen_fd = open_listener();
  if (listen_fd < 0) return;
  int client = accept_client(listen_fd);
  if (client >= 0) {
    serve_client(client);
    release_client(client);
  }
  close_fd(listen_fd);
}

// Binds `fd` to the loopback address on the first free port of the
// candidates, which stay within the valid ports; the port bound, or -1.
int C::bind_first_free_port(int fd) const {
  // Only this host may connect: the service reaches into a running simulation.
  for (int64_t p = service_first_port_; p < service_first_port_ + kPortCandidates; ++p) {
    if (p < kLowestPort || p > kHighestPort) continue;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(p));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return static_cast<int>(p);
  }
  return -1;
}

// The listening socket on the first free port, announced; -1 (reported) when
// it cannot be created, bound or made to listen.
int C::open_listener() {
  const char* path = service_path_.c_str();
  int listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd < 0) {
    service_message("%s: create socket error\n", path);
    return -1;
  }
  const int bound = bind_first_free_port(listen_fd);
  if (bound < 0) {
    service_message("%s: bind error\n", path);
    close_fd(listen_fd);
    return -1;
  }
  service_port_.store(bound);
  service_message("%s:  Listening for connection on port %i\n", path, bound);
  if (::listen(listen_fd, 1) != 0) {
    service_message("%s: listen error\n", path);
    close_fd(listen_fd);
    return -1;
  }
  return listen_fd;
}

// The one client, accepted and published for a stop to shut down; -1 when a
// stop came first or the accept failed (reported unless a stop caused it).
int C::accept_client(int listen_fd) {
  const char* path = service_path_.c_str();
  if (!wait_readable(listen_fd)) return -1;
  int client = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) {
    if (!stop_requested()) service_message("%s: accept error\n", path);
    return -1;
  }
  bool stopping = false;
  {
    // Published under the lock, so that a stop can shut it down.
    std::lock_guard<std::mutex> lock(wait_mutex_);
    stopping = stop_.load();
    if (!stopping) client_fd_ = client;
  }
  if (stopping) {
    close_fd(client);
    return -1;
  }
  if (service_verbose_) service_message("%s: connected to client\n", path);
  // Each reply goes out as soon as it is written: without this, a reply that
  // fills no whole segment would wait for the client's delayed
  // acknowledgement of the one before.
  const int no_delay = 1;
  ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
  return client;
}

// Withdraws the client from a stop's reach and closes it.
void C::release_client(int& client) {
  {
    std::lock_guard<std::mutex> lock(wait_mutex_);
    client_fd_ = -1;
  }
  close_fd(client);
}

// The reply to 'n': the path's length, then the path.
void C::build_name_reply(const std::string& path, Reply* reply) const {
  reply->clear();
  reply->add_value(static_cast<int32_t>(path.size()), "send port spy instance name length error");
  reply->add(path.data(), path.size(), "send port spy instance name error");
}

// The reply to 'r': the name count, then each named input in index order.
// `records` is scratch space kept between requests.
void C::build_refresh_reply(Records* records, Reply* reply) const {
  // The names are copied out under the lock, so that a name added at the
  // same time cannot change the table while the reply is built.
  int32_t count = 0;
  records->clear();
  {
    std::lock_guard<std::mutex> lock(names_mutex_);
    count = name_count_;
    for (unsigned int i = 0; i < kInputs; ++i)
      if (names_[i].has_value()) records->emplace_back(*names_[i], i);
  }
  reply->clear();
  reply->add_value(count, "send number of ports to refresh error");
  for (const auto& r : *records) {
    reply->add_value(static_cast<int32_t>(r.first.size()), "send port name length error");
    reply->add(r.first.data(), r.first.size(), "send port name error");
    reply->add_value(values_[r.second].load(std::memory_order_relaxed), "send port name error");
  }
}

// The message of a request that is neither 'n' nor 'r': the byte as typed
// when printable, escaped otherwise.
void C::report_unknown_request(const std::string& path, unsigned char request) const {
  char shown[8];
  if (request >= 0x20 && request < 0x7F)
    std::snprintf(shown, sizeof shown, "%c", request);
  else
    std::snprintf(shown, sizeof shown, "\\x%02x", request);
  service_message("%s: unknown request error, received:%s\n", path.c_str(), shown);
}

void C::serve_requests(const std::string& path, RequestChannel* channel) const {
  Records records;  // kept between requests, with the reply, to reuse their space
  Reply reply;
  for (;;) {
    if (!started_.load()) return;
    unsigned char request = 0;
    if (!channel->receive(&request)) return;
    if (request == kNameRequest) {
      build_name_reply(path, &reply);
    } else if (request == kRefreshRequest) {
      build_refresh_reply(&records, &reply);
    } else {
      report_unknown_request(path, request);
      return;
    }
    if (!channel->send(reply)) return;
  }
}

// Serves the client's requests until a request, the client, a failed send or
// a stop ends the service.
void C::serve_client(int client) {
  // The client's socket as the request channel: a byte once it has come, a
  // reply in one send.  A failure that a stop caused is not reported:
  // terminate wanted it.
  class ClientChannel : public RequestChannel {
   public:
    ClientChannel(C* spy, int fd) : spy_(spy), fd_(fd) {}
    bool receive(unsigned char* request) override {
      if (!spy_->wait_readable(fd_)) return false;
      if (::recv(fd_, request, 1, 0) == 1) return true;
      fail("recv start char error");
      return false;
    }
    bool send(const Reply& reply) override {
      size_t sent = 0;
      if (spy_->send_field(fd_, reply.bytes().data(), reply.bytes().size(), &sent)) return true;
      fail(reply.failure_at(sent));  // reported by the field it failed in
      return false;
    }

   private:
    void fail(const char* what) const {
      if (!spy_->stop_requested()) spy_->service_message("%s: %s\n", spy_->service_path_.c_str(), what);
    }
    C* spy_;
    int fd_;
  };
  ClientChannel channel(this, client);
  serve_requests(service_path_, &channel);
}

}  // namespace PRCMU_NMS
