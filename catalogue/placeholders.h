// Component types whose behaviour is not modelled yet.  Each stands on the
// shared skeleton with its catalogue entry (properties, parameter list) and
// publishes no ports of its own.
#pragma once

#include <map>
#include <string>

#include "catalogue/skeleton.h"

namespace PRCMU_NMS {

template <class D>
class Placeholder : public Skeleton<D> {
 public:
  using Skeleton<D>::Skeleton;

  static const ComponentRows<D>& rows() {
    static const ComponentRows<D> r(D::kType);
    return r;
  }

  // The catalogue's parameters are kept by id until the type is modelled.
  uint32_t paramNameToParamAccessFuncID(const std::string& name) const override {
    uint32_t id = name.empty() ? 0xFFFFFFFFu : 0u;
    for (const eslapi::CADIParameterInfo_t& rec : this->parameterInfos())
      if (name == rec.name) id = rec.id;
    return id;
  }
  eslapi::CADIReturn_t parameter_write_func(uint32_t id, const int64_t* value) override {
    if (value == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    if (!known(id, false)) return Skeleton<D>::parameter_write_func(id, value);
    values_[id] = *value;
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_read_func(uint32_t id, int64_t* out) override {
    if (out == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
    if (!known(id, false)) return Skeleton<D>::parameter_read_func(id, out);
    *out = values_[id];
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_write_string_func(uint32_t id, const std::string& value) override {
    if (!known(id, true)) return Skeleton<D>::parameter_write_string_func(id, value);
    texts_[id] = value;
    return eslapi::CADI_STATUS_OK;
  }
  eslapi::CADIReturn_t parameter_read_string_func(uint32_t id, std::string& out) override {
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
  std::map<uint32_t, int64_t> values_;
  std::map<uint32_t, std::string> texts_;
};

// Declares the placeholder class of a type that is not modelled yet.
#define PRCMU_PLACEHOLDER(T)                                                              \
  namespace PRCMU_NMS {                                                                   \
  class Component__##T final : public Placeholder<Component__##T> {                       \
   public:                                                                                \
    static constexpr const char* kClassName = "Component__" #T;                           \
    static constexpr const char* kType = #T;                                              \
    static constexpr bool kPlaceholder = true;                                            \
    using Placeholder::Placeholder;                                                       \
  };                                                                                      \
  }

}  // namespace PRCMU_NMS
