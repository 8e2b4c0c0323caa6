/*
 * Runs the player's trolley as a chain of states: driving, braking, resting, rockets, car, copter
 * and surfboard. A constructor sets what a state allows, its animation and its length;
 * OnStateStart sets the successor and switches effects on. Update moves the player through the
 * generator and, when the time or the animation is over, OnStateEnd makes the successor current
 * and starts it. The speed is shared by all states, so it carries over from one to the next unless
 * a constructor writes it. Since a handover can drop the last reference to the running state,
 * methods that go on afterwards hold KeepAlive first.
 */
#include "game/gameplay/player/TrolleyState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/camera/GameCam.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"

namespace {

using Inventory = PlayerController::Inventory;
using DuskNetClient::PelkCartRally::StoreItems::SurfboardUpgrade;
using DuskNetClient::PelkCartRally::StoreItems::TrollCopterUpgrade;

// Dividing a natural logarithm by this gives the logarithm to base 10.
constexpr float kLn10 = 2.3025851f;
constexpr float kTargetBase = 2;            // added to the logarithmic growth
constexpr float kFriction = 0.05f;          // share of the speed lost per second
constexpr float kSlopeGravity = -19.64f;    // per unit of slope (forward . up)
constexpr float kOverspeedFactor = 1.5f;    // the speed never exceeds this times the target
constexpr float kHitKeep = 0.25f;           // share of the speed a hit keeps
constexpr float kStopInvulnerability = 1;   // seconds, when the trolley comes to rest
constexpr float kBlendTime = 1;             // seconds of a camera blend
constexpr float kBobRate = 2;               // vertical bob phase per second
constexpr float kCopterSideBobRate = 0.5f;  // horizontal bob phase per second
const engine::Vector3 kPowerupCameraOffset{0, Constants::CameraOffsetY, Constants::CameraOffsetZ};

engine::Ref<PlayerController> Player() {
  return PlayerController::Instance();
}

void Cue(AudioCueName cue, bool loop) {
  if (auto audio = AudioManager::Instance()) audio->PlayCue(cue, loop);
}

void Cut(AudioCueName cue) {
  if (auto audio = AudioManager::Instance()) audio->CutCue(cue);
}

void BlendCamera(const engine::Vector3& offset, float fov) {
  if (auto cam = GameCam::Instance()) cam->BlendCamera(offset, fov, kBlendTime);
}

void Drain(float elapsedTime) {
  if (auto p = Player()) p->DrainEnergy(elapsedTime);
}

void Regen(float elapsedTime) {
  if (auto p = Player()) p->RegenEnergy(elapsedTime);
}

// The surfboard's speed when the profile holds a surfboard upgrade record.
std::optional<float> SurfboardSpeed() {
  auto user = User::Instance();
  if (!user) return std::nullopt;
  auto board = user->GetCurrentUpgrade<SurfboardUpgrade>();
  if (!board) return std::nullopt;
  return board->Level > 0 ? Constants::PlayerSurfUpgradedMax : Constants::PlayerSurfSpeedMax;
}

// Seconds of the copter: its base time times the catalogue value of the
// profile's copter upgrade. A value that does not give a finite time in float
// counts as no upgrade.
float CopterTime() {
  const float base = Constants::CopterBaseActiveTime;
  auto user = User::Instance();
  auto copter = user ? user->GetCurrentUpgrade<TrollCopterUpgrade>() : nullptr;
  if (!copter) return base;
  const double value = copter->Value;
  // The range is tested in double because converting a value outside the float range is undefined.
  // The product is tested again below, since a value that fits can still overflow once multiplied
  // by the base time.
  if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
    return base;
  const float time = base * float(value);
  return std::isfinite(time) ? time : base;
}

void ApplySurfboardSpeed() {
  if (auto surf = SurfboardSpeed()) TrolleyState::Speed(*surf);
}

}  // namespace

// ---- The class-wide speed -------------------------------------------------------------------

void TrolleyState::RegisterReset() {
  // The static local makes the hook register once, however often this is called. The hook clears
  // the shared values, which would otherwise survive an engine reset.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      speed = 0;
      prevSpeed = 0;
      noSceneReported = false;
    });
    return true;
  }();
  (void)registered;
}

