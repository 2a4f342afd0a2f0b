// Bus transactions of the platform: memory attributes, results, access widths,
// the read and write transactions that devices receive, and the codes of the
// bus slave's control operations.
//
// A transaction is a small handle that is passed by value: it carries the
// address as the receiving stage sees it and points to the issuer's record of
// the access (data, access width, memory attributes, debug flag), so a device
// that answers through its copy of a read transaction answers the issuer.
// Data is kept exactly as written: the platform never shifts bytes into
// lanes.  A read answers with the bytes the device chose, starting at the first
// byte of the buffer; a write carries the issuer's bytes from the first byte
// on.  Buffers start zero-filled.
#pragma once

#include <cstdint>
#include <cstring>

namespace pv {

namespace detail {
struct TransactionAccess;
}

// Result of a bus access: 1 done, 2 abort.  Converts to and from its number,
// so that `return 1;` and `result == 2` read naturally in device code.  A
// default-constructed result is an abort: a call that reaches no behaviour
// never claims success.
class Tx_Result {
 public:
  enum Status : uint32_t { Done = 1, Abort = 2 };

  constexpr Tx_Result() = default;
  constexpr Tx_Result(uint32_t status) : status_(status) {}  // NOLINT: implicit by design
  constexpr operator uint32_t() const { return status_; }    // NOLINT: implicit by design

  constexpr uint32_t status() const { return status_; }
  constexpr bool isOK() const { return status_ == Done; }
  constexpr bool isAbort() const { return status_ == Abort; }

 private:
  uint32_t status_ = Abort;
};

// Width code of an access: the width in bits is 8 << code.
enum AccessWidth : uint32_t {
  ACCESS_8_BITS = 0,
  ACCESS_16_BITS = 1,
  ACCESS_32_BITS = 2,
  ACCESS_64_BITS = 3,
};

// Security world, privilege and bus master identity of an access.  The
// default is a secure, unprivileged access of master 0.
class MemoryAttributes {
 public:
  constexpr MemoryAttributes() = default;
  constexpr MemoryAttributes(bool normal_world, bool privileged, uint32_t master_id)
      : master_id_(master_id), normal_world_(normal_world), privileged_(privileged) {}

  // True for a normal-world (non-secure) access.
  constexpr bool isNormalWorld() const { return normal_world_; }
  constexpr bool isSecure() const { return !normal_world_; }
  void setNormalWorld(bool normal_world) { normal_world_ = normal_world; }

  constexpr bool isPrivileged() const { return privileged_; }
  void setPrivileged(bool privileged) { privileged_ = privileged; }

  constexpr uint32_t getMasterID() const { return master_id_; }
  void setMasterID(uint32_t master_id) { master_id_ = master_id; }

  friend constexpr bool operator==(const MemoryAttributes& a, const MemoryAttributes& b) {
    return a.master_id_ == b.master_id_ && a.normal_world_ == b.normal_world_ && a.privileged_ == b.privileged_;
  }
  friend constexpr bool operator!=(const MemoryAttributes& a, const MemoryAttributes& b) { return !(a == b); }

  // All of the attributes as one number (master identity in the low 32 bits,
  // the world and the privilege above), which the bus compares and hashes.
  uint64_t bits() const {
    uint64_t v;
    std::memcpy(&v, this, sizeof v);
    return v;
  }

 private:
  uint32_t master_id_ = 0;
  bool normal_world_ = false;
  bool privileged_ = false;
  [[maybe_unused]] uint16_t unused_ = 0;  // kept zero, so that bits() reads no padding
};
static_assert(sizeof(MemoryAttributes) == sizeof(uint64_t), "MemoryAttributes is read as one number");

namespace detail {
constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}  // namespace detail

// The issuer's record of one access: its data bytes, zero at the start, and
// what every transaction made on it shares (width, attributes, debug flag; set
// when a transaction is made on the record, and by the bus on the way).
struct TransactionBuffer {
  static constexpr unsigned kBytes = 8;
  alignas(8) uint8_t bytes[kBytes] = {};
  MemoryAttributes attributes;
  AccessWidth width = ACCESS_8_BITS;
  bool debug = false;

