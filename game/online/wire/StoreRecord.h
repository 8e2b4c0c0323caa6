#pragma once
// How a store wire class is described once and written and read from that description.
//
// A class names its wire name, its bare class name and its own members in order:
//
//   #define PELK_WIRE_AREA "PelkCartRally.StoreItems"
//   class CoinPackage : public StoreRecord<CoinPackage, StoreCostPackage> {
//    public:
//     PELK_WIRE_CLASS(CoinPackage)
//     int32_t Coins = 0;
//     PELK_MEMBERS(PELK_M(Coins))
//   };
//
// Its own form writes the base's members, then "$classname" in the base's place, then its own
// members; it reads its own members, then the base's. Store items inside another wire object
// use the reflective form instead (ReflectiveStoreRecord): one compact object of the members,
// where a cost or reward carries "$classname" when its class is not the declared one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "game/online/wire/DuskNetClientTools.h"
#include "game/online/wire/DuskNetObjectCreator.h"
#include "game/online/wire/DuskNetReflectiveSerialiserBridge.h"
#include "game/online/wire/DuskNetSerialisable.h"
#include "game/online/wire/SafeDeserialisation.h"

#define PELK_WIRE_CLASS(Class)                           \
  using Self = Class;                                    \
  /* The bare class name, as profile keys spell it. */   \
  static constexpr std::string_view CLASS_NAME = #Class; \
  static constexpr std::string_view WIRE_NAME = "DuskNetClient." PELK_WIRE_AREA "." #Class;

#define PELK_MEMBERS(...)           \
  static constexpr auto Members() { \
    return std::tuple{__VA_ARGS__}; \
  }
#define PELK_M(field)                              \
  StoreWire::Member<Self, decltype(Self::field)> { \
#field, &Self::field                           \
  }

// A class that adds no member of its own.
#define PELK_WIRE_KIND(Class, Base)               \
  class Class : public StoreRecord<Class, Base> { \
   public:                                        \
    PELK_WIRE_CLASS(Class)                        \
    PELK_MEMBERS()                                \
  };

namespace StoreWire {

template <class Owner, class T>
struct Member {
  std::string_view name;
  T Owner::*field;
};

template <class T>
struct ObjectArray : std::false_type {};
template <class E>
struct ObjectArray<std::optional<std::vector<std::shared_ptr<E>>>> : std::true_type {
  using Element = E;
};

template <class T>
struct ObjectPointer : std::false_type {};
template <class E>
struct ObjectPointer<std::shared_ptr<E>> : std::true_type {
  using Element = E;
};

// An array of strings or numbers.
template <class T>
struct PlainArray : std::false_type {};
template <class E>
struct PlainArray<std::optional<std::vector<E>>> : std::true_type {
  using Element = E;
};

template <class E>
constexpr bool IsClientSerialisable = std::is_base_of_v<DuskNetClientSerialisable, E>;

// An array of any wire class, in the reflective form: every element carries "$classname".
template <class E>
constexpr bool IsAnyWireObject = std::is_same_v<E, DuskNetSerialisable>;
JsonList WriteAnyReflected(const std::vector<std::shared_ptr<DuskNetSerialisable>>& elements);
std::vector<std::shared_ptr<DuskNetSerialisable>> ReadAnyReflected(const JsonList& list);

// A store item written as its declared type: it carries "$classname" only when its own class
// differs from that type.
class DeclaredAs : public DuskNetClientSerialisable {
 public:
  DeclaredAs(std::shared_ptr<const DuskNetClientSerialisable> value, const std::type_info& declared)
      : value_(std::move(value)), declared_(declared) {}
  void ReflectMembers(JsonMap& json) const override;

