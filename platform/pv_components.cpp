/*
 * Implements the bus components that an access passes on its way to a target. A component's route
 * gets a RouteStep and fills in an outcome, the address range that answer covers and, when
 * forwarding, the next port and address. Slave and mapper answers hang on tickets that setAccess
 * and allBusMapChanging revoke, while a new decoder window bumps the connection epoch instead. The
 * slave ends the route, choosing between its owner's device and its paged storage by two access
 * maps, one per direction. The factories at the end wrap the constructors.
 */
#include "platform/pv_components.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <limits>

#include "platform/sg_diag.h"

namespace pv {
namespace detail {

// ---------------------------------------------------------------- storage

const PagedStorage::Page* PagedStorage::find(uint64_t index) const {
  // The cache starts with an all-ones index and a null page. Real indexes are offsets shifted
  // right by 12, at most 2^52 - 1, so the start value never matches one. A miss is not cached, so
  // a page allocated later is still found.
  if (index == last_index_) return last_page_;
  auto it = pages_.find(index);
  if (it == pages_.end()) return nullptr;
  last_index_ = index;
  last_page_ = &it->second;
  return last_page_;
}

// base is the storage offset of bytes[0]. Byte 5 of a page takes bits 8 to 15 of the second word,
// as 5 >> 2 is 1 and 5 & 3 is 1.
void PagedStorage::fill(uint8_t* bytes, uint64_t base) const {
  for (uint64_t i = 0; i < kPageSize; ++i) bytes[i] = fill_byte(base + i);
}

void PagedStorage::setFillPattern(uint32_t first, uint32_t second) {
  fill_[0] = first;
  fill_[1] = second;
  // Pages allocated only for reading are refilled in place, so pointers from getReadStorage stay
  // valid and show the new pattern. A written page keeps all its bytes, even those no write
  // touched.
  for (auto& [index, p] : pages_)
    if (!p.written) fill(p.bytes.get(), index << kPageBits);
}

uint8_t* PagedStorage::page(uint64_t offset, bool for_write) {
  const uint64_t index = offset >> kPageBits;
  Page* p = const_cast<Page*>(find(index));  // this storage owns the page
  if (p == nullptr) {
    Page fresh;
    fresh.bytes.reset(new uint8_t[kPageSize]);
    // The whole page gets the pattern first, because a write may cover only a few bytes and the
    // others must read as they did before the allocation.
    fill(fresh.bytes.get(), index << kPageBits);
    p = &pages_.emplace(index, std::move(fresh)).first->second;
    last_index_ = index;
    last_page_ = p;
  }
  if (for_write) p->written = true;
  return p->bytes.get();
}

void PagedStorage::read(uint64_t offset, uint8_t* out, unsigned n) const {
  const uint64_t in_page = offset & (kPageSize - 1);
  if (in_page + n <= kPageSize) {
    if (const Page* p = find(offset >> kPageBits)) {
      std::memcpy(out, p->bytes.get() + in_page, n);
    } else {
      // A missing page is computed, not allocated, so reads never add pages.
      for (unsigned i = 0; i < n; ++i) out[i] = fill_byte(offset + i);
    }
    return;
  }
  // An access across a page edge is split: 4 bytes at 0xffe become 2 at 0xffe and 2 at 0x1000.
  const unsigned head = static_cast<unsigned>(kPageSize - in_page);
  read(offset, out, head);
  read(offset + head, out + head, n - head);
}

void PagedStorage::write(uint64_t offset, const uint8_t* in, unsigned n) {
  const uint64_t in_page = offset & (kPageSize - 1);
  if (in_page + n <= kPageSize) {
    std::memcpy(page(offset, true) + in_page, in, n);
    return;
  }
  const unsigned head = static_cast<unsigned>(kPageSize - in_page);
  write(offset, in, head);
  write(offset + head, in + head, n - head);
}

// ---------------------------------------------------------------- access map

accessMode AccessMap::find(uint64_t offset, uint64_t* first, uint64_t* last) const {
  // The search gives the first range that starts after offset, so the one before it holds offset.
  // With ranges at 0, 0x1000 and 0x2000, offset 0x1800 finds 0x2000, steps back and reports 0x1000
  // to 0x1fff.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), offset,
                             [](uint64_t o, const Range& r) { return o < r.first; });
  --it;  // ranges_ starts at 0, so some range holds every offset
  *first = it->first;
  auto next = it + 1;
  *last = next == ranges_.end() ? ~uint64_t(0) : next->first - 1;
  return it->mode;
}

// Needs first <= last. On a fresh map, giving memory mode to 0x1000 - 0x1fff leaves device from 0,
// memory from 0x1000 and device from 0x2000.
void AccessMap::assign(uint64_t first, uint64_t last, accessMode mode) {
  const bool to_end = last == ~uint64_t(0);
  uint64_t f = 0;
  uint64_t l = 0;
  // The mode just past the new range is read before the rebuild, since the entry that sets it may
  // start inside [first, last] and be dropped. When last is the top of the 64-bit space, last + 1
  // would wrap to 0, so nothing follows.
  const accessMode after = to_end ? mode : find(last + 1, &f, &l);
  std::vector<Range> out;
  out.reserve(ranges_.size() + 2);
  for (const Range& r : ranges_)
    if (r.first < first) out.push_back(r);
  out.push_back({first, mode});
  if (!to_end) {
    out.push_back({last + 1, after});
    for (const Range& r : ranges_)
      if (r.first > last + 1) out.push_back(r);
  }
  // Merging equal neighbours keeps the reported ranges as wide as possible and stops repeated
  // assignments of one mode from growing the list.
  ranges_.clear();
  for (const Range& r : out)
    if (ranges_.empty() || ranges_.back().mode != r.mode) ranges_.push_back(r);
}

}  // namespace detail
}  // namespace pv

