#include "game/gameplay/generator/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Enum.h"
#include "engine/content/InstancePool.h"
#include "engine/content/Resources.h"
#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/objects/PelkObjectPool.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/traveller/SceneTraveler.h"

namespace {

constexpr float kStartInstanceRangeSqr = 202500;  // 450 units
constexpr float kInstanceRangeSqr = 250000;       // 500 units
constexpr float kStartBannerDistance = 38;
constexpr float kChallengeDistance = 2000;  // run distance per challenge level
constexpr float kPitstopEnergy = 50;
constexpr int kSparePieces = 32;

// A count drawn from m_countMin to m_countMax inclusive. The level check keeps both small;
// the top is formed in 64 bits all the same.
int DrawCount(const Pieces& group) {
  const int64_t top = std::min<int64_t>(int64_t(group.m_countMax) + 1, INT32_MAX);
  return engine::Random::Range(group.m_countMin, int(top));
}

// The profile key set when a run reaches Eldorado, built once at start-up.
const std::string kReachedEldoradoKey = "reached_eldorado";

GeneratorHooks& HookStore() {
  static GeneratorHooks hooks;
  return hooks;
}

int PlayerLevel() {
  auto& get = Generator::Hooks().GetLevel;
  return get ? get() : 0;
}

// The order the console's scene force steps through the worlds.
WorldsEnum NextForcedWorld(WorldsEnum world) {
  static constexpr WorldsEnum kCycle[] = {
      WorldsEnum::trainyard, WorldsEnum::mine,     WorldsEnum::great_bridge,
      WorldsEnum::desert,    WorldsEnum::eldorado, WorldsEnum::ice_age,
      WorldsEnum::jungle,    WorldsEnum::paris,    WorldsEnum::summer};
  const auto* at = std::find(std::begin(kCycle), std::end(kCycle), world);
  if (at == std::end(kCycle)) return world;  // all and transition stay
  return ++at == std::end(kCycle) ? kCycle[0] : *at;
}

// The profile answers every world as unlocked.
bool IsWorldUnlocked(const std::string&) {
  return true;
}

// Calls `visit` with every piece the scene group holds: each scene's transitions and every piece
// of every section's groups.
template <typename Visit>
void ForEachPiece(const SceneGroup& group, Visit&& visit) {
  for (const Scene& scene : group.m_scenes) {
    for (const Piece& p : scene.m_inTransition) visit(p);
    for (const Piece& p : scene.m_outTransition) visit(p);
    for (const Section& section : scene.m_sections)
      for (const Pieces& pieces : section.m_piecesGroup)
        for (const Piece& p : pieces.m_pieces) visit(p);
  }
}

// How many times the piece's track uses the model (as its model, its overlay or both).
int64_t Uses(const Piece& piece, const engine::Template& model) {
  if (!piece.m_name) return 0;
  return int64_t(piece.m_name->m_model.Get() == &model) +
         int64_t(piece.m_name->m_overlay.Get() == &model);
}

// The most pieces using the model that one group can lay: an ordered group lays each piece once,
// a random one draws up to m_countMax pieces by weight, a shuffled one lays up to m_countMax
// pieces in passes over all of its pieces.
int64_t MostUses(const Pieces& group, const engine::Template& model, bool inOrder) {
  int64_t all = 0, most = 0;
  for (const Piece& piece : group.m_pieces) {
    all += Uses(piece, model);
    most = std::max(most, Uses(piece, model));
  }
  if (inOrder || group.m_order == Order::ordered) return all;
  const int64_t count = std::max(group.m_countMax, 0);
  if (group.m_order == Order::random) return count * most;
  const int64_t size = int64_t(group.m_pieces.size());
  return size == 0 ? 0 : std::min(count * most, (count + size - 1) / size * all);
}

// The most pieces using the model that one build of the scene lays, its transitions included:
// two leading transitions, the opening piece, the sections, the fork and the four pieces of its
// branches. The tutorial lays every section in order. Counts are those the level check allows.
int64_t MostUsesInABuild(const Scene& scene, const engine::Template& model,
                         const Piece* const (&transitions)[2]) {
  const auto mostOf = [&model](const std::vector<Piece>& pieces) {
    int64_t most = 0;
    for (const Piece& piece : pieces) most = std::max(most, Uses(piece, model));
    return most;
  };
  const bool tutorial = scene.m_name == "Tutorial";
  int64_t sections = 0;
  for (const Section& section : scene.m_sections) {
    int64_t laid = 0;
    for (const Pieces& group : section.m_piecesGroup) laid += MostUses(group, model, tutorial);
    sections = tutorial ? sections + laid : std::max(sections, laid);
  }
  if (!tutorial) sections *= std::max(scene.m_num_sections, 0);
  const int64_t left = transitions[0] ? Uses(*transitions[0], model) : 0;
  const int64_t right = transitions[1] ? Uses(*transitions[1], model) : 0;
  return mostOf(scene.m_inTransition) + sections + mostOf(scene.m_outTransition) +
         2 * std::max(left, right) + 3 * left + right;
}

}  // namespace

