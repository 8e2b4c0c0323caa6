#pragma once
// The per-run player: the trolley's place on the track, its current movement
// state, its manoeuvres and the run's state. The generator has no frame step
// of its own; the run advances only from this controller's frame step, which
// runs while the controller is enabled:
//   1-2   the look-back end; last frame's lean undone
//   3     before the run starts (DoNothingState): only the projection, then 19
//   4-5   the manoeuvre timer (ram strike, landing) or the wait after a landing
//   6     the state's update moves the player
//   7-8   the distances; the speed handed to the scan
//   9-11  the rail scan, the buffered input, Landed back to None
//   12-13 placement of the trolley, the collision point and the camera target
//   14-17 the magnet and the collisions with this piece and the next
//   18    the run's timers
//   19-21 the bob, the two-wheel sparks, the play time
// Late in the frame the lean rolls the trolley and the character.
//
// The work is spread over files by concern: PlayerController.cpp (the frame,
// the scan, the placement), PlayerManoeuvres.cpp (switches, jumps, slams,
// rams, the lean), PlayerLifecycle.cpp (wake, reset, start, the character,
// the power-up stack, presentation), PlayerPickups.cpp (pickups, power-ups,
// gold), PlayerEnergy.cpp (energy, stops, timers), PlayerHits.cpp (hits
// and death) and PlayerWorlds.cpp (the summer and ice worlds, the tutorial's
// hooks).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "game/GameEnums.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/gameplay/character/CharacterController.h"
#include "game/gameplay/objects/PelkObjectDef.h"
#include "game/gameplay/player/TrolleyState.h"
#include "game/gameplay/traveller/SceneTraveler.h"

namespace engine {
class ParticleSystem;
}
class AudioCue;
class EnvironmentController;
class GameCam;
class GameHUD;
class GameOverPanel;
class ModelProxy;
class PelkObjectRuntime;

class PlayerController : public SingletonBehaviour<PlayerController> {
 public:
  enum class JumpState : int32_t {
    None = 0,
    JumpUp = 1,
    Slam = 2,
    JumpLeft = 3,
    JumpRight = 4,
    Return = 5,
    RammingLeft = 6,
    RammingRight = 7,
    Landed = 8,
  };
  // Height masks of the collisions: on the ground, in the air (a jump up, a
  // lane switch or a ram), ducked in a slam.
  static constexpr int kGroundMask = 7;
  static constexpr int kAirMask = 14;
  static constexpr int kSlamMask = 3;
  // The scan lists are made with room for this many rail points; the shipped
  // pieces have fewer rails, so a frame refills them without allocating.
  static constexpr size_t kScanCapacity = 8;
  // The start rockets are offered only below this run distance.
  static constexpr float kStartRocketsDistance = 500;

  enum class Input : int32_t { Left = 0, Right = 1, Up = 2, Down = 3, None = 4 };
  enum class JumpSide : int32_t { Left = 0, Right = 1 };
  enum class Inventory : int32_t {
    None = 0,
    StartRocket = 1,
    SuperStartRocket = 2,
    MiniRocket = 3,
    MCTroll = 4,
    Trollcopter = 5,
    Battery = 6,
    JumpWheels = 7,
    Helmet = 8,
    Magnet = 9,
    TrollJuice = 10,
  };

  // Engine callbacks.
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;

  // ---- Frame, scan and placement (PlayerController.cpp) ----
  void ScanTrack(float speed);
  void ProcessInput();
  void PositionTrolley();
  void HandleBob();
  void InitPosition();
  bool AnimIsPlaying(CharAnim anim) const;
  engine::Routine _LandingSparks();
  // Authoring aid: the scan points, the lane-switch targets, the collision
  // spheres and the primary projection.
  void DrawGizmos() const;

