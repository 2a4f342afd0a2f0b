// The platform's bus components: PVBusSlave, PVBusDecoder and PVBusMapper,
// with their factories.  Routing rules and remembered routes: pv_protocols.h.
//
// None of them binds a lifecycle behaviour on $control: an owner's forwarding
// skips them, and a reset changes nothing in them (a slave's storage and access
// map, a decoder's windows and a mapper's remembered answers all stay).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pv_protocols.h"
#include "platform/pv_remap.h"
#include "platform/pv_types.h"
#include "platform/sg_component.h"
#include "platform/sg_factory.h"
#include "platform/sg_params.h"

namespace pv {
namespace detail {

// Byte storage of a bus slave, allocated in 4 KiB pages when first needed (a
// write, or a host pointer asked for), so a large slave costs nothing until
// used.  Storage never written reads the fill pattern: the first pattern word
// at offsets 8k to 8k+3, the second at 8k+4 to 8k+7, each little-endian.  A new
// pattern reaches every page never written; a page counts as written once any
// of its bytes is, or once it is handed out for writing.
class PagedStorage {
 public:
  static constexpr unsigned kPageBits = 12;
  static constexpr uint64_t kPageSize = uint64_t(1) << kPageBits;

  void setFillPattern(uint32_t first, uint32_t second);
  void read(uint64_t offset, uint8_t* out, unsigned n) const;
  void write(uint64_t offset, const uint8_t* in, unsigned n);
  // The page holding `offset`, allocated (and filled) when missing; `for_write`
  // marks it written.
  uint8_t* page(uint64_t offset, bool for_write);
  size_t allocatedPages() const { return pages_.size(); }

 private:
  struct Page {
    std::unique_ptr<uint8_t[]> bytes;
    bool written = false;
  };
  const Page* find(uint64_t index) const;
  void fill(uint8_t* bytes, uint64_t base) const;
  uint8_t fill_byte(uint64_t offset) const {
    return static_cast<uint8_t>(fill_[(offset >> 2) & 1] >> (8 * (offset & 3)));
  }

  std::unordered_map<uint64_t, Page> pages_;
  // The page found last (map nodes do not move).
  mutable uint64_t last_index_ = ~uint64_t(0);
  mutable const Page* last_page_ = nullptr;
  uint32_t fill_[2] = {0, 0};
};

// Modes of a slave's offsets for one direction: a map from the first offset of
// each range to its mode; a range runs to the next one's first offset.
class AccessMap {
 public:
  AccessMap() { ranges_.push_back({0, ACCESSMODE_DEVICE}); }
  // Gives [first, last] the mode.
  void assign(uint64_t first, uint64_t last, accessMode mode);
  // The mode at `offset` and the range of offsets around it with that mode.
  accessMode find(uint64_t offset, uint64_t* first, uint64_t* last) const;

 private:
  struct Range {
    uint64_t first;
    accessMode mode;
  };
  std::vector<Range> ranges_;  // sorted, first entry at 0, neighbours differ
};

}  // namespace detail
}  // namespace pv

namespace sg {

// A bus target of `size` bytes (parameter "size", 0 meaning 2^64).
//
// Ports: pvbus_s (PVBus slave), device (PVDevice master: the owner's read,
// write, debugRead and debugWrite), control (PVBusSlaveControl slave), $control.
// An access reaches the slave at its offset; one whose bytes do not all lie
// below `size` aborts.  Every offset starts in device mode for reads and for
// writes: the access goes to the owner's device behaviour with the offset as
// its address (an unbound device behaviour is reported and aborts).  setAccess
// puts a range into memory mode for reads, writes or both: such accesses are
// served from the slave's own storage (debug accesses alike).
class PVBusSlave : public SystemGenComponent {
 public:
  PVBusSlave(const std::string& name, SimulationContext* context, const Params& params);
  ~PVBusSlave() override;
  std::string getClassName() const override { return "PVBusSlave"; }

  PRCMU_NMS::PRCMU__PVBus pvbus_s;
  PRCMU_NMS::PRCMU__PVDevice device;
  PRCMU_NMS::PRCMU__PVBusSlaveControl control;

  // The size in bytes; 0 stands for 2^64.
  uint64_t size() const { return size_; }
  // The last offset an access may reach.
  uint64_t lastOffset() const { return last_offset_; }

  // The behaviours of control.
  // [base, limit) gets `mode` for the accesses of `type` (limit exclusive,
  // cut at the size; nothing happens for base >= limit).  An unknown type or
  // mode is reported and changes nothing.
  void setAccess(uint64_t base, uint64_t limit, pv::accessType type, pv::accessMode mode);
  // Storage never written reads as this pair of words (see PagedStorage).
  void setFillPattern(uint32_t first, uint32_t second);
  // A host pointer to the stored byte at `offset`; *limit is set to the first
  // offset after the contiguous piece that begins there (a 4 KiB page, cut at
  // the size; the piece holding the very last byte of a 2^64-byte slave ends
  // one byte early).  An offset beyond the size gives null and *limit = offset.
  const uint8_t* getReadStorage(uint64_t offset, uint64_t* limit);
  uint8_t* getWriteStorage(uint64_t offset, uint64_t* limit);
  // Takes the record's settings (a null record is ignored).  The only setting,
  // ignoring non-exclusive stores in the global monitor, is kept; the platform
  // models no exclusive monitor.
  void configure(pv::slave_config_t* config);
  bool ignoresNonExclusiveStores() const { return ignore_non_exclusive_stores_; }

