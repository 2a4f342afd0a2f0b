#include "catalogue/placeholders.h"

#include "catalogue/protocols_inhouse.h"
#include "platform/protocols.h"
#if __has_include("platform/pv_protocols.h")
#include "platform/pv_protocols.h"
#define PRCMU_HAVE_PVBUS 1
#endif
#include "platform/timing.h"

namespace PRCMU_NMS {
namespace {
std::unique_ptr<sg::Port> make_port(PortProto p) {
  switch (p) {
    case PortProto::Signal: return std::make_unique<PRCMU__Signal>();
    case PortProto::Value: return std::make_unique<PRCMU__Value>();
    case PortProto::Value_64: return std::make_unique<PRCMU__Value_64>();
    case PortProto::Frequency: return std::make_unique<PRCMU__Frequency>();
    case PortProto::Voltage: return std::make_unique<PRCMU__Voltage>();
    case PortProto::ClockSignal: return std::make_unique<PRCMU__ClockSignal>();
#ifdef PRCMU_HAVE_PVBUS
    case PortProto::PVBus: return std::make_unique<PRCMU__PVBus>();
#else
    case PortProto::PVBus: return nullptr;
#endif
    case PortProto::TZSwitchControl: return std::make_unique<PRCMU__TZSwitchControl>();
    case PortProto::TAC: return std::make_unique<PRCMU__TAC>();
    case PortProto::tlm_frequency: return std::make_unique<PRCMU__tlm_frequency>();
  }
  return nullptr;
}
}  // namespace

void PortTable::create(const PortSpec* specs, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    Entry e{&specs[i], {}};
    for (unsigned k = 0; k < specs[i].count; ++k) e.ports.push_back(make_port(specs[i].protocol));
    entries_.push_back(std::move(e));
  }
}

void PortTable::publish(sg::ComponentWithPorts& owner) const {
  for (const Entry& e : entries_) {
    const bool slave = e.spec->direction == sg::PortDirection::Slave;
    for (size_t k = 0; k < e.ports.size(); ++k) {
      sg::Port& p = *e.ports[k];
      if (!e.spec->array)
        slave ? owner.publishSlavePort(e.spec->name, p) : owner.publishMasterPort(e.spec->name, p);
      else if (slave)
        owner.publishSlavePortIndex(e.spec->name, static_cast<unsigned>(k), p);
      else
        owner.publishMasterPortIndex(e.spec->name, static_cast<unsigned>(k), p);
    }
  }
}

}  // namespace PRCMU_NMS
