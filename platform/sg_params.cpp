/*
 * Parameters live in a sorted map of text. The reference classes hold a set pointer and a name,
 * not a value, so assigning writes through to the map and the set must outlive them. Number
 * parsing is separate and happens when a reader asks.
 */
#include "platform/sg_params.h"

#include <cerrno>
#include <cstdlib>

namespace sg {

Params::ParamRef& Params::ParamRef::operator=(const std::string& text) {
  params_->values_[name_] = text;
  return *this;
}

Params::ParamRef& Params::ParamRef::operator=(bool flag) { return *this = std::string(flag ? "true" : "false"); }

// Goes through the const reference so that testing for a value never creates one.
bool Params::ParamRef::get_value(std::string* out) const { return ConstParamRef(params_, name_).get_value(out); }

bool Params::ConstParamRef::get_value(std::string* out) const {
  const std::string* v = params_->find(name_);
  if (v == nullptr) return false;
  if (out != nullptr) *out = *v;
  return true;
}

// Names with the same prefix are adjacent in the map, so the loop can stop at the first other
// name. For "cpu", the key "cpu.l1.size" becomes "l1.size", and "cpu2.x" is left out.
Params Params::getParamsFor(const std::string& instance) const {
  Params sub;
  const std::string prefix = instance + ".";
  for (auto it = values_.lower_bound(prefix); it != values_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    sub.values_[it->first.substr(prefix.size())] = it->second;
  }
  return sub;
}

const std::string* Params::find(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

// "-0x10" gives -16 and "010" gives 8, while "08" and "0x" are refused. On failure *out is left
// untouched.
bool parse_param_int(const std::string& text, int64_t* out) {
  if (text == "true") { *out = 1; return true; }
  if (text == "false") { *out = 0; return true; }
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return false;
  int base = 10;
  if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
    if (i >= text.size()) return false;
  } else if (text.size() > i + 1 && text[i] == '0') {
    base = 8;
  }
  const char* start = text.c_str() + i;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it, so an old ERANGE would otherwise reject
  // a good number.
  errno = 0;
  unsigned long long magnitude = std::strtoull(start, &end, base);
  if (end == start || *end != '\0' || errno == ERANGE || *start == '-' || *start == '+') return false;
  // Values up to 2^64-1 are accepted and kept as their two's-complement bits,
  // so that unsigned 64-bit parameters given in hexadecimal survive.
  uint64_t bits = negative ? (0 - static_cast<uint64_t>(magnitude)) : static_cast<uint64_t>(magnitude);
  *out = static_cast<int64_t>(bits);
  return true;
}

}  // namespace sg
