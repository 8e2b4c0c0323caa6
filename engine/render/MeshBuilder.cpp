/*
 * Builds shapes out of triangles and quads appended to the caller's mesh data. Box, Cylinder and
 * Strip go through Quad and Triangle, which fix the winding from the normal, so the shapes need
 * not order their corners for each side. Each append adds the same number of normals, UVs and
 * colours as positions, which keeps the lists matched if they were so at the start.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Appends corners sharing one normal and colour; answers the first one's index.
template <size_t N>
uint32_t AddCorners(MeshData& d, const Vector3 (&corners)[N], Vector3 normal, Color32 colour) {
  // Taken before the insert, so the new indices stay right when the data already holds other
  // shapes.
  const size_t first = d.positions.size();
  d.positions.insert(d.positions.end(), std::begin(corners), std::end(corners));
  // Callers may pass a normal of another length, as Box does with its half extents.
  d.normals.insert(d.normals.end(), N, normal.Normalized());
  d.uvs.insert(d.uvs.end(), N, Vector2());
  d.colors.insert(d.colors.end(), N, colour);
  return uint32_t(first);
}

// Grows as push_back would, so that many small reservations stay linear.
template <class T>
void Grow(std::vector<T>& list, size_t more) {
  // With 100 entries, a capacity of 100 and 24 more wanted, this reserves 200 rather than 124,
  // leaving room for the following shapes.
  const size_t need = list.size() + more;
  if (need > list.capacity()) list.reserve(std::max(need, list.capacity() * 2));
}

}  // namespace

void MeshBuilder::Reserve(size_t corners, size_t indices) {
  Grow(d_.positions, corners);
  Grow(d_.normals, corners);
  Grow(d_.uvs, corners);
  Grow(d_.colors, corners);
  Grow(d_.indices, indices);
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 normal, Color32 colour) {
  // For a (0,0,0), b (1,0,0) and c (0,1,0) the cross product is (0,0,1). A normal of (0,0,-1)
  // gives a dot product of -1, so b and c trade places and the winding turns round.
  if (Vector3::Dot(Vector3::Cross(b - a, c - a), normal) < 0) std::swap(b, c);
  const uint32_t first = AddCorners(d_, {a, b, c}, normal, colour);
  d_.indices.insert(d_.indices.end(), {first, first + 1, first + 2});
}

void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Color32 colour) {
  // Swapping b and d reverses the way round while a and c stay opposite, so the split below still
  // runs along that diagonal. The corners must come in order around the edge.
  if (Vector3::Dot(Vector3::Cross(b - a, c - a), normal) < 0) std::swap(b, d);
  const uint32_t first = AddCorners(d_, {a, b, c, d}, normal, colour);
  d_.indices.insert(d_.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void MeshBuilder::Box(Vector3 centre, const Vector3 (&axes)[3], Vector3 size, Color32 colour,
                      bool withBottom) {
  const Vector3 h[3] = {axes[0] * (size.x / 2), axes[1] * (size.y / 2), axes[2] * (size.z / 2)};
  for (int i = 0; i < 3; ++i)
    for (float sign : {1.0f, -1.0f}) {
      // Only i == 1 with the minus sign is the bottom; the other five faces are still added.
      if (i == 1 && sign < 0 && !withBottom) continue;
      const Vector3 n = h[i] * sign;
      // The two remaining half axes span the face; for i = 1 they are axes 2 and 0.
      const Vector3 u = h[(i + 1) % 3], w = h[(i + 2) % 3];
      const Vector3 c = centre + n;
      Quad(c - u - w, c + u - w, c + u + w, c - u + w, n, colour);
    }
}

void MeshBuilder::Cylinder(Vector3 centre, float radius, float length, int axis, int segments,
                           Color32 colour) {
  axis = std::clamp(axis, 0, 2);
  // Below three segments there is no solid: with two, d0 and d1 would be opposite and the side
  // normal d0 + d1 would be zero.
  segments = std::clamp(segments, kFewestSegments, kMostSegments);
  // The rim runs from the next axis round to the one after it.
  const Vector3 along = kWorldAxes[axis], u = kWorldAxes[(axis + 1) % 3],
                w = kWorldAxes[(axis + 2) % 3];
  const Vector3 top = centre + along * (length / 2), bottom = centre - along * (length / 2);
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2 * Mathf::PI * float(s) / float(segments);
    const float a1 = 2 * Mathf::PI * float(s + 1) / float(segments);
    const Vector3 d0 = u * std::cos(a0) + w * std::sin(a0);
    const Vector3 d1 = u * std::cos(a1) + w * std::sin(a1);
    const Vector3 p0 = d0 * radius, p1 = d1 * radius;
    // The sum of the two rim directions points out through the middle of this flat side. Each
    // segment adds 4 + 3 + 3 corners and 6 + 3 + 3 indices, the 10 and 12 that the header's counts
    // use.
    Quad(bottom + p0, bottom + p1, top + p1, top + p0, d0 + d1, colour);
    Triangle(top, top + p0, top + p1, along, colour);
    Triangle(bottom, bottom + p0, bottom + p1, along * -1, colour);
  }
}

void MeshBuilder::Strip(std::span<const Vector3> left, std::span<const Vector3> right,
                        Vector3 normal, Color32 colour) {
  // Extra points in the longer row are ignored. Rows of 4 points make 3 quads, and fewer than 2
  // make none; i + 1 < n avoids the wrap that n - 1 would have at zero.
  const size_t n = std::min(left.size(), right.size());
  for (size_t i = 0; i + 1 < n; ++i)
    Quad(left[i], right[i], right[i + 1], left[i + 1], normal, colour);
}

}  // namespace engine
