// The ground under a piece follows its middle rail and carries the world's props.

#include "game/gameplay/track/GroundMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "tests/engine/EngineTest.h"

using engine::Vector3;

namespace {

class GroundMeshTest : public engine::testing::EngineTest {
 protected:
  engine::Ref<TrackPath> Straight(float length) {
    path.m_curves = {Bezier({0, 0, 0}, {0, 0, 0}, {0, 0, -length}, {0, 0, -length})};
    path.OnLoaded();
    return engine::Ref<TrackPath>(&path);
  }

  TrackPath path;
};

TEST_F(GroundMeshTest, AStripAlongTheRailWithPropsEitherSide) {
  GroundMesh ground;
  ground.m_path = Straight(44);
  ground.m_color = engine::Color32(200, 180, 100, 255);
  engine::MeshShape trunk, crown;
  trunk.m_kind = "cylinder";
  trunk.m_centre = {0, 1.5f, 0};
  trunk.m_size = {0.6f, 3, 0.6f};
  trunk.m_color = engine::Color32(100, 60, 30, 255);
  trunk.m_segments = 6;
  crown.m_kind = "box";
  crown.m_centre = {0, 3.8f, 0};
  crown.m_size = {2.4f, 2, 2.4f};
  crown.m_color = engine::Color32(40, 130, 40, 255);
  ground.m_props = {trunk, crown};
  ground.Build();
  ASSERT_GT(ground.VertexCount(), 0);
  ASSERT_EQ(ground.Data().normals.size(), ground.Data().positions.size());

  // By colour: the ground lies 0.05 below the rail, 14 either side of it; the
  // props stand 11 either side, at the first point past 8 m, 24 m and 40 m.
  int groundCorners = 0, trunkCorners = 0, crownCorners = 0;
  auto nearAProp = [](float z) {
    for (float at : {8.0f, 24.0f, 40.0f})
      if (-z >= at - 1.3f && -z <= at + 5.3f) return true;
    return false;
  };
  for (int i = 0; i < ground.VertexCount(); ++i) {
    const Vector3 p = ground.Positions()[size_t(i)];
    const engine::Color32 c = ground.Colors()[size_t(i)];
    if (c.r == 200) {
      ++groundCorners;
      EXPECT_NEAR(p.y, -GroundMesh::kDepth, 1e-4f);
      EXPECT_NEAR(std::abs(p.x), GroundMesh::kHalfWidth, 1e-3f);
      EXPECT_GE(p.z, -44.001f);
      EXPECT_LE(p.z, 0.001f);
      EXPECT_GT(ground.Normals()[size_t(i)].y, 0.99f);
    } else if (c.r == 100) {
      ++trunkCorners;
      EXPECT_NEAR(std::abs(p.x), GroundMesh::kPropOffset, 0.301f);
      EXPECT_GE(p.y, -1e-4f);
      EXPECT_LE(p.y, 3.0001f);
      EXPECT_TRUE(nearAProp(p.z)) << p.z;
    } else {
      ++crownCorners;
      EXPECT_EQ(c.g, 130);
      EXPECT_NEAR(std::abs(p.x), GroundMesh::kPropOffset, 1.201f);
      EXPECT_NEAR(p.y, 3.8f, 1.0001f);
      EXPECT_TRUE(nearAProp(p.z)) << p.z;
    }
  }
  // A quad each 4 m or so; three props a side, each a six-sided trunk (a quad
  // and two triangles a side) under a box.
  EXPECT_EQ(groundCorners % 4, 0);
  EXPECT_GE(groundCorners, 11 * 4);
  EXPECT_LE(groundCorners, 13 * 4);
  EXPECT_EQ(trunkCorners, 3 * 2 * 6 * (4 + 3 + 3));
  EXPECT_EQ(crownCorners, 3 * 2 * 6 * 4);
  EXPECT_TRUE(lines.empty()) << lines.front().text;
}

TEST_F(GroundMeshTest, WithoutARailNothingIsDrawnAndAnUnknownPartIsNamed) {
  GroundMesh ground;
  engine::MeshShape odd;
  odd.m_kind = "cone";
  ground.m_props = {odd};
  ground.Build();
  EXPECT_EQ(ground.VertexCount(), 0);
  EXPECT_TRUE(lines.empty());

  ground.m_path = Straight(20);
  ground.Build();
  EXPECT_GE(ground.VertexCount(), 5 * 4);  // the strip alone
  EXPECT_LE(ground.VertexCount(), 6 * 4);
  EXPECT_EQ(CountLines(engine::LogType::Error, "a prop shape that is not a box"), 1);
}

// Every shipped ground loads as a model built from its rail, without a word.
TEST_F(GroundMeshTest, EveryShippedGroundBuildsFromItsRail) {
  const auto folder = engine::DefaultContentRoot() / "Resources" / "Art" / "Ground";
  int grounds = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    auto relative = std::filesystem::relative(entry.path(), folder);
    ASSERT_EQ(relative.extension(), ".json") << relative;
    const std::string resource = "Art/Ground/" + relative.replace_extension().generic_string();
    engine::Ref<engine::Mesh> mesh = engine::Resources::Load<engine::Mesh>(resource);
    auto* built = dynamic_cast<GroundMesh*>(mesh.Get());
    ASSERT_NE(built, nullptr) << resource;
    EXPECT_TRUE(built->m_path) << resource;
    EXPECT_GT(built->VertexCount(), 8) << resource;
    ++grounds;
  }
  EXPECT_GT(grounds, 80);
  EXPECT_TRUE(lines.empty()) << lines.front().text;
}

}  // namespace
