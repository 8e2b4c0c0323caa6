#pragma once
// Plane of the points p with Dot(normal, p) + distance == 0; normal is unit length.

#include "engine/math/Vector.h"

namespace engine {

struct Plane {
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  constexpr Plane() = default;
  Plane(Vector3 inNormal, float inDistance) : normal(inNormal.Normalized()), distance(inDistance) {}
  Plane(Vector3 inNormal, Vector3 point)
      : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, point)) {}
  // Normal is Cross(b - a, c - a), normalised.
  Plane(Vector3 a, Vector3 b, Vector3 c) : Plane(Vector3::Cross(b - a, c - a), a) {}

  // Signed: positive on the side the normal points to.
  constexpr float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  // True on the side the normal points to.
  constexpr bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
  constexpr bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
  constexpr Vector3 ClosestPointOnPlane(Vector3 p) const {
    return p - normal * GetDistanceToPoint(p);
  }
  // Distance along direction from origin to the plane. False when the ray is parallel
  // (enter = 0) or the plane is behind it (enter is then negative).
  bool Raycast(Vector3 origin, Vector3 direction, float& enter) const {
    const float along = Vector3::Dot(direction, normal);
    const float toPlane = -GetDistanceToPoint(origin);
    if (Mathf::Approximately(along, 0.0f)) {
      enter = 0.0f;
      return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
  }
  // The same plane facing the other way.
  constexpr Plane Flipped() const {
    Plane p;
    p.normal = -normal;
    p.distance = -distance;
    return p;
  }
};

}  // namespace engine
