/*
 * Keeps an object's place in the scene tree and turns its local position, rotation and scale into
 * world values. Placement setters store local values and mark the world caches of this transform
 * and its descendants dirty; world getters rebuild a dirty cache on demand, parent first. An
 * object without a parent is listed in the engine's roots instead of a child list, so reparenting
 * and reordering work on one list or the other.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// An axis with a zero divisor gives 0 instead of infinity or NaN: (6, 5, 8) by (2, 0, 4) gives (3,
// 0, 2). Inverse transforms rely on this for flattened scales.
Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
  return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}

}  // namespace

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
// to refuse parenting an object to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  SceneObject& owner = Owner();
  if (parent == parent_ || owner.destroyed_) return;
  if (parent && (parent->IsChildOf(*this) || parent->Owner().destroyed_)) {
    Log::Error("SetParent: " + owner.Path() + " cannot go under " +
                   (parent->Owner().destroyed_ ? "a destroyed object" : "its own descendant"),
               Ref<Object>(owner));
    return;
  }
  // The world values must be read before the links change, since they are worked out through the
  // old parent.
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  const Vector3 scale = LossyScale();

  Engine& engine = GetEngine();
  if (parent_)
    Detach();
  else
    engine.RemoveRoot(owner);
  parent_ = parent;
  // Detach has already marked a former child, but a former root still has caches made without a
  // parent.
  MarkWorldDirty();
  if (parent)
    parent->AddChild(*this);
  else
    engine.roots_.push_back(&owner);

  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    // Divides out the new parent's scale per axis: world scale 2 under a parent of scale 4 becomes
    // local 0.5. An axis the parent flattens to 0 becomes 0.
    localScale_ = parent ? SafeDivide(scale, parent->LossyScale()) : scale;
    MarkWorldDirty();
  }
  engine.RefreshActivity(owner);
}

// Needs a parent whose list holds this transform. It leaves the object in neither a child list nor
// the roots, so the caller must link it again.
void Transform::Detach() {
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
  MarkWorldDirty();
}

int Transform::SiblingIndex() const {
  if (!parent_) {
    auto& roots = GetEngine().roots_;
    return int(std::find(roots.begin(), roots.end(), &Owner()) - roots.begin());
  }
  auto& siblings = parent_->children_;
  return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts positions after the removal: moving A to 2 in [A, B, C, D] gives [B, C, A,
    // D]. Negative values are raised to 0 before the unsigned cast, which would otherwise turn
    // them into huge ones and send the item to the end.
    size_t at = std::clamp<size_t>(size_t(std::max(index, 0)), 0, list.size());
    list.insert(list.begin() + std::ptrdiff_t(at), item);
  };
  if (parent_)
    move(parent_->children_, this);
  else
    move(GetEngine().roots_, &Owner());
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(INT32_MAX);
}

// Takes the first child that matches each part and never backtracks, so a later sibling of the
// same name is not tried. An empty path gives null, and one trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_)
      if (child->Name() == part) {
        next = child;
        break;
      }
    at = next;
    // Without the npos case, slash + 1 would wrap to 0 and the last part would be searched for
    // again.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform* Transform::FindDescendant(std::string_view name) const {
  for (Transform* child : children_) {
    if (child->Name() == name) return child;
    if (Transform* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

Vector3 Transform::LocalEulerAngles() const {
  return localRotation_.EulerAngles();
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  localRotation_ = Quaternion::Euler(degrees);
  MarkTurned();
}

// Works from local values up the chain, so the matrix cache can stay dirty. Cleaning the parent
// first matters: a fully dirty parent stops marking early and would leave this cache stale.
Vector3 Transform::Position() const {
  if (positionDirty_) {
    if (parent_) {
      (void)parent_->Position();  // a clean cache needs its parent's clean
      worldPosition_ = parent_->TransformPoint(localPosition_);
    } else {
      worldPosition_ = localPosition_;
    }
    positionDirty_ = false;
  }
  return worldPosition_;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkWorldDirty();
}

Quaternion Transform::Rotation() const {
  if (rotationDirty_) {
    worldRotation_ = parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
    rotationDirty_ = false;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q;
  MarkTurned();
}

Vector3 Transform::EulerAngles() const {
  return Rotation().EulerAngles();
}

void Transform::SetEulerAngles(const Vector3& degrees) {
  SetRotation(Quaternion::Euler(degrees));
}

// Multiplies local scales per axis up to the root and ignores the rotations between them. Nothing
// is cached, so each call walks the chain.
Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::Right() const {
  return Rotation() * Vector3::Right();
}
Vector3 Transform::Up() const {
  return Rotation() * Vector3::Up();
}
Vector3 Transform::Forward() const {
  return Rotation() * Vector3::Forward();
}

// The parent's matrix is rebuilt first, which keeps the rule that a clean cache has a clean
// parent. The returned reference is to the cache itself, so its contents change when it is rebuilt
// after a move.
const Matrix4x4& Transform::LocalToWorld() const {
  if (worldDirty_) {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    worldDirty_ = false;
  }
  return localToWorld_;
}

void Transform::MarkWorldDirty() {
  // A clean cache needs its parent's clean (each is made from the parent's),
  // so once all are dirty here they are dirty all the way down.
  if (worldDirty_ && rotationDirty_ && positionDirty_) return;
  worldDirty_ = rotationDirty_ = positionDirty_ = true;
  for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::MarkTurned() {
  if (worldDirty_ && rotationDirty_ && positionDirty_) return;
  worldDirty_ = rotationDirty_ = true;
  // Children are marked in full, position included, because their world positions depend on this
  // rotation and scale.
  for (Transform* child : children_) child->MarkWorldDirty();
}

Matrix4x4 Transform::WorldToLocal() const {
  return LocalToWorld().Inverse();
}

// Scales, rotates, then offsets at each level. With local position x = 1, scale 2 and no rotation,
// x = 3 becomes 7; a parent at x = 10 makes it 17.
Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 result = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(result) : result;
}

// Undoes the outermost level first: 17 becomes 7 in the parent, then (7 - 1) / 2 = 3 here.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (local - localPosition_), localScale_);
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
  return Rotation() * d;
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return Quaternion::Inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  Vector3 result = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(result) : result;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
  return SafeDivide(Quaternion::Inverse(localRotation_) * local, localScale_);
}

void Transform::Translate(const Vector3& offset, Space space) {
  // A Self offset is turned but not scaled, so its length is in world units.
  SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
  const Quaternion q = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes; on the left, as below, about the
  // world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else
    SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  const Vector3 forward = target - Position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
  if (forward.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(forward, up));
}

}  // namespace engine
