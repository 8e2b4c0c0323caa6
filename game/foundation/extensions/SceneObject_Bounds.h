#pragma once
// Boxes around a scene object's meshes and colliders.

#include <span>

#include "engine/core/SceneObject.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"

// What Bounds takes in (bit flags).
enum class EncapsulateFlags : int { MeshFilters = 1, Colliders = 2 };

constexpr EncapsulateFlags operator|(EncapsulateFlags a, EncapsulateFlags b) {
  return static_cast<EncapsulateFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(EncapsulateFlags flags, EncapsulateFlags flag) {
  return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

// A box as centre and extents. Unlike engine::Bounds it keeps what a box that took in
// nothing reads: a centre and extents of minus infinity.
struct CenterExtents {
  engine::Vector3 center;
  engine::Vector3 extents;

  operator engine::Bounds() const { return engine::Bounds(center, extents * 2.0f); }
};

class SceneObject_Bounds {
 public:
  // The box, in the space of worldToBounds, around every filter's mesh box. A filter without a
  // mesh is skipped with an error line; with no mesh at all the centre and extents are minus
  // infinity.
  static CenterExtents MeshBounds(std::span<engine::MeshFilter* const> filters,
                                  const engine::Matrix4x4& worldToBounds);
  // The same around box colliders (centre +- size / 2 in their object's space).
  static CenterExtents ColliderBounds(std::span<engine::BoxCollider* const> colliders,
                                      const engine::Matrix4x4& worldToBounds);
  // The world box around the mesh renderers' boxes and/or the colliders' boxes on obj and its
  // descendants (inactive ones too when includeInactive); a zero-size box at the origin when
  // there are none. A mesh filter without a renderer beside it is skipped with an error line.
  static engine::Bounds Bounds(const engine::SceneObject& obj, EncapsulateFlags flags,
                               bool includeInactive);
};
