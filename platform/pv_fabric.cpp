// The bus fabric: how an access issued on a PVBus port finds its final target,
// the per-port cache of remembered routes, and the serving of an access at its
// target.  Rules: pv_protocols.h.
#include <algorithm>
#include <cstring>

#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/sg_diag.h"

namespace pv {
namespace detail {

struct TransactionAccess {
  static TransactionBuffer& record(Transaction& tx) { return *tx.record_; }
  static void set_debug(Transaction& tx, bool debug) { tx.record_->debug = debug; }
  static uint8_t* data(Transaction& tx) { return tx.record_->bytes; }
};

namespace {

using ReadBehaviour = BehaviourConnector<Tx_Result(ReadTransaction)>;
using WriteBehaviour = BehaviourConnector<Tx_Result(WriteTransaction)>;

// More stages than this on one route is taken for a routing loop.
constexpr int kMaxStages = 64;

enum class RouteKind : uint8_t { Abort, Ignore, Device, Memory };

const char* behaviour_name(bool write, bool debug) {
  if (debug) return write ? "debugWrite" : "debugRead";
  return write ? "write" : "read";
}

}  // namespace

// The key of an access in a route cache: its memory attributes (master
// identity, world, privilege) and, above them, its direction and debug flag.
// Every key has its top bit set, so an empty entry (key 0) matches none.
constexpr uint64_t kKeyMark = uint64_t(1) << 63;
inline uint64_t route_key(const MemoryAttributes& attributes, bool write, bool debug) {
  return attributes.bits() | (uint64_t(write ? kAccessWrite : 0u) << 48) | (uint64_t(debug ? kAccessDebug : 0u) << 48) |
         kKeyMark;
}

// A remembered route holds for as long as this says so when it depends on
// nothing but the connection graph.
constexpr bool kAlwaysValid = true;

// One remembered route: for the accesses of `key` whose address lies in
// [lo, lo + span] (issuer's coordinates).  The fields a hit reads come first:
// an access whose address lies in [lo, lo + fast_span] goes straight to
// `fast`, the one device behaviour of a device route whose target sees the
// issuer's attributes, for any width (no access there reaches past the
// slave's end).
struct RouteEntry {
  uint64_t key = 0;  // 0: empty
  uint64_t lo = 0;
  uint64_t fast_span = 0;
  const bool* valid = &kAlwaysValid;  // the ticket's validity
  const void* fast = nullptr;
  uint64_t span = 0;
  const void* fn = nullptr;   // the one device behaviour of a device route (a ReadBehaviour or WriteBehaviour)
  uint64_t delta = 0;         // target offset = address + delta (modulo 2^64)
  uint64_t target_last = 0;   // the slave's last offset
  MemoryAttributes attributes;  // what the target sees
  bool same_attributes = true;  // ... and that is what the issuer gave
  RouteKind kind = RouteKind::Abort;
  sg::PVBusSlave* slave = nullptr;
  TicketRef ticket;  // none: depends on the connection graph only

  bool matches(uint64_t a, uint64_t k) const { return key == k && a - lo <= span && *valid; }
  // Empties the entry.  Its ticket belongs to it alone, so it is invalidated,
  // which lets the lists it was registered with drop it.
  void release() {
    key = 0;
    fast = nullptr;
    valid = &kAlwaysValid;
    if (ticket) {
      ticket->invalidate();
      ticket.reset();
    }
  }
};

class RouteCache {
 public:
  static constexpr size_t kSlots = 128;

  static size_t slot(uint64_t a, uint64_t key) {
    const uint64_t k = key ^ (key >> 29);
    uint64_t h = (a >> 2) ^ (a >> 11) ^ (a >> 23) ^ k ^ (k >> 7);
    return static_cast<size_t>(h & (kSlots - 1));
  }
  void flush() {
    for (RouteEntry& e : entries) e.release();
  }
  ~RouteCache() { flush(); }

  // The cache of a port that has not issued yet: its epoch matches none, so
  // the first access takes the slow path, which gives the port a cache.
  static RouteCache* none() {
    static RouteCache empty;
    return &empty;
  }