  const pv::detail::PagedStorage& storage() const { return storage_; }

  // Used by the bus when it serves an access (pv_fabric.cpp).
  void memoryRead(uint64_t offset, uint8_t* out, unsigned n) const { storage_.read(offset, out, n); }
  void memoryWrite(uint64_t offset, const uint8_t* in, unsigned n) { storage_.write(offset, in, n); }

 private:
  void route(pv::detail::RouteStep& step);
  uint8_t* storage_piece(uint64_t offset, uint64_t* limit, bool for_write);

  uint64_t size_;
  uint64_t last_offset_;
  pv::detail::AccessMap read_map_;
  pv::detail::AccessMap write_map_;
  pv::detail::TicketSource layout_;
  pv::detail::PagedStorage storage_;
  bool ignore_non_exclusive_stores_ = false;
};

// An address decoder.  Ports: pvbus_s (PVBus slave), pvbus_m_range
// (addressable-port slave: mapRange), $control.  Each mapRange(first, last,
// target first, target last) window (inclusive bounds, target range of the same
// size) gets a master port of its own; an access at a in the window leaves on it
// at target first + (a - first).  Windows may not overlap; a refused window is
// reported and mapRange answers null.  An address in no window aborts.
class PVBusDecoder : public SystemGenComponent {
 public:
  PVBusDecoder(const std::string& name, SimulationContext* context, const Params& params);
  ~PVBusDecoder() override;
  std::string getClassName() const override { return "PVBusDecoder"; }

  PRCMU_NMS::PRCMU__PVBus pvbus_s;
  PRCMU_NMS::PRCMU__Builtin__AddressablePortProtocol pvbus_m_range;

  Port* mapRange(uint64_t first, uint64_t last, uint64_t target_first, uint64_t target_last);
  size_t windowCount() const { return windows_.size(); }

 private:
  struct Window {
    uint64_t first;
    uint64_t last;
    uint64_t target_first;
    std::unique_ptr<PRCMU_NMS::PRCMU__PVBus> port;
  };
  void route(pv::detail::RouteStep& step);

  std::vector<Window> windows_;  // sorted by first
};

// A bus mapper.  Ports: pvbus_s (PVBus slave), pvbus_m[0..15] (PVBus masters),
// control (PVBusMapperControl: the mapper asks remap and implements
// allBusMapChanging), $control.  For an access with no remembered answer it
// asks its owner's remap(pv::RemapRequest&): an output number sends the access
// on that output (with the attributes as the owner left them in the request),
// -2 answers it as ignored (done, no effect, a read gives 0), -1 and any number
// that names no output abort it, as does an output that is not connected.  No
// owner bound: reported, and the access aborts.  The answer is remembered for
// the request's address, direction, debug flag and attributes until a group
// registered with it is revoked or the owner calls allBusMapChanging.
class PVBusMapper : public SystemGenComponent {
 public:
  static constexpr unsigned kOutputs = 16;

  PVBusMapper(const std::string& name, SimulationContext* context, const Params& params);
  ~PVBusMapper() override;
  std::string getClassName() const override { return "PVBusMapper"; }

  PRCMU_NMS::PRCMU__PVBus pvbus_s;
  PRCMU_NMS::PRCMU__PVBus pvbus_m[kOutputs];
  PRCMU_NMS::PRCMU__PVBusMapperControl control;

  // Forgets every remembered answer.
  void allBusMapChanging();
  // Number of remap questions put to the owner so far.
  uint64_t remapCount() const { return remap_count_; }

 private:
  struct Key {
    uint64_t address;
    uint32_t flags;
    uint32_t master_id;
    bool operator==(const Key& o) const {
      return address == o.address && flags == o.flags && master_id == o.master_id;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Decision {
    uint32_t answer;
    pv::MemoryAttributes attributes;
    pv::detail::TicketRef ticket;
  };
  void route(pv::detail::RouteStep& step);
  void prune();

  pv::detail::TicketSource bus_map_;
  std::unordered_map<Key, Decision, KeyHash> decisions_;
  size_t prune_at_ = 256;
  uint64_t remap_count_ = 0;
};

}  // namespace sg

// Factories of the platform's bus components: one catalogue target each
// ("PVBusSlave" with its parameter size, "PVBusDecoder" and "PVBusMapper"
// without parameters).
sg::ComponentFactory* PVBusSlave_GetFactory();
sg::ComponentFactory* PVBusDecoder_GetFactory();
sg::ComponentFactory* PVBusMapper_GetFactory();
