// The steady driving frame allocates nothing. This program links the counting
// allocator of the benchmarks, so every heap allocation is seen.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/support/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "game/foundation/base/TimedDestroy.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreItems.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace DuskNetClient::PelkCartRally::StoreItems;

class SteadyFrame : public ::testing::Test {
 protected:
  SteadyFrame() : dir(fs::temp_directory_path() / ("pelk-steady-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~SteadyFrame() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  engine::Engine engine{engine::EngineConfig{.seed = 7}};
};

// The game scene with a run started as the run fixture starts it: the managers
// and the profile are made, and the trolley drives;
// the player's frame at one place on the track, repeated, allocates nothing,
// and neither do the profile's checks that the run makes every frame.
TEST_F(SteadyFrame, ThePlayersDrivingFrameWithTheProfileAllocatesNothing) {
  RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
  // The drive must not end at an obstacle before the frames are counted.
  PlayerController::Instance()->SetCheatInvincibility(true);
  for (int i = 0; i < 300; ++i) engine.Step();
  engine::Ref<User> user = User::Instance();
  engine::Ref<PlayerController> player = PlayerController::Instance();
  ASSERT_TRUE(user);
  ASSERT_TRUE(player);
  ASSERT_GT(TrolleyState::Speed(), 0) << "the trolley should be driving";

  const SceneTraveler place = player->m_playerTraveler;
  for (int i = 0; i < 10; ++i) {  // warm the scratch lists
    player->m_playerTraveler = place;
    player->Update();
  }
  const long before = bench::Allocations();
  for (int i = 0; i < 100; ++i) {
    player->m_playerTraveler = place;
    player->_currentEnergy = 150;
    player->Update();
  }
  // The run's checks, and those a power-up's placement makes.
  bool grail = false, box = false, daily = false;
  int32_t batteries = 0;
  for (int i = 0; i < 100; ++i) {
    grail |= user->HasHolyGrail();
    batteries += user->GetUtilityCount<Battery>();
    box |= user->HasMysteryBoxUnlocked();
    daily |= user->DidCompleteDaily(i % 6);
  }
  EXPECT_EQ(bench::Allocations() - before, 0);
  EXPECT_FALSE(grail);
  EXPECT_FALSE(box);
  EXPECT_FALSE(daily);
  EXPECT_EQ(batteries, 0);
}

// The live scene objects and which of them are active, to tell the frames
// that make, destroy, take from a pool or put back an object.
std::vector<std::pair<const engine::SceneObject*, bool>> LiveObjects(engine::Engine& engine) {
  std::vector<std::pair<const engine::SceneObject*, bool>> out;
  engine.ForEachSceneObject(
      [&out](engine::SceneObject& o) { out.emplace_back(&o, o.ActiveInHierarchy()); });
  std::sort(out.begin(), out.end());
  return out;
}

// When each file of the data directory was last written, to tell the frames
// in which the profile saves (a save writes the whole store).
std::vector<std::pair<std::string, fs::file_time_type>> Saved(const fs::path& dir) {
  std::vector<std::pair<std::string, fs::file_time_type>> out;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
    out.emplace_back(entry.path().string(), entry.last_write_time(ignored));
  std::sort(out.begin(), out.end());
  return out;
}

// Whole engine steps of the drive, not only the player's: every frame that
// changes nothing of the track allocates nothing, the frames that save the
// profile among them. A frame changes something when it adds, retires or
// enters a map piece (entering a scene's piece builds the next scene), makes,
// destroys, pools or unpools an object (track models, effects) or follows
// such a frame, or picks up a coin.
TEST_F(SteadyFrame, EngineStepsOfASteadyDriveAllocateNothing) {
  RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
  engine::Ref<PlayerController> player = PlayerController::Instance();
  ASSERT_TRUE(player);
  player->SetCheatInvincibility(true);
  // The intro wait, the start and the speed-up are over after ten seconds.
  for (int i = 0; i < 600; ++i) engine.Step();
  ASSERT_TRUE(User::Instance());
  ASSERT_GT(TrolleyState::Speed(), 0) << "the trolley should be driving";
  auto* generator = engine.FindComponent<Generator>();
  ASSERT_NE(generator, nullptr);

  int steady = 0;
  int savesCounted = 0;
  int allocating = 0;
  std::ostringstream frames;
  auto objects = LiveObjects(engine);
  auto saved = Saved(dir);
  bool changedBefore = true;
  for (int i = 0; i < 1200; ++i) {
    player->_currentEnergy = 150;  // never runs dry, so the drive goes on
    const MapPiece* first = generator->SceneFirst();
    const MapPiece* last = generator->SceneLast();
    const int made = generator->PiecesMade();
    const int gold = player->gold();
    const MapPiece* here = player->m_playerTraveler.current();
    const Scene* scene = generator->CurrentScene();
    const Scene* next0 = generator->NextScene0();
    const Scene* next1 = generator->NextScene1();
    const long before = bench::Allocations();
    engine.Step();
    const long allocations = bench::Allocations() - before;
    auto now = LiveObjects(engine);
    auto savedNow = Saved(dir);
    const bool changed = generator->SceneFirst() != first || generator->SceneLast() != last ||
                         generator->PiecesMade() != made || player->gold() != gold ||
                         generator->CurrentScene() != scene || generator->NextScene0() != next0 ||
                         generator->NextScene1() != next1 ||
                         player->m_playerTraveler.current() != here || now != objects;
    const bool save = savedNow != saved;
    objects.swap(now);
    saved.swap(savedNow);
    // An object made in one frame starts in the next (an effect asks then for
    // its timed end).
    const bool madeBefore = changedBefore;
    changedBefore = changed;
    if (changed || madeBefore) continue;
    ++steady;
    savesCounted += save;
    if (allocations != 0) {
      ++allocating;
      frames << " " << i << " (" << allocations << ")";
    }
  }
  EXPECT_GT(steady, 600) << "most frames of the drive change nothing";
  EXPECT_GT(savesCounted, 0) << "the profile should save in frames that are counted";
  EXPECT_EQ(allocating, 0) << "frames that allocated:" << frames.str();
  EXPECT_GT(TrolleyState::Speed(), 0) << "the trolley should still be driving";
}

// Whether an effect appeared in a step: an object with a timed end that is new or newly active.
bool EffectAppeared(const std::vector<std::pair<const engine::SceneObject*, bool>>& before,
                    const std::vector<std::pair<const engine::SceneObject*, bool>>& now) {
  for (const auto& [object, active] : now) {
    if (!active) continue;
    const auto was = std::lower_bound(before.begin(), before.end(), std::make_pair(object, false));
    const bool wasActive = was != before.end() && was->first == object && was->second;
    if (!wasActive && object->GetComponent<TimedDestroy>()) return true;
  }
  return false;
}

// The woken enemies and those of them that are ending: each wakes and ends in a routine.
std::pair<int, int> EnemiesWokenAndEnding() {
  std::pair<int, int> out;
  for (const engine::Ref<PelkObjectRuntime>& enemy : EnemyTrolleyHelper::m_ActiveEnemies())
    if (enemy) {
      ++out.first;
      out.second += enemy->IsEnding();
    }
  return out;
}

// Whole engine steps of the drive that change the track allocate nothing: pieces laid, entered
// and retired (with the enemies on them), track models taken from the pool and given back, coin
// lines, blockades, power-ups and walls placed on them. Left out for now are the steps that
// start an effect or a routine, and the step after each (where the new object starts): an
// effect appearing (a pickup's sparkle, an enemy's end), the build of a scene (its music
// cross-fades in a routine) and an enemy waking or ending (each runs in a routine of its own).
TEST_F(SteadyFrame, EngineStepsThatChangeTheTrackAllocateNothing) {
  RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
  engine::Ref<PlayerController> player = PlayerController::Instance();
  ASSERT_TRUE(player);
  player->SetCheatInvincibility(true);
  for (int i = 0; i < 600; ++i) engine.Step();
  ASSERT_GT(TrolleyState::Speed(), 0) << "the trolley should be driving";
  auto* generator = engine.FindComponent<Generator>();
  ASSERT_NE(generator, nullptr);

  int retiring = 0, modelling = 0, allocating = 0;
  std::ostringstream frames;
  auto objects = LiveObjects(engine);
  bool startedBefore = true;
  for (int i = 0; i < 1200; ++i) {
    player->_currentEnergy = 150;
    const MapPiece* first = generator->SceneFirst();
    const MapPiece* last = generator->SceneLast();
    const int made = generator->PiecesMade();
    const MapPiece* here = player->m_playerTraveler.current();
    const Scene* scene = generator->CurrentScene();
    const auto enemies = EnemiesWokenAndEnding();
    const long before = bench::Allocations();
    engine.Step();
    const long allocations = bench::Allocations() - before;
    auto now = LiveObjects(engine);
    const bool track = generator->SceneFirst() != first || generator->SceneLast() != last ||
                       generator->PiecesMade() != made ||
                       player->m_playerTraveler.current() != here;
    const bool models = now != objects;
    const auto enemiesNow = EnemiesWokenAndEnding();
    const bool starts = EffectAppeared(objects, now) || generator->CurrentScene() != scene ||
                        enemiesNow.first > enemies.first || enemiesNow.second > enemies.second;
    objects.swap(now);
    const bool startedEarlier = std::exchange(startedBefore, starts);
    if (!(track || models) || starts || startedEarlier) continue;
    retiring += generator->SceneFirst() != first;
    modelling += models;
    if (allocations != 0) {
      ++allocating;
      frames << " " << i << " (" << allocations << ")";
    }
  }
  EXPECT_GT(retiring, 5) << "pieces should be retired in counted steps";
  EXPECT_GT(modelling, 10) << "track models should come and go in counted steps";
  EXPECT_EQ(allocating, 0) << "steps that allocated:" << frames.str();
  EXPECT_GT(TrolleyState::Speed(), 0) << "the trolley should still be driving";
}

// Every engine step of a minute's drive allocates nothing, whatever it does:
// laying, entering and retiring pieces, building the next scene (its music
// fades in), picking up coins and their effects, waking and ending enemies,
// saving the profile and writing log lines. It runs offline, as the drive
// benchmark does, so that no request to the back end is made.
TEST_F(SteadyFrame, EveryEngineStepOfAMinutesDriveAllocatesNothing) {
  engine.Service<engine::HttpClient>().SetAllowedHosts({});
  RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
  RunFixture::AddRunScene(engine);
  ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  engine.Find("RunFixture")->GetComponent<RunFixture>()->m_ReportEvery = 0;
  engine::Ref<PlayerController> player = PlayerController::Instance();
  ASSERT_TRUE(player);
  player->SetCheatInvincibility(true);
  for (int i = 0; i < 600; ++i) engine.Step();
  ASSERT_GT(TrolleyState::Speed(), 0) << "the trolley should be driving";
  auto* generator = engine.FindComponent<Generator>();
  ASSERT_NE(generator, nullptr);

  int scenes = 0, saves = 0, allocating = 0;
  const int gold = player->gold();
  std::ostringstream frames;
  auto saved = Saved(dir);
  for (int i = 0; i < 3600; ++i) {
    player->_currentEnergy = 150;  // never runs dry, so the drive goes on
    const Scene* scene = generator->CurrentScene();
    const long before = bench::Allocations();
    engine.Step();
    const long allocations = bench::Allocations() - before;
    scenes += generator->CurrentScene() != scene;
    auto savedNow = Saved(dir);
    saves += savedNow != saved;
    saved.swap(savedNow);
    if (allocations != 0) {
      ++allocating;
      frames << " " << i << " (" << allocations << ")";
    }
  }
  EXPECT_GT(scenes, 0) << "the drive should build a scene";
  EXPECT_GT(saves, 0) << "the profile should save during the drive";
  EXPECT_GT(player->gold(), gold) << "the drive should pick up coins";
  EXPECT_EQ(allocating, 0) << "steps that allocated:" << frames.str();
  EXPECT_GT(TrolleyState::Speed(), 0) << "the trolley should still be driving";
}

// The keys built once still name the same store entries.
TEST_F(SteadyFrame, StoreKeysBuiltOnceNameTheSameEntries) {
  User& user = engine.CreateObject("Profile").AddComponent<User>();
  engine.Step();
  EXPECT_FALSE(user.HasHolyGrail());
  HolyGrailRewardPackage grail;
  user.RecordOneTimePurchase(&grail);
  EXPECT_TRUE(user.HasHolyGrail());
  EXPECT_TRUE(user.HasSetting("OneOff_HolyGrailRewardPackage"));
  Battery battery;
  battery.Value = 3;
  user.UtilityPurchased(&battery);
  user.UtilityUsed<Battery>();
  EXPECT_EQ(user.GetUtilityCount<Battery>(), 2);
  EXPECT_TRUE(user.HasSetting("Utility_Count_Battery"));
}

}  // namespace