  uint64_t epoch = 0;
  const RouteEntry* last = &entries[0];  // the entry the latest hit used
  RouteEntry entries[kSlots];
};

namespace {

// Walks the stages from `origin` for an access at `a` and fills `out`.
void resolve(PRCMU_NMS::PRCMU__PVBus* origin, uint64_t a, uint32_t f, const MemoryAttributes& attributes,
             RouteEntry* out) {
  const bool write = (f & kAccessWrite) != 0;
  const bool debug = (f & kAccessDebug) != 0;
  // The route holds for [a - below, a + above] of the issuer's addresses.
  uint64_t below = a;
  uint64_t above = ~a;
  PRCMU_NMS::PRCMU__PVBus* port = origin;
  uint64_t cur = a;
  MemoryAttributes at = attributes;
  TicketDeps deps;

  out->kind = RouteKind::Abort;
  for (int depth = 0;; ++depth) {
    if (depth == kMaxStages) {
      sg::report_error("bus access from '%s' at 0x%llx passes more than %d stages (a routing loop?); it aborts",
                       origin->debugName().c_str(), static_cast<unsigned long long>(a), kMaxStages);
      below = above = 0;
      break;
    }
    const auto* stage = port->route.target();
    if (stage == nullptr) {
      // Nothing behind this port: the answer holds for every address here.
      sg::report_undefined_behaviour(port->debugName().c_str(), behaviour_name(write, debug));
      break;
    }
    RouteStep s;
    s.address = cur;
    s.flags = f;
    s.attributes = at;
    s.deps = &deps;
    stage->call(s);
    if (s.first > cur) s.first = cur;
    if (s.last < cur) s.last = cur;
    below = std::min(below, cur - s.first);
    above = std::min(above, s.last - cur);
    if (s.outcome == StepOutcome::Forward) {
      auto* next = dynamic_cast<PRCMU_NMS::PRCMU__PVBus*>(s.next);
      if (next == nullptr) break;
      port = next;
      cur = s.next_address;
      at = s.attributes;
      continue;
    }
    if (s.outcome == StepOutcome::Ignore) {
      out->kind = RouteKind::Ignore;
    } else if (s.outcome == StepOutcome::Terminal && s.slave != nullptr) {
      sg::PVBusSlave* slave = s.slave;
      out->slave = slave;
      out->delta = cur - a;
      out->target_last = slave->lastOffset();
      out->attributes = s.attributes;
      if (s.memory) {
        out->kind = RouteKind::Memory;
      } else {
        out->kind = RouteKind::Device;
        // One bound behaviour is called directly; none (reported) or several
        // (all run, as on any connection) go through the connector.
        auto direct = [](const auto& c) -> const void* {
          return c.receivers().size() == 1 ? static_cast<const void*>(c.target()) : nullptr;
        };
        if (debug)
          out->fn = write ? direct(slave->device.debugWrite) : direct(slave->device.debugRead);
        else
          out->fn = write ? direct(slave->device.write) : direct(slave->device.read);
      }
    }
    break;
  }

  out->lo = a - below;
  out->span = below + above;
  out->key = route_key(attributes, write, debug);
  // The key holds every attribute, so whether the target sees other ones is
  // known here.
  out->same_attributes = out->attributes == attributes;
  if (out->kind != RouteKind::Device) out->fn = nullptr;
  // The addresses from which an access of up to 8 bytes stays in the slave.
  const uint64_t first_offset = out->lo + out->delta;
  if (out->fn != nullptr && out->same_attributes && out->target_last >= TransactionBuffer::kBytes - 1 &&
      first_offset <= out->target_last - (TransactionBuffer::kBytes - 1)) {
    out->fast = out->fn;
    out->fast_span = std::min(out->span, out->target_last - (TransactionBuffer::kBytes - 1) - first_offset);
  }
  if (deps.overflowed()) {
    out->ticket = TicketRef(new Ticket);
    out->ticket->invalidate();
  } else if (deps.size() != 0) {
    out->ticket = TicketRef(new Ticket);
    for (size_t i = 0; i < deps.size(); ++i) deps[i]->addDependent(out->ticket.get());
  }
  out->valid = out->ticket ? out->ticket->validity() : &kAlwaysValid;
}

// Serves an access on its remembered route: every kind of route.
__attribute__((noinline)) Tx_Result serve_any(const RouteEntry& e, Transaction& tx, bool write, bool debug) {
  switch (e.kind) {
    case RouteKind::Abort:
      return Tx_Result::Abort;
    case RouteKind::Ignore:
      if (!write) {
        uint8_t* d = TransactionAccess::data(tx);
        for (unsigned i = 0; i < tx.getAccessByteWidth(); ++i) d[i] = 0;
      }
      return Tx_Result::Done;
    case RouteKind::Device:
    case RouteKind::Memory:
      break;
  }
  const uint64_t offset = tx.getAddress() + e.delta;
  const unsigned n = tx.getAccessByteWidth();
  // The route's range keeps the first byte within the slave; the others must be too.
  if (n - 1 > e.target_last - offset) return Tx_Result::Abort;
  sg::PVBusSlave* slave = e.slave;
  if (e.kind == RouteKind::Memory) {
    if (write)
      slave->memoryWrite(offset, TransactionAccess::data(tx), n);
    else
      slave->memoryRead(offset, TransactionAccess::data(tx), n);
    return Tx_Result::Done;
  }
  // The device sees the access at its offset with the attributes the stages
  // gave it; the issuer's record gets its own attributes back afterwards.
  TransactionBuffer& record = TransactionAccess::record(tx);
  const MemoryAttributes issued = record.attributes;
  record.attributes = e.attributes;
  tx.setAddress(offset);
  Tx_Result result;
  if (write) {
    auto& w = static_cast<WriteTransaction&>(tx);
    if (e.fn != nullptr)
      result = static_cast<const WriteBehaviour*>(e.fn)->call(w);
    else
      result = debug ? slave->device.debugWrite(w) : slave->device.write(w);
  } else {
    auto& r = static_cast<ReadTransaction&>(tx);
    if (e.fn != nullptr)
      result = static_cast<const ReadBehaviour*>(e.fn)->call(r);
    else
      result = debug ? slave->device.debugRead(r) : slave->device.read(r);
  }
  record.attributes = issued;
  return result;
}

// A hit on a route's fast part: the one device behaviour, at its offset.
inline Tx_Result serve_fast(const RouteEntry& e, Transaction& tx, bool write) {
  tx.setAddress(tx.getAddress() + e.delta);
  if (write) return static_cast<const WriteBehaviour*>(e.fast)->call(static_cast<WriteTransaction&>(tx));
  return static_cast<const ReadBehaviour*>(e.fast)->call(static_cast<ReadTransaction&>(tx));
}

// An access handed to the one device behaviour of its route.
inline Tx_Result serve_device(const RouteEntry& e, Transaction& tx, bool write) {
  const uint64_t offset = tx.getAddress() + e.delta;
  if (tx.getAccessByteWidth() - 1 > e.target_last - offset) return Tx_Result::Abort;
  if (!e.same_attributes) return serve_any(e, tx, write, TransactionAccess::record(tx).debug);
  tx.setAddress(offset);
  if (write) return static_cast<const WriteBehaviour*>(e.fn)->call(static_cast<WriteTransaction&>(tx));
  return static_cast<const ReadBehaviour*>(e.fn)->call(static_cast<ReadTransaction&>(tx));
}

}  // namespace

// The path of every access.  Hidden, so calls to it stay inside the library
// and can be inlined; anything but a hit on the route the port used last
// leaves the fast path.
struct __attribute__((visibility("hidden"))) PortAccess {
  __attribute__((always_inline)) static Tx_Result issue(PRCMU_NMS::PRCMU__PVBus& port, Transaction& tx, bool write,
                                                        bool debug) {
    TransactionBuffer& record = TransactionAccess::record(tx);
    record.debug = debug;
    if (record.width > ACCESS_64_BITS) return Tx_Result::Abort;
    const RouteCache* cache = port.cache_;
    if (cache->epoch == sg::connection_epoch()) {
      const RouteEntry& e = *cache->last;
      if (e.key == route_key(record.attributes, write, debug) && tx.getAddress() - e.lo <= e.fast_span && *e.valid &&
          e.fast != nullptr)
        return serve_fast(e, tx, write);
    }
    return lookup(port, tx, write, debug);
  }

