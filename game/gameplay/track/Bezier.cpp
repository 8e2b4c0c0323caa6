#include "game/gameplay/track/Bezier.h"

#include <cmath>
#include <limits>

#include "engine/render/DebugDraw.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// A thousandth of a unit along a unit normal: far beyond the rounding of a
// point's distance from the plane, far below anything a rail's shape holds.
constexpr float kSideMargin = 1e-3f;

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

Bezier::Bezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  Set(p0, p1, p2, p3);
}

void Bezier::Set(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  p_p0 = p0;
  p_p1 = p1;
  p_p2 = p2;
  p_p3 = p3;
  p_BuildArcTable();
}

void Bezier::p0(const Vector3& v) {
  p_p0 = v;
  p_BuildArcTable();
}
void Bezier::p1(const Vector3& v) {
  p_p1 = v;
  p_BuildArcTable();
}
void Bezier::p2(const Vector3& v) {
  p_p2 = v;
  p_BuildArcTable();
}
void Bezier::p3(const Vector3& v) {
  p_p3 = v;
  p_BuildArcTable();
}

void Bezier::p_BuildArcTable() {
  p_stright = PointsCoincide(p_p0, p_p1) && PointsCoincide(p_p2, p_p3);
  if (p_stright) {
    p_length = p_segmentLength = Vector3::Distance(p_p0, p_p3);
    p_arcTable.clear();  // keeps its storage for a later curved shape
    p_arcPoints.clear();
    return;
  }
  p_length = 0;
  const ChordSums sums = p_ChordSums();
  p_arcTable.resize(numArcPoints);
  p_length = sums[lengthAproxSegments];
  p_segmentLength = p_length / float(numArcPoints - 1);
  for (int i = 1; i < numArcPoints - 1; ++i) {
    const float target = p_segmentLength * float(i);
    float t = 0.5f;
    float step = 0.25f;
    float d = Distance(sums, 0.5f);
    while (std::fabs(target - d) > 0.01f) {
      t = d > target ? t - step : t + step;
      d = Distance(sums, t);
      step *= 0.5f;
      if (step < 0.00001f) break;
    }
    p_arcTable[i] = t;
  }
  p_arcTable[0] = 0;
  p_arcTable[numArcPoints - 1] = 1;
  p_arcPoints.resize(numArcPoints);
  for (int i = 0; i < numArcPoints; ++i) p_arcPoints[i] = Interpolate(p_arcTable[i]);
}

// The chord sums from the start to each of the samples, added one sample after
// the other: the table search reads its distances here instead of walking the
// curve again for each, and gets the same sums.
Bezier::ChordSums Bezier::p_ChordSums() const {
  ChordSums sums;
  sums[0] = 0;
  Vector3 previous = p_p0;
  for (int k = 1; k <= lengthAproxSegments; ++k) {
    const Vector3 point = Interpolate(float(k) / float(lengthAproxSegments));
    sums[k] = sums[k - 1] + Vector3::Distance(previous, point);
    previous = point;
  }
  return sums;
}

// The chord sum from the start to the last sample before 128 t + 1 (so it may
// lie up to 1/128 past t), for t from 0 to 1.
float Bezier::Distance(const ChordSums& sums, float t) {
  const float n = float(lengthAproxSegments) * t + 1;
  if (n <= 1) return 0;
  const float whole = std::ceil(n) - 1;  // the last sample k with k < n
  return sums[whole < float(lengthAproxSegments) ? int(whole) : lengthAproxSegments];
}

Vector3 Bezier::Interpolate(float t) const {
  if (p_stright) return p_p0 + (p_p3 - p_p0) * t;
  // Behind the start the rail runs on along the first control leg.
  if (t < 0) return p_p0 + (p_p1 - p_p0) * (p_length * t);
  const float u = 1 - t;
  return p_p0 * (u * u * u) + p_p1 * (3 * u * u * t) + p_p2 * (3 * u * t * t) + p_p3 * (t * t * t);
}

Vector3 Bezier::Tangent(float t) const {
  if (p_stright) return p_p3 - p_p0;
  t = Clamp01(t);
  const Vector3 a = p_p0 + (p_p1 - p_p0) * t;
  const Vector3 b = p_p1 + (p_p2 - p_p1) * t;
  const Vector3 c = p_p2 + (p_p3 - p_p2) * t;
  const Vector3 d = a + (b - a) * t;
  const Vector3 e = b + (c - b) * t;
  if (PointsCoincide(d, e)) return p_p3 - p_p0;
  return (e - d).Normalized();
}