// Writes to the shared speed go through here so that prevSpeed holds the value from just before
// the latest write. Two writes in one frame leave the first one's result in prevSpeed.
void TrolleyState::Speed(float value) {
  RegisterReset();
  prevSpeed = speed;
  speed = value;
}

// Gives the speed the trolley aims for, not its present one. In summer it depends on the surfboard
// alone; otherwise it grows with the distance run, up to a cap, and is then scaled by the scene.
float TrolleyState::CalculateTrolleySpeed(bool summer) {
  if (summer) return SurfboardSpeed().value_or(Constants::PlayerSurfSpeedMax);

  // The growth restarts at each hit from a share of the distance run before it.
  float x = 0;
  if (auto p = Player())
    x = p->_lastHitChallenge * Constants::PlayerSpeedStartFactor +
        (p->distance() - p->_lastHitDist);
  // A distance below the last hit's (never in a run) counts as none.
  x = std::max(x, 0.0f);
  // Logarithmic growth: each tenfold rise of the inner sum adds PlayerSpeedL to the target, so the
  // gain per distance gets smaller as the run goes on.
  const float growth = Constants::PlayerSpeedL *
                           std::log(Constants::PlayerSpeedLx * x + Constants::PlayerSpeedCx) /
                           kLn10 +
                       kTargetBase;
  const float target = std::min(growth, Constants::PlayerStandardSpeedMax);

  float multiplier = 1;
  Generator* generator = Generator::Instance().Get();
  if (Scene* scene = generator ? generator->CurrentScene() : nullptr) {
    // Applied after the cap, so a scene with a multiplier above 1 can take the target past
    // PlayerStandardSpeedMax.
    multiplier = scene->m_playerSpeedMultiplier;
  } else if (!noSceneReported) {
    // The error is logged once and not in each frame; the reset hook makes it possible again, so
    // it must be registered before the flag is set.
    RegisterReset();
    noSceneReported = true;
    engine::Log::Error(
        "[TrolleyState] No scene is being played; the trolley's speed takes 1 as "
        "the scene's multiplier");
  }
  return target * multiplier;
}

// One time step of the speed: friction, then slope, then acceleration towards the desired speed.
// At speed 10 and a step of 0.02 s friction leaves 9.99. On a climb with slope 0.5 the slope term
// then lowers it to about 9.89; a negative slope raises it instead.
float TrolleyState::CalculateModifiedTrolleySpeed(float desiredSpeed, float currentSpeed,
                                                  float deltaTime) {
  float v = currentSpeed * (1 - kFriction * deltaTime);
  float slope = 0;
  if (auto p = Player()) slope = engine::Vector3::Dot(p->TrolleyForward(), engine::Vector3::Up());
  // Uphill at a low speed the slope takes more than the speed has: the trolley stops.
  const float squared = v * v + v * (slope * kSlopeGravity) * deltaTime;
  // A square root of a negative number would give NaN, which would then spread through the shared
  // speed.
  v = squared > 0 ? std::sqrt(squared) : 0;
  v = std::min(v, kOverspeedFactor * desiredSpeed);
  // Acceleration reaches the desired speed without passing it, and does not pull a faster trolley
  // down. With a desired speed of 10, a speed of 9.9 rises to 10 at most, while 12 gained downhill
  // stays 12 in this step. Friction brings the excess down over time.
  const float limit = std::max(desiredSpeed, v);
  return std::min(v + Constants::Acceleration * deltaTime, limit);
}

void TrolleyState::SlowDownFromHit(bool lSummer) {
  const float computed = CalculateTrolleySpeed(lSummer);
  // Blends a quarter of the present speed with three quarters of the target. At speed 20 and
  // target 12 the result is 5 + 9 = 14. At speed 10 and target 20 the blend would be 17.5, so the
  // minimum keeps 10: a hit must not speed the trolley up.
  Speed(std::min(Speed(), kHitKeep * Speed() + (1 - kHitKeep) * computed));
}

// ---- The base state -------------------------------------------------------------------------

