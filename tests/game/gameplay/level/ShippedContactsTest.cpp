// The shipped content the contacts reach: the player's hit, magnet and death
// objects in the game scene, effects that remove themselves, walls that hurt
// only through the wall hit, sacks the upgrade applies to, end sounds, and a
// hurting obstacle on the middle rail of the Trainyard, which a run with no
// input meets.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/content/Resources.h"
#include "engine/io/Prefs.h"
#include "game/foundation/base/TimedDestroy.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// Adds nothing to the base fixture. The test that loads a whole scene sets up its own data
// directory, and the other one only loads resources.
class ShippedContactsTest : public engine::testing::EngineTest {};

TEST_F(ShippedContactsTest, ThePlayerHoldsItsHitMagnetAndDeathObjects) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("pelk-contacts-" + std::to_string(::getpid()));
  // Set before the scene loads, so that preferences used by its objects go to the temporary
  // directory.
  engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  ASSERT_TRUE(engine.LoadScene("scene"));
  PlayerController& p = *PlayerController::Instance();
  // The list holds the addresses of the player's fields, so *object is the field itself and
  // (*object)-> reaches the scene object behind it.
  for (auto* object : {&p.m_HeadStars, &p.m_MagnetSparks, &p.m_SweatAnim, &p.m_HelmAnim}) {
    ASSERT_TRUE(*object);
    // Checks the object's own flag, since an inactive parent would also hide it. These objects
    // must start switched off.
    EXPECT_FALSE((*object)->ActiveSelf()) << (*object)->Name();
    EXPECT_TRUE((*object)->GetTransform().IsChildOf(*p.m_Trolley)) << (*object)->Name();
  }
  ASSERT_TRUE(p.m_ExplosionPoint);
  // The opposite of the objects above: this point must be active together with all its parents.
  EXPECT_TRUE(p.m_ExplosionPoint->ActiveInHierarchy());
  for (auto* effect : {&p.m_Explosion, &p.m_CoinEffect}) {
    ASSERT_TRUE(*effect);
    // The fields hold templates, so a copy is made and checked for the component that ends it.
    // Without TimedDestroy nothing on the copy itself would remove it when its time is up.
    engine::SceneObject* made = engine::Instantiate(**effect);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->GetComponent<TimedDestroy>()) << made->Name();
  }
  EXPECT_TRUE(p.m_GOPanel);
  fs::remove_all(dir);
}

TEST_F(ShippedContactsTest, WallsSacksSoundsAndTheMiddleRail) {
  auto group = engine::Resources::Load<ObjectDefGroup>("Levels/ObjectDefs");
  ASSERT_TRUE(group);
  int walls = 0;
  for (const auto& def : group->p_PelkObjectDefs) {
    if (def->m_deathType != DeathType::wall) continue;
    ++walls;
    // A wall without any rules passes too; only rules that hurt on pickup fail.
    EXPECT_FALSE(def->m_ObjectRules && def->m_ObjectRules->m_HurtsOnPickup) << def->m_name;
  }
  // Without this the loop would also pass on a group that has no wall in it.
  EXPECT_GE(walls, 1);

  auto sack = engine::Resources::Load<PelkObjectDef>("Levels/Objects/gold_sack");
  ASSERT_TRUE(sack && sack->m_ObjectRules);
  // The bound is inclusive: a sack worth exactly kSackGold is enough.
  EXPECT_GE(sack->m_ObjectRules->m_Gold, PelkObjectRuntime::kSackGold);
  EXPECT_TRUE(sack->m_EndSound);
  auto coin = engine::Resources::Load<PelkObjectDef>("Levels/Objects/coin");
  ASSERT_TRUE(coin);
  ASSERT_TRUE(coin->m_EndSound);
  EXPECT_EQ(coin->m_EndSound->ResourcePath(), "Audio/Cues/coin_collected");
  EXPECT_TRUE(coin->m_EndEffect);
  auto barrier = engine::Resources::Load<PelkObjectDef>("Levels/Objects/barrier");
  ASSERT_TRUE(barrier);
  EXPECT_TRUE(barrier->m_EndSound);
  EXPECT_TRUE(barrier->m_EndEffect);

  // The Trainyard lays a hurting obstacle on its middle rail.
  auto scenes = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
  ASSERT_TRUE(scenes);
  // Set once some deck entry of the Trainyard meets all the conditions below; one is enough, and
  // the loops simply run on after it.
  bool middle = false;
  for (Scene& scene : scenes->m_scenes) {
    if (scene.m_name != "Trainyard") continue;
    for (Section& section : scene.m_sections)
      for (Pieces& group : section.m_piecesGroup)
        for (Piece& piece : group.m_pieces) {
          if (!piece.m_name) continue;
          const Track& track = *piece.m_name;
          for (Deck& deck : piece.m_decks)
            for (const DeckObject& entry : deck.m_deckObjects) {
              // A deck entry names only a type. The definition comes from the track the piece lies
              // on, so one type can stand for different objects on different tracks.
              const PelkObjectDef* def = nullptr;
              switch (entry.m_type) {
                case DeckObjectType::Barrier:
                  def = track.m_barrier.Get();
                  break;
                case DeckObjectType::BarrierLow:
                  def = track.m_barrierLow.Get();
                  break;
                case DeckObjectType::BarrierHigh:
                  def = track.m_barrierHigh.Get();
                  break;
                case DeckObjectType::BlockadeMedium:
                  def = track.m_blockade.Get();
                  break;
                // Other types leave def null and are passed over by the check below.
                default:
                  break;
              }
              // The null tests come first, since a track may lack the definition and a definition
              // may lack rules. Index 1 is the middle of three rails counted from 0.
              if (def && def->m_ObjectRules && def->m_ObjectRules->m_HurtsOnPickup &&
                  entry.m_trackIndex == 1 && entry.m_side == Side::middle)
                middle = true;
            }
        }
  }
  EXPECT_TRUE(middle);
}

}  // namespace
