/*
 * Turns port descriptions into port objects and hangs them on a component. PortTable::create
 * builds the ports through make_protocol_port and keeps them; PortTable::publish then hands raw
 * pointers to publish_port_elements, which picks the owner's call by direction and by single or
 * array form. create has to run first, since publish walks only the entries stored so far.
 */
#include "catalogue/placeholders.h"

#include "catalogue/protocols_inhouse.h"
#include "platform/protocols.h"
#if __has_include("platform/pv_protocols.h")
#include "platform/pv_protocols.h"
#define PRCMU_HAVE_PVBUS 1
#endif
#include "platform/timing.h"

namespace PRCMU_NMS {
std::unique_ptr<sg::Port> make_protocol_port(PortProto p) {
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

void publish_port_elements(sg::ComponentWithPorts& owner, const PortSpec& spec, const std::vector<sg::Port*>& elements) {
  const bool slave = spec.direction == sg::PortDirection::Slave;
  for (size_t k = 0; k < elements.size(); ++k) {
    sg::Port& p = *elements[k];
    // A single port is published by name alone; an array of three goes out under one name with
    // indices 0, 1 and 2.
    if (!spec.array)
      slave ? owner.publishSlavePort(spec.name, p) : owner.publishMasterPort(spec.name, p);
    else if (slave)
      owner.publishSlavePortIndex(spec.name, static_cast<unsigned>(k), p);
    else
      owner.publishMasterPortIndex(spec.name, static_cast<unsigned>(k), p);
  }
}

void PortTable::create(const PortSpec* specs, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // The entry keeps the spec's address and not a copy, so the caller's array has to outlive the
    // table.
    Entry e{&specs[i], {}};
    // A count of 0 leaves an entry without ports, for which publish makes no call to the owner.
    for (unsigned k = 0; k < specs[i].count; ++k) e.ports.push_back(make_protocol_port(specs[i].protocol));
    entries_.push_back(std::move(e));
  }
}

void PortTable::publish(sg::ComponentWithPorts& owner) const {
  for (const Entry& e : entries_) {
    std::vector<sg::Port*> elements;
    for (const auto& p : e.ports) elements.push_back(p.get());
    publish_port_elements(owner, *e.spec, elements);
  }
}

}  // namespace PRCMU_NMS
