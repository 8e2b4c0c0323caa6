// The drawn rails follow the curves the trolley rides.

#include "game/gameplay/track/RailMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/content/Resources.h"
#include "tests/engine/EngineTest.h"

using engine::Vector3;

namespace {

class RailMeshTest : public engine::testing::EngineTest {
 protected:
  engine::Ref<TrackPath> Path(std::vector<Bezier> curves) {
    auto& path = *paths.emplace_back(std::make_unique<TrackPath>());
    path.m_curves = std::move(curves);
    path.OnLoaded();
    return engine::Ref<TrackPath>(&path);
  }

  // Lateral distance from the point to the nearest of the rail's samples (in
  // the ground plane), and its height above that sample.
  static std::pair<float, float> Offset(const Vector3& p, const TrackPath& path) {
    float best = std::numeric_limits<float>::max(), height = 0;
    for (const Bezier& curve : path.m_curves)
      for (int i = 0; i <= 200; ++i) {
        const Vector3 q = curve.Interpolate(i / 200.0f);
        const float d = std::hypot(p.x - q.x, p.z - q.z);
        if (d < best) best = d, height = p.y - q.y;
      }
    return {best, height};
  }

  std::vector<std::unique_ptr<TrackPath>> paths;
};

TEST_F(RailMeshTest, TwoSteelRailsAndSleepersFollowEachRailsCurves) {
  RailMesh mesh;
  // A straight rail 20 long and a bend beside it, and an empty lane between.
  mesh.m_paths = {Path({Bezier({-3, 0, 0}, {-3, 0, 0}, {-3, 0, -20}, {-3, 0, -20})}),
                  engine::Ref<TrackPath>(),
                  Path({Bezier({3, 0, 0}, {3, 0, -10}, {8, 0, -15}, {13, 0, -15})})};
  mesh.Build();
  ASSERT_GT(mesh.VertexCount(), 0);
  ASSERT_EQ(mesh.Data().normals.size(), mesh.Data().positions.size());
  ASSERT_EQ(mesh.Data().colors.size(), mesh.Data().positions.size());

  const float halfSleeper = (RailMesh::kGauge + 0.8f) / 2;
  int steel = 0, wood = 0;
  for (int i = 0; i < mesh.VertexCount(); ++i) {
    const Vector3 p = mesh.Positions()[size_t(i)];
    auto [d0, h0] = Offset(p, *mesh.m_paths[0]);
    auto [d2, h2] = Offset(p, *mesh.m_paths[2]);
    const float d = std::min(d0, d2), h = d0 < d2 ? h0 : h2;
    if (mesh.Colors()[size_t(i)].r > 150) {
      ++steel;  // the steel stands half a gauge either side, its top 0.15 up
      EXPECT_NEAR(d, RailMesh::kGauge / 2, 0.06f) << i;
      EXPECT_TRUE(std::abs(h - 0.15f) < 1e-3f || std::abs(h - 0.03f) < 1e-3f) << i;
    } else {
      ++wood;  // sleepers lie across the rail, at its height
      EXPECT_LE(d, std::hypot(halfSleeper, 0.15f) + 1e-3f) << i;
      EXPECT_LE(std::abs(h), 0.031f) << i;
    }
  }
  EXPECT_GT(steel, 0);
  // About one sleeper each 2.5 m: five faces of four corners each.
  const int sleepers = wood / 20;
  EXPECT_GE(sleepers, 2 * 6);
  EXPECT_LE(sleepers, 2 * 12);

  // The bounds reach both ends of both rails.
  const engine::Bounds bounds = mesh.LocalBounds();
  for (const Vector3& end :
       {Vector3{-3, 0.1f, 0}, Vector3{-3, 0.1f, -20}, Vector3{3, 0.1f, 0}, Vector3{13, 0.1f, -15}})
    EXPECT_TRUE(bounds.Contains(end)) << end.x << "," << end.z;
}

TEST_F(RailMeshTest, NoRailsDrawNothing) {
  RailMesh mesh;
  mesh.m_paths = {engine::Ref<TrackPath>(), Path({})};
  mesh.Build();
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_EQ(mesh.TriangleIndexCount(), 0);
}

TEST_F(RailMeshTest, AShippedPieceLoadsItsRailsFromItsPaths) {
  engine::Ref<engine::Mesh> mesh = engine::Resources::Load<engine::Mesh>("Art/Rails/span");
  ASSERT_TRUE(mesh);
  auto* rails = dynamic_cast<RailMesh*>(mesh.Get());
  ASSERT_NE(rails, nullptr);
  EXPECT_EQ(rails->m_paths.size(), 3u);
  EXPECT_GT(rails->VertexCount(), 0);
  EXPECT_TRUE(lines.empty()) << lines.front().text;
}

}  // namespace
