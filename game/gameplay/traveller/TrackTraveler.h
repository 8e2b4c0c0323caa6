#pragma once
// A position on one rail of a piece, in the piece's frame: a distance along one
// curve, and the curve of the rail it lies on. Plain values, copied freely.

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/gameplay/track/Bezier.h"
#include "game/gameplay/track/Track.h"

// A distance along one curve. It is not clamped: past the length the traveller
// stands beyond the end, below 0 behind the start. Without a curve it stands
// at the origin with no length.
class BezierTraveler {
 public:
  BezierTraveler() = default;
  explicit BezierTraveler(const Bezier& curve, float distance = 0)
      : p_bezier(&curve), p_distance(distance) {}

  engine::Vector3 position() const;
  engine::Vector3 tangent() const;
  engine::Vector3 tangentNormalized() const;
  float distance() const { return p_distance; }
  float curveLength() const { return p_bezier ? p_bezier->length() : 0; }
  const Bezier* curve() const { return p_bezier; }

  // Moves on; answers how far the distance now lies past the curve's end, or 0.
  float Advance(float distance);

 private:
  const Bezier* p_bezier = nullptr;  // held by address: a rail's curves never move
  float p_distance = 0;
};

class TrackTraveler {
 public:
  TrackTraveler() = default;
  explicit TrackTraveler(const TrackPath* path, int curve = 0);
  TrackTraveler(const TrackPath* path, int curve, float t);

  const TrackPath* Path() const { return p_path.Get(); }
  const Bezier* curve() const { return p_bezierTraveler.curve(); }
  int curveIndex() const { return p_curve; }
  engine::Vector3 position() const { return p_bezierTraveler.position(); }
  engine::Vector3 tangent() const { return p_bezierTraveler.tangent(); }
  engine::Vector3 tangentNormalized() const { return p_bezierTraveler.tangentNormalized(); }
  float curveDistance() const { return p_bezierTraveler.distance(); }
  float curveLength() const { return p_bezierTraveler.curveLength(); }
  engine::Vector3 endPoint() const;

  // Moves along the rail and on to its next local rail; answers the distance
  // left over at a rail end that does not continue inside the piece, else 0.
  // A negative distance moves back along the current curve only.
  float Advance(float distance);
  // To the start of the next curve (false); true at a rail end that does not
  // continue, where the traveller stays.
  bool JumpToNextCurve();
  bool SameCurve(const TrackTraveler& other) const;

 private:
  // The curve after the current one, on this rail or its next local rail;
  // false (and nothing moves) at the end.
  bool p_NextCurve();

  engine::Ref<const TrackPath> p_path;
  int p_curve = 0;
  BezierTraveler p_bezierTraveler;
};
