#pragma once
// Makes the wire object that a "$classname" names. Each wire class registers itself once, in
// its source file:
//
//   DUSKNET_REGISTER(GetServerListResponse);
//
// with its wire name as the class constant WIRE_NAME ("DuskNetClient." + area + "." + class).
// Requests are made only by the code that sends them: a class that declares
// `static constexpr bool IS_REQUEST = true` cannot be registered.

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "game/online/wire/DuskNetSerialisable.h"

class DuskNetObjectCreator {
 public:
  using Maker = std::shared_ptr<DuskNetSerialisable> (*)();

  // A new object of the class of exactly that name (case-sensitive), or nothing.
  static std::shared_ptr<DuskNetSerialisable> CreateObject(std::string_view classname);

  // The wire name a registered class was registered under, or empty.
  static std::string_view NameOf(const std::type_info& type);

  template <class T>
  static bool Register() {
    static_assert(std::is_base_of_v<DuskNetSerialisable, T>);
    static_assert(
        !requires { T::IS_REQUEST; }, "requests are not made by the factory");
    return Add(T::WIRE_NAME, typeid(T),
               [] { return std::shared_ptr<DuskNetSerialisable>(std::make_shared<T>()); });
  }

 private:
  static bool Add(std::string_view name, const std::type_info& type, Maker maker);
};

#define DUSKNET_REGISTER(Class)                                                                   \
  namespace {                                                                                     \
  [[maybe_unused]] const bool dusknetRegistered##Class = DuskNetObjectCreator::Register<Class>(); \
  }