void TrolleyState::CopyFields(const TrolleyState& from, TrolleyState& to) {
  // The fields are listed by hand, so a new one that should survive CloneState has to be added
  // here. The family is not copied, as it comes with the class, and the speed is not either, as it
  // is shared.
  to.canJump = from.canJump;
  to.canLean = from.canLean;
  to.canSlam = from.canSlam;
  to.canSwitch = from.canSwitch;
  to.canUsePowerup = from.canUsePowerup;
  to.duckAnim = from.duckAnim;
  to.currentTime = from.currentTime;
  to.endTime = from.endTime;
  to.horizontalBob = from.horizontalBob;
  to.jumpAnim = from.jumpAnim;
  to.bigJumpAnim = from.bigJumpAnim;
  to.loopingAnim = from.loopingAnim;
  to.nextState = from.nextState;
  to.speedMod = from.speedMod;
  to.speedIncrement = from.speedIncrement;
  to.stateAnimation = from.stateAnimation;
  to.trolleyVisible = from.trolleyVisible;
  to.verticalBob = from.verticalBob;
  to.endWithAnim = from.endWithAnim;
}

void TrolleyState::OnStateStart() {
  if (auto p = Player()) {
    p->SetTrolleyVisible(trolleyVisible);
    p->SetAnimationState(stateAnimation, loopingAnim);
  }
}

float TrolleyState::Update(float elapsedTime, bool invincible) {
  return BaseUpdate(elapsedTime, invincible, false);
}

// The common part of a frame: move, advance the time, then look for the end of the state.
// endedAlready tells it that the caller has called OnStateEnd itself, so that the successor is not
// started twice. Returns what the generator reports for the move.
float TrolleyState::BaseUpdate(float elapsedTime, bool invincible, bool endedAlready) {
  const auto keep = KeepAlive();
  float moved = 0;
  if (auto generator = Generator::Instance()) {
    auto p = Player();
    // speedMod scales the movement alone and not the shared speed, so a rocket's boost stops with
    // its state and needs no braking.
    moved = generator->UpdatePlayer(p ? p->m_EnviromentSettings.Get() : nullptr, invincible,
                                    speedMod * Speed());
  }

  currentTime += elapsedTime;
  bool ended = endedAlready;
  // An endTime of 0 means no time limit.
  if (!ended && endTime != 0 && currentTime >= endTime) {
    OnStateEnd();
    ended = true;
  }
  // A one-shot animation ends the state once it no longer plays; without a player it counts as
  // finished. The test on ended keeps a state whose time ran out in the same frame from ending
  // twice.
  if (!ended && endWithAnim && !loopingAnim) {
    auto p = Player();
    if (!p || !p->AnimIsPlaying(stateAnimation)) OnStateEnd();
  }
  return moved;
}

// The frame shared by the idle trolley, the rockets and the car. The speed is updated before the
// move that uses it, and energy is drained even in the frame in which the state ends.
float TrolleyState::DriveUpdate(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  SpeedStep(elapsedTime);
  const float moved = BaseUpdate(elapsedTime, invincible, false);
  Drain(elapsedTime);
  return moved;
}

void TrolleyState::OnStateEnd() {
  // The player may hold the only reference to this state, and the successor
  // replaces it there: both stay alive until the successor has started.
  const auto keep = KeepAlive();
  const std::shared_ptr<TrolleyState> next = nextState;
  if (!next) return;  // a state without a successor stays current
  // The successor becomes current before it starts, so a state change made inside its OnStateStart
  // is not overwritten by this assignment.
  if (auto p = Player()) p->currentState(next);
  next->OnStateStart();
}

void TrolleyState::SpeedStep(float elapsedTime) {
  // Passing false selects the growth by distance, also for the surfing states that call this.
  Speed(CalculateModifiedTrolleySpeed(CalculateTrolleySpeed(false), Speed(), elapsedTime));
}

// Lowers the factor first and then multiplies the shared speed by it, so the braking gets stronger
// with each call. From a factor of 1 with 0.1 taken off per call, a speed of 10 becomes 9 and then
// 7.2. Returns true when it has ended the state, which the caller must pass on to BaseUpdate.
bool TrolleyState::SlowDownStep(float elapsedTime) {
  speedIncrement -= Constants::PlayerSlowRate * elapsedTime;
  Speed(Speed() * speedIncrement);
  if (Speed() > 0) return false;
  OnStateEnd();
  return true;
}

// ---- The families ---------------------------------------------------------------------------

DoNothingState::DoNothingState() : TrolleyState(Family::Nothing) {
  trolleyVisible = true;
}

DefaultTrolleyState::DefaultTrolleyState(Family family) : TrolleyState(family) {
  trolleyVisible = true;
  endTime = 0;
  jumpAnim = CharAnim::jump;
  bigJumpAnim = CharAnim::bigjump;
  duckAnim = CharAnim::duck;
}

