#include "platform/register_bank.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/sg_diag.h"

// Plain pointers that own nothing: whoever installs a bank must keep it alive for as long as it is
// reachable here.
zqm_tlm_register_bank::tlm_register_bank* prcmu_ahb_caf_rbank = nullptr;
zqm_tlm_register_bank::tlm_register_bank* ddr_caf_rbank = nullptr;

namespace zqm_tlm_register_bank {
namespace {

// Follows the host's unsigned long, so the widest register is 64 bits only where that type has 64.
constexpr unsigned int kValueBits = sizeof(unsigned long) * CHAR_BIT;

// A shift by the full width of the type is undefined, hence the separate case for it. Width 4
// gives 0xF, width 0 gives 0.
unsigned long low_bits(unsigned int width) { return width >= kValueBits ? ~0UL : (1UL << width) - 1; }

// The first entry of a list sorted by name whose name is not below `name`.
template <class T>
typename std::vector<T*>::const_iterator by_name(const std::vector<T*>& index, const std::string& name) {
  // The order is that of the characters, not of the numbers: "R10" comes before "R2". When the
  // name is absent, the position returned is where it must be inserted to keep the index sorted.
  return std::lower_bound(index.begin(), index.end(), name, [](const T* t, const std::string& n) { return t->name() < n; });
}

}  // namespace

// "R#" with 12 gives "R12", and "DATA" with 3 gives "DATA3".
std::string indexed_name(const std::string& name, unsigned int index) {
  const std::string number = std::to_string(index);
  if (name.find('#') == std::string::npos) return name + number;
  std::string out;
  out.reserve(name.size() + number.size());
  for (char c : name) {
    if (c == '#') out += number;
    else out += c;
  }
  return out;
}

// --- field -------------------------------------------------------------------

tlm_register_field::tlm_register_field(Key, tlm_register* owner, std::string name, unsigned int offset,
                                       unsigned int width)
    : m_register(owner), m_name(std::move(name)), m_offset(offset), m_width(width) {}

unsigned long tlm_register_field::value() const {
  if (m_register == nullptr) return 0;
  // With offset 16 and width 16, a register value of 0xABCD1234 reads as 0xABCD.
  return (m_register->m_value >> m_offset) & low_bits(m_width);
}

tlm_register_field& tlm_register_field::operator=(unsigned long value) {
  if (m_register == nullptr) return *this;
  const unsigned long field_mask = low_bits(m_width) << m_offset;
  // Bits outside the field keep their value, and excess bits of the new value are dropped. For
  // offset 16 and width 1 the mask is 0x10000: writing 0 turns 0xFFFFFFFF into 0xFFFEFFFF, and
  // writing 2 also stores 0.
  m_register->m_value = (m_register->m_value & ~field_mask) | ((value << m_offset) & field_mask);
  return *this;
}

// --- register ----------------------------------------------------------------

tlm_register::tlm_register(const std::string* bank_name)
    : m_bank_name(bank_name), m_valid(false), m_width(0), m_value(0) {}

tlm_register::tlm_register(Key, const std::string* bank_name, std::string name, unsigned int width,
                           unsigned long reset_value)
    : m_bank_name(bank_name), m_valid(true), m_name(std::move(name)), m_width(width), m_value(0) {
  // The reset value is cut like any later write: 0x1FF in an 8-bit register starts as 0xFF.
  m_value = reset_value & mask();
}

unsigned long tlm_register::mask() const { return low_bits(m_width); }

tlm_register& tlm_register::operator=(unsigned long value) {
  if (m_valid) m_value = value & mask();
  return *this;
}

tlm_register_field& tlm_register::operator()(const std::string& field) {
  if (!m_valid) return m_unknown_field;  // the unknown register was reported already
  if (tlm_register_field* f = find_field(field)) return *f;
  sg::report_error("register bank '%s': register '%s' has no field '%s'", m_bank_name->c_str(), m_name.c_str(),
                   field.c_str());
  return m_unknown_field;
}

tlm_register_field& tlm_register::operator()(const std::string& field, unsigned int index) {
  return (*this)(indexed_name(field, index));
}

tlm_register_field* tlm_register::find_field(const std::string& name) const {
  auto it = by_name(m_field_index, name);
  // The search stops at the first name not below the wanted one, which may be a different name, so
  // equality is checked too.
  return it != m_field_index.end() && (*it)->name() == name ? *it : nullptr;
}

bool tlm_register::has_field(const std::string& field) const { return find_field(field) != nullptr; }

tlm_register_field& tlm_register::add_field(const std::string& name, unsigned int offset, unsigned int width) {
  if (!m_valid) return m_unknown_field;
  // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
  // could overflow. In a 32-bit register, offset 24 with width 16 is refused because 16 exceeds
  // the 8 bits left. Overlap with other fields is not checked.
  if (width == 0 || offset >= m_width || width > m_width - offset) {
    sg::report_error("register bank '%s': field '%s' (offset %u, width %u) does not fit register '%s' of %u bits",
                     m_bank_name->c_str(), name.c_str(), offset, width, m_name.c_str(), m_width);
    return m_unknown_field;
  }
  auto at = by_name(m_field_index, name);
  if (at != m_field_index.end() && (*at)->name() == name) {
    sg::report_error("register bank '%s': register '%s' already has a field '%s'", m_bank_name->c_str(),
                     m_name.c_str(), name.c_str());
    return m_unknown_field;
  }
  // Appending to a deque leaves existing elements in place, so the pointers in the index and
  // references already handed out stay good. It does not touch the index either, so the insert
  // position found above still holds.
  tlm_register_field& ref = m_fields.emplace_back(tlm_register_field::Key(), this, name, offset, width);
  m_field_index.insert(at, &ref);
  return ref;
}

// --- bank --------------------------------------------------------------------

tlm_register_bank::tlm_register_bank(std::string name) : m_name(std::move(name)), m_unknown_register(&m_name) {}

tlm_register* tlm_register_bank::find_register(const std::string& name) const {
  auto it = by_name(m_register_index, name);
  return it != m_register_index.end() && (*it)->name() == name ? *it : nullptr;
}

tlm_register& tlm_register_bank::operator()(const std::string& name) {
  if (tlm_register* r = find_register(name)) return *r;
  sg::report_error("register bank '%s': no register '%s'", m_name.c_str(), name.c_str());
  return m_unknown_register;
}

tlm_register& tlm_register_bank::operator()(const std::string& name, unsigned int index) {
  return (*this)(indexed_name(name, index));
}

bool tlm_register_bank::has_register(const std::string& name) const { return find_register(name) != nullptr; }

tlm_register& tlm_register_bank::add_register(const std::string& name, unsigned int width,
                                              unsigned long reset_value) {
  if (width == 0 || width > kValueBits) {
    sg::report_error("register bank '%s': register '%s' cannot have %u bits", m_name.c_str(), name.c_str(), width);
    return m_unknown_register;
  }
  auto at = by_name(m_register_index, name);
  if (at != m_register_index.end() && (*at)->name() == name) {
    sg::report_error("register bank '%s': register '%s' is already defined", m_name.c_str(), name.c_str());
    return m_unknown_register;
  }
  // The register keeps a pointer to the bank's name for its error messages, which works because a
  // bank cannot be copied or moved.
  tlm_register& ref = m_registers.emplace_back(tlm_register::Key(), &m_name, name, width, reset_value);
  m_register_index.insert(at, &ref);
  return ref;
}

// --- the two banks the model meets ---------------------------------------------

std::unique_ptr<tlm_register_bank> make_caf_register_bank() {
  auto bank = std::make_unique<tlm_register_bank>("prcmu_ahb_caf");
  for (unsigned int region = 0; region < 15; ++region) {
    bank->add_register(indexed_name("CAF_REGION_#", region), 32, 0xFFFFFFFFUL).add_field("Addr_val", 0, 32);
  }
  for (unsigned int region = 0; region < 16; ++region) {
    tlm_register& permission = bank->add_register(indexed_name("CAF_PERMISSION_#", region), 32, 0xFFFFFFFFUL);
    for (unsigned int master = 0; master < 16; ++master) {
      // Master 3 gets R3 at bit 3 and W3 at bit 19.
      permission.add_field(indexed_name("R#", master), master, 1);
      permission.add_field(indexed_name("W#", master), 16 + master, 1);
    }
  }
  return bank;
}

std::unique_ptr<tlm_register_bank> make_ddr_register_bank() {
  auto bank = std::make_unique<tlm_register_bank>("ddr_caf");
  auto ctl = [](unsigned int number) { return "DENALI_CTL_" + std::to_string(number); };
  for (unsigned int port = 0; port < 5; ++port) {
    const std::string axi = "AXI" + std::to_string(port) + "_";
    // The strides keep the numbers apart: port 4 uses 266 and 267 here and 361 to 363 below, so no
    // name is defined twice.
    tlm_register& start = bank->add_register(ctl(202 + 16 * port));
    start.add_field(axi + "START_ADDR_0", 0, 18);
    if (port == 0) start.add_field("PORT_ADDR_PROTECTION_EN", 24, 1);
    bank->add_register(ctl(203 + 16 * port)).add_field(axi + "END_ADDR_0", 0, 18);
    bank->add_register(ctl(281 + 20 * port)).add_field(axi + "RANGE_PROT_BITS_0", 0, 2);
    tlm_register& id_checks = bank->add_register(ctl(282 + 20 * port));
    id_checks.add_field(axi + "RANGE_RID_CHECK_BITS_0", 0, 16);
    id_checks.add_field(axi + "RANGE_WID_CHECK_BITS_0", 16, 16);
    bank->add_register(ctl(283 + 20 * port));
  }
  return bank;
}

}  // namespace zqm_tlm_register_bank
