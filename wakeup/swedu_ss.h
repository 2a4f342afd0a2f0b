// Wake-up detection block: sixteen wake-up units SWEDU_0 to SWEDU_15 behind
// one 4 KiB window.  Unit n answers the 256 bytes at n * 0x100, input i of
// unit n is the block's input 32n + i, and the interrupt of unit n is the
// block's output n.  The block adds no state and no trace of its own: it
// selects the unit by the offset and hands the access straight to that unit's
// bus port at the unit's own offset.
#pragma once

#include <cstdint>

#include "catalogue/skeleton.h"
#include "platform/pv_protocols.h"
#include "platform/pv_types.h"
#include "wakeup/swedu.h"

namespace PRCMU_NMS {

class Component__SWEDU_SS : public Skeleton<Component__SWEDU_SS> {
 public:
  static constexpr const char* kClassName = "Component__SWEDU_SS";
  using Skeleton::Skeleton;
  static const ComponentRows<Component__SWEDU_SS>& rows();

  static constexpr unsigned kUnits = 16;
  static constexpr unsigned kUnitWindow = 0x100;  // bytes of each unit, offset >> 8 selects it

  // Parameter: its low 32 bits, handed to every unit at its creation.
  int32_t verbose = 0;

  PRCMU__PVBus pvbus_s;
  // Internal: busslave's device port reaches it.
  PRCMU__PVDevice device;

  // Unit n at position n, or null where the child is no wake-up unit.
  Component__SWEDU* units[kUnits] = {};

  // The unit of a transaction (null when there is none), with the
  // transaction's offset rewritten to the unit's own.
  Component__SWEDU* getSWEDU(pv::Transaction& tx);

  pv::Tx_Result abstract_port__device__read(pv::ReadTransaction tx);
  pv::Tx_Result abstract_port__device__write(pv::WriteTransaction tx);
  pv::Tx_Result abstract_port__device__debugRead(pv::ReadTransaction tx);
  pv::Tx_Result abstract_port__device__debugWrite(pv::WriteTransaction tx);

 protected:
  void connect_ports();
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__SWEDU_SS>;

}  // namespace PRCMU_NMS
