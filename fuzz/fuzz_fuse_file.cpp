// Fuzz target: the fuse configuration file reader on arbitrary bytes.  The
// bytes are the file's text; every line the reader hands over is applied as
// the secure control registers apply it (words, valid bits, the messages they
// print) and checked against the reader's promises.  A broken promise traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

class Applier : public PRCMU_NMS::fuse_file::Handler {
 public:
  void line(const Line& l) override {
    // Lines come in file order, at most one per piece of the file.
    check(l.number > last_number_);
    check(l.number <= max_pieces_);
    last_number_ = l.number;
    check(l.index <= kWordCount);
    check(l.index == next_index_);
    valid_[l.index / 32 == 0 ? 0 : 1] |= 1u << (l.index % 32);
    char text[256];
    switch (l.kind) {
      case LineKind::Word:
        check(l.index < kWordCount);
        if (l.parsed) words_[l.index] = l.value;
        std::snprintf(text, sizeof text, "SCR: Fuse word%d: 0x%x\n", static_cast<int>(l.index), words_[l.index]);
        ++next_index_;
        break;
      case LineKind::BadSyntax:
        check(!l.parsed);
        std::snprintf(text, sizeof text, "SCR: Bad syntax in file %s at line %u\n", "fuzz", l.number);
        break;
      case LineKind::BadNumber:
        check(!l.parsed && l.index == kWordCount);
        std::snprintf(text, sizeof text, "SCR: Bad number of word in file %s at line %u\n", "fuzz", l.number);
        break;
    }
  }
  void set_size(size_t size) {
    max_pieces_ = static_cast<uint32_t>(size);
  }

 private:
  uint32_t words_[kWordCount] = {};
  uint32_t valid_[2] = {0, 0};
  uint32_t last_number_ = 0;
  uint32_t max_pieces_ = 0;
  unsigned next_index_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::stringbuf file(std::string(reinterpret_cast<const char*>(data), size), std::ios::in);
  Applier applier;
  applier.set_size(size);
  PRCMU_NMS::fuse_file::read(file, applier);
  // The token parser on the whole input as one token.
  uint32_t value = 0;
  PRCMU_NMS::fuse_file::parse_word(reinterpret_cast<const char*>(data), size, &value);
  return 0;
}
