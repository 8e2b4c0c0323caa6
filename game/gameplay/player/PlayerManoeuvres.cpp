// The player's manoeuvres: the buffered command carried out when the current
// state and the running manoeuvre allow it, the lane switch and its turn-back,
// the ram, the jump up, the slam and the lean.
//
// A command that the state forbids is dropped whatever the phase; one that
// the running manoeuvre does not take yet stays in the buffer.

#include <algorithm>
#include <cmath>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/enemies/EnemyTrolleyHelper.h"
#include "game/gameplay/objects/PelkObjectRuntime.h"
#include "game/gameplay/player/PlayerController.h"

namespace {

using JumpState = PlayerController::JumpState;
using JumpSide = PlayerController::JumpSide;
using Input = PlayerController::Input;

// A repeated slam waits only within this share of the slam's length.
constexpr float kSlamRepeatShare = 0.25f;
// 1 / (1 - TiltThreshold): the input range above the dead zone scaled to 1.
constexpr float kTiltRescale = 1 / 0.91f;

void PlayCue(AudioCueName cue) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlayCue(cue, false);
}

void PlayOnce(PlayerController& player, CharAnim anim) {
  if (anim != CharAnim::none && player.m_CurrentChar)
    player.m_CurrentChar->Play(anim, player._currentHealth);
}

// A switch or ram towards the side, or the turn-back of a switch to the other
// side; the two lane inputs differ only in their side.
void SwitchLane(PlayerController& player, JumpSide side) {
  const bool left = side == JumpSide::Left;
  const SceneTraveler& target = left ? player.m_jumpLeftPoint : player.m_jumpRightPoint;
  const TrolleyState* state = player._currentState.get();
  if (!state || !state->canSwitch || !target.IsValid()) {
    player._inputBuffer = Input::None;
    return;
  }
  const JumpState phase = player._jumpState;
  if (phase == JumpState::None || phase == JumpState::JumpUp || phase == JumpState::Slam) {
    player.m_RamTarget = EnemyTrolleyHelper::CollidingWithEnemy(
        Sphere(target.position(), Constants::PlayerRamRadius));
    player.EndJumpNow();
    if (player.m_RamTarget) {
      player.Ram();
      player._jumpState = left ? JumpState::RammingLeft : JumpState::RammingRight;
    } else {
      player.Jump(side);
      player._jumpState = left ? JumpState::JumpLeft : JumpState::JumpRight;
    }
    player._inputBuffer = Input::None;
    player._heightMask = PlayerController::kAirMask;
  } else if (phase == (left ? JumpState::JumpRight : JumpState::JumpLeft)) {
    player.Jump(side);
    player._jumpState = JumpState::Return;
    player._inputBuffer = Input::None;
  }
}

}  // namespace

void PlayerController::InputLeft() {
  SwitchLane(*this, JumpSide::Left);
}

void PlayerController::InputRight() {
  SwitchLane(*this, JumpSide::Right);
}

void PlayerController::InputUp() {
  if (!_currentState || !_currentState->canJump) {
    _inputBuffer = Input::None;
    return;
  }
  if (_jumpState == JumpState::None || _jumpState == JumpState::Slam) {
    JumpUp();
    _jumpState = JumpState::JumpUp;
    _inputBuffer = Input::None;
    _heightMask = kAirMask;
  }
}

void PlayerController::InputDown() {
  if (!_currentState || !_currentState->canSlam) {
    _inputBuffer = Input::None;
    return;
  }
  switch (_jumpState) {
    case JumpState::None:
    case JumpState::JumpUp:
    case JumpState::Landed:
      Slam();
      _jumpState = JumpState::Slam;
      _inputBuffer = Input::None;
      _heightMask = kSlamMask;
      break;
    case JumpState::Slam:
      // Early in a slam a repeat is dropped; near its end it waits for the next one.
      if (_jumpTimeRemaining > kSlamRepeatShare * _currentJumpLength) _inputBuffer = Input::None;
      break;
    default:
      break;
  }
}

