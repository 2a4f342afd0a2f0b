#include "catalogue/filters.h"

#include <vector>

namespace PRCMU_NMS {
namespace {
const catalogue::FilterRow& lookup(const char* name) {
  static const catalogue::FilterRow empty{"", "", "", "", nullptr, 0};
  const catalogue::FilterRow* s = catalogue::find_filter(name);
  return s ? *s : empty;
}
}  // namespace

DataParameterFilter::DataParameterFilter(const char* name) : DataParameterFilter(lookup(name)) {}

DataParameterFilter::DataParameterFilter(const catalogue::FilterRow& row) : row_(&row) {
  for (size_t i = 0; i < row_->entry_count; ++i) {
    const catalogue::FilterEntryRow& e = row_->entries[i];
    const auto record = [&e] {
      return eslapi::CADIParameterInfo_t(e.id, e.name, static_cast<eslapi::CADIValueDataType_t>(e.type), e.description,
                                         e.runtime ? 1 : 0, catalogue::kMin64, catalogue::kMax64, e.default_int,
                                         e.default_text);
    };
    // A later entry of the same name wins.
    auto made = entries_.try_emplace(e.name, record());
    if (!made.second) made.first->second = record();
  }
}

const DataParameterFilter* shared_filter(const std::string& name) {
  // Each filter is made on first use and kept: filters are read-only views of
  // the catalogue, so every parent that publishes or builds a child through
  // one shares it.
  static std::vector<std::unique_ptr<DataParameterFilter>> made(catalogue::kFilterCount);
  const catalogue::FilterRow* row = catalogue::find_filter(name);
  if (row == nullptr) return nullptr;
  std::unique_ptr<DataParameterFilter>& slot = made[static_cast<size_t>(row - catalogue::kFilters)];
  if (slot == nullptr) slot = std::make_unique<DataParameterFilter>(*row);
  return slot.get();
}

}  // namespace PRCMU_NMS