  // Properties.
  const std::shared_ptr<TrolleyState>& currentState() const { return _currentState; }
  void currentState(std::shared_ptr<TrolleyState> state) { _currentState = std::move(state); }
  const SceneTraveler& PrimaryProjection() const { return m_PrimaryProjection; }
  SceneTraveler playerTraveller() const { return m_playerTraveler; }
  engine::Vector3 Position() const { return m_playerTraveler.position(); }
  engine::Vector3 getPosition() const;
  engine::Vector3 TrueTrolleyPosition() const;
  engine::Vector3 TrolleyForward() const;
  engine::Vector3 getCoinPoint() const;
  engine::Vector3 getEffectPosition() const;
  engine::Ref<engine::Transform> getEffectTransform() const;
  EnvironmentController* environmentController() const { return m_EnviromentSettings.Get(); }
  JumpState CurrentJumpState() const { return _jumpState; }
  float CurrentJumpCoeficient() const;
  bool isJumping() const { return _jumpTimeRemaining > 0; }
  Side CurrentTiltSetting() const;
  float distance() const { return _distance; }
  void distance(float value) { _distance = value; }
  float TwoWheelDistance() const { return m_TwoWheelDistance; }
  void TwoWheelDistance(float value) { m_TwoWheelDistance = value; }
  std::string distanceAsDisplayString() const;
  std::string remainingFirst500() const;
  float ChallengeLevel() const { return _distance / 1000; }
  float PlayTime() const { return m_PlayTime; }
  const std::string& ReasonForRunEnd() const { return m_ReasonForRunEnd; }
  void ReasonForRunEnd(std::string value) { m_ReasonForRunEnd = std::move(value); }
  bool usedSaveMe() const { return _usedSaveMe; }
  void usedSaveMe(bool value) { _usedSaveMe = value; }
  bool hasJumpWheels() const { return _hasJumpWheels; }
  void hasJumpWheels(bool value) { _hasJumpWheels = value; }
  bool hasMagnet() const { return _hasMagnet; }
  void hasMagnet(bool value) { _hasMagnet = value; }
  int CurrentHealth() const { return _currentHealth; }
  float CurrentEnergy() const { return _currentEnergy; }
  int CurrentEnergyPercentage() const;
  float DistanceSinceLastHit() const { return _lastHitDist; }
  float LastHitChallenge() const { return _lastHitChallenge; }
  int gold() const { return _gold; }
  void gold(int value) { _gold = value; }
  int level() const { return _level; }
  void level(int value) { _level = value; }
  int ActivePowerupsUsed() const { return m_ActivePowerupsUsed; }
  void ActivePowerupsUsed(int value) { m_ActivePowerupsUsed = value; }
  int PassivePowerupsUsed() const { return m_PassivePowerupsUsed; }
  void PassivePowerupsUsed(int value) { m_PassivePowerupsUsed = value; }
  float PowerupDistance() const { return m_PowerupDistance; }
  void PowerupDistance(float value) { m_PowerupDistance = value; }

  // ---- Manoeuvres (PlayerManoeuvres.cpp) ----
  void ControlLeft() { _inputBuffer = Input::Left; }
  void ControlRight() { _inputBuffer = Input::Right; }
  void ControlUp() { _inputBuffer = Input::Up; }
  void ControlDown() { _inputBuffer = Input::Down; }
  void InputLeft();
  void InputRight();
  void InputUp();
  void InputDown();
  void Jump(JumpSide side);
  void JumpUp();
  void Slam();
  void Ram();
  void EndJumpNow();
  void Tilt(float tiltFactor);
  void ResetTilt() { _cartTilt = 0; }
  static float _Sign(float lValue);
  void SetTrolleyXRot(float) {}
  engine::Routine _RamJumpUpdate();
  void CancelRam();

  // ---- Run lifecycle (PlayerLifecycle.cpp) ----
  void ResetPlayer();
  void StartPlayer();
  void SetPlayerCharacter(std::function<void()> lCallback);
  void _LoadCharacter(const std::string& lCharacter,
                      const std::function<void(engine::Template*)>& lCallback);
  void ResetPowerupStack();
  void SetAnimationState(CharAnim anim, bool loop);
  void SetTrolleyVisible(bool visible);
  void SetParticles(bool enable);
  void SetCarParticles(bool enabled);
  void SetCopterParticles(bool enabled);
  void SetVisiblePowerupAnim(Inventory powerup, bool visible);
  void SetCheatInvincibility(bool val) { cheatInvincibility = val; }
  void SetCheatNoEnergyDrain(bool val) { cheatNoEnergyDrain = val; }

  // ---- Pickups, power-ups and gold (PlayerPickups.cpp) ----
  void ObjectCollide(PickupsEnum pickup);
  void UsePowerup(Inventory item, bool forFree);
  void AddGold(int inGold);
  void AddGoldRaw(int inGold);
  int TakeGold(int amount);
  // A coin sparkle at the coin point, travelling with the trolley.
  void PlayGoldEffect();

  // ---- Energy, stops and timed effects (PlayerEnergy.cpp) ----
  void DrainEnergy(float elapsedTime);
  void RegenEnergy(float elapsedTime);
  void GiveEnergy(float amount);
  void EnergyToMax();
  void EnergyDrop();
  void SlowToStop();
  void StopForPitstop();
  void HandleStop();
  void SpeedUpAndMove();
  void LeavePitStop();
  void ShowFullyRestedAnim();
  void UpdateTimers(float elapsedTime);
  void GiveInvulnerability(float time);
  // The look-back pose, at most once every VictoryPoseTime seconds.
  void TryVictoryPose();

