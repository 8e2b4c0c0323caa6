/*
 * Builds boxes, cylinders, planes and ribbons as vertex and index arrays, then moves them into a
 * new mesh. The shape functions add vertices first and pass the returned indices to AddTriangle,
 * which reads the positions back to settle the winding, so a vertex must exist before a triangle
 * names it. Positions are repeated where normals or texture coordinates differ, which keeps box
 * edges and cylinder rims sharp.
 */
#include "engine/render/MeshShapes.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

// The four arrays must have equal lengths on entry and grow together here, so the returned index
// fits all of them.
uint32_t AddVertex(MeshData& d, Vector3 p, Vector3 n, Vector2 uv, Color32 c) {
  d.positions.push_back(p);
  d.normals.push_back(n);
  d.uvs.push_back(uv);
  d.colors.push_back(c);
  return uint32_t(d.positions.size() - 1);
}

// A triangle turned so that it faces along the normal.
void AddTriangle(MeshData& d, uint32_t a, uint32_t b, uint32_t c, Vector3 normal) {
  const Vector3 pa = d.positions[a];
  // For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); against an upward
  // normal the dot product is -1, so b and c are swapped. A triangle without area gives 0 and
  // keeps its order.
  const Vector3 facing = Vector3::Cross(d.positions[b] - pa, d.positions[c] - pa);
  if (Vector3::Dot(facing, normal) < 0) std::swap(b, c);
  d.indices.insert(d.indices.end(), {a, b, c});
}

// A flat quad about a centre, spanned by half-axes u and v.
void AddQuad(MeshData& d, Vector3 center, Vector3 u, Vector3 v, Vector3 n, Color32 c) {
  // The half-axes reach both ways from the centre, so the quad measures 2u by 2v. The corners go
  // round the outline, which makes i0 to i2 the diagonal both triangles share.
  const uint32_t i0 = AddVertex(d, center - u - v, n, {0, 0}, c);
  const uint32_t i1 = AddVertex(d, center + u - v, n, {1, 0}, c);
  const uint32_t i2 = AddVertex(d, center + u + v, n, {1, 1}, c);
  const uint32_t i3 = AddVertex(d, center - u + v, n, {0, 1}, c);
  AddTriangle(d, i0, i1, i2, n);
  AddTriangle(d, i0, i2, i3, n);
}

std::unique_ptr<Mesh> Made(std::string name, MeshData data) {
  auto mesh = std::make_unique<Mesh>(std::move(name));
  mesh->SetData(std::move(data));
  return mesh;
}

}  // namespace

std::unique_ptr<Mesh> MeshShapes::Box(std::string name, Vector3 size, Color32 color) {
  MeshData d;
  const Vector3 h = size * 0.5f;
  const Vector3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
  // Each face sits one half-axis from the origin and is spanned by the other two. Their order only
  // decides how the texture lies, since AddTriangle sets the winding from the normal.
  AddQuad(d, x, y, z, Vector3::Right(), color);
  AddQuad(d, -x, z, y, Vector3::Left(), color);
  AddQuad(d, y, z, x, Vector3::Up(), color);
  AddQuad(d, -y, x, z, Vector3::Down(), color);
  AddQuad(d, z, x, y, Vector3::Forward(), color);
  AddQuad(d, -z, y, x, Vector3::Back(), color);
  return Made(std::move(name), std::move(d));
}

