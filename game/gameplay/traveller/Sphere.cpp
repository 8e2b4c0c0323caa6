/*
 * Builds a sphere around points and tests points and spheres against it, comparing squared
 * distances to avoid a root.
 */
#include "game/gameplay/traveller/Sphere.h"

#include <algorithm>

using engine::Vector3;

Sphere Sphere::Bounding(const std::vector<Vector3>& points) {
  Vector3 centre = Vector3::Zero();
  float farthest = 0;
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      const float d = Vector3::Distance(points[i], points[j]);
      if (d > farthest) {
        farthest = d;
        centre = (points[i] + points[j]) * 0.5f;
      }
    }
  // The farthest pair sets only the centre: in an equilateral triangle of side 1 the third corner
  // lies 0.87 away, beyond half the side.
  float radius = 0;
  for (const Vector3& p : points) radius = std::max(radius, Vector3::Distance(centre, p));
  return Sphere(centre, radius);
}

bool Sphere::Contains(const Vector3& point) const {
  return (point - m_Position).SqrMagnitude() <= m_Radius * m_Radius;
}

bool Sphere::Contains(const Sphere& other) const {
  // Touching is enough: radii 1 and 2 with centres 3 apart give 9 <= 9.
  const float reach = m_Radius + other.m_Radius;
  return (other.m_Position - m_Position).SqrMagnitude() <= reach * reach;
}
