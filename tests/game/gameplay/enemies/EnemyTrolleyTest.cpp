// Enemy trolleys on a fixture of two linked straight pieces (three rails each,
// 100 long along -z at x = -3, 0 and 3), with the real registry, generator
// hooks and player: spawning, waking, the chase, rams, contacts and the end.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/InstancePool.h"
#include "engine/content/JsonContent.h"
#include "engine/core/Time.h"
#include "game/gameplay/coins/FlyingCoinManager.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/TrolleyState.h"
#include "tests/game/gameplay/enemies/EnemyRig.h"
#include "tests/game/gameplay/player/PlayerScene.h"
#include "tests/game/gameplay/traveller/TravelTestUtil.h"

namespace {

using namespace player_test;
using engine::Quaternion;
using engine::Vector3;
using Helper = EnemyTrolleyHelper;

// Puts enemies on a small straight track and follows them from a hidden spawn through waking,
// chase and rams to their return to the pool. SetUp builds the pieces, the generator and the
// definitions; PlayerAt places the player by hand and Spawn or Woken adds an enemy. The shared
// state is the helper's two lists, spawned and active: waking adds an enemy to the active list,
// retiring takes it out of both and pushes it back once. Expected distances are worked out from
// the speed and frame time below.
constexpr float kLength = 100;
constexpr float kSpeed = 12;
// One frame at kSpeed covers 12 / 60 = 0.2, the base of the chase distances below.
constexpr float kDt = 1.0f / 60;

// A state whose speed modifier the test sets (above 1: a boost).
class BoostState : public DefaultTrolleyState {
 public:
  std::shared_ptr<TrolleyState> NewOfSameClass() const override {
    return std::make_shared<BoostState>();
  }
  // Returns 0, and the player stays where PlayerAt put him while frames pass, so the enemies alone
  // move.
  float Update(float, bool) override { return 0; }
};

class Enemies : public PlayerScene {
 protected:
  void SetUp() override {
    Boot();
    model = engine::content::ParseTemplate(R"({"$objects": [{"name": "piece"}]})", "piece.json");
    for (float x : {-3.0f, 0.0f, 3.0f}) {
      auto& rail = rails.emplace_back(std::make_unique<TrackPath>());
      rail->m_curves = {travel::Line({x, 0, 0}, {x, 0, -kLength})};
      rail->OnLoaded();
      // The track stores the bare pointer, while the vector owns the rail through a unique_ptr, so
      // the address holds as more rails are added.
      track.m_paths.emplace_back(rail.get());
    }
    track.m_exits = {Exit{{0, 0, -kLength}, Quaternion::Identity()}};
    track.m_model = model.get();
    for (Piece& p : pieceData) p.m_name = &track;
    pieces[0] = std::make_unique<MapPiece>();
    pieces[1] = std::make_unique<MapPiece>();
    pieces[0]->Place(nullptr, &pieceData[0], 0);
    // Needs the first piece placed already, since it is linked behind it.
    pieces[1]->Place(pieces[0].get(), &pieceData[1], 0);
    pieces[0]->InstanciateTrackPiece();
    pieces[1]->InstanciateTrackPiece();

    engine::SceneObject& g = engine->CreateObject("Generator", nullptr, false);
    // Added while the object is inactive, so that the container for awake enemies is set before
    // the generator starts.
    generator = &g.AddComponent<Generator>();
    generator->ActiveCrocoContainer = &engine->CreateObject("ActiveCrocoContainer").GetTransform();
    g.SetActive(true);
    rig.emplace();
    // With elcroco as the one drawn kind, a spawn in most tests has a known health of 2.
    rig->Install(*generator, true, false, false);

    state = MakeState<BoostState>();
    player->_currentState = state;
    player->_audioRam = &Cue(AudioCueName::trolley_ram);
    player->_audioRamDestroy = &Cue(AudioCueName::trolley_destroyed);
    TrolleyState::Speed(kSpeed);
    PlayerAt(0);
  }

