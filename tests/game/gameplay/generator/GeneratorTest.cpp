// The track generator over the shipped levels: runs soaked at top speeds in
// every world, fork retirement, the tutorial's end, the pit stop, shuffles and
// the scene force console entries.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/InstancePool.h"
#include "engine/content/Resources.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/traveller/SceneTraveler.h"
#include "tests/engine/EngineTest.h"
#include "tests/game/gameplay/generator/ShippedObjects.h"

namespace {

using engine::LogType;

// What the generator asks of the player, the settings and the profile.
struct StandInPlayer {
  // The generator gets this object's address through the PlayerTraveler hook, so a rail that
  // TakeExit puts here is the one the next UpdatePlayer moves along.
  SceneTraveler traveler;
  int level = 0;
  float distance = 0;
  // Above the limit of 50 under which a fork offers the pit stop, so a test that wants the pit
  // stop has to lower it first.
  float energy = 150;
  bool superRocket = false;
  bool showTutorial = false;
  int deaths = 0;
  int endTutorials = 0;
  std::vector<std::string> settings;
};

class GeneratorRun {
 public:
  explicit GeneratorRun(uint32_t seed, std::vector<WorldsEnum> worlds = {}, bool console = false)
      : engine(engine::EngineConfig{.seed = seed}) {
    // The console exists before the generator's object is made and activated, so the generator can
    // find it when it registers its entries.
    if (console) engine.CreateObject("Skywisp").AddComponent<Skywisp>();
    GeneratorHooks& hooks = Generator::Hooks();
    hooks.PlayerTraveler = [this] { return &player.traveler; };
    hooks.ResetPlayer = [this] { player.level = 1; };
    hooks.GetLevel = [this] { return player.level; };
    hooks.SetLevel = [this](int l) { player.level = l; };
    hooks.Distance = [this] { return player.distance; };
    hooks.CurrentEnergy = [this] { return player.energy; };
    hooks.SuperRocketActive = [this] { return player.superRocket; };
    hooks.GetShowTutorial = [this] { return player.showTutorial; };
    hooks.SetShowTutorial = [this](bool on) { player.showTutorial = on; };
    hooks.EndTutorial = [this] { ++player.endTutorials; };
    hooks.Die = [this](DeathType, bool) { ++player.deaths; };
    hooks.SetProfileSetting = [this](const std::string& key, bool) {
      player.settings.push_back(key);
    };

    // Created inactive, so that the level data, the object definitions and the enabled worlds are
    // all in place when SetActive starts the component.
    engine::SceneObject& object = engine.CreateObject("Generator", nullptr, false);
    generator = &object.AddComponent<Generator>();
    generator->m_SceneDefinitions = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
    shipped::WireObjects(*generator);
    // An empty list keeps the worlds the generator enables by default.
    if (!worlds.empty()) generator->m_WorldConfig.m_EnabledWorlds = worlds;
    object.SetActive(true);
  }

  // One frame: the player moves at pace and stays on its rail, or takes the
  // chosen exit of a fork it enters.
  float Frame(double dt, float pace, int forkExit = 0) {
    engine.Step(dt);
    const float moved = generator->UpdatePlayer(nullptr, false, pace);
    player.distance += moved;
    MapPiece* piece = player.traveler.current();
    // The exit is chosen only on the frame the fork is entered. TakeExit puts the player back at
    // the start of the fork, so choosing again on every frame would hold it there.
    if (piece && piece != lastPiece && piece->numExits() > 1) TakeExit(*piece, forkExit);
    lastPiece = player.traveler.current();
    return moved;
  }

  // Puts the player at the start of the fork's rail that leads into the exit.
  void TakeExit(MapPiece& fork, int exit) {
    // Finds the rail by trial, as a probe traveller runs the length of each one until it comes out
    // on the wanted piece. If no rail leads there, the player stays on the rail it has.
    const Track* track = fork.track();
    for (int rail = 0; rail < int(track->m_paths.size()); ++rail) {
      if (!track->m_paths[size_t(rail)]) continue;
      SceneTraveler probe(&fork, rail);
      // The extra 0.01 carries the probe just past the end of the rail, so that its current piece
      // is the one after the fork.
      probe.Advance(track->m_paths[size_t(rail)]->m_length + 0.01f);
      // The null test matters when nothing is attached to the exit: a probe that ran off the track
      // would otherwise equal the missing piece.
      if (probe.current() && probe.current() == fork.GetNext(exit)) {
        player.traveler = SceneTraveler(&fork, rail);
        return;
      }
    }
  }