GeneratorHooks& Generator::Hooks() {
  static const bool lResetRegistered = [] {
    engine::Engine::AddResetHook([] { HookStore() = {}; });
    return true;
  }();
  (void)lResetRegistered;
  return HookStore();
}

void Generator::Fields(engine::FieldVisitor& v) {
  v.Field("m_SceneDefinitions", m_SceneDefinitions);
  v.Field("m_WorldConfig", m_WorldConfig);
  v.Field("m_PelkObjectDefs", m_PelkObjectDefs);
  v.Field("m_Coin", m_Coin);
  v.Field("m_CoinX2", m_CoinX2);
  v.Field("m_Wall", m_Wall);
  v.Field("m_StartBanner", m_StartBanner);
  v.Field("m_Icicle", m_Icicle);
  v.Field("m_Elcroco", m_Elcroco);
  v.Field("m_Doncroco", m_Doncroco);
  v.Field("m_Scylla", m_Scylla);
  v.Field("m_ElcrocoSurf", m_ElcrocoSurf);
  v.Field("m_DoncrocoSurf", m_DoncrocoSurf);
  v.Field("m_ScyllaSurf", m_ScyllaSurf);
  v.Field("m_PowerUpMysteryBox", m_PowerUpMysteryBox);
  v.Field("m_PowerUpRocket", m_PowerUpRocket);
  v.Field("m_PowerUpKibToken", m_PowerUpKibToken);
  v.Field("m_PowerUpKubToken", m_PowerUpKubToken);
  v.Field("m_PowerUpKabToken", m_PowerUpKabToken);
  v.Field("m_PowerUpCar1Token", m_PowerUpCar1Token);
  v.Field("m_PowerUpCar2Token", m_PowerUpCar2Token);
  v.Field("m_PowerUpCar3Token", m_PowerUpCar3Token);
  v.Field("m_PowerUpWitchToken", m_PowerUpWitchToken);
  v.Field("m_PowerUpWheelToken", m_PowerUpWheelToken);
  v.Field("m_PowerUpTrollJuice", m_PowerUpTrollJuice);
  v.Field("m_PowerUpHelmet", m_PowerUpHelmet);
  v.Field("m_PowerUpJumpWheels", m_PowerUpJumpWheels);
  v.Field("m_PowerUpMagnet", m_PowerUpMagnet);
  v.Field("m_Tutorial", m_Tutorial);
  v.Field("m_TutorialHelmet", m_TutorialHelmet);
  v.Field("ActiveCrocoContainer", ActiveCrocoContainer);
}

