#include "platform/sg_component.h"

#include <algorithm>

#include "platform/sg_diag.h"

namespace sg {

SimulationContext::SimulationContext() : root_(std::make_unique<ComponentBase>("(system)")) {}
SimulationContext::~SimulationContext() = default;

const PublishedPort* ComponentBase::findPublished(const std::string& name) const {
  for (const PublishedPort& p : ports_)
    if (p.name == name) return &p;
  return nullptr;
}

Port* ComponentBase::findPort(const std::string& name) {
  const PublishedPort* p = findPublished(name);
  if (p == nullptr || p->elements.empty()) return nullptr;
  return p->elements[0];
}

Port* ComponentBase::findPort(const std::string& name, unsigned int index) {
  const PublishedPort* p = findPublished(name);
  if (p == nullptr) {
    report_error("findPort: '%s' has no port '%s'", instance_path_for_diag().c_str(), name.c_str());
    return nullptr;
  }
  if (index >= p->elements.size() || p->elements[index] == nullptr) {
    report_error("findPort: index %u out of range for port '%s.%s' (%zu elements)", index,
                 instance_path_for_diag().c_str(), name.c_str(), p->elements.size());
    return nullptr;
  }
  return p->elements[index];
}

std::string ComponentBase::instance_path_for_diag() const {
  std::string path = getName();
  for (Node* n = getParent(); n != nullptr; n = n->getParent()) path = n->getName() + "." + path;
  return path;
}

void ComponentBase::publish(const std::string& name, PortDirection direction, Port* port, int index) {
  PublishedPort* entry = nullptr;
  for (PublishedPort& p : ports_)
    if (p.name == name) entry = &p;
  if (entry == nullptr) {
    ports_.push_back(PublishedPort{name, direction, port->protocol(), {}, index >= 0});
    entry = &ports_.back();
  } else if (entry->direction != direction || entry->protocol != port->protocol() || index < 0 || !entry->is_array) {
    report_error("publish: port '%s' of '%s' published twice with different shapes", name.c_str(),
                 getName().c_str());
    return;
  }
  size_t slot = index < 0 ? 0 : static_cast<size_t>(index);
  if (entry->elements.size() <= slot) entry->elements.resize(slot + 1, nullptr);
  entry->elements[slot] = port;
  port->setDebugName(getName() + "." + name + (index >= 0 ? "[" + std::to_string(index) + "]" : ""));
}

ComponentWithPorts::~ComponentWithPorts() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) delete *it;
}

void ComponentWithPorts::add(ComponentBase* child) {
  if (child == nullptr) {
    report_error("add: '%s' was given a null child", getName().c_str());
    return;
  }
  child->setParent(this);
  children_.push_back(child);
}

int64_t GetParameterValue(const Params& params, const std::string& name, int64_t def, int64_t min, int64_t max) {
  const std::string* text = params.find(name);
  if (text == nullptr || text->empty()) return def;
  int64_t v = 0;
  if (!parse_param_int(*text, &v)) {
    report_error("parameter '%s': cannot read '%s' as a number, using the default %lld", name.c_str(),
                 text->c_str(), static_cast<long long>(def));
    return def;
  }
  if (max >= min) v = std::clamp(v, min, max);
  return v;
}

std::string GetParameterValue(const Params& params, const std::string& name, const std::string& def) {
  const std::string* text = params.find(name);
  if (text == nullptr || text->empty()) return def;
  return *text;
}

}  // namespace sg

SystemGenComponent::SystemGenComponent(const std::string& name, sg::SimulationContext* context, const sg::Params&)
    : sg::ComponentWithPorts(name), context_(context) {
  publishSlavePort("$control", control_port);
}

SystemGenComponent::~SystemGenComponent() = default;

std::string SystemGenComponent::getInstancePath() const {
  std::string path = getName();
  for (sg::Node* n = getParent(); n != nullptr; n = n->getParent()) path = n->getName() + "." + path;
  return path;
}
