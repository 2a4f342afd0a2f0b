#include "common/ram_device.h"

#include <cstring>

#include "platform/pv_components.h"
#include "platform/pv_types.h"

namespace PRCMU_NMS {

namespace {

using C = Component__RAMDevice;

// What never-written storage reads as.
constexpr uint32_t kFillFirst = 0xdfdfdfcf;
constexpr uint32_t kFillSecond = 0xcfdfdfdf;

// Access sizes of the debug memory block: none listed.
const uint32_t kMauMultiples[32] = {};

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"size", &C::size}};
    t.ports = {Ports<C>::slave<&C::pvbus>("pvbus"), Ports<C>::internal<&C::bus_slave_control>("bus_slave_control")};
    t.connections = {{"", "pvbus", 0, "bus_slave", "pvbus_s", 0},
                     {"", "bus_slave_control", 0, "bus_slave", "control", 0}};
    t.expected = {expect<sg::PVBusSlave>("bus_slave")};
    return t;
  }();
  return r;
}

C::Component__RAMDevice(const char* name, sg::SimulationContext* context, const sg::Params& params)
    : Skeleton(name, context, params),
      // Not a published parameter: read once here and never again.
      global_monitor_ignores_non_ex_store(GetParameterValue(params, "global_monitor_ignores_non_ex_store", 0,
                                                            catalogue::kMin64, catalogue::kMax64) != 0) {}

void C::init() {
  Skeleton::init();
  bus_slave_control.setFillPattern(kFillFirst, kFillSecond);
  bus_slave_control.setAccess(0, size, pv::ACCESSTYPE_RW, pv::ACCESSMODE_MEMORY);
  if (global_monitor_ignores_non_ex_store) {
    pv::slave_config_t config;
    config.ignoreNonExclusiveStoresToGlobalMonitor();
    bus_slave_control.configure(&config);
  }
}

uint64_t C::available(const void* storage, uint64_t offset, uint64_t limit) const {
  // A piece that runs past the end of the RAM is cut there, so a copy never
  // leaves the RAM and the next one starts again at offset 0.
  if (size != 0 && limit > size) limit = size;
  if (storage == nullptr || limit <= offset) return 0;
  return limit - offset;
}

// Copies `wanted` bytes between the storage and the debugger's buffer, piece
// by storage piece, wrapping at the RAM's end.  A missing piece ends the copy:
// what was copied stays, the rest is untouched.
template <class Storage, class Copy>
void C::copy_pieces(uint64_t offset, uint32_t wanted, Storage storage_at, Copy copy) {
  while (wanted != 0) {
    uint64_t limit = 0;
    auto* storage = storage_at(offset, &limit);
    const uint64_t piece = available(storage, offset, limit);
    if (piece == 0) return;
    const uint32_t n = piece < wanted ? static_cast<uint32_t>(piece) : wanted;
    copy(storage, n);
    wanted -= n;
    offset = wrap(offset + n);
  }
}

int C::debug_read(unsigned int, unsigned int, unsigned long address, unsigned int units, unsigned long* data, bool,
                  sg::MemoryAccessContext* context) {
  uint8_t* out = reinterpret_cast<uint8_t*>(data);
  copy_pieces(
      wrap(address), units * (context != nullptr ? context->bytesPerUnit : 1u),
      [this](uint64_t offset, uint64_t* limit) { return bus_slave_control.getReadStorage(offset, limit); },
      [&out](const uint8_t* storage, uint32_t n) {
        std::memcpy(out, storage, n);
        out += n;
      });
  return 0;
}

int C::debug_write(unsigned int, unsigned int, unsigned long address, unsigned int units, const unsigned long* data,
                   bool, sg::MemoryAccessContext* context) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(data);
  copy_pieces(
      wrap(address), units * (context != nullptr ? context->bytesPerUnit : 1u),
      [this](uint64_t offset, uint64_t* limit) { return bus_slave_control.getWriteStorage(offset, limit); },
      [&in](uint8_t* storage, uint32_t n) {
        std::memcpy(storage, in, n);
        in += n;
      });
  return 0;
}

void C::add_cadi_memory(Component_CADI<C>& view, C* ram) {
  const uint32_t space = view.AddMemorySpace("ram_contents", "ram_contents", 0, 8, 0xFFFFFFFFFFull, 0, true, false,
                                             false, false);
  sg::CADIBase::MemoryBlock* block =
      view.AddMemoryBlock(space, "ram_contents", "ram_contents", 0xFFFF, 0, 0x10000000000ull, 0,
                          eslapi::CADI_MEM_ReadWrite, kMauMultiples, nullptr, 0, false);
  if (block == nullptr) return;
  block->read = [ram](uint32_t sp, uint32_t bl, uint64_t address, uint32_t units, uint64_t* data, bool side,
                      sg::MemoryAccessContext* context) {
    return ram->debug_read(sp, bl, address, units, data, side, context);
  };
  block->write = [ram](uint32_t sp, uint32_t bl, uint64_t address, uint32_t units, const uint64_t* data, bool side,
                       sg::MemoryAccessContext* context) {
    return ram->debug_write(sp, bl, address, units, data, side, context);
  };
}

}  // namespace PRCMU_NMS
