// libFuzzer target: the thermal sensor's input file read as plain text.
// Whatever the bytes, reading ends without a fault, and every value read
// took at least one digit and one separator after it (the last excepted).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "shared_periph/thsens_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const std::vector<uint32_t> values = PRCMU_NMS::parse_thsens_values(in);
  if (values.size() > (size + 1) / 2) __builtin_trap();
  return 0;
}
