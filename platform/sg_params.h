// Construction parameters: a set of named values, kept as text.  Integers are
// stored in decimal, flags as "true"/"false"; readers convert the text
// (SystemGenComponent::GetParameterValue).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

namespace sg {

class Params {
 public:
  class ParamRef {
   public:
    ParamRef(Params* params, std::string name) : params_(params), name_(std::move(name)) {}
    ParamRef& operator=(const std::string& text);
    ParamRef& operator=(const char* text) { return *this = std::string(text ? text : ""); }
    ParamRef& operator=(bool flag);
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    ParamRef& operator=(T value) {
      return *this = std::to_string(value);
    }
    const std::string& name() const { return name_; }
    // Presence test, as ConstParamRef::get_value.
    bool get_value(std::string* out = nullptr) const;

   private:
    Params* params_;
    std::string name_;
  };

  class ConstParamRef {
   public:
    ConstParamRef(const Params* params, std::string name) : params_(params), name_(std::move(name)) {}
    // True when the set holds a value under the name; copies it to *out when given.
    bool get_value(std::string* out = nullptr) const;
    const std::string& name() const { return name_; }

   private:
    const Params* params_;
    std::string name_;
  };

  Params() = default;

  ParamRef operator[](const std::string& name) { return ParamRef(this, name); }
  ConstParamRef operator[](const std::string& name) const { return ConstParamRef(this, name); }

  // The parameters named "<instance>.<rest>", with the prefix removed.
  Params getParamsFor(const std::string& instance) const;

  void set(const std::string& name, const std::string& text) { values_[name] = text; }
  bool has(const std::string& name) const { return values_.count(name) != 0; }
  // Null when absent.
  const std::string* find(const std::string& name) const;
  void erase(const std::string& name) { values_.erase(name); }
  const std::map<std::string, std::string>& values() const { return values_; }
  bool empty() const { return values_.empty(); }

 private:
  std::map<std::string, std::string> values_;
};

// Text to integer as parameters are written: "0x" hexadecimal, leading "0"
// octal, otherwise decimal, an optional leading '-', and "true"/"false".
// Returns false when the text is none of these.
bool parse_param_int(const std::string& text, int64_t* out);

}  // namespace sg
