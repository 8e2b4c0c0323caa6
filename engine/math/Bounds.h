#pragma once
// Axis-aligned box. Kept as min and max corners so that an empty box (min +inf, max -inf)
// stays empty through Expand and Encapsulate(empty), and becomes exactly a point when a point
// is encapsulated; centre and extents are derived from the corners.

#include "engine/math/Vector.h"

namespace engine {

class Bounds {
 public:
  constexpr Bounds() = default;
  // Centre and full size (extents are half the size).
  constexpr Bounds(Vector3 center, Vector3 size)
      : min_(center - size * 0.5f), max_(center + size * 0.5f) {}

  // A box that holds nothing: encapsulating a point makes it that point.
  static constexpr Bounds Empty() {
    Bounds b;
    b.min_ = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    b.max_ = {-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};
    return b;
  }
  static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
  }

  constexpr Vector3 Min() const { return min_; }
  constexpr Vector3 Max() const { return max_; }
  constexpr Vector3 Center() const { return (min_ + max_) * 0.5f; }
  constexpr Vector3 Extents() const { return (max_ - min_) * 0.5f; }
  constexpr Vector3 Size() const { return max_ - min_; }

  constexpr void SetMinMax(Vector3 min, Vector3 max) {
    min_ = min;
    max_ = max;
  }
  constexpr void SetMin(Vector3 min) { min_ = min; }
  constexpr void SetMax(Vector3 max) { max_ = max; }
  constexpr void SetCenter(Vector3 center) {
    const Vector3 e = Extents();
    min_ = center - e;
    max_ = center + e;
  }
  constexpr void SetExtents(Vector3 extents) {
    const Vector3 c = Center();
    min_ = c - extents;
    max_ = c + extents;
  }
  constexpr void SetSize(Vector3 size) { SetExtents(size * 0.5f); }

  void Encapsulate(Vector3 point) {
    min_ = Vector3::Min(min_, point);
    max_ = Vector3::Max(max_, point);
  }
  void Encapsulate(const Bounds& other) {
    min_ = Vector3::Min(min_, other.min_);
    max_ = Vector3::Max(max_, other.max_);
  }
  // Grows the size by amount on every axis (half on each side).
  void Expand(float amount) { Expand(Vector3{amount, amount, amount}); }
  void Expand(Vector3 amount) {
    min_ -= amount * 0.5f;
    max_ += amount * 0.5f;
  }

  // Inclusive of the faces.
  constexpr bool Contains(Vector3 p) const {
    return p.x >= min_.x && p.x <= max_.x && p.y >= min_.y && p.y <= max_.y && p.z >= min_.z &&
           p.z <= max_.z;
  }
  // Touching faces count as intersecting.
  constexpr bool Intersects(const Bounds& o) const {
    return min_.x <= o.max_.x && max_.x >= o.min_.x && min_.y <= o.max_.y && max_.y >= o.min_.y &&
           min_.z <= o.max_.z && max_.z >= o.min_.z;
  }
  // The point of the box nearest to p (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min_, Vector3::Min(max_, p)); }
  float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }

 private:
  Vector3 min_;
  Vector3 max_;
};

// Approximate, like the vectors: both corners equal.
inline bool operator==(const Bounds& a, const Bounds& b) {
  return a.Min() == b.Min() && a.Max() == b.Max();
}
inline bool operator!=(const Bounds& a, const Bounds& b) {
  return !(a == b);
}

}  // namespace engine