DrivingState::DrivingState() : TrolleyState(Family::Driving) {
  trolleyVisible = false;
  endTime = 0;
  // With none as the animation, the player's jump and duck moves play nothing while the car is
  // shown.
  jumpAnim = bigJumpAnim = duckAnim = CharAnim::none;
}

FlyingState::FlyingState() : TrolleyState(Family::Flying) {
  trolleyVisible = false;
  jumpAnim = bigJumpAnim = duckAnim = CharAnim::none;
}

float FlyingState::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  SpeedStep(elapsedTime);
  const float moved = BaseUpdate(elapsedTime, invincible, false);
  // The two phases keep growing at different rates, 2 and 0.5 per second, so the sideways phase
  // takes four times as long for the same change.
  verticalBob += kBobRate * elapsedTime;
  horizontalBob += kCopterSideBobRate * elapsedTime;
  return moved;
}

float FlyingState::FlyUpdate(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  SpeedStep(elapsedTime);
  const float moved = FlyingState::Update(elapsedTime, invincible);
  Drain(elapsedTime);
  return moved;
}

SurfingState::SurfingState() : TrolleyState(Family::Surfing) {
  trolleyVisible = false;
  jumpAnim = CharAnim::sjump;
  bigJumpAnim = CharAnim::sbigjump;
  duckAnim = CharAnim::sduck;
}

namespace {

// Capabilities as the state table gives them.
struct Allows {
  // The constants below are filled by position in this order. kCar, for example, allows jumps and
  // lane switches but no lean, power-up or slam.
  bool lean, jump, laneSwitch, powerup, slam;
};
constexpr Allows kAll{true, true, true, true, true};
constexpr Allows kNone{false, false, false, false, false};
constexpr Allows kRocket{true, true, true, false, true};
constexpr Allows kCar{false, true, true, false, false};
constexpr Allows kCopter{false, false, true, false, false};
constexpr Allows kLeanOnly{true, false, false, false, false};
constexpr Allows kSurf{true, true, true, false, true};

void Set(TrolleyState& s, Allows a, CharAnim anim, bool looped) {
  s.canLean = a.lean;
  s.canJump = a.jump;
  s.canSwitch = a.laneSwitch;
  s.canUsePowerup = a.powerup;
  s.canSlam = a.slam;
  s.stateAnimation = anim;
  s.loopingAnim = looped;
}

}  // namespace

// ---- The running states ---------------------------------------------------------------------

TrolleySpeedUp::TrolleySpeedUp() {
  Set(*this, kAll, CharAnim::idle, true);
  // The speed is shared, so it is written when the object is made, not when the state starts. This
  // holds for each constructor here that sets a speed.
  Speed(Constants::StartSpeed);
}
void TrolleySpeedUp::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<TrolleyIdle>();
  if (auto p = Player()) p->SetParticles(true);
}
float TrolleySpeedUp::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  SpeedStep(elapsedTime);
  const bool topSpeed = Speed() >= Constants::PlayerStandardSpeedMax;
  // The handover comes before the move, so the successor has started when this state moves the
  // player for the last time. topSpeed is then passed on to prevent a second handover.
  if (topSpeed) OnStateEnd();
  const float moved = BaseUpdate(elapsedTime, invincible, topSpeed);
  Drain(elapsedTime);
  return moved;
}

TrolleyIdle::TrolleyIdle() {
  Set(*this, kAll, CharAnim::idle, true);
}
void TrolleyIdle::OnStateStart() {
  TrolleyState::OnStateStart();
  // The successor is made at the start and not in the constructor: a state that follows itself
  // would otherwise construct copies of itself without end.
  nextState = MakeState<TrolleyIdle>();
}
float TrolleyIdle::Update(float elapsedTime, bool invincible) {
  return DriveUpdate(elapsedTime, invincible);
}

TrolleySlowDown::TrolleySlowDown() {
  Set(*this, kNone, CharAnim::slowdown, true);
}
void TrolleySlowDown::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<TrolleyStopped>();
  if (auto p = Player()) p->SetParticles(false);
}
float TrolleySlowDown::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  // When braking ends here, TrolleyStopped is already current, and the flag keeps BaseUpdate from
  // starting it again.
  const bool ended = SlowDownStep(elapsedTime);
  return BaseUpdate(elapsedTime, invincible, ended);
}

