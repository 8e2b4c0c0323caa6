/*
 * Describes track pieces and their rails to the content system, derives the rail values that
 * content leaves out, and draws a piece for authoring. Loading a rail sets up its curves first,
 * since the end points and the total length are read from them afterwards. An empty lane keeps its
 * index in both the lookup and the drawing.
 */
#include "game/gameplay/track/Track.h"

#include "engine/content/ClassRegistry.h"
#include "engine/render/DebugDraw.h"

using engine::Color;
using engine::DebugDraw;
using engine::Quaternion;
using engine::Vector3;

// The start point, end point and length are not listed, since OnLoaded works them out.
void TrackPath::Fields(engine::FieldVisitor& v) {
  v.Field("m_curves", m_curves);
  v.Field("m_nextLocal", m_nextLocal);
  v.Field("m_NextLocalIndex", m_NextLocalIndex);
}

void TrackPath::OnLoaded() {
  // Content holds only the points, so stored values can never disagree with them.
  for (Bezier& curve : m_curves) curve.Set(curve.p0(), curve.p1(), curve.p2(), curve.p3());
  // front() and back() need at least one curve; a rail without any keeps its end points as they
  // were and gets length 0.
  if (!m_curves.empty()) {
    m_startPoint = m_curves.front().p0();
    m_endPoint = m_curves.back().p3();
  }
  RecalculateLength();
}

void TrackPath::RecalculateLength() {
  m_length = 0;
  for (const Bezier& curve : m_curves) m_length += curve.length();
}

void Track::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_modelString", m_modelString);
  v.Field("m_model", m_model);
  v.Field("m_overlay", m_overlay);
  v.Field("m_enviromnet", m_enviromnet);
  v.Field("m_inTag", m_inTag);
  v.Field("m_outTag", m_outTag);
  v.Field("m_trainType", m_trainType);
  v.Field("m_barrierHigh", m_barrierHigh);
  v.Field("m_barrierLow", m_barrierLow);
  v.Field("m_sack", m_sack);
  v.Field("m_barrier", m_barrier);
  v.Field("m_blockade", m_blockade);
  v.Field("m_puddle", m_puddle);
  v.Field("m_support", m_support);
  v.Field("m_offset", m_offset);
  v.Field("m_exits", m_exits);
  v.Field("m_paths", m_paths);
  v.Field("fixedScanDirection", fixedScanDirection);
  v.Field("fixedCameraDirection", fixedCameraDirection);
  v.Field("disableForwardJumping", disableForwardJumping);
}

// Compares addresses, so an equal copy of a rail is not found. Null answers -1 instead of matching
// an empty lane, and a rail listed twice answers its lower index.
int Track::GetTrackIndex(const TrackPath* path) const {
  for (size_t i = 0; i < m_paths.size(); ++i)
    if (path && m_paths[i].Get() == path) return int(i);
  return -1;
}

void Track::DrawGizmos(const Vector3& position, const Quaternion& rotation) const {
  auto world = [&](const Vector3& local) { return position + rotation * local; };
  const Color yellow{1, 0.92156863f, 0.015686275f, 1};
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  DebugDraw::WireBox(position, Vector3::One() * 0.5f, yellow);
  const struct {
    Vector3 axis;
    Color color;
  } axes[] = {{Vector3::Up(), Color::Green()},
              {Vector3::Back(), Color::Blue()},
              {Vector3::Left(), Color::Red()}};
  for (const auto& a : axes) {
    DebugDraw::Line(position, world(a.axis * 2), a.color);
    DebugDraw::WireBox(world(a.axis * 2), Vector3::One() * 0.3f, a.color);
  }
  const Color palette[] = {Color::Red(), Color::Green(), Color::Blue(), yellow, Color::Magenta()};
  for (size_t i = 0; i < m_paths.size(); ++i) {
    const TrackPath* path = m_paths[i].Get();
    if (!path) continue;
    // Colour follows the lane number, so skipped lanes use up theirs; from index 5 on, rails are
    // grey.
    const Color color = i < std::size(palette) ? palette[i] : grey;
    for (const Bezier& curve : path->m_curves) curve.DrawGizmo(position, rotation, color);
    DebugDraw::WireBox(world(path->m_startPoint), Vector3::One() * 0.5f, color);
    // A sphere marks the end of a rail that has a following rail in m_nextLocal, a solid box one
    // that has none.
    if (path->m_nextLocal)
      DebugDraw::WireSphere(world(path->m_endPoint), 0.25f, color);
    else
      DebugDraw::SolidBox(world(path->m_endPoint), Vector3::One() * 0.25f, color);
  }
}

ENGINE_REGISTER(TrackPath);
ENGINE_REGISTER(Track);
