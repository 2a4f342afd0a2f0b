/*
 * Factories keep a flat list of catalogue entries, each addressed by index or by dotted instance
 * path. A parent fills its list by copying the entries of its sub-factories under a longer path,
 * while a simple factory adds its single entry when first asked. Parameter filters work beside
 * this: they look up overrides by dotted name and rewrite or drop the descriptions a child shows.
 */
#include "platform/sg_factory.h"

namespace sg {

// The pointer leads into targets_, so publishing another entry may invalidate it.
TargetInfo* BasicComponentFactory::getTargetInfo(unsigned int index) {
  return index < targets_.size() ? &targets_[index] : nullptr;
}

TargetInfo* BasicComponentFactory::getTargetInfo(const std::string& path) {
  for (TargetInfo& t : targets_)
    if (t.instance_path == path) return &t;
  return nullptr;
}

// The copy is made before push_back, so an entry that already lives in targets_ survives the
// reallocation.
void BasicComponentFactory::publishTarget(const TargetInfo& entry, std::string path) {
  TargetInfo copy = entry;
  copy.instance_path = std::move(path);
  targets_.push_back(std::move(copy));
}

// With path "cpu", an entry at "l1" becomes "cpu.l1" and the sub-factory's own entry becomes
// "cpu". Asking for the count also makes a simple factory publish itself, so no earlier call is
// needed.
void BasicComponentFactory::publishComponent(ComponentFactory* sub, std::string path, bool publish_own) {
  if (sub == nullptr) return;
  for (unsigned int i = 0; i < sub->getTargetCount(); ++i) {
    TargetInfo* t = sub->getTargetInfo(i);
    if (t == nullptr) continue;
    if (!t->instance_path.empty())
      publishTarget(*t, path + "." + t->instance_path);
    else if (publish_own)
      publishTarget(*t, path);
  }
}

SimpleComponentFactory::SimpleComponentFactory(eslapi::CADITargetInfo_t* info, eslapi::CADIParameterInfo_t* params,
                                               uint32_t count, Creator creator)
    : info_(info), params_(params), count_(count), creator_(std::move(creator)) {}

// Each query calls this first, and the flag keeps the entry from being added twice. The parameter
// count is also written into the caller's info record, which must outlive the factory.
void SimpleComponentFactory::publish() {
  if (published_) return;
  info_->numberOfParameters = count_;
  TargetInfo own;
  own.info = info_;
  own.parameter_count = count_;
  own.parameter_info = params_;
  publishTarget(own, "");
  published_ = true;
}

unsigned int SimpleComponentFactory::getTargetCount() {
  publish();
  return BasicComponentFactory::getTargetCount();
}

TargetInfo* SimpleComponentFactory::getTargetInfo(unsigned int index) {
  publish();
  return BasicComponentFactory::getTargetInfo(index);
}

TargetInfo* SimpleComponentFactory::getTargetInfo(const std::string& path) {
  publish();
  return BasicComponentFactory::getTargetInfo(path);
}

// Path "a.b" and name "size" give the key "a.b.size"; an empty path gives plain "size". Reusing
// key across calls saves allocations.
const eslapi::CADIParameterInfo_t* ParameterFilter::entry_for(const std::string& path, const char* name,
                                                              std::string& key) const {
  key.assign(path);
  if (!path.empty()) key += '.';
  key += name;
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void ParameterFilter::filter(const eslapi::CADIParameterInfo_t* infos, unsigned int count, const std::string& path,
                             std::vector<eslapi::CADIParameterInfo_t>& out) const {
  std::string key;
  for (unsigned int i = 0; i < count && infos != nullptr; ++i) {
    const eslapi::CADIParameterInfo_t& rec = infos[i];
    const eslapi::CADIParameterInfo_t* entry = entry_for(path, rec.name, key);
    if (entry == nullptr) {
      out.push_back(rec);
      continue;
    }
    if (entry->id & 0xC0000000u) continue;  // forwarded or fixed: hidden
    eslapi::CADIParameterInfo_t copy = *entry;
    // The override supplies the other fields, but id and name stay those of the child's record, so
    // the description still identifies the same parameter.
    copy.id = rec.id;
    std::memcpy(copy.name, rec.name, sizeof copy.name);
    out.push_back(copy);
  }
}

// One matching entry is enough; contents are not compared, so an override equal to the original
// also counts.
bool ParameterFilter::changes(const eslapi::CADIParameterInfo_t* infos, unsigned int count,
                              const std::string& path) const {
  if (entries_.empty() || infos == nullptr) return false;
  std::string key;
  for (unsigned int i = 0; i < count; ++i)
    if (entry_for(path, infos[i].name, key) != nullptr) return true;
  return false;
}

// ref is passed by value but points at its parameter set, so the assignment changes the caller's
// set.
void ParameterFilter::override_default(Params::ParamRef ref, const std::string& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  if (it->second.dataType == eslapi::CADI_PARAM_STRING)
    ref = std::string(it->second.defaultString);
  else
    ref = it->second.defaultValue;
}

bool ParameterFilter::enforce_min_max(Params::ParamRef, const std::string&) const { return true; }
bool ParameterFilter::enforce_min_max(eslapi::CADIParameterValue_t*) const { return true; }

}  // namespace sg
