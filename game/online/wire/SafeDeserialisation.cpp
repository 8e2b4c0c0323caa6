/*
 * Implements the typed reads on a few shared helpers. A missing key is warned about in Lookup and
 * gives the type's default, while a value of the wrong kind ends in WrongKind, which throws. Exact
 * treats a stored null as a wrong kind; Nullable, used for strings, lists and maps, treats it as
 * absent. The double and float reads test the stored kinds themselves because they accept integers
 * too.
 */
#include "game/online/wire/SafeDeserialisation.h"

#include <cmath>
#include <limits>

#include "game/online/wire/DuskNetEditorWarning.h"

namespace {

// The attribute lets functions that return a value end in this call with no return after it.
[[noreturn]] void WrongKind(std::string_view key, std::string_view kind) {
  throw DuskNetException("[DuskNet] Deserialisation error, value for '" + std::string(key) +
                         "' is not " + std::string(kind) + ".");
}

// The stored value, or nothing (with the editor's warning) when the key is absent.
const JsonValue* Lookup(const JsonMap& map, std::string_view key) {
  const JsonValue* value = map.Find(key);
  if (!value) {
    DuskNetEditorWarning("[DuskNet] Deserialisation warning, value not defined for '" +
                         std::string(key) + "', using default value.");
  }
  return value;
}

template <class T>
T Exact(const JsonMap& map, std::string_view key, std::string_view kind) {
  const JsonValue* value = Lookup(map, key);
  // Gives false or 0 for the types read through here.
  if (!value) return T{};
  if (const T* found = value->Get<T>()) return *found;
  WrongKind(key, kind);
}

template <class T>
std::optional<T> Nullable(const JsonMap& map, std::string_view key, std::string_view kind) {
  const JsonValue* value = Lookup(map, key);
  // Both cases give nothing, but only the absent key has been warned about.
  if (!value || value->IsNull()) return std::nullopt;
  if (const T* found = value->Get<T>()) return *found;
  WrongKind(key, kind);
}

// An integer; the text "-0" (read as a negative-zero double) counts as 0.
int64_t Integer(const JsonMap& map, std::string_view key) {
  // Find is used instead of Lookup so that an absent key is warned about once, by Exact below.
  if (const JsonValue* value = map.Find(key)) {
    // Both zeros equal 0, so the sign bit tells them apart: -0.0 gives 0, while 0.0 and 1.5 go on
    // to Exact and raise.
    if (const auto* d = value->Get<double>(); d && *d == 0 && std::signbit(*d)) return 0;
  }
  return Exact<int64_t>(map, key, "an integer");
}

}  // namespace

template <>
bool SafeDeserialisation::GetValueOrDefault<bool>(const JsonMap& map, std::string_view key) {
  return Exact<bool>(map, key, "a boolean");
}

template <>
int64_t SafeDeserialisation::GetValueOrDefault<int64_t>(const JsonMap& map, std::string_view key) {
  return Integer(map, key);
}

// The low 32 bits, taken as a signed value.
template <>
int32_t SafeDeserialisation::GetValueOrDefault<int32_t>(const JsonMap& map, std::string_view key) {
  // There is no range error: 4294967297 gives 1, and 2147483648 gives -2147483648.
  return static_cast<int32_t>(Integer(map, key));
}

template <>
double SafeDeserialisation::GetValueOrDefault<double>(const JsonMap& map, std::string_view key) {
  const JsonValue* value = Lookup(map, key);
  if (!value) return 0.0;
  // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
  if (const auto* i = value->Get<int64_t>()) return static_cast<double>(*i);
  if (const auto* d = value->Get<double>()) return *d;
  WrongKind(key, "a number");
}

template <>
float SafeDeserialisation::GetValueOrDefault<float>(const JsonMap& map, std::string_view key) {
  const JsonValue* value = Lookup(map, key);
  if (!value) return 0.0f;
  // Every 64-bit integer lies inside the float range, so no range test is needed, but large ones
  // lose digits: 16777217 becomes 16777216.
  if (const auto* i = value->Get<int64_t>()) return static_cast<float>(*i);
  if (const auto* d = value->Get<double>()) {
    // Narrowing a double outside the float range is undefined.
    if (!(std::abs(*d) <= double(std::numeric_limits<float>::max()))) {
      // The negated test also brings NaN here, since its comparisons are false. 1e39 fails too,
      // while 3.4e38 passes.
      WrongKind(key, "a number inside the float range");
    }
    return static_cast<float>(*d);
  }
  WrongKind(key, "a number");
}

template <>
std::optional<std::string> SafeDeserialisation::GetValueOrDefault<std::optional<std::string>>(
    const JsonMap& map, std::string_view key) {
  // An empty string stays a present value.
  return Nullable<std::string>(map, key, "a string");
}

template <>
std::optional<JsonList> SafeDeserialisation::GetValueOrDefault<std::optional<JsonList>>(
    const JsonMap& map, std::string_view key) {
  return Nullable<JsonList>(map, key, "an array");
}

template <>
std::optional<JsonMap> SafeDeserialisation::GetValueOrDefault<std::optional<JsonMap>>(
    const JsonMap& map, std::string_view key) {
  return Nullable<JsonMap>(map, key, "an object");
}
