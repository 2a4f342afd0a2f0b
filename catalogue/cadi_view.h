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

namespace PRCMU_NMS {

// The component's "version" property ("" without a component).
template <class C>
const char* version_of(const C* component) {
  if (component == nullptr) return "";
  auto it = component->properties.find("version");
  return it == component->properties.end() ? "" : it->second.c_str();
}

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
    for (const auto& r : D::rows().registers) {
      if (!r.listed()) continue;
      RegInfoInstanceSpecific inst;
      inst.value = component_ ? &r.word.of(*component_) : nullptr;
      instance_.push_back(inst);
    }
    RegInfoInstanceSpecific etfr;
    etfr.readString = [this](unsigned n, std::string& text, bool side) {
      return GetExtendedTargetFeatures(n, text, side);
    };
    instance_.push_back(etfr);
    instance_.push_back(RegInfoInstanceSpecific{});
    // Parameters in catalogue order, each bound to the text or the integer accessors.
    if (component_ != nullptr) {
      auto add_param = [this](uint32_t param_id, bool text) {
        ParamInfo p;
        p.id = param_id;
        D* c = component_;
        if (text) {
          p.readString = [c](uint32_t id, std::string& v) { return c->parameter_read_string_func(id, v); };
          p.writeString = [c](uint32_t id, const std::string& v) { return c->parameter_write_string_func(id, v); };
        } else {
          p.read = [c](uint32_t id, int64_t* v) { return c->parameter_read_func(id, v); };
          p.write = [c](uint32_t id, int64_t* v) { return c->parameter_write_func(id, v); };
        }
        params_.push_back(std::move(p));
      };
      params_.reserve(component_->parameterInfos().size() + D::rows().params.size() + 1);
      for (const eslapi::CADIParameterInfo_t& rec : component_->parameterInfos())
        add_param(rec.id, rec.dataType == eslapi::CADI_PARAM_STRING);
      // A parameter the component binds that its catalogue does not publish
      // (a type whose catalogue publishes no target) still gets an entry,
      // reached through the accessors, while the list stays the catalogue's.
      for (const auto& b : D::rows().params) {
        bool listed = false;
        for (const eslapi::CADIParameterInfo_t& rec : component_->parameterInfos()) listed = listed || rec.id == b.id;
        if (listed || b.id == 0) continue;
        add_param(b.id, b.is_text());
      }
    }
    params_.push_back(ParamInfo{});
    construct(regs.data(), static_cast<uint32_t>(regs.size() - 1), instance_.data(),
              static_cast<uint32_t>(instance_.size()), params_.data(), static_cast<uint32_t>(params_.size()));
    eslapi::CADITargetFeatures_t& f = targetFeatures();
    static const char kPrefix[] = "Component__";
    const char* name = D::kClassName;
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0) name += sizeof kPrefix - 1;
    eslapi::copy_text(f.targetName, name);
    eslapi::copy_text(f.targetVersion, version_of(component_));
    f.extendedTargetFeaturesRegNum = regs[regs.size() - 2].regNumber;
    f.hasExtendedTargetFeatures = true;
  }

  ~Component_CADI() override = default;

  eslapi::CADIReturn_t CADIXfaceBypass(uint32_t length, const char* command, uint32_t capacity,
                                       char* response) override {
    if (command == nullptr || length == 0) return eslapi::CADI_STATUS_IllegalArgument;
    if (!is_get_features(length, command))
      return sg::CADIBase::CADIXfaceBypass(length, command, capacity, response);
    if (capacity == 0 || response == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    static const char kAnswer[] = "::MAXVIEWGEN:";
    const size_t n = std::min<size_t>(capacity - 1, sizeof kAnswer - 1);
    // The rest of the caller's buffer is zero-filled, so that no byte of it
    // is left as it was.
    std::memset(response, 0, capacity);
    std::memcpy(response, kAnswer, n);
    return eslapi::CADI_STATUS_OK;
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
      for (const auto& r : D::rows().registers) {
        if (!r.listed()) continue;
        RegInfo info;
        info.name = r.name;
        info.group = "Default";
        info.regNumber = r.offset;
        info.bitsWide = 32;
        info.description = r.description;
        t.push_back(info);
      }
      RegInfo etfr;
      etfr.name = "ETFR";
      etfr.group = "ExtendedTargetFeatureRegisterGroup";
      etfr.description = "Extended Target Features";
      etfr.bitsWide = 0;
      etfr.display = eslapi::CADI_REGTYPE_STRING;
      etfr.attribute = eslapi::CADI_REG_READ_ONLY;
      etfr.hasSideEffects = true;
      etfr.isPseudoRegisterGroup = true;
      etfr.regNumber = t.empty() ? 0 : t.front().regNumber + 1;
      t.push_back(etfr);
      t.push_back(RegInfo{nullptr, nullptr});  // terminator: empty group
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