void Generator::Awake() {
  SingletonBehaviour<Generator>::Awake();
  Hooks();
  p_Allocated = false;
  p_Tutorial = false;
  p_SceneFirst = p_SceneLast = p_SceneTransitionFork = nullptr;
  p_CurrentScene = GetSceneDef("Trainyard");
  p_NextScene0 = p_NextScene1 = nullptr;
  if (Scene* transition = GetSceneDef("Transition")) {
    std::vector<Piece>* pieces = nullptr;
    if (transition->m_sections.size() > 1 && !transition->m_sections[1].m_piecesGroup.empty())
      pieces = &transition->m_sections[1].m_piecesGroup[0].m_pieces;
    if (pieces && pieces->size() >= 3) {
      p_TransitionLeft = &(*pieces)[0];
      p_TransitionRight = &(*pieces)[1];
      p_TransitionStraight = &(*pieces)[2];
    } else {
      engine::Log::Error("Generator: the scene \"Transition\" lacks its three transition pieces");
    }
  }

  MapPieceHooks& pieceHooks = MapPiece::Hooks();
  engine::Ref<Generator> self(this);
  pieceHooks.ChoseNextScenes = [self] {
    if (self) self->ChoseNextScenes();
  };
  pieceHooks.Sign0Material = [self] { return self ? self->Sign0Material() : nullptr; };
  pieceHooks.Sign1Material = [self] { return self ? self->Sign1Material() : nullptr; };
  pieceHooks.PopWall = [self] { return self ? self->p_PopFrom(self->m_Wall) : nullptr; };
  pieceHooks.OnMapPieceRemoved = [](MapPiece& piece) {
    EnemyTrolleyHelper::OnMapPieceRemoved(piece);
  };
  GeneratorHooks& hooks = Hooks();
  hooks.InitPools = [self] {
    if (self) self->p_InitPools();
  };
  hooks.MakeTrolleyRandomizer = [self] {
    if (self) self->p_MakeTrolleyRandomizer();
  };
  hooks.PopStartBanner = [self] { return self ? self->p_PopFrom(self->m_StartBanner) : nullptr; };
  hooks.CheckForActivations = [] { EnemyTrolleyHelper::CheckForActivations(); };

  p_SceneMusic.clear();
  if (m_SceneDefinitions)
    for (const Scene& scene : m_SceneDefinitions->m_scenes)
      if (!scene.m_musicName.empty())
        if (auto clip = engine::Resources::Load<engine::AudioClip>("Music/" + scene.m_musicName))
          p_SceneMusic.emplace_back(&scene, clip);

  m_SkywispSceneToggleIndex = Skywisp::AddToggle(
      -1, "Allow Scene Force", false, [this](bool state) { _SceneForceToggle(state); }, this);
  m_SkywispSceneSelectIndex = Skywisp::AddFunction(
      -1, p_SceneForceLabel(), [this] { _SceneForceCycle(); }, this);
  _tutorialPosition = 0;
}

void Generator::p_InitPools() {
  // Without a group no definition has a pool; placements then skip with a warning.
  if (m_PelkObjectDefs) m_PelkObjectDefs->InitPools();
}

void Generator::p_MakeTrolleyRandomizer() {
  constexpr float kWeight = 1, kVariance = 5;
  const struct {
    const engine::Ref<PelkObjectDef>& def;
    float mean;
  } kinds[] = {{m_Elcroco, 0}, {m_Doncroco, 10}, {m_Scylla, 20}};
  m_TrolleyRandomizer = RandomField();
  for (const auto& kind : kinds)
    if (PelkObjectPool* pool = kind.def ? kind.def->pool() : nullptr)
      m_TrolleyRandomizer.Add(pool, kWeight, kind.mean, kVariance);
}

engine::Ref<PelkObjectRuntime> Generator::p_PopFrom(const engine::Ref<PelkObjectDef>& def) const {
  PelkObjectPool* pool = def ? def->pool() : nullptr;
  return pool ? pool->Pop() : nullptr;
}

Scene* Generator::GetSceneDef(std::string_view name) const {
  if (!m_SceneDefinitions) return nullptr;
  for (Scene& scene : m_SceneDefinitions->m_scenes)
    if (engine::EqualsIgnoringAsciiCase(scene.m_name, name)) return &scene;
  return nullptr;
}

float Generator::challenge() const {
  auto& distance = Hooks().Distance;
  return (distance ? distance() : 0) / kChallengeDistance;
}

bool Generator::CurrentSceneIs(std::string_view name) const {
  return p_CurrentScene && p_CurrentScene->m_name == name;
}

engine::Ref<engine::Material> Generator::Sign0Material() const {
  return p_NextScene0 ? p_NextScene0->m_signpostMaterial : nullptr;
}

engine::Ref<engine::Material> Generator::Sign1Material() const {
  return p_NextScene1 ? p_NextScene1->m_signpostMaterial : nullptr;
}

