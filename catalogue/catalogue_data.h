// The model's catalogue as plain data: the global parameter index, every
// component type's target record, parameters and sub-components, and the
// parameter filters.  This is the one source of every parameter's id, type,
// default, range and description; factories publish from it and components
// read their defaults from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace PRCMU_NMS {
namespace catalogue {

// Data type codes of a parameter record.
enum : int { kText = 1, kBool = 2, kInt = 3 };

constexpr int64_t kMin64 = INT64_MIN;
constexpr int64_t kMax64 = INT64_MAX;

constexpr uint32_t kParamIdBase = 0x10000000u;
constexpr uint32_t kForwardedBit = 0x40000000u;  // filter entry: parent forwards one of its own
constexpr uint32_t kFixedBit = 0x80000000u;      // filter entry: parent fixes a constant

constexpr uint32_t param_id(uint32_t index) { return kParamIdBase | index; }

// The global parameter index: names 0..52.
constexpr size_t kGlobalParamCount = 53;
extern const char* const kGlobalParamNames[kGlobalParamCount];
// Index of a name in the global index, or -1.
int global_param_index(const std::string& name);

struct ParamRow {
  const char* name;
  uint32_t index;  // global index; id = 0x10000000 | index
  int type;        // kText, kBool, kInt
  const char* description;
  bool runtime;
  int64_t min;
  int64_t max;
  int64_t default_int;
  const char* default_text;
};

struct SubComponentRow {
  const char* instance;
  const char* type;    // model type name, or a platform type ("PVBusSlave", ...) or "M4_HUB"
  const char* filter;  // filter class name without the "ParameterFilter_" prefix, or nullptr
};

struct TypeRow {
  const char* type;  // type name, e.g. "STUB_FM"
  bool publishes;    // false for comparator and OrGate8: the factory lists nothing
  const char* version;
  const char* description;
  const char* component_type;
  const ParamRow* params;
  size_t param_count;
  const SubComponentRow* subs;  // publishing order
  size_t sub_count;
  // Property values that differ from the target texts / common values.
  const char* documentation_file;  // "" for most
  const char* factory_namespace;   // "PRCMU_NMS" for PRCMU, "" elsewhere
  const char* has_cadi;            // "1", or "0" for comparator and OrGate8
};

// All 30 model types, in the order of the factory table.
extern const TypeRow kTypes[];
extern const size_t kTypeCount;
const TypeRow* find_type(const std::string& type);

// What a parent gives a child for one filter entry when it creates the child.
enum class FilterAction {
  Redefault,  // bits 31,30 = 0,0: published with the entry's record; default written if user gave none
  Forward,    // bit 30: parent writes one of its own parameters
  Fix,        // bit 31: parent writes a constant
};

// How the forwarded or fixed value is written into the child's parameter set.
enum class ValueKind { U32, U64, Bool };

struct FilterEntryRow {
  const char* name;   // parameter name (map key)
  uint32_t id;        // with the flag bits of its kind
  int type;           // kText, kBool, kInt
  const char* description;
  bool runtime;
  int64_t default_int;
  const char* default_text;
  FilterAction action;
  ValueKind kind;            // for Forward and Fix
  uint64_t fixed_value;      // for Fix
  const char* parent_param;  // for Forward: the parent's own parameter whose value is written
};

struct FilterRow {
  const char* name;  // class name without "ParameterFilter_", e.g. "busslave_of_PVBusSlave_to_PWL"
  const char* parent_type;
  const char* child_instance;
  const char* child_type;
  const FilterEntryRow* entries;
  size_t entry_count;
};

extern const FilterRow kFilters[];
extern const size_t kFilterCount;  // 67
const FilterRow* find_filter(const std::string& name);

}  // namespace catalogue
}  // namespace PRCMU_NMS
