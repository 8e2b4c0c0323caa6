/*
 * Drives the player's trolley frame by frame. Update lets the current state run, scans the rails
 * for jump targets, handles the buffered input, places trolley, camera and collision point, and
 * then tests contacts; each step uses what the earlier ones left, so their order matters.
 * LateUpdate adds the lean on top, and the next Update takes it off before anything else. Several
 * steps can end the run, which is why Update leaves as soon as p_DiedThisFrame answers true. The
 * generator and the audio reach the controller through hooks that p_ConnectGenerator installs.
 */
#include "game/gameplay/player/PlayerController.h"

#include "game/gameplay/player/CatalogueValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/audio/AudioCue.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/environment/EnvironmentController.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/map/MapPiece.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/traveller/Sphere.h"
#include "game/profile/trolley/ModelProxy.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/hud/GameHUD.h"

// Runs after the input and the HUD, whose classes take lower orders.
ENGINE_REGISTER_ORDER(PlayerController, 0);

using engine::Quaternion;
using engine::Vector3;

namespace {

// The look-ahead covers the distance a lane switch takes.
constexpr float kLookAheadTime = Constants::JumpTime;
// Squared once, to compare with squared distances without taking a root.
constexpr float kMinJumpSqr = Constants::MinJumpDistnace * Constants::MinJumpDistnace;
constexpr float kMaxJumpSqr = Constants::MaxJumpDistnace * Constants::MaxJumpDistnace;
// Remaining ram time at which the rammed trolley is struck.
constexpr float kRamStrikeTime = 0.2f;
// Waits after a landing before the state's animation comes back.
constexpr float kSwitchLandWait = 0.4f;
constexpr float kSlamDropSpeed = 50;  // units per second
constexpr float kSideSphereOffset = 2;
constexpr float kLandingSparksTime = 0.25f;  // seconds of game time
constexpr int kMagnetMask = int(HeightFlags::magnet);
const Vector3 kStartCameraOffset{0, Constants::CameraOffsetY, 12.25f};
constexpr float kStartFov = 60;
// From a rail's direction to its left.
const Quaternion kLeftTurn = Quaternion::AngleAxis(-90, Vector3::Up());

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The generator's player-traveller hook, as a named type so that the
// controller can tell its own hooks from another's when it goes.
struct PlayerTravelerHook {
  engine::Ref<PlayerController> self;
  // Only compared with another address, never followed.
  const PlayerController* owner;
  SceneTraveler* operator()() const { return self ? &self->m_playerTraveler : nullptr; }
};

// The audio's victory-pose hook, named for the same reason.
struct VictoryPoseHook {
  engine::Ref<PlayerController> self;
  const PlayerController* owner;
  void operator()() const {
    if (self) self->TryVictoryPose();
  }
};

// The same place on the same curve of the same piece.
bool SameSpot(const SceneTraveler& a, const SceneTraveler& b) {
  const TrackTraveler& x = a.trackTraveler();
  const TrackTraveler& y = b.trackTraveler();
  // Exact comparison is intended: the slightest move must count as another spot.
  return a.current() == b.current() && x.Path() == y.Path() && x.curveIndex() == y.curveIndex() &&
         x.curve() == y.curve() && x.curveDistance() == y.curveDistance();
}

// Shows or hides an object, touching it only when its state differs.
void Show(const engine::Ref<engine::Transform>& anchor, bool visible) {
  if (!anchor) return;
  engine::SceneObject& object = anchor->Owner();
  if (object.ActiveSelf() != visible) object.SetActive(visible);
}

}  // namespace