  // A traveller the given distance along a rail; rails 0, 1 and 2 lie at x = -3, 0 and 3. Without
  // a piece it uses the first.
  SceneTraveler On(int rail, float at, MapPiece* piece = nullptr) {
    SceneTraveler t(piece ? piece : &first(), rail);
    t.Advance(at);
    return t;
  }
  // The player on the middle rail, its neighbour and scan points level with it.
  void PlayerAt(float at) {
    // These points must move together: waking looks around the jump points and the chase measures
    // against the scan points, so one left behind would give an enemy two different ideas of where
    // the player is.
    player->m_playerTraveler = On(1, at);
    player->m_jumpLeftPoint = On(0, at);
    player->m_jumpRightPoint = On(2, at);
    player->m_planeScanPoints = {On(0, at), On(1, at), On(2, at)};
  }
  // A deck's spawn: hidden, with gold.
  PelkObjectRuntime* Spawn(int rail, float at, bool hadGold = true) {
    const size_t before = Helper::m_SpawnedEnemies().size();
    first().SpawnEnemyTrolley(On(rail, at), false, hadGold);
    // Exactly one more entry proves that the enemy taken from the back of the list is the new one.
    EXPECT_EQ(Helper::m_SpawnedEnemies().size(), before + 1);
    return Helper::m_SpawnedEnemies().back().Get();
  }
  // Spawned and woken at once, on the left rail level with the player.
  PelkObjectRuntime* Woken(float at) {
    PlayerAt(at);
    PelkObjectRuntime* enemy = Spawn(0, at);
    Helper::CheckForActivations();
    EXPECT_TRUE(Helper::IsActive(*enemy));
    return enemy;
  }
  // Along the rail from its start.
  static float At(const PelkObjectRuntime& e) { return -e.m_ChangingTraveller.localPosition().z; }
  PelkObjectPool& Pool() { return *rig->Def("elcroco")->pool(); }
  // Pooled exactly once, in neither list.
  bool Retired(PelkObjectRuntime& e) {
    PelkObjectPool& pool = *e.ownerPool();
    // The entries from Current() onwards are the ones ready to hand out. A count of 0 there means
    // the enemy was not returned, 2 that it was pushed twice.
    const auto n = std::count_if(pool.p_Pool.begin() + pool.Current(), pool.p_Pool.end(),
                                 [&](const auto& r) { return r.Get() == &e; });
    return n == 1 && e.p_IsPooled && !Helper::IsSpawned(e) && !Helper::IsActive(e);
  }
  int Effects(const PelkObjectRuntime& e) const {
    int n = 0;
    const engine::Transform& t = e.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) n += t.Child(i).Owner().Name() == "EnemyBoom";
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step();
  }
  int Rammed() {
    int32_t n = 0;
    user->GetSetting("enemies_rammed", n);
    return n;
  }
  // A fresh definition with its own rules, both kept by the fixture because the definition and its
  // pooled objects point at them.
  PelkObjectDef* ObjectDef(const std::string& name, EnemyEvent event, int gold = 0) {
    auto& rules = ruleSets.emplace_back(std::make_unique<TrackObject>());
    rules->m_EnemyEvent = event;
    rules->m_Gold = gold;
    auto& def = objectDefs.emplace_back(std::make_unique<PelkObjectDef>());
    def->SetName(name);
    def->m_HeightMask = 7;
    def->m_ObjectRules = rules.get();
    def->p_PoolSize = 2;
    def->InitPool();
    return def.get();
  }
  // A track object of the definition on the first piece, at the rail point.
  PelkObjectRuntime& Place(PelkObjectDef* def, int rail, float at) {
    PelkObjectRuntime& obj = *def->pool()->Pop();
    // Parented to the piece's model first, so that the local position taken from the rail refers
    // to the same origin.
    obj.GetTransform().SetParent(&first().trackModel()->GetTransform(), false);
    obj.GetTransform().SetLocalPosition(On(rail, at).localPosition());
    first().AddTrackObject(obj);
    return obj;
  }

