#pragma once
// The debug camera that flies through the paused run. It hides its own object
// when it wakes; the run camera's "Toggle Freecam" shows it where the run
// camera stands and hides it again. While shown it runs on real time, since
// the run stands at time scale 0: a one-finger drag turns it, and two fingers
// spread apart or pinched together set a forward or backward speed that lasts
// while both stay down.

#include "engine/math/Vector.h"
#include "game/foundation/base/SingletonBehaviour.h"

class FreeCam : public SingletonBehaviour<FreeCam> {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Fields(engine::FieldVisitor& v) override;

  // Puts the free camera at the run camera's position and rotation and shows it.
  static void Activate();
  // Hides the free camera when there is one.
  static void Deactivate();

  // This frame's drag in pixels times the real frame time; zero unless exactly
  // one touch is down and moving.
  engine::Vector2 GetRotationDelta();
  // This frame's flight in the camera's own axes (y is always 0); also keeps
  // the pinch amount up to date.
  engine::Vector3 GetMovementDelta();

  float m_MoveSpeed = 8;
  float m_RotationSpeed = 8;
  bool m_DragActive = false;
  float m_PinchValue = 0;
  float m_LastTime = 0;
  float m_FakeDeltaTime = 0;
};