std::unique_ptr<Mesh> MeshShapes::Cylinder(std::string name, float radius, float height,
                                           int segments, Color32 color) {
  MeshData d;
  // Fewer than three sides enclose no area, so smaller counts, even negative ones, become 3.
  segments = Mathf::Max(segments, 3);
  const float half = height * 0.5f;
  const Vector3 up = Vector3::Up(), down = Vector3::Down();
  const uint32_t top = AddVertex(d, {0, half, 0}, up, {0.5f, 0.5f}, color);
  const uint32_t bottom = AddVertex(d, {0, -half, 0}, down, {0.5f, 0.5f}, color);
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * Mathf::PI * float(i) / float(segments);
    const float a1 = 2 * Mathf::PI * float(i + 1) / float(segments);
    // Each segment adds its own side vertices instead of sharing its neighbour's. With 4 segments
    // the last one runs u from 0.75 to 1 while the first starts at 0, so the texture closes
    // without running backwards across the seam.
    const Vector3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
    const float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
    const uint32_t s0 = AddVertex(d, n0 * radius + Vector3{0, -half, 0}, n0, {u0, 0}, color);
    const uint32_t s1 = AddVertex(d, n1 * radius + Vector3{0, -half, 0}, n1, {u1, 0}, color);
    const uint32_t s2 = AddVertex(d, n1 * radius + Vector3{0, half, 0}, n1, {u1, 1}, color);
    const uint32_t s3 = AddVertex(d, n0 * radius + Vector3{0, half, 0}, n0, {u0, 1}, color);
    // The mean of the two edge normals points out through the middle of the flat side. With at
    // least 3 segments they are at most 120 degrees apart, so the sum is not zero.
    const Vector3 out = (n0 + n1).Normalized();
    AddTriangle(d, s0, s1, s2, out);
    AddTriangle(d, s0, s2, s3, out);
    const Vector2 c0{0.5f + 0.5f * n0.x, 0.5f + 0.5f * n0.z};
    const Vector2 c1{0.5f + 0.5f * n1.x, 0.5f + 0.5f * n1.z};
    // The two AddVertex calls may run in either order, as each returns its own index. AddVertex
    // takes the position by value, so growing the array does not disturb the element just read.
    AddTriangle(d, top, AddVertex(d, d.positions[s3], up, c0, color),
                AddVertex(d, d.positions[s2], up, c1, color), up);
    AddTriangle(d, bottom, AddVertex(d, d.positions[s0], down, c0, color),
                AddVertex(d, d.positions[s1], down, c1, color), down);
  }
  return Made(std::move(name), std::move(d));
}

std::unique_ptr<Mesh> MeshShapes::Plane(std::string name, float width, float depth, Color32 color) {
  MeshData d;
  AddQuad(d, Vector3::Zero(), {width * 0.5f, 0, 0}, {0, 0, depth * 0.5f}, Vector3::Up(), color);
  return Made(std::move(name), std::move(d));
}

void MeshShapes::AppendRibbon(MeshData& d, std::span<const Vector3> points, float width, Vector3 up,
                              Color32 color) {
  if (points.size() < 2) return;
  float along = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    // The direction at a point runs from its previous to its next neighbour, and the ends use
    // themselves for the missing one. For (0,0,0), (0,0,1), (1,0,1) the middle direction is
    // (1,0,1), so the strip's edge there lies halfway round the bend.
    const Vector3 ahead = points[std::min(i + 1, points.size() - 1)];
    const Vector3 behind = points[i == 0 ? 0 : i - 1];
    Vector3 side = Vector3::Cross(up, ahead - behind).Normalized();
    // The cross product vanishes when the neighbours coincide or the path runs along up; a fixed
    // side then keeps the strip from collapsing to a line.
    if (side.SqrMagnitude() == 0) side = Vector3::Right();
    if (i > 0) along += (points[i] - points[i - 1]).Magnitude();
    const Vector3 half = side * (width * 0.5f);
    const uint32_t left = AddVertex(d, points[i] - half, up, {0, along}, color);
    const uint32_t right = AddVertex(d, points[i] + half, up, {1, along}, color);
    if (i > 0) {
      // Each point adds exactly two vertices, left then right, so minus 2 gives the previous
      // point's pair. Being relative, this also holds when d already contains other geometry.
      AddTriangle(d, left - 2, right - 2, right, up);
      AddTriangle(d, left - 2, right, left, up);
    }
  }
}

std::unique_ptr<Mesh> MeshShapes::Ribbon(std::string name, std::span<const Vector3> points,
                                         float width, Vector3 up, Color32 color) {
  MeshData d;
  AppendRibbon(d, points, width, up, color);
  return Made(std::move(name), std::move(d));
}

}  // namespace engine
