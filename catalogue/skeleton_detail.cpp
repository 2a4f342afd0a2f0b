// The parts of every component's construction and debug-interface map that
// do not depend on the component class (see skeleton.h).
#include "catalogue/skeleton.h"

#include <algorithm>

#include "catalogue/component_factory.h"
#include "catalogue/filters.h"

namespace PRCMU_NMS {
namespace skeleton_detail {

// Rows given by the component replace the catalogue's list entirely; the two are never merged. A
// type the catalogue doesn't know, with no rows of its own, gets no children. Names, factories and
// filters are pushed together, so one index selects the same child in each list.
TypeFacts make_type_facts(const char* type, const std::vector<ChildRow>& own_children) {
  TypeFacts t;
  t.type = catalogue::find_type(type);
  std::vector<const char*> filters;
  if (!own_children.empty()) {
    for (const ChildRow& c : own_children) {
      t.child_names.emplace_back(c.instance);
      t.child_factories.push_back(c.factory);
      filters.push_back(c.filter);
    }
  } else if (t.type != nullptr) {
    for (size_t i = 0; i < t.type->sub_count; ++i) {
      const catalogue::SubComponentRow& sub = t.type->subs[i];
      t.child_names.emplace_back(sub.instance);
      t.child_factories.push_back(find_factory(sub.type));
      filters.push_back(sub.filter);
    }
  }
  // A child without a filter still gets a null entry, which keeps this list in step with the
  // names.
  for (const char* name : filters) t.child_filters.push_back(name != nullptr ? shared_filter(name) : nullptr);
  // The sorted index is built only above eight children; an empty child_order tells child_position
  // to scan instead.
  if (t.child_names.size() > 8) {
    t.child_order.resize(t.child_names.size());
    for (size_t i = 0; i < t.child_order.size(); ++i) t.child_order[i] = static_cast<uint32_t>(i);
    const std::vector<std::string>& n = t.child_names;
    // Sorts positions, not names: names starting c, a, b would order those three as 1, 2, 0.
    // Stability keeps duplicate names in their original order, so the search finds the first one,
    // as the scan does.
    std::stable_sort(t.child_order.begin(), t.child_order.end(),
                     [&n](uint32_t a, uint32_t b) { return n[a] < n[b]; });
  }
  return t;
}

// Returns the child's position in child_names, or the number of names when there is no match, so a
// caller must compare before indexing.
size_t child_position(const TypeFacts& f, std::string_view instance) {
  const std::vector<std::string>& names = f.child_names;
  if (f.child_order.empty()) {
    for (size_t i = 0; i < names.size(); ++i)
      if (instance == names[i]) return i;
    return names.size();
  }
  auto it = std::lower_bound(f.child_order.begin(), f.child_order.end(), instance,
                             [&names](uint32_t k, std::string_view n) { return std::string_view(names[k]) < n; });
  return it != f.child_order.end() && names[*it] == instance ? *it : names.size();
}

PortIndex::PortIndex(const std::vector<std::string_view>& names) {
  using Entry = std::pair<std::string_view, uint32_t>;
  sorted_.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) sorted_.emplace_back(names[i], static_cast<uint32_t>(i));
  // Each name carries its input position through the sort. Equal names stay in input order, so
  // find() yields the earliest of them.
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
}

size_t PortIndex::find(std::string_view name) const {
  using Entry = std::pair<std::string_view, uint32_t>;
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                             [](const Entry& e, std::string_view n) { return e.first < n; });
  // The result is the position in the constructor's list, not in the sorted one; a miss gives the
  // number of names.
  return it != sorted_.end() && it->first == name ? it->second : sorted_.size();
}

// Catches an expectation that names no child, which expected_class would otherwise never look at.
// It only reports; nothing is stopped.
void check_expected(const char* class_name, const std::vector<std::string>& names,
                    const std::vector<ChildCheck>& expected) {
  for (const ChildCheck& check : expected) {
    bool found = false;
    for (const std::string& n : names) found = found || n == check.instance;
    if (!found)
      sg::report_error("%s: expected class given for '%s', which is no sub-component", class_name, check.instance);
  }
}