void PlayerController::Fields(engine::FieldVisitor& v) {
  v.Field("_jumpCurve", _jumpCurve);
  v.Field("_duckCurve", _duckCurve);
  v.Field("_ramCurve", _ramCurve);
  v.Field("_audioRam", _audioRam);
  v.Field("_audioRamDestroy", _audioRamDestroy);
  v.Field("m_Trolley", m_Trolley);
  v.Field("m_LeftTiltAnchor", m_LeftTiltAnchor);
  v.Field("m_RightTiltAnchor", m_RightTiltAnchor);
  v.Field("m_TiltTransform", m_TiltTransform);
  v.Field("m_TrolleyProxy", m_TrolleyProxy);
  v.Field("m_EffectPoint", m_EffectPoint);
  v.Field("m_CoinPoint", m_CoinPoint);
  v.Field("m_CoinEffect", m_CoinEffect);
  v.Field("m_EnviromentSettings", m_EnviromentSettings);
  v.Field("m_CameraController", m_CameraController);
  v.Field("m_CharacterAnchor", m_CharacterAnchor);
  v.Field("m_HUD", m_HUD);
  v.Field("m_GOPanel", m_GOPanel);
  v.Field("m_CharParent", m_CharParent);
  v.Field("m_RocketAnim", m_RocketAnim);
  v.Field("m_MiniRocketAnim", m_MiniRocketAnim);
  v.Field("m_SuperRocketAnim", m_SuperRocketAnim);
  v.Field("m_SweatAnim", m_SweatAnim);
  v.Field("m_MagnetSparks", m_MagnetSparks);
  v.Field("m_HeadStars", m_HeadStars);
  v.Field("m_DustParticles", m_DustParticles);
  v.Field("m_Explosion", m_Explosion);
  v.Field("m_ExplosionPoint", m_ExplosionPoint);
  v.Field("m_SnowParticles", m_SnowParticles);
  v.Field("m_CarParticles1", m_CarParticles1);
  v.Field("m_CarParticles2", m_CarParticles2);
  v.Field("m_CopterParticles1", m_CopterParticles1);
  v.Field("m_CopterParticles2", m_CopterParticles2);
  v.Field("m_HelmAnim", m_HelmAnim);
}

// ---- The generator's and the audio's hooks ----

void PlayerController::p_ConnectGenerator() {
  engine::Ref<PlayerController> self(this);
  if (!(Instance() == self)) return;  // a second controller leaves the run's player alone
  GeneratorHooks& hooks = Generator::Hooks();
  hooks.PlayerTraveler = PlayerTravelerHook{self, this};
  // The hooks hold a Ref and test it on each call, so one that outlives the controller does
  // nothing or answers 0 or false.
  hooks.ResetPlayer = [self] {
    if (self) self->ResetPlayer();
  };
  hooks.InitPosition = [self] {
    if (self) self->InitPosition();
  };
  hooks.GetLevel = [self] { return self ? self->_level : 0; };
  hooks.SetLevel = [self](int level) {
    if (self) self->_level = level;
  };
  hooks.Distance = [self] { return self ? self->_distance : 0.0f; };
  hooks.SuperRocketActive = [self] { return self && self->m_superRocketActive; };
  hooks.CurrentEnergy = [self] { return self ? self->_currentEnergy : 0.0f; };
  hooks.Die = [self](DeathType deathType, bool noSaveMe) {
    if (self) self->Die(deathType, noSaveMe);
  };
  hooks.SetIceScene = [self](bool ice) {
    if (self) self->SetIceScene(ice);
  };
  hooks.EndTutorial = [self] {
    if (self) self->EndTutorial();
  };
  AudioHooks::TryVictoryPose = VictoryPoseHook{self, this};
}

void PlayerController::p_DisconnectGenerator() {
  GeneratorHooks& hooks = Generator::Hooks();
  // target() is null for an empty hook or one of another type. This hook answers for the whole
  // generator set, since p_ConnectGenerator installs them together.
  const PlayerTravelerHook* mine = hooks.PlayerTraveler.target<PlayerTravelerHook>();
  if (!mine || mine->owner != this) return;  // another controller took them over
  hooks.PlayerTraveler = nullptr;
  hooks.ResetPlayer = nullptr;
  hooks.InitPosition = nullptr;
  hooks.GetLevel = nullptr;
  hooks.SetLevel = nullptr;
  hooks.Distance = nullptr;
  hooks.SuperRocketActive = nullptr;
  hooks.CurrentEnergy = nullptr;
  hooks.Die = nullptr;
  hooks.SetIceScene = nullptr;
  hooks.EndTutorial = nullptr;
  // The audio hook is held elsewhere and may have been replaced separately, so its owner is
  // checked on its own.
  const VictoryPoseHook* pose = AudioHooks::TryVictoryPose.target<VictoryPoseHook>();
  if (pose && pose->owner == this) AudioHooks::TryVictoryPose = nullptr;
}

void PlayerController::OnDestroy() {
  p_DisconnectGenerator();
}

// ---- The frame ----

