#pragma once
// A node of the scene: name, tag, layer, activation, a transform and an ordered
// list of components. The engine owns every scene object.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {

// The component as a T, or null: a bit test for the classes of BaseClass.
template <class T>
T* ComponentAs(Component& c) {
  constexpr uint8_t bit = kBaseClassBit<std::remove_cv_t<T>>;
  if constexpr (bit != 0)
    return c.DerivesFrom(BaseClass(bit)) ? static_cast<T*>(&c) : nullptr;
  else
    return dynamic_cast<T*>(&c);
}

}  // namespace detail

class SceneObject : public Object {
 public:
  ~SceneObject() override;

  // Made in the current engine, under the parent (or at the root).
  static SceneObject& Create(std::string name, Transform* parent = nullptr, bool active = true);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  bool HiddenFromHierarchy() const { return hidden_; }
  void SetHiddenFromHierarchy(bool hidden) { hidden_ = hidden; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Wakes and enables (or disables) inside the call, on real changes only.
  void SetActive(bool active);

  // "Root/Child/Name".
  std::string Path() const;

  // Components. AddComponent on an active object wakes and enables the new
  // component inside the call.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  // Adds a component made elsewhere (the content loader); phases says which
  // per-frame steps its class overrides.
  Component& AddComponent(std::unique_ptr<Component> component, uint8_t phases);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // This object first, then its descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  size_t ComponentCount() const { return components_.size(); }
  Component& ComponentAt(size_t index) const { return *components_[index]; }

  // Calls the named handler on every behaviour of this object that has one.
  bool SendMessage(std::string_view handler);

 private:
  friend class Engine;
  friend class Transform;

  SceneObject(std::string name, bool active);
  Component& Attach(std::unique_ptr<Component> component, uint8_t phases, int order);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_;
  bool activeInHierarchy_ = false;
  bool hidden_ = false;
  bool kept_ = false;         // survives scene loads (roots only)
  bool pendingLoad_ = false;  // made by a scene load that has not finished
  bool destroyed_ = false;
  size_t index_ = 0;  // in the engine's object list
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  Attach(std::move(component), detail::PhasesOf<T>(), ExecutionOrderOf(typeid(T)));
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  if constexpr (std::is_base_of_v<T, Transform>) {
    return const_cast<Transform*>(&transform_);
  } else {
    for (auto& c : components_)
      if (T* t = detail::ComponentAs<T>(*c); t && c->Alive()) return t;
    return nullptr;
  }
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  if constexpr (std::is_base_of_v<T, Transform>) out.push_back(const_cast<Transform*>(&transform_));
  for (auto& c : components_)
    if (T* t = detail::ComponentAs<T>(*c); t && c->Alive()) out.push_back(t);
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents(out);
  for (Transform* child : transform_.children_)
    child->Owner().CollectInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* found = GetComponent<T>()) return found;
  for (Transform* child : transform_.children_)
    if (T* found = child->Owner().GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  CollectInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    if (!includeInactive && !o.activeInHierarchy_) continue;
    if (T* found = o.GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