namespace {
// The first row for the instance decides, and a child without a row is accepted whatever its
// class.
bool expected_class(const std::vector<ChildCheck>& expected, const std::string& instance, sg::ComponentBase* obj) {
  for (const ChildCheck& check : expected)
    if (instance == check.instance) return check.expected(obj);
  return true;
}

// Applies the entries in table order to the child's own parameter subset, so this must run before
// the child is instantiated from it. Fix takes its value from the table, Forward reads it from the
// owner through own_value.
void apply_filter(const sg::ComponentBase& owner, OwnValueFn own_value, const DataParameterFilter& filter,
                  sg::Params& subset) {
  for (size_t k = 0; k < filter.row().entry_count; ++k) {
    const catalogue::FilterEntryRow& e = filter.row().entries[k];
    switch (e.action) {
      case catalogue::FilterAction::Fix:
        apply_forced_entry(subset, e, e.fixed_value);
        break;
      case catalogue::FilterAction::Forward:
        apply_forced_entry(subset, e, own_value(owner, e.parent_param));
        break;
      case catalogue::FilterAction::Redefault:
        // A value already present wins over the filter's default. The cast makes this test use
        // const access to the entry.
        if (!static_cast<const sg::Params&>(subset)[e.name].get_value())
          filter.override_default(subset[e.name], e.name);
        break;
    }
  }
}
}  // namespace

// Every child keeps the index it has in child_names. One that can't be made, or has the wrong
// class, is reported and leaves a null in children, while the loop goes on with the rest.
void create_children(SystemGenComponent& owner, const TypeFacts& f, const std::vector<ChildCheck>& expected,
                     const sg::Params& params, OwnValueFn own_value, std::vector<sg::ComponentBase*>& children,
                     std::unique_ptr<PRCMU__Builtin__ControlProtocol[]>& child_ctrl) {
  const std::vector<std::string>& names = f.child_names;
  const size_t count = names.size();
  std::vector<sg::ComponentFactory*> factories;
  factories.reserve(count);
  // A missing factory is kept as null so that the indices still match; the loop below reports it.
  for (FactoryFn fn : f.child_factories) factories.push_back(fn ? fn() : nullptr);
  children.assign(count, nullptr);
  if (count != 0) child_ctrl.reset(new PRCMU__Builtin__ControlProtocol[count]);
  static const char kCtrlSuffix[] = ".$control(parent side)";
  for (size_t i = 0; i < count; ++i) {
    const char* instance = names[i].c_str();
    std::string ctrl_name;
    ctrl_name.reserve(owner.getName().size() + 1 + names[i].size() + sizeof kCtrlSuffix);
    // For owner top and child cpu this gives top.cpu.$control(parent side).
    ctrl_name.append(owner.getName()).append(1, '.').append(names[i]).append(kCtrlSuffix);
    child_ctrl[i].setDebugName(std::move(ctrl_name));
    sg::Params subset = params.getParamsFor(instance);
    if (f.child_filters[i] != nullptr) apply_filter(owner, own_value, *f.child_filters[i], subset);
    if (factories[i] == nullptr) {
      report_child_error(owner.getInstancePath(), instance, "has no factory");
      continue;
    }
    sg::ComponentBase* obj = factories[i]->instantiate(instance, owner.getSimulationContext(), subset);
    if (obj == nullptr) {
      report_child_error(owner.getInstancePath(), instance, "could not be created");
      continue;
    }
    owner.add(obj);  // owned from now on, even when it is of an unexpected class
    if (!expected_class(expected, names[i], obj)) {
      report_child_error(owner.getInstancePath(), instance, "is of an unexpected class");
      continue;
    }
    // Reached only after the class check, so a child of the wrong class belongs to the owner but
    // is skipped by connect_child_controls.
    children[i] = obj;
  }
  // The factories are held until the last child has been made, then each one obtained above is
  // released, including those whose child failed.
  for (sg::ComponentFactory* factory : factories)
    if (factory != nullptr) factory->dereference();
}

