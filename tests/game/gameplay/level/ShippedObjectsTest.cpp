// The shipped track objects: every deck entry resolves to a pooled definition
// on the shipped scene's generator, every entry type is used, each world lays
// sections of its own, and a tour of every world instances every piece without
// an error line and gives every instance back when the run stops.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/render/Renderer.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "tests/engine/EngineTest.h"
#include "tests/game/gameplay/generator/ShippedObjects.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;

// Every deck of the group, with the track it stands on.
void ForEachDeck(SceneGroup& group,
                 const std::function<void(const Scene&, const Track&, Deck&)>& f) {
  // The order is the in transition, the out transition, then the sections group by group. One
  // lambda walks a list of pieces for all three.
  for (Scene& scene : group.m_scenes) {
    auto pieces = [&](std::vector<Piece>& list) {
      for (Piece& p : list) {
        // A piece may name no track. It is passed over, because the callback takes the track by
        // reference and its definitions could not be looked up without one.
        if (!p.m_name) continue;
        // m_tracks is itself a deck, the piece's own, and is reported ahead of the extra ones in
        // m_decks. Left out, its entries would escape the checks built on this walk.
        f(scene, *p.m_name, p.m_tracks);
        for (Deck& d : p.m_decks) f(scene, *p.m_name, d);
      }
    };
    pieces(scene.m_inTransition);
    pieces(scene.m_outTransition);
    for (Section& s : scene.m_sections)
      for (Pieces& g : s.m_piecesGroup) pieces(g.m_pieces);
  }
}