void Generator::Allocate() {
  GeneratorHooks& hooks = Hooks();
  if (!p_Allocated) {
    if (hooks.InitPools) hooks.InitPools();
    const int maxPieces = m_SceneDefinitions ? m_SceneDefinitions->m_maxPieces : 0;
    const int count = maxPieces + kSparePieces;
    p_PiecesPool = Pool<MapPiece>(count);
    for (int i = 0; i < count; ++i) p_PiecesPool.Add(&p_MapPieces.emplace_back());
    p_ValidSections.reserve(size_t(m_SceneDefinitions ? m_SceneDefinitions->m_maxSections : 0));
    p_ValidScenes.reserve(m_SceneDefinitions ? m_SceneDefinitions->m_scenes.size() : 0);
    p_ShortestRail = std::numeric_limits<float>::infinity();
    if (m_SceneDefinitions) {
      const auto measure = [this](const Piece& piece) {
        if (!piece.m_name) return;
        for (const auto& rail : piece.m_name->m_paths)
          if (rail && rail->m_length > 0) p_ShortestRail = std::min(p_ShortestRail, rail->m_length);
      };
      ForEachPiece(*m_SceneDefinitions, measure);
    }
    p_WarmTrackModels();
    p_Allocated = true;
  }
  if (hooks.MakeTrolleyRandomizer) hooks.MakeTrolleyRandomizer();
}

// Copies of each track model and overlay are made at the first start and kept in the engine's
// pool, as many as can stand at once, so that the drive takes them rather than building them.
// A piece keeps its models from the moment it comes in range until it is retired behind the
// player, so the scene being driven and the one built at its fork can stand at once: the count
// is twice the most one build of a scene can use (a scene can follow itself: a fork with no
// other scene to offer offers the yard). Each copy gets room for the track objects the piece
// puts under it. The copies' wake draws from the shared random stream; the stream is put back,
// so the run draws as it would without them.
void Generator::p_WarmTrackModels() {
  if (!m_SceneDefinitions) return;
  // Every model and overlay of the scene group, once.
  std::vector<const engine::Template*> models;
  ForEachPiece(*m_SceneDefinitions, [&models](const Piece& piece) {
    if (!piece.m_name) return;
    for (const engine::Template* model :
         {piece.m_name->m_model.Get(), piece.m_name->m_overlay.Get()})
      if (model && std::find(models.begin(), models.end(), model) == models.end())
        models.push_back(model);
  });
  const Piece* transitions[] = {p_TransitionLeft, p_TransitionRight};
  const engine::RandomState drawn = engine::Random::State();
  auto& pool = GetEngine().Service<engine::InstancePool>();
  std::vector<engine::SceneObject*> taken;
  for (const engine::Template* model : models) {
    int64_t most = 0;
    for (const Scene& scene : m_SceneDefinitions->m_scenes)
      most = std::max(most, MostUsesInABuild(scene, *model, transitions));
    const size_t count = size_t(2 * most);
    taken.clear();
    taken.reserve(count);
    // Kept copies come first; each copy gets its room, and all go back at once.
    while (taken.size() < count) {
      engine::SceneObject* copy = pool.Take(*model);
      if (!copy) break;
      MapPiece::MakeRoom(*copy);
      taken.push_back(copy);
    }
    for (engine::SceneObject* copy : taken) pool.Give(*model, *copy);
  }
  engine::Random::SetState(drawn);
  // Every scene's sections fit in the list of those valid for a build.
  size_t sections = 0;
  for (const Scene& scene : m_SceneDefinitions->m_scenes)
    sections = std::max(sections, scene.m_sections.size());
  p_ValidSections.reserve(sections);
}

