#include "game/gameplay/track/RailMesh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/content/ClassRegistry.h"

using engine::Color32;
using engine::Vector3;

namespace {

constexpr Color32 kSteel{158, 163, 173};
constexpr Color32 kWood{115, 77, 46};
constexpr float kRailHeight = 0.15f;  // the steel's top above the rail's line
constexpr float kRailDepth = 0.12f;
constexpr float kRailHalfWidth = 0.04f;

class Builder {
 public:
  explicit Builder(engine::MeshData& data) : d_(data) {}

  // A flat four-sided face turned to face along normal.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 e, Vector3 normal, Color32 colour) {
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), normal) < 0) std::swap(b, e);
    const uint32_t first = uint32_t(d_.positions.size());
    const Vector3 n = normal.Normalized();
    for (const Vector3& p : {a, b, c, e}) {
      d_.positions.push_back(p);
      d_.normals.push_back(n);
      d_.uvs.push_back({});
      d_.colors.push_back(colour);
    }
    d_.indices.insert(d_.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }

  // A box about a centre along three axes, without its bottom.
  void Sleeper(Vector3 centre, const Vector3 (&axes)[3], Vector3 size) {
    const Vector3 h[3] = {axes[0] * (size.x / 2), axes[1] * (size.y / 2), axes[2] * (size.z / 2)};
    for (int i = 0; i < 3; ++i)
      for (float sign : {1.0f, -1.0f}) {
        if (i == 1 && sign < 0) continue;  // the bottom is never seen
        const Vector3 n = h[i] * sign;
        const Vector3 u = h[(i + 1) % 3], w = h[(i + 2) % 3];
        const Vector3 c = centre + n;
        Quad(c - u - w, c + u - w, c + u + w, c - u + w, n, kWood);
      }
  }

 private:
  engine::MeshData& d_;
};

// Points along the rail's curves about kSampleStep apart.
std::vector<Vector3> Sample(const TrackPath& path) {
  std::vector<Vector3> points;
  for (const Bezier& curve : path.m_curves) {
    float length = 0;
    for (int i = 0; i < 16; ++i)
      length += Vector3::Distance(curve.Interpolate(i / 16.0f), curve.Interpolate((i + 1) / 16.0f));
    const int n = std::max(2, int(std::ceil(length / RailMesh::kSampleStep)));
    for (int i = points.empty() ? 0 : 1; i <= n; ++i)
      points.push_back(curve.Interpolate(float(i) / float(n)));
  }
  return points;
}

void AddRail(Builder& out, const TrackPath& path) {
  const std::vector<Vector3> points = Sample(path);
  if (points.size() < 2) return;
  const size_t count = points.size();
  std::vector<Vector3> forward(count), side(count);
  for (size_t i = 0; i < count; ++i) {
    forward[i] = (points[std::min(i + 1, count - 1)] - points[i > 0 ? i - 1 : 0]).Normalized();
    side[i] = Vector3::Cross(Vector3::Up(), forward[i]).Normalized();
  }
  const Vector3 lift = Vector3::Up() * kRailHeight, drop = Vector3::Up() * kRailDepth;
  for (float offset : {-RailMesh::kGauge / 2, RailMesh::kGauge / 2})
    for (size_t i = 0; i + 1 < count; ++i) {
      auto at = [&](size_t k, float across) { return points[k] + side[k] * across + lift; };
      const Vector3 l0 = at(i, offset - kRailHalfWidth), l1 = at(i + 1, offset - kRailHalfWidth);
      const Vector3 r0 = at(i, offset + kRailHalfWidth), r1 = at(i + 1, offset + kRailHalfWidth);
      out.Quad(l0, r0, r1, l1, Vector3::Up(), kSteel);               // top
      out.Quad(l0 - drop, l0, l1, l1 - drop, side[i] * -1, kSteel);  // outer side
      out.Quad(r0 - drop, r0, r1, r1 - drop, side[i], kSteel);       // inner side
    }
  float travelled = 0, nextSleeper = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) travelled += Vector3::Distance(points[i - 1], points[i]);
    if (travelled + 1e-6f < nextSleeper) continue;
    nextSleeper += RailMesh::kSleeperStep;
    const Vector3 up = Vector3::Cross(forward[i], side[i]).Normalized();
    const Vector3 axes[3] = {side[i], up, forward[i]};
    out.Sleeper(points[i], axes, {RailMesh::kGauge + 0.8f, 0.06f, 0.3f});
  }
}

}  // namespace

void RailMesh::Fields(engine::FieldVisitor& v) {
  v.Field("m_paths", m_paths);
}

void RailMesh::Build() {
  engine::MeshData data;
  Builder out(data);
  for (const engine::Ref<TrackPath>& path : m_paths)
    if (path) AddRail(out, *path);
  SetData(std::move(data));
}

ENGINE_REGISTER(RailMesh);
