// The shipped level data: it passes the validator, every world has its scene,
// and every rail runs on into the lanes of one of its piece's exits.

#include <set>

#include "engine/content/Resources.h"
#include "game/gameplay/level/LevelData.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::LogType;
using engine::Vector3;

// Adds nothing to the base fixture: both tests load the level group through Resources and read it
// without changing it.
class ShippedLevelsTest : public engine::testing::EngineTest {};

TEST_F(ShippedLevelsTest, EveryWorldSceneLoadsAndPassesTheValidator) {
  engine::Ref<SceneGroup> group = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
  ASSERT_TRUE(group);
  // The first logged line is shown only if there is one, as lines[0] on an empty list would be out
  // of bounds.
  EXPECT_EQ(CountLines(LogType::Error), 0) << (lines.empty() ? "" : lines[0].text);
  EXPECT_TRUE(group->Valid());
  EXPECT_TRUE(engine::Resources::Load<ObjectDefGroup>("Levels/ObjectDefs"));

  const std::pair<const char*, WorldsEnum> worlds[] = {
      {"Trainyard", WorldsEnum::trainyard}, {"Great_Bridge", WorldsEnum::great_bridge},
      {"Desert", WorldsEnum::desert},       {"Mine", WorldsEnum::mine},
      {"Summer", WorldsEnum::summer},       {"Paris", WorldsEnum::paris},
      {"Eldorado", WorldsEnum::eldorado},   {"Jungle", WorldsEnum::jungle},
      {"Ice_Age", WorldsEnum::ice_age}};
  for (auto [name, world] : worlds) {
    const Scene* scene = nullptr;
    for (const Scene& s : group->m_scenes)
      if (s.m_name == name) scene = &s;
    // Fatal, because scene is dereferenced below; it stays null when no scene has the name.
    ASSERT_TRUE(scene) << name;
    EXPECT_EQ(scene->m_WorldType, world) << name;
    EXPECT_EQ(scene->m_startIndex, 1) << name;
    EXPECT_GE(scene->m_sections.size(), 3u) << name;
  }
}

// Lanes start at (x, 0, 0) of a piece; a rail end connects within 0.5.
TEST_F(ShippedLevelsTest, EveryRailMeetsTheLanesOfExactlyOneExit) {
  engine::Ref<SceneGroup> group = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
  ASSERT_TRUE(group);
  // A set, so that a track used by many pieces is checked only once.
  std::set<const Track*> tracks;
  for (const Scene& scene : group->m_scenes) {
    for (const Piece& p : scene.m_inTransition) tracks.insert(p.m_name.Get());
    for (const Piece& p : scene.m_outTransition) tracks.insert(p.m_name.Get());
    for (const Section& section : scene.m_sections)
      for (const Pieces& g : section.m_piecesGroup)
        for (const Piece& p : g.m_pieces) tracks.insert(p.m_name.Get());
  }
  // Keeps the loop below from passing on an empty or badly shrunken set of tracks.
  ASSERT_GT(tracks.size(), 60u);
  for (const Track* track : tracks) {
    for (const auto& rail : track->m_paths) {
      ASSERT_TRUE(rail);
      int meets = 0;
      for (const Exit& exit : track->m_exits)
        for (float lane : {-3.0f, 0.0f, 3.0f}) {
          // Turns the lane offset by the exit's rotation and then adds its position. With an
          // unturned exit at (0, 0, -20), lane 3 starts at (3, 0, -20).
          const Vector3 start = exit.m_position + exit.m_rotation * Vector3{lane, 0, 0};
          // Compares squared lengths: 0.25 is 0.5 squared, and a gap of exactly 0.5 does not
          // count.
          if ((start - rail->m_endPoint).SqrMagnitude() < 0.25f) ++meets;
        }
      // Zero means the rail ends away from every lane, and two that the exits overlap there. Lanes
      // of one exit lie 3 apart, so a single exit cannot match twice.
      EXPECT_EQ(meets, 1) << rail->ResourcePath();
    }
  }
  // A fork's branch (two transition pieces) is longer than a 110-unit frame step.
  const Scene* transition = nullptr;
  for (const Scene& s : group->m_scenes)
    if (s.m_name == "Transition") transition = &s;
  ASSERT_TRUE(transition);
  // Two pieces of more than 60 units each come to more than 120, which covers the step of 110.
  for (const Piece& p : transition->m_sections[1].m_piecesGroup[0].m_pieces)
    for (const auto& rail : p.m_name->m_paths)
      EXPECT_GT(rail->m_length, 60) << rail->ResourcePath();
}

}  // namespace
