#pragma once
// Names for enumerations, shared by content files, text formatting and the
// wire: declare a table once next to the enum,
//
//   enum class CharAnim { idle, jump, ... };
//   ENGINE_ENUM_NAMES(CharAnim, {CharAnim::idle, "idle"}, {CharAnim::jump, "jump"});
//
// and EnumName / ParseEnum work for it.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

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
  // What the enumeration's underlying type holds.
  int64_t min;
  int64_t max;
};

// The part of int64_t's range that an integer type T holds.
template <class T>
constexpr int64_t WholeMin() {
  return std::is_signed_v<T> ? int64_t(std::numeric_limits<T>::min()) : 0;
}
template <class T>
constexpr int64_t WholeMax() {
  return std::in_range<int64_t>(std::numeric_limits<T>::max())
             ? int64_t(std::numeric_limits<T>::max())
             : std::numeric_limits<int64_t>::max();
}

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
                             },
                             WholeMin<std::underlying_type_t<E>>(),
                             WholeMax<std::underlying_type_t<E>>()};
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