void PlayerController::Update() {
  const float dt = engine::Time::DeltaTime();
  // Held for the whole frame: a state may be replaced while it runs.
  const std::shared_ptr<TrolleyState> state = _currentState;

  p_EndLookBack();
  // The lean is a rotation added to the current transform, so without this the leans of successive
  // frames would add up.
  p_UndoLean();
  // Without a running state there is no movement, input, contact or timer; only the projection and
  // the frame's end are kept up.
  if (!state || state->family() == TrolleyState::Family::Nothing) {
    if (m_playerTraveler.IsValid())
      m_PrimaryProjection = m_playerTraveler.ProjectOntoPrimaryCurve();
    p_FrameEnd(dt);
    return;
  }

  // Either the manoeuvre or the wait after it runs, not both: the frame that lands sets the wait,
  // and the next one begins to count it down.
  if (_jumpTimeRemaining > 0)
    p_ManoeuvreTimer(dt);
  else
    p_EndActionWait(dt);
  // The ram strike inside the manoeuvre timer can end the run.
  if (p_DiedThisFrame()) return;

  const float moved = state->Update(dt, _isInvincible || cheatInvincibility);
  if (p_DiedThisFrame()) return;
  // Distance covered in the tutorial is not counted.
  if (!Generator::Instance() || !Generator::Instance()->onTutorial()) p_CountDistance(moved);

  // A frame of no duration gives speed 0, and so no look-ahead, rather than a division by zero.
  const float speed = dt != 0 ? moved / dt : 0;
  // Before the input, so that the jump targets belong to the place the player has just reached.
  ScanTrack(speed);
  ProcessInput();
  if (p_DiedThisFrame()) return;
  // Landed is set by the manoeuvre timer earlier in the same frame, so the state's update and the
  // input get to see it for one frame before it goes back to None.
  if (_jumpState == JumpState::Landed) _jumpState = JumpState::None;

  if (m_playerTraveler.IsValid()) {
    // Sets _collisionPoint, which the contacts below test.
    p_PositionTrolley(dt);
    m_PrimaryProjection = p_ProjectOntoPrimaryCurve();
    p_Contacts();
    if (p_DiedThisFrame()) return;
  }
  UpdateTimers(dt);
  if (p_DiedThisFrame()) return;
  p_FrameEnd(dt);
}

void PlayerController::p_EndLookBack() {
  if (_lookingBack && !AnimIsPlaying(CharAnim::lookback)) {
    _lookingBack = false;
    p_PlayStateAnimation();
  }
}

void PlayerController::p_UndoLean() {
  if (m_TiltTransform) {
    // A frame without a lean left the tilter in place: its world values stand.
    const Vector3& at = m_TiltTransform->LocalPosition();
    const Quaternion& turn = m_TiltTransform->LocalRotation();
    if (at.x != 0 || at.y != 0 || at.z != 0) m_TiltTransform->SetLocalPosition(Vector3::Zero());
    if (turn.x != 0 || turn.y != 0 || turn.z != 0 || turn.w != 1)
      m_TiltTransform->SetLocalRotation(Quaternion::Identity());
  }
  // LateUpdate turns the character separately from the tilter, so it has to be straightened
  // separately as well.
  if (m_CurrentChar) m_CurrentChar->GetTransform().SetRotation(Quaternion::Identity());
}

void PlayerController::p_PlayStateAnimation() {
  if (!m_CurrentChar || !_currentState) return;
  if (_currentState->loopingAnim)
    m_CurrentChar->PlayLooped(_currentState->stateAnimation, _currentHealth);
  else
    m_CurrentChar->Play(_currentState->stateAnimation, _currentHealth);
}

