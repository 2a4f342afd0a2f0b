/*
 * Supplies the parts of a component's construction and parameter access that do not depend on the
 * component's class, so the Skeleton template can hand them plain rows, lists and ports. During
 * construct() the property map is filled first, then ports are made, published and joined through
 * decoder windows. After that the parameter helpers answer debug queries from the catalogue list
 * and pass writes on to a child through its proxy. Apart from a cache of property maps kept per
 * catalogue row, the functions hold no state and work on what the caller passes in.
 */
#include "catalogue/skeleton.h"

#include <cstring>

#include "catalogue/protocols_inhouse.h"
#include "platform/pv_protocols.h"
#include "platform/timing.h"

namespace PRCMU_NMS {

// The caller owns the returned port. A value outside the listed protocols falls past the switch
// and gives null.
std::unique_ptr<sg::Port> make_protocol_port(PortProto p) {
  switch (p) {
    case PortProto::Signal: return std::make_unique<PRCMU__Signal>();
    case PortProto::Value: return std::make_unique<PRCMU__Value>();
    case PortProto::Value_64: return std::make_unique<PRCMU__Value_64>();
    case PortProto::Frequency: return std::make_unique<PRCMU__Frequency>();
    case PortProto::Voltage: return std::make_unique<PRCMU__Voltage>();
    case PortProto::ClockSignal: return std::make_unique<PRCMU__ClockSignal>();
    case PortProto::PVBus: return std::make_unique<PRCMU__PVBus>();
    case PortProto::TZSwitchControl: return std::make_unique<PRCMU__TZSwitchControl>();
    case PortProto::TAC: return std::make_unique<PRCMU__TAC>();
    case PortProto::tlm_frequency: return std::make_unique<PRCMU__tlm_frequency>();
  }
  return nullptr;
}

namespace {
// The protocol classes may differ in size, so stepping from one element to the next needs the
// concrete type P. This class keeps that type behind the PortBlock interface, and destroying the
// block destroys all its ports at once.
template <class P>
class Block final : public PortBlock {
 public:
  explicit Block(unsigned count) : ports_(new P[count]) {}
  // There is no range check: i must be below the count given at construction. The pointer stays
  // owned by the block and is valid only as long as the block lives.
  sg::Port* at(unsigned i) override { return &ports_[i]; }