  std::unique_ptr<engine::Template> model;
  std::vector<std::unique_ptr<TrackPath>> rails;
  Track track;
  Piece pieceData[2];
  std::unique_ptr<MapPiece> pieces[2];
  MapPiece& first() { return *pieces[0]; }
  MapPiece& second() { return *pieces[1]; }
  Generator* generator = nullptr;
  // Emplaced in SetUp after Boot, as its definitions build their pools while the engine is
  // running.
  std::optional<enemy_test::EnemyRig> rig;
  std::shared_ptr<BoostState> state;
  std::vector<std::unique_ptr<TrackObject>> ruleSets;
  std::vector<std::unique_ptr<PelkObjectDef>> objectDefs;
};

// ---- Spawning and waking ----

TEST_F(Enemies, ADeckSpawnIsHiddenRegisteredOnceAndWakesBesideThePlayer) {
  PelkObjectRuntime* enemy = Spawn(0, 40);
  EXPECT_TRUE(enemy->m_IsCroco);
  EXPECT_TRUE(enemy->Owner().ActiveSelf());
  EXPECT_TRUE(enemy->GetTransform().IsChildOf(*generator->ActiveCrocoContainer));
  for (int i = 0; i < enemy->GetTransform().ChildCount(); ++i)
    EXPECT_FALSE(enemy->GetTransform().Child(i).Owner().ActiveSelf()) << "hidden";
  Helper::AddActive(enemy);
  EXPECT_EQ(Helper::m_SpawnedEnemies().size(), 1u) << "registered once";

  PlayerAt(20);  // 20 short of it: neither sphere reaches
  Helper::CheckForActivations();
  EXPECT_FALSE(Helper::IsActive(*enemy));
  PlayerAt(37.9f);  // the two spheres touch at 2.2
  // The left point is 40 - 37.9 = 2.1 from the enemy, just inside the 2.2 at which the spheres
  // touch.
  Helper::CheckForActivations();
  ASSERT_TRUE(Helper::IsActive(*enemy));
  EXPECT_EQ(Helper::m_ActiveEnemies().size(), 1u);
  for (int i = 0; i < enemy->GetTransform().ChildCount(); ++i)
    EXPECT_TRUE(enemy->GetTransform().Child(i).Owner().ActiveSelf()) << "shown";
  // Dropped back 15, then the first chase step at once.
  EXPECT_GT(At(*enemy), 25);
  EXPECT_LT(At(*enemy), 26);
  // Not woken again from the other side.
  player->m_jumpRightPoint = enemy->m_ChangingTraveller;
  // The right point now lies on the active enemy itself, which must be passed over because it is
  // already in the list.
  Helper::CheckForActivations();
  EXPECT_EQ(Helper::m_ActiveEnemies().size(), 1u);
}