namespace sg {

// ---------------------------------------------------------------- PVBusSlave

PVBusSlave::PVBusSlave(const std::string& name, SimulationContext* context, const Params& params)
    : SystemGenComponent(name, context, params) {
  // The parameter is signed, so a negative value becomes a size of 2^63 bytes or more.
  size_ = static_cast<uint64_t>(GetParameterValue(params, "size", 0, std::numeric_limits<int64_t>::min(),
                                                  std::numeric_limits<int64_t>::max()));
  last_offset_ = size_ == 0 ? ~uint64_t(0) : size_ - 1;

  pvbus_s.route.bind(this, &PVBusSlave::route);
  control.setAccess.bind(this, &PVBusSlave::setAccess);
  control.setFillPattern.bind(this, &PVBusSlave::setFillPattern);
  control.getReadStorage.bind(this, &PVBusSlave::getReadStorage);
  control.getWriteStorage.bind(this, &PVBusSlave::getWriteStorage);
  control.configure.bind(this, &PVBusSlave::configure);

  publishSlavePort("pvbus_s", pvbus_s);
  publishMasterPort("device", device);
  publishSlavePort("control", control);
}

PVBusSlave::~PVBusSlave() = default;

void PVBusSlave::route(pv::detail::RouteStep& step) {
  const uint64_t a = step.address;
  // With size 0 last_offset_ is all ones and this test never holds, so last_offset_ + 1 cannot
  // wrap. The abort needs no ticket, as the size is fixed at construction.
  if (a > last_offset_) {
    step.outcome = pv::detail::StepOutcome::Abort;
    step.first = last_offset_ + 1;
    step.last = ~uint64_t(0);
    return;
  }
  const pv::detail::AccessMap& map = (step.flags & pv::detail::kAccessWrite) ? write_map_ : read_map_;
  uint64_t first = 0;
  uint64_t last = 0;
  const pv::accessMode mode = map.find(a, &first, &last);
  step.outcome = pv::detail::StepOutcome::Terminal;
  step.first = first;
  // The last range of a map runs to the top of the 64-bit space; uncut, the answer would also
  // cover offsets that must abort.
  step.last = std::min(last, last_offset_);
  step.slave = this;
  step.memory = mode == pv::ACCESSMODE_MEMORY;
  step.dependOn(layout_.current());
}

void PVBusSlave::setAccess(uint64_t base, uint64_t limit, pv::accessType type, pv::accessMode mode) {
  if (type != pv::ACCESSTYPE_READ && type != pv::ACCESSTYPE_WRITE && type != pv::ACCESSTYPE_RW) {
    report_error("PVBusSlave '%s': setAccess with unknown access type %u ignored", getName().c_str(),
                 static_cast<unsigned>(type));
    return;
  }
  if (mode != pv::ACCESSMODE_MEMORY && mode != pv::ACCESSMODE_DEVICE) {
    report_error("PVBusSlave '%s': setAccess with unknown access mode %u ignored", getName().c_str(),
                 static_cast<unsigned>(mode));
    return;
  }
  // Cutting before the empty test drops a range wholly beyond the size and ensures limit is at
  // least 1 when limit - 1 is formed. In a slave of 0x1000 bytes, 0x800 to 0x3000 becomes offsets
  // 0x800 to 0xfff.
  if (size_ != 0 && limit > size_) limit = size_;
  if (base >= limit) return;
  if (type != pv::ACCESSTYPE_WRITE) read_map_.assign(base, limit - 1, mode);
  if (type != pv::ACCESSTYPE_READ) write_map_.assign(base, limit - 1, mode);
  // Both directions share this ticket source, so a change to one ends the remembered routes of
  // both.
  layout_.revoke();
}

void PVBusSlave::setFillPattern(uint32_t first, uint32_t second) { storage_.setFillPattern(first, second); }

const uint8_t* PVBusSlave::getReadStorage(uint64_t offset, uint64_t* limit) {
  return storage_piece(offset, limit, false);
}

uint8_t* PVBusSlave::getWriteStorage(uint64_t offset, uint64_t* limit) { return storage_piece(offset, limit, true); }

uint8_t* PVBusSlave::storage_piece(uint64_t offset, uint64_t* limit, bool for_write) {
  if (offset > last_offset_) {
    if (limit != nullptr) *limit = offset;
    return nullptr;
  }
  uint8_t* page = storage_.page(offset, for_write);
  // Offset 0x1234 gives an end of 0x2000, or 0x1800 if that is the size, and the pointer returned
  // is 0x234 bytes into the page.
  uint64_t end = (offset | (pv::detail::PagedStorage::kPageSize - 1)) + 1;
  if (end == 0) end = ~uint64_t(0);  // the last page of the 64-bit space
  if (size_ != 0 && end > size_) end = size_;
  if (limit != nullptr) *limit = end;
  return page + (offset & (pv::detail::PagedStorage::kPageSize - 1));
}

void PVBusSlave::configure(pv::slave_config_t* config) {
  if (config == nullptr) return;
  ignore_non_exclusive_stores_ = config->ignoresNonExclusiveStoresToGlobalMonitor();
}

// ---------------------------------------------------------------- PVBusDecoder

PVBusDecoder::PVBusDecoder(const std::string& name, SimulationContext* context, const Params& params)
    : SystemGenComponent(name, context, params) {
  pvbus_s.route.bind(this, &PVBusDecoder::route);
  pvbus_m_range.mapRange.bind(this, &PVBusDecoder::mapRange);
  publishSlavePort("pvbus_s", pvbus_s);
  publishSlavePort("pvbus_m_range", pvbus_m_range);
}

PVBusDecoder::~PVBusDecoder() = default;

Port* PVBusDecoder::mapRange(uint64_t first, uint64_t last, uint64_t target_first, uint64_t target_last) {
  // Differences are compared, not sizes, because a window over the whole 64-bit space has a size
  // of 2^64, which does not fit in 64 bits.
  if (last < first || target_last < target_first || target_last - target_first != last - first) {
    report_error("PVBusDecoder '%s': mapRange(0x%" PRIx64 ", 0x%" PRIx64 ", 0x%" PRIx64 ", 0x%" PRIx64
                 ") refused: the window and its target need first <= last and the same size",
                 getName().c_str(), first, last, target_first, target_last);
    return nullptr;
  }
  for (const Window& w : windows_) {
    // Bounds are inclusive, so 0 - 0xfff and 0x1000 - 0x1fff pass as neighbours, while sharing one
    // address is refused.
    if (w.first <= last && first <= w.last) {
      report_error("PVBusDecoder '%s': mapRange(0x%" PRIx64 ", 0x%" PRIx64
                   ") refused: it overlaps the window 0x%" PRIx64 " - 0x%" PRIx64,
                   getName().c_str(), first, last, w.first, w.last);
      return nullptr;
    }
  }
  auto port = std::make_unique<PRCMU_NMS::PRCMU__PVBus>();
  char label[96];
  std::snprintf(label, sizeof label, ".pvbus_m_range[0x%" PRIx64 "-0x%" PRIx64 "]", first, last);
  port->setDebugName(getName() + label);
  // The window owns the port and the caller gets a plain pointer, taken before the move empties
  // port. The port has its own allocation, so the pointer survives when the vector shifts its
  // windows.
  Port* result = port.get();
  auto at = std::upper_bound(windows_.begin(), windows_.end(), first,
                             [](uint64_t f, const Window& w) { return f < w.first; });
  windows_.insert(at, Window{first, last, target_first, std::move(port)});
  bump_connection_epoch();  // routes remembered through this decoder are stale
  return result;
}

void PVBusDecoder::route(pv::detail::RouteStep& step) {
  const uint64_t a = step.address;
  // Windows are sorted and disjoint, so only the one before the search result can hold a. With a
  // window 0x100000 - 0x17ffff targeting 0, address 0x100010 leaves at 0x10.
  auto it = std::upper_bound(windows_.begin(), windows_.end(), a,
                             [](uint64_t v, const Window& w) { return v < w.first; });
  if (it != windows_.begin()) {
    const Window& w = *(it - 1);
    if (a <= w.last) {
      step.outcome = pv::detail::StepOutcome::Forward;
      step.first = w.first;
      step.last = w.last;
      step.next = w.port.get();
      step.next_address = w.target_first + (a - w.first);
      return;
    }
  }
  step.outcome = pv::detail::StepOutcome::Abort;
  // The abort covers the whole gap between the neighbouring windows. Here a lies above the
  // previous window and below the next one, so neither the + 1 nor the - 1 can wrap.
  step.first = it != windows_.begin() ? (it - 1)->last + 1 : 0;
  step.last = it != windows_.end() ? it->first - 1 : ~uint64_t(0);
}

// ---------------------------------------------------------------- PVBusMapper

size_t PVBusMapper::KeyHash::operator()(const Key& k) const {
  // The mixing only spreads keys over buckets; operator== decides a match, so a collision costs
  // time and not correctness.
  uint64_t h = k.address * 0x9E3779B97F4A7C15ull;
  h ^= (uint64_t(k.flags) << 32) ^ k.master_id;
  h ^= h >> 29;
  return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
}

PVBusMapper::PVBusMapper(const std::string& name, SimulationContext* context, const Params& params)
    : SystemGenComponent(name, context, params) {
  pvbus_s.route.bind(this, &PVBusMapper::route);
  control.allBusMapChanging.bind(this, &PVBusMapper::allBusMapChanging);
  publishSlavePort("pvbus_s", pvbus_s);
  for (unsigned i = 0; i < kOutputs; ++i) publishMasterPortIndex("pvbus_m", i, pvbus_m[i]);
  publishMasterPort("control", control);
}

PVBusMapper::~PVBusMapper() = default;

void PVBusMapper::allBusMapChanging() {
  // The revoke reaches routes that depend on these answers outside this map; the clear drops the
  // answers themselves.
  bus_map_.revoke();
  decisions_.clear();
}

void PVBusMapper::prune() {
  for (auto it = decisions_.begin(); it != decisions_.end();) {
    if (!it->second.ticket->valid())
      it = decisions_.erase(it);
    else
      ++it;
  }
  // Doubling the surviving count spaces the full scans out as the map grows: 300 survivors put the
  // next one at 600 entries, 10 at the minimum of 256.
  prune_at_ = std::max<size_t>(256, 2 * decisions_.size());
}

void PVBusMapper::route(pv::detail::RouteStep& step) {
  using pv::detail::StepOutcome;
  // The owner may answer differently for the next address, so an answer covers this one only.
  step.first = step.last = step.address;
  const Key key{step.address, step.flags, step.attributes.getMasterID()};
  auto it = decisions_.find(key);
  if (it != decisions_.end() && !it->second.ticket->valid()) {
    decisions_.erase(it);
    it = decisions_.end();
  }
  // Declared out here because d may point to it until the end of the function.
  Decision transient;
  const Decision* d = nullptr;
  if (it != decisions_.end()) {
    d = &it->second;
  } else {
    pv::RemapRequest request(step.address, (step.flags & pv::detail::kAccessWrite) == 0,
                             (step.flags & pv::detail::kAccessDebug) != 0, step.attributes);
    if (control.remap.empty()) {
      control.remap(request);  // reports the missing owner
      step.outcome = StepOutcome::Abort;
      return;
    }
    ++remap_count_;
    // Taken before the owner is asked, so a call of allBusMapChanging from within remap shows up
    // below as an invalid ticket.
    pv::detail::TicketRef bus_map(bus_map_.current());
    const uint32_t answer = control.remap(request);
    pv::detail::TicketRef ticket(new pv::detail::Ticket);
    const pv::PendingRemapDecisionGroupList& pending = request.getPendingRemapDecisionGroups();
    // An answer is kept only if nothing it rests on was revoked during the question and the
    // request could hold all of its groups; otherwise a later revocation could miss it.
    bool keep = bus_map->valid() && !pending.overflowed();
    for (const pv::PendingRemapDecisionGroup& p : pending)
      if (p.record.revoked()) keep = false;
    Decision decision{answer, request.getMemoryAttributes(), ticket};
    if (keep) {
      // The answer's own ticket depends on the bus map and on each registered group, so revoking
      // any of them ends it.
      bus_map->addDependent(ticket.get());
      for (const pv::PendingRemapDecisionGroup& p : pending)
        if (p.record.ticket() != nullptr) p.record.ticket()->addDependent(ticket.get());
      if (decisions_.size() >= prune_at_) prune();
      d = &decisions_.insert_or_assign(key, std::move(decision)).first->second;
    } else {
      // The answer still serves this access, but its ticket is dead before the step depends on it,
      // so the route is not reused.
      ticket->invalidate();
      transient = std::move(decision);
      d = &transient;
    }
  }

  step.dependOn(d->ticket.get());
  step.attributes = d->attributes;
  // The answer arrives unsigned: 0xfffffffe reads as -2 and is ignored, 0xffffffff as -1 and falls
  // through to the abort.
  const int32_t output = static_cast<int32_t>(d->answer);
  if (output == -2) {
    step.outcome = StepOutcome::Ignore;
  } else if (output >= 0 && output < static_cast<int32_t>(kOutputs)) {
    step.outcome = StepOutcome::Forward;
    step.next = &pvbus_m[output];
    step.next_address = step.address;
  } else {
    step.outcome = StepOutcome::Abort;
  }
}

}  // namespace sg

