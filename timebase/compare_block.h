// The compare-value blocks that the time base (eight wake-up values) and the
// time comparator module (four compare values) share: block n lies at
// 0x50 + 12n and holds the low word (LSB), the high word (MSB, +4) and the
// last delta written (DELTA, +8) of one 64-bit value.
//
// Writes: an MSB write only stores; an LSB write stores and commits
// (MSB x 2^32) + LSB, the low word taken unsigned; a DELTA write stores, adds
// the delta sign-extended from 32 bits to the 64-bit value modulo 2^64, writes
// the sum back into both words and commits it.  What a commit does (and where
// the owner clears its fired bit) is the owner's.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "catalogue/rows.h"

namespace PRCMU_NMS {
namespace compare_block {

constexpr uint32_t kFirst = 0x50;
constexpr uint32_t kStride = 12;

enum class Word : uint8_t { Lsb = 0, Msb = 1, Delta = 2 };

constexpr uint32_t offset(unsigned block, Word w) {
  return kFirst + kStride * block + 4u * static_cast<uint32_t>(w);
}

// The block and word an offset names among `blocks` blocks (exact, word
// aligned offsets only).
constexpr bool decode(uint32_t at, unsigned blocks, unsigned* block, Word* w) {
  if (at < kFirst || (at & 3u) != 0) return false;
  const uint32_t rel = at - kFirst;
  if (rel / kStride >= blocks) return false;
  *block = rel / kStride;
  *w = static_cast<Word>((rel % kStride) / 4u);
  return true;
}

// The 64-bit value of a block's two words.
constexpr uint64_t value(uint32_t msb, uint32_t lsb) { return (uint64_t(msb) << 32) | lsb; }

// The value plus a signed 32-bit delta, modulo 2^64.
constexpr uint64_t with_delta(uint32_t msb, uint32_t lsb, uint32_t delta) {
  return value(msb, lsb) + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(delta)));
}

// The three words of one block.
struct Words {
  uint32_t& lsb;
  uint32_t& msb;
  uint32_t& delta;
};

// Applies a write of v to word w of a block.  True when the write commits a
// value, given in *committed.
inline bool write(Words b, Word w, uint32_t v, uint64_t* committed) {
  switch (w) {
    case Word::Msb:
      b.msb = v;
      return false;
    case Word::Lsb:
      b.lsb = v;
      *committed = value(b.msb, b.lsb);
      return true;
    case Word::Delta: {
      b.delta = v;
      const uint64_t sum = with_delta(b.msb, b.lsb, v);
      b.msb = static_cast<uint32_t>(sum >> 32);
      b.lsb = static_cast<uint32_t>(sum);
      *committed = sum;
      return true;
    }
  }
  return false;
}

// How the rows of the family are listed (the debug view's order): block by
// block (LSB0, MSB0, DELTA0, LSB1, ...) or word by word (LSB0..LSBn, MSB0..,
// DELTA0..).
enum class Listing : uint8_t { ByBlock, ByWord };

// "<prefix>_COMP_VAL_LSB<n>", "<prefix>_COMP_VAL_MSB<n>", "<prefix>_DELTA_VAL<n>",
// kept for the life of the process (row names are plain pointers).
inline const char* name(const char* prefix, Word w, unsigned block) {
  static std::deque<std::string> names;
  static const char* const kinds[] = {"_COMP_VAL_LSB", "_COMP_VAL_MSB", "_DELTA_VAL"};
  names.push_back(std::string(prefix) + kinds[static_cast<unsigned>(w)] + std::to_string(block));
  return names.back().c_str();
}

// Appends the rows of `blocks` blocks whose words are the member arrays Lsb,
// Msb and Delta; LSB and MSB words reset to `compare_reset`, DELTA words to 0.
// Row i of the family is block i / 3, word i % 3 when listed by block, and
// block i % blocks, word i / blocks when listed by word.
template <auto Lsb, auto Msb, auto Delta, class D>
void append_rows(std::vector<RegisterRow<D>>& rows, const char* prefix, unsigned blocks, uint32_t compare_reset,
                 Listing listing) {
  const bool by_block = listing == Listing::ByBlock;
  for (unsigned i = 0; i < 3 * blocks; ++i) {
    const unsigned n = by_block ? i / 3 : i % blocks;
    const Word w = static_cast<Word>(by_block ? i % 3 : i / blocks);
    const WordRef<D> words[] = {word<Lsb>(n), word<Msb>(n), word<Delta>(n)};
    rows.push_back(word_row(offset(n, w), name(prefix, w, n), w == Word::Delta ? 0u : compare_reset,
                            words[static_cast<unsigned>(w)]));
  }
}

}  // namespace compare_block
}  // namespace PRCMU_NMS
