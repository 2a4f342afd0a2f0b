// Register-bank library: named registers made of named bit fields, for the
// register banks that other models of the platform own and this model reads
// or writes by name.
//
// A bank holds registers by name; a register holds a value of up to 64 bits
// and fields by name, each a bit range (offset, width) of the register value.
//   bank("NAME")               the register NAME
//   bank("NAME_#", i)          indexed name: every '#' is replaced by the
//                              decimal index i ("CAF_REGION_#", 3 names
//                              "CAF_REGION_3"); a name without '#' gets the
//                              index appended
//   reg("FIELD"), reg("R#", i) a field, by name or indexed name
//   unsigned long(field)       the field's bits, shifted down
//   field = v                  writes the low `width` bits of v into the field
//   reg = v                    writes the register (cut to its width)
//   unsigned long(reg)         the register value
//
// Unknown names never crash: a lookup of a register or field that does not
// exist reports one diagnostic line (sg::report_error) and returns a stand-in
// whose valid() is false, which reads 0 and ignores writes.  has_register()
// and has_field() ask without a diagnostic.
//
// The two banks that the model uses are globals owned outside the model; they
// start empty (null) and a host or a test installs a bank, for instance one
// made by make_caf_register_bank() or make_ddr_register_bank().
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zqm_tlm_register_bank {

class tlm_register;

// `name` with every '#' replaced by `index`, or `index` appended when it has none.
std::string indexed_name(const std::string& name, unsigned int index);

class tlm_register_field {
 public:
  // Only a register makes fields (the key is its own).
  class Key {
    friend class tlm_register;
    Key() = default;
  };
  tlm_register_field(Key, tlm_register* owner, std::string name, unsigned int offset, unsigned int width);
  tlm_register_field(const tlm_register_field&) = delete;
  tlm_register_field& operator=(const tlm_register_field&) = delete;

  bool valid() const { return m_register != nullptr; }
  const std::string& name() const { return m_name; }
  unsigned int offset() const { return m_offset; }
  unsigned int width() const { return m_width; }

  unsigned long value() const;
  operator unsigned long() const { return value(); }
  tlm_register_field& operator=(unsigned long value);

 private:
  friend class tlm_register;
  tlm_register_field() = default;  // the stand-in for an unknown field

  tlm_register* m_register = nullptr;
  std::string m_name;
  unsigned int m_offset = 0;
  unsigned int m_width = 0;
};

class tlm_register {
 public:
  // Only a bank makes registers (the key is its own).
  class Key {
    friend class tlm_register_bank;
    Key() = default;
  };
  tlm_register(Key, const std::string* bank_name, std::string name, unsigned int width, unsigned long reset_value);
  tlm_register(const tlm_register&) = delete;
  tlm_register& operator=(const tlm_register&) = delete;

  bool valid() const { return m_valid; }
  const std::string& name() const { return m_name; }
  unsigned int width() const { return m_width; }

  unsigned long value() const { return m_value; }
  operator unsigned long() const { return m_value; }
  tlm_register& operator=(unsigned long value);

  tlm_register_field& operator()(const std::string& field);
  tlm_register_field& operator()(const std::string& field, unsigned int index);
  bool has_field(const std::string& field) const;

  // Defines a field of `width` bits (1 or more) from bit `offset` on, inside the
  // register's width.  A name already defined, or a range outside the register,
  // is reported and gives the stand-in.
  tlm_register_field& add_field(const std::string& name, unsigned int offset, unsigned int width);

 private:
  friend class tlm_register_bank;
  friend class tlm_register_field;
  explicit tlm_register(const std::string* bank_name);  // the stand-in for an unknown register
  unsigned long mask() const;
  // The field of that name, or null.
  tlm_register_field* find_field(const std::string& name) const;

  const std::string* m_bank_name;
  bool m_valid;
  std::string m_name;
  unsigned int m_width;
  unsigned long m_value;
  std::deque<tlm_register_field> m_fields;        // in the order they were added; they never move
  std::vector<tlm_register_field*> m_field_index;  // the same by name
  tlm_register_field m_unknown_field;
};

class tlm_register_bank {
 public:
  explicit tlm_register_bank(std::string name);
  tlm_register_bank(const tlm_register_bank&) = delete;
  tlm_register_bank& operator=(const tlm_register_bank&) = delete;

  const std::string& name() const { return m_name; }

  tlm_register& operator()(const std::string& name);
  tlm_register& operator()(const std::string& name, unsigned int index);
  bool has_register(const std::string& name) const;
  size_t register_count() const { return m_registers.size(); }

  // Defines a register of `width` bits (1 to 64) holding `reset_value` (cut to
  // the width).  A name already defined, or a bad width, is reported and gives
  // the stand-in.
  tlm_register& add_register(const std::string& name, unsigned int width = 32, unsigned long reset_value = 0);

 private:
  // The register of that name, or null.
  tlm_register* find_register(const std::string& name) const;

  std::string m_name;
  std::deque<tlm_register> m_registers;        // in the order they were added; they never move
  std::vector<tlm_register*> m_register_index;  // the same by name
  tlm_register m_unknown_register;
};

// The access-filter bank of the PRCMU's AHB port:
//   "CAF_REGION_0" .. "CAF_REGION_14": field "Addr_val" (bits 31..0), the last
//     address of the region;
//   "CAF_PERMISSION_0" .. "CAF_PERMISSION_15": fields "R0" .. "R15" (bits 0 to
//     15) and "W0" .. "W15" (bits 16 to 31), read and write permission of each
//     master identity code in that region.
// Every register starts at 0xFFFFFFFF: until someone programs the bank, every
// address is in region 0 and every master may read and write everywhere.
std::unique_ptr<tlm_register_bank> make_caf_register_bank();

// The address-range protection registers of the DDR controller, 32 bits each,
// starting at 0; for AXI port n = 0 to 4:
//   "DENALI_CTL_<202+16n>": "AXI<n>_START_ADDR_0" (bits 17..0); in
//     "DENALI_CTL_202" also "PORT_ADDR_PROTECTION_EN" (bit 24);
//   "DENALI_CTL_<203+16n>": "AXI<n>_END_ADDR_0" (bits 17..0);
//   "DENALI_CTL_<281+20n>": "AXI<n>_RANGE_PROT_BITS_0" (bits 1..0);
//   "DENALI_CTL_<282+20n>": "AXI<n>_RANGE_RID_CHECK_BITS_0" (bits 15..0),
//     "AXI<n>_RANGE_WID_CHECK_BITS_0" (bits 31..16);
//   "DENALI_CTL_<283+20n>": written whole, no fields.
std::unique_ptr<tlm_register_bank> make_ddr_register_bank();

}  // namespace zqm_tlm_register_bank

// The banks this model reads (access filter) and writes (DDR protection).
// Owned outside the model; null until installed.
extern zqm_tlm_register_bank::tlm_register_bank* prcmu_ahb_caf_rbank;
extern zqm_tlm_register_bank::tlm_register_bank* ddr_caf_rbank;
