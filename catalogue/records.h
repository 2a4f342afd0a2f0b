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

TypeRecords& records_of(const TypeRow& type);

}  // namespace catalogue
}  // namespace PRCMU_NMS
