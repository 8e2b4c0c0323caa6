#pragma once
// Placement and hierarchy of a scene object. Every scene object has exactly one.

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  // Hierarchy. Children keep a stable order.
  Transform* Parent() const { return parent_; }
  Transform& Root();
  // keepWorld: the world placement stays and the local values change; otherwise
  // the local values stay.
  void SetParent(Transform* parent, bool keepWorld = true);
  int ChildCount() const { return int(children_.size()); }
  // Room for `count` children in all, so that parenting as many under this one never grows
  // its list; a list kept with a reused object keeps its room.
  void ReserveChildren(size_t count) { children_.reserve(count); }
  // The children the list has room for without growing.
  size_t ChildRoom() const { return children_.capacity(); }
  Transform& Child(int index) const { return *children_[size_t(index)]; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;
  // A direct child by name; "a/b/c" walks a path. Inactive children count.
  Transform* Find(std::string_view path) const;
  // The first descendant with the name, depth-first in child order.
  Transform* FindDescendant(std::string_view name) const;

  // Local placement.
  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkWorldDirty();
  }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    MarkTurned();
  }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkTurned();
  }
  Vector3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  // World placement.
  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  Vector3 LossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Vector3 Right() const;
  Vector3 Up() const;
  Vector3 Forward() const;

  // Kept until this transform or one above it moves.
  const Matrix4x4& LocalToWorld() const;
  Matrix4x4 WorldToLocal() const;
  // Points take position, rotation and scale; directions only rotation;
  // vectors rotation and scale.
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& offset, Space space = Space::Self);
  // Euler degrees, z then x then y.
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  // Rotates position and rotation about a world axis through a world point.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());
  void LookAt(const Transform& target, const Vector3& up = Vector3::Up()) {
    LookAt(target.Position(), up);
  }

 private:
  friend class SceneObject;
  friend class Engine;

  void Detach();
  // Appends a child; a full list grows to twice its size, and a first child gets room for a few,
  // so that an effect parented under an object with few children finds room.
  void AddChild(Transform& child) {
    if (children_.size() == children_.capacity())
      children_.reserve(std::max(kFirstChildRoom, 2 * children_.size()));
    children_.push_back(&child);
  }
  static constexpr size_t kFirstChildRoom = 4;
  // Each world cache (matrix, rotation, position) is clean only where its
  // parent's is, so a transform with all three dirty has dirty descendants and
  // marking stops there.
  void MarkWorldDirty();
  // A change of the local rotation or scale: the own world position stays.
  void MarkTurned();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_ = Vector3::Zero();
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
  mutable Matrix4x4 localToWorld_;
  mutable bool worldDirty_ = true;
  mutable Quaternion worldRotation_ = Quaternion::Identity();
  mutable bool rotationDirty_ = true;
  mutable Vector3 worldPosition_ = Vector3::Zero();
  mutable bool positionDirty_ = true;
};

}  // namespace engine
