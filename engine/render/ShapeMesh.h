#pragma once
// A model made of simple solids listed in its asset file, built when it
// loads, so a plain model costs a short list to read rather than a mesh file:
//
//   {"$class": "ShapeMesh", "m_shapes": [
//     {"m_kind": "box", "m_centre": [0, 0.45, 0], "m_size": [0.9, 0.9, 0.7],
//      "m_color": [0.55, 0.38, 0.2, 1]},
//     {"m_kind": "cylinder", "m_centre": [0, 0.8, 0], "m_size": [0.9, 0.9, 0.1],
//      "m_axis": "z", "m_segments": 12, "m_color": [1, 0.82, 0.1, 1]}]}
//
// A shape's size is its extent along x, y and z: a cylinder's diameter across
// its axis and its length along it. A box may leave out its bottom.

#include <span>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

struct MeshShape {
  void Fields(FieldVisitor& v);

  std::string m_kind;  // "box" or "cylinder"
  Vector3 m_centre;
  Vector3 m_size;
  Color32 m_color{255, 255, 255, 255};
  std::string m_axis = "y";   // a cylinder's axis: "x", "y" or "z"
  int m_segments = 12;        // around a cylinder (3 to 256)
  bool m_openBottom = false;  // a box without its face toward -y
};

// Appends the shapes, moved by offset. Answers false, appending nothing of it,
// for a shape of a kind or axis it does not know.
bool AppendShapes(MeshData& data, std::span<const MeshShape> shapes, Vector3 offset = {});

class ShapeMesh : public Mesh {
 public:
  void Fields(FieldVisitor& v) override;
  void OnLoaded() override { Build(); }
  // Builds the geometry from the shapes (again, when they changed); a shape
  // it cannot build is left out with an error naming the mesh.
  void Build();

  std::vector<MeshShape> m_shapes;
};

}  // namespace engine