// Keeps the preferences in a temp directory named after the process id, so test processes running
// side by side share no saved settings. The directory is wiped before use as well as after, since
// process ids are reused and a killed run leaves its files behind.
class ShippedObjectsTest : public engine::testing::EngineTest {
 protected:
  ShippedObjectsTest()
      : dir(fs::temp_directory_path() / ("pelk-shipped-objects-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~ShippedObjectsTest() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(ShippedObjectsTest, EveryDeckEntryFindsAPooledDefinitionOnTheScenesGenerator) {
  ASSERT_TRUE(engine.LoadScene("scene"));
  Steps(2);
  Generator& g = *Generator::Instance();
  // As a run's start does: the pools, then the enemy kinds over them.
  Generator::Hooks().InitPools();
  Generator::Hooks().MakeTrolleyRandomizer();
  ASSERT_TRUE(g.ActiveCrocoContainer);
  EXPECT_EQ(g.ActiveCrocoContainer->Parent(), &g.GetTransform());
  const std::vector<engine::Ref<PelkObjectDef>>& listed = g.m_PelkObjectDefs->p_PelkObjectDefs;
  // Being set is not enough: the definition needs a pool of its own and must also stand in the
  // generator's list, the same list the tour below walks to see that each pool got its instances
  // back.
  auto pooled = [&](const engine::Ref<PelkObjectDef>& def) {
    return def && def->pool() && std::find(listed.begin(), listed.end(), def) != listed.end();
  };

  // A PowerUp entry does not say which power-up it will give, so one such entry needs the whole
  // list to be pooled.
  const std::vector<engine::Ref<PelkObjectDef>> powerUps = {
      g.m_PowerUpRocket,     g.m_PowerUpHelmet,     g.m_PowerUpMagnet,     g.m_PowerUpTrollJuice,
      g.m_PowerUpJumpWheels, g.m_PowerUpMysteryBox, g.m_PowerUpWheelToken, g.m_PowerUpWitchToken,
      g.m_PowerUpKibToken,   g.m_PowerUpKubToken,   g.m_PowerUpKabToken,   g.m_PowerUpCar1Token,
      g.m_PowerUpCar2Token,  g.m_PowerUpCar3Token};
  // The same goes for a Trolley entry: the kind is chosen at run time, so the plain and the surf
  // variants are both required.
  const std::vector<engine::Ref<PelkObjectDef>> enemies = {
      g.m_Elcroco, g.m_Doncroco, g.m_Scylla, g.m_ElcrocoSurf, g.m_DoncrocoSurf, g.m_ScyllaSurf};
  std::set<DeckObjectType> used;
  ForEachDeck(*g.m_SceneDefinitions, [&](const Scene& scene, const Track& track, Deck& deck) {
    for (const DeckObject& o : deck.m_deckObjects) {
      used.insert(o.m_type);
      // Stays empty for a type without a case, and the loop after the switch then checks nothing
      // for it. A new entry type therefore needs a case here to be covered.
      std::vector<engine::Ref<PelkObjectDef>> defs;
      switch (o.m_type) {
        case DeckObjectType::GoldMedium:
        case DeckObjectType::GoldLong:
          // Gold of either length is laid as single or double coins depending on the challenge, so
          // both definitions must resolve.
          defs = {g.m_Coin, g.m_CoinX2};
          break;
        case DeckObjectType::GoldSack:
          // From here on some definitions come from the track the deck stands on and others from
          // the generator. The track's can differ from one track to the next, which is why the
          // failure message names the track.
          defs = {track.m_sack};
          break;
        case DeckObjectType::PowerUp:
          defs = powerUps;
          break;
        case DeckObjectType::Train:
          defs = {track.m_trainType};
          break;
        case DeckObjectType::Barrier:
          defs = {track.m_barrier};
          break;
        case DeckObjectType::BarrierLow:
          defs = {track.m_barrierLow};
          break;
        case DeckObjectType::BarrierHigh:
          defs = {track.m_barrierHigh};
          break;
        case DeckObjectType::Puddle:
          defs = {track.m_puddle};
          break;
        case DeckObjectType::BlockadeMedium:
          defs = {track.m_blockade};
          break;
        case DeckObjectType::Trolley:
          defs = enemies;
          break;
        case DeckObjectType::Wall:
          defs = {g.m_Wall};
          break;
        case DeckObjectType::Tutorial:
          defs = {g.m_Tutorial};
          break;
        case DeckObjectType::TutorialHelmet:
          defs = {g.m_TutorialHelmet};
          break;
      }
      for (const auto& def : defs)
        EXPECT_TRUE(pooled(def)) << scene.m_name << " " << engine::EnumName(o.m_type) << " on "
                                 << track.ResourcePath();
    }
  });
  // No deck entry type leads to these two, so the walk above does not reach them.
  for (const auto& def : {g.m_StartBanner, g.m_Icicle}) EXPECT_TRUE(pooled(def));
  // Relies on the types being numbered from 0 without gaps and on TutorialHelmet being the last. A
  // type added after it is only covered once this bound moves.
  for (int t = 0; t <= int(DeckObjectType::TutorialHelmet); ++t)
    EXPECT_TRUE(used.count(DeckObjectType(t))) << engine::EnumName(DeckObjectType(t));

  // Enemy kinds by challenge: weight 1, means 0, 10 and 20, spread 5.
  RandomField& field = g.TrolleyRandomizer();
  ASSERT_EQ(field.Entries().size(), 3u);
  EXPECT_EQ(field.Entries()[0].pool, g.m_Elcroco->pool());
  EXPECT_EQ(field.Entries()[2].pool, g.m_Scylla->pool());
  // A value is the bell curve over its own peak, exp(-d * d / 50) for a distance d from the mean.
  // At challenge 5 the means 0 and 10 are both 5 away and give exp(-0.5) = 0.607, while 20 is 15
  // away and gives exp(-4.5) = 0.011.
  const struct {
    float challenge;
    float ratios[3];
  } cases[] = {{0, {1, 0.135f, 0.0003f}}, {5, {0.607f, 0.607f, 0.011f}}, {10, {0.135f, 1, 0.135f}}};
  for (const auto& c : cases) {
    field._CalculateChanceValues(c.challenge);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(field.Entries()[i].value, c.ratios[i], 0.0005f) << c.challenge << " " << i;
  }
}

// A world's layout: its sections' groups with their orders, counts, track
// shapes and decks, whatever the names.
std::string Layout(const Section& section) {
  // Builds a text that is equal for two sections laid alike. Numbers go out at the stream's
  // default six significant digits, so smaller differences do not count as a different layout.
  std::ostringstream out;
  for (const Pieces& g : section.m_piecesGroup) {
    out << int(g.m_order) << ":" << g.m_countMin << "-" << g.m_countMax << "[";
    for (const Piece& p : g.m_pieces) {
      // Three samples a curve: the ends alone would not tell a bend from a straight line between
      // the same points.
      for (const auto& rail : p.m_name->m_paths)
        for (const Bezier& c : rail->m_curves)
          for (float t : {0.0f, 0.5f, 1.0f}) {
            const engine::Vector3 at = c.Interpolate(t);
            out << at.x << "," << at.y << "," << at.z << ";";
          }
      std::vector<const Deck*> decks{&p.m_tracks};
      for (const Deck& d : p.m_decks) decks.push_back(&d);
      for (const Deck* d : decks) {
        out << "{" << d->m_pickA << "," << d->m_pickB;
        for (const DeckObject& o : d->m_deckObjects)
          out << "(" << int(o.m_type) << "," << o.m_at1 << "," << o.m_at2 << "," << o.m_trackIndex
              << "," << o.m_chance << "," << int(o.m_side) << "," << o.Animation << "," << o.Text
              << ")";
        out << "}";
      }
    }
    out << "]";
  }
  return out.str();
}

TEST_F(ShippedObjectsTest, EveryWorldLaysSectionsOfItsOwn) {
  engine::Ref<SceneGroup> group = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
  ASSERT_TRUE(group);
  std::map<std::string, std::string> owner;  // layout -> world
  int worlds = 0;
  for (const Scene& scene : group->m_scenes) {
    if (scene.m_startIndex < 1) continue;  // tutorial, transition, pit stop
    ++worlds;
    bool windowed = false;
    for (const Section& s : scene.m_sections) {
      // emplace leaves an existing entry alone, so on a repeat at->second is the first world that
      // laid this section. A world may repeat its own layout; only a different owner is a failure.
      const auto [at, fresh] = owner.emplace(Layout(s), scene.m_name);
      EXPECT_TRUE(fresh || at->second == scene.m_name)
          << scene.m_name << " shares section " << s.m_name << " with " << at->second;
      // One section with a minimum challenge above 0 is enough for the world to pass.
      windowed |= s.ChallengeMin() > 0;
    }
    EXPECT_TRUE(windowed) << scene.m_name << " has no section that comes with distance";
  }
  // Also guards the loop itself: with no scenes loaded, the checks above would pass without having
  // looked at anything.
  EXPECT_EQ(worlds, 9);
}

// What the generator asks of the player.
struct StandIn {
  SceneTraveler traveler;
  int level = 0;
  float distance = 0;
  bool tutorial = true;
};

TEST_F(ShippedObjectsTest, ATourOfEveryWorldInstancesEveryPieceCleanly) {
  // The hooks below capture this by reference, so it has to outlive the generator's last call to
  // them.
  StandIn player;
  GeneratorHooks& hooks = Generator::Hooks();
  hooks.PlayerTraveler = [&] { return &player.traveler; };
  hooks.ResetPlayer = [&] { player.level = 1; };
  hooks.GetLevel = [&] { return player.level; };
  hooks.SetLevel = [&](int l) { player.level = l; };
  hooks.Distance = [&] { return player.distance; };
  hooks.GetShowTutorial = [&] { return player.tutorial; };
  hooks.SetShowTutorial = [&](bool on) { player.tutorial = on; };
  // Created inactive so that the scene group and the definitions are in place before SetActive
  // wakes the component, which takes its current scene from the group.
  engine::SceneObject& object = engine.CreateObject("Generator", nullptr, false);
  Generator& g = object.AddComponent<Generator>();
  g.m_SceneDefinitions = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
  shipped::WireObjects(g);
  object.SetActive(true);
  g.StartGenerator(nullptr);
  ASSERT_EQ(g.CurrentScene()->m_name, "Tutorial");

  int overflows = 0, forks = 0;
  MapPiece* last = nullptr;
  // At the pace of a normal run; a fork's signposts show the scenes it offers.
  auto frame = [&] {
    engine.Step(1.0 / 30);
    player.distance += g.UpdatePlayer(nullptr, true, 45);
    MapPiece* piece = player.traveler.current();
    // Comparing with the piece of the previous frame counts a fork once, however many frames the
    // player spends on it.
    if (piece && piece != last && piece->numExits() > 1 && piece->trackModel()) {
      ++forks;
      engine::Transform& model = piece->trackModel()->GetTransform();
      const Scene* offered[] = {g.NextScene0(), g.NextScene1()};
      for (int i = 0; i < 2; ++i) {
        // The number in the sign's name is the index of the exit: signpost0 must show the material
        // of NextScene0, signpost1 that of NextScene1.
        engine::Transform* sign = model.Find("signpost" + std::to_string(i));
        ASSERT_TRUE(sign && offered[i]);
        EXPECT_EQ(sign->Owner().GetComponent<engine::Renderer>()->SharedMaterial(),
                  offered[i]->m_signpostMaterial.Get())
            << offered[i]->m_name;
      }
    }
    last = piece;
  };
  const WorldsEnum worlds[] = {
      WorldsEnum::mine,     WorldsEnum::great_bridge, WorldsEnum::desert,
      WorldsEnum::eldorado, WorldsEnum::ice_age,      WorldsEnum::jungle,
      WorldsEnum::paris,    WorldsEnum::summer,       WorldsEnum::trainyard};
  for (WorldsEnum world : worlds) {
    SCOPED_TRACE(engine::EnumName(world));
    g.m_SkywispAllowSceneForce = true;
    g.m_SkywispForceScene = world;
    // The bound is about 667 seconds of game time at 30 frames a second. A world that does not
    // come up then fails the assertion below instead of hanging the test.
    for (int i = 0; i < 20000 && g.CurrentWorld() != world; ++i) frame();
    ASSERT_EQ(g.CurrentWorld(), world);
    if (HasFatalFailure()) return;
    overflows += CountLines(LogType::Warning, "Pool pop caused overflow");
    // Every piece of the chain, branches and all.
    const int before = CountLines(LogType::Warning, "Pool pop caused overflow");
    g.SceneFirst()->InstanciateRange(player.traveler.position(), 1e12f);
    overflows -= CountLines(LogType::Warning, "Pool pop caused overflow") - before;
  }
  // Makes sure the signpost checks inside the frame lambda really ran.
  EXPECT_GT(forks, 9);
  EXPECT_LE(overflows, 0) << "a pool grew at a normal pace";
  EXPECT_EQ(CountLines(LogType::Error), 0) << (lines.empty() ? "" : lines[0].text);
  // Each fragment is looked for at both log levels. The last one is what the deck code logs when
  // an entry's definition has no pool.
  for (const char* fragment : {"has no renderer", "unrecognised", "Skipped track object"})
    EXPECT_EQ(CountLines(LogType::Warning, fragment) + CountLines(LogType::Error, fragment), 0)
        << fragment;

  // Has to come before the count: stopping is what hands the instances of the pieces still
  // standing back to their pools.
  g.StopGenerator();
  for (const auto& def : g.m_PelkObjectDefs->p_PelkObjectDefs)
    EXPECT_EQ(def->pool()->Current(), 0) << def->Name();
}

}  // namespace