void PlayerController::p_ManoeuvreTimer(float dt) {
  // The old value is kept to notice the frame that passes the strike time. Going from 0.21 to 0.19
  // strikes; the next frame starts at 0.19 and does not strike again, while one long frame from
  // 0.25 to below 0 still does.
  const float old = _jumpTimeRemaining;
  _jumpTimeRemaining = old - dt;
  const bool ramming =
      _jumpState == JumpState::RammingLeft || _jumpState == JumpState::RammingRight;
  // At or below the strike time: a frame may end exactly on it.
  if (ramming && old > kRamStrikeTime && _jumpTimeRemaining <= kRamStrikeTime && m_RamTarget) {
    m_RamTarget->RammedByPlayer();
    if (p_DiedThisFrame()) return;
  }
  // Exactly 0 means that no manoeuvre is running, so an overshoot is cut off.
  if (_jumpTimeRemaining < 0) _jumpTimeRemaining = 0;
  if (_jumpTimeRemaining != 0) return;

  // After a slam, or with _inSummer set, the state's animation returns at once; a lane switch
  // waits 0.4 s and the other manoeuvres wait LandTime.
  if (_jumpState == JumpState::Slam || _inSummer) {
    _endActionWait = 0;
    p_PlayStateAnimation();
  } else if (_jumpState == JumpState::JumpLeft || _jumpState == JumpState::JumpRight) {
    _endActionWait = kSwitchLandWait;
  } else {
    _endActionWait = Constants::LandTime;
  }
  if (engine::Ref<AudioManager> audio = AudioManager::Instance())
    audio->PlayCue(AudioCueName::land, false);
  // From here on the trolley meets objects at ground height again, whatever mask the manoeuvre had
  // set.
  _heightMask = kGroundMask;
  _jumpState = JumpState::Landed;
  StartRoutine("_LandingSparks", _LandingSparks());
}

void PlayerController::p_EndActionWait(float dt) {
  // 0 stands for no wait as well as for a finished one, so the animation is started in the single
  // frame that reaches 0 and not in those after it.
  if (_endActionWait <= 0) return;
  _endActionWait -= dt;
  if (_endActionWait < 0) _endActionWait = 0;
  if (_endActionWait == 0) p_PlayStateAnimation();
}

void PlayerController::p_CountDistance(float moved) {
  const float old = _distance;
  _distance = old + moved;
  if (_cartTilt > Constants::TiltSparksMin || _cartTilt < -Constants::TiltSparksMin)
    m_TwoWheelDistance += moved;
  // True only in the frame that crosses the distance, so the stack is reset once per crossing.
  if (old < kStartRocketsDistance && _distance >= kStartRocketsDistance) ResetPowerupStack();
  if (_currentState && _currentState->IsPowerup()) m_PowerupDistance += moved;

  int whole = 0;
  // The display is touched only when the whole metre changes: going from 12.3 to 12.9 leaves it
  // alone, and 13.1 updates it. A distance that is not finite is not shown.
  if (m_HUD && WholeCatalogueValue(std::floor(double(_distance)), whole) &&
      whole != p_MetersShown) {
    p_MetersShown = whole;
    m_HUD->SetMeters(distanceAsDisplayString());
  }
}

void PlayerController::p_Contacts() {
  MapPiece* piece = m_playerTraveler.current();
  if (!piece) return;
  // The spheres can reach over the joint between pieces, so the following piece is tested as well.
  MapPiece* next = piece->GetNext(0);
  // The pull comes before the contacts, so an object drawn in this frame is tested at its new
  // place.
  if (_hasMagnet) {
    const Sphere magnet(_collisionPoint, Constants::PlayerMagnetCollisionRadius);
    piece->MagnetizeObjects(magnet, kMagnetMask);
    if (next) next->MagnetizeObjects(magnet, kMagnetMask);
  }
  // A tutorial restart inside a collision retires the pieces held here.
  const int resets = p_ResetCount;
  // Either condition means the piece pointers above may no longer be used.
  const auto stop = [&] { return p_DiedThisFrame() || p_ResetCount != resets; };
  p_CollideWith(*piece);
  if (stop()) return;
  if (next) p_CollideWith(*next);
}

void PlayerController::p_CollideWith(MapPiece& piece) {
  const int resets = p_ResetCount;
  piece.CollideAgainstObjects(Sphere(_collisionPoint, Constants::PlayerCollisionRadius),
                              _heightMask, true);
  // The first sphere may have ended or reset the run, and then the piece must not be touched
  // again.
  if (p_DiedThisFrame() || p_ResetCount != resets) return;
  float side = 0;
  if (_cartTilt > Constants::TiltSparksMin)
    side = kSideSphereOffset;
  else if (_cartTilt < -Constants::TiltSparksMin)
    side = -kSideSphereOffset;
  if (side == 0) return;
  // A leaning trolley gets a second sphere 2 units towards the lean, positive tilt being right. It
  // passes false where the first one passes true: it gathers what lies beside the rail but leaves
  // hurting objects and walls alone.
  const Vector3 centre = _collisionPoint + GetTransform().Right() * side;
  piece.CollideAgainstObjects(Sphere(centre, Constants::PlayerCollisionRadius), _heightMask, false);
}

