#pragma once
// Turns the player's gestures into the run's commands, every frame in this
// order: the game controller (when one is connected), the first touch on the
// screen as a swipe, the keyboard, then the tilt (the on-screen tilt buttons'
// value, or the device's sideways acceleration). Nothing is read while no
// player controller exists.

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/InputState.h"
#include "engine/math/Vector.h"
#include "game/gameplay/input/InputCommand.h"

class GameInput : public engine::Behaviour {
 public:
  enum class SwipeState : int32_t { Begin = 0, Moving = 1, End = 2, Cancel = 3 };

  // The live instance, or none.
  static engine::Ref<GameInput> Instance() { return _instance; }

  void Awake() override;
  void Start() override;
  void Update() override;

  // Adds to the kept tilt value, within -1..1; a value that is not a number
  // changes nothing.
  void SetTilt(float value);
  void ProcessSwipe(SwipeState state, const engine::Vector3& position);
  // True once the swipe from its start to the position was long enough to count.
  bool ProcessPoint(const engine::Vector3& position);
  // A, D, W, S and the arrow keys, on the frame the key goes down.
  void CheckKeyboardInput();
  // Mouse button 0 as a finger and the scroll wheel as tilt; the frame step
  // does not call it.
  void ProcessSwipeFromMouse();

  std::unique_ptr<InputCommand> _leftCommand;
  std::unique_ptr<InputCommand> _rightCommand;
  std::unique_ptr<InputCommand> _upCommand;
  std::unique_ptr<InputCommand> _downCommand;
  std::unique_ptr<InputCommand> _tiltCommand;
  float m_PrevHorizontal = 0;
  float m_PrevVertical = 0;
  float m_AxisThreshold = 0.75f;
  // Real time since start-up at the last horizontal crossing, in seconds.
  float heldTimer = 0;
  bool willGoRight = false;
  bool willGoLeft = false;
  engine::Vector3 m_NspDownAt = engine::Vector3::Zero();  // pixels
  bool m_IsDown = false;
  bool m_Detected = false;
  float m_SwipeMinDist = 40;  // pixels
  float _tiltAmount = 0;      // -1..1

 private:
  // True when it executed the tilt command.
  bool p_ControllerStep();
  void p_TouchStep(const engine::Touch& touch);
  static void p_Execute(const std::unique_ptr<InputCommand>& command);
  static void p_Execute(const std::unique_ptr<InputCommand>& command, float value);
  static void p_RegisterReset();

  inline static engine::Ref<GameInput> _instance;
};
