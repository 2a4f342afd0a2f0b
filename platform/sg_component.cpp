/*
 * Components form a tree of named nodes, and each publishes its ports under names by which they
 * are looked up. Publishing adds or extends an entry in ports_ and gives the port its debug name.
 * Lookups go through find_entry, which scans while there are few entries and uses a hash index
 * beyond that. Entries are never removed, so the positions held in the index stay valid. Parents
 * delete their children, and parameter readers turn text into values with a default to fall back
 * on.
 */
#include "platform/sg_component.h"

#include <algorithm>

#include "platform/sg_diag.h"

namespace sg {

// A private copy wins once a write has made one. The static empty map gives the returned reference
// something to refer to when neither table is set.
const PropertyMap::Map& PropertyMap::map() const {
  static const Map none;
  if (own_) return *own_;
  return shared_ ? *shared_ : none;
}

// Copies on the first write, so changes stay invisible to other components on the same table.
// Iterators taken before that write belong to the shared table and must not be compared with end()
// afterwards.
PropertyMap::Map& PropertyMap::own() {
  if (!own_) {
    own_ = shared_ ? std::make_unique<Map>(*shared_) : std::make_unique<Map>();
    shared_.reset();
  }
  return *own_;
}

// Both are defined here because the header has only a forward declaration of ComponentBase at that
// point, and unique_ptr needs the full type to delete root_.
SimulationContext::SimulationContext() : root_(std::make_unique<ComponentBase>("(system)")) {}
SimulationContext::~SimulationContext() = default;

namespace {

// Below this many published ports a component finds them by a plain scan.
constexpr size_t kIndexFrom = 8;

// FNV-1a. The cast stops a negative char from being sign-extended into the upper bits, so the hash
// is the same whether char is signed or not.
uint32_t name_hash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// True when the port is of the entry's protocol; ports of one class share the
// protocol's literal, so the last element is asked first.
bool same_protocol(const PublishedPort& entry, const Port* port) {
  // Null gaps are skipped and one live element is compared; a mismatch there still falls through
  // to the text stored at the first publication.
  for (auto it = entry.elements.rbegin(); it != entry.elements.rend(); ++it)
    if (*it != nullptr) {
      if ((*it)->protocol() == port->protocol()) return true;
      break;
    }
  return entry.protocol == port->protocol();
}

}  // namespace

// find_entry modifies nothing, so the cast merely avoids a second copy of the lookup. The result
// points into ports_ and dangles once a later publication makes that vector reallocate.
const PublishedPort* ComponentBase::findPublished(std::string_view name) const {
  return const_cast<ComponentBase*>(this)->find_entry(name);
}

PublishedPort* ComponentBase::find_entry(std::string_view name) {
  // The elements of an array are published one after the other.
  if (!ports_.empty() && ports_.back().name == name) return &ports_.back();
  if (index_.empty()) {
    for (PublishedPort& p : ports_)
      if (p.name == name) return &p;
    return nullptr;
  }
  const size_t mask = index_.size() - 1;
  // Linear probing. The table size is a power of two, so the mask wraps the position, and
  // index_entry keeps at least half the slots free, so an unknown name reaches a 0 and the loop
  // ends.
  for (size_t i = name_hash(name) & mask;; i = (i + 1) & mask) {
    const uint32_t at = index_[i];
    if (at == 0) return nullptr;
    if (ports_[at - 1].name == name) return &ports_[at - 1];
  }
}

void ComponentBase::index_entry(size_t position) {
  if (ports_.size() <= kIndexFrom) return;
  // The ninth port finds no index yet and gets 64 slots, as 32 is below 4 * 9. These last until
  // the 33rd port, where 66 exceeds 64 and a table of 256 is built.
  if (2 * ports_.size() > index_.size()) {
    // (Re)build with room for twice as many.
    size_t size = 32;
    while (size < 4 * ports_.size()) size *= 2;
    index_.assign(size, 0);
    for (size_t k = 0; k < ports_.size(); ++k) {
      size_t i = name_hash(ports_[k].name) & (size - 1);
      while (index_[i] != 0) i = (i + 1) & (size - 1);
      index_[i] = static_cast<uint32_t>(k + 1);
    }
    // The rebuild has already entered the new port along with the older ones.
    return;
  }
  const size_t mask = index_.size() - 1;
  size_t i = name_hash(ports_[position].name) & mask;
  while (index_[i] != 0) i = (i + 1) & mask;
  index_[i] = static_cast<uint32_t>(position + 1);
}

// Reports nothing for an unknown name, unlike the indexed overload. The result is also null for an
// array whose element 0 was left out.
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

// Each step up puts the parent's name in front, so the node without a parent comes first.
std::string ComponentBase::instance_path_for_diag() const {
  std::string path = getName();
  for (Node* n = getParent(); n != nullptr; n = n->getParent()) path = n->getName() + "." + path;
  return path;
}

// The first call for a name fixes its direction, protocol and array shape. Later calls can only
// add or replace elements of an array, so a single port is accepted once per name.
void ComponentBase::publish(std::string_view name, PortDirection direction, Port* port, int index) {
  PublishedPort* entry = find_entry(name);
  if (entry == nullptr) {
    ports_.push_back(PublishedPort{std::string(name), direction, port->protocol(), {}, index >= 0, nullptr});
    index_entry(ports_.size() - 1);
    entry = &ports_.back();
  } else if (entry->direction != direction || !same_protocol(*entry, port) || index < 0 || !entry->is_array) {
    report_error("publish: port '%s' of '%s' published twice with different shapes", entry->name.c_str(),
                 getName().c_str());
    return;
  }
  const size_t slot = index < 0 ? 0 : static_cast<size_t>(index);
  std::vector<Port*>& elements = entry->elements;
  if (slot == elements.size()) {
    elements.push_back(port);  // the usual order: the next element
  } else {
    // Index 3 on two elements grows the vector to four and leaves element 2 null; an index below
    // the size replaces what was there.
    if (elements.size() < slot) elements.resize(slot + 1, nullptr);
    elements[slot] = port;
  }
  if (index < 0) {
    std::string full;
    full.reserve(getName().size() + 1 + name.size());
    full.append(getName()).append(1, '.').append(name);
    port->setDebugName(std::move(full));
    return;
  }
  if (entry->label == nullptr) {
    std::string prefix;
    prefix.reserve(getName().size() + 1 + name.size());
    prefix.append(getName()).append(1, '.').append(name);
    entry->label = std::make_shared<const std::string>(std::move(prefix));
  }
  port->setDebugName(entry->label, static_cast<unsigned>(index));
}

// Saves a name lookup per element: the first non-null one goes through publish(), which sets up
// the entry and its label, and the rest are written straight into it. For {null, A, null, B,
// null}, k starts at 1 and end becomes 4, giving four elements with 0 and 2 null.
void ComponentBase::publishArray(std::string_view name, PortDirection direction, Port* const* elements,
                                 size_t count) {
  size_t k = 0;
  while (k < count && elements[k] == nullptr) ++k;
  if (k == count) return;
  publish(name, direction, elements[k], static_cast<int>(k));
  PublishedPort* entry = find_entry(name);
  if (entry == nullptr) return;
  // The scan stops at k at the latest, which is known to be non-null.
  size_t end = count;
  while (elements[end - 1] == nullptr) --end;
  if (entry->elements.capacity() < end) entry->elements.reserve(end);
  for (++k; k < end; ++k) {
    Port* port = elements[k];
    if (port == nullptr) continue;
    if (entry->direction != direction || !entry->is_array || entry->label == nullptr ||
        !same_protocol(*entry, port)) {
      // The name already exists, so this call cannot grow ports_ and the entry pointer stays
      // valid.
      publish(name, direction, port, static_cast<int>(k));  // reports the clash
      continue;
    }
    std::vector<Port*>& e = entry->elements;
    if (k == e.size()) {
      e.push_back(port);
    } else {
      if (e.size() < k) e.resize(k + 1, nullptr);
      e[k] = port;
    }
    port->setDebugName(entry->label, static_cast<unsigned>(k));
  }
}

// Runs after the members of a derived class are gone, so a child's destructor must not use its
// parent's ports.
ComponentWithPorts::~ComponentWithPorts() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) delete *it;
}

// The child must come from new and be added once, since the destructor deletes every pointer in
// the list.
void ComponentWithPorts::add(ComponentBase* child) {
  if (child == nullptr) {
    report_error("add: '%s' was given a null child", getName().c_str());
    return;
  }
  child->setParent(this);
  children_.push_back(child);
}

// Text "300" with limits 0 and 255 gives 255. The default is returned as it stands, without
// clamping.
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

// The control port takes position 0 in ports_, ahead of what derived constructors publish. The
// context is borrowed and not deleted here.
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
