// The bus protocols of the platform and the bus master helper.
//
// PVBus carries transactions.  Any PVBus port can issue an access (read,
// write, debugRead, debugWrite): the access goes to the routing behaviour bound
// in the port's connection (a decoder's, a mapper's or a bus slave's pvbus_s;
// the first bound when a connection holds several), and stage by stage to its
// final target, a device behaviour or a bus slave's storage.  Because
// pass-throughs belong to the same connection, issuing on a composite's slave
// port reaches whatever its child behind it routes to.
//
// Remembered routes: each issuing port resolves an access to its final target
// once and keeps the answer in a small cache of its own.  The key is the
// direction, the debug flag, the world, the privilege, the master identity and
// an address range inside which no stage's answer changes (a decoder window or
// the gap between windows, a slave's access range, and for an answer that went
// through a mapper the one address the mapper's owner was asked about).  A
// remembered route is dropped when anything it depends on changes: the
// connection graph, a decision group registered with a mapper's answer on the
// way (revokeAll), a mapper's bus map (allBusMapChanging), a bus slave's access
// map (setAccess).  Mappers themselves remember their owner's answers until
// revoked, so a route that falls out of a cache never asks an owner again.
// The final device behaviour or storage is reached on every access.
//
// Results: an address in no decoder window, an offset whose bytes do not all
// lie below a slave's size, a mapper's abort answer, an output or window that
// leads nowhere, and a width code above 3 give abort (2).  A mapper's ignore
// answer completes (1) with no effect; a read then gives 0.  A stage whose
// connection holds no routing behaviour is reported as an undefined behaviour
// (once per resolution; sg_diag.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/pv_remap.h"
#include "platform/pv_types.h"
#include "platform/sg_port.h"

namespace sg {
class PVBusSlave;
}

namespace pv {

// The bus uses the one connector class of the platform; the bus hands out the
// connector a call reaches first (target()) so that it can call a remembered
// target directly.
template <class Sig>
using BehaviourConnector = sg::SlaveConnector<Sig>;

namespace detail {

// Flags of an access as routing sees them.
enum : uint32_t {
  kAccessWrite = 1u,
  kAccessDebug = 2u,
  kAccessNormalWorld = 4u,
  kAccessPrivileged = 8u,
  kAccessKey = 0x80u,  // set in every key, so an empty cache entry matches nothing
};

inline uint32_t access_flags(bool write, bool debug, const MemoryAttributes& a) {
  return kAccessKey | (write ? kAccessWrite : 0u) | (debug ? kAccessDebug : 0u) |
         (a.isNormalWorld() ? kAccessNormalWorld : 0u) | (a.isPrivileged() ? kAccessPrivileged : 0u);
}

// The tickets a resolution depends on.
class TicketDeps {
 public:
  static constexpr size_t kCapacity = 24;
  void add(Ticket* t) {
    if (t == nullptr) return;
    if (size_ == kCapacity) {
      overflowed_ = true;
      return;
    }
    items_[size_++] = TicketRef(t);
  }
  size_t size() const { return size_; }
  Ticket* operator[](size_t i) const { return items_[i].get(); }
  bool overflowed() const { return overflowed_; }

 private:
  TicketRef items_[kCapacity];
  size_t size_ = 0;
  bool overflowed_ = false;
};

enum class StepOutcome : uint8_t { Abort, Ignore, Forward, Terminal };

// One stage's answer for an access, given by the routing behaviour bound on a
// stage's PVBus slave port.  The stage reads address, flags and attributes and
// sets the outcome, the range of its input addresses (around `address`, both
// ends inclusive) for which the same answer holds, and what it depends on.
struct RouteStep {
  // The question.
  uint64_t address = 0;
  uint32_t flags = 0;
  MemoryAttributes attributes;  // a stage may change what travels on

  // The answer.
  StepOutcome outcome = StepOutcome::Abort;
  uint64_t first = 0;
  uint64_t last = ~0ull;
  sg::Port* next = nullptr;        // Forward: the port the access leaves on
  uint64_t next_address = 0;       // Forward: the address it leaves with
  sg::PVBusSlave* slave = nullptr;  // Terminal: the bus slave that serves it
  bool memory = false;             // Terminal: served from the slave's storage
  TicketDeps* deps = nullptr;

  void dependOn(Ticket* t) {
    if (deps != nullptr) deps->add(t);
  }
};

class RouteCache;
struct PortAccess;

}  // namespace detail
}  // namespace pv

namespace PRCMU_NMS {

struct PRCMU__PVBus : sg::Port {
  PRCMU__PVBus();
  PRCMU__PVBus(const PRCMU__PVBus&) = delete;
  PRCMU__PVBus& operator=(const PRCMU__PVBus&) = delete;
  ~PRCMU__PVBus() override;

