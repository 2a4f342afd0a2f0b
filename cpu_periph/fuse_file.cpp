#include "cpu_periph/fuse_file.h"

#include <array>

namespace PRCMU_NMS {
namespace fuse_file {

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool parse_word(const char* token, size_t length, uint32_t* value) {
  size_t i = 0;
  if (length >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    // The '0' of the prefix is a digit already: "0x" alone, or followed by
    // no digit, is 0.
    i = 2;
  } else if (length == 0 || hex_digit(token[0]) < 0) {
    return false;
  }
  uint32_t v = 0;
  for (; i < length; ++i) {
    const int d = hex_digit(token[i]);
    if (d < 0) break;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  *value = v;
  return true;
}

void read(std::streambuf& in, Handler& handler) {
  std::array<char, kPieceLength> piece;
  Line line;
  unsigned index = 0;
  for (;;) {
    // One piece: up to and with a newline, or kPieceLength characters.
    size_t length = 0;
    while (length < kPieceLength) {
      const std::streambuf::int_type c = in.sbumpc();
      if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) break;
      piece[length++] = std::streambuf::traits_type::to_char_type(c);
      if (piece[length - 1] == '\n') break;
    }
    if (length == 0) return;
    ++line.number;

    // The comment starts at the first '#' or ';'.
    size_t end = 0;
    while (end < length && piece[end] != '#' && piece[end] != ';') ++end;
    // The tokens: how many, and where the first one lies.
    unsigned tokens = 0;
    size_t first = 0;
    size_t first_length = 0;
    for (size_t k = 0; k < end;) {
      if (is_separator(piece[k])) {
        ++k;
        continue;
      }
      const size_t start = k;
      while (k < end && !is_separator(piece[k])) ++k;
      if (tokens++ == 0) {
        first = start;
        first_length = k - start;
      }
    }
    if (tokens == 0) continue;

    line.index = index;
    line.parsed = false;
    line.value = 0;
    if (tokens > 1) {
      line.kind = LineKind::BadSyntax;
    } else if (index >= kWordCount) {
      line.kind = LineKind::BadNumber;
    } else {
      line.kind = LineKind::Word;
      line.parsed = parse_word(piece.data() + first, first_length, &line.value);
      ++index;
    }
    handler.line(line);
  }
}

}  // namespace fuse_file
}  // namespace PRCMU_NMS