TrolleyStopped::TrolleyStopped() {
  Set(*this, kNone, CharAnim::resting, true);
  Speed(0);
}
void TrolleyStopped::OnStateStart() {
  TrolleyState::OnStateStart();
  // The looped sounds and particles of the car and the copter are ended here whether or not they
  // were on, so a stop during either power-up leaves none behind.
  Cut(AudioCueName::mctrollt1);
  Cut(AudioCueName::trollcopter);
  auto p = Player();
  if (p) {
    p->SetCarParticles(false);
    p->SetCopterParticles(false);
    p->GiveInvulnerability(kStopInvulnerability);
  }
  // The camera's own present offset is passed in, so only the field of view changes.
  if (auto cam = GameCam::Instance())
    cam->BlendCamera(cam->_currentOffset, Constants::FieldOfView, kBlendTime);
  nextState = MakeState<TrolleyStopped>();
  // Comes last, when the successor and the effects of this state are already set.
  if ((p = Player())) p->HandleStop();
}
float TrolleyStopped::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  const float moved = BaseUpdate(elapsedTime, invincible, false);
  Regen(elapsedTime);
  return moved;
}

TrolleyFullRested::TrolleyFullRested() {
  Set(*this, kNone, CharAnim::rested, false);
  // The resting animation plays once, and without this its end would make BaseUpdate hand over to
  // a new copy of the state.
  endWithAnim = false;
  Speed(0);
}
void TrolleyFullRested::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<TrolleyFullRested>();
}
float TrolleyFullRested::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  const float moved = BaseUpdate(elapsedTime, invincible, false);
  Regen(elapsedTime);
  return moved;
}

// ---- The rockets ----------------------------------------------------------------------------

namespace {

// The common start of the three rockets. The protection passed in is the rocket's active time plus
// an extra margin, so it outlasts the boost. The looped sound and the figure switched on here are
// ended by RocketEnd.
void RocketStart(TrolleyState& rocket, float invulnerability, Inventory figure) {
  rocket.nextState = MakeState<TrolleyIdle>();
  if (auto p = Player()) {
    p->GiveInvulnerability(invulnerability);
    p->SetVisiblePowerupAnim(figure, true);
  }
  BlendCamera(kPowerupCameraOffset, Constants::RocketFieldOfView);
  Cue(AudioCueName::rocket, true);
  if (auto p = Player()) p->ResetTilt();
}

// What a rocket does when its time is up, after its successor has started.
void RocketEnd(Inventory figure) {
  BlendCamera(kPowerupCameraOffset, Constants::FieldOfView);
  if (auto p = Player()) p->SetVisiblePowerupAnim(figure, false);
  Cut(AudioCueName::rocket);
}

}  // namespace

TrolleyRocket::TrolleyRocket() : DefaultTrolleyState(Family::Rocket) {
  Set(*this, kRocket, CharAnim::idle, true);
  endTime = Constants::StartRocketActiveTime;
  speedMod = Constants::StartRocketSpeedMultiplier;
}
void TrolleyRocket::OnStateStart() {
  TrolleyState::OnStateStart();
  RocketStart(*this, Constants::StartRocketActiveTime + Constants::PowerupExtraInvicibilityTime,
              Inventory::StartRocket);
}
float TrolleyRocket::Update(float elapsedTime, bool invincible) {
  return DriveUpdate(elapsedTime, invincible);
}
void TrolleyRocket::OnStateEnd() {
  // The base call replaces this state in the player, so the reference is taken first. The override
  // also runs when p_EnterSummer cuts a rocket short, which is how the sound and the figure get
  // removed then.
  const auto keep = KeepAlive();
  TrolleyState::OnStateEnd();
  RocketEnd(Inventory::StartRocket);
}

