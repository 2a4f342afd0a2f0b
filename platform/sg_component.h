// Component framework: nodes, components with published ports, the
// simulation context, and the base every generated component derives from.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/eslapi_types.h"
#include "platform/protocols.h"
#include "platform/sg_params.h"
#include "platform/sg_port.h"

namespace sg {

class ComponentBase;

// A component's properties: name to text.  Components of one type start from
// one shared table; the first write gives a component a copy of its own, so
// building a tree copies no tables.
class PropertyMap {
 public:
  using Map = std::map<std::string, std::string>;
  using const_iterator = Map::const_iterator;

  size_t size() const { return map().size(); }
  bool empty() const { return map().empty(); }
  const_iterator begin() const { return map().begin(); }
  const_iterator end() const { return map().end(); }
  const_iterator find(const std::string& key) const { return map().find(key); }
  // The text of `key`, made (empty) when missing; the component's own copy.
  std::string& operator[](const std::string& key) { return own()[key]; }
  // Starts from `shared` in place of whatever the map held.
  void share(std::shared_ptr<const Map> shared) { shared_ = std::move(shared); own_.reset(); }

 private:
  const Map& map() const;
  Map& own();

  std::shared_ptr<const Map> shared_;
  std::unique_ptr<Map> own_;
};

class Node {
 public:
  explicit Node(std::string name) : name_(std::move(name)) {}
  virtual ~Node() = default;
  virtual const std::string& getName() const { return name_; }
  virtual std::string getClassName() const { return "sg::Node"; }
  virtual Node* getParent() const { return parent_; }
  virtual void setParent(Node* parent) { parent_ = parent; }

 private:
  std::string name_;
  Node* parent_ = nullptr;
};

// What the simulation context supplies to components.
class SimulationContext {
 public:
  SimulationContext();
  ~SimulationContext();
  // The component base handed to debug views: the context's root node.
  ComponentBase* getSystemComponentBase() const { return root_.get(); }

 private:
  std::unique_ptr<ComponentBase> root_;
};

enum class PortDirection { Slave, Master };

struct PublishedPort {
  std::string name;
  PortDirection direction;
  std::string protocol;
  // Elements by index; a single port has one element at index 0.
  std::vector<Port*> elements;
  bool is_array = false;
  // "<component>.<name>": the prefix of an array's element names, shared by
  // its elements (Port::setDebugName).
  std::shared_ptr<const std::string> label;
};

class ComponentBase : public Node {
 public:
  explicit ComponentBase(std::string name) : Node(std::move(name)) {}
  std::string getClassName() const override { return "sg::ComponentBase"; }
  // A published port by name (element 0 of an array), or null.
  virtual Port* findPort(const std::string& name);
  // An element of a published port array, or null (reported) when the name or
  // index is unknown.
  virtual Port* findPort(const std::string& name, unsigned int index);
  virtual void connectControlPorts() {}
  virtual void disconnectControlPorts() {}
  virtual void populateChildControlPort() {}
  virtual void populateCADIMap(std::map<std::string, eslapi::CAInterface*>&, const std::string&) {}

  const std::vector<PublishedPort>& publishedPorts() const { return ports_; }
  const PublishedPort* findPublished(std::string_view name) const;

 protected:
  // Publishes `port` under `name` (element `index` of an array, or a single
  // port for a negative index) and names it "<component>.<name>" or
  // "<component>.<name>[<index>]".
  void publish(std::string_view name, PortDirection direction, Port* port, int index);
  // Publishes elements [0, count) of an array under `name` (null elements
  // are left out), as publish() does element by element.
  void publishArray(std::string_view name, PortDirection direction, Port* const* elements, size_t count);
  // Room for `count` published ports, for a component that knows how many it
  // publishes.
  void reservePublished(size_t count) { ports_.reserve(count); }
  std::string instance_path_for_diag() const;

 private:
  PublishedPort* find_entry(std::string_view name);
  void index_entry(size_t position);

  std::vector<PublishedPort> ports_;
  // Positions + 1 of ports_ by name hash (open addressing, 0: free); kept
  // once a component publishes more than a few ports.
  std::vector<uint32_t> index_;
};

class ComponentWithPorts : public ComponentBase {
 public:
  explicit ComponentWithPorts(std::string name) : ComponentBase(std::move(name)) {}
  ~ComponentWithPorts() override;

  // Takes ownership of the child; children are destroyed with this component,
  // the last added first.
  void add(ComponentBase* child);
  const std::vector<ComponentBase*>& children() const { return children_; }

  void publishSlavePort(std::string_view name, Port& port) { publish(name, PortDirection::Slave, &port, -1); }
  void publishMasterPort(std::string_view name, Port& port) { publish(name, PortDirection::Master, &port, -1); }
  void publishSlavePortIndex(std::string_view name, unsigned int index, Port& port) {
    publish(name, PortDirection::Slave, &port, static_cast<int>(index));
  }
  void publishMasterPortIndex(std::string_view name, unsigned int index, Port& port) {
    publish(name, PortDirection::Master, &port, static_cast<int>(index));
  }
  // Elements [0, count) of an array at once (null elements are left out).
  void publishPortArray(std::string_view name, PortDirection direction, Port* const* elements, size_t count) {
    publishArray(name, direction, elements, count);
  }

 private:
  std::vector<ComponentBase*> children_;
};

// Value of a named parameter as components read it: absent or empty text
// gives the default; otherwise the converted text, clamped into [min, max]
// unless max < min.  Unconvertible text gives the default with a diagnostic.
int64_t GetParameterValue(const Params& params, const std::string& name, int64_t def, int64_t min, int64_t max);
std::string GetParameterValue(const Params& params, const std::string& name, const std::string& def);

}  // namespace sg

class SystemGenComponent : public sg::ComponentWithPorts {
 public:
  SystemGenComponent(const std::string& name, sg::SimulationContext* context, const sg::Params& params);
  ~SystemGenComponent() override;

  std::string getClassName() const override { return "SystemGenComponent"; }
  const std::string& getInstanceName() const { return getName(); }
  // Dotted path from the top of the tree ("PRCMU.prcmu_p2.PRCMU_REG").
  std::string getInstancePath() const;
  sg::SimulationContext* getSimulationContext() const { return context_; }
  const std::string& getExtendedTargetFeatures() const { return extended_target_features_; }

  static int64_t GetParameterValue(const sg::Params& params, const std::string& name, int64_t def, int64_t min,
                                   int64_t max) {
    return sg::GetParameterValue(params, name, def, min, max);
  }
  static std::string GetParameterValue(const sg::Params& params, const std::string& name, const std::string& def) {
    return sg::GetParameterValue(params, name, def);
  }

  // The port "$control" (lifecycle and services) and the debug port.
  PRCMU_NMS::PRCMU__Builtin__ControlProtocol control_port;
  PRCMU_NMS::PRCMU__CADIProtocol cadi_port;

  sg::PropertyMap properties;
  std::map<std::string, std::string> applications;
  std::map<std::string, eslapi::CAInterface*> cadi_map;

 protected:
  std::string extended_target_features_;

 private:
  sg::SimulationContext* context_;
};