void PlayerController::p_FrameEnd(float dt) {
  HandleBob();
  // During a manoeuvre both anchors stay hidden, even if the tilt is kept. LateUpdate reads their
  // positions whether they are shown or not.
  const bool onGround = _jumpState == JumpState::None;
  const bool right = onGround && _cartTilt > Constants::TiltSparksMin;
  const bool left = onGround && _cartTilt < -Constants::TiltSparksMin;
  Show(m_RightTiltAnchor, right);
  Show(m_LeftTiltAnchor, left);
  m_PlayTime += dt;
}

void PlayerController::LateUpdate() {
  if (p_DiedThisFrame()) return;
  // Cleared for good and not just for this call, so the next Update sees no tilt either.
  if (!_currentState || !_currentState->canLean) _cartTilt = 0;
  if (!m_TiltTransform || !m_CurrentChar || !m_LeftTiltAnchor || !m_RightTiltAnchor ||
      _cartTilt == 0)
    return;
  // A negative tilt turns about the left anchor and a positive one about the right, so the anchor
  // on the side of the lean stays in place while the rest rises around it.
  const Vector3 pivot = (_cartTilt < 0 ? m_LeftTiltAnchor : m_RightTiltAnchor)->Position();
  const Vector3 axis = GetTransform().Forward();
  const float degrees = _cartTilt * Constants::TiltDegrees;
  m_TiltTransform->RotateAround(pivot, axis, degrees);
  // Same pivot, axis and angle as the tilter, so that the character stays in the trolley.
  m_CurrentChar->GetTransform().RotateAround(pivot, axis, degrees);
}

// ---- The rail scan ----

void PlayerController::ScanTrack(float speed) {
  MapPiece* piece = m_playerTraveler.current();
  m_planeScanPoints.clear();
  if (piece)
    piece->ScanPlaneIntersectionPoints(m_playerTraveler.localPosition(),
                                       m_playerTraveler.localScanTangent(), m_planeScanPoints);
  // Records the place and the reset count of this scan, so that p_ProjectOntoPrimaryCurve can tell
  // whether its points may be used again.
  p_PlaneScan = {m_playerTraveler, p_ResetCount, true};

  // With a speed of 20, for example, a switch of 0.5 s would look 10 units ahead.
  const float lookAhead = speed * kLookAheadTime;
  m_playerForwardsTraveler = m_playerTraveler;
  m_playerForwardsTraveler.Advance(lookAhead);
  MapPiece* ahead = m_playerForwardsTraveler.current();
  // Emptied before the test, so that a track that disables forward jumping leaves no points of an
  // earlier frame behind.
  m_forwardScanPoints.clear();
  if (ahead && !(piece && piece->track() && piece->track()->disableForwardJumping))
    ahead->ScanPlaneIntersectionPoints(m_playerForwardsTraveler.localPosition(),
                                       m_playerForwardsTraveler.localScanTangent(),
                                       m_forwardScanPoints);

  m_jumpLeftPoint = SceneTraveler();
  m_jumpRightPoint = SceneTraveler();
  constexpr float kFar = std::numeric_limits<float>::max();
  // Rails level with the player are tried first, with no distance to beat.
  p_SelectTargets(m_planeScanPoints, m_playerTraveler, kFar, kFar);
  if (!ahead) return;
  const bool hadLeft = m_jumpLeftPoint.IsValid();
  const bool hadRight = m_jumpRightPoint.IsValid();
  if (hadLeft && hadRight) return;  // no point ahead can beat a distance of 0
  // A side that already has a target starts from a best of 0. No squared distance is below 0, so
  // points ahead can fill only the side that is still empty.
  p_SelectTargets(m_forwardScanPoints, m_playerForwardsTraveler, hadLeft ? 0 : kFar,
                  hadRight ? 0 : kFar);
  // Look-ahead winners go back level with the player, along their own rails.
  if (!hadLeft && m_jumpLeftPoint.IsValid()) m_jumpLeftPoint.Advance(-lookAhead);
  // The point was found lookAhead further on, and jumping straight to it would carry the player
  // forward by that much.
  if (!hadRight && m_jumpRightPoint.IsValid()) m_jumpRightPoint.Advance(-lookAhead);
}