  // ---- Hits and death (PlayerHits.cpp) ----
  // An obstacle or a hurting enemy: dizzy first, a helmet when hit again while dizzy.
  void TakeHit(DeathType deathType);
  // A train: always a helmet, and the dizziness cleared.
  void TakeHitTrain(DeathType deathType);
  // A wall: a helmet, and the trolley carried past it.
  void TakeHitWall();
  void Die(DeathType deathType, bool noSaveMe);

  // ---- World switches and tutorial hooks (PlayerWorlds.cpp) ----
  // Into or out of the surf world behind the black curtain.
  void SetSummerScene(bool summer);
  // Snow behind the trolley in the ice world, dust elsewhere.
  void SetIceScene(bool ice);
  // A new state of cloneFrom's class with all its fields; none for none.
  static void CloneState(const std::shared_ptr<TrolleyState>& cloneFrom,
                         std::shared_ptr<TrolleyState>& cloneTo);
  // A track object's tutorial animation text and message id; letter case is ignored.
  void TutorialCollide(const std::string& animation);
  void TutorialMessage(const std::string& locID);
  // Each ram of an enemy trolley in the tutorial.
  void TutorialRamResponse();
  void EndTutorial();
  void ResetTutorial() { _tutorialRamState = 0; }

  // ---- Fields ----
  std::shared_ptr<TrolleyState> _currentState;
  std::shared_ptr<TrolleyState> _preserveLastState;
  SceneTraveler m_playerTraveler;
  SceneTraveler m_playerForwardsTraveler;
  std::vector<SceneTraveler> m_planeScanPoints;
  std::vector<SceneTraveler> m_forwardScanPoints;
  SceneTraveler m_PrimaryProjection;
  SceneTraveler m_jumpLeftPoint;
  SceneTraveler m_jumpRightPoint;
  JumpState _jumpState = JumpState::None;
  float _jumpTimeRemaining = 0;
  float _currentJumpLength = 1;
  float _endActionWait = 0.25f;
  int _tutorialRamState = 0;
  bool _lookingBack = false;
  engine::Vector3 _jumpOffset = engine::Vector3::Zero();
  engine::Ref<engine::SceneObject> m_TrolleyModel;
  engine::Vector3 _collisionPoint = engine::Vector3::Zero();
  int _heightMask = kGroundMask;
  engine::AnimationCurve _jumpCurve;
  engine::AnimationCurve _duckCurve;
  engine::AnimationCurve _ramCurve;
  Input _inputBuffer = Input::None;
  engine::Ref<AudioCue> _audioRam;
  engine::Ref<AudioCue> _audioRamDestroy;
  engine::Ref<PelkObjectRuntime> m_RamTarget;
  engine::Vector3 _initCharPos = engine::Vector3::Zero();
  engine::Ref<CharacterController> m_CurrentChar;
  bool _isInvincible = false;
  bool _inPitstop = false;
  bool _inSummer = false;
  bool _inIceWorld = false;
  bool _hasJumpWheels = false;
  bool _hasMagnet = false;
  bool _usedSaveMe = false;
  int _currentHealth = 1;
  float _currentEnergy = 0;
  float _desiredTilt = 0;
  float _cartTilt = 0;
  float _invulnerabilityTime = 0;
  float _jumpWheelsTime = 0;
  float _magnetTime = 0;
  float _lastHitDist = 0;
  float _lastHitChallenge = 0;
  float _victoryPoseTimer = 0;
  int _carsUsedThisRun = 0;
  int _rocketsUsedThisRun = 0;
  int _helisUsedThisRun = 0;
  int _restGold = 0;
  int _goldCarry = 0;
  float m_PlayTime = 0;
  float _hitInvunerableTime = 0;
  float _vunerableOnHitTime = 0;
  engine::Ref<engine::SceneObject> m_LandingSparks;
  engine::Ref<engine::Transform> m_Trolley;
  engine::Ref<engine::Transform> m_LeftTiltAnchor;
  engine::Ref<engine::Transform> m_RightTiltAnchor;
  engine::Ref<engine::Transform> m_TiltTransform;
  engine::Ref<ModelProxy> m_TrolleyProxy;
  engine::Ref<engine::SceneObject> m_EffectPoint;
  engine::Ref<engine::SceneObject> m_CoinPoint;
  engine::Ref<engine::Template> m_CoinEffect;
  engine::Ref<EnvironmentController> m_EnviromentSettings;
  engine::Ref<GameCam> m_CameraController;
  engine::Ref<engine::Transform> m_CharacterAnchor;
  engine::Ref<GameHUD> m_HUD;
  engine::Ref<GameOverPanel> m_GOPanel;
  engine::Ref<engine::Transform> m_CharParent;
  engine::Ref<engine::SceneObject> m_RocketAnim;
  engine::Ref<engine::SceneObject> m_MiniRocketAnim;
  engine::Ref<engine::SceneObject> m_SuperRocketAnim;
  engine::Ref<engine::SceneObject> m_SweatAnim;
  engine::Ref<engine::SceneObject> m_MagnetSparks;
  engine::Ref<engine::SceneObject> m_HeadStars;
  engine::Ref<engine::ParticleSystem> m_DustParticles;
  engine::Ref<engine::Template> m_Explosion;
  engine::Ref<engine::SceneObject> m_ExplosionPoint;
  engine::Ref<engine::ParticleSystem> m_SnowParticles;
  engine::Ref<engine::ParticleSystem> m_CarParticles1;
  engine::Ref<engine::ParticleSystem> m_CarParticles2;
  engine::Ref<engine::ParticleSystem> m_CopterParticles1;
  engine::Ref<engine::ParticleSystem> m_CopterParticles2;
  engine::Ref<engine::SceneObject> m_HelmAnim;
  bool cheatInvincibility = false;
  bool cheatNoEnergyDrain = false;
  bool m_superRocketActive = false;
  std::string m_ReasonForRunEnd;
  int _gold = 0;
  int _level = 0;
  int m_ActivePowerupsUsed = 0;
  int m_PassivePowerupsUsed = 0;
  float _distance = 0;
  float m_TwoWheelDistance = 0;
  float m_PowerupDistance = 0;

