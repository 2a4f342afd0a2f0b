// Argument and result types of the TAC register-transfer protocol.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace kvq_tlm_tac {

// Result of a TAC call: a 32-bit status word.  A default-constructed status
// is 0 (a plain success).  Bit `error_bit` marks a failed transfer; bit
// `wait_bit` asks the caller to let zero simulated time pass before its next
// call.  The other bits carry no meaning here.
class tac_status {
 public:
  enum : uint32_t { error_bit = 0x2, wait_bit = 0x8 };

  constexpr tac_status() = default;
  constexpr explicit tac_status(uint32_t value) : m_value(value) {}

  constexpr uint32_t value() const { return m_value; }
  void set_value(uint32_t value) { m_value = value; }
  // True when any bit of `mask` is set.
  constexpr bool test(uint32_t mask) const { return (m_value & mask) != 0; }
  void set(uint32_t mask) { m_value |= mask; }
  void clear(uint32_t mask) { m_value &= ~mask; }

  friend constexpr bool operator==(const tac_status& a, const tac_status& b) { return a.m_value == b.m_value; }
  friend constexpr bool operator!=(const tac_status& a, const tac_status& b) { return !(a == b); }

 private:
  uint32_t m_value = 0;
};

// Why a TAC call failed, as a text that the target may fill in.
class tac_error_reason {
 public:
  tac_error_reason() = default;
  explicit tac_error_reason(std::string text) : m_text(std::move(text)) {}

  const std::string& text() const { return m_text; }
  void set_text(std::string text) { m_text = std::move(text); }

 private:
  std::string m_text;
};

// Target or routing information exchanged by the metadata calls: a text.
class tac_metadata {
 public:
  tac_metadata() = default;
  explicit tac_metadata(std::string text) : m_text(std::move(text)) {}

  const std::string& text() const { return m_text; }
  void set_text(std::string text) { m_text = std::move(text); }

 private:
  std::string m_text;
};

}  // namespace kvq_tlm_tac