// Lays all rows out in one flat list: port k of row i is elements[row_start[i] + k]. Row counts 1,
// 3, 2 give row_start 0, 1, 4, 6. The offsets start at zero, so elements must be empty on entry.
void make_ports(SystemGenComponent& owner, const std::vector<PortShape>& r, MemberPortFn member,
                std::vector<size_t>& row_start, std::vector<sg::Port*>& elements,
                std::vector<std::unique_ptr<PortBlock>>& owned) {
  row_start.assign(r.size() + 1, 0);
  size_t owned_rows = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    row_start[i + 1] = row_start[i] + r[i].count;
    if (!r[i].member) ++owned_rows;
  }
  elements.reserve(row_start.back());
  owned.reserve(owned_rows);
  for (size_t i = 0; i < r.size(); ++i) {
    // The ports the skeleton owns are made row by row.
    PortBlock* block = nullptr;
    if (!r[i].member) {
      owned.push_back(make_protocol_ports(r[i].owned_protocol, r[i].count));
      // The raw pointer stays valid because owned holds the block itself through a unique_ptr.
      block = owned.back().get();
    }
    // An internal row is named here; a published one when it is published.
    std::shared_ptr<const std::string> label;
    // The ports of an array row share this one string and differ by the index passed with it.
    if (!r[i].published && r[i].array) label = std::make_shared<const std::string>(owner.getName() + "." + r[i].name);
    for (unsigned k = 0; k < r[i].count; ++k) {
      sg::Port* p = block != nullptr ? block->at(k) : member(owner, i, k);
      // A null from member is stored too; leaving it out would shift every later port away from
      // its row_start offset.
      elements.push_back(p);
      if (p == nullptr || r[i].published) continue;
      if (label != nullptr) p->setDebugName(label, k);
      else p->setDebugName(owner.getName() + "." + r[i].name);
    }
  }
}

// Counts rows, not ports: a published array of four adds one.
size_t published_count(const std::vector<PortShape>& rows) {
  size_t published = 1;  // $control
  for (const PortShape& r : rows)
    if (r.published) ++published;
  return published;
}

// Needs the children and control array that create_children filled, since both are matched by
// index. A child without a $control port stays unconnected.
void connect_child_controls(const std::vector<sg::ComponentBase*>& children,
                            PRCMU__Builtin__ControlProtocol* child_ctrl) {
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == nullptr) continue;
    sg::Port* p = children[i]->findPort("$control");
    if (p != nullptr) child_ctrl[i].connectTo(p);
  }
}

// Takes each value from params, with the record's default as fallback, and writes it under the id
// found by name. Records of other data types are skipped.
void write_parameters(catalogue::ParamList list, const sg::Params& params, const ParamWriters& w) {
  for (const eslapi::CADIParameterInfo_t& rec : list) {
    const uint32_t id = w.id_of(w.owner, rec.name);
    if (rec.dataType == eslapi::CADI_PARAM_STRING) {
      w.write_text(w.owner, id, sg::GetParameterValue(params, rec.name, std::string(rec.defaultString)));
    } else if (rec.dataType == eslapi::CADI_PARAM_BOOL || rec.dataType == eslapi::CADI_PARAM_INT) {
      const int64_t v = sg::GetParameterValue(params, rec.name, rec.defaultValue, rec.minValue, rec.maxValue);
      // Bool and int both travel as a 64-bit integer, and the pointer is to a local, so it is
      // valid only during the call.
      w.write(w.owner, id, &v);
    }
  }
}

// Gives null when the name is absent or its entry is null, so the caller needs only one check.
eslapi::CADI* obtain_cadi(const std::string& name, const std::map<std::string, eslapi::CAInterface*>& source) {
  auto it = source.find(name);
  if (it == source.end() || it->second == nullptr) return nullptr;
  return static_cast<eslapi::CADI*>(it->second->ObtainInterface("eslapi.CADI2", 0, nullptr));
}

void fill_cadi_map(SystemGenComponent& owner, eslapi::CAInterface* view, const TypeFacts& f,
                   PRCMU__Builtin__ControlProtocol* child_ctrl, size_t child_count,
                   std::vector<CADIParameterProxy*>& proxies) {
  std::map<std::string, eslapi::CAInterface*>& map = owner.cadi_map;
  // The owner's own entry makes the map non-empty, so a repeated call does nothing.
  if (!map.empty()) return;
  map[owner.getName()] = view;
  const std::string p = owner.getName() + ".";
  for (size_t i = 0; i < child_count; ++i) {
    PRCMU__Builtin__ControlProtocol& c = child_ctrl[i];
    // Must come before the lookup below, which expects the child's entry under the prefixed name,
    // such as top.cpu.
    if (!c.populateCADIMap.empty()) c.populateCADIMap(map, p);
    if (f.child_filters[i] != nullptr) {
      eslapi::CADI* cadi = obtain_cadi(p + f.child_names[i], map);
      if (cadi != nullptr) {
        // The list owns its proxies, so the old one is deleted before its slot is reused; proxies
        // must already have a slot for each child.
        delete proxies[i];
        proxies[i] = new CADIParameterProxy(cadi, f.child_filters[i]);
      }
    }
  }
}

}  // namespace skeleton_detail
}  // namespace PRCMU_NMS