 private:
  std::unique_ptr<P[]> ports_;
};
}  // namespace

std::unique_ptr<PortBlock> make_protocol_ports(PortProto p, unsigned count) {
  switch (p) {
    case PortProto::Signal: return std::make_unique<Block<PRCMU__Signal>>(count);
    case PortProto::Value: return std::make_unique<Block<PRCMU__Value>>(count);
    case PortProto::Value_64: return std::make_unique<Block<PRCMU__Value_64>>(count);
    case PortProto::Frequency: return std::make_unique<Block<PRCMU__Frequency>>(count);
    case PortProto::Voltage: return std::make_unique<Block<PRCMU__Voltage>>(count);
    case PortProto::ClockSignal: return std::make_unique<Block<PRCMU__ClockSignal>>(count);
    case PortProto::PVBus: return std::make_unique<Block<PRCMU__PVBus>>(count);
    case PortProto::TZSwitchControl: return std::make_unique<Block<PRCMU__TZSwitchControl>>(count);
    case PortProto::TAC: return std::make_unique<Block<PRCMU__TAC>>(count);
    case PortProto::tlm_frequency: return std::make_unique<Block<PRCMU__tlm_frequency>>(count);
  }
  return nullptr;
}

namespace skeleton_detail {

namespace {
// A null type means there is no catalogue entry: the entry's fields become empty strings, except
// has_cadi, which becomes "1". Keys already in the map are overwritten and other keys are kept.
void write_properties(std::map<std::string, std::string>& props, const catalogue::TypeRow* type) {
  const bool own_entry = type != nullptr;
  props["component_name"] = "";
  props["component_type"] = own_entry ? type->component_type : "";
  props["debugger_name"] = "";
  props["debugger_start_command"] = "";
  props["default_view"] = "auto";
  props["description"] = own_entry ? type->description : "";
  props["documentation_file"] = own_entry ? type->documentation_file : "";
  props["dso_safe"] = "1";
  props["executes_software"] = "0";
  props["expose_extern_sub_component_cadi"] = "1";
  props["factory_namespace"] = own_entry ? type->factory_namespace : "";
  props["has_cadi"] = own_entry ? type->has_cadi : "1";
  props["has_implicit_clk_in"] = "1";
  props["hidden"] = "0";
  props["icon_file"] = "";
  props["ip_provider"] = "";
  props["is_single_stepped"] = "0";
  props["loadfile_extension"] = "";
  props["small_icon_file"] = "";
  props["variant"] = "";
  props["version"] = own_entry ? type->version : "";
}
}  // namespace

// A map that already has entries is written key by key, so its extra keys survive; an empty one is
// replaced by a copy of the cached map. The cache is keyed by the row's address, so a row changed
// after its first use would still yield the old values.
void fill_properties(std::map<std::string, std::string>& props, const catalogue::TypeRow* type) {
  if (!props.empty()) {
    write_properties(props, type);
    return;
  }
  // The map of a type is made once and copied, which takes no lookups.
  static std::map<const catalogue::TypeRow*, std::map<std::string, std::string>> made;
  // The lookup inserts an empty map on first use, and that emptiness is the sign to fill it. Null
  // is a valid key too and gets its own map of defaults.
  std::map<std::string, std::string>& proto = made[type];
  if (proto.empty()) write_properties(proto, type);
  props = proto;
}

void report_child_error(const std::string& parent_path, const char* instance, const char* what) {
  zqm_tlm_message::tlm_message::global_error_report(1, "%s: sub-component '%s' %s; it is left out\n",
                                                    parent_path.c_str(), instance, what);
}

// Copies one page of the list. With 5 parameters, start 3 and wanted 10, entries 3 and 4 are
// copied and *count becomes 2.
eslapi::CADIReturn_t get_parameters(catalogue::ParamList list, uint32_t start,
                                    uint32_t wanted, uint32_t* count, eslapi::CADIParameterInfo_t* out) {
  if (count == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
  *count = 0;
  if (out == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
  // A start at or past the end is not an error: the caller gets OK with a count of 0, which can
  // end a paging loop.
  if (wanted == 0 || start >= list.size()) return eslapi::CADI_STATUS_OK;
  uint32_t n = 0;
  for (size_t i = start; i < list.size() && n < wanted; ++i) out[n++] = list[i];
  *count = n;
  return eslapi::CADI_STATUS_OK;
}

// The first entry with the name wins, and *out is left untouched when none matches.
eslapi::CADIReturn_t get_parameter_info(catalogue::ParamList list, const std::string& name,
                                        eslapi::CADIParameterInfo_t* out) {
  if (out == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
  for (const eslapi::CADIParameterInfo_t& rec : list) {
    if (name == rec.name) {
      *out = rec;
      return eslapi::CADI_STATUS_OK;
    }
  }
  return eslapi::CADI_STATUS_GeneralError;
}

// The forced value travels as 64 bits, and the kind picks the C++ type assigned to the subset. U32
// keeps the low 32 bits, so 0x100000002 becomes 2, while Bool turns any nonzero value into true.
void apply_forced_entry(sg::Params& subset, const catalogue::FilterEntryRow& entry, uint64_t value) {
  switch (entry.kind) {
    case catalogue::ValueKind::U32:
      subset[entry.name] = static_cast<uint32_t>(value);
      break;
    case catalogue::ValueKind::U64:
      subset[entry.name] = value;
      break;
    case catalogue::ValueKind::Bool:
      subset[entry.name] = value != 0;
      break;
  }
}

// Works in two steps, since a write needs an id: the proxy first resolves the name to an id and
// data type, then takes the value. False covers a missing proxy, an unknown name and a refused
// write alike.
bool forward_parameter_to_subcomponent(CADIParameterProxy* proxy, const char* name, int64_t value, const char* text) {
  if (proxy == nullptr) return false;
  eslapi::CADIParameterInfo_t info;
  if (proxy->CADIGetParameterInfo(name ? name : "", &info) != eslapi::CADI_STATUS_OK) return false;
  eslapi::CADIParameterValue_t v;
  v.parameterID = info.id;
  v.dataType = info.dataType;
  v.intValue = value;
  std::strncpy(v.stringValue, text ? text : "", sizeof v.stringValue - 1);
  eslapi::CADIFactoryErrorMessage_t error;
  error.errorCode = 0;
  // The same id that Skeleton's accessors treat as no parameter.
  error.parameterID = 0xFFFFFFFFu;
  return proxy->CADISetParameters(1, &v, &error) == eslapi::CADI_STATUS_OK;
}

void publish_elements(sg::ComponentWithPorts& owner, const char* name, sg::PortDirection direction, bool array,
                      sg::Port* const* elements, size_t count) {
  const bool slave = direction == sg::PortDirection::Slave;
  const std::string_view name_view(name);
  if (array) {
    // The whole array goes over in one call, null elements included, so positions match those of
    // the port row.
    owner.publishPortArray(name_view, direction, elements, count);
    return;
  }
  for (size_t k = 0; k < count; ++k) {
    if (elements[k] == nullptr) continue;
    sg::Port& p = *elements[k];
    slave ? owner.publishSlavePort(name_view, p) : owner.publishMasterPort(name_view, p);
  }
}

// The window's master port is handed out by the decoder's mapRange, reached
// through a temporary port joined to the decoder's pvbus_m_range.
void lay_window(const std::string& owner_name, sg::Port* range, const WindowRow& w, sg::Port* target,
                const char* control) {
  // This port lives only for the duration of the call, so it has to be detached from range before
  // the function returns.
  PRCMU__Builtin__AddressablePortProtocol temporary;
  temporary.setDebugName(control != nullptr ? owner_name + "." + control
                                            : owner_name + "." + w.decoder + ".pvbus_m_range(laying windows)");
  if (!temporary.connectTo(range)) return;
  sg::Port* window = temporary.mapRange(w.first, w.last, w.target_first, w.target_last);
  temporary.disconnectFrom(range);
  // The window port outlives the temporary connection and is joined only after it is undone. With
  // a null target the range is still mapped, but its port stays unconnected.
  if (window != nullptr && target != nullptr) window->connectTo(target);
}

// Only writes the trace line; the calling accessor chooses the status it returns. An id of 0x1f
// prints as 0x0000001f.
void report_undefined_id(const sg::ComponentBase* source, const char* class_name, const char* accessor, uint32_t id) {
  trace(source, "error: %s::%s: undefined parameter id '0x%08x'\n", class_name, accessor, id);
}

}  // namespace skeleton_detail
}  // namespace PRCMU_NMS