Vector3 Bezier::TangentNormalized(float t) const {
  return Tangent(t).Normalized();
}

float Bezier::Walk(float distance) const {
  if (p_stright) return distance / p_length;
  if (std::isnan(distance)) return 0;
  if (distance <= 0) return distance / p_length;
  if (distance >= p_length) return 1;
  const float x = distance / p_segmentLength;
  const float fi = std::floor(x);
  // Rounding can carry x onto the last entry: that is the end of the curve.
  if (!(fi < float(numArcPoints - 1))) return 1;
  const int i = int(fi);
  return p_arcTable[i] + Clamp01(x - fi) * (p_arcTable[i + 1] - p_arcTable[i]);
}

float Bezier::AproxDistance(float t) const {
  if (p_stright) return p_length * t;
  if (t <= 0) return 0;
  for (int i = 0; i < numArcPoints - 1; ++i) {
    const float lo = p_arcTable[i];
    const float hi = p_arcTable[i + 1];
    if (!(t < hi)) continue;
    if (hi == lo) return p_segmentLength * float(i + 1);
    return p_segmentLength * float(i) + Clamp01((t - lo) / (hi - lo)) * p_segmentLength;
  }
  return p_length;
}

float Bezier::IntersectPlane(const Vector3& point, const Vector3& normal) const {
  if (p_stright) return Segment(p_p0, p_p3).IntersectPlane(point, normal);
  // A piece of the curve whose two ends lie clearly on one side of the plane (by
  // far more than rounding could move them) does not meet it; the others are
  // tested as segments. Each point's side is worked out once.
  const float margin = kSideMargin * normal.Magnitude();
  const auto side = [&](const Vector3& p) {
    const float d = Vector3::Dot(normal, p - point);
    return d > margin ? 1 : (d < -margin ? -1 : 0);
  };
  float best = kNaN;
  float bestSqr = 0;
  Vector3 from = p_p0;
  int fromSide = side(from);
  for (int i = 0; i < numArcPoints - 1; ++i) {
    const Vector3& to = p_arcPoints[i + 1];
    const int toSide = side(to);
    const bool apart = fromSide != 0 && fromSide == toSide;
    const Segment piece(from, to);
    from = to;
    fromSide = toSide;
    if (apart) continue;
    const float r = piece.IntersectPlane(point, normal);
    if (std::isnan(r)) continue;
    const float t = p_arcTable[i] + Clamp01(r) * (p_arcTable[i + 1] - p_arcTable[i]);
    const float sqr = (Interpolate(t) - point).SqrMagnitude();
    if (std::isnan(best) || sqr < bestSqr) {
      best = t;
      bestSqr = sqr;
    }
  }
  return best;
}

void Bezier::DrawGizmo(const Vector3& position, const Quaternion& rotation,
                       engine::Color color) const {
  auto world = [&](const Vector3& local) { return position + rotation * local; };
  if (p_stright) {
    const Vector3 up = Vector3::Up() * 0.25f;
    engine::DebugDraw::Line(world(p_p0), world(p_p3), color);
    engine::DebugDraw::Line(world(p_p0 + up), world(p_p3 + up), color);
    return;
  }
  Vector3 from = world(p_p0);
  for (int i = 1; i < numArcPoints; ++i) {
    const Vector3 to = world(Interpolate(p_arcTable[i]));
    engine::DebugDraw::Line(from, to, color);
    engine::DebugDraw::WireBox(to, Vector3::One() * 0.3f, color);
    from = to;
  }
}

void Bezier::Fields(engine::FieldVisitor& v) {
  v.Field("p_p0", p_p0);
  v.Field("p_p1", p_p1);
  v.Field("p_p2", p_p2);
  v.Field("p_p3", p_p3);
}

Vector3 Segment::Interpolate(float t) const {
  return p_p0 + (p_p1 - p_p0) * Clamp01(t);
}

float Segment::IntersectPlane(const Vector3& point, const Vector3& normal) const {
  const float denominator = Vector3::Dot(normal, p_p1 - p_p0);
  if (denominator == 0) return kNaN;
  const float r = Vector3::Dot(normal, point - p_p0) / denominator;
  return (r >= 0 && r <= 1) ? r : kNaN;
}
