/*
 * Runs a capsule cast through the engine's physics and keeps its inputs, clock readings and
 * results, so that it can be drawn long after it was made. Cast and CastAll set hit and hitList
 * and leave the rest to _Record; each new cast overwrites the one before. DrawGizmos works from
 * these kept values alone and never casts.
 */
#include "game/foundation/debug/CapsuleCastQuery.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"
#include "game/foundation/debug/PhysicsDebugger.h"

ENGINE_REGISTER(CapsuleCastQuery);

using engine::Color;
using engine::Vector3;

namespace {
constexpr int kMaxSweepSegments = 1024;
}

bool CapsuleCastQuery::Cast(Vector3 pPoint1, Vector3 pPoint2, float pRadius, Vector3 pDirection,
                            engine::Hit& pHitInfo, float pDistance, int pLayerMask) {
  pHitInfo = engine::Hit{};
  hit = engine::Physics::CapsuleCast(pPoint1, pPoint2, pRadius, pDirection, pDistance, pHitInfo,
                                     pLayerMask);
  _Record(pPoint1, pPoint2, pRadius, pDirection, pDistance, pLayerMask);
  hitList = {pHitInfo};
  return hit;
}

std::vector<engine::Hit> CapsuleCastQuery::CastAll(Vector3 pPoint1, Vector3 pPoint2, float pRadius,
                                                   Vector3 pDirection, float pDistance,
                                                   int pLayerMask) {
  hitList =
      engine::Physics::CapsuleCastAll(pPoint1, pPoint2, pRadius, pDirection, pDistance, pLayerMask);
  hit = !hitList.empty();
  _Record(pPoint1, pPoint2, pRadius, pDirection, pDistance, pLayerMask);
  return hitList;
}

void CapsuleCastQuery::_Record(Vector3 pPoint1, Vector3 pPoint2, float pRadius, Vector3 pDirection,
                               float pDistance, int pLayerMask) {
  fixedTime = engine::Time::GameTime();
  realTime = engine::Time::RealtimeSinceStartup();
  frame = static_cast<int>(engine::Time::FrameCount());
  point1 = pPoint1;
  point2 = pPoint2;
  radius = pRadius;
  direction = pDirection;
  distance = pDistance;
  layerMask = pLayerMask;
}

int CapsuleCastQuery::SweepSegments(float distance, float radius) {
  const double q = static_cast<double>(distance) / static_cast<double>(radius);
  // A radius of 0 gives infinity, or NaN when the distance is 0 too, as in a query that has not
  // cast yet; both draw as one segment.
  if (!std::isfinite(q)) return 1;
  const double n = std::nearbyint(q);
  if (n < 2) return 1;
  // The cap is tested on the double, because a huge ratio would not fit in an int. Distance 5 with
  // radius 2 gives 2.5, which rounds to 2 segments.
  return n > kMaxSweepSegments ? kMaxSweepSegments : static_cast<int>(n);
}

void CapsuleCastQuery::DrawGizmos() const {
  const Color from = hit ? Color(0.3f, 0, 0, 1) : startColor;
  const Color to = hit ? Color(1, 0, 0, 1) : endColor;
  PhysicsDebugger::DrawCapsuleGizmo(point1, point2, radius, from);

  const int n = SweepSegments(distance, radius);
  // The direction is used as given, so the drawn sweep is distance long only when it has unit
  // length.
  const Vector3 offset = direction * distance;
  for (int i = 0; i < n; ++i) {
    const float t0 = static_cast<float>(i) / static_cast<float>(n);
    const float t1 = static_cast<float>(i + 1) / static_cast<float>(n);
    // Coloured by the segment's far end: 4 segments take 0.25, 0.5, 0.75 and 1 of the way, so the
    // last one matches the end capsule.
    const Color colour = from + (to - from) * std::clamp(t1, 0.0f, 1.0f);
    engine::DebugDraw::Line(point1 + offset * t0, point1 + offset * t1, colour);
    engine::DebugDraw::Line(point2 + offset * t0, point2 + offset * t1, colour);
  }
  PhysicsDebugger::DrawCapsuleGizmo(point1 + offset, point2 + offset, radius, to);

  // hitList cannot tell a miss: Cast leaves one record in it either way, and without this return a
  // miss would get a marker too.
  if (!hit) return;
  const Color red(1, 0, 0, 1);
  for (const engine::Hit& h : hitList) {
    engine::DebugDraw::Ray(h.point, h.normal * 3.0f, red);
    engine::DebugDraw::SolidSphere(h.point, radius * 0.5f, red);
  }
}

void CapsuleCastQuery::Fields(engine::FieldVisitor& v) {
  v.Field("fixedTime", fixedTime);
  v.Field("realTime", realTime);
  v.Field("frame", frame);
  v.Field("point1", point1);
  v.Field("point2", point2);
  v.Field("radius", radius);
  v.Field("direction", direction);
  v.Field("hit", hit);
  v.Field("distance", distance);
  v.Field("layerMask", layerMask);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
}
