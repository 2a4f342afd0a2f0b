#include "catalogue/skeleton.h"

#include <cstring>

namespace PRCMU_NMS {
namespace skeleton_detail {

void fill_properties(std::map<std::string, std::string>& props, const catalogue::TypeSpec* type) {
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

void read_own_entry(FactoryFn own_factory, std::vector<eslapi::CADIParameterInfo_t>& out) {
  if (own_factory == nullptr) return;
  sg::ComponentFactory* f = own_factory();
  sg::TargetInfo* t = f->getTargetInfo(std::string());
  if (t != nullptr && t->parameter_count != 0 && t->parameter_info != nullptr)
    out.assign(t->parameter_info, t->parameter_info + t->parameter_count);
  f->dereference();
}

void report_child_error(const std::string& parent_path, const char* instance, const char* what) {
  zqm_tlm_message::tlm_message::global_error_report(1, "%s: sub-component '%s' %s; it is left out\n",
                                                    parent_path.c_str(), instance, what);
}

eslapi::CADIReturn_t get_parameters(const std::vector<eslapi::CADIParameterInfo_t>& list, uint32_t start,
                                    uint32_t wanted, uint32_t* count, eslapi::CADIParameterInfo_t* out) {
  if (count == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
  *count = 0;
  if (out == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
  if (wanted == 0 || start >= list.size()) return eslapi::CADI_STATUS_OK;
  uint32_t n = 0;
  for (size_t i = start; i < list.size() && n < wanted; ++i) out[n++] = list[i];
  *count = n;
  return eslapi::CADI_STATUS_OK;
}

eslapi::CADIReturn_t get_parameter_info(const std::vector<eslapi::CADIParameterInfo_t>& list, const std::string& name,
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

void apply_forced_entry(sg::Params& subset, const catalogue::FilterEntrySpec& entry, uint64_t value) {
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
  error.parameterID = 0xFFFFFFFFu;
  return proxy->CADISetParameters(1, &v, &error) == eslapi::CADI_STATUS_OK;
}

}  // namespace skeleton_detail
}  // namespace PRCMU_NMS
