// A plain read/write memory whose contents live in the bus slave's storage.
// Init gives the storage its fill pattern and makes the whole RAM memory for
// reads and writes; a debugger reads and writes the storage byte-wise through
// the debug view's memory space "ram_contents", with addresses taken modulo
// the RAM's size.
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"
#include "platform/cadi.h"
#include "platform/pv_protocols.h"

namespace PRCMU_NMS {

class Component__RAMDevice : public Skeleton<Component__RAMDevice> {
 public:
  static constexpr const char* kClassName = "Component__RAMDevice";

  Component__RAMDevice(const char* name, sg::SimulationContext* context, const sg::Params& params);
  static const ComponentRows<Component__RAMDevice>& rows();

  // Bytes of the RAM: the access range given to the bus slave at init and
  // the modulus of debug addresses.  0 stands for the whole 64-bit space.
  uint64_t size = 0x100000000ull;
  // Construction-time setting: the bus slave's exclusive monitor ignores
  // non-exclusive stores.
  bool global_monitor_ignores_non_ex_store = false;

  // The only published port.
  PRCMU__PVBus pvbus;
  // Internal: control of bus_slave's storage.
  PRCMU__PVBusSlaveControl bus_slave_control;

  void init() override;

  // Debug accessors of the memory space "ram_contents".  Both always return 0.
  int debug_read(unsigned int space, unsigned int block, unsigned long address, unsigned int units,
                 unsigned long* data, bool sideEffects, sg::MemoryAccessContext* context);
  int debug_write(unsigned int space, unsigned int block, unsigned long address, unsigned int units,
                  const unsigned long* data, bool sideEffects, sg::MemoryAccessContext* context);

  // Declares "ram_contents" in the debug view.
  static void add_cadi_memory(Component_CADI<Component__RAMDevice>& view, Component__RAMDevice* ram);

 private:
  // Debug offset of an address: modulo size (a size of 0 is the whole space).
  uint64_t wrap(uint64_t address) const { return size != 0 ? address % size : address; }
  // Bytes from `offset` that a storage piece ending at `limit` offers, never
  // beyond the end of the RAM; 0 for no piece.
  uint64_t available(const void* storage, uint64_t offset, uint64_t limit) const;
  template <class Storage, class Copy>
  void copy_pieces(uint64_t offset, uint32_t wanted, Storage storage_at, Copy copy);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__RAMDevice>;

}  // namespace PRCMU_NMS
