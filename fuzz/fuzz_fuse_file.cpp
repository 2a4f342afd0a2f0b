// Fuzz target: the fuse configuration file reader on arbitrary bytes.  The
// bytes are the file's text; every line the reader hands over is checked
// against the reader's promises (file order, word indexes, what each kind of
// line carries).  A broken promise traps.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cpu_periph/fuse_file.h"

namespace {

using PRCMU_NMS::fuse_file::Line;
using PRCMU_NMS::fuse_file::LineKind;
using PRCMU_NMS::fuse_file::kWordCount;

void check(bool promise) {
  if (!promise) __builtin_trap();
}

class Checker : public PRCMU_NMS::fuse_file::Handler {
 public:
  // `size`: the file's length, a bound on its pieces.
  explicit Checker(size_t size) : max_pieces_(static_cast<uint32_t>(size)) {}

  void line(const Line& l) override {
    // Lines come in file order, at most one per piece of the file.
    check(l.number > last_number_);
    check(l.number <= max_pieces_);
    last_number_ = l.number;
    check(l.index <= kWordCount);
    check(l.index == next_index_);
    switch (l.kind) {
      case LineKind::Word:
        check(l.index < kWordCount);
        ++next_index_;
        break;
      case LineKind::BadSyntax:
        check(!l.parsed);
        break;
      case LineKind::BadNumber:
        check(!l.parsed && l.index == kWordCount);
        break;
    }
  }

 private:
  const uint32_t max_pieces_;
  uint32_t last_number_ = 0;
  unsigned next_index_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::stringbuf file(std::string(reinterpret_cast<const char*>(data), size), std::ios::in);
  Checker checker(size);
  PRCMU_NMS::fuse_file::read(file, checker);
  // The token parser on the whole input as one token.
  uint32_t value = 0;
  PRCMU_NMS::fuse_file::parse_word(reinterpret_cast<const char*>(data), size, &value);
  return 0;
}
