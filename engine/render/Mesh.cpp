/*
 * Checks mesh data before accepting it, then derives the sub-mesh list and bounds from it and
 * moves the revision on. Refused data changes none of these. The field visitor is given the bounds
 * but not the geometry.
 */
#include "engine/render/Mesh.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(Mesh);

namespace {

// Why the data cannot make a mesh; empty when it can.
std::string Fault(const MeshData& d) {
  const size_t n = d.positions.size();
  if (!d.normals.empty() && d.normals.size() != n) return "normals do not match the positions";
  if (!d.uvs.empty() && d.uvs.size() != n) return "UVs do not match the positions";
  if (!d.colors.empty() && d.colors.size() != n) return "colours do not match the positions";
  if (d.indices.size() % 3 != 0) return "the index count is not a multiple of 3";
  // Indices count from zero, so with 4 vertices 3 is the last one allowed.
  for (uint32_t i : d.indices)
    if (i >= n) return "index " + std::to_string(i) + " is past the vertices";
  // Negative values are ruled out first because the casts to size_t would turn them into huge
  // numbers.
  for (const SubMesh& s : d.subMeshes)
    if (s.indexStart < 0 || s.indexCount < 0 ||
        size_t(s.indexStart) + size_t(s.indexCount) > d.indices.size())
      return "a sub-mesh runs past the indices";
  return {};
}

}  // namespace

bool Mesh::SetData(MeshData data) {
  if (const std::string fault = Fault(data); !fault.empty()) {
    Log::Error("Mesh " + Name() + ": " + fault, Ref<Object>(this));
    return false;
  }
  // Gives indexed data at least one sub-mesh, so 36 indices without any become the run {0, 36}.
  if (data.subMeshes.empty() && !data.indices.empty())
    data.subMeshes.push_back({0, int32_t(data.indices.size())});
  data_ = std::move(data);
  ++revision_;
  Bounds box = Bounds::Empty();
  for (const Vector3& p : data_.positions) box.Encapsulate(p);
  // Without positions the box would still be the empty one, so default bounds are stored instead.
  SetLocalBounds(data_.positions.empty() ? Bounds() : box);
  return true;
}

void Mesh::Fields(FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_BoundsCenter", boundsCenter_);
  v.Field("m_BoundsSize", boundsSize_);
}

}  // namespace engine