TEST_F(Enemies, WakingTakesOneEnemyPerPointLeftFirstAndNoneWhenBoostedOrObstructed) {
  const struct {
    const char* name;
    float speedMod;
    bool obstruct;  // an active enemy 50 behind each point
    int woken;
  } cases[] = {{"free", 1, false, 2}, {"boosted", 1.5f, false, 0}, {"obstructed", 1, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the lists of the previous case, whose enemies would otherwise count as active or
    // stand in the way.
    Helper::Reset();
    PlayerAt(70);
    if (c.obstruct)
      for (int rail : {0, 2}) {
        PelkObjectRuntime* blocker = Spawn(rail, 20);
        blocker->m_Health = 0;  // no chase
        Helper::m_ActiveEnemies().push_back(blocker);
      }
    // The right one is spawned before the left, so the order in the active list shows the order in
    // which the points are checked, not that of spawning. The third is also in reach of the left
    // point, but that point has then taken its enemy.
    PelkObjectRuntime* right = Spawn(2, 70);
    PelkObjectRuntime* left = Spawn(0, 70);
    PelkObjectRuntime* second = Spawn(0, 70.5f);
    state->speedMod = c.speedMod;
    Helper::CheckForActivations();
    state->speedMod = 1;
    const int base = c.obstruct ? 2 : 0;
    ASSERT_EQ(int(Helper::m_ActiveEnemies().size()), base + c.woken);
    if (c.woken) {
      EXPECT_EQ(Helper::m_ActiveEnemies()[0].Get(), left) << "left first";
      EXPECT_EQ(Helper::m_ActiveEnemies()[1].Get(), right);
      EXPECT_FALSE(Helper::IsActive(*second)) << "one per point";
    }
  }
}

TEST_F(Enemies, ItDropsBackAndChasesFasterFromFarAndStopsExactlyLevel) {
  PelkObjectRuntime* enemy = Woken(60);
  // The factor is 1.1 plus 0.65 times the gap as a share of 5, capped at 1: 20 behind gives 1.75,
  // and 2.5 behind gives 1.1 + 0.65 * 0.5 = 1.425.
  const struct {
    float behind;
    float factor;
  } cases[] = {{20, 1.75f}, {2.5f, 1.425f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behind);
    enemy->m_ChangingTraveller = On(0, 60 - c.behind);
    engine->Step();
    EXPECT_NEAR(At(*enemy) - (60 - c.behind), kSpeed * kDt * c.factor, 1e-3f);
  }
  Frames(60);
  // Exact equality holds only if the last step is cut to the remaining gap; a full step of about
  // 0.22 would carry the enemy back and forth across 60.
  EXPECT_FLOAT_EQ(At(*enemy), 60) << "level";
  EXPECT_TRUE(Helper::IsActive(*enemy));
  Frames(10);
  EXPECT_FLOAT_EQ(At(*enemy), 60) << "and stays";
  // Past the player it falls back the same way.
  enemy->m_ChangingTraveller = On(0, 61);
  engine->Step();
  // A gap of 1 is a fifth of 5, so the factor is 1.23 and the enemy drops from 61 to about 60.754.
  EXPECT_NEAR(At(*enemy), 61 - kSpeed * kDt * (1.1f + 0.65f * 0.2f), 1e-3f);
  // With no scan point to measure against it stands still.
  player->m_planeScanPoints.clear();
  const float at = At(*enemy);
  Frames(3);
  EXPECT_FLOAT_EQ(At(*enemy), at);
}

TEST_F(Enemies, BoostingRetiresTheChasingEnemyFromInsideItsOwnRoutine) {
  PelkObjectRuntime* enemy = Woken(50);
  state->speedMod = 2;
  engine->Step();  // the chase pools its own object and returns at once
  EXPECT_TRUE(Retired(*enemy));
  // Further frames show that the ended routine does not resume and push the enemy a second time.
  Frames(2);
  EXPECT_TRUE(Retired(*enemy));
}

TEST_F(Enemies, TheEndTakesHalfASecondAndPoolsTheEnemyOnce) {
  PelkObjectRuntime* enemy = Woken(50);
  enemy->m_Health = 1;
  enemy->RammedByPlayer();
  EXPECT_TRUE(enemy->IsEnding());
  EXPECT_EQ(Effects(*enemy), 1);
  EXPECT_TRUE(Cue(AudioCueName::trolley_destroyed)._isPlaying);
  EXPECT_TRUE(Helper::IsActive(*enemy)) << "an ending enemy stays active";
  // 29 frames are 0.483 s and two more make 0.517 s, one count on each side of the half second.
  Frames(29);
  EXPECT_TRUE(Helper::IsActive(*enemy));
  Frames(2);
  EXPECT_TRUE(Retired(*enemy));
  // p_BuiltChildren is the number of children the instance was built with. More than that would
  // mean a spent effect going along to the next spawn.
  EXPECT_EQ(enemy->GetTransform().ChildCount(), enemy->p_BuiltChildren) << "effects dropped";
  EXPECT_EQ(engine->Service<engine::InstancePool>().Kept(*rig->effect), 1u)
      << "the dropped effect waits in the pool for the next end";
  EXPECT_EQ(CountLines(engine::LogType::Warning, "Pool push ignored"), 0);
}

// ---- Rams ----

TEST_F(Enemies, HealthByKindWorldTutorialAndIronRammer) {
  rig->Install(*generator);
  const auto pool = [&](const char* name) { return rig->Def(name)->pool(); };
  // In summer the surf kind replaces the drawn one and takes its health from the table, while the
  // coins stay with the drawn kind. The tutorial turns a scylla into an elcroco without coins, and
  // a pool that is no known kind is kept with health 2.
  const struct {
    const char* drawn;
    bool summer, tutorial;
    const char* pops;
    int health, maxCoins;
  } kinds[] = {{"elcroco", false, false, "elcroco", 2, 5},
               {"doncroco", false, false, "doncroco", 3, 10},
               {"scylla", false, false, "scylla", 4, 15},
               {"scylla", true, false, "scylla_surf", 3, 15},
               {"doncroco", true, false, "doncroco_surf", 3, 10},
               {"scylla", false, true, "elcroco", 2, 0},
               {"coin", false, false, "coin", 2, 0}};
  PelkObjectDef* unknown = ObjectDef("coin", EnemyEvent::pickup);
  for (const auto& k : kinds) {
    SCOPED_TRACE(std::string(k.drawn) + (k.summer ? " summer" : "") +
                 (k.tutorial ? " tutorial" : ""));
    PelkObjectPool* drawn = std::string(k.drawn) == "coin" ? unknown->pool() : pool(k.drawn);
    const Helper::Kind kind = Helper::ChooseKind(*generator, drawn, k.tutorial, k.summer);
    EXPECT_EQ(kind.pool, std::string(k.pops) == "coin" ? unknown->pool() : pool(k.pops));
    EXPECT_EQ(kind.health, k.health);
    EXPECT_EQ(kind.maxCoins, k.maxCoins);
  }
  // The level is taken off the health but leaves at least 1: 4 - 2 = 2, while 4 - 5 is raised to
  // 1. A negative level counts as 0, and the largest one must not overflow.
  const struct {
    int health;
    int64_t level;
    int result;
  } rammer[] = {{4, 0, 4}, {4, 2, 2}, {4, 5, 1}, {2, -3, 2}, {3, INT32_MAX, 1}};
  for (const auto& r : rammer) EXPECT_EQ(Helper::RammerHealth(r.health, r.level), r.result);
}

TEST_F(Enemies, OnlyTheRamThatReachesZeroScattersCoinsAndCounts) {
  engine::SceneObject& coins = engine->CreateObject("FlyingCoins");
  FlyingCoinManager& manager = coins.AddComponent<FlyingCoinManager>();
  // Scylla alone, with health 4, so the levels 0, 2 and 5 need 4, 2 and 1 rams.
  rig->Install(*generator, false, false, true);
  const struct {
    int level;
    bool hadGold;
    int rams;
  } cases[] = {{0, true, 4}, {2, true, 2}, {5, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Upgrade<IronRammerUpgrade>(1, c.level);
    PlayerAt(50);
    PelkObjectRuntime* enemy = Spawn(0, 50, c.hadGold);
    Helper::CheckForActivations();
    ASSERT_TRUE(Helper::IsActive(*enemy));
    EXPECT_EQ(enemy->m_Health, c.rams);
    EXPECT_EQ(enemy->m_Gold > 0, c.hadGold);
    const int counted = Rammed();
    // Starts at 1 to leave out the last ram; these must neither end the enemy nor throw a coin.
    for (int i = 1; i < c.rams; ++i) {
      enemy->RammedByPlayer();
      EXPECT_FALSE(enemy->IsEnding());
      EXPECT_EQ(manager.InFlight(), 0);
    }
    EXPECT_EQ(Rammed(), counted);
    const int effects = Effects(*enemy);
    enemy->RammedByPlayer();
    EXPECT_TRUE(enemy->IsEnding());
    EXPECT_EQ(Rammed(), counted + 1) << "also without coins";
    // Holds for both kinds of spawn: without gold m_Gold is 0 and nothing may fly.
    EXPECT_EQ(manager.InFlight(), enemy->m_Gold);
    EXPECT_EQ(Effects(*enemy), effects + 1);
    // A ram during the end shows the hit and counts nothing.
    enemy->RammedByPlayer();
    EXPECT_EQ(Effects(*enemy), effects + 2);
    EXPECT_EQ(Rammed(), counted + 1);
    // 40 frames are 0.667 s, longer than the half second that the end and a coin's flight each
    // take.
    Frames(40);
    EXPECT_TRUE(Retired(*enemy));
    EXPECT_EQ(manager.InFlight(), 0) << "every coin landed";
  }
}

// ---- The mended faults ----

TEST_F(Enemies, ARetiredOrHiddenAgainEnemyIsNotStruck) {
  PelkObjectRuntime* enemy = Woken(50);
  Helper::RetireActive(*enemy);
  enemy->RammedByPlayer();
  EXPECT_EQ(enemy->m_Health, 2);
  PelkObjectRuntime* again = Spawn(0, 80);
  ASSERT_EQ(again, enemy) << "the pool hands the same instance out again";
  // The enemy is spawned again but still hidden, so it is not active and the ram must leave its
  // health alone.
  enemy->RammedByPlayer();
  EXPECT_EQ(enemy->m_Health, 2);
  EXPECT_EQ(Rammed(), 0);
  Helper::RetireActive(*enemy);
  Helper::RetireActive(*enemy);  // every way out returns it once
  EXPECT_TRUE(Retired(*enemy));
  EXPECT_EQ(CountLines(engine::LogType::Warning, "Pool push ignored"), 0);
}

TEST_F(Enemies, AnInvalidPositionRegistersNothingAndARemovedPieceRetiresAllItsEnemies) {
  // The number of instances ready in the pool; if it is unchanged after the call, nothing was
  // popped and lost.
  const int ready = Pool().Length() - Pool().Current();
  first().SpawnEnemyTrolley(SceneTraveler(), true, true);
  EXPECT_TRUE(Helper::m_SpawnedEnemies().empty());
  EXPECT_EQ(Pool().Length() - Pool().Current(), ready);

  PelkObjectRuntime* a = Woken(50);
  PelkObjectRuntime* b = Spawn(2, 80);
  PelkObjectRuntime* elsewhere = Spawn(0, 10, true);
  // Spawned through the first piece but moved onto the second, which shows that removal goes by
  // where an enemy is now, not by who spawned it.
  elsewhere->m_ChangingTraveller = On(0, 10, &second());
  first().BreakLinks();
  EXPECT_TRUE(Retired(*a));
  EXPECT_TRUE(Retired(*b));
  EXPECT_TRUE(Helper::IsSpawned(*elsewhere));
}

TEST_F(Enemies, AnEnemyKilledByTwoObjectsWhileTouchingThePlayerEndsOnce) {
  PelkObjectRuntime* enemy = Woken(50);
  Frames(70);  // level with the player
  PelkObjectDef* barrier = ObjectDef("barrier", EnemyEvent::destroy_enemy);
  // One barrier half a unit ahead and one half a unit behind, so both touch the enemy in the same
  // frame, along with the player.
  Place(barrier, 0, 50.5f);
  Place(barrier, 0, 49.5f);
  player->m_playerTraveler = enemy->m_ChangingTraveller;  // touching
  engine->Step();
  // Both objects report the contact, but the end may begin just once: a second would add another
  // effect and another push to the pool.
  EXPECT_EQ(CountLines(engine::LogType::Warning, "Croco Death by Object: barrier"), 2);
  EXPECT_EQ(Effects(*enemy), 1) << "one end";
  EXPECT_TRUE(enemy->IsEnding());
  Frames(40);
  EXPECT_TRUE(Retired(*enemy));
  EXPECT_EQ(first().trackObjects().size(), 2u) << "the objects stay";
  EXPECT_TRUE(first().trackObjects()[0] && first().trackObjects()[1]);
  EXPECT_EQ(CountLines(engine::LogType::Warning, "Pool push ignored"), 0);
}

// ---- Contacts ----

TEST_F(Enemies, TheEnemyTakesCoinsUnpaidAndLeavesWhatItDoesNotTouch) {
  PelkObjectRuntime* enemy = Woken(50);
  Frames(70);
  PelkObjectDef* coin = ObjectDef("coin", EnemyEvent::pickup, 1);
  PelkObjectDef* rock = ObjectDef("rock", EnemyEvent::destroy_enemy);
  // One unit ahead on the enemy's own rail, close enough to touch; the neighbouring rail is 3
  // away.
  Place(coin, 0, 51);
  Place(rock, 1, 50);  // the next rail: out of reach
  Place(coin, 2, 50);
  const int gold = player->gold();
  engine->Step();
  // The taken slot is emptied, not erased, so the indices of the other objects stay as they were.
  EXPECT_FALSE(first().trackObjects()[0]) << "taken";
  EXPECT_TRUE(first().trackObjects()[1]);
  EXPECT_TRUE(first().trackObjects()[2]);
  EXPECT_EQ(player->gold(), gold) << "unpaid";
  EXPECT_FALSE(enemy->IsEnding());
}

TEST_F(Enemies, TwoEnemiesThatMeetBothEnd) {
  player->m_planeScanPoints.clear();  // they stand still
  PelkObjectRuntime* a = Spawn(0, 60);
  PelkObjectRuntime* b = Spawn(0, 61);
  for (PelkObjectRuntime* e : {a, b}) {
    // Woken by hand, because CheckForActivations takes one enemy per point and drops it back,
    // which would part the two.
    e->ActivateEnemy();
    Helper::m_ActiveEnemies().push_back(e);
  }
  engine->Step();
  EXPECT_EQ(CountLines(engine::LogType::Warning, "Croco Death by Croco"), 2);
  EXPECT_TRUE(a->IsEnding());
  EXPECT_TRUE(b->IsEnding());
  Frames(40);
  EXPECT_TRUE(Retired(*a));
  EXPECT_TRUE(Retired(*b));
}

TEST_F(Enemies, AFirstHitBringsAnEnemyOnTheLeftWhenFreeElseOnTheRight) {
  PlayerAt(50);
  PelkObjectRuntime* blocker = Spawn(0, 20);
  blocker->m_Health = 0;
  Helper::m_ActiveEnemies().push_back(blocker);  // 30 behind the left point
  player->TakeHit(DeathType::obstacle);
  // The blocker and the newcomer: the hit brings exactly one enemy.
  ASSERT_EQ(Helper::m_SpawnedEnemies().size(), 2u);
  PelkObjectRuntime* spawned = Helper::m_SpawnedEnemies().back().Get();
  // The left point has an active enemy behind it, so the spawn moves to the rail on the right,
  // index 2.
  EXPECT_EQ(spawned->m_ChangingTraveller.GetTrackIndex(), 2);
  EXPECT_EQ(spawned->m_Gold, 0);
  EXPECT_TRUE(Helper::IsActive(*spawned)) << "woken at once";
}

}  // namespace