  // The remembered route of any slot, or a new resolution.
  __attribute__((noinline)) static Tx_Result lookup(PRCMU_NMS::PRCMU__PVBus& port, Transaction& tx, bool write,
                                                     bool debug) {
    if (port.cache_ == RouteCache::none()) port.cache_ = new RouteCache;
    RouteCache* cache = port.cache_;
    const uint64_t epoch = sg::connection_epoch();
    if (cache->epoch != epoch) {
      cache->flush();
      cache->epoch = epoch;
    }
    const uint64_t a = tx.getAddress();
    const uint64_t key = route_key(tx.getMemoryAttributes(), write, debug);
    const RouteEntry& slot = cache->entries[RouteCache::slot(a, key)];
    if (slot.matches(a, key)) {
      cache->last = &slot;
      return serve(slot, tx, write, debug);
    }
    return miss(port, tx, write, debug, epoch);
  }

  static Tx_Result serve(const RouteEntry& e, Transaction& tx, bool write, bool debug) {
    if (e.fn != nullptr) return serve_device(e, tx, write);
    return serve_any(e, tx, write, debug);
  }

  static Tx_Result miss(PRCMU_NMS::PRCMU__PVBus& port, Transaction& tx, bool write, bool debug, uint64_t epoch) {
    const uint64_t a = tx.getAddress();
    const uint32_t f = access_flags(write, debug, tx.getMemoryAttributes());
    ++port.resolutions_;
    RouteEntry fresh;
    resolve(&port, a, f, tx.getMemoryAttributes(), &fresh);
    // A route found while the connection graph changed is used once only.
    RouteCache* cache = port.cache_;
    if (*fresh.valid && sg::connection_epoch() == epoch && cache != RouteCache::none() && cache->epoch == epoch) {
      RouteEntry& target = cache->entries[RouteCache::slot(a, fresh.key)];
      target.release();
      target = std::move(fresh);
      cache->last = &target;
      return serve(target, tx, write, debug);
    }
    Tx_Result result = serve(fresh, tx, write, debug);
    fresh.release();
    return result;
  }
};

}  // namespace detail
}  // namespace pv

