/*
 * Computes boxes around groups of meshes or colliders, either in a caller's space or in world
 * space. MeshBounds and ColliderBounds carry each local box's corners through its object's matrix
 * and then worldToBounds, widening a running minimum and maximum that FromCorners turns into
 * centre and extents. Bounds instead gathers boxes that are already in world space from an
 * object's hierarchy and grows one box around them.
 */
#include "game/foundation/extensions/SceneObject_Bounds.h"

#include <cfloat>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/foundation/extensions/BoundsExtensions.h"

using engine::Matrix4x4;
using engine::Vector3;

namespace {

// Widens min and max around a local box's corners taken through m.
void Widen(const engine::Bounds& local, const Matrix4x4& m, Vector3& min, Vector3& max) {
  // All eight corners are needed: under a rotation any of them can become the outermost one, so
  // moving just the minimum and maximum corners could give too small a box.
  for (const Vector3& corner : Bounds_ToPoints::ToPoints(local)) {
    const Vector3 p = m.MultiplyPoint3x4(corner);
    min = Vector3::Min(min, p);
    max = Vector3::Max(max, p);
  }
}

// From the widened corners; min and max that never moved give minus infinity (the float
// difference overflows).
CenterExtents FromCorners(Vector3 min, Vector3 max) {
  const Vector3 half = (max - min) * 0.5f;
  return {min + half, half};
}

}  // namespace

CenterExtents SceneObject_Bounds::MeshBounds(std::span<engine::MeshFilter* const> filters,
                                             const Matrix4x4& worldToBounds) {
  // The range starts inside out, so the first corner replaces both ends. A start at zero would
  // force the origin into every box.
  Vector3 min{FLT_MAX, FLT_MAX, FLT_MAX};
  Vector3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (engine::MeshFilter* filter : filters) {
    if (!filter) continue;
    const engine::Ref<engine::Mesh> mesh = filter->GetMesh();
    if (!mesh) {
      engine::Log::Error("Mesh Filter:" + filter->Name() + " has no mesh: the mesh is missing on " +
                             filter->Name(),
                         engine::Ref<engine::Object>(&filter->Owner()));
      continue;
    }
    // The product applies right to left: mesh space to world first, then world to the target
    // space. Reversing the factors would place the box wrongly.
    Widen(mesh->LocalBounds(), worldToBounds * filter->GetTransform().LocalToWorld(), min, max);
  }
  return FromCorners(min, max);
}

CenterExtents SceneObject_Bounds::ColliderBounds(std::span<engine::BoxCollider* const> colliders,
                                                 const Matrix4x4& worldToBounds) {
  Vector3 min{FLT_MAX, FLT_MAX, FLT_MAX};
  Vector3 max{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (engine::BoxCollider* collider : colliders) {
    if (!collider) continue;
    // Bounds takes a full size, not extents, so the collider's size goes in unhalved.
    const engine::Bounds local(collider->Center(), collider->Size());
    Widen(local, worldToBounds * collider->GetTransform().LocalToWorld(), min, max);
  }
  return FromCorners(min, max);
}

engine::Bounds SceneObject_Bounds::Bounds(const engine::SceneObject& obj, EncapsulateFlags flags,
                                          bool includeInactive) {
  // The boxes are collected before any is merged, because the starting point below is the mean of
  // all their centres.
  std::vector<engine::Bounds> meshBoxes;
  std::vector<engine::Bounds> colliderBoxes;
  if (HasFlag(flags, EncapsulateFlags::MeshFilters)) {
    std::vector<engine::MeshFilter*> filters;
    obj.GetComponentsInChildren(filters, includeInactive);
    for (engine::MeshFilter* filter : filters) {
      // The box comes from the renderer and is already in world space, so no matrix is applied
      // here, unlike in MeshBounds.
      const engine::Renderer* renderer = filter->GetComponent<engine::Renderer>();
      if (!renderer) {
        engine::Log::Error("Mesh Filter:" + filter->Name() + " has no renderer beside it on " +
                               filter->Owner().Path() + "; its box is left out",
                           engine::Ref<engine::Object>(&filter->Owner()));
        continue;
      }
      meshBoxes.push_back(renderer->WorldBounds());
    }
  }
  if (HasFlag(flags, EncapsulateFlags::Colliders)) {
    std::vector<engine::Collider*> colliders;
    obj.GetComponentsInChildren(colliders, includeInactive);
    for (engine::Collider* collider : colliders) colliderBoxes.push_back(collider->WorldBounds());
  }

  Vector3 mean;
  for (const auto* boxes : {&meshBoxes, &colliderBoxes})
    for (const engine::Bounds& b : *boxes) mean += b.Center();
  const size_t count = meshBoxes.size() + colliderBoxes.size();
  if (count > 0) mean = mean / static_cast<float>(count);

  // The starting point is an average of box centres, so it already lies within the final box and
  // does not enlarge it. With no boxes the division is skipped and the start itself is returned.
  engine::Bounds result = engine::Bounds::FromMinMax(mean, mean);
  for (const auto* boxes : {&meshBoxes, &colliderBoxes}) {
    for (const engine::Bounds& b : *boxes) {
      // Two opposite corners are enough here, since the boxes are already aligned with the world
      // axes and are not transformed further.
      result.Encapsulate(b.Min());
      result.Encapsulate(b.Max());
    }
  }
  return result;
}