SceneTraveler PlayerController::p_ProjectOntoPrimaryCurve() {
  // The plane scan of this frame crossed the same rails from the same place,
  // unless a manoeuvre or a reset moved the player since.
  const bool fresh = p_PlaneScan.fresh && p_PlaneScan.resets == p_ResetCount &&
                     SameSpot(p_PlaneScan.from, m_playerTraveler);
  // Each scan serves one projection at most; a second call without a new scan takes the full way.
  p_PlaneScan.fresh = false;
  if (!fresh) return m_playerTraveler.ProjectOntoPrimaryCurve();
  const SceneTraveler* chosen = SceneTraveler::PrimaryAmong(m_planeScanPoints);
  // When no point qualifies, the player's own place serves as its projection.
  return chosen ? *chosen : m_playerTraveler;
}

void PlayerController::p_SelectTargets(const std::vector<SceneTraveler>& points,
                                       const SceneTraveler& from, float bestLeft, float bestRight) {
  const Vector3 p = from.position();
  const Vector3 left = kLeftTurn * from.tangent();
  for (const SceneTraveler& point : points) {
    // Points from the candidate to the player, so a positive product with left means that the
    // player is on its left and the candidate lies to the right. On a rail along +z, left is −x: a
    // candidate at x = 3 gives d.x = −3 and a product of 3, hence a right target.
    const Vector3 d = p - point.position();
    const float q = d.SqrMagnitude();
    // The lower limit also drops the rail the player is on, which the scan crosses at a distance
    // near 0.
    if (q < kMinJumpSqr || q > kMaxJumpSqr) continue;
    if (Vector3::Dot(left, d) > 0) {
      // The nearest candidate of each side wins, and between equal ones the first is kept.
      if (q < bestRight) {
        bestRight = q;
        m_jumpRightPoint = point;
      }
    } else if (q < bestLeft) {
      bestLeft = q;
      m_jumpLeftPoint = point;
    }
  }
}

void PlayerController::ProcessInput() {
  switch (_inputBuffer) {
    case Input::Left:
      InputLeft();
      break;
    case Input::Right:
      InputRight();
      break;
    case Input::Up:
      InputUp();
      break;
    case Input::Down:
      InputDown();
      break;
    case Input::None:
      break;
  }
}

// ---- Authoring aid ----

void PlayerController::DrawGizmos() const {
  using engine::Color;
  using engine::DebugDraw;
  constexpr float kPointRadius = 0.5f;
  for (const SceneTraveler& point : m_planeScanPoints)
    DebugDraw::SolidSphere(point.position(), kPointRadius, Color::Red());
  for (const SceneTraveler& point : m_forwardScanPoints)
    DebugDraw::SolidSphere(point.position(), kPointRadius, Color::Green());
  for (const SceneTraveler* target : {&m_jumpLeftPoint, &m_jumpRightPoint})
    if (target->IsValid())
      DebugDraw::SolidSphere(target->position(), kPointRadius, Color::Magenta());
  DebugDraw::WireSphere(_collisionPoint, Constants::PlayerCollisionRadius, Color::Magenta());
  if (_cartTilt > Constants::TiltSparksMin)
    DebugDraw::WireSphere(_collisionPoint + GetTransform().Right() * kSideSphereOffset,
                          Constants::PlayerCollisionRadius, Color::Green());
  else if (_cartTilt < -Constants::TiltSparksMin)
    DebugDraw::WireSphere(_collisionPoint - GetTransform().Right() * kSideSphereOffset,
                          Constants::PlayerCollisionRadius, Color::Yellow());
  const Vector3 projection = m_PrimaryProjection.position();
  const Vector3 player = m_playerTraveler.position();
  // When the player is already on the primary curve the two places coincide and there is nothing
  // to draw.
  if (m_PrimaryProjection.IsValid() && projection != player) {
    DebugDraw::Line(projection, player, Color::White());
    DebugDraw::WireBox(projection, Vector3(0.5f, 0.5f, 0.5f), Color::White());
  }
}

// ---- Placement ----

void PlayerController::PositionTrolley() {
  p_PositionTrolley(engine::Time::DeltaTime());
}

