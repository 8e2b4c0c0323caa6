#pragma once
// Writes and reads client-serialisable values in the reflective form: one compact JSON
// object of the class's public data members. A value whose class differs from the declared
// type carries "$classname" with its wire name. The swap between the form's "$type" and the
// wire's "$classname" is textual, so it also reaches inside string values.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "game/online/wire/DuskNetEditorWarning.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/DuskNetSerialisable.h"
#include "game/online/wire/JsonValue.h"
#include "game/online/wire/SafeDeserialisation.h"
#include "game/online/wire/WireJson.h"

class DuskNetReflectiveSerialiserBridge {
 public:
  // As its own class. Raises a DuskNetException when the value cannot be written.
  static std::string Serialise(const DuskNetClientSerialisable& value) {
    return Serialise(typeid(value), value);
  }
  // As the declared type.
  static std::string Serialise(const std::type_info& type, const DuskNetClientSerialisable& value);
  // In a place that declares no type (a plain map's entry, a list's element): a value of a
  // registered class carries "$classname", so that it reads back as its class.
  static std::string SerialiseUndeclared(const DuskNetClientSerialisable& value);

  // Whether a decoded map's "$classname" names a class of the reflective form.
  static bool NamesClientSerialisable(const JsonMap& map);

  // Nothing when the text cannot be read as a T (with the editor's warning).
  template <class T>
  static std::shared_ptr<T> Deserialise(std::string_view text);
  template <class T>
  static std::shared_ptr<T> Deserialise(const JsonMap& map) {
    return Deserialise<T>(std::string_view(WireJson::Write(JsonValue(map))));
  }
  template <class T>
  static std::shared_ptr<T> Deserialise(const std::optional<JsonMap>& map) {
    return map ? Deserialise<T>(*map) : nullptr;
  }
  // Each element read as above; one that fails stays nothing, with a warning in every run.
  template <class T>
  static std::optional<std::vector<std::shared_ptr<T>>> Deserialise(
      const std::optional<JsonList>& list);

  static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

 private:
  // `dropped`: the read is of an array element, whose loss is warned in every run.
  static std::shared_ptr<DuskNetClientSerialisable> Read(
      std::string_view text, bool (*isT)(const DuskNetSerialisable&),
      std::shared_ptr<DuskNetClientSerialisable> (*makeT)(), bool element = false);

  template <class T>
  static std::shared_ptr<T> ReadAs(std::string_view text, bool element);
};

template <class T>
std::shared_ptr<T> DuskNetReflectiveSerialiserBridge::Deserialise(std::string_view text) {
  return ReadAs<T>(text, false);
}

template <class T>
std::shared_ptr<T> DuskNetReflectiveSerialiserBridge::ReadAs(std::string_view text, bool element) {
  static_assert(std::is_base_of_v<DuskNetClientSerialisable, T>);
  auto isT = [](const DuskNetSerialisable& object) {
    return dynamic_cast<const T*>(&object) != nullptr;
  };
  auto makeT = []() -> std::shared_ptr<DuskNetClientSerialisable> {
    if constexpr (std::is_abstract_v<T>) {
      return nullptr;
    } else {
      return std::make_shared<T>();
    }
  };
  return std::dynamic_pointer_cast<T>(Read(text, isT, makeT, element));
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> DuskNetReflectiveSerialiserBridge::Deserialise(
    const std::optional<JsonList>& list) {
  if (!list) return std::nullopt;
  std::vector<std::shared_ptr<T>> out;
  out.reserve(list->size());
  for (const JsonValue& element : *list) {
    const JsonMap* map = element.Get<JsonMap>();
    if (!map && !element.IsNull())
      DuskNetWarning("[DuskNet] An array element was dropped: it is not an object.");
    out.push_back(map ? ReadAs<T>(WireJson::Write(JsonValue(*map)), true) : nullptr);
  }
  return out;
}
