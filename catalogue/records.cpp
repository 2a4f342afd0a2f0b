/*
 * Builds a type's framework records on the first request and returns the same object from then on,
 * so references stay valid and a change made through one is seen through the others.
 */
#include "catalogue/records.h"

#include <map>
#include <memory>

namespace PRCMU_NMS {
namespace catalogue {

TypeRecords& records_of(const TypeRow& t) {
  static std::map<const TypeRow*, std::unique_ptr<TypeRecords>> cache;
  // The key is the row's address, so an equal row stored elsewhere gets its own records.
  std::unique_ptr<TypeRecords>& slot = cache[&t];
  if (slot == nullptr) {
    slot = std::make_unique<TypeRecords>();
    slot->info = eslapi::CADITargetInfo_t(0, t.type, "", t.version, t.description, t.component_type);
    slot->params.reserve(t.param_count + 1);
    for (size_t i = 0; i < t.param_count; ++i) {
      const ParamRow& p = t.params[i];
      slot->params.emplace_back(param_id(p.index), p.name, static_cast<eslapi::CADIValueDataType_t>(p.type),
                                p.description, p.runtime ? 1 : 0, p.min, p.max, p.default_int, p.default_text);
    }
    slot->params.emplace_back(0, "", eslapi::CADI_PARAM_BOOL, "", 1, 0, -1, 0, "0");
    // The terminator is not counted: 3 parameters give 4 entries in params and 3 here.
    slot->info.numberOfParameters = static_cast<uint32_t>(t.param_count);
  }
  return *slot;
}

}  // namespace catalogue
}  // namespace PRCMU_NMS
