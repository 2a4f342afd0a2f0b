#include "host/output.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace prcmu_host {

namespace {

// The block buffer of the real standard output, and what a crash handler
// needs to write it out.
constexpr size_t kOutBuffer = size_t(1) << 16;
char g_out_buffer[kOutBuffer];
FILE* volatile g_buffered_out = nullptr;
volatile int g_buffered_fd = -1;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];
// The actions in place before the host's, given back afterwards.
struct sigaction g_previous[kCrashSignalCount];
volatile bool g_catching = false;

// A crash of the model (or of the host) writes out what the host had
// buffered, then hands the signal to the action that was in place before
// (the default one ends the program as it would have; a sanitizer's reports
// the crash).  Only async-signal-safe calls: the pending count is read from
// the stream's own fields, and the bytes are at the start of the buffer it
// was given.
void flush_at_crash(int sig) {
  FILE* out = g_buffered_out;
  const int fd = g_buffered_fd;
  if (out != nullptr && fd >= 0) {
    size_t pending = __fpending(out);
    const char* p = g_out_buffer;
    while (pending > 0 && pending <= kOutBuffer) {
      const ssize_t n = write(fd, p, pending);
      if (n <= 0) break;
      p += n;
      pending -= static_cast<size_t>(n);
    }
  }
  for (size_t i = 0; i < kCrashSignalCount; ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  raise(sig);
}

void catch_crashes(bool on) {
  if (on == g_catching) return;
  for (size_t i = 0; i < kCrashSignalCount; ++i) {
    if (on) {
      struct sigaction action {};
      action.sa_handler = &flush_at_crash;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
      sigaction(kCrashSignals[i], &action, &g_previous[i]);
    } else {
      sigaction(kCrashSignals[i], &g_previous[i], nullptr);
    }
  }
  g_catching = on;
}

// True when descriptors a and b lead to the same pipe or file, where the
// order of their lines can be read back (a device such as the null device
// keeps nothing).
bool same_file(int a, int b) {
  struct stat sa {}, sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino &&
         !S_ISCHR(sa.st_mode);
}

}  // namespace

Output::~Output() { finish(); }

void Output::start() {
  if (capture_fd_ >= 0) return;
  std::fflush(stdout);
  const int real = dup(STDOUT_FILENO);
  if (real < 0) {
    std::fprintf(stderr, "prcmu-run: cannot capture standard output (%s); expect-trace sees no trace\n",
                 std::strerror(errno));
    return;
  }
  // A file in memory whose first kWindow bytes are mapped: the model's
  // writes land at the descriptor's offset, from 0 after every drain, so a
  // drain that finds the first byte still 0 knows without a system call that
  // nothing was written.
  int capture = memfd_create("prcmu-run-stdout", MFD_CLOEXEC);
  if (capture >= 0 && ftruncate(capture, static_cast<off_t>(kWindow)) == 0) {
    void* map = mmap(nullptr, kWindow, PROT_READ | PROT_WRITE, MAP_SHARED, capture, 0);
    if (map != MAP_FAILED) window_ = static_cast<char*>(map);
  }
  if (window_ == nullptr) {
    // Otherwise a file read back at every drain, opened for appending.
    if (capture >= 0) close(capture);
    capture = memfd_create("prcmu-run-stdout", MFD_CLOEXEC);
    if (capture < 0) {
      FILE* f = std::tmpfile();
      capture = f != nullptr ? dup(fileno(f)) : -1;
      if (f != nullptr) std::fclose(f);
    }
    if (capture >= 0 && fcntl(capture, F_SETFL, fcntl(capture, F_GETFL) | O_APPEND) != 0) {
      close(capture);
      capture = -1;
    }
  }
  if (capture < 0 || dup2(capture, STDOUT_FILENO) < 0) {
    std::fprintf(stderr, "prcmu-run: cannot capture standard output (%s); expect-trace sees no trace\n",
                 std::strerror(errno));
    unmap();
    if (capture >= 0) close(capture);
    close(real);
    return;
  }
  FILE* out = fdopen(real, "w");
  if (out == nullptr) {
    dup2(real, STDOUT_FILENO);
    unmap();
    close(real);
    close(capture);
    return;
  }
  // Line by line to a terminal, and where standard error goes to the same
  // file, so that the two interleave as they were written; otherwise in
  // blocks, written out before every run of simulated time, at the end, and
  // when the program crashes.
  if (isatty(real) || same_file(real, STDERR_FILENO)) {
    std::setvbuf(out, nullptr, _IOLBF, 0);
  } else if (g_buffered_out == nullptr && std::setvbuf(out, g_out_buffer, _IOFBF, kOutBuffer) == 0) {
    g_buffered_fd = real;
    g_buffered_out = out;
    catch_crashes(true);
  } else {
    std::setvbuf(out, nullptr, _IOLBF, 0);
  }
  real_fd_ = real;
  capture_fd_ = capture;
  out_ = out;
}

void Output::unmap() {
  if (window_ != nullptr) munmap(window_, kWindow);
  window_ = nullptr;
}

