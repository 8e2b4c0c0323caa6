/*
 * Keeps the table of content classes and looks entries up by name or by type. Registration puts
 * each entry into a list kept sorted by name, so name lookups can search by halves, while type
 * lookups walk the whole list.
 */
#include "engine/content/ClassRegistry.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Registry {
  std::vector<std::unique_ptr<ClassInfo>> classes;
  std::vector<const ClassInfo*> byName;
};

// Filled by static registrations before main; read-only afterwards.
Registry& Classes() {
  // Built on first use, so a static registration in any source file finds it ready, whatever order
  // the files initialise in.
  static Registry registry;
  return registry;
}

}  // namespace

void ClassRegistry::Add(ClassInfo info) {
  Registry& r = Classes();
  if (Find(info.name)) {
    Log::Error("Class " + info.name + " is registered twice");
    return;
  }
  // Each entry has its own allocation, so the pointers in byName stay valid when this vector
  // grows.
  r.classes.push_back(std::make_unique<ClassInfo>(std::move(info)));
  const ClassInfo* added = r.classes.back().get();
  r.byName.insert(
      std::upper_bound(r.byName.begin(), r.byName.end(), added,
                       [](const ClassInfo* a, const ClassInfo* b) { return a->name < b->name; }),
      added);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
  auto& list = Classes().byName;
  auto it = std::lower_bound(list.begin(), list.end(), name,
                             [](const ClassInfo* c, std::string_view n) { return c->name < n; });
  return it != list.end() && (*it)->name == name ? *it : nullptr;
}

const ClassInfo* ClassRegistry::Find(const std::type_info& type) {
  for (const ClassInfo* c : Classes().byName)
    if (*c->type == type) return c;
  return nullptr;
}

std::span<const ClassInfo* const> ClassRegistry::All() {
  return Classes().byName;
}

}  // namespace engine
