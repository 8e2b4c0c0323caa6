#pragma once
// Handlers by name: public methods that scenes, tweens, animation events and
// timed calls reach by name. A class registers each handler once:
//
//   ENGINE_HANDLER(GameOverPanel, PlayNextScaleTween);
//
// A handler takes no argument, or one reference or pointer to an engine object
// (the tween that ended, for example). A registered handler also serves the
// classes derived from its class.
//
// When several registered classes answer one name for an object (a base and a
// derived class both register it), the registration with the highest order
// wins, and at equal orders the class whose name sorts first; the order in
// which files register does not matter. A derived class that replaces its
// base's handler registers it with a higher order:
//
//   ENGINE_HANDLER_ORDER(SpecialPanel, PlayNextScaleTween, 1);

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;

namespace detail {

struct HandlerEntry {
  bool (*accepts)(Behaviour&);
  void (*call)(Behaviour&, Object*);
  int order = 0;
  std::string_view className;
};

void AddHandler(std::string_view name, HandlerEntry entry);

template <class T, class C>
void Dispatch(T& self, void (C::*method)(), Object*) {
  (self.*method)();
}
template <class T, class C, class U>
void Dispatch(T& self, void (C::*method)(U&), Object* arg) {
  if (U* typed = dynamic_cast<U*>(arg)) (self.*method)(*typed);
}
template <class T, class C, class U>
void Dispatch(T& self, void (C::*method)(U*), Object* arg) {
  (self.*method)(dynamic_cast<U*>(arg));
}

template <class T, auto Method>
void CallHandler(Behaviour& b, Object* arg) {
  Dispatch(static_cast<T&>(b), Method, arg);
}

}  // namespace detail

template <class T>
struct Handlers {
  template <auto Method>
  static void Add(std::string_view name, int order = 0) {
    detail::AddHandler(name, {[](Behaviour& b) { return dynamic_cast<T*>(&b) != nullptr; },
                              &detail::CallHandler<T, Method>, order, ClassName(typeid(T))});
  }
};

// Calls the named handler on the behaviour; false when its class has none.
bool CallHandler(Behaviour& target, std::string_view name, Object* argument = nullptr);
bool HasHandler(Behaviour& target, std::string_view name);

}  // namespace engine

#define ENGINE_HANDLER_CAT2(a, b) a##b
#define ENGINE_HANDLER_CAT(a, b) ENGINE_HANDLER_CAT2(a, b)
#define ENGINE_HANDLER_ORDER(Class, Method, Order)                           \
  static const bool ENGINE_HANDLER_CAT(engine_handler_, __COUNTER__) = [] {  \
    ::engine::Handlers<Class>::template Add<&Class::Method>(#Method, Order); \
    return true;                                                             \
  }()
#define ENGINE_HANDLER(Class, Method) ENGINE_HANDLER_ORDER(Class, Method, 0)
