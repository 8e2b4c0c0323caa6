/*
 * Polls the input devices once a frame and turns their readings into command objects that act on
 * the player. The controller and touch steps keep state between frames, because a push is judged
 * by how long it lasts and a swipe by how far it moves. The controller, SetTilt and the mouse path
 * share one kept tilt value, which the on-screen tilt sends on. Gestures have no effect until
 * Start has made the commands.
 */
#include "game/gameplay/input/GameInput.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/ui/hud/GameHUD.h"

// Before the player controller, so that a command is carried out in the frame
// it arrives.
ENGINE_REGISTER_ORDER(GameInput, -100);

namespace {

using engine::Input;
using engine::Key;

// A controller push held at most this long (real time, seconds) is a lane
// switch on its release; held longer it tilts fully.
constexpr float kShortPush = 0.2f;
// A unit swipe direction with one component inside this band runs along the
// other axis.
constexpr float kAxisBand = 0.7f;

// Two keys for one command, pressed in the same frame, count once.
bool AnyKeyDown(Key a, Key b) {
  return Input::GetKeyDown(a) || Input::GetKeyDown(b);
}

}  // namespace

// The static local is initialised once per process, so however often Awake runs, one hook is
// added. The hook drops the static instance when the engine resets.
void GameInput::p_RegisterReset() {
  static const bool lRegistered = [] {
    engine::Engine::AddResetHook([] { _instance.Reset(); });
    return true;
  }();
  (void)lRegistered;
}

void GameInput::Awake() {
  p_RegisterReset();
  // A second instance destroys its owner and returns before it can replace the live one.
  if (_instance && !_instance.Is(this)) {
    GetEngine().Destroy(Owner());
    return;
  }
  _instance = engine::Ref<GameInput>(this);
}

void GameInput::Start() {
  _leftCommand = std::make_unique<commands::MoveLeft>();
  _rightCommand = std::make_unique<commands::MoveRight>();
  _upCommand = std::make_unique<commands::Jump>();
  _downCommand = std::make_unique<commands::Duck>();
  _tiltCommand = std::make_unique<commands::Tilt>();
}

void GameInput::Update() {
  if (!PlayerController::Instance()) return;
  const bool controllerTilted = p_ControllerStep();
  if (Input::TouchCount() > 0) p_TouchStep(Input::GetTouch(0));
  CheckKeyboardInput();
  engine::Ref<GameHUD> hud = GameHUD::Instance();
  // No HUD (between runs, or before its panel is first shown) means no on-screen tilt.
  if (hud && hud->useOnScreenTilt)
    p_Execute(_tiltCommand, _tiltAmount);
  else if (!controllerTilted)  // the accelerometer must not undo the controller's lean
    p_Execute(_tiltCommand, Input::Acceleration().x);
}

void GameInput::SetTilt(float value) {
  // Refuses infinities as well as NaN; NaN would pass through the clamp and stay in later sums.
  if (!std::isfinite(value)) return;
  _tiltAmount = std::clamp(_tiltAmount + value, -1.0f, 1.0f);
}

bool GameInput::p_ControllerStep() {
  if (Input::ControllerNames().empty()) return false;
  const float h = Input::GetAxisRaw("Horizontal");
  const float v = Input::GetAxisRaw("Vertical");
  const float t = m_AxisThreshold;
  const float now = engine::Time::RealtimeSinceStartup();
  bool tilted = false;

  // Arms only on the frame the axis crosses the threshold: at 0.75, going from 0.2 to 0.9 starts
  // the timer, and staying at 0.9 does not restart it.
  if (h > t && m_PrevHorizontal < t) {
    willGoRight = true;
    heldTimer = now;
  }
  if (h < -t && m_PrevHorizontal > -t) {
    willGoLeft = true;
    heldTimer = now;
  }
  // A push that starts at 10.00 s and falls back at 10.15 s switches lane. One still held at 10.25
  // s sends full tilt every frame, and its release then switches nothing.
  if (willGoRight) {
    const float held = now - heldTimer;
    if (h < t) {
      if (held <= kShortPush) p_Execute(_rightCommand);
      willGoRight = false;
    } else if (held > kShortPush) {
      _tiltAmount = 1;
      p_Execute(_tiltCommand, 1);
      tilted = true;
    }
  }
  if (willGoLeft) {
    const float held = now - heldTimer;
    if (h > -t) {
      if (held <= kShortPush) p_Execute(_leftCommand);
      willGoLeft = false;
    } else if (held > kShortPush) {
      _tiltAmount = -1;
      p_Execute(_tiltCommand, -1);
      tilted = true;
    }
  }
  if (Input::GetButtonDown("Joystick1Button0") || (v > t && m_PrevVertical < t))
    p_Execute(_upCommand);
  if (v < -t && m_PrevVertical > -t) p_Execute(_downCommand);
  m_PrevHorizontal = h;
  m_PrevVertical = v;
  // With no push pending the trigger reading replaces the kept tilt, even when it is 0. The step
  // then reports a tilt, which keeps the accelerometer out while the stick rests.
  if (!willGoRight && !willGoLeft) {
    _tiltAmount = -Input::GetAxisRaw("Triggers");
    p_Execute(_tiltCommand, _tiltAmount);
    tilted = true;
  }
  return tilted;
}