void PlayerController::Jump(JumpSide side) {
  const SceneTraveler old = m_playerTraveler;
  m_playerTraveler = side == JumpSide::Left ? m_jumpLeftPoint : m_jumpRightPoint;
  _jumpOffset = old.position() - m_playerTraveler.position();
  const float length = m_RamTarget ? Constants::RamJumpTime : Constants::SwitchTime;
  // A new switch starts from 0 and runs its full length; a turn-back runs for
  // as long as the switch had run, so the placement goes on from where it was.
  _jumpTimeRemaining = length - _jumpTimeRemaining;
  _currentJumpLength = length;
  if (_currentState) PlayOnce(*this, _currentState->jumpAnim);
  PlayCue(AudioCueName::jump);
}

void PlayerController::JumpUp() {
  _jumpOffset = engine::Vector3::Zero();
  const float length = _hasJumpWheels ? Constants::BigJumpTime : Constants::JumpTime;
  _jumpTimeRemaining = length;
  _currentJumpLength = length;
  if (_currentState && _currentState->jumpAnim != CharAnim::none)
    PlayOnce(*this, _hasJumpWheels ? _currentState->bigJumpAnim : _currentState->jumpAnim);
  PlayCue(AudioCueName::jump);
}

void PlayerController::Slam() {
  // The present height above the rail, which the placement then lowers.
  const float t = _currentJumpLength > 0 ? _jumpTimeRemaining / _currentJumpLength : 0;
  _jumpOffset.y = _jumpCurve.Evaluate(t);
  _jumpTimeRemaining = Constants::DuckTime;
  if (_currentState) PlayOnce(*this, _currentState->duckAnim);
  PlayCue(_jumpState == JumpState::None ? AudioCueName::duck_from_standing : AudioCueName::duck);
}

void PlayerController::Ram() {
  _jumpTimeRemaining = Constants::RamJumpTime;
  _currentJumpLength = Constants::RamJumpTime;
}

void PlayerController::EndJumpNow() {
  _jumpState = JumpState::None;
  _jumpTimeRemaining = 0;
  _heightMask = kGroundMask;
}

void PlayerController::Tilt(float tiltFactor) {
  if (tiltFactor != _cartTilt && _currentState && _currentState->canLean) {
    const float a = std::fabs(tiltFactor);
    // Leaning starts above the hysteresis and goes on down to the threshold.
    const bool counts =
        _desiredTilt == 0 ? a > Constants::TiltHysteresis : a > Constants::TiltThreshold;
    if (counts) {
      float c =
          (a - Constants::TiltThreshold) * _Sign(tiltFactor) * kTiltRescale * Constants::TiltFactor;
      c = std::clamp(c, -Constants::TiltMax, Constants::TiltMax);
      if (c != 0 && std::fabs(c) < Constants::TiltThreshold)
        c = Constants::TiltThreshold * _Sign(c);
      _desiredTilt = c;
    } else {
      _desiredTilt = 0;
    }
  }
  // At most all the way in one frame: a long frame must not carry the lean
  // past its target.
  const float step = std::min(engine::Time::DeltaTime() * Constants::TiltSpeed, 1.0f);
  _cartTilt += (_desiredTilt - _cartTilt) * step;
}

float PlayerController::_Sign(float lValue) {
  if (lValue > 0) return 1;
  if (lValue < 0) return -1;
  return 0;
}

engine::Routine PlayerController::_RamJumpUpdate() {
  while (CurrentJumpCoeficient() >= 0.5f && m_RamTarget) co_await engine::NextFrame();
  if (m_RamTarget) m_RamTarget->RammedByPlayer();
  if (_jumpState == JumpState::RammingRight)
    InputLeft();
  else if (_jumpState == JumpState::RammingLeft)
    InputRight();
  m_RamTarget.Reset();
}

void PlayerController::CancelRam() {
  StopRoutine("_RamJumpUpdate");
  m_RamTarget.Reset();
}