void Output::flush() {
  if (std::fflush(out_) != 0) set_lost(errno);
  check_written();
}

void Output::set_lost(int err) {
  if (lost_) return;
  lost_ = true;
  lost_errno_ = err;
}

void Output::check_written() {
  if (!lost_ && std::ferror(out_)) set_lost(errno);
}

void Output::finish() {
  if (capture_fd_ < 0) {
    if (std::fflush(out_) != 0) set_lost(errno);
    check_written();
    return;
  }
  drain_all();
  if (!partial_.empty()) {
    std::fputs(partial_.c_str(), out_);
    std::fputc('\n', out_);
    if (keep_traces_) traces_.push_back(partial_);
    partial_.clear();
  }
  if (std::fflush(out_) != 0) set_lost(errno);
  check_written();
  std::fflush(stdout);
  dup2(real_fd_, STDOUT_FILENO);
  unmap();
  close(capture_fd_);
  capture_fd_ = -1;
  if (g_buffered_out == out_) {
    catch_crashes(false);
    g_buffered_out = nullptr;
    g_buffered_fd = -1;
  }
  if (std::fclose(out_) != 0) set_lost(errno);  // closes real_fd_; descriptor 1 stays
  out_ = stdout;
  real_fd_ = -1;
}

void Output::drain() {
  if (capture_fd_ < 0) {
    std::fflush(stdout);
    return;
  }
  flockfile(stdout);
  std::fflush(stdout);
  if (window_ == nullptr) {
    take_appended();
  } else if (window_[0] != '\0') {
    take_window();
  }
  funlockfile(stdout);
}

void Output::drain_all() {
  if (capture_fd_ < 0 || window_ == nullptr) {
    drain();
    return;
  }
  // Output that begins with a zero byte is found by the offset alone.
  flockfile(stdout);
  std::fflush(stdout);
  take_window();
  funlockfile(stdout);
}

void Output::take_appended() {
  char buffer[8192];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = pread(capture_fd_, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    emit_model_bytes(buffer, static_cast<size_t>(n));
    offset += n;
  }
  if (offset > 0 && ftruncate(capture_fd_, 0) != 0)
    std::fprintf(stderr, "prcmu-run: cannot empty the output capture (%s)\n", std::strerror(errno));
}

void Output::take_window() {
  const off_t end = lseek(capture_fd_, 0, SEEK_CUR);
  if (end <= 0) return;
  const size_t in_window = static_cast<size_t>(end) < kWindow ? static_cast<size_t>(end) : kWindow;
  emit_model_bytes(window_, in_window);
  // What went past the window is read from the file.
  char buffer[8192];
  off_t offset = static_cast<off_t>(kWindow);
  while (offset < end) {
    const ssize_t n = pread(capture_fd_, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    emit_model_bytes(buffer, static_cast<size_t>(n));
    offset += n;
  }
  std::memset(window_, 0, in_window);
  if ((static_cast<size_t>(end) > kWindow && ftruncate(capture_fd_, static_cast<off_t>(kWindow)) != 0) ||
      lseek(capture_fd_, 0, SEEK_SET) != 0)
    std::fprintf(stderr, "prcmu-run: cannot empty the output capture (%s)\n", std::strerror(errno));
}

void Output::emit_model_bytes(const char* data, size_t n) {
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (data[i] != '\n') continue;
    partial_.append(data + start, i - start);
    std::fputs(partial_.c_str(), out_);
    std::fputc('\n', out_);
    check_written();
    if (keep_traces_) traces_.push_back(partial_);
    partial_.clear();
    start = i + 1;
  }
  partial_.append(data + start, n - start);
}

void Output::line(const std::string& text) {
  drain();
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
  check_written();
}

void Output::text(const std::string& text) {
  drain();
  std::fputs(text.c_str(), out_);
  if (std::fflush(out_) != 0) set_lost(errno);
  check_written();
}

void Output::keep_traces(bool keep) {
  keep_traces_ = keep;
  if (!keep) std::vector<std::string>().swap(traces_);
}

void Output::keep_messages(bool keep) {
  keep_messages_ = keep;
  if (!keep) std::vector<std::string>().swap(messages_);
}

std::vector<std::string> Output::take_traces() {
  drain_all();
  std::vector<std::string> out;
  out.swap(traces_);
  return out;
}

std::vector<std::string> Output::take_messages() {
  std::vector<std::string> out;
  out.swap(messages_);
  return out;
}

void Output::warning(unsigned int, const char* text) {
  std::string shown = std::string("Warning: ") + (text ? text : "");
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  drain();
  std::fputs(shown.c_str(), out_);
  check_written();
  if (keep_messages_) messages_.push_back(shown);
}

void Output::error(unsigned int, int, const char* text) {
  std::string shown = std::string("Error: ") + (text ? text : "");
  if (shown.back() != '\n') shown += '\n';
  drain();
  std::fputs(shown.c_str(), out_);
  check_written();
  if (keep_messages_) messages_.push_back(shown);
}

}  // namespace prcmu_host
