#pragma once
// Flat-coloured geometry built in code, appended to mesh data: every face has
// corners of its own and one normal, and winds clockwise seen from the side
// its normal points to.
//
//   MeshData data;
//   MeshBuilder out(data);
//   out.Box({0, 0.5f, 0}, MeshBuilder::kWorldAxes, {1, 1, 1}, Color32(200, 120, 40, 255));

#include <cstddef>
#include <span>

#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
 public:
  static constexpr Vector3 kWorldAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  explicit MeshBuilder(MeshData& data) : d_(data) {}

  // Room for more corners and indices, when their count is known ahead.
  void Reserve(size_t corners, size_t indices);
  static constexpr int kFewestSegments = 3, kMostSegments = 256;  // around a cylinder
  static constexpr size_t kBoxCorners = 24, kBoxIndices = 36;
  static constexpr size_t CylinderCorners(int segments) { return size_t(segments) * 10; }
  static constexpr size_t CylinderIndices(int segments) { return size_t(segments) * 12; }

  void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 normal, Color32 colour);
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Color32 colour);
  // A box about a centre along three axes, its size measured along them;
  // withBottom false leaves out the face against the second axis' minus side.
  void Box(Vector3 centre, const Vector3 (&axes)[3], Vector3 size, Color32 colour,
           bool withBottom = true);
  // A closed cylinder about a centre along world axis 0 (x), 1 (y) or 2 (z).
  void Cylinder(Vector3 centre, float radius, float length, int axis, int segments, Color32 colour);
  // Quads between two matching rows of points, facing along normal.
  void Strip(std::span<const Vector3> left, std::span<const Vector3> right, Vector3 normal,
             Color32 colour);

 private:
  MeshData& d_;
};

}  // namespace engine
