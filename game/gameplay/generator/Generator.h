#pragma once
// Builds the run's track scene by scene ahead of the player and trims it
// behind: lays the first scene at the start of a run, moves the player along
// the chain every frame for the trolley's state, retires the piece behind the
// player, builds the next scene once the player has taken a branch of the fork
// that ends the current one, chooses the scenes the fork's signposts offer and
// instances models near the player. It owns every map piece it makes; spare
// ones wait in the piece pool.

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/gameplay/generator/GeneratorHooks.h"
#include "game/gameplay/level/LevelData.h"
#include "game/gameplay/level/Worlds.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/RandomField.h"
#include "game/gameplay/pool/Pool.h"

class Generator : public SingletonBehaviour<Generator> {
 public:
  static constexpr float MIN_POWERUP_TIME = 17;  // seconds between placed power-ups

  // Class-wide, for the current engine; cleared with it.
  static GeneratorHooks& Hooks();

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

  void StartGenerator(EnvironmentController* env);
  void StopGenerator();
  // The frame's step at the given speed; answers the distance moved.
  float UpdatePlayer(EnvironmentController* env, bool invincible, float pace);
  Scene* GetSceneDef(std::string_view name) const;
  // Called when a fork's model with signposts is instanced.
  void ChoseNextScenes();

  bool GeneratorActive() const { return p_GeneratorActive; }
  // Raised by every start and every stop: a step that sees it change knows
  // that the track it held is gone.
  int RunCount() const { return p_RunCount; }
  bool onTutorial() const { return p_Tutorial; }
  WorldsEnum CurrentWorld() const { return m_ActiveWorld; }
  const WorldsConfig& WorldConfig() const { return m_WorldConfig; }
  Scene* CurrentScene() const { return p_CurrentScene; }
  Scene* NextScene0() const { return p_NextScene0; }
  Scene* NextScene1() const { return p_NextScene1; }
  float powerupTime() const { return _powerupTime; }
  void powerupTime(float value) { _powerupTime = value; }
  int tutorialPosition() const { return _tutorialPosition; }
  void tutorialPosition(int value) { _tutorialPosition = value; }

  float challenge() const;
  bool summerPlaying() const { return CurrentSceneIs("Summer"); }
  bool isMine() const { return CurrentSceneIs("Mine"); }
  bool isIce() const { return CurrentSceneIs("Ice_Age"); }
  bool isPitstop() const { return CurrentSceneIs("Pitstop"); }
  SceneType sceneType() const {
    return p_CurrentScene ? p_CurrentScene->m_sceneType : SceneType::sky;
  }
  engine::Ref<engine::Material> Sign0Material() const;
  engine::Ref<engine::Material> Sign1Material() const;

  // The chain, for the parts that walk it.
  MapPiece* SceneFirst() const { return p_SceneFirst; }
  MapPiece* SceneLast() const { return p_SceneLast; }
  MapPiece* SceneTransitionFork() const { return p_SceneTransitionFork; }
  // Every map piece made so far, in the chain or in the pool.
  int PiecesMade() const { return int(p_MapPieces.size()); }

  // Chooses the kind of enemy trolley by challenge; made again at every allocation.
  RandomField& TrolleyRandomizer() { return m_TrolleyRandomizer; }

  // Authored.
  engine::Ref<SceneGroup> m_SceneDefinitions;
  WorldsConfig m_WorldConfig;
  engine::Ref<ObjectDefGroup> m_PelkObjectDefs;
  engine::Ref<PelkObjectDef> m_Coin;
  engine::Ref<PelkObjectDef> m_CoinX2;
  engine::Ref<PelkObjectDef> m_Wall;
  engine::Ref<PelkObjectDef> m_StartBanner;
  engine::Ref<PelkObjectDef> m_Icicle;
  engine::Ref<PelkObjectDef> m_Elcroco;
  engine::Ref<PelkObjectDef> m_Doncroco;
  engine::Ref<PelkObjectDef> m_Scylla;
  engine::Ref<PelkObjectDef> m_ElcrocoSurf;
  engine::Ref<PelkObjectDef> m_DoncrocoSurf;
  engine::Ref<PelkObjectDef> m_ScyllaSurf;
  engine::Ref<PelkObjectDef> m_PowerUpMysteryBox;
  engine::Ref<PelkObjectDef> m_PowerUpRocket;
  engine::Ref<PelkObjectDef> m_PowerUpKibToken;
  engine::Ref<PelkObjectDef> m_PowerUpKubToken;
  engine::Ref<PelkObjectDef> m_PowerUpKabToken;
  engine::Ref<PelkObjectDef> m_PowerUpCar1Token;
  engine::Ref<PelkObjectDef> m_PowerUpCar2Token;
  engine::Ref<PelkObjectDef> m_PowerUpCar3Token;
  engine::Ref<PelkObjectDef> m_PowerUpWitchToken;
  engine::Ref<PelkObjectDef> m_PowerUpWheelToken;
  engine::Ref<PelkObjectDef> m_PowerUpTrollJuice;
  engine::Ref<PelkObjectDef> m_PowerUpHelmet;
  engine::Ref<PelkObjectDef> m_PowerUpJumpWheels;
  engine::Ref<PelkObjectDef> m_PowerUpMagnet;
  engine::Ref<PelkObjectDef> m_Tutorial;
  engine::Ref<PelkObjectDef> m_TutorialHelmet;
  engine::Ref<engine::Transform> ActiveCrocoContainer;  // parent of the active enemies