TrolleySuperRocket::TrolleySuperRocket() : DefaultTrolleyState(Family::Rocket) {
  Set(*this, kRocket, CharAnim::idle, true);
  endTime = Constants::SuperStartRocketActiveTime;
  speedMod = Constants::SuperStartRocketSpeedMultiplier;
}
void TrolleySuperRocket::OnStateStart() {
  TrolleyState::OnStateStart();
  RocketStart(*this,
              Constants::SuperStartRocketActiveTime + Constants::PowerupExtraInvicibilityTime,
              Inventory::SuperStartRocket);
  if (auto p = Player()) p->m_superRocketActive = true;
}
float TrolleySuperRocket::Update(float elapsedTime, bool invincible) {
  return DriveUpdate(elapsedTime, invincible);
}
void TrolleySuperRocket::OnStateEnd() {
  const auto keep = KeepAlive();
  TrolleyState::OnStateEnd();
  RocketEnd(Inventory::SuperStartRocket);
  // Pairs with the set in OnStateStart and comes after the handover, so the flag is still true
  // while the successor starts.
  if (auto p = Player()) p->m_superRocketActive = false;
}

TrolleyMiniRocket::TrolleyMiniRocket() : DefaultTrolleyState(Family::Rocket) {
  Set(*this, kRocket, CharAnim::idle, true);
  endTime = Constants::MiniRocketActiveTime;
  speedMod = Constants::MiniRocketSpeedMultiplier;
}
void TrolleyMiniRocket::OnStateStart() {
  TrolleyState::OnStateStart();
  RocketStart(*this, Constants::MiniRocketActiveTime + Constants::PowerupExtraInvicibilityTime,
              Inventory::MiniRocket);
}
float TrolleyMiniRocket::Update(float elapsedTime, bool invincible) {
  return DriveUpdate(elapsedTime, invincible);
}
void TrolleyMiniRocket::OnStateEnd() {
  const auto keep = KeepAlive();
  TrolleyState::OnStateEnd();
  RocketEnd(Inventory::MiniRocket);
}

// ---- The car --------------------------------------------------------------------------------

DrivingStart::DrivingStart() {
  // With no time limit and an animation that does not loop, the end of the animation is what lets
  // BaseUpdate hand over to DrivingIdle.
  Set(*this, kCar, CharAnim::drivestart, false);
  speedMod = Constants::CarSpeedMultiplier;
}
void DrivingStart::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<DrivingIdle>();
  if (auto p = Player()) {
    // Given once for the whole drive: DrivingIdle adds none of its own. The opening animation uses
    // up part of this time too.
    p->GiveInvulnerability(Constants::CarActiveTime + Constants::PowerupExtraInvicibilityTime);
    p->SetCarParticles(true);
  }
  Cue(AudioCueName::mctrollt1, true);
  if (auto p = Player()) p->ResetTilt();
}
float DrivingStart::Update(float elapsedTime, bool invincible) {
  return DriveUpdate(elapsedTime, invincible);
}

DrivingIdle::DrivingIdle() {
  Set(*this, kCar, CharAnim::drive, true);
  endTime = Constants::CarActiveTime;
  speedMod = Constants::CarSpeedMultiplier;
}
void DrivingIdle::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<DrivingEnd>();
  BlendCamera(kPowerupCameraOffset, Constants::CarFieldOfView);
}
float DrivingIdle::Update(float elapsedTime, bool invincible) {
  return DriveUpdate(elapsedTime, invincible);
}

DrivingEnd::DrivingEnd() {
  Set(*this, kLeanOnly, CharAnim::driveend, false);
}
void DrivingEnd::OnStateStart() {
  TrolleyState::OnStateStart();
  // A jump or lane switch begun in the car is ended here, since this state allows neither.
  if (auto p = Player()) p->EndJumpNow();
  nextState = MakeState<TrolleyIdle>();
  BlendCamera(kPowerupCameraOffset, Constants::FieldOfView);
  Cut(AudioCueName::mctrollt1);
  if (auto p = Player()) p->SetCarParticles(false);
}
float DrivingEnd::Update(float elapsedTime, bool invincible) {
  return DriveUpdate(elapsedTime, invincible);
}

// ---- The copter -----------------------------------------------------------------------------

FlyingStart::FlyingStart() {
  Set(*this, kCopter, CharAnim::launch, false);
  speedMod = Constants::CopterSpeedMultiplier;
}
void FlyingStart::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<FlyingIdle>();
  // The copter's flight, read from the profile as its idle state was made.
  const float flight = nextState->endTime;
  if (auto p = Player()) p->GiveInvulnerability(flight + Constants::PowerupExtraInvicibilityTime);
  Cue(AudioCueName::trollcopter, true);
  if (auto p = Player()) {
    p->SetCopterParticles(true);
    p->ResetTilt();
  }
}
float FlyingStart::Update(float elapsedTime, bool invincible) {
  return FlyUpdate(elapsedTime, invincible);
}

