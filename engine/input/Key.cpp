/*
 * Finds a key by scanning the enum's name table and taking the first match.
 */
#include "engine/input/Key.h"

#include "engine/core/Ascii.h"

namespace engine {

std::optional<Key> KeyFromName(std::string_view name) {
  for (const auto& entry : EnumTable<Key>::Entries())
    if (EqualsIgnoringAsciiCase(entry.name, name)) return entry.value;
  return std::nullopt;
}

}  // namespace engine