 private:
  std::shared_ptr<const DuskNetClientSerialisable> value_;
  const std::type_info& declared_;
};

// The reflective form of a cost or reward inside a store item.
JsonMap ReflectedObject(const DuskNetSerialisable& object, const std::type_info& declared);
// Reads one cost or reward of that form: the class its "$classname" names, else the declared
// one. Raises for an element that is not an object, an unknown or request name, or a class of
// another kind; the reflective reader then gives nothing for the whole item.
std::shared_ptr<DuskNetSerialisable> ReadReflectedObject(
    const JsonValue& element, bool (*isDeclared)(const DuskNetSerialisable&),
    std::shared_ptr<DuskNetSerialisable> (*makeDeclared)());

template <class T>
JsonValue WriteOwn(const T& value) {
  if constexpr (ObjectArray<T>::value) {
    using E = typename ObjectArray<T>::Element;
    if constexpr (IsAnyWireObject<E>) {
      return value ? JsonValue(WriteAnyReflected(*value)) : JsonValue();
    } else if constexpr (IsClientSerialisable<E>) {
      if (!value) return JsonValue();
      JsonList list;
      for (const auto& element : *value) {
        list.push_back(element ? JsonValue(std::make_shared<DeclaredAs>(element, typeid(E)))
                               : JsonValue());
      }
      return JsonValue(std::move(list));
    } else {
      return JsonValue(value);
    }
  } else {
    return JsonValue(value);
  }
}

template <class T>
void ReadOwn(T& out, const JsonMap& json, std::string_view name) {
  using SD = SafeDeserialisation;
  if constexpr (ObjectArray<T>::value) {
    using E = typename ObjectArray<T>::Element;
    const auto list = SD::SafelyToArray(SD::GetValueOrDefault<std::optional<JsonList>>(json, name));
    if constexpr (IsAnyWireObject<E>) {
      if (list)
        out = ReadAnyReflected(*list);
      else
        out.reset();
    } else if constexpr (IsClientSerialisable<E>) {
      out = DuskNetReflectiveSerialiserBridge::Deserialise<E>(list);
    } else {
      out = DuskNetClientTools::ConvertArray<std::shared_ptr<E>>(list);
    }
  } else if constexpr (PlainArray<T>::value) {
    // An element that is not of the element's kind becomes its default.
    out = DuskNetClientTools::ConvertArray<typename PlainArray<T>::Element>(
        SD::SafelyToArray(SD::GetValueOrDefault<std::optional<JsonList>>(json, name)));
  } else if constexpr (std::is_same_v<T, std::optional<JsonMap>>) {
    out = DuskNetClientTools::ConvertDictionary(
        SD::GetValueOrDefault<std::optional<JsonMap>>(json, name));
  } else if constexpr (ObjectPointer<T>::value) {
    // A nested record of another class reads as absent.
    using E = typename ObjectPointer<T>::Element;
    out = std::dynamic_pointer_cast<E>(DuskNetClientTools::ConvertObject(
        JsonValue(SD::GetValueOrDefault<std::optional<JsonMap>>(json, name))));
  } else {
    out = SD::GetValueOrDefault<T>(json, name);
  }
}

template <class T>
JsonValue WriteReflected(const T& value) {
  if constexpr (ObjectArray<T>::value) {
    using E = typename ObjectArray<T>::Element;
    if (!value) return JsonValue();
    JsonList list;
    for (const auto& element : *value) {
      list.push_back(element ? JsonValue(ReflectedObject(*element, typeid(E))) : JsonValue());
    }
    return JsonValue(std::move(list));
  } else {
    return JsonValue(value);
  }
}

template <class T>
void ReadReflected(T& out, const JsonMap& json, std::string_view name) {
  if constexpr (ObjectArray<T>::value) {
    using E = typename ObjectArray<T>::Element;
    const auto list = SafeDeserialisation::GetValueOrDefault<std::optional<JsonList>>(json, name);
    if (!list) {
      out.reset();
      return;
    }
    auto isE = [](const DuskNetSerialisable& object) {
      return dynamic_cast<const E*>(&object) != nullptr;
    };
    auto makeE = []() -> std::shared_ptr<DuskNetSerialisable> { return std::make_shared<E>(); };
    std::vector<std::shared_ptr<E>> elements;
    elements.reserve(list->size());
    for (const JsonValue& element : *list) {
      elements.push_back(std::dynamic_pointer_cast<E>(ReadReflectedObject(element, isE, makeE)));
    }
    out = std::move(elements);
  } else {
    ReadOwn(out, json, name);
  }
}

// "" for an absent text; ASCII letters only, whatever the device's language.
std::string AsciiLower(const std::optional<std::string>& text);

}  // namespace StoreWire

template <class Derived, class Base>
class StoreRecord : public Base {
 public:
  using Base::Base;
  using WireBase = Base;

  void SerialiseMembers(JsonMap& json) const override {
    Base::SerialiseMembers(json);
    json.Set("$classname", JsonValue(Derived::WIRE_NAME));
    std::apply(
        [&](const auto&... m) {
          (json.Set(std::string(m.name), StoreWire::WriteOwn(Self().*m.field)), ...);
        },
        Derived::Members());
  }

  void Deserialise(const JsonMap& json) override {
    std::apply([&](const auto&... m) { (StoreWire::ReadOwn(Self().*m.field, json, m.name), ...); },
               Derived::Members());
    Base::Deserialise(json);
  }

 protected:
  const Derived& Self() const { return static_cast<const Derived&>(*this); }
  Derived& Self() { return static_cast<Derived&>(*this); }
};

// A store item: its own form when it is the outermost object, the reflective form inside
// another wire object.
template <class Derived, class Base>
class ReflectiveStoreRecord : public StoreRecord<Derived, Base> {
 public:
  void ReflectMembers(JsonMap& json) const override {
    Base::ReflectMembers(json);
    std::apply(
        [&](const auto&... m) {
          (json.Set(std::string(m.name), StoreWire::WriteReflected(this->Self().*m.field)), ...);
        },
        Derived::Members());
  }

  void ReadReflected(const JsonMap& json) override {
    std::apply(
        [&](const auto&... m) {
          (StoreWire::ReadReflected(this->Self().*m.field, json, m.name), ...);
        },
        Derived::Members());
    Base::ReadReflected(json);
  }
};