void Generator::StartGenerator(EnvironmentController* env) {
  GeneratorHooks& hooks = Hooks();
  // Level data that failed its checks is never built from: no run, and one error.
  if (m_SceneDefinitions && !m_SceneDefinitions->Valid()) {
    StopGenerator();
    engine::Log::Error("Generator: the level data \"" + m_SceneDefinitions->ResourcePath() +
                       "\" failed its checks; no track is built");
    return;
  }
  Allocate();
  StopGenerator();
  ++p_RunCount;
  _powerupTime = 0;

  p_Tutorial = false;
  Scene* first = GetSceneDef("Trainyard");
  if (hooks.GetShowTutorial && hooks.GetShowTutorial()) {
    first = GetSceneDef("Tutorial");
    p_Tutorial = true;
    if (hooks.ReHideHighScoreMarker) hooks.ReHideHighScoreMarker();
  }
  p_CurrentScene = first;
  p_NextScene0 = p_NextScene1 = nullptr;

  if (hooks.ResetPlayer) hooks.ResetPlayer();
  GenerateScene(p_CurrentScene);

  SceneTraveler* traveler = hooks.PlayerTraveler ? hooks.PlayerTraveler() : nullptr;
  if (!p_SceneFirst || !traveler) {
    engine::Log::Error("Generator: no track or no player traveller to start a run on");
    return;
  }
  *traveler = SceneTraveler(p_SceneFirst);
  p_SceneFirst->InstanciateRange(traveler->position(), kStartInstanceRangeSqr);

  if (hooks.ForceSettings) hooks.ForceSettings(env, p_SceneFirst->track()->m_enviromnet.Get());

  SceneTraveler banner(p_SceneFirst, 1);
  banner.Advance(kStartBannerDistance);
  if (hooks.PopStartBanner && p_SceneFirst->trackModel()) {
    if (engine::Ref<PelkObjectRuntime> object = hooks.PopStartBanner()) {
      // Pool groups sit at the origin, so the world point serves as the local one.
      object->GetTransform().SetLocalPosition(banner.position());
      object->GetTransform().SetParent(&p_SceneFirst->trackModel()->GetTransform(), true);
      p_SceneFirst->AddTrackObject(*object);
    }
  }

  *traveler = SceneTraveler(p_SceneFirst, 1);
  if (hooks.InitPosition) hooks.InitPosition();
  p_prevMapPiece = nullptr;
  p_GeneratorActive = true;
  if (hooks.ActivateRunCamera) hooks.ActivateRunCamera();
  if (hooks.SetHighScoreMarkerActive) hooks.SetHighScoreMarkerActive(true);
}

void Generator::StopGenerator() {
  while (MapPiece* first = p_SceneFirst) {
    if (first->numExits() > 1) {
      p_RetireBranch(first->GetNext(1));
      p_RetireBranch(first->GetNext(0));
      p_SceneFirst = first;
    }
    PopScenePiece(nullptr);
  }
  p_SceneFirst = p_SceneLast = p_SceneTransitionFork = nullptr;
  p_ScenesChosenFor = nullptr;
  p_prevMapPiece = nullptr;
  p_GeneratorActive = false;
  // A track removed under a running step counts as a change of run too.
  ++p_RunCount;
  auto& marker = Hooks().SetHighScoreMarkerActive;
  if (marker) marker(false);
}

void Generator::PushScenePiece(Piece* piece, int exit) {
  MapPiece* mapPiece = p_PiecesPool.Get();
  if (!mapPiece) mapPiece = &p_MapPieces.emplace_back();
  mapPiece->Place(p_SceneLast, piece, exit);
  p_SceneLast = mapPiece;
  if (!p_SceneFirst) p_SceneFirst = mapPiece;
}

// Makes the branch the chain's first piece and retires it piece by piece until
// nothing is left of it.
void Generator::p_RetireBranch(MapPiece* branch) {
  if (!branch) return;
  p_SceneFirst = branch;
  while (p_SceneFirst) PopScenePiece(nullptr);
}

void Generator::PopScenePiece(MapPiece* active) {
  MapPiece* const retired = p_SceneFirst;
  if (!retired) return;
  if (retired->numExits() > 1) {
    MapPiece* kept = nullptr;
    for (int i = 0; i < retired->numExits() && !kept; ++i) {
      MapPiece* next = retired->GetNext(i);
      if (next == active || next->FindInPath(active)) kept = next;
    }
    // Retiring a branch takes it out of the fork's successors, so search again each time.
    for (;;) {
      MapPiece* other = nullptr;
      for (int i = 0; i < retired->numExits() && !other; ++i)
        if (retired->GetNext(i) != kept) other = retired->GetNext(i);
      if (!other) break;
      p_RetireBranch(other);
    }
    if (kept) {
      p_SceneFirst = kept;
      p_SceneLast = kept->FindEnd();
    } else {
      p_SceneFirst = p_SceneLast = nullptr;
    }
  } else {
    p_SceneFirst = retired->GetNext(0);
    if (!p_SceneFirst) p_SceneLast = nullptr;
  }
  if (retired == p_SceneTransitionFork) p_SceneTransitionFork = nullptr;
  if (retired == p_ScenesChosenFor) p_ScenesChosenFor = nullptr;
  if (retired == p_prevMapPiece) p_prevMapPiece = nullptr;
  retired->BreakLinks();
  retired->DestroyModel();
  p_PiecesPool.Add(retired);
}