void PlayerController::p_PositionTrolley(float dt) {
  if (!m_playerTraveler.IsValid()) return;
  // The camera looks along the rail unless the track fixes its direction.
  const Quaternion facing = m_playerTraveler.rotation();
  const Track* track = m_playerTraveler.current()->track();
  // Only the controller's own object and the camera take this rotation. The trolley gets facing
  // below, so it still follows its rail where the camera direction is fixed.
  const Quaternion r =
      track && track->fixedCameraDirection ? m_playerTraveler.cameraRotation() : facing;
  GetTransform().SetPositionAndRotation(m_playerTraveler.position(), r);
  const Vector3 pos = GetTransform().Position();
  const Vector3 up = GetTransform().Up();
  // The part of the manoeuvre still to come: 1 at its start, 0 at its end and when none is
  // running. 1 - t is therefore the progress.
  const float t = CurrentJumpCoeficient();

  Vector3 root;
  Vector3 camera;
  if (_jumpState == JumpState::RammingLeft || _jumpState == JumpState::RammingRight) {
    // The rammed trolley may be gone before the strike: its last place stands.
    if (m_RamTarget) {
      p_RamTargetPosition = m_RamTarget->GetTransform().Position();
      p_HasRamTargetPosition = true;
    }
    // With no place known the target is the player's own, and the ram moves nowhere sideways.
    const Vector3 target = p_HasRamTargetPosition ? p_RamTargetPosition : pos;
    const float a = _ramCurve.Evaluate(1 - t);
    const float b = _jumpCurve.Evaluate(t);
    // The trolley goes the fraction a of the way to the target and is lifted by b. The fraction is
    // clamped, so a curve that overshoots cannot carry it past the target.
    root = pos + Clamp01(a) * (target - pos) + up * b;
    camera = pos + Constants::RamCameraFactor * (root - pos);
    // The collision point goes towards the target at its own rate, set by RamJumpFactor, and stays
    // without the lift.
    _collisionPoint = pos + Clamp01(Constants::RamJumpFactor * a) * (target - pos);
  } else {
    // Forgotten outside a ram, so that the next one cannot aim at the place of an earlier target.
    p_HasRamTargetPosition = false;
    if (_jumpState == JumpState::Slam) {
      // The height left over from the jump falls at a fixed speed, independent of the manoeuvre's
      // timer: 3 units are gone after 0.06 s. It stops at 0 so that the trolley does not sink
      // below the rail.
      _jumpOffset.y = std::max(_jumpOffset.y - kSlamDropSpeed * dt, 0.0f);
      root = pos + up * _jumpOffset.y;
      // Contacts count on the rail at once, even while the trolley is still seen dropping.
      _collisionPoint = pos;
      camera = pos + up * (0.5f * _jumpOffset.y +
                           Constants::CameraDuckAmount * _duckCurve.Evaluate(1 - t));
    } else {
      // At t = 1 the trolley stands the whole offset away from its traveller, and at t = 0 right
      // on it. With an offset of 4 and a quarter of the time left it is 1 unit away.
      const Vector3 offset = t * _jumpOffset;
      root = pos + offset + up * _jumpCurve.Evaluate(1 - t);
      _collisionPoint = pos + offset;
      camera = pos + offset + up * (Constants::JumpFactor * _jumpCurve.Evaluate(t));
    }
  }

  if (m_CameraController) m_CameraController->Position(camera, r);
  if (m_Trolley) m_Trolley->SetPositionAndRotation(root, facing);
  if (m_CurrentChar && m_CharParent) m_CurrentChar->PositionCharacter(m_CharParent->Position());
}

void PlayerController::InitPosition() {
  // First, because the camera's start below is taken from the transform this sets.
  PositionTrolley();
  if (m_CameraController)
    m_CameraController->SetCamera(GetTransform().Position(), GetTransform().Rotation(),
                                  kStartCameraOffset, kStartFov);
}

void PlayerController::HandleBob() {
  if (!m_CharParent) return;
  const TrolleyState* s = _currentState.get();
  const float vb = s ? s->verticalBob : 0;
  const float hb = s ? s->horizontalBob : 0;
  float x = 0;
  float y = 0;
  // Surfing sways only vertically, by at most 0.1. The other states sway by up to 0.2 sideways and
  // a third of a unit vertically.
  if (s && s->family() == TrolleyState::Family::Surfing) {
    y = std::sin(0.5f * vb) * std::cos(2 * vb) / 10;
  } else {
    x = std::sin(hb) / 5;
    y = std::cos(vb) / 3;
  }
  // Always measured from the starting place, so the sway cannot drift. It is set after the trolley
  // was placed, so the character follows it in the next frame.
  m_CharParent->SetLocalPosition({_initCharPos.x + x, _initCharPos.y + y, _initCharPos.z});
}

