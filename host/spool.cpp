#include "host/spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace prcmu_host {

namespace {

// Lines of one input, read with the C library's getline (any length, any
// byte).  Returns the length without the line end, -1 at the end of the input
// and -2 on a read error (errno kept).
struct LineReader {
  explicit LineReader(std::FILE* f) : file(f) {}
  ~LineReader() { std::free(buffer); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  ssize_t next() {
    errno = 0;
    ssize_t n = ::getline(&buffer, &capacity, file);
    if (n < 0) {
      if (errno == ENOMEM) throw std::bad_alloc();
      if (std::ferror(file) || (errno != 0 && !std::feof(file))) return -2;
      return -1;
    }
    if (n > 0 && buffer[n - 1] == '\n') --n;
    return n;
  }

  std::FILE* file;
  char* buffer = nullptr;
  size_t capacity = 0;
};

}  // namespace

ScenarioSpool::~ScenarioSpool() {
  if (spool_ != nullptr) std::fclose(spool_);
}

void ScenarioSpool::open_spool() {
  if (spool_ != nullptr) return;
  // An unnamed file in the temporary folder; a file in memory where there is
  // no such folder to write in.
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  const int tmp_errno = errno;
  if (fd < 0) fd = ::memfd_create("prcmu-run-scenario", MFD_CLOEXEC);
  if (fd < 0)
    throw std::runtime_error(std::string("cannot create a temporary file for the scenario (") +
                             std::strerror(tmp_errno) + ")");
  spool_ = ::fdopen(fd, "w+");
  if (spool_ == nullptr) {
    ::close(fd);
    throw std::runtime_error("cannot create a temporary file for the scenario (" + std::string(std::strerror(errno)) +
                             ")");
  }
}

void ScenarioSpool::keep(const char* data, size_t size) {
  if ((size > 0 && std::fwrite(data, 1, size, spool_) != size) || std::fputc('\n', spool_) == EOF)
    throw std::runtime_error("cannot write the scenario's temporary file (" + std::string(std::strerror(errno)) + ")");
}

bool ScenarioSpool::add(const std::string& name, const std::string& shown, const LineFn& each, std::string* reason) {
  open_spool();
  std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (in == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  files_.emplace_back(shown, 0);
  unsigned& count = files_.back().second;
  bool ok = true;
  {
    LineReader reader(in);
    std::string line;
    for (;;) {
      const ssize_t n = reader.next();
      if (n == -2) {
        *reason = std::strerror(errno);
        ok = false;
        break;
      }
      if (n < 0) break;
      keep(reader.buffer, static_cast<size_t>(n));
      ++count;
      line.assign(reader.buffer, static_cast<size_t>(n));
      if (!each(Origin{shown, count}, line)) break;
    }
  }
  if (in != stdin) std::fclose(in);
  return ok;
}

void ScenarioSpool::replay(const LineFn& each) {
  if (spool_ == nullptr) return;
  if (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)
    throw std::runtime_error("cannot read the scenario's temporary file back (" + std::string(std::strerror(errno)) +
                             ")");
  LineReader reader(spool_);
  std::string line;
  for (const auto& file : files_) {
    for (unsigned k = 1; k <= file.second; ++k) {
      const ssize_t n = reader.next();
      if (n < 0)
        throw std::runtime_error("cannot read the scenario's temporary file back (" +
                                 std::string(n == -2 ? std::strerror(errno) : "it is shorter than written") + ")");
      line.assign(reader.buffer, static_cast<size_t>(n));
      if (!each(Origin{file.first, k}, line)) {
        std::clearerr(spool_);
        return;
      }
    }
  }
  // The next replay starts from the beginning again; writing is over.
  std::clearerr(spool_);
}

}  // namespace prcmu_host
