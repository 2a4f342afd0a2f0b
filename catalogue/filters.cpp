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

const DataParameterFilter* shared_filter(const std::string& name) {
  static const std::map<std::string, Maker, std::less<>> makers = {
#define PRCMU_FILTER_MAKER(n) {#n, &make<ParameterFilter_##n>},
      PRCMU_FILTER_LIST(PRCMU_FILTER_MAKER)
#undef PRCMU_FILTER_MAKER
  };
  // Each filter is made on first use and kept: filters are read-only views of
  // the catalogue, so every parent that publishes or builds a child through
  // one shares it.
  static std::map<std::string, std::unique_ptr<DataParameterFilter>, std::less<>> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second.get();
  auto maker = makers.find(name);
  if (maker == makers.end()) return nullptr;
  return made.emplace(name, maker->second()).first->second.get();
}

}  // namespace PRCMU_NMS
