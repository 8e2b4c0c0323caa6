#pragma once
// One capsule cast (or cast-all) with everything about it kept: the capsule,
// the sweep, the layer mask, the hits and when it happened. DrawGizmos draws it
// into the engine's debug drawing: the start capsule, the sweep in coloured
// segments, the end capsule and, after a hit, each hit's normal and point.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/physics/Physics.h"

class CapsuleCastQuery : public engine::Behaviour {
 public:
  // The game clock when the cast was made (the engine has no fixed-step clock).
  float fixedTime = 0;
  float realTime = 0;
  int frame = 0;
  engine::Vector3 point1;
  engine::Vector3 point2;
  float radius = 0;
  engine::Vector3 direction;
  bool hit = false;
  std::vector<engine::Hit> hitList;
  float distance = 0;
  int layerMask = 0;
  engine::Color startColor{0, 0, 1, 1};
  engine::Color endColor{0, 1, 0, 1};

  // The physics capsule cast; pHitInfo is reset when nothing is hit. hitList always holds the
  // one record pHitInfo, hit or not.
  bool Cast(engine::Vector3 pPoint1, engine::Vector3 pPoint2, float pRadius,
            engine::Vector3 pDirection, engine::Hit& pHitInfo, float pDistance, int pLayerMask);
  // The physics cast-all; hitList is its result.
  std::vector<engine::Hit> CastAll(engine::Vector3 pPoint1, engine::Vector3 pPoint2, float pRadius,
                                   engine::Vector3 pDirection, float pDistance, int pLayerMask);

  void DrawGizmos() const;
  // The number of segments the sweep is drawn in: distance / radius rounded half to even, 1
  // when that is below 2 or not finite, at most 1024.
  static int SweepSegments(float distance, float radius);

  void Fields(engine::FieldVisitor& v) override;

 private:
  void _Record(engine::Vector3 pPoint1, engine::Vector3 pPoint2, float pRadius,
               engine::Vector3 pDirection, float pDistance, int pLayerMask);
};