  // Issues an access from this port (see the file comment).  The transaction's
  // debug flag is set by the call: debugRead and debugWrite are debug accesses.
  pv::Tx_Result read(pv::ReadTransaction tx);
  pv::Tx_Result write(pv::WriteTransaction tx);
  pv::Tx_Result debugRead(pv::ReadTransaction tx);
  pv::Tx_Result debugWrite(pv::WriteTransaction tx);

  // Forgets this port's remembered routes.
  void forgetRoutes();
  // Number of resolutions this port has made (a walk of the stages); a repeat
  // access that its cache serves makes none.
  uint64_t resolutions() const { return resolutions_; }

  // Routing behaviour of the stage behind this port; bound by the platform's
  // decoders, mappers and bus slaves on their pvbus_s.
  pv::BehaviourConnector<void(pv::detail::RouteStep&)> route;

 private:
  friend struct pv::detail::PortAccess;
  // The port's remembered routes; a shared empty cache until the first access.
  pv::detail::RouteCache* cache_;
  uint64_t resolutions_ = 0;
};

// Device behaviours of a bus slave's owner.
struct PRCMU__PVDevice : sg::Port {
  PRCMU__PVDevice();
  pv::BehaviourConnector<pv::Tx_Result(pv::ReadTransaction)> read;
  pv::BehaviourConnector<pv::Tx_Result(pv::WriteTransaction)> write;
  pv::BehaviourConnector<pv::Tx_Result(pv::ReadTransaction)> debugRead;
  pv::BehaviourConnector<pv::Tx_Result(pv::WriteTransaction)> debugWrite;
};

// Control of a bus slave (see sg::PVBusSlave).
struct PRCMU__PVBusSlaveControl : sg::Port {
  PRCMU__PVBusSlaveControl();
  sg::SlaveConnector<void(uint64_t, uint64_t, pv::accessType, pv::accessMode)> setAccess;
  sg::SlaveConnector<void(uint32_t, uint32_t)> setFillPattern;
  sg::SlaveConnector<const uint8_t*(uint64_t, uint64_t*)> getReadStorage;
  sg::SlaveConnector<uint8_t*(uint64_t, uint64_t*)> getWriteStorage;
  sg::SlaveConnector<void(pv::slave_config_t*)> configure;
};

// Between a mapper and its owner: the mapper asks remap, the owner announces
// allBusMapChanging.
struct PRCMU__PVBusMapperControl : sg::Port {
  PRCMU__PVBusMapperControl();
  sg::SlaveConnector<unsigned int(pv::RemapRequest&)> remap;
  sg::SlaveConnector<void()> allBusMapChanging;
};

// Address-map control of a decoder: mapRange(first, last, target first, target
// last), all inclusive, returns the decoder's new master port for the window
// (null when the window is refused).
struct PRCMU__Builtin__AddressablePortProtocol : sg::Port {
  PRCMU__Builtin__AddressablePortProtocol();
  sg::SlaveConnector<sg::Port*(uint64_t, uint64_t, uint64_t, uint64_t)> mapRange;
};

}  // namespace PRCMU_NMS

namespace pv {

// Issues accesses as a bus master would: on a port of its own (join it to the
// slave port to drive) or on an existing PVBus port (a component's published
// master port, to play that master, or a slave port, to reach what lies behind
// it).  Widths are given in bits: 8, 16, 32 or 64; any other width aborts.
// A read's value is the answer's bytes at the access width.
class BusMaster {
 public:
  BusMaster();
  // `port` must be a PVBus port; any other port (or null) is reported and
  // every access aborts.
  explicit BusMaster(sg::Port* port);
  BusMaster(const BusMaster&) = delete;
  BusMaster& operator=(const BusMaster&) = delete;
  ~BusMaster();

  // The port accesses are issued on (null after a refused construction).
  PRCMU_NMS::PRCMU__PVBus* port() const { return port_; }

  Tx_Result read(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes, uint64_t* value);
  Tx_Result write(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes, uint64_t value);
  Tx_Result debugRead(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes, uint64_t* value);
  Tx_Result debugWrite(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes, uint64_t value);

  // 32-bit reads into a 32-bit value.
  Tx_Result read(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes, uint32_t* value);
  Tx_Result debugRead(uint64_t address, unsigned width_bits, const MemoryAttributes& attributes, uint32_t* value);

  // The code of a width in bits, or false for a width that is not 8, 16, 32 or 64.
  static bool width_code(unsigned width_bits, AccessWidth* code) {
    switch (width_bits) {
      case 8: *code = ACCESS_8_BITS; return true;
      case 16: *code = ACCESS_16_BITS; return true;
      case 32: *code = ACCESS_32_BITS; return true;
      case 64: *code = ACCESS_64_BITS; return true;
      default: return false;
    }
  }

 private:
  std::unique_ptr<PRCMU_NMS::PRCMU__PVBus> own_;
  PRCMU_NMS::PRCMU__PVBus* port_ = nullptr;
};

}  // namespace pv
