// Component types whose behaviour is not modelled yet.  Each stands on the
// shared skeleton with its catalogue entry (properties, parameter list) and
// the published ports that its neighbours rely on, listed as data.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

enum class PortProto { Signal, Value, Value_64, Frequency, Voltage, ClockSignal, PVBus, TZSwitchControl, TAC, tlm_frequency };

struct PortSpec {
  const char* name;
  sg::PortDirection direction;
  PortProto protocol;
  unsigned count;  // 1 for a single port; an array has count elements published by index
  bool array;
};

// A new port of the protocol.
std::unique_ptr<sg::Port> make_protocol_port(PortProto protocol);
// Publishes the elements of one table row: a single port by name, an array
// element by element.
void publish_port_elements(sg::ComponentWithPorts& owner, const PortSpec& spec,
                           const std::vector<sg::Port*>& elements);

// Ports created from a table; owned by the placeholder.
class PortTable {
 public:
  void create(const PortSpec* specs, size_t n);
  void publish(sg::ComponentWithPorts& owner) const;

 private:
  struct Entry {
    const PortSpec* spec;
    std::vector<std::unique_ptr<sg::Port>> ports;
  };
  std::vector<Entry> entries_;
};

// Port lists of the placeholders that publish ports (empty for the others).
struct PlaceholderPorts {
  const PortSpec* specs = nullptr;
  size_t count = 0;
};
PlaceholderPorts placeholder_ports(const char* type);

template <class D>
class Placeholder : public Skeleton<D> {
 public:
  static constexpr bool kPlaceholder = true;
  Placeholder(const char* name, sg::SimulationContext* context, const sg::Params& params)
      : Skeleton<D>(name, context, params) {
    PlaceholderPorts p = placeholder_ports(D::kType);
    ports_.create(p.specs, p.count);
    this->construct(params);
  }
  static const ComponentSpec<D>& spec() {
    static const ComponentSpec<D> s{D::kType, {}, {}, {}};
    return s;
  }
  void publish_ports() { ports_.publish(*this); }

  // The catalogue's parameters are kept by id until the type is modelled.
  uint32_t paramNameToParamAccessFuncID(const std::string& name) const {
    uint32_t id = name.empty() ? 0xFFFFFFFFu : 0u;
    for (const eslapi::CADIParameterInfo_t& rec : this->parameterInfos())
      if (name == rec.name) id = rec.id;
    return id;
  }
  eslapi::CADIReturn_t parameter_write_func(uint32_t id, const int64_t* value) {
    if (value == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    if (!known(id, false)) return Skeleton<D>::parameter_write_func(id, value);
    values_[id] = *value;
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_read_func(uint32_t id, int64_t* out) {
    if (out == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    if (!known(id, false)) return Skeleton<D>::parameter_read_func(id, out);
    *out = values_[id];
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_write_string_func(uint32_t id, const std::string& value) {
    if (!known(id, true)) return Skeleton<D>::parameter_write_string_func(id, value);
    texts_[id] = value;
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_read_string_func(uint32_t id, std::string& out) {
    if (!known(id, true)) return Skeleton<D>::parameter_read_string_func(id, out);
    out = texts_[id];
    return eslapi::CADI_STATUS_OK;
  }

 private:
  // True for the id of a catalogue parameter of the accessor's kind: text
  // parameters are reached only through the text accessors, boolean and
  // integer ones only through the integer accessors.
  bool known(uint32_t id, bool text) const {
    if (id == 0 || id == 0xFFFFFFFFu) return false;
    for (const eslapi::CADIParameterInfo_t& rec : this->parameterInfos()) {
      if (rec.id != id) continue;
      if (text) return rec.dataType == eslapi::CADI_PARAM_STRING;
      return rec.dataType == eslapi::CADI_PARAM_BOOL || rec.dataType == eslapi::CADI_PARAM_INT;
    }
    return false;
  }
  PortTable ports_;
  std::map<uint32_t, int64_t> values_;
  std::map<uint32_t, std::string> texts_;
};

#define PRCMU_PLACEHOLDER(T)                                                              \
  class Component__##T final : public Placeholder<Component__##T> {                       \
   public:                                                                                \
    static constexpr const char* kClassName = "Component__" #T;                           \
    static constexpr const char* kType = #T;                                              \
    using Placeholder::Placeholder;                                                       \
  };

}  // namespace PRCMU_NMS
