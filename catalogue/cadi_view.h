// The debug view of a component: its register table (registers bound to the
// component's member words, then the text register "ETFR"), its parameters
// bound to the component's accessors, an optional memory, the type's name and
// catalogue version, and the answer to the bypass command "GetFeatures".
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/cadi.h"

class SystemGenComponent;

namespace PRCMU_NMS {

// The component's "version" property ("" without a component).
template <class C>
const char* version_of(const C* component) {
  if (component == nullptr) return "";
  auto it = component->properties.find("version");
  return it == component->properties.end() ? "" : it->second.c_str();
}

// What the views of every type share, written once.
namespace view_detail {
// The parameter accessors of one component, reached through plain functions.
struct ParamAccessors {
  void* component;
  eslapi::CADIReturn_t (*read)(void* component, uint32_t id, int64_t* value);
  eslapi::CADIReturn_t (*write)(void* component, uint32_t id, int64_t* value);
  eslapi::CADIReturn_t (*read_string)(void* component, uint32_t id, std::string& value);
  eslapi::CADIReturn_t (*write_string)(void* component, uint32_t id, const std::string& value);
};
// Appends a parameter entry bound to the text or the integer accessors.
void add_param(std::vector<sg::CADIBase::ParamInfo>& params, const ParamAccessors& a, uint32_t id, bool text);
// Appends a register's binding to its member word.
void add_word(std::vector<sg::CADIBase::RegInfoInstanceSpecific>& instance, uint32_t* word);
// A register table entry of a listed register row.
void add_register(std::vector<sg::CADIBase::RegInfo>& table, const char* name, uint32_t offset,
                  const char* description);
// Ends a register table: the text register "ETFR", then the terminator.
void finish_register_table(std::vector<sg::CADIBase::RegInfo>& table);
// Ends the bindings: ETFR, read as the component's extended target
// features, then the terminator.
void finish_instance_table(std::vector<sg::CADIBase::RegInfoInstanceSpecific>& instance,
                           const SystemGenComponent* component);
// Ends the parameters with the terminator, hands the tables to the view and
// fills its target features.
void finish_view(sg::CADIBase& view, const std::vector<sg::CADIBase::RegInfo>& regs,
                 std::vector<sg::CADIBase::RegInfoInstanceSpecific>& instance,
                 std::vector<sg::CADIBase::ParamInfo>& params, const char* class_name, const char* version);
// The answer to "GetFeatures".
eslapi::CADIReturn_t get_features(uint32_t capacity, char* response);
}  // namespace view_detail

template <class D>
class Component_CADI : public sg::CADIBase {
 public:
  Component_CADI(D* component, sg::ComponentBase* base)
      : sg::CADIBase(component ? component->getName() : std::string(), base), component_(component) {
    if constexpr (has_memory<D>::value) {
      if (component_ != nullptr) D::add_cadi_memory(*this, component_);
    }
    const std::vector<RegInfo>& regs = register_table();
    // Per-instance bindings: each register to its member word, ETFR to its accessor.
    instance_.reserve(regs.size());
    for (const auto& r : D::rows().registers)
      if (r.listed()) view_detail::add_word(instance_, component_ ? &r.word.of(*component_) : nullptr);
    view_detail::finish_instance_table(instance_, component_);
    // Parameters in catalogue order, each bound to the text or the integer accessors.
    if (component_ != nullptr) {
      const view_detail::ParamAccessors access{
          component_,
          [](void* c, uint32_t id, int64_t* v) { return static_cast<D*>(c)->parameter_read_func(id, v); },
          [](void* c, uint32_t id, int64_t* v) { return static_cast<D*>(c)->parameter_write_func(id, v); },
          [](void* c, uint32_t id, std::string& v) { return static_cast<D*>(c)->parameter_read_string_func(id, v); },
          [](void* c, uint32_t id, const std::string& v) {
            return static_cast<D*>(c)->parameter_write_string_func(id, v);
          }};
      params_.reserve(component_->parameterInfos().size() + D::rows().params.size() + 1);
      for (const eslapi::CADIParameterInfo_t& rec : component_->parameterInfos())
        view_detail::add_param(params_, access, rec.id, rec.dataType == eslapi::CADI_PARAM_STRING);
      // A parameter the component binds that its catalogue does not publish
      // (a type whose catalogue publishes no target) still gets an entry,
      // reached through the accessors, while the list stays the catalogue's.
      for (const auto& b : D::rows().params) {
        bool listed = false;
        for (const eslapi::CADIParameterInfo_t& rec : component_->parameterInfos()) listed = listed || rec.id == b.id;
        if (listed || b.id == 0) continue;
        view_detail::add_param(params_, access, b.id, b.is_text());
      }
    }
    view_detail::finish_view(*this, regs, instance_, params_, D::kClassName,
                             version_of(component_));
  }

  ~Component_CADI() override = default;

  eslapi::CADIReturn_t CADIXfaceBypass(uint32_t length, const char* command, uint32_t capacity,
                                       char* response) override {
    if (command == nullptr || length == 0) return eslapi::CADI_STATUS_IllegalArgument;
    if (!is_get_features(length, command))
      return sg::CADIBase::CADIXfaceBypass(length, command, capacity, response);
    return view_detail::get_features(capacity, response);
  }

  int GetExtendedTargetFeatures(unsigned int, std::string& text, bool) {
    text = component_ ? component_->getExtendedTargetFeatures() : std::string();
    return 0;
  }

  D* component() const { return component_; }

  // The register table of the type, built once per process.
  static const std::vector<RegInfo>& register_table() {
    static const std::vector<RegInfo> table = [] {
      std::vector<RegInfo> t;
      t.reserve(D::rows().registers.size() + 2);
      for (const auto& r : D::rows().registers)
        if (r.listed()) view_detail::add_register(t, r.name, r.offset, r.description);
      view_detail::finish_register_table(t);
      return t;
    }();
    return table;
  }

 private:
  template <class T, class = void>
  struct has_memory : std::false_type {};
  template <class T>
  struct has_memory<T, std::void_t<decltype(T::add_cadi_memory(std::declval<Component_CADI<T>&>(),
                                                                std::declval<T*>()))>> : std::true_type {};

  // "GetFeatures" alone (IsBypassCommand wants arguments after the name) or
  // followed by arguments.
  static bool is_get_features(uint32_t length, const char* command) {
    static const char kName[] = "GetFeatures";
    return sg::CADIBase::IsBypassCommand(length, command, kName) ||
           (length >= sizeof kName && std::strncmp(command, kName, sizeof kName) == 0);
  }

  D* component_;
  std::vector<RegInfoInstanceSpecific> instance_;
  std::vector<ParamInfo> params_;
};

}  // namespace PRCMU_NMS