void GameInput::p_TouchStep(const engine::Touch& touch) {
  const engine::Vector3 position(touch.position.x, touch.position.y, 0);
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      ProcessSwipe(SwipeState::Begin, position);
      break;
    case engine::TouchPhase::Moved:
      ProcessSwipe(SwipeState::Moving, position);
      break;
    case engine::TouchPhase::Ended:
      ProcessSwipe(SwipeState::End, position);
      break;
    case engine::TouchPhase::Canceled:
      ProcessSwipe(SwipeState::Cancel, position);
      break;
    case engine::TouchPhase::Stationary:
      break;
  }
}

void GameInput::ProcessSwipe(SwipeState state, const engine::Vector3& position) {
  switch (state) {
    case SwipeState::Begin:
      if (!m_IsDown) {
        m_NspDownAt = position;
        m_IsDown = true;
        m_Detected = false;
      }
      break;
    case SwipeState::Moving:
    case SwipeState::End:
      // End tests its point too, so a swipe too quick for a Moved phase still counts. Once one is
      // detected, later points are ignored until the next Begin.
      if (m_IsDown && !m_Detected) m_Detected = ProcessPoint(position);
      if (state == SwipeState::End) m_IsDown = false;
      break;
    case SwipeState::Cancel:
      m_IsDown = false;
      break;
  }
}

bool GameInput::ProcessPoint(const engine::Vector3& position) {
  const engine::Vector2 d(position.x - m_NspDownAt.x, position.y - m_NspDownAt.y);
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // The negated test also rejects a NaN length and keeps a zero length from reaching the division.
  if (!(len > m_SwipeMinDist)) return false;
  // A swipe of (30, 40) pixels has length 50 and direction (0.6, 0.8): x is inside the band and y
  // is positive, so it is a jump.
  const float x = d.x / len;
  const float y = d.y / len;
  // Screen y grows upwards: a swipe up is a jump. Near an exact diagonal
  // neither band holds: the swipe is used up without a command.
  if (-kAxisBand < x && x < kAxisBand) {
    if (y > 0) p_Execute(_upCommand);
    if (y < 0) p_Execute(_downCommand);
  }
  // Both bands cannot hold at once, since two components under 0.7 have squares summing to less
  // than 1. A swipe therefore gives at most one command.
  if (-kAxisBand < y && y < kAxisBand) {
    if (x < 0) p_Execute(_leftCommand);
    if (x > 0) p_Execute(_rightCommand);
  }
  return true;
}

void GameInput::CheckKeyboardInput() {
  if (AnyKeyDown(Key::A, Key::LeftArrow)) p_Execute(_leftCommand);
  if (AnyKeyDown(Key::D, Key::RightArrow)) p_Execute(_rightCommand);
  if (AnyKeyDown(Key::W, Key::UpArrow)) p_Execute(_upCommand);
  if (AnyKeyDown(Key::S, Key::DownArrow)) p_Execute(_downCommand);
}

void GameInput::ProcessSwipeFromMouse() {
  const engine::Vector2 mouse = Input::MousePosition();
  const engine::Vector3 position(mouse.x, mouse.y, 0);
  if (Input::GetMouseButton(0)) {
    ProcessSwipe(SwipeState::Begin, position);  // starts one only when none is in progress
    ProcessSwipe(SwipeState::Moving, position);
  } else if (Input::GetMouseButtonUp(0)) {
    ProcessSwipe(SwipeState::End, position);
  }
  // The wheel adds to the kept value, so the tilt remains after the wheel stops.
  SetTilt(Input::GetAxisRaw("Mouse ScrollWheel"));
  p_Execute(_tiltCommand, _tiltAmount);
}

void GameInput::p_Execute(const std::unique_ptr<InputCommand>& command) {
  if (command) command->Execute();
}

// Only the tilt command overrides the overload with a value; a move command sent through here
// would do nothing.
void GameInput::p_Execute(const std::unique_ptr<InputCommand>& command, float value) {
  if (command) command->Execute(value);
}
