#pragma once
// A part of a scene object. Components share their object's name.

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;

// Engine base classes that the frame's paths look up often. A component carries a bit for each
// one it derives from, so that a lookup of one of these classes tests a bit rather than
// searching the class tree.
enum class BaseClass : uint8_t {
  Behaviour = 1,
  Widget = 2,
  Panel = 4,
  ClippingPanel = 8,
  UICamera = 16,
};

namespace detail {

// The bit of exactly these classes (their header sets it); subclasses and every other class are
// looked up through the class tree.
template <class T>
inline constexpr uint8_t kBaseClassBit = 0;

}  // namespace detail

class Component : public Object {
 public:
  SceneObject& Owner() const { return *owner_; }
  Transform& GetTransform() const;

  // The owning object's name; renaming a component renames its object.
  const std::string& Name() const override;
  void SetName(std::string name) override;

  template <class T>
  T* GetComponent() const;

  bool DerivesFrom(BaseClass base) const { return (bases_ & uint8_t(base)) != 0; }

 protected:
  Component() = default;
  // Called by the constructor of each class of BaseClass.
  void MarkBase(BaseClass base) { bases_ |= uint8_t(base); }

 private:
  friend class SceneObject;
  friend class Transform;
  SceneObject* owner_ = nullptr;
  uint8_t bases_ = 0;
};

}  // namespace engine
