// Integer helpers shared by the sources of the platform's timing components
// (timing.cpp, clock_divider.cpp, clock_timer.cpp).
#pragma once

#include <cstdint>

namespace sg {
namespace timing_detail {

using u128 = unsigned __int128;

constexpr u128 kU64Max = UINT64_MAX;

inline u128 gcd(u128 a, u128 b) {
  while (b != 0) {
    const u128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// A 64-bit value as the printf family's %llu reads it.
inline unsigned long long ull(uint64_t v) { return static_cast<unsigned long long>(v); }

}  // namespace timing_detail
}  // namespace sg