  // The first `n` bytes (n at most 8) as a little-endian number.
  uint64_t get(unsigned n) const {
    if (n > kBytes) n = kBytes;
    uint64_t v = 0;
    if constexpr (detail::kLittleEndianHost) {
      std::memcpy(&v, bytes, kBytes);
      return n == kBytes ? v : v & ((uint64_t(1) << (8 * n)) - 1);
    } else {
      for (unsigned i = n; i-- > 0;) v = (v << 8) | bytes[i];
      return v;
    }
  }
  // Stores the low `n` bytes of `value` (n at most 8), least significant first.
  void set(uint64_t value, unsigned n) {
    if (n > kBytes) n = kBytes;
    if constexpr (detail::kLittleEndianHost) {
      std::memcpy(bytes, &value, n);
    } else {
      for (unsigned i = 0; i < n; ++i, value >>= 8) bytes[i] = static_cast<uint8_t>(value);
    }
  }
  void clear() { std::memset(bytes, 0, kBytes); }
};

// What every bus transaction carries.  A transaction is two words (the address
// as the receiving stage sees it and the issuer's record), so passing it by
// value costs nothing.
class Transaction {
 public:
  // The address as the receiving stage sees it (rebased by the windows on the
  // way).
  uint64_t getAddress() const { return address_; }
  // Moves the transaction to another address, for handing it on (a block that
  // selects a unit and passes the access on at the unit's own offset).
  void setAddress(uint64_t address) { address_ = address; }

  AccessWidth getAccessWidth() const { return record_->width; }
  unsigned getAccessByteWidth() const { return 1u << (record_->width & 3u); }
  unsigned getAccessBitWidth() const { return 8u << (record_->width & 3u); }

  const MemoryAttributes& getMemoryAttributes() const { return record_->attributes; }
  bool isNormalWorld() const { return record_->attributes.isNormalWorld(); }
  bool isSecure() const { return record_->attributes.isSecure(); }
  bool isPrivileged() const { return record_->attributes.isPrivileged(); }
  uint32_t getMasterID() const { return record_->attributes.getMasterID(); }

  // True for an access of the debugger (debugRead, debugWrite).
  bool isDebug() const { return record_->debug; }

  // The issuer's data bytes.
  const uint8_t* data() const { return record_->bytes; }

 protected:
  Transaction(TransactionBuffer& buffer, uint64_t address, AccessWidth width, const MemoryAttributes& attributes,
              bool debug)
      : address_(address), record_(&buffer) {
    buffer.width = width;
    buffer.attributes = attributes;
    buffer.debug = debug;
  }

  uint64_t address_;
  TransactionBuffer* record_;

  friend struct detail::TransactionAccess;
};

class ReadTransaction : public Transaction {
 public:
  // A read of `width` at `address` answering into `buffer`.
  ReadTransaction(TransactionBuffer& buffer, uint64_t address, AccessWidth width,
                  const MemoryAttributes& attributes = MemoryAttributes(), bool debug = false)
      : Transaction(buffer, address, width, attributes, debug) {}

  // The read's answer: the value's bytes, least significant first, from the
  // first byte of the buffer on.  No lane is selected: a device that answers
  // a narrow read at a lane puts the lane's bytes first itself.  The issuer
  // takes as many bytes as its access is wide.
  void setReturnData8(uint8_t value) { record_->set(value, 1); }
  void setReturnData16(uint16_t value) { record_->set(value, 2); }
  void setReturnData32(uint32_t value) { record_->set(value, 4); }
  void setReturnData64(uint64_t value) { record_->set(value, 8); }
};

class WriteTransaction : public Transaction {
 public:
  // A write of `width` at `address`; the data is what `buffer` holds.
  WriteTransaction(TransactionBuffer& buffer, uint64_t address, AccessWidth width,
                   const MemoryAttributes& attributes = MemoryAttributes(), bool debug = false)
      : Transaction(buffer, address, width, attributes, debug) {}

  // The written bytes from the first one on, least significant first.  Bytes
  // beyond the access's width are those of the issuer's buffer (zero unless
  // the issuer put something there).
  uint8_t getData8() const { return record_->bytes[0]; }
  uint16_t getData16() const { return static_cast<uint16_t>(record_->get(2)); }
  uint32_t getData32() const { return static_cast<uint32_t>(record_->get(4)); }
  uint64_t getData64() const { return record_->get(8); }
};

// Which accesses a setAccess call of the bus slave concerns.
enum accessType : uint32_t {
  ACCESSTYPE_READ = 0,   // reads only
  ACCESSTYPE_WRITE = 1,  // writes only
  ACCESSTYPE_RW = 2,     // reads and writes
};

// How the bus slave serves a range.
enum accessMode : uint32_t {
  ACCESSMODE_MEMORY = 0,  // from the slave's own storage
  ACCESSMODE_DEVICE = 1,  // handed to the owner's device behaviours (the default)
};

// Configuration record of the bus slave's `configure` operation.
class slave_config_t {
 public:
  void ignoreNonExclusiveStoresToGlobalMonitor() { ignore_non_exclusive_stores_ = true; }
  bool ignoresNonExclusiveStoresToGlobalMonitor() const { return ignore_non_exclusive_stores_; }

 private:
  bool ignore_non_exclusive_stores_ = false;
};

}  // namespace pv
