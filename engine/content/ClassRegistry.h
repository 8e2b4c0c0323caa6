#pragma once
// Every class that appears in content registers once, in its source file:
//
//   ENGINE_REGISTER(GameCam);
//   ENGINE_REGISTER_ORDER(GameInput, -100);   // also sets the execution order
//
// Content files name classes by their bare class name.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Behaviour.h"

namespace engine {

struct ClassInfo {
  enum class Kind { Component, Object };
  std::string name;
  const std::type_info* type;
  Kind kind;
  std::unique_ptr<Component> (*makeComponent)();  // components
  std::unique_ptr<Object> (*makeObject)();        // assets and other objects
  uint8_t phases;                                 // per-frame steps a behaviour overrides
};

class ClassRegistry {
 public:
  static const ClassInfo* Find(std::string_view name);
  static const ClassInfo* Find(const std::type_info& type);
  // Every registered class, ordered by name (registration order across files
  // is not fixed, so it is not used).
  static std::span<const ClassInfo* const> All();
  static void Add(ClassInfo info);
};

template <class T>
bool RegisterClass(int order = 0) {
  static_assert(std::is_base_of_v<Object, T>);
  ClassInfo info{std::string(ClassName(typeid(T))),
                 &typeid(T),
                 ClassInfo::Kind::Object,
                 nullptr,
                 nullptr,
                 detail::PhasesOf<T>()};
  if constexpr (std::is_base_of_v<Component, T>) {
    info.kind = ClassInfo::Kind::Component;
    info.makeComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  } else {
    info.makeObject = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  }
  if (order) SetExecutionOrder(typeid(T), order);
  ClassRegistry::Add(std::move(info));
  return true;
}

}  // namespace engine

#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER(Class)                                        \
  static const bool ENGINE_REGISTER_CAT(engine_class_, __COUNTER__) = \
      ::engine::RegisterClass<Class>()
#define ENGINE_REGISTER_ORDER(Class, order)                           \
  static const bool ENGINE_REGISTER_CAT(engine_class_, __COUNTER__) = \
      ::engine::RegisterClass<Class>(order)