 private:
  // The run around the player: the generator's player hooks.
  void p_ConnectGenerator();
  void p_DisconnectGenerator();
  // Replaces the current state by a new one and starts it.
  void p_EnterState(std::shared_ptr<TrolleyState> state);
  // True once Die has run in this frame: the rest of the frame leaves the run alone.
  bool p_DiedThisFrame() const;

  // The summer curtain's work once black (PlayerWorlds.cpp).
  void p_EnterSummer();
  void p_LeaveSummer();
  engine::Ref<GameHUD> p_HUD() const;

  // Steps shared by the hits (PlayerHits.cpp).
  void p_OfferNoDamageDistance();
  bool p_Protected() const;
  void p_LoseHelmet();
  void p_Explosion();
  void p_TellHealth();
  void p_LastHit();
  // The character out of sight for this frame during one half of every quarter second.
  void p_Blink(float time);

  // Steps of the frame (PlayerController.cpp).
  void p_EndLookBack();
  void p_UndoLean();
  // The current state's animation again, looped or once as the state says.
  void p_PlayStateAnimation();
  void p_ManoeuvreTimer(float dt);
  void p_EndActionWait(float dt);
  void p_CountDistance(float moved);
  // The magnet and the collisions with this piece and the next.
  void p_Contacts();
  void p_CollideWith(MapPiece& piece);
  // The bob, the two-wheel sparks and the play time.
  void p_FrameEnd(float dt);
  // The nearest rail points 2 to 5 units away on either side; a side whose best
  // distance starts at 0 keeps its target.
  void p_SelectTargets(const std::vector<SceneTraveler>& points, const SceneTraveler& from,
                       float bestLeft, float bestRight);
  void p_PositionTrolley(float dt);
  // The primary projection, from this frame's plane scan when the player is
  // still where it was made.
  SceneTraveler p_ProjectOntoPrimaryCurve();

  // Where this frame's plane scan was made; fresh until the projection reads it.
  struct PlaneScan {
    SceneTraveler from;
    int resets = 0;
    bool fresh = false;
  };
  PlaneScan p_PlaneScan;

  int64_t p_DeathFrame = -1;
  // Raised by every reset; a frame whose step restarted the run stops its collisions.
  int p_ResetCount = 0;
  // The last whole metre shown on the HUD.
  int64_t p_MetersShown = -1;
  // The last world position read from the ram target.
  engine::Vector3 p_RamTargetPosition = engine::Vector3::Zero();
  bool p_HasRamTargetPosition = false;
};

ENGINE_ENUM_NAMES(PlayerController::JumpState, {PlayerController::JumpState::None, "None"},
                  {PlayerController::JumpState::JumpUp, "JumpUp"},
                  {PlayerController::JumpState::Slam, "Slam"},
                  {PlayerController::JumpState::JumpLeft, "JumpLeft"},
                  {PlayerController::JumpState::JumpRight, "JumpRight"},
                  {PlayerController::JumpState::Return, "Return"},
                  {PlayerController::JumpState::RammingLeft, "RammingLeft"},
                  {PlayerController::JumpState::RammingRight, "RammingRight"},
                  {PlayerController::JumpState::Landed, "Landed"});
