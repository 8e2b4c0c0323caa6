/*
 * Reshapes axis-aligned boxes and tests them against planes by way of their eight corners.
 * Rotating or transforming a box expands it with ToPoints, moves each corner and wraps the results
 * with Enclose; the plane test feeds the same corners to SameSide. Scale is the exception and
 * works directly on centre and extents.
 */
#include "game/foundation/extensions/BoundsExtensions.h"

using engine::Bounds;
using engine::Vector3;

std::array<Vector3, 8> Bounds_ToPoints::ToPoints(const Bounds& b) {
  const Vector3 lo = b.Min();
  const Vector3 hi = b.Max();
  std::array<Vector3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the side on each axis: i = 5 is binary 101, so it takes the maximum x,
    // the minimum y and the maximum z.
    corners[static_cast<size_t>(i)] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y,
                                       (i & 4) ? hi.z : lo.z};
  }
  return corners;
}

Bounds Bounds_ToPoints::Scale(const Bounds& b, Vector3 scale, Vector3 pivot) {
  const Vector3 center = pivot + Vector3::Scale(scale, b.Center() - pivot);
  const Vector3 extents = Vector3::Scale(b.Extents(), scale);
  return Bounds(center, extents * 2.0f);
}

Bounds Bounds_ToPoints::Enclose(std::span<const Vector3> points) {
  Vector3 mean;
  for (const Vector3& p : points) mean += p;
  if (!points.empty()) mean = mean / static_cast<float>(points.size());
  // The mean lies among the points, so starting there adds no space of its own; starting at the
  // origin would pull the origin into a box that lies far from it.
  Bounds box = Bounds::FromMinMax(mean, mean);
  for (const Vector3& p : points) box.Encapsulate(p);
  return box;
}

Bounds Bounds_Rotate::Rotate(const Bounds& b, engine::Quaternion rot, Vector3 pivot) {
  std::array<Vector3, 8> corners = Bounds_ToPoints::ToPoints(b);
  // The result is again axis-aligned, so it can be larger than the turned box: a unit square
  // turned 45 degrees about its centre gives a width of about 1.414. Rotating a result again
  // builds on that larger box.
  for (Vector3& c : corners) c = rot * (c - pivot) + pivot;
  return Bounds_ToPoints::Enclose(corners);
}

Bounds Bounds_Rotate::Tranform(const Bounds& b, const engine::Matrix4x4& trans) {
  std::array<Vector3, 8> corners = Bounds_ToPoints::ToPoints(b);
  for (Vector3& c : corners) c = trans.MultiplyPoint3x4(c);
  return Bounds_ToPoints::Enclose(corners);
}

bool Plane_SameSideArray::SameSide(const engine::Plane& plane, std::span<const Vector3> points) {
  if (points.size() < 2) return true;
  auto positive = [&](Vector3 p) { return Vector3::Dot(plane.normal, p) + plane.distance > 0; };
  const bool first = positive(points[0]);
  for (size_t i = 1; i < points.size(); ++i)
    if (positive(points[i]) != first) return false;
  return true;
}

bool Plane_IntersectsBounds::IntersectsBounds(const engine::Plane& plane, const Bounds& bounds) {
  // Touching depends on the side, as a corner on the plane counts as negative. For a plane at x =
  // 0 facing +x, a box from 0 to 1 intersects, while one from -1 to 0 does not.
  return !Plane_SameSideArray::SameSide(plane, Bounds_ToPoints::ToPoints(bounds));
}
