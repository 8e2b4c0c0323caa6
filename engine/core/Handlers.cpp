/*
 * Keeps a table from handler name to its registered entries and calls the first entry that accepts
 * the target. AddHandler sorts on insertion, so Lookup can stop at its first match. CallHandler
 * and HasHandler share Lookup and so agree on what an object answers.
 */
#include "engine/core/Handlers.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {
namespace detail {
namespace {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// Filled by static registrations before main; read-only afterwards.
std::unordered_map<std::string, std::vector<HandlerEntry>, NameHash, std::equal_to<>>& Table() {
  // Local to the function, so it is built on first use, whatever order files run their static
  // registrations in.
  static std::unordered_map<std::string, std::vector<HandlerEntry>, NameHash, std::equal_to<>> t;
  return t;
}

const HandlerEntry* Lookup(Behaviour& target, std::string_view name) {
  auto& table = Table();
  auto it = table.find(name);
  if (it == table.end()) return nullptr;
  // Kept in resolution order: highest order first, then by class name.
  for (const HandlerEntry& e : it->second)
    if (e.accepts(target)) return &e;
  return nullptr;
}

}  // namespace

void AddHandler(std::string_view name, HandlerEntry entry) {
  auto& entries = Table()[std::string(name)];
  const auto before = [](const HandlerEntry& a, const HandlerEntry& b) {
    if (a.order != b.order) return a.order > b.order;
    return a.className < b.className;
  };
  entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, before), entry);
}

}  // namespace detail

bool CallHandler(Behaviour& target, std::string_view name, Object* argument) {
  const detail::HandlerEntry* entry = detail::Lookup(target, name);
  if (!entry) return false;
  entry->call(target, argument);
  // True means an entry was found; Dispatch still skips a handler taking a reference when the
  // argument is null or another type.
  return true;
}

bool HasHandler(Behaviour& target, std::string_view name) {
  return detail::Lookup(target, name) != nullptr;
}

}  // namespace engine
