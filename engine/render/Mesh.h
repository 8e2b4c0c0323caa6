#pragma once
// Triangles to draw: per-vertex positions, normals, UVs and colours, and
// indices split into sub-meshes (one per material of the renderer). The bounds
// and the index count follow from the data.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// A run of the index list, drawn with one material.
struct SubMesh {
  int32_t indexStart = 0;
  int32_t indexCount = 0;
};

struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;    // empty or one per position
  std::vector<Vector2> uvs;        // empty or one per position
  std::vector<Color32> colors;     // empty or one per position
  std::vector<uint32_t> indices;   // three per triangle
  std::vector<SubMesh> subMeshes;  // empty: one sub-mesh over all indices
};

class Mesh : public Asset {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : Asset(std::move(name)) {}

  // Takes the data; answers false, with an error, and keeps the old data when
  // an index or a sub-mesh points past the data or a per-vertex list has the
  // wrong length.
  bool SetData(MeshData data);
  const MeshData& Data() const { return data_; }
  std::span<const Vector3> Positions() const { return data_.positions; }
  std::span<const Vector3> Normals() const { return data_.normals; }
  std::span<const Vector2> UVs() const { return data_.uvs; }
  std::span<const Color32> Colors() const { return data_.colors; }
  std::span<const uint32_t> Indices() const { return data_.indices; }
  std::span<const SubMesh> SubMeshes() const { return data_.subMeshes; }
  int VertexCount() const { return int(data_.positions.size()); }

  // The box around the positions (set by SetData; a mesh without data may be
  // given bounds of its own).
  Bounds LocalBounds() const { return Bounds(boundsCenter_, boundsSize_); }
  void SetLocalBounds(const Bounds& bounds) {
    boundsCenter_ = bounds.Center();
    boundsSize_ = bounds.Size();
  }
  int32_t TriangleIndexCount() const { return int32_t(data_.indices.size()); }
  // Moves on with every SetData, so a window knows when to upload again.
  uint32_t Revision() const { return revision_; }

  void Fields(FieldVisitor& v) override;

 private:
  MeshData data_;
  Vector3 boundsCenter_;
  Vector3 boundsSize_;
  uint32_t revision_ = 0;
};

}  // namespace engine
