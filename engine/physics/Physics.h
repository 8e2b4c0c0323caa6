#pragma once
// Shape casts against the enabled box and sphere colliders on active objects.
//
// A capsule cast sweeps the capsule around the segment point1-point2 along a
// direction (normalised here) for up to maxDistance. Spheres are hit exactly.
// Boxes are hit by a numeric search on the distance between the moving segment
// and the box, which is convex along the sweep: its minimum tells hit or miss,
// then bisection finds the first touch to within about 1e-5 of a unit. A
// collider that already overlaps the capsule at the start is hit at distance 0.

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;

struct Hit {
  Ref<Collider> collider;
  Vector3 point;       // on the collider's surface
  Vector3 normal;      // of the collider's surface there, towards the capsule
  float distance = 0;  // along the sweep
};

class Physics {
 public:
  static constexpr int32_t AllLayers = -1;

  // The nearest hit; false (and hit untouched) when nothing is hit.
  static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                          float maxDistance, Hit& hit, int32_t layerMask = AllLayers);
  // Every collider hit, nearest first.
  static std::vector<Hit> CapsuleCastAll(Vector3 point1, Vector3 point2, float radius,
                                         Vector3 direction, float maxDistance = Mathf::Infinity,
                                         int32_t layerMask = AllLayers);
};

// Per-engine list of the colliders.
class PhysicsService : public EngineService {
 public:
  explicit PhysicsService(Engine&) {}

  // Colliders join when they first wake and leave when destroyed.
  void Add(Collider& collider);
  // The colliders that count, on the layers of the mask.
  std::vector<Collider*> Candidates(int32_t layerMask);

 private:
  std::vector<Ref<Collider>> colliders_;
};

}  // namespace engine
