/*
 * Keeps two tables, wire name to maker and C++ type to wire name, which Add fills together and
 * CreateObject and NameOf look up.
 */
#include "game/online/wire/DuskNetObjectCreator.h"

#include <string>
#include <typeindex>
#include <unordered_map>

namespace {

struct Registry {
  std::unordered_map<std::string, DuskNetObjectCreator::Maker> makers;
  std::unordered_map<std::type_index, std::string> names;
};

// Filled while the program starts and never changed after, so no engine resets it.
Registry& TheRegistry() {
  // Built on first use, so registrations in other source files work whatever order their static
  // initialisers run in.
  static Registry registry;
  return registry;
}

}  // namespace

std::shared_ptr<DuskNetSerialisable> DuskNetObjectCreator::CreateObject(
    std::string_view classname) {
  const auto& makers = TheRegistry().makers;
  auto it = makers.find(std::string(classname));
  return it == makers.end() ? nullptr : it->second();
}

std::string_view DuskNetObjectCreator::NameOf(const std::type_info& type) {
  const auto& names = TheRegistry().names;
  auto it = names.find(std::type_index(type));
  return it == names.end() ? std::string_view() : std::string_view(it->second);
}

bool DuskNetObjectCreator::Add(std::string_view name, const std::type_info& type, Maker maker) {
  Registry& registry = TheRegistry();
  // emplace keeps the first entry, so a name registered twice still makes the first class.
  registry.makers.emplace(std::string(name), maker);
  registry.names.emplace(std::type_index(type), std::string(name));
  return true;
}
