#pragma once
// The base of game scripts: a component with an enabled flag and a lifecycle.
//
// Lifecycle (the engine calls these; override any, and keep overrides public):
// - Awake once, when the object first becomes active in the hierarchy;
// - OnEnable right after, and on every real change to active-and-enabled;
// - Start once, in the frame after the first enable, before the first Update;
// - Update and LateUpdate every frame while active and enabled;
// - OnDisable on every real change away from active-and-enabled, and before OnDestroy;
// - OnDestroy when a woken component is destroyed;
// - OnPreRender after late update, on the objects of enabled cameras;
// - OnGUI in the drawing step; OnApplicationPause/Quit from the front.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnGUI() {}
  virtual void OnPreRender() {}

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and its OnEnable has run.
  bool IsActiveAndEnabled() const { return onEnableRan_; }
  bool HasStarted() const { return started_; }
  bool HasWoken() const { return awoken_; }
  int ExecutionOrder() const { return order_; }

  // Waiting routines. Starting runs the routine up to its first wait; on an
  // inactive object it logs an error and does nothing.
  RoutineHandle StartRoutine(Routine routine) {
    return StartRoutine(std::string(), std::move(routine));
  }
  RoutineHandle StartRoutine(std::string name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  // Stops every routine of this behaviour that was started under the name.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  // Timed calls of a registered handler, in game time. They run whether or not
  // the object is active, until cancelled or the behaviour is destroyed.
  void Invoke(std::string_view handler, float delay);
  void InvokeRepeating(std::string_view handler, float delay, float period);
  void CancelInvoke();
  void CancelInvoke(std::string_view handler);
  bool IsInvoking(std::string_view handler) const;

 protected:
  Behaviour() { MarkBase(BaseClass::Behaviour); }

 private:
  friend class Engine;
  friend class SceneObject;

  enum Phase : uint8_t { kUpdate = 1, kLateUpdate = 2, kGui = 4 };

  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableRan_ = false;  // OnEnable has run and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool listed_ = false;  // in the engine's frame lists
  uint8_t phases_ = 0;
  int order_ = 0;
  uint64_t sequence_ = 0;
};

// The component as a behaviour, or null: a bit test, not a dynamic_cast.
inline Behaviour* AsBehaviour(Component& c) {
  return c.DerivesFrom(BaseClass::Behaviour) ? static_cast<Behaviour*>(&c) : nullptr;
}
inline const Behaviour* AsBehaviour(const Component& c) {
  return c.DerivesFrom(BaseClass::Behaviour) ? static_cast<const Behaviour*>(&c) : nullptr;
}

namespace detail {

template <>
inline constexpr uint8_t kBaseClassBit<Behaviour> = uint8_t(BaseClass::Behaviour);

// Which per-frame steps a class overrides, known when it is added.
template <class T>
constexpr uint8_t PhasesOf() {
  uint8_t phases = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    using B = Behaviour;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&B::Update)>) phases |= 1;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&B::LateUpdate)>) phases |= 2;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), decltype(&B::OnGUI)>) phases |= 4;
  }
  return phases;
}

}  // namespace detail

// Sets a class's execution order (lower runs first; default 0). Call it where
// the class is registered, before any instance is added.
void SetExecutionOrder(const std::type_info& type, int order);
int ExecutionOrderOf(const std::type_info& type);

}  // namespace engine
