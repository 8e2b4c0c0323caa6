#pragma once
// The collision shape between the player, track objects and enemy trolleys.
// Touching counts as inside.

#include <vector>

#include "engine/math/Vector.h"

struct Sphere {
  Sphere() = default;
  Sphere(const engine::Vector3& position, float radius) : m_Position(position), m_Radius(radius) {}

  // Centred on the midpoint of the first farthest pair of points, reaching the
  // farthest point from there; not the smallest enclosing sphere.
  static Sphere Bounding(const std::vector<engine::Vector3>& points);

  bool Contains(const engine::Vector3& point) const;
  // An overlap test.
  bool Contains(const Sphere& other) const;

  engine::Vector3 m_Position = engine::Vector3::Zero();  // world frame
  float m_Radius = 0;
};
