#include "shared_periph/thsens_input.h"

namespace PRCMU_NMS {

std::vector<uint32_t> parse_thsens_values(std::istream& in) {
  std::vector<uint32_t> values;
  uint32_t v = 0;
  // Formatted extraction in decimal: leading whitespace skipped, an optional
  // sign taken as the standard extraction of an unsigned integer takes it.
  in >> std::dec;
  while (in >> v) values.push_back(v);
  return values;
}

}  // namespace PRCMU_NMS
