// The catalogue's records of one type as the framework carries them: the
// target description and the parameter descriptions (then the terminating
// record), built once per process from the catalogue data.  The type's
// factory publishes them and its components copy their parameter list from
// them.
#pragma once

#include <vector>

#include "catalogue/catalogue_data.h"
#include "platform/eslapi_types.h"

namespace PRCMU_NMS {
namespace catalogue {

struct TypeRecords {
  eslapi::CADITargetInfo_t info;
  std::vector<eslapi::CADIParameterInfo_t> params;  // the type's records and the terminator
  // The type's own records, without the terminator.
  size_t count() const { return params.empty() ? 0 : params.size() - 1; }
};

// A list of parameter records kept elsewhere (a type's records, which live as
// long as the process): what a component lists as its parameters.
class ParamList {
 public:
  ParamList() = default;
  ParamList(const eslapi::CADIParameterInfo_t* data, size_t size) : data_(data), size_(size) {}

  const eslapi::CADIParameterInfo_t* begin() const { return data_; }
  const eslapi::CADIParameterInfo_t* end() const { return data_ + size_; }
  const eslapi::CADIParameterInfo_t& operator[](size_t i) const { return data_[i]; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  const eslapi::CADIParameterInfo_t* data_ = nullptr;
  size_t size_ = 0;
};

TypeRecords& records_of(const TypeRow& type);

}  // namespace catalogue
}  // namespace PRCMU_NMS
