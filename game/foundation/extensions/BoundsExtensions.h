#pragma once
// Helpers over axis-aligned boxes and planes: rotated, transformed and scaled
// boxes, a box's eight corners, and same-side tests against a plane.
//
// Corners run with x changing fastest, then y, then z: (min, min, min),
// (max, min, min), (min, max, min), (max, max, min), (min, min, max), ...

#include <array>
#include <span>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"

class Bounds_ToPoints {
 public:
  static std::array<engine::Vector3, 8> ToPoints(const engine::Bounds& b);
  // Centre pivot + scale * (centre - pivot), extents * scale, per component. A negative scale
  // gives a negative extent, which is kept.
  static engine::Bounds Scale(const engine::Bounds& b, engine::Vector3 scale,
                              engine::Vector3 pivot);
  // The box around the points: a zero-size box at their mean, grown to take in each point.
  static engine::Bounds Enclose(std::span<const engine::Vector3> points);
};

class Bounds_Rotate {
 public:
  // The box around the corners rotated about pivot.
  static engine::Bounds Rotate(const engine::Bounds& b, engine::Quaternion rot,
                               engine::Vector3 pivot);
  // The box around the corners transformed as points (affine, no divide by w).
  static engine::Bounds Tranform(const engine::Bounds& b, const engine::Matrix4x4& trans);
};

class Plane_SameSideArray {
 public:
  // True for fewer than two points; otherwise whether every point lies on the first point's
  // side, the positive side being Dot(normal, p) + distance > 0 (a point on the plane counts
  // as negative).
  static bool SameSide(const engine::Plane& plane, std::span<const engine::Vector3> points);
};

class Plane_IntersectsBounds {
 public:
  // Whether the box's corners lie on both sides.
  static bool IntersectsBounds(const engine::Plane& plane, const engine::Bounds& bounds);
};