  // Every piece of the chain, all branches.
  static int Count(const MapPiece* piece) {
    if (!piece) return 0;
    // The piece itself plus whatever hangs off each exit: a fork with one piece on each of two
    // exits gives 1 + 1 + 1 = 3.
    int n = 1;
    for (int i = 0; i < piece->numExits(); ++i) n += Count(piece->GetNext(i));
    return n;
  }

  engine::Engine engine;
  StandInPlayer player;
  // Owned by the engine's object, not by this class.
  Generator* generator = nullptr;
  // Where the player stood at the end of the last frame. It is only compared by address, never
  // followed, since the piece may have been retired since.
  MapPiece* lastPiece = nullptr;
};

std::string Name(const Scene* scene) {
  return scene ? scene->m_name : "none";
}

constexpr float kPaces[] = {55, 165, 440, 660};

// The copies of the scene group's track models and overlays: those kept in the engine's pool
// for reuse and those standing on the chain's pieces.
size_t TrackModelCopies(GeneratorRun& run) {
  // Each model is listed once, however many pieces use it; a repeat would add its pooled copies to
  // the sum again.
  std::vector<const engine::Template*> models;
  const auto add = [&models](const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces)
      if (piece.m_name)
        for (const engine::Template* m :
             {piece.m_name->m_model.Get(), piece.m_name->m_overlay.Get()})
          if (m && std::find(models.begin(), models.end(), m) == models.end()) models.push_back(m);
  };
  for (const Scene& scene : run.generator->m_SceneDefinitions->m_scenes) {
    add(scene.m_inTransition);
    add(scene.m_outTransition);
    for (const Section& section : scene.m_sections)
      for (const Pieces& group : section.m_piecesGroup) add(group.m_pieces);
  }
  // A copy that moves between the pool and the chain leaves the sum of both unchanged, so a larger
  // result means that another copy was made.
  size_t n = 0;
  for (const engine::Template* m : models) n += run.engine.Service<engine::InstancePool>().Kept(*m);
  // A lambda can't name itself, so it is passed in as its own first argument to recurse through
  // the branches.
  const auto standing = [](const auto& self, const MapPiece* piece) -> size_t {
    if (!piece) return 0;
    size_t here = size_t(bool(piece->trackModel())) + size_t(bool(piece->decorationModel()));
    for (int i = 0; i < piece->numExits(); ++i) here += self(self, piece->GetNext(i));
    return here;
  };
  return n + standing(standing, run.generator->SceneFirst());
}

class GeneratorSoak : public ::testing::TestWithParam<WorldsEnum> {};

