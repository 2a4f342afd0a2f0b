// Rational-number type: an exact ratio of two unsigned 64-bit numbers, used
// for clock frequencies in hertz (numerator) over a denominator.
#pragma once

#include <cstdint>
#include <ostream>

namespace zqm_rational_number {

class rational_number {
 public:
  constexpr rational_number(uint64_t numerator = 0, uint64_t denominator = 1)
      : m_numerator(numerator), m_denominator(denominator) {}

  constexpr uint64_t numerator() const { return m_numerator; }
  constexpr uint64_t denominator() const { return m_denominator; }

  // Two numbers are equal when their terms are: 2/4 and 1/2 differ, so a
  // comparison also tells how a value was built.
  friend constexpr bool operator==(const rational_number& a, const rational_number& b) {
    return a.m_numerator == b.m_numerator && a.m_denominator == b.m_denominator;
  }
  friend constexpr bool operator!=(const rational_number& a, const rational_number& b) { return !(a == b); }

  friend std::ostream& operator<<(std::ostream& os, const rational_number& r) {
    return os << r.m_numerator << '/' << r.m_denominator;
  }

 private:
  uint64_t m_numerator;
  uint64_t m_denominator;
};

}  // namespace zqm_rational_number
