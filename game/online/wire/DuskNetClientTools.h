#pragma once
// Conversions from decoded JSON to wire objects and typed arrays.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/online/wire/DuskNetEditorWarning.h"
#include "game/online/wire/DuskNetSerialisable.h"
#include "game/online/wire/JsonValue.h"

class DuskNetClientTools {
 public:
  // The object that a decoded map's "$classname" names, read from the whole map; nothing for
  // anything else, a map without "$classname" or an unknown name. A "$classname" that is not a
  // string raises.
  static std::shared_ptr<DuskNetSerialisable> ConvertObject(const JsonValue& value);
  // As ConvertObject, but a class of the reflective form (a store item) is read in that form,
  // as it is written wherever no type is declared.
  static std::shared_ptr<DuskNetSerialisable> ConvertAnyObject(const JsonValue& value);

  // Converts the nested objects of a decoded map in place (lists are not walked); a store item
  // is read in the reflective form it is written in.
  static void ConvertDictionary(JsonMap& map);
  static std::optional<JsonMap> ConvertDictionary(std::optional<JsonMap> map) {
    if (map) ConvertDictionary(*map);
    return map;
  }

  // A typed array from decoded values; T is int32_t, int64_t, float, double, bool,
  // std::optional<std::string>, or std::shared_ptr of a wire class. An element that fits no
  // rule becomes T's default.
  template <class T>
  static std::optional<std::vector<T>> ConvertArray(const std::optional<JsonList>& array);

  static constexpr const char* CASTING_ERROR =
      "[DuskNet] Casting from long to anything other than int, float, double or long is not "
      "allowed.";

 private:
  template <class T>
  struct IsObjectPointer : std::false_type {};
  template <class U>
  struct IsObjectPointer<std::shared_ptr<U>> : std::is_base_of<DuskNetSerialisable, U> {};

  template <class T>
  static T ConvertElement(const JsonValue& element);
};

template <class T>
std::optional<std::vector<T>> DuskNetClientTools::ConvertArray(
    const std::optional<JsonList>& array) {
  if (!array) return std::nullopt;
  std::vector<T> out;
  out.reserve(array->size());
  for (const JsonValue& element : *array) out.push_back(ConvertElement<T>(element));
  return out;
}

template <class T>
T DuskNetClientTools::ConvertElement(const JsonValue& element) {
  if (auto object = ConvertObject(element)) {
    if constexpr (IsObjectPointer<T>::value) {
      if (auto typed = std::dynamic_pointer_cast<typename T::element_type>(object)) return typed;
    }
    throw DuskNetException("[DuskNet] An array element is an object of another class.");
  }
  if (const auto* integer = element.Get<int64_t>()) {
    if constexpr (std::is_same_v<T, int32_t>) {
      return static_cast<int32_t>(*integer);
    } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
                         std::is_same_v<T, double>) {
      return static_cast<T>(*integer);
    } else {
      throw DuskNetException(CASTING_ERROR);
    }
  }
  if constexpr (IsObjectPointer<T>::value) {
    if (const auto* object = element.Get<JsonValue::Object>()) {
      return std::dynamic_pointer_cast<typename T::element_type>(*object);
    }
    if (element.Get<JsonMap>()) {
      DuskNetWarning(
          "[DuskNet] An array element was dropped: it is not an object with a known "
          "\"$classname\".");
    }
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (const auto* text = element.Get<std::string>()) return *text;
  } else {
    if (const T* same = element.Get<T>()) return *same;
  }
  return T{};
}
