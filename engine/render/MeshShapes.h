#pragma once
// Meshes built in code, centred on the origin, one colour per shape. Front
// faces wind clockwise seen from outside; normals point outward.
//
//   Ref<Mesh> box = store.Add(MeshShapes::Box("crate", {1, 1, 1}, Color32(200, 120, 40)));

#include <memory>
#include <span>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshShapes {
 public:
  static std::unique_ptr<Mesh> Box(std::string name, Vector3 size, Color32 color = {255, 255, 255});
  // Upright along y, height centred on the origin; at least 3 segments.
  static std::unique_ptr<Mesh> Cylinder(std::string name, float radius, float height, int segments,
                                        Color32 color = {255, 255, 255});
  // Flat in x and z, facing up.
  static std::unique_ptr<Mesh> Plane(std::string name, float width, float depth,
                                     Color32 color = {255, 255, 255});
  // A strip of the width through the points, facing up; UV v runs along it in
  // units of distance. Fewer than 2 points make an empty mesh.
  static std::unique_ptr<Mesh> Ribbon(std::string name, std::span<const Vector3> points,
                                      float width, Vector3 up = Vector3::Up(),
                                      Color32 color = {255, 255, 255});
  // Adds a ribbon to data (as Ribbon does), without a sub-mesh of its own.
  static void AppendRibbon(MeshData& data, std::span<const Vector3> points, float width, Vector3 up,
                           Color32 color);
};

}  // namespace engine