// A scene with nothing to draw from is treated as missing: the run goes on in
// the yard.
Scene* Generator::p_Playable(Scene* scene, std::string_view what) {
  const auto playable = [](const Scene* s) {
    return s && !s->m_inTransition.empty() && !s->m_outTransition.empty() &&
           (s->m_sections.size() > 0 || s->m_num_sections <= 0 || s->m_name == "Tutorial");
  };
  if (playable(scene)) return scene;
  engine::Log::Error("Generator: " + std::string(what) + " \"" +
                     (scene ? scene->m_name : std::string("none")) +
                     "\" cannot be built; building \"Trainyard\"");
  Scene* yard = GetSceneDef("Trainyard");
  return playable(yard) ? yard : nullptr;
}

void Generator::p_FillValidSections(Scene& scene) {
  p_ValidSections.clear();
  const float c = challenge();
  for (Section& section : scene.m_sections) {
    const float min = section.ChallengeMin();
    const float max = section.ChallengeMax();
    if ((min < 0 || c >= min) && (max < 0 || c <= max)) p_ValidSections.push_back(&section);
  }
  if (p_ValidSections.empty())
    for (Section& section : scene.m_sections) p_ValidSections.push_back(&section);
}

void Generator::GenerateScene(Scene* requested) {
  GeneratorHooks& hooks = Hooks();
  Scene* scene = p_Playable(requested, "the scene");
  if (!scene) return;

  m_ActiveWorld = scene->m_WorldType;
  if (m_ActiveWorld == WorldsEnum::eldorado && hooks.SetProfileSetting)
    hooks.SetProfileSetting(kReachedEldoradoKey, true);
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) {
    const auto loaded = std::find_if(p_SceneMusic.begin(), p_SceneMusic.end(),
                                     [scene](const auto& music) { return music.first == scene; });
    if (loaded != p_SceneMusic.end())
      audio->PlaySceneMusic(loaded->second);
    else
      audio->PlaySceneMusic(scene->m_musicName);
  }

  p_FillValidSections(*scene);

  if (PlayerLevel() >= 2) {
    const int draws = hooks.SuperRocketActive && hooks.SuperRocketActive() ? 2 : 1;
    for (int i = 0; i < draws; ++i) {
      const int outcome = engine::Random::Range(0, 3);
      if (outcome == 0) PushScenePiece(p_TransitionLeft, 0);
      if (outcome == 1) PushScenePiece(p_TransitionRight, 0);
    }
  }

  PushScenePiece(
      &scene->m_inTransition[size_t(engine::Random::Range(0, int(scene->m_inTransition.size())))],
      0);

  const int validCount = int(p_ValidSections.size());
  if (scene->m_name != "Tutorial") {
    for (int i = 0; i < scene->m_num_sections && validCount > 0; ++i) {
      Section* section = p_ValidSections[size_t(engine::Random::Range(0, validCount))];
      for (Pieces& group : section->m_piecesGroup) p_LayGroup(group);
    }
  } else {
    const int h = hooks.TutorialHelmetCollected && hooks.TutorialHelmetCollected() ? 1 : 0;
    for (int i = std::max(_tutorialPosition, 0); i < validCount - h; ++i)
      for (Pieces& group : p_ValidSections[size_t(i)]->m_piecesGroup) GenerateOrdered(group);
  }

  PushScenePiece(
      &scene->m_outTransition[size_t(engine::Random::Range(0, int(scene->m_outTransition.size())))],
      0);
  MapPiece* fork = p_SceneLast;
  p_SceneTransitionFork = fork;

  PushScenePiece(p_TransitionRight, 0);
  PushScenePiece(p_TransitionLeft, 0);
  if (!fork->track() || fork->track()->m_exits.size() != 1) {
    p_SceneLast = fork;
    PushScenePiece(p_TransitionLeft, 1);
    PushScenePiece(p_TransitionLeft, 0);
  }

  if (hooks.SetLevel) hooks.SetLevel(PlayerLevel() + 1);
  p_CurrentScene = scene;
  if (hooks.SetIceScene) hooks.SetIceScene(isIce());
}

void Generator::p_LayGroup(Pieces& group) {
  switch (group.m_order) {
    case Order::ordered:
      GenerateOrdered(group);
      break;
    case Order::shuffle:
      GenerateShuffle(group);
      break;
    case Order::random:
      GenerateRandom(group);
      break;
    default:
      engine::Log::Error("invalid order enum value.");
  }
}

