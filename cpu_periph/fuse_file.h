// The fuse configuration file: a text of one hexadecimal word per line, read
// in pieces of at most 4095 characters (a longer line gives several pieces,
// each counted as a line).  Everything from a piece's first '#' or ';' on is
// a comment; blanks, tabs, carriage returns and newlines separate tokens; a
// NUL byte is an ordinary token character.  A piece without tokens is
// skipped.  A piece of one token gives the next fuse word (0 to 127); a piece
// of several tokens, and a word piece past word 127, are errors that the
// reader reports and steps over.
//
// The reader knows nothing of the component: it hands every piece that holds
// tokens to a handler, in file order, and never holds more than one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace PRCMU_NMS {
namespace fuse_file {

// Characters read at most at a time (a buffer of 4096 bytes with its NUL).
constexpr size_t kPieceLength = 4095;
// Fuse words a file can give.
constexpr unsigned kWordCount = 128;

enum class LineKind : uint8_t {
  Word,       // one token, a word index below kWordCount
  BadSyntax,  // two or more tokens: no word, the index does not advance
  BadNumber,  // one token with every word given already: no word
};

// One piece of the file that holds tokens.
struct Line {
  uint32_t number = 0;  // 1 for the first piece read
  LineKind kind = LineKind::Word;
  // The word index the piece stands at (kWordCount once every word is given);
  // it selects the valid and write-lock bits the piece sets.
  unsigned index = 0;
  // Word: whether the token begins with a hexadecimal digit (after an
  // optional 0x), and the value it gives.  A token that does not leaves the
  // word as it was.
  bool parsed = false;
  uint32_t value = 0;
};

class Handler {
 public:
  virtual ~Handler() = default;
  virtual void line(const Line& line) = 0;
};

// Reads `in` to its end, piece by piece; a read error ends it like its end.
void read(std::streambuf& in, Handler& handler);

// The value of a token: an optional "0x" or "0X", then hexadecimal digits of
// either case up to the first character that is none; a number of more than
// eight digits keeps its low 32 bits.  False, with *value untouched, when the
// token does not begin with a hexadecimal digit ("0x" alone is 0: its '0'
// is one).
bool parse_word(const char* token, size_t length, uint32_t* value);

}  // namespace fuse_file
}  // namespace PRCMU_NMS
