/*
 * Turns each rail into two steel bars and a row of sleepers. Build samples every rail first and
 * adds up an upper bound of quads, so the builder can reserve once before AddRail appends to the
 * shared mesh data. Rails with fewer than two points add nothing.
 */
#include "game/gameplay/track/RailMesh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/render/MeshBuilder.h"
#include "game/gameplay/track/RailSamples.h"

using engine::Color32;
using engine::Vector3;

namespace {

constexpr Color32 kSteel{158, 163, 173};
constexpr Color32 kWood{115, 77, 46};
constexpr float kRailHeight = 0.15f;  // the steel's top above the rail's line
constexpr float kRailDepth = 0.12f;
constexpr float kRailHalfWidth = 0.04f;

// Three faces a step on each steel rail, and at most a sleeper a point.
size_t MostQuads(size_t points) {
  // Three points give 2 * 3 * 2 = 12 steel faces and 5 * 3 = 15 sleeper faces, five a box because
  // the bottom is left out.
  return points < 2 ? 0 : 2 * 3 * (points - 1) + 5 * points;
}

void AddRail(engine::MeshBuilder& out, const std::vector<Vector3>& points) {
  if (points.size() < 2) return;
  const size_t count = points.size();
  const std::vector<RailFrame> frames = RailFrames(points);
  const Vector3 lift = Vector3::Up() * kRailHeight, drop = Vector3::Up() * kRailDepth;
  for (float offset : {-RailMesh::kGauge / 2, RailMesh::kGauge / 2})
    for (size_t i = 0; i + 1 < count; ++i) {
      auto at = [&](size_t k, float across) { return points[k] + frames[k].side * across + lift; };
      const Vector3 l0 = at(i, offset - kRailHalfWidth), l1 = at(i + 1, offset - kRailHalfWidth);
      const Vector3 r0 = at(i, offset + kRailHalfWidth), r1 = at(i + 1, offset + kRailHalfWidth);
      out.Quad(l0, r0, r1, l1, Vector3::Up(), kSteel);                      // top
      out.Quad(l0 - drop, l0, l1, l1 - drop, frames[i].side * -1, kSteel);  // outer side
      out.Quad(r0 - drop, r0, r1, r1 - drop, frames[i].side, kSteel);       // inner side
    }
  float travelled = 0, nextSleeper = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) travelled += Vector3::Distance(points[i - 1], points[i]);
    // Sleepers land on sampled points: with points 2 metres apart they fall at 0, 4, 6, 8 and 10,
    // as the mark moves on by a fixed 2.5 and lateness does not add up. The small tolerance keeps
    // a sleeper whose distance rounds just below its mark.
    if (travelled + 1e-6f < nextSleeper) continue;
    nextSleeper += RailMesh::kSleeperStep;
    // Square to the slope, so a sleeper tilts with the rail, while the steel is lifted straight
    // up.
    const Vector3 up = Vector3::Cross(frames[i].forward, frames[i].side).Normalized();
    const Vector3 axes[3] = {frames[i].side, up, frames[i].forward};
    // A sleeper's bottom is never seen.
    out.Box(points[i], axes, {RailMesh::kGauge + 0.8f, 0.06f, 0.3f}, kWood, false);
  }
}

}  // namespace

void RailMesh::Fields(engine::FieldVisitor& v) {
  v.Field("m_paths", m_paths);
}

void RailMesh::Build() {
  std::vector<std::vector<Vector3>> rails;
  size_t quads = 0;
  for (const engine::Ref<TrackPath>& path : m_paths)
    if (path) quads += MostQuads(rails.emplace_back(SampleRail(*path, kSampleStep)).size());
  engine::MeshData data;
  engine::MeshBuilder out(data);
  out.Reserve(4 * quads, 6 * quads);
  for (const std::vector<Vector3>& points : rails) AddRail(out, points);
  SetData(std::move(data));
}

ENGINE_REGISTER(RailMesh);