namespace PRCMU_NMS {

using pv::detail::RouteCache;
using pv::detail::RouteEntry;

PRCMU__PVBus::PRCMU__PVBus() : sg::Port("PVBus"), cache_(RouteCache::none()) {
  addConnector("route", &route);
  route.setQuietWhenUnbound(true);
}

PRCMU__PVBus::~PRCMU__PVBus() {
  if (cache_ != RouteCache::none()) delete cache_;
}

using pv::detail::PortAccess;

pv::Tx_Result PRCMU__PVBus::read(pv::ReadTransaction tx) { return PortAccess::issue(*this, tx, false, false); }
pv::Tx_Result PRCMU__PVBus::write(pv::WriteTransaction tx) { return PortAccess::issue(*this, tx, true, false); }
pv::Tx_Result PRCMU__PVBus::debugRead(pv::ReadTransaction tx) { return PortAccess::issue(*this, tx, false, true); }
pv::Tx_Result PRCMU__PVBus::debugWrite(pv::WriteTransaction tx) { return PortAccess::issue(*this, tx, true, true); }

void PRCMU__PVBus::forgetRoutes() {
  if (cache_ != RouteCache::none()) cache_->flush();
}

PRCMU__PVDevice::PRCMU__PVDevice() : sg::Port("PVDevice") {
  addConnector("read", &read);
  addConnector("write", &write);
  addConnector("debugRead", &debugRead);
  addConnector("debugWrite", &debugWrite);
}

PRCMU__PVBusSlaveControl::PRCMU__PVBusSlaveControl() : sg::Port("PVBusSlaveControl") {
  addConnector("setAccess", &setAccess);
  addConnector("setFillPattern", &setFillPattern);
  addConnector("getReadStorage", &getReadStorage);
  addConnector("getWriteStorage", &getWriteStorage);
  addConnector("configure", &configure);
}

PRCMU__PVBusMapperControl::PRCMU__PVBusMapperControl() : sg::Port("PVBusMapperControl") {
  addConnector("remap", &remap);
  addConnector("allBusMapChanging", &allBusMapChanging);
}

PRCMU__Builtin__AddressablePortProtocol::PRCMU__Builtin__AddressablePortProtocol()
    : sg::Port("Builtin__AddressablePortProtocol") {
  addConnector("mapRange", &mapRange);
}

}  // namespace PRCMU_NMS