// The trolley's top paces, the super rocket's 440 among them, and now and then
// a frame of a quarter second. No track model is made after the start.
TEST_P(GeneratorSoak, HalfAnHourAtTopSpeedKeepsTheChainWhole) {
  // Plays one run and returns the scenes in the order they were entered, with the final distance
  // last, so that two runs can be compared as a whole. It returns a value, which rules out the
  // ASSERT macros inside it.
  auto soak = [](uint32_t seed, WorldsEnum world) {
    // Another world beside it, since a fork never offers the scene it ends.
    GeneratorRun run(
        seed, {world, world == WorldsEnum::trainyard ? WorldsEnum::mine : WorldsEnum::trainyard});
    run.generator->StartGenerator(nullptr);
    // The fork choices have their own generator with a fixed seed, so they repeat from run to run.
    engine::UniformRandom forks(seed);
    std::vector<std::string> scenes;
    const int maxPieces = run.generator->m_SceneDefinitions->m_maxPieces;
    // Track models come from the copies made at the start, however often pieces repeat.
    const size_t copies = TrackModelCopies(run);
    double time = 0;
    // The limit is game time, not frames: 97 frames last 96/30 + 0.25 = 3.45 s, so half an hour
    // takes about 50,600 of them.
    for (int frame = 0; time < 30 * 60; ++frame) {
      const double dt = frame % 97 == 96 ? 0.25 : 1.0 / 30;
      time += dt;
      const int level = run.player.level;
      // The pace changes every 300 frames, a little over ten seconds, and starts over after the
      // fourth. An exit is drawn on every frame, used or not.
      run.Frame(dt, kPaces[(frame / 300) % 4], forks.Range(0, 2));
      // A changed level marks the start of another scene.
      if (run.player.level != level) scenes.push_back(Name(run.generator->CurrentScene()));
      MapPiece* piece = run.player.traveler.current();
      MapPiece* first = run.generator->SceneFirst();
      // The player may be on the first or the second piece of the chain, no further, so track left
      // behind must be retired promptly.
      EXPECT_TRUE(piece && (piece == first || piece->prev() == first)) << "frame " << frame;
      EXPECT_FALSE(run.generator->SceneTransitionFork()->FindInPath(piece)) << "frame " << frame;
      // All branches count, hence twice the scene group's limit.
      EXPECT_LE(GeneratorRun::Count(first), 2 * maxPieces) << "frame " << frame;
      if (frame % 30 == 0) {
        EXPECT_EQ(TrackModelCopies(run), copies) << "frame " << frame;
      }
      // Stops at the first bad frame, as the same failure would otherwise be reported for
      // thousands more.
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(run.player.deaths, 0);
    EXPECT_LE(run.generator->PiecesMade(), maxPieces + 32);
    EXPECT_GT(scenes.size(), 20u);
    // As the last entry, the distance makes the comparison catch runs that pass the same scenes
    // but move differently.
    scenes.push_back(std::to_string(run.player.distance));
    return scenes;
  };
  const std::vector<std::string> once = soak(7, GetParam());
  // The first run's engine and generator are gone by now, so equal results show that the seed
  // alone decides the run.
  EXPECT_EQ(once, soak(7, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryWorld, GeneratorSoak,
                         ::testing::Values(WorldsEnum::trainyard, WorldsEnum::great_bridge,
                                           WorldsEnum::desert, WorldsEnum::mine, WorldsEnum::summer,
                                           WorldsEnum::paris, WorldsEnum::eldorado,
                                           WorldsEnum::jungle, WorldsEnum::ice_age));

}  // namespace

namespace {

// Runs until the player stands on the first piece of a fork's branch.
MapPiece* RunOntoBranch(GeneratorRun& run, int exit) {
  // Read once before moving, because the generator points at a later fork by the time this one is
  // left.
  MapPiece* fork = run.generator->SceneTransitionFork();
  // A limit of about 11 minutes of game time, after which the result is null; callers assert on
  // it.
  for (int frame = 0; frame < 20000; ++frame) {
    run.Frame(1.0 / 30, 200, exit);
    MapPiece* piece = run.player.traveler.current();
    if (piece && piece->prev() == fork) return fork;
  }
  return nullptr;
}

TEST(GeneratorTest, TheBranchNotTakenIsRetiredOnTheBranchsSecondPiece) {
  for (int exit : {0, 1}) {
    GeneratorRun run(3);
    run.generator->StartGenerator(nullptr);
    MapPiece* fork = RunOntoBranch(run, exit);
    ASSERT_TRUE(fork);
    // Kept before moving on, to recognise the piece when the player leaves it.
    MapPiece* taken = run.player.traveler.current();
    EXPECT_EQ(taken, fork->GetNext(exit));
    // On the branch's first piece the fork still has both exits.
    EXPECT_EQ(fork->numExits(), 2);
    // The next scene hangs off the branch taken, built from that exit's signpost.
    EXPECT_EQ(run.generator->CurrentScene(),
              exit == 0 ? run.generator->NextScene0() : run.generator->NextScene1())
        << "scenes are chosen again at the new fork's model";
    while (run.player.traveler.current() == taken) run.Frame(1.0 / 30, 200, exit);
    // One piece later the fork is gone as well, and the branch's first piece heads the chain with
    // nothing before it.
    EXPECT_EQ(run.generator->SceneFirst(), taken);
    EXPECT_EQ(taken->prev(), nullptr);
    EXPECT_EQ(taken->numExits(), 1);
  }
}

TEST(GeneratorTest, TheTutorialLaysItsSectionsAndItsForkEndsIt) {
  GeneratorRun run(5);
  // Set before the start, which is when the tutorial is chosen.
  run.player.showTutorial = true;
  run.generator->StartGenerator(nullptr);
  EXPECT_TRUE(run.generator->onTutorial());
  EXPECT_EQ(Name(run.generator->CurrentScene()), "Tutorial");
  ASSERT_TRUE(RunOntoBranch(run, 0));
  EXPECT_FALSE(run.generator->onTutorial());
  EXPECT_FALSE(run.player.showTutorial);
  EXPECT_EQ(run.player.endTutorials, 1);
  // The next run starts in the yard.
  run.generator->StartGenerator(nullptr);
  // The flag was cleared through the SetShowTutorial hook, so this start takes the normal route.
  EXPECT_EQ(Name(run.generator->CurrentScene()), "Trainyard");
  EXPECT_FALSE(run.generator->onTutorial());
}

TEST(GeneratorTest, LowEnergyOffersThePitStopOnExitZero) {
  // The two values sit on either side of the limit: 49.9 offers the pit stop, exactly 50 does not.
  // A null name stands for no pit stop.
  const std::pair<float, const char*> cases[] = {{49.9f, "Pitstop"}, {50, nullptr}};
  for (auto [energy, exit0] : cases) {
    GeneratorRun run(11);
    run.player.energy = energy;
    run.generator->StartGenerator(nullptr);
    // The signposts are chosen once the fork's model comes within range.
    for (int i = 0; i < 600 && !run.generator->NextScene0(); ++i) run.Frame(1.0 / 30, 30);
    const std::string offered = Name(run.generator->NextScene0());
    if (exit0)
      EXPECT_EQ(offered, exit0);
    else
      EXPECT_NE(offered, "Pitstop");
    EXPECT_NE(run.generator->NextScene0(), run.generator->NextScene1());
  }
  // Taken, the pit stop is the current scene and offers no pit stop again.
  GeneratorRun run(11);
  // Energy stays at 10 through both forks, so the second one has only the current scene as a
  // reason to leave the pit stop out.
  run.player.energy = 10;
  run.generator->StartGenerator(nullptr);
  ASSERT_TRUE(RunOntoBranch(run, 0));
  EXPECT_EQ(Name(run.generator->CurrentScene()), "Pitstop");
  ASSERT_TRUE(RunOntoBranch(run, 0));
  EXPECT_NE(Name(run.generator->CurrentScene()), "Pitstop");
}

TEST(GeneratorTest, StoppingClearsAChainWithTwoForksAndReturnsEveryPiece) {
  GeneratorRun run(13);
  run.generator->StartGenerator(nullptr);
  ASSERT_TRUE(RunOntoBranch(run, 1));
  // Taken while the fork just left and the one ahead both stand; the restart below must reach the
  // same count, using returned pieces only.
  const int made = run.generator->PiecesMade();
  run.generator->StopGenerator();
  EXPECT_EQ(run.generator->SceneFirst(), nullptr);
  EXPECT_EQ(run.generator->SceneLast(), nullptr);
  EXPECT_FALSE(run.generator->GeneratorActive());
  // With no generator active the player doesn't move.
  EXPECT_EQ(run.Frame(1.0 / 30, 200), 0);
  run.generator->StartGenerator(nullptr);
  EXPECT_EQ(run.generator->PiecesMade(), made);
}

TEST(GeneratorTest, SceneForceOffersTheForcedWorldOnBothSignposts) {
  GeneratorRun run(17, {}, true);
  Generator* generator = run.generator;
  Skywisp& sky = *run.engine.Find("Skywisp")->GetComponent<Skywisp>();
  ASSERT_TRUE(sky.m_CustomToggles && sky.m_CustomFunctions);
  const int toggle = generator->m_SkywispSceneToggleIndex;
  const int function = generator->m_SkywispSceneSelectIndex;
  // Checked before the casts below, where a negative index would turn into a huge one.
  ASSERT_GE(toggle, 0);
  ASSERT_GE(function, 0);
  EXPECT_EQ((*sky.m_CustomFunctions)[size_t(function)].m_DisplayName, "Scene Force: trainyard");
  // Running the entry steps to the next world and renames it in place, so its index must stay the
  // same.
  sky.RunFunction(function);
  EXPECT_EQ((*sky.m_CustomFunctions)[size_t(function)].m_DisplayName, "Scene Force: mine");
  EXPECT_EQ(generator->m_SkywispSceneSelectIndex, function);
  sky.SetToggle(toggle, true);
  EXPECT_EQ(generator->m_SkywispSceneToggleIndex, toggle);
  EXPECT_EQ((*sky.m_CustomToggles)[size_t(toggle)].m_DisplayName, "Allow Scene Force");
  generator->StartGenerator(nullptr);
  ASSERT_TRUE(RunOntoBranch(run, 1));
  // Forcing overrides the rule that a fork never offers the scene it ends: Mine is current and is
  // still on both signposts.
  EXPECT_EQ(Name(generator->CurrentScene()), "Mine");
  EXPECT_EQ(Name(generator->NextScene0()), "Mine");
  EXPECT_EQ(Name(generator->NextScene1()), "Mine");
}

// Level data the check refused is never built from, whatever the broken field would have
// done (overflow, exhaust memory, stall): the run does not start and one error says why.
TEST(GeneratorTest, ARefusedLevelIsNeverBuilt) {
  using Breaker = void (*)(SceneGroup&, Scene&);
  const std::pair<const char*, Breaker> cases[] = {
      {"pool at the int maximum", [](SceneGroup& g, Scene&) { g.m_maxPieces = INT32_MAX; }},
      {"pool of ten million", [](SceneGroup& g, Scene&) { g.m_maxPieces = 10'000'000; }},
      {"smallest count at the int maximum",
       [](SceneGroup&, Scene& yard) {
         // Both ends of the range are raised, so the smallest count doesn't exceed the largest and
         // only its size is wrong.
         for (Section& section : yard.m_sections)
           for (Pieces& group : section.m_piecesGroup)
             group.m_countMin = group.m_countMax = INT32_MAX;
       }},
      {"largest count at the int maximum",
       [](SceneGroup&, Scene& yard) {
         for (Section& section : yard.m_sections)
           for (Pieces& group : section.m_piecesGroup) group.m_countMax = INT32_MAX;
       }},
      {"a million sections", [](SceneGroup&, Scene& yard) { yard.m_num_sections = 1'000'000; }},
      {"start index at the int maximum",
       [](SceneGroup&, Scene& yard) { yard.m_startIndex = INT32_MAX; }},
  };
  for (const auto& [name, breakLevel] : cases) {
    SCOPED_TRACE(name);
    GeneratorRun run(7);
    std::vector<std::string> errors;
    // Only the generator's own errors are collected; messages from other sources don't affect the
    // count.
    run.engine.Logs().Subscribe([&](const engine::LogLine& l) {
      if (l.type == LogType::Error && l.text.starts_with("Generator")) errors.push_back(l.text);
    });
    SceneGroup& levels = *run.generator->m_SceneDefinitions;
    Scene* yard = run.generator->GetSceneDef("Trainyard");
    ASSERT_TRUE(yard);
    breakLevel(levels, *yard);
    // The data was changed after loading, so the check is run again by hand to make the group
    // invalid.
    levels.OnLoaded();
    ASSERT_FALSE(levels.Valid());

    run.generator->StartGenerator(nullptr);
    // A few frames more show that the generator stays idle and doesn't repeat its error on each
    // one.
    for (int i = 0; i < 5; ++i) run.Frame(1.0 / 60, 55);
    EXPECT_FALSE(run.generator->GeneratorActive());
    EXPECT_EQ(run.generator->PiecesMade(), 0);
    EXPECT_EQ(run.generator->SceneFirst(), nullptr);
    // An assert, since the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Generator: the level data \"Levels/SceneGroup\" failed its checks; no track is "
              "built");
  }
}

}  // namespace