FlyingIdle::FlyingIdle() {
  Set(*this, kCopter, CharAnim::fly, true);
  endTime = CopterTime();
  speedMod = Constants::CopterSpeedMultiplier;
}
void FlyingIdle::OnStateStart() {
  TrolleyState::OnStateStart();
  // The loop begun by FlyingStart is cut before a new one starts, so that two do not play over
  // each other.
  Cut(AudioCueName::trollcopter);
  Cue(AudioCueName::trollcopter, true);
  nextState = MakeState<FlyingEnd>();
  BlendCamera(kPowerupCameraOffset, Constants::CarFieldOfView);
}
float FlyingIdle::Update(float elapsedTime, bool invincible) {
  return FlyUpdate(elapsedTime, invincible);
}

FlyingEnd::FlyingEnd() {
  Set(*this, kLeanOnly, CharAnim::land, false);
}
void FlyingEnd::OnStateStart() {
  TrolleyState::OnStateStart();
  // This state allows leaning alone, so a lane switch still running from the flight is ended
  // before the landing.
  if (auto p = Player()) p->EndJumpNow();
  nextState = MakeState<TrolleyIdle>();
  BlendCamera(kPowerupCameraOffset, Constants::FieldOfView);
  Cut(AudioCueName::trollcopter);
  if (auto p = Player()) p->SetCopterParticles(false);
}
float FlyingEnd::Update(float elapsedTime, bool invincible) {
  return FlyUpdate(elapsedTime, invincible);
}

// ---- The surfboard --------------------------------------------------------------------------

SurfingIdle::SurfingIdle() {
  Set(*this, kSurf, CharAnim::surf, true);
  // Without a surfboard record the shared speed stays as the previous state left it.
  ApplySurfboardSpeed();
}
void SurfingIdle::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<SurfingIdle>();
}
float SurfingIdle::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  SpeedStep(elapsedTime);
  const float moved = BaseUpdate(elapsedTime, invincible, false);
  // The bob goes on in each surfing state's update, even at rest, so the board keeps moving on the
  // water.
  verticalBob += kBobRate * elapsedTime;
  Drain(elapsedTime);
  return moved;
}

SurfingSlowDown::SurfingSlowDown() {
  Set(*this, kNone, CharAnim::surf, true);
  ApplySurfboardSpeed();
}
void SurfingSlowDown::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<SurfingStopped>();
  if (auto p = Player()) p->SetParticles(false);
}
float SurfingSlowDown::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  const bool ended = SlowDownStep(elapsedTime);
  const float moved = BaseUpdate(elapsedTime, invincible, ended);
  verticalBob += kBobRate * elapsedTime;
  return moved;
}

SurfingStopped::SurfingStopped() {
  Set(*this, kNone, CharAnim::surf, true);
  Speed(0);
}
void SurfingStopped::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<SurfingStopped>();
  // Unlike TrolleyStopped, this stop gives no protection and leaves the sounds and the camera as
  // they are.
  if (auto p = Player()) p->HandleStop();
}
float SurfingStopped::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  const float moved = BaseUpdate(elapsedTime, invincible, false);
  verticalBob += kBobRate * elapsedTime;
  Regen(elapsedTime);
  return moved;
}

SurfingSpeedUp::SurfingSpeedUp() {
  Set(*this, kSurf, CharAnim::surf, true);
  Speed(Constants::PlayerBaseSpeed);
}
void SurfingSpeedUp::OnStateStart() {
  TrolleyState::OnStateStart();
  nextState = MakeState<SurfingIdle>();
  if (auto p = Player()) p->SetParticles(true);
}
float SurfingSpeedUp::Update(float elapsedTime, bool invincible) {
  const auto keep = KeepAlive();
  SpeedStep(elapsedTime);
  const bool topSpeed = Speed() >= Constants::PlayerStandardSpeedMax;
  // As in TrolleySpeedUp, the handover comes before the last move, and topSpeed keeps BaseUpdate
  // from repeating it.
  if (topSpeed) OnStateEnd();
  const float moved = BaseUpdate(elapsedTime, invincible, topSpeed);
  verticalBob += kBobRate * elapsedTime;
  Drain(elapsedTime);
  return moved;
}