namespace pv {

BusMaster::BusMaster() : own_(std::make_unique<PRCMU_NMS::PRCMU__PVBus>()), port_(own_.get()) {
  own_->setDebugName("bus_master");
}

BusMaster::BusMaster(sg::Port* port) : port_(dynamic_cast<PRCMU_NMS::PRCMU__PVBus*>(port)) {
  if (port_ == nullptr)
    sg::report_error("BusMaster: port '%s' is not a PVBus port; every access aborts",
                     port != nullptr ? port->debugName().c_str() : "(null)");
}

BusMaster::~BusMaster() = default;

namespace {

// Issues a read into `buffer` (left zero when the port or width is unusable).
inline __attribute__((always_inline)) Tx_Result issue_read(PRCMU_NMS::PRCMU__PVBus* port, uint64_t address,
                                                           unsigned width_bits, const MemoryAttributes& attributes,
                                                           TransactionBuffer& buffer, bool debug) {
  AccessWidth code;
  if (port == nullptr || !BusMaster::width_code(width_bits, &code)) return Tx_Result::Abort;
  ReadTransaction tx(buffer, address, code, attributes, debug);
  return detail::PortAccess::issue(*port, tx, false, debug);
}

inline __attribute__((always_inline)) Tx_Result do_read(PRCMU_NMS::PRCMU__PVBus* port, uint64_t address,
                                                        unsigned width_bits, const MemoryAttributes& attributes,
                                                        uint64_t* value, bool debug) {
  TransactionBuffer buffer;
  const Tx_Result result = issue_read(port, address, width_bits, attributes, buffer, debug);
  if (value != nullptr) *value = buffer.get(width_bits / 8);
  return result;
}

// The same into a 32-bit value: the low 32 bits of the answer at the width.
inline __attribute__((always_inline)) Tx_Result do_read32(PRCMU_NMS::PRCMU__PVBus* port, uint64_t address,
                                                          unsigned width_bits, const MemoryAttributes& attributes,
                                                          uint32_t* value, bool debug) {
  TransactionBuffer buffer;
  const Tx_Result result = issue_read(port, address, width_bits, attributes, buffer, debug);
  if (value != nullptr) {
    uint32_t low;
    std::memcpy(&low, buffer.bytes, sizeof low);
    if constexpr (!detail::kLittleEndianHost) low = static_cast<uint32_t>(buffer.get(4));
    // A narrower width keeps its own bytes; an unknown one read nothing.
    *value = width_bits >= 32 ? low : static_cast<uint32_t>(buffer.get(width_bits / 8));
  }
  return result;
}

inline __attribute__((always_inline)) Tx_Result do_write(PRCMU_NMS::PRCMU__PVBus* port, uint64_t address,
                                                         unsigned width_bits, const MemoryAttributes& attributes,
                                                         uint64_t value, bool debug) {
  AccessWidth code;
  if (port == nullptr || !BusMaster::width_code(width_bits, &code)) return Tx_Result::Abort;
  TransactionBuffer buffer;
  buffer.set(value, width_bits / 8);
  WriteTransaction tx(buffer, address, code, attributes, debug);
  return detail::PortAccess::issue(*port, tx, true, debug);
}

}  // namespace

Tx_Result BusMaster::read(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes,
                          uint64_t* value) {
  return do_read(port_, address, width_bits, attributes, value, false);
}
Tx_Result BusMaster::write(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes,
                           uint64_t value) {
  return do_write(port_, address, width_bits, attributes, value, false);
}
Tx_Result BusMaster::debugRead(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes,
                               uint64_t* value) {
  return do_read(port_, address, width_bits, attributes, value, true);
}
Tx_Result BusMaster::debugWrite(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes,
                                uint64_t value) {
  return do_write(port_, address, width_bits, attributes, value, true);
}

Tx_Result BusMaster::read(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes,
                          uint32_t* value) {
  return do_read32(port_, address, width_bits, attributes, value, false);
}
Tx_Result BusMaster::debugRead(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes,
                               uint32_t* value) {
  return do_read32(port_, address, width_bits, attributes, value, true);
}

}  // namespace pv
