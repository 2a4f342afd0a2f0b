#include "host/spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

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

// Calls f(record field, command field) for every fixed field of a command
// but its file, so that keeping and reading back name them in one list.
template <class Cmd, class F>
void pair_fields(Record& r, Cmd& c, F f) {
  auto& a = c.access;
  f(r.line, c.origin.line);
  f(r.kind, c.kind);
  f(r.width_bits, a.width_bits);
  f(r.normal, a.normal);
  f(r.privileged, a.privileged);
  f(r.debug, a.debug);
  f(r.expect, a.expect);
  f(r.indexed, c.port.indexed);
  f(r.caf_write, c.caf_write);
  f(r.caf_allow, c.caf_allow);
  f(r.master, a.master);
  f(r.index, c.port.index);
  f(r.caf_index, c.caf_index);
  f(r.caf_last, c.caf_last);
  f(r.caf_code, c.caf_code);
  f(r.level, c.level);
  f(r.address, a.address);
  f(r.value, a.value);
  f(r.expect_value, a.expect_value);
  f(r.picoseconds, c.picoseconds);
}

// The texts of a command in the order of Record::sizes.
template <class Cmd>
auto texts_of(Cmd& c) {
  return std::array<decltype(&c.name), 4>{&c.name, &c.text, &c.access.bus, &c.port.name};
}

}  // namespace

void ScenarioSpool::write(const void* data, size_t size) {
  if (size > 0 && std::fwrite(data, 1, size, spool_) != size)
    throw std::runtime_error("cannot write the scenario's temporary file (" + std::string(std::strerror(errno)) + ")");
}

bool ScenarioSpool::read(void* data, size_t size) { return size == 0 || std::fread(data, 1, size, spool_) == size; }

void ScenarioSpool::keep(const Command& c) {
  open_spool();
  Record r;
  std::memset(&r, 0, sizeof r);  // the padding is written too
  // The origin of a command is a line of the input being read: the last one.
  r.file = static_cast<uint32_t>(files_.empty() ? 0 : files_.size() - 1);
  pair_fields(r, c, [](auto& field, const auto& value) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(value);
  });
  const auto texts = texts_of(c);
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
  auto short_read = [&] { return broken(std::ferror(spool_) ? std::strerror(errno) : "it is shorter than written"); };
  Command c;
  for (size_t n = 0; n < kept_; ++n) {
    Record r;
    if (!read(&r, sizeof r) || r.file >= files_.size()) throw short_read();
    c.origin.file = files_[r.file];
    pair_fields(r, c, [](const auto& field, auto& value) {
      value = static_cast<std::remove_reference_t<decltype(value)>>(field);
    });
    const auto texts = texts_of(c);
    for (int k = 0; k < 4; ++k) {
      texts[k]->resize(r.sizes[k]);
      if (!read(texts[k]->data(), r.sizes[k])) throw short_read();
    }
    if (!each(c)) break;
  }
  // The next replay starts from the beginning again.
  std::clearerr(spool_);
}

}  // namespace prcmu_host