void Generator::GenerateOrdered(Pieces& group) {
  for (Piece* piece : group.Shuffled()) PushScenePiece(piece, 0);
}

void Generator::GenerateRandom(Pieces& group) {
  std::vector<Piece*>& pieces = group.Shuffled();
  float total = 0;
  for (const Piece* piece : pieces) total += piece->m_weight;
  const int count = DrawCount(group);
  for (int i = 0; i < count; ++i) {
    const float r = engine::Random::Range(0.0f, total);
    float sum = 0;
    for (Piece* piece : pieces) {
      sum += piece->m_weight;
      if (sum > r) {
        PushScenePiece(piece, 0);
        break;
      }
    }
  }
}

void Generator::GenerateShuffle(Pieces& group) {
  std::vector<Piece*>& pieces = group.Shuffled();
  if (pieces.empty()) return;
  const int count = DrawCount(group);
  int appended = 0;
  while (appended < count) {
    // Every entry moves: the partner is drawn from below, never the entry itself.
    for (int n = int(pieces.size()) - 1; n >= 1; --n)
      std::swap(pieces[size_t(n)], pieces[size_t(engine::Random::Range(0, n))]);
    for (Piece* piece : pieces) {
      PushScenePiece(piece, 0);
      if (++appended == count) break;
    }
  }
}

float Generator::UpdatePlayer(EnvironmentController* env, bool invincible, float pace) {
  GeneratorHooks& hooks = Hooks();
  _powerupTime += engine::Time::DeltaTime();
  SceneTraveler* traveler = hooks.PlayerTraveler ? hooks.PlayerTraveler() : nullptr;
  if (!p_GeneratorActive || !traveler) return 0;
  const int run = p_RunCount;
  const auto interrupted = [&] { return !p_GeneratorActive || run != p_RunCount; };

  const float step = engine::Time::DeltaTime() * pace;
  const int parts =
      std::isfinite(p_ShortestRail) && step >= p_ShortestRail ? int(step / p_ShortestRail) + 1 : 1;
  const float part = step / float(parts);
  float result = 0;
  MapPiece* prev = p_prevMapPiece;
  for (int i = 0; i < parts; ++i) {
    MapPiece* heldBefore = traveler->current();
    const float leftover = traveler->Advance(part);
    result += part - leftover;
    if (leftover > 0) {
      p_DeadEnd(*traveler, prev, heldBefore, invincible);
      if (interrupted()) return result;
    }
    MapPiece* now = traveler->current();
    if (now && now != prev) {
      p_EnterPiece(env, now);
      if (interrupted()) return result;
    }
    prev = traveler->current();
  }

  if (MapPiece* piece = traveler->current())
    piece->InstanciateRangeOne(traveler->position(), kInstanceRangeSqr);
  if (p_GeneratorActive && hooks.CheckForActivations) hooks.CheckForActivations();
  p_prevMapPiece = traveler->current();
  return result;
}

void Generator::p_DeadEnd(SceneTraveler& traveler, MapPiece* prev, MapPiece* heldBefore,
                          bool invincible) {
  // On a run's first frame there is no previous piece: the piece held counts.
  MapPiece* from = prev ? prev : heldBefore;
  MapPiece* next = from ? from->GetNext(0) : nullptr;
  if (next) {
    traveler = SceneTraveler(next);
    p_SceneLast = next->FindEnd();
  } else if (heldBefore) {
    // The chain ended under the player: it stays at the end of the rail it ran off.
    engine::Log::Error("Generator: the track ended under the player");
    const TrackTraveler& rail = traveler.trackTraveler();
    const int railIndex = heldBefore->GetTrackIndex(rail.Path());
    traveler = railIndex < 0 ? SceneTraveler(heldBefore)
                             : SceneTraveler(heldBefore, railIndex, rail.curveIndex(), 1);
  }
  if (!invincible)
    if (auto& die = Hooks().Die) die(DeathType::wall, false);
}