  // Console state.
  int m_SkywispSceneToggleIndex = -1;
  bool m_SkywispAllowSceneForce = false;
  int m_SkywispSceneSelectIndex = -1;
  WorldsEnum m_SkywispForceScene = WorldsEnum::trainyard;

 private:
  void Allocate();
  void GenerateScene(Scene* scene);
  void GenerateNextScene();
  Scene* SelectNextScene();
  void PushScenePiece(Piece* piece, int exit);
  void PopScenePiece(MapPiece* active);
  void GenerateOrdered(Pieces& group);
  void GenerateRandom(Pieces& group);
  void GenerateShuffle(Pieces& group);
  void LogSceneChoice(const std::string&, const std::string&) {}
  void _SceneForceToggle(bool state);
  void _SceneForceCycle();
  // The pools and the enemy field behind the hooks.
  void p_InitPools();
  void p_MakeTrolleyRandomizer();
  void p_WarmTrackModels();
  engine::Ref<PelkObjectRuntime> p_PopFrom(const engine::Ref<PelkObjectDef>& def) const;

  // Steps of the frame and of a scene.
  void p_DeadEnd(SceneTraveler& traveler, MapPiece* prev, MapPiece* heldBefore, bool invincible);
  void p_EnterPiece(EnvironmentController* env, MapPiece* piece);
  void p_RetireBranch(MapPiece* branch);
  void p_FillValidSections(Scene& scene);
  void p_LayGroup(Pieces& group);
  Scene* p_Playable(Scene* scene, std::string_view what);
  bool CurrentSceneIs(std::string_view name) const;
  std::string p_SceneForceLabel() const;

  bool p_Allocated = false;
  bool p_Tutorial = false;
  bool p_GeneratorActive = false;
  WorldsEnum m_ActiveWorld = WorldsEnum::trainyard;
  std::deque<MapPiece> p_MapPieces;  // owns every piece made
  Pool<MapPiece> p_PiecesPool{0};
  std::vector<Section*> p_ValidSections;
  std::vector<Scene*> p_ValidScenes;
  MapPiece* p_SceneFirst = nullptr;
  MapPiece* p_SceneLast = nullptr;
  MapPiece* p_SceneTransitionFork = nullptr;
  // The fork whose signposts p_NextScene0 and p_NextScene1 were chosen for.
  MapPiece* p_ScenesChosenFor = nullptr;
  Scene* p_CurrentScene = nullptr;
  Scene* p_NextScene0 = nullptr;
  Scene* p_NextScene1 = nullptr;
  Piece* p_TransitionLeft = nullptr;
  Piece* p_TransitionRight = nullptr;
  Piece* p_TransitionStraight = nullptr;
  // Each scene's music, loaded with the scene, so that entering a scene reads no file.
  std::vector<std::pair<const Scene*, engine::Ref<engine::AudioClip>>> p_SceneMusic;
  MapPiece* p_prevMapPiece = nullptr;
  // A frame's step is cut into parts no longer than the shortest rail, so that
  // no part crosses a whole piece.
  float p_ShortestRail = 0;
  // Raised by every start and stop: a frame whose hooks restarted the run stops there.
  int p_RunCount = 0;
  float _powerupTime = 0;
  int _tutorialPosition = 0;
  RandomField m_TrolleyRandomizer;
};
