#pragma once
// Lenient typed reads of decoded JSON maps, as every wire class reads its members.
//
// An absent key gives the type's default. A double read takes a 64-bit integer, and a float
// read a 64-bit integer or a double inside the float range. Strings, lists and maps are read
// as std::optional: a JSON null stays absent. Any other kind, and a null under a number or a
// boolean, raises a DuskNetException.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/online/wire/JsonValue.h"

class SafeDeserialisation {
 public:
  // T is one of bool, int32_t (the low 32 bits of a 64-bit read), int64_t, double, float,
  // std::optional<std::string>, std::optional<JsonList> or std::optional<JsonMap>.
  template <class T>
  static T GetValueOrDefault(const JsonMap& map, std::string_view key);

  static std::optional<JsonList> SafelyToArray(std::optional<JsonList> list) { return list; }
};

template <>
bool SafeDeserialisation::GetValueOrDefault<bool>(const JsonMap&, std::string_view);
template <>
int32_t SafeDeserialisation::GetValueOrDefault<int32_t>(const JsonMap&, std::string_view);
template <>
int64_t SafeDeserialisation::GetValueOrDefault<int64_t>(const JsonMap&, std::string_view);
template <>
double SafeDeserialisation::GetValueOrDefault<double>(const JsonMap&, std::string_view);
template <>
float SafeDeserialisation::GetValueOrDefault<float>(const JsonMap&, std::string_view);
template <>
std::optional<std::string> SafeDeserialisation::GetValueOrDefault<std::optional<std::string>>(
    const JsonMap&, std::string_view);
template <>
std::optional<JsonList> SafeDeserialisation::GetValueOrDefault<std::optional<JsonList>>(
    const JsonMap&, std::string_view);
template <>
std::optional<JsonMap> SafeDeserialisation::GetValueOrDefault<std::optional<JsonMap>>(
    const JsonMap&, std::string_view);
