#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace PRCMU_NMS {

RegularFile::~RegularFile() { ::close(fd_); }

size_t RegularFile::read_some(char* s, size_t n) {
  if (failed_ || n == 0) return 0;
  // The system reads at most SSIZE_MAX bytes at a time.
  n = std::min<size_t>(n, SSIZE_MAX);
  ssize_t got;
  do {
    got = ::read(fd_, s, n);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    failed_ = true;
    return 0;
  }
  return static_cast<size_t>(got);
}

RegularFile::int_type RegularFile::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const size_t got = read_some(buffer_.data(), buffer_.size());
  if (got == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

std::streamsize RegularFile::xsgetn(char* s, std::streamsize n) {
  std::streamsize done = 0;
  // What is buffered already comes first.
  if (n > 0 && gptr() < egptr()) {
    done = std::min<std::streamsize>(n, egptr() - gptr());
    traits_type::copy(s, gptr(), static_cast<size_t>(done));
    gbump(static_cast<int>(done));
  }
  while (done < n) {
    const size_t got = read_some(s + done, static_cast<size_t>(n - done));
    if (got == 0) break;
    done += static_cast<std::streamsize>(got);
  }
  return done;
}

std::unique_ptr<RegularFile> open_regular_file(const std::string& path) {
  // A name holding a NUL names no file (the system would read a shorter one).
  if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
  // Not blocking on a pipe without a writer; a regular file reads the same.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<RegularFile>(new RegularFile(fd));
}

}  // namespace PRCMU_NMS