bool PlayerController::AnimIsPlaying(CharAnim anim) const {
  return m_CurrentChar && m_CurrentChar->AnimIsPlaying(anim);
}

engine::Routine PlayerController::_LandingSparks() {
  // A landing with a lean to either side shows no landing sparks.
  if (CurrentTiltSetting() != Side::middle) co_return;
  // Searched for by path on first use and then kept; a failed search is tried again at the next
  // landing.
  if (!m_LandingSparks)
    if (engine::Transform* found = GetTransform().Find("Tilter/TrolleyBase/LandingSparks"))
      m_LandingSparks = &found->Owner();
  if (!m_LandingSparks) co_return;
  m_LandingSparks->SetActive(true);
  co_await engine::Seconds(kLandingSparksTime);
  // Tested again because the object may have gone during the wait.
  if (m_LandingSparks) m_LandingSparks->SetActive(false);
}

// ---- Properties ----

engine::Vector3 PlayerController::getPosition() const {
  return GetTransform().Position();
}

engine::Vector3 PlayerController::TrueTrolleyPosition() const {
  return m_TrolleyModel ? m_TrolleyModel->GetTransform().Position() : getPosition();
}

engine::Vector3 PlayerController::TrolleyForward() const {
  return m_TrolleyModel ? m_TrolleyModel->GetTransform().Forward() : GetTransform().Forward();
}

engine::Vector3 PlayerController::getCoinPoint() const {
  // Without an authored point the controller's own position serves, as in the similar getters
  // around it.
  return m_CoinPoint ? m_CoinPoint->GetTransform().Position() : getPosition();
}

engine::Vector3 PlayerController::getEffectPosition() const {
  return m_EffectPoint ? m_EffectPoint->GetTransform().Position() : getPosition();
}

engine::Ref<engine::Transform> PlayerController::getEffectTransform() const {
  return m_EffectPoint ? &m_EffectPoint->GetTransform() : &GetTransform();
}

float PlayerController::CurrentJumpCoeficient() const {
  // Written as a negation so that a length that is not a number is caught together with 0 and
  // negative ones; all of them count as a finished manoeuvre.
  if (!(_currentJumpLength > 0)) return 0;
  const float t = _jumpTimeRemaining / _currentJumpLength;
  return std::isfinite(t) ? t : 0;
}

Side PlayerController::CurrentTiltSetting() const {
  // Strictly beyond the threshold, as in the contact tests, so a tilt exactly on it still counts
  // as middle.
  if (_cartTilt > Constants::TiltSparksMin) return Side::right;
  if (_cartTilt < -Constants::TiltSparksMin) return Side::left;
  return Side::middle;
}

std::string PlayerController::distanceAsDisplayString() const {
  // Stays 0, and is shown as such, when the distance is not finite.
  int whole = 0;
  WholeCatalogueValue(std::floor(double(_distance)), whole);
  return std::to_string(whole);
}

std::string PlayerController::remainingFirst500() const {
  int whole = 0;
  // Past the distance the remainder is held at 0 rather than going negative. It is rounded down,
  // so 0.4 left already reads 0.
  WholeCatalogueValue(std::floor(double(std::max(kStartRocketsDistance - _distance, 0.0f))), whole);
  return std::to_string(whole);
}

int PlayerController::CurrentEnergyPercentage() const {
  int whole = 0;
  // Rounded down: half the starting energy gives 50, and anything short of the full amount stays
  // below 100.
  WholeCatalogueValue(std::floor(double(_currentEnergy / Constants::PlayerStartEnergy * 100)),
                      whole);
  return whole;
}

// ---- Helpers ----

void PlayerController::p_EnterState(std::shared_ptr<TrolleyState> state) {
  // Set before OnStateStart, so that code called from there finds the new state. The parameter
  // keeps the state alive even if that call replaces _currentState.
  _currentState = state;
  if (state) state->OnStateStart();
}

bool PlayerController::p_DiedThisFrame() const {
  // A negative frame means no death. Comparing with the current frame lets the answer lapse by
  // itself in the next one, with no flag to clear.
  return p_DeathFrame >= 0 && p_DeathFrame == engine::Time::FrameCount();
}
