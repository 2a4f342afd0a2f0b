// Component factories, catalogue entries and parameter filters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/eslapi_types.h"
#include "platform/sg_params.h"

namespace sg {

class ComponentBase;
class SimulationContext;

// One catalogue entry: the target description, its parameter descriptions
// and the instance path below the factory's own component ("" for itself).
struct TargetInfo {
  eslapi::CADITargetInfo_t* info = nullptr;
  uint32_t parameter_count = 0;
  eslapi::CADIParameterInfo_t* parameter_info = nullptr;
  std::string instance_path;
  // Keeps alive records made for this entry (copies made when a parent
  // publishes a child through a parameter filter); shared by every copy of the
  // entry, so the records live as long as some list holds the entry.
  std::shared_ptr<void> storage;
};

class ComponentFactory {
 public:
  virtual ~ComponentFactory() = default;
  // Destroys the factory at once (no reference count).
  virtual void dereference() = 0;
  virtual unsigned int getTargetCount() = 0;
  virtual TargetInfo* getTargetInfo(unsigned int index) = 0;
  virtual TargetInfo* getTargetInfo(const std::string& path) = 0;
  virtual ComponentBase* instantiate(const std::string& name, SimulationContext* context, const Params& params) = 0;
};

class BasicComponentFactory : public ComponentFactory {
 public:
  unsigned int getTargetCount() override { return static_cast<unsigned int>(targets_.size()); }
  TargetInfo* getTargetInfo(unsigned int index) override;
  TargetInfo* getTargetInfo(const std::string& path) override;

  // Appends a copy of the entry whose path is replaced by the given one; the
  // record pointers are shared.
  void publishTarget(const TargetInfo& entry, std::string path);
  // Appends the sub-factory's entries: its own one under `path` (when
  // publish_own), the others under "path.<their path>".
  void publishComponent(ComponentFactory* sub, std::string path, bool publish_own);

 protected:
  std::vector<TargetInfo> targets_;
};

// A factory for the platform's own component types: one published target with
// its parameters, and a creator.
class SimpleComponentFactory : public BasicComponentFactory {
 public:
  using Creator = std::function<ComponentBase*(const std::string&, SimulationContext*, const Params&)>;
  SimpleComponentFactory(eslapi::CADITargetInfo_t* info, eslapi::CADIParameterInfo_t* params, uint32_t count,
                         Creator creator);
  void dereference() override { delete this; }
  unsigned int getTargetCount() override;
  TargetInfo* getTargetInfo(unsigned int index) override;
  TargetInfo* getTargetInfo(const std::string& path) override;
  ComponentBase* instantiate(const std::string& name, SimulationContext* context, const Params& params) override {
    return creator_(name, context, params);
  }

 private:
  void publish();
  eslapi::CADITargetInfo_t* info_;
  eslapi::CADIParameterInfo_t* params_;
  uint32_t count_;
  Creator creator_;
  bool published_ = false;
};

// A parent's view of one child's parameters: hides, fixes or re-defaults them.
class ParameterFilter {
 public:
  virtual ~ParameterFilter() { entries_.clear(); }

  // Appends to `out` the descriptions that the parent shows for a target of
  // the child at `path` ("" for the child itself).
  virtual void filter(const eslapi::CADIParameterInfo_t* infos, unsigned int count, const std::string& path,
                      std::vector<eslapi::CADIParameterInfo_t>& out) const;
  // Whether `filter` would hide or change any of these descriptions.
  bool changes(const eslapi::CADIParameterInfo_t* infos, unsigned int count, const std::string& path) const;
  // Writes the entry's default for `name` into `ref`; nothing without an entry.
  virtual void override_default(Params::ParamRef ref, const std::string& name) const;
  virtual bool enforce_min_max(Params::ParamRef ref, const std::string& name) const;
  virtual bool enforce_min_max(eslapi::CADIParameterValue_t* value) const;

  bool hasEntries() const { return !entries_.empty(); }
  const std::map<std::string, eslapi::CADIParameterInfo_t>& entries() const { return entries_; }

 protected:
  std::map<std::string, eslapi::CADIParameterInfo_t> entries_;

 private:
  // The entry for the description `name` of the target at `path` ("" for the
  // child itself), or null; `key` is scratch space for the dotted name.
  const eslapi::CADIParameterInfo_t* entry_for(const std::string& path, const char* name, std::string& key) const;
};

}  // namespace sg