void Generator::p_EnterPiece(EnvironmentController* env, MapPiece* piece) {
  GeneratorHooks& hooks = Hooks();
  const int run = p_RunCount;
  if (hooks.BlendTo && piece->track()) hooks.BlendTo(env, piece->track()->m_enviromnet.Get());

  if (piece == p_SceneTransitionFork && p_Tutorial) {
    if (hooks.SetShowTutorial) hooks.SetShowTutorial(false);
    p_Tutorial = false;
    _tutorialPosition = 0;
    if (hooks.EndTutorial) hooks.EndTutorial();
    if (!p_GeneratorActive || run != p_RunCount) return;
  }

  if (piece != p_SceneFirst && piece->prev() != p_SceneFirst) PopScenePiece(piece);
  // Any piece of the fork's branches builds the next scene; building replaces the fork.
  if (p_SceneTransitionFork && p_SceneTransitionFork->FindInPath(piece)) GenerateNextScene();
}

void Generator::GenerateNextScene() {
  GeneratorHooks& hooks = Hooks();
  SceneTraveler* traveler = hooks.PlayerTraveler ? hooks.PlayerTraveler() : nullptr;
  MapPiece* fork = p_SceneTransitionFork;
  MapPiece* piece = traveler ? traveler->current() : nullptr;
  if (!fork || !piece) return;

  // The signposts may not have been chosen yet when the fork's model lagged behind.
  if (p_ScenesChosenFor != fork) {
    if (!fork->trackModel()) fork->InstanciateTrackPiece();
    if (p_ScenesChosenFor != fork) ChoseNextScenes();
  }

  p_SceneLast = piece->FindEnd();
  if (p_SceneFirst) p_SceneFirst->Reposition();

  Scene* scene = p_NextScene0;
  if (fork->numExits() > 1) {
    for (int i = 0; i < fork->numExits(); ++i) {
      MapPiece* branch = fork->GetNext(i);
      if (branch == piece || branch->FindInPath(piece)) {
        scene = i == 0 ? p_NextScene0 : p_NextScene1;
        break;
      }
    }
  }
  GenerateScene(p_Playable(scene, "the next scene"));
}

void Generator::ChoseNextScenes() {
  p_NextScene0 = nullptr;
  p_NextScene0 = SelectNextScene();
  p_NextScene1 = SelectNextScene();
  auto& energy = Hooks().CurrentEnergy;
  if (energy && energy() < kPitstopEnergy && !CurrentSceneIs("Pitstop"))
    p_NextScene0 = GetSceneDef("Pitstop");
  p_ScenesChosenFor = p_SceneTransitionFork;
}

Scene* Generator::SelectNextScene() {
  p_ValidScenes.clear();
  if (m_SceneDefinitions) {
    const std::string_view forced = engine::EnumName(m_SkywispForceScene);
    const int level = PlayerLevel();
    for (Scene& scene : m_SceneDefinitions->m_scenes) {
      const bool candidate =
          m_SkywispAllowSceneForce
              ? engine::EqualsIgnoringAsciiCase(scene.m_name, forced)
              : m_WorldConfig.IsWorldEnabled(scene.m_WorldType) && level >= scene.m_startIndex &&
                    scene.m_startIndex > 0 && &scene != p_CurrentScene && &scene != p_NextScene0 &&
                    (scene.m_requiredUpgrade.empty() || IsWorldUnlocked(scene.m_name));
      if (candidate) p_ValidScenes.push_back(&scene);
    }
  }
  if (p_ValidScenes.empty()) {
    engine::Log::Error("Generator: no scene can be offered at the fork; offering \"Trainyard\"");
    return GetSceneDef("Trainyard");
  }
  return p_ValidScenes[size_t(engine::Random::Range(0, int(p_ValidScenes.size())))];
}

std::string Generator::p_SceneForceLabel() const {
  return "Scene Force: " + std::string(engine::EnumName(m_SkywispForceScene));
}

void Generator::_SceneForceToggle(bool state) {
  Skywisp::RemoveToggle(m_SkywispSceneToggleIndex);
  m_SkywispSceneToggleIndex = Skywisp::AddToggle(
      m_SkywispSceneToggleIndex, "Allow Scene Force", state,
      [this](bool s) { _SceneForceToggle(s); }, this);
  m_SkywispAllowSceneForce = state;
}

void Generator::_SceneForceCycle() {
  m_SkywispForceScene = NextForcedWorld(m_SkywispForceScene);
  Skywisp::RemoveFunction(m_SkywispSceneSelectIndex);
  m_SkywispSceneSelectIndex = Skywisp::AddFunction(
      m_SkywispSceneSelectIndex, p_SceneForceLabel(), [this] { _SceneForceCycle(); }, this);
}

ENGINE_REGISTER(Generator);