// ---------------------------------------------------------------- factories

namespace {

// The lambda captures nothing; T is fixed per instantiation, so each factory builds one component
// class.
template <class T>
sg::ComponentFactory* make_factory(eslapi::CADITargetInfo_t* info, eslapi::CADIParameterInfo_t* params,
                                   uint32_t count) {
  return new sg::SimpleComponentFactory(
      info, params, count, [](const std::string& name, sg::SimulationContext* context, const sg::Params& p) {
        return static_cast<sg::ComponentBase*>(new T(name, context, p));
      });
}

}  // namespace

sg::ComponentFactory* PVBusSlave_GetFactory() {
  // Static, so the pointers given to the factory stay valid for the rest of the program, even
  // though each call makes a new factory.
  static eslapi::CADITargetInfo_t info(0, "PVBusSlave", "", "1.0",
                                       "Bus slave: hands accesses to a device or serves them from storage", "Bus");
  static eslapi::CADIParameterInfo_t params[] = {
      eslapi::CADIParameterInfo_t(0x10000004u, "size", eslapi::CADI_PARAM_INT,
                                  "Addressable range of device (0 means 2^64)", 0,
                                  std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 0, "0"),
  };
  // The count must match the number of entries in params.
  return make_factory<sg::PVBusSlave>(&info, params, 1);
}

sg::ComponentFactory* PVBusDecoder_GetFactory() {
  static eslapi::CADITargetInfo_t info(0, "PVBusDecoder", "", "1.0", "Bus address decoder", "Bus");
  return make_factory<sg::PVBusDecoder>(&info, nullptr, 0);
}

sg::ComponentFactory* PVBusMapper_GetFactory() {
  static eslapi::CADITargetInfo_t info(0, "PVBusMapper", "", "1.0", "Bus mapper: routes by its owner's decisions",
                                       "Bus");
  return make_factory<sg::PVBusMapper>(&info, nullptr, 0);
}
