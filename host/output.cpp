#include "host/output.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace prcmu_host {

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
  int capture = memfd_create("prcmu-run-stdout", MFD_CLOEXEC);
  if (capture < 0) {
    FILE* f = std::tmpfile();
    capture = f != nullptr ? dup(fileno(f)) : -1;
    if (f != nullptr) std::fclose(f);
  }
  if (capture < 0 || fcntl(capture, F_SETFL, fcntl(capture, F_GETFL) | O_APPEND) != 0 ||
      dup2(capture, STDOUT_FILENO) < 0) {
    std::fprintf(stderr, "prcmu-run: cannot capture standard output (%s); expect-trace sees no trace\n",
                 std::strerror(errno));
    if (capture >= 0) close(capture);
    close(real);
    return;
  }
  FILE* out = fdopen(real, "w");
  if (out == nullptr) {
    dup2(real, STDOUT_FILENO);
    close(real);
    close(capture);
    return;
  }
  // Line by line, so that what was written survives a crash of the model.
  std::setvbuf(out, nullptr, _IOLBF, 0);
  real_fd_ = real;
  capture_fd_ = capture;
  out_ = out;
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
  drain();
  if (!partial_.empty()) {
    std::fputs(partial_.c_str(), out_);
    std::fputc('\n', out_);
    traces_.push_back(partial_);
    partial_.clear();
  }
  if (std::fflush(out_) != 0) set_lost(errno);
  check_written();
  std::fflush(stdout);
  dup2(real_fd_, STDOUT_FILENO);
  close(capture_fd_);
  capture_fd_ = -1;
  if (std::fclose(out_) != 0) set_lost(errno);  // closes real_fd_; descriptor 1 stays
  out_ = stdout;
  real_fd_ = -1;
}

void Output::drain() {
  if (capture_fd_ < 0) {
    std::fflush(stdout);
    return;
  }
  char buffer[8192];
  flockfile(stdout);
  std::fflush(stdout);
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
  funlockfile(stdout);
}

void Output::emit_model_bytes(const char* data, size_t n) {
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (data[i] != '\n') continue;
    partial_.append(data + start, i - start);
    std::fputs(partial_.c_str(), out_);
    std::fputc('\n', out_);
    check_written();
    traces_.push_back(partial_);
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

std::vector<std::string> Output::take_traces() {
  drain();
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
  messages_.push_back(shown);
}

void Output::error(unsigned int, int, const char* text) {
  std::string shown = std::string("Error: ") + (text ? text : "");
  if (shown.back() != '\n') shown += '\n';
  drain();
  std::fputs(shown.c_str(), out_);
  check_written();
  messages_.push_back(shown);
}

}  // namespace prcmu_host
