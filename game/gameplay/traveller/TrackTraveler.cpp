/*
 * Moves a point along the curves of a rail. The curve walker holds a raw distance and asks the
 * curve to convert it through Walk before reading a position or tangent. The rail walker wraps it
 * and swaps in a fresh one at distance 0 whenever p_NextCurve moves on.
 */
#include "game/gameplay/traveller/TrackTraveler.h"

using engine::Vector3;

Vector3 BezierTraveler::position() const {
  return p_bezier ? p_bezier->Interpolate(p_bezier->Walk(p_distance)) : Vector3::Zero();
}

Vector3 BezierTraveler::tangent() const {
  return p_bezier ? p_bezier->Tangent(p_bezier->Walk(p_distance)) : Vector3::Zero();
}

Vector3 BezierTraveler::tangentNormalized() const {
  return p_bezier ? p_bezier->TangentNormalized(p_bezier->Walk(p_distance)) : Vector3::Zero();
}

float BezierTraveler::Advance(float distance) {
  p_distance += distance;
  const float over = p_distance - curveLength();
  return over > 0 ? over : 0;
}

TrackTraveler::TrackTraveler(const TrackPath* path, int curve) : p_path(path), p_curve(curve) {
  if (path && curve >= 0 && size_t(curve) < path->m_curves.size())
    p_bezierTraveler = BezierTraveler(path->m_curves[size_t(curve)]);
}

// The delegated constructor picks the curve first; with an index out of range there is none, and t
// is ignored.
TrackTraveler::TrackTraveler(const TrackPath* path, int curve, float t)
    : TrackTraveler(path, curve) {
  if (const Bezier* c = p_bezierTraveler.curve())
    p_bezierTraveler = BezierTraveler(*c, c->AproxDistance(t));
}

Vector3 TrackTraveler::endPoint() const {
  const TrackPath* path = p_path.Get();
  return path ? path->m_endPoint : Vector3::Zero();
}

bool TrackTraveler::p_NextCurve() {
  const TrackPath* path = p_path.Get();
  if (!path) return false;
  if (size_t(p_curve + 1) < path->m_curves.size()) {
    ++p_curve;
  } else if (const TrackPath* next = path->m_nextLocal.Get()) {
    // m_NextLocalIndex is used unchecked below, so it must be a valid curve index on the next
    // rail.
    p_path = next;
    p_curve = path->m_NextLocalIndex;
    path = next;
  } else {
    return false;
  }
  p_bezierTraveler = BezierTraveler(path->m_curves[size_t(p_curve)]);
  return true;
}

float TrackTraveler::Advance(float distance) {
  p_bezierTraveler.Advance(distance);
  // Strictly past the end: a traveller exactly at a curve's end stays on it.
  while (p_bezierTraveler.distance() > p_bezierTraveler.curveLength()) {
    // At 8 on a curve of 10, advancing 5 gives 13 and a leftover of 3; if the next curve is 2
    // long, 1 carries over to the one after.
    const float leftover = p_bezierTraveler.distance() - p_bezierTraveler.curveLength();
    if (!p_NextCurve()) return leftover;
    p_bezierTraveler.Advance(leftover);
  }
  return 0;
}

bool TrackTraveler::JumpToNextCurve() {
  return !p_NextCurve();
}

bool TrackTraveler::SameCurve(const TrackTraveler& other) const {
  return p_path == other.p_path && p_curve == other.p_curve;
}
