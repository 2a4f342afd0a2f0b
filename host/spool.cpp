#include "host/spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

namespace {

// A kept command: its fixed fields, then its texts, each as a length and
// the bytes.
struct Record {
  uint32_t file;
  uint32_t line;
  uint8_t kind;
  uint8_t width_bits;
  uint8_t normal, privileged, debug, expect;
  uint8_t indexed, caf_write, caf_allow;
  uint32_t master;
  uint32_t index;
  uint32_t caf_index, caf_last, caf_code;
  int32_t level;
  uint64_t address, value, expect_value, picoseconds;
  uint32_t sizes[4];  // name, text, bus, port
};

}  // namespace

void ScenarioSpool::write(const void* data, size_t size) {
  if (size > 0 && std::fwrite(data, 1, size, spool_) != size)
    throw std::runtime_error("cannot write the scenario's temporary file (" + std::string(std::strerror(errno)) + ")");
}

bool ScenarioSpool::read(void* data, size_t size) { return size == 0 || std::fread(data, 1, size, spool_) == size; }

void ScenarioSpool::keep(const Command& c) {
  open_spool();
  const Access& a = c.access;
  Record r;
  std::memset(&r, 0, sizeof r);  // the padding is written too
  // The origin of a command is a line of the input being read: the last one.
  r.file = static_cast<uint32_t>(files_.empty() ? 0 : files_.size() - 1);
  r.line = c.origin.line;
  r.kind = static_cast<uint8_t>(c.kind);
  r.width_bits = static_cast<uint8_t>(a.width_bits);
  r.normal = a.normal;
  r.privileged = a.privileged;
  r.debug = a.debug;
  r.expect = static_cast<uint8_t>(a.expect);
  r.indexed = c.port.indexed;
  r.caf_write = c.caf_write;
  r.caf_allow = c.caf_allow;
  r.master = a.master;
  r.index = c.port.index;
  r.caf_index = c.caf_index;
  r.caf_last = c.caf_last;
  r.caf_code = c.caf_code;
  r.level = c.level;
  r.address = a.address;
  r.value = a.value;
  r.expect_value = a.expect_value;
  r.picoseconds = c.picoseconds;
  const std::string* texts[4] = {&c.name, &c.text, &a.bus, &c.port.name};
  for (int k = 0; k < 4; ++k) r.sizes[k] = static_cast<uint32_t>(texts[k]->size());
  write(&r, sizeof r);
  for (const std::string* t : texts) write(t->data(), t->size());
  ++kept_;
}

bool ScenarioSpool::add(const std::string& name, const std::string& shown, const LineFn& each, std::string* reason) {
  std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (in == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  files_.push_back(shown);
  unsigned count = 0;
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
      ++count;
      line.assign(reader.buffer, static_cast<size_t>(n));
      if (!each(Origin{shown, count}, line)) break;
    }
  }
  if (in != stdin) std::fclose(in);
  return ok;
}

void ScenarioSpool::replay(const CommandFn& each) {
  if (spool_ == nullptr) return;
  auto broken = [](const char* why) {
    return std::runtime_error(std::string("cannot read the scenario's temporary file back (") + why + ")");
  };
  if (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0) throw broken(std::strerror(errno));
  Command c;
  for (size_t n = 0; n < kept_; ++n) {
    Record r;
    if (!read(&r, sizeof r) || r.file >= files_.size()) throw broken(std::ferror(spool_) ? std::strerror(errno) : "it is shorter than written");
    Access& a = c.access;
    c.origin.file = files_[r.file];
    c.origin.line = r.line;
    c.kind = static_cast<CommandKind>(r.kind);
    a.width_bits = r.width_bits;
    a.normal = r.normal;
    a.privileged = r.privileged;
    a.debug = r.debug;
    a.expect = static_cast<AccessExpect>(r.expect);
    c.port.indexed = r.indexed;
    c.caf_write = r.caf_write;
    c.caf_allow = r.caf_allow;
    a.master = r.master;
    c.port.index = r.index;
    c.caf_index = r.caf_index;
    c.caf_last = r.caf_last;
    c.caf_code = r.caf_code;
    c.level = r.level;
    a.address = r.address;
    a.value = r.value;
    a.expect_value = r.expect_value;
    c.picoseconds = r.picoseconds;
    std::string* texts[4] = {&c.name, &c.text, &a.bus, &c.port.name};
    for (int k = 0; k < 4; ++k) {
      texts[k]->resize(r.sizes[k]);
      if (!read(texts[k]->data(), r.sizes[k])) throw broken(std::ferror(spool_) ? std::strerror(errno) : "it is shorter than written");
    }
    if (!each(c)) break;
  }
  // The next replay starts from the beginning again.
  std::clearerr(spool_);
}

}  // namespace prcmu_host
