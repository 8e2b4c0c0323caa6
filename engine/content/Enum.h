#pragma once
// Names for enumerations, shared by content files, text formatting and the
// wire: declare a table once next to the enum,
//
//   enum class CharAnim { idle, jump, ... };
//   ENGINE_ENUM_NAMES(CharAnim, {CharAnim::idle, "idle"}, {CharAnim::jump, "jump"});
//
// and EnumName / ParseEnum work for it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

// Specialised by ENGINE_ENUM_NAMES.
template <class E>
struct EnumTable;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumTable<E>::Entries();
};

// The first name of the value, or empty when it has none.
template <NamedEnum E>
std::string_view EnumName(E value) {
  for (const auto& e : EnumTable<E>::Entries())
    if (e.value == value) return e.name;
  return {};
}

template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view name) {
  for (const auto& e : EnumTable<E>::Entries())
    if (e.name == name) return e.value;
  return std::nullopt;
}

// A type-erased view of a table, for code that handles any enumeration.
struct EnumInfo {
  std::string_view (*nameOf)(int64_t value);
  std::optional<int64_t> (*parse)(std::string_view name);
};

template <class E>
const EnumInfo& EnumInfoOf() {
  static const EnumInfo info{[](int64_t v) -> std::string_view {
                               if constexpr (NamedEnum<E>) return EnumName(static_cast<E>(v));
                               return {};
                             },
                             [](std::string_view n) -> std::optional<int64_t> {
                               if constexpr (NamedEnum<E>) {
                                 if (auto v = ParseEnum<E>(n)) return static_cast<int64_t>(*v);
                               }
                               return std::nullopt;
                             }};
  return info;
}

}  // namespace engine

#define ENGINE_ENUM_NAMES(E, ...)                                        \
  template <>                                                            \
  struct engine::EnumTable<E> {                                          \
    static std::span<const ::engine::EnumEntry<E>> Entries() {           \
      static constexpr ::engine::EnumEntry<E> entries[] = {__VA_ARGS__}; \
      return entries;                                                    \
    }                                                                    \
  }
