// The shipped content behind trains, enemy trolleys and flying coins: the
// scene's coin manager, what every enemy definition brings for its rams and
// end, the train's horn, and the Trolley entries of the shipped levels.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/gameplay/coins/FlyingCoinManager.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh data directory for its process, emptied before use and removed in the
// destructor, which also runs when an ASSERT ends a test early.
class ShippedEnemiesTest : public engine::testing::EngineTest {
 protected:
  ShippedEnemiesTest()
      : dir(fs::temp_directory_path() / ("pelk-shipped-enemies-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same id may have left, before the preferences
    // service is pointed at the directory.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~ShippedEnemiesTest() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(ShippedEnemiesTest, TheSceneFliesCoinsAndEveryEnemyHasWhatItsRamsShow) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  Steps(2);
  std::vector<FlyingCoinManager*> managers;
  engine.FindComponents(managers);
  // Counts the managers in the scene separately, because Instance() returns a single one and would
  // not reveal a second.
  EXPECT_EQ(managers.size(), 1u);
  FlyingCoinManager* coins = FlyingCoinManager::Instance().Get();
  ASSERT_TRUE(coins);
  EXPECT_TRUE(coins->m_coin);
  EXPECT_TRUE(coins->m_coinAudio);
  EXPECT_FLOAT_EQ(coins->m_curve.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(coins->m_curve.Evaluate(1), 1) << "a coin lands on the coin point";
  // LossyScale includes the scale of the parents, so a scaled parent fails here even if the
  // manager's own scale is one.
  EXPECT_EQ(coins->GetTransform().LossyScale(), engine::Vector3::One());
  EXPECT_EQ(coins->PoolLength(), FlyingCoinManager::kPoolSize);

  Generator& g = *Generator::Instance();
  // Comes before the loop because the enemies below are taken from the pools of their definitions.
  Generator::Hooks().InitPools();
  for (const auto* def : {&g.m_Elcroco, &g.m_Doncroco, &g.m_Scylla, &g.m_ElcrocoSurf,
                          &g.m_DoncrocoSurf, &g.m_ScyllaSurf}) {
    ASSERT_TRUE(*def);
    SCOPED_TRACE((*def)->Name());
    EXPECT_TRUE((*def)->m_EndEffect);
    ASSERT_TRUE((*def)->pool());
    // Takes one enemy out of its pool, so the checks run on a built object and not on the
    // definition. Pool() at the end of the pass hands it back.
    PelkObjectRuntime& enemy = *(*def)->pool()->Pop();
    const engine::Transform& t = enemy.GetTransform();
    // Fatal, since Child(0) is read right after it.
    ASSERT_GE(t.ChildCount(), 2) << "a model and a mirrored part";
    EXPECT_EQ(t.Child(0).Owner().Name(), "model");
    EXPECT_TRUE(t.FindDescendant("EffectAnchor"));
    enemy.Pool();
  }
  ASSERT_TRUE(g.m_SceneDefinitions);
  // Stays null until a Trolley entry turns up in the first section of Trainyard. Entries elsewhere
  // are checked too but do not set it.
  const Track* yard = nullptr;
  for (Scene& scene : g.m_SceneDefinitions->m_scenes)
    for (Section& s : scene.m_sections)
      for (Pieces& group : s.m_piecesGroup)
        for (Piece& p : group.m_pieces)
          for (Deck& d : p.m_decks)
            for (const DeckObject& o : d.m_deckObjects) {
              if (o.m_type != DeckObjectType::Trolley) continue;
              SCOPED_TRACE(scene.m_name);
              ASSERT_TRUE(p.m_name);
              EXPECT_GE(o.m_trackIndex, 0);
              // Fatal, because the next line indexes with this value. A negative index turns into
              // a huge size_t in the cast and fails here as well.
              ASSERT_LT(size_t(o.m_trackIndex), p.m_name->m_paths.size());
              EXPECT_TRUE(p.m_name->m_paths[size_t(o.m_trackIndex)]) << "a rail of the piece";
              EXPECT_NE(o.m_trackIndex, 1) << "beside the middle rail";
              // Compares addresses to tell the first section from the others, which works because
              // s is a reference into m_sections.
              if (scene.m_name == "Trainyard" && &s == &scene.m_sections[0]) yard = p.m_name.Get();
            }
  EXPECT_TRUE(yard) << "a Trainyard run meets an enemy in its first section";
}

TEST_F(ShippedEnemiesTest, TheTrainHasAHorn) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  Steps(2);
  Generator& g = *Generator::Instance();
  const Scene* yard = g.GetSceneDef("Trainyard");
  ASSERT_TRUE(yard);
  // Uses the first piece of the first section as the sample; the train definition belongs to its
  // track, not to the scene.
  const Track* track = yard->m_sections[0].m_piecesGroup[0].m_pieces[0].m_name.Get();
  ASSERT_TRUE(track && track->m_trainType);
  EXPECT_TRUE(track->m_trainType->m_EndSound);
  EXPECT_TRUE(track->m_trainType->m_Model);
}

}  // namespace
