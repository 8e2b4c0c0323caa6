#pragma once
// A part of a scene object. Components share their object's name.

#include <string>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;

  // The owning object's name; renaming a component renames its object.
  const std::string& Name() const override;
  void SetName(std::string name) override;

  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  friend class Transform;
  SceneObject* owner_ = nullptr;
};

}  // namespace engine
