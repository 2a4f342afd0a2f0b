// The thermal sensor's input file format: unsigned decimal values separated
// by any whitespace.  Kept apart from the component so that it can be read
// (and fuzzed) as plain text.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace PRCMU_NMS {

// The values of the text, in order, up to the first token that the standard
// extraction of an unsigned 32-bit decimal integer refuses (end of text, a
// token that does not begin with a digit after an optional sign, a value
// above 4294967295).  A value stands as far as its characters form a number:
// "12abc" gives 12 and stops at "abc".  The list may be empty; its length is
// not capped.
std::vector<uint32_t> parse_thsens_values(std::istream& in);

}  // namespace PRCMU_NMS
