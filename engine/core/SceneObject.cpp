/*
 * Builds scene objects out of components and passes what their behaviours ask for on to the
 * engine. Components are owned here, in the order they were attached; those that are behaviours
 * also get phases, an order and a sequence number, and are synced with the engine at once if the
 * object is active in the hierarchy. Activity changes, routines and delayed calls all end in
 * engine calls. The execution order table at the end is read as a component is attached, so an
 * order has to be set before then to count.
 */
#include "engine/core/SceneObject.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"

namespace engine {

// ---------------------------------------------------------------------------
// SceneObject

SceneObject::SceneObject(std::string name, bool active)
    : Object(std::move(name)), activeSelf_(active) {
  transform_.owner_ = this;
}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, Transform* parent, bool active) {
  return Engine::Current().CreateObject(std::move(name), parent, active);
}

void SceneObject::SetActive(bool active) {
  // Asking for the state already held does nothing, and a destroyed object keeps its last flag, so
  // the engine refreshes activity only after a real change.
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  GetEngine().RefreshActivity(*this);
}

std::string SceneObject::Path() const {
  std::string path = Name();
  // Goes from the parent up to the root, putting each name in front: "Name", then "Child/Name",
  // then "Root/Child/Name".
  for (const Transform* t = transform_.Parent(); t; t = t->Parent())
    path = t->Owner().Name() + "/" + path;
  return path;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, uint8_t phases, int order) {
  Component& c = *component;
  c.owner_ = this;
  // The component is owned and listed before Sync below, which can wake it inside this call, so
  // its handlers already find it on the object. The reference taken above points at the component
  // itself and stays valid when the vector grows.
  components_.push_back(std::move(component));
  if (auto* b = AsBehaviour(c)) {
    Engine& engine = GetEngine();
    b->phases_ = phases;
    b->order_ = order;
    // Every attached behaviour takes the next number, so two with the same order still differ.
    b->sequence_ = engine.nextSequence_++;
    if (activeInHierarchy_) engine.Sync(*b);
  }
  return c;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, uint8_t phases) {
  const Component& added = *component;
  // typeid of the reference gives the class the component really has, not Component, so the order
  // set for that class is found.
  const int order = ExecutionOrderOf(typeid(added));
  return Attach(std::move(component), phases, order);
}

bool SceneObject::SendMessage(std::string_view handler) {
  bool any = false;
  // The size is read again on each pass and components are reached by index, because a handler may
  // add components and so move the vector's storage. Ones added this way are visited too.
  for (size_t i = 0; i < components_.size(); ++i)
    if (auto* b = AsBehaviour(*components_[i]); b && b->Alive()) {
      bool found = false;
      Guarded(*b, "SendMessage", [&] { found = CallHandler(*b, handler); });
      any = found || any;
    }
  return any;
}

// ---------------------------------------------------------------------------
// Component

Transform& Component::GetTransform() const {
  return owner_->GetTransform();
}

const std::string& Component::Name() const {
  return owner_->Name();
}

void Component::SetName(std::string name) {
  owner_->SetName(std::move(name));
}

// ---------------------------------------------------------------------------
// Behaviour

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Alive() && Owner().ActiveInHierarchy()) GetEngine().Sync(*this);
}

RoutineHandle Behaviour::StartRoutine(std::string name, Routine routine) {
  // A refused routine is destroyed with the parameter. Routines start suspended, so none of its
  // body has run. The empty handle returned counts as no routine, and awaiting it goes straight
  // on.
  if (!Alive() || !Owner().ActiveInHierarchy()) {
    Log::Error("Routine '" + name + "' could not be started: " + Owner().Path() + " is inactive",
               Ref<Object>(this));
    return {};
  }
  return GetEngine().Routines().Start(*this, std::move(name), std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  // No owner is passed, so the handle alone decides which routine stops, even one started on
  // another behaviour.
  GetEngine().Routines().Stop(handle);
}

void Behaviour::StopRoutine(std::string_view name) {
  GetEngine().Routines().StopNamed(*this, name);
}

void Behaviour::StopAllRoutines() {
  GetEngine().Routines().StopAll(*this);
}

void Behaviour::Invoke(std::string_view handler, float delay) {
  // The -1 stands where a period would. InvokeRepeating refuses periods of 0 or less, so no
  // repeating call can pass the same value.
  if (Alive()) GetEngine().AddInvoke(*this, handler, delay, -1);
}

void Behaviour::InvokeRepeating(std::string_view handler, float delay, float period) {
  if (!Alive()) return;
  if (period <= 0) {
    Log::Error("InvokeRepeating '" + std::string(handler) + "': the period must be above 0",
               Ref<Object>(this));
    return;
  }
  GetEngine().AddInvoke(*this, handler, delay, period);
}

void Behaviour::CancelInvoke() {
  GetEngine().CancelInvokes(*this, {}, true);
}

void Behaviour::CancelInvoke(std::string_view handler) {
  GetEngine().CancelInvokes(*this, handler, false);
}

bool Behaviour::IsInvoking(std::string_view handler) const {
  return GetEngine().IsInvoking(*this, handler);
}

namespace {
std::unordered_map<std::type_index, int>& Orders() {
  // Made on first use, so orders can be set even while other files' globals are still being
  // constructed.
  static std::unordered_map<std::type_index, int> orders;
  return orders;
}
}  // namespace

void SetExecutionOrder(const std::type_info& type, int order) {
  Orders()[type] = order;
}

int ExecutionOrderOf(const std::type_info& type) {
  // Looks up without inserting: a class with no order set counts as 0 and leaves the table as it
  // was.
  auto it = Orders().find(type);
  return it == Orders().end() ? 0 : it->second;
}

}  // namespace engine
