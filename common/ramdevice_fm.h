// A plain read-write memory whose contents can be preset at init: optionally
// filled with a 32-bit pattern, then loaded from the binary image files named
// in `filename`.  Bus accesses are served by the bus slave from its storage;
// this code runs only in the lifecycle.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/skeleton.h"
#include "platform/protocols.h"
#include "platform/pv_protocols.h"

namespace PRCMU_NMS {

class Component__ramdevice_fm : public Skeleton<Component__ramdevice_fm> {
 public:
  static constexpr const char* kClassName = "Component__ramdevice_fm";

  using Skeleton::Skeleton;
  static const ComponentRows<Component__ramdevice_fm>& rows();

  // Parameters, used once at init.
  std::string filename;           // image list: "addr file addr file ..."
  uint32_t init_val = 0xdfdfdfcf;  // fill word
  bool init_mem = false;           // fill the memory with init_val at init
  uint32_t size = 0x10000000;      // bytes; 0 stands for 4 GiB
  bool verbose = false;            // traces the image loading

  // Bytes the memory covers, set at init: size, or 4 GiB when size is 0.
  uint64_t mem_limit = 0;

  // Published ports; the ip_* ports carry no behaviour.
  PRCMU__PVBus pvbus_s;
  PRCMU__Frequency ip_bus_clk;
  PRCMU__Frequency ip_ker_clk;
  PRCMU__Signal ip_resetn;
  PRCMU__Voltage ip_power;
  // Internal: control of bus_slave's storage.
  PRCMU__PVBusSlaveControl bus_slave_control;

  // Fill, load the images, then make the range memory.
  void init() override;

 private:
  void load_images();
  // Copies one file into the storage from the parsed address on.
  void load_image(const std::string& address_token, const std::string& path);
  // Reports a file that could not be loaded (fully), with the whole list.
  void report_file_error(const char* what, const std::string& path);
};

// The skeleton of this type is instantiated once, with its factory
// (model/factory_*.cpp); every other file uses that instantiation.
extern template class Skeleton<Component__ramdevice_fm>;

}  // namespace PRCMU_NMS
