/*
 * Builds the tables behind a component's debug view in plain functions, so the class template only
 * has to loop over its rows. Registers, bindings and parameters are appended one at a time; the
 * two table finishers then add ETFR and a terminator, and finish_view closes the parameters and
 * passes the vectors' data pointers to the view. The register table and the bindings have to
 * follow the same row order, and the tables must be complete before finish_view runs.
 */
#include "catalogue/cadi_view.h"

#include <algorithm>
#include <cstring>

#include "platform/sg_component.h"

namespace PRCMU_NMS {
namespace view_detail {

// The lambdas copy the component pointer and the function pointers, so the accessor struct may be
// a short-lived local, but the component must outlive the entry.
void add_param(std::vector<sg::CADIBase::ParamInfo>& params, const ParamAccessors& a, uint32_t id, bool text) {
  sg::CADIBase::ParamInfo p;
  p.id = id;
  void* c = a.component;
  if (text) {
    auto read = a.read_string;
    auto write = a.write_string;
    p.readString = [c, read](uint32_t i, std::string& v) { return read(c, i, v); };
    p.writeString = [c, write](uint32_t i, const std::string& v) { return write(c, i, v); };
  } else {
    auto read = a.read;
    auto write = a.write;
    p.read = [c, read](uint32_t i, int64_t* v) { return read(c, i, v); };
    p.write = [c, write](uint32_t i, int64_t* v) { return write(c, i, v); };
  }
  params.push_back(std::move(p));
}

void add_word(std::vector<sg::CADIBase::RegInfoInstanceSpecific>& instance, uint32_t* word) {
  sg::CADIBase::RegInfoInstanceSpecific inst;
  inst.value = word;
  instance.push_back(inst);
}

void add_register(std::vector<sg::CADIBase::RegInfo>& table, const char* name, uint32_t offset,
                  const char* description) {
  sg::CADIBase::RegInfo info;
  info.name = name;
  info.group = "Default";
  info.regNumber = offset;
  info.bitsWide = 32;
  info.description = description;
  table.push_back(info);
}

// ETFR is numbered one above the first register: 1 when the table starts at offset 0, and 0 when
// no register is listed.
void finish_register_table(std::vector<sg::CADIBase::RegInfo>& t) {
  sg::CADIBase::RegInfo etfr;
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
  t.push_back(sg::CADIBase::RegInfo{nullptr, nullptr});  // terminator: empty group
}

void finish_instance_table(std::vector<sg::CADIBase::RegInfoInstanceSpecific>& instance,
                           const SystemGenComponent* component) {
  sg::CADIBase::RegInfoInstanceSpecific etfr;
  etfr.readString = [component](unsigned, std::string& text, bool) {
    text = component ? component->getExtendedTargetFeatures() : std::string();
    return 0;
  };
  instance.push_back(etfr);
  instance.push_back(sg::CADIBase::RegInfoInstanceSpecific{});
}

// The register count leaves the terminator out, while the binding and parameter counts include
// theirs: two listed registers make four table entries, passed as 3 and 4.
void finish_view(sg::CADIBase& view, const std::vector<sg::CADIBase::RegInfo>& regs,
                 std::vector<sg::CADIBase::RegInfoInstanceSpecific>& instance,
                 std::vector<sg::CADIBase::ParamInfo>& params, const char* class_name, const char* version) {
  params.push_back(sg::CADIBase::ParamInfo{});
  view.construct(regs.data(), static_cast<uint32_t>(regs.size() - 1), instance.data(),
                 static_cast<uint32_t>(instance.size()), params.data(), static_cast<uint32_t>(params.size()));
  eslapi::CADITargetFeatures_t& f = view.targetFeatures();
  static const char kPrefix[] = "Component__";
  const char* name = class_name;
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0) name += sizeof kPrefix - 1;
  eslapi::copy_text(f.targetName, name);
  eslapi::copy_text(f.targetVersion, version);
  // Second from the end is ETFR, which holds only after finish_register_table has run.
  f.extendedTargetFeaturesRegNum = regs[regs.size() - 2].regNumber;
  f.hasExtendedTargetFeatures = true;
}

// At most capacity - 1 characters are copied, so the zero fill leaves a terminator: a capacity of
// 5 yields "::MA".
eslapi::CADIReturn_t get_features(uint32_t capacity, char* response) {
  if (capacity == 0 || response == nullptr) return eslapi::CADI_STATUS_IllegalArgument;
  static const char kAnswer[] = "::MAXVIEWGEN:";
  const size_t n = std::min<size_t>(capacity - 1, sizeof kAnswer - 1);
  // The rest of the caller's buffer is zero-filled, so that no byte of it
  // is left as it was.
  std::memset(response, 0, capacity);
  std::memcpy(response, kAnswer, n);
  return eslapi::CADI_STATUS_OK;
}

}  // namespace view_detail
}  // namespace PRCMU_NMS
