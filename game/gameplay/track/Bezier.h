#pragma once
// One cubic curve of a rail, in its piece's frame, with the arc-length table
// that turns a distance along the curve into the curve parameter and back.
// A straight segment type and a (parameter, distance) pair sit beside it.

#include <array>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

// Points closer than this (squared) are the same point: the largest float below 1e-10.
inline constexpr float kPointCoincideSqr = 9.99999944e-11f;

inline bool PointsCoincide(const engine::Vector3& a, const engine::Vector3& b) {
  return (a - b).SqrMagnitude() < kPointCoincideSqr;
}

class Bezier {
 public:
  static constexpr int numArcPoints = 16;
  static constexpr int lengthAproxSegments = 128;

  Bezier() = default;
  Bezier(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
         const engine::Vector3& p3);

  void Set(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
           const engine::Vector3& p3);

  const engine::Vector3& p0() const { return p_p0; }
  const engine::Vector3& p1() const { return p_p1; }
  const engine::Vector3& p2() const { return p_p2; }
  const engine::Vector3& p3() const { return p_p3; }
  void p0(const engine::Vector3& v);
  void p1(const engine::Vector3& v);
  void p2(const engine::Vector3& v);
  void p3(const engine::Vector3& v);
  float length() const { return p_length; }
  bool stright() const { return p_stright; }
  float segmentLength() const { return p_segmentLength; }
  // Empty for a straight curve, else numArcPoints entries.
  const std::vector<float>& arcTable() const { return p_arcTable; }

  engine::Vector3 Interpolate(float t) const;
  engine::Vector3 Tangent(float t) const;
  engine::Vector3 TangentNormalized(float t) const;
  float Walk(float distance) const;
  float AproxDistance(float t) const;
  // The curve parameter where the curve crosses the plane, or NaN.
  float IntersectPlane(const engine::Vector3& point, const engine::Vector3& normal) const;

  // Authoring aid, drawn in the frame given.
  void DrawGizmo(const engine::Vector3& position = engine::Vector3::Zero(),
                 const engine::Quaternion& rotation = engine::Quaternion::Identity(),
                 engine::Color color = engine::Color::White()) const;

  // Content holds the four points; the rest is derived from them.
  void Fields(engine::FieldVisitor& v);

 private:
  using ChordSums = std::array<float, lengthAproxSegments + 1>;

  void p_BuildArcTable();
  ChordSums p_ChordSums() const;
  static float Distance(const ChordSums& sums, float t);

  bool p_stright = true;
  engine::Vector3 p_p0;
  engine::Vector3 p_p1;
  engine::Vector3 p_p2;
  engine::Vector3 p_p3;
  float p_length = 0;
  float p_segmentLength = 0;
  std::vector<float> p_arcTable;
  // The curve's points at the table's entries, for the plane test every frame.
  std::vector<engine::Vector3> p_arcPoints;
};

// A straight piece of line from p0 to p1.
class Segment {
 public:
  Segment() = default;
  Segment(const engine::Vector3& p0, const engine::Vector3& p1) : p_p0(p0), p_p1(p1) {}

  void Set(const engine::Vector3& p0, const engine::Vector3& p1) {
    p_p0 = p0;
    p_p1 = p1;
  }
  const engine::Vector3& p0() const { return p_p0; }
  const engine::Vector3& p1() const { return p_p1; }
  void p0(const engine::Vector3& v) { p_p0 = v; }
  void p1(const engine::Vector3& v) { p_p1 = v; }
  float length() const { return (p_p1 - p_p0).Magnitude(); }

  engine::Vector3 Interpolate(float t) const;
  engine::Vector3 Tangent(float /*t*/) const { return p_p1 - p_p0; }
  engine::Vector3 TangentNormalized(float /*t*/) const { return (p_p1 - p_p0).Normalized(); }
  float Walk(float distance) const { return distance / length(); }
  // The fraction along the segment where it meets the plane (ends included), or NaN.
  float IntersectPlane(const engine::Vector3& point, const engine::Vector3& normal) const;

 private:
  engine::Vector3 p_p0;
  engine::Vector3 p_p1;
};

// A curve parameter with its arc distance.
struct Arclength {
  Arclength() = default;
  Arclength(float t, float distance) : m_t(t), m_distance(distance) {}
  float m_t = 0;
  float m_distance = 0;
};
