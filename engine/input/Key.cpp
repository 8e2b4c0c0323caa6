#include "engine/input/Key.h"

#include <cctype>

namespace engine {

std::optional<Key> KeyFromName(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  for (const auto& entry : EnumTable<Key>::Entries())
    if (same(entry.name, name)) return entry.value;
  return std::nullopt;
}

}  // namespace engine
