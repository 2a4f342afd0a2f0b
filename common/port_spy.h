// Port spy: keeps the last value seen on each of up to 128 named Value inputs
// and, when enabled, hands them to one outside client over TCP.
//
// The service runs on a thread of its own from init to terminate.  It binds
// the loopback address, on the first free port of ip_port .. ip_port + 49, and
// serves one client with one-byte requests:
//   'n'  -> int32 length, then the spy's instance path (no terminator)
//   'r'  -> int32 name count, then for each named input in index order:
//           int32 name length, the name, uint32 last value
// Integers go out in the host's byte order; each reply is sent whole in one
// write, with no delay for small segments.  Any other byte, a client that
// goes away or a failed send ends the service for the rest of the run.
//
// Shared with the service thread: the started flag and the values (atomics),
// the names and the name count (under names_mutex_), and the stop request and
// client socket (under wait_mutex_).  Everything the thread needs besides
// those is copied for it before it is created.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

class Component__PORT_SPY : public Skeleton<Component__PORT_SPY> {
 public:
  static constexpr const char* kClassName = "Component__PORT_SPY";
  static constexpr unsigned kInputs = 128;

  using Skeleton::Skeleton;
  ~Component__PORT_SPY() override;
  static const ComponentRows<Component__PORT_SPY>& rows();

  // Ports.
  PRCMU__Value _IN_ports[kInputs];

  // Parameters.
  bool verbose = false;
  bool enabled = false;
  int32_t ip_port = 5080;

  // Called directly by the owner.
  void setPortName(int index, const char* name);
  void start();

  void abstract_port___IN_ports__setValue(unsigned int index, uint32_t value);

  // Lifecycle bodies of its own; the others do nothing.
  void init() override;
  void terminate() override;

  // State as the service sees it, for inspection.
  bool started() const { return started_.load(); }
  uint32_t value(unsigned int index) const { return index < kInputs ? values_[index].load() : 0; }
  int32_t nameCount() const;
  bool hasServiceThread() const { return has_thread_; }
  // True once the service thread has ended (by a failure, a bad request or a
  // stop) and not yet been joined.
  bool serviceEnded() const { return service_ended_.load(); }
  // The port the service has bound, 0 before it has bound one.
  int servicePort() const { return service_port_.load(); }

  // A reply of the service, built whole before it is sent, with the failure
  // message of each of its fields: a send that fails is reported by the field
  // it stopped in, as if each field had been sent alone.
  class Reply {
   public:
    void add(const void* data, size_t size, const char* failure) {
      const char* bytes = static_cast<const char*>(data);
      bytes_.insert(bytes_.end(), bytes, bytes + size);
      fields_.emplace_back(bytes_.size(), failure);
    }
    template <class T>
    void add_value(T value, const char* failure) {
      add(&value, sizeof value, failure);
    }
    const std::vector<char>& bytes() const { return bytes_; }
    // The failure message of the field that holds byte `offset`.
    const char* failure_at(size_t offset) const {
      for (const auto& f : fields_)
        if (offset < f.first) return f.second;
      return fields_.empty() ? "send error" : fields_.back().second;
    }
    void clear() {
      bytes_.clear();
      fields_.clear();
    }

   private:
    std::vector<char> bytes_;
    std::vector<std::pair<size_t, const char*>> fields_;  // end offset, failure message
  };

  // Where the requests come from and the replies go: the client's socket in
  // the service; a test or a fuzz target may give bytes of its own.
  class RequestChannel {
   public:
    virtual ~RequestChannel() = default;
    // The next request byte; false when there is none (the channel has
    // reported why, if that is to be reported).
    virtual bool receive(unsigned char* request) = 0;
    // Sends the reply whole; false, reported likewise, when it could not.
    virtual bool send(const Reply& reply) = 0;
  };

  // The service's request handling: while the started flag is set, takes
  // one request byte from the channel and sends its reply; ends when the
  // flag is clear, the channel has no byte or cannot send, or at the first
  // byte that is neither 'n' nor 'r' (with its message).  `path` is the name
  // the 'n' reply gives and the messages begin with.
  void serve_requests(const std::string& path, RequestChannel* channel) const;

 private:
  using Records = std::vector<std::pair<std::string, unsigned int>>;  // name, input index

  static void* refreshDisplay(void* self);
  // The service's steps, in the order it takes them.
  void serve();
  int open_listener();
  int bind_first_free_port(int fd) const;
  int accept_client(int listen_fd);
  void serve_client(int client);
  void build_name_reply(const std::string& path, Reply* reply) const;
  void build_refresh_reply(Records* records, Reply* reply) const;
  void report_unknown_request(const std::string& path, unsigned char request) const;
  void release_client(int& client);
  // Waits for the start; false when a stop was requested first.
  bool wait_for_start();
  // Waits until fd is readable; false when a stop was requested first.
  bool wait_readable(int fd);
  bool stop_requested() const { return stop_.load(); }
  // Sends all `size` bytes; false on a failure, with the bytes sent before it.
  bool send_field(int fd, const void* data, size_t size, size_t* sent_total);
  // Prints one line of the service and flushes it, so that an outside tool
  // watching standard output sees it at once.
  void service_message(const char* fmt, ...) const __attribute__((format(printf, 2, 3)));
  void stop_service_thread();
  void clear_names();

  std::atomic<bool> started_{false};
  std::atomic<uint32_t> values_[kInputs] = {};

  mutable std::mutex names_mutex_;
  std::optional<std::string> names_[kInputs];
  int32_t name_count_ = 0;

  // The service thread and what it was given when it was created.
  pthread_t thread_{};
  bool has_thread_ = false;
  std::string service_path_;
  bool service_verbose_ = false;
  int64_t service_first_port_ = 0;

  // Stop request: the flag, a condition for the start wait, and a pipe whose
  // read end becomes readable to wake the socket waits.
  std::atomic<bool> stop_{false};
  std::atomic<bool> service_ended_{false};
  std::atomic<int> service_port_{0};
  std::mutex wait_mutex_;
  std::condition_variable wait_cv_;
  int wake_pipe_[2] = {-1, -1};
  int client_fd_ = -1;  // under wait_mutex_: shut down by a stop to release a blocked send
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__PORT_SPY>;

}  // namespace PRCMU_NMS
