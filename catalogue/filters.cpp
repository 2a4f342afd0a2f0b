#include "catalogue/filters.h"

#include <map>

namespace PRCMU_NMS {
namespace {
const catalogue::FilterRow& lookup(const char* name) {
  static const catalogue::FilterRow empty{"", "", "", "", nullptr, 0};
  const catalogue::FilterRow* s = catalogue::find_filter(name);
  return s ? *s : empty;
}

using Maker = std::unique_ptr<DataParameterFilter> (*)();
template <class F>
std::unique_ptr<DataParameterFilter> make() {
  return std::make_unique<F>();
}
}  // namespace

DataParameterFilter::DataParameterFilter(const char* name) : row_(&lookup(name)) {
  for (size_t i = 0; i < row_->entry_count; ++i) {
    const catalogue::FilterEntryRow& e = row_->entries[i];
    entries_[e.name] = eslapi::CADIParameterInfo_t(e.id, e.name, static_cast<eslapi::CADIValueDataType_t>(e.type),
                                                   e.description, e.runtime ? 1 : 0, catalogue::kMin64,
                                                   catalogue::kMax64, e.default_int, e.default_text);
  }
}

std::unique_ptr<DataParameterFilter> make_filter(const std::string& name) {
  static const std::map<std::string, Maker> makers = {
#define PRCMU_FILTER_MAKER(n) {#n, &make<ParameterFilter_##n>},
      PRCMU_FILTER_LIST(PRCMU_FILTER_MAKER)
#undef PRCMU_FILTER_MAKER
  };
  auto it = makers.find(name);
  return it == makers.end() ? nullptr : it->second();
}

}  // namespace PRCMU_NMS
