/*
 * Flies a camera by touch on real time, so it still moves at time scale 0. Update first measures
 * the frame time, which both delta functions multiply by, then turns the camera and finally moves
 * it along its new axes. The static functions show and hide the registered instance, and enabling
 * it restarts the clock.
 */
#include "game/gameplay/camera/FreeCam.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/gameplay/camera/GameCam.h"

ENGINE_REGISTER(FreeCam);

void FreeCam::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_MoveSpeed", m_MoveSpeed);
  v.Field("m_RotationSpeed", m_RotationSpeed);
}

void FreeCam::Awake() {
  SingletonBehaviour<FreeCam>::Awake();
  // A duplicate has no cached object of its own: hide the one it sits on.
  Owner().SetActive(false);
}

void FreeCam::OnEnable() {
  // Without this, the first frame would count all the time spent hidden and make one large step.
  m_LastTime = engine::Time::RealtimeSinceStartup();
}

void FreeCam::Activate() {
  engine::Ref<FreeCam> lFree = Instance();
  if (!lFree) return;
  // Placed before it is shown; with no run camera it appears where it was last.
  if (engine::Ref<GameCam> lRun = GameCam::Instance())
    lFree->GetTransform().SetPositionAndRotation(lRun->GetTransform().Position(),
                                                 lRun->GetTransform().Rotation());
  lFree->Owner().SetActive(true);
}

void FreeCam::Deactivate() {
  if (engine::Ref<FreeCam> lFree = Instance()) lFree->Owner().SetActive(false);
}

engine::Vector2 FreeCam::GetRotationDelta() {
  if (engine::Input::TouchCount() == 1) {
    const engine::Touch lTouch = engine::Input::GetTouch(0);
    if (lTouch.phase == engine::TouchPhase::Moved) return lTouch.deltaPosition * m_FakeDeltaTime;
  }
  return engine::Vector2::Zero();
}

engine::Vector3 FreeCam::GetMovementDelta() {
  if (engine::Input::TouchCount() != 2) return engine::Vector3::Zero();
  const engine::Touch lTouch0 = engine::Input::GetTouch(0);
  const engine::Touch lTouch1 = engine::Input::GetTouch(1);
  if (lTouch0.phase == engine::TouchPhase::Began || lTouch1.phase == engine::TouchPhase::Began) {
    // A new finger has no earlier distance to compare with, so the speed starts again from zero.
    m_PinchValue = 0;
  } else {
    const float lNow = (lTouch0.position - lTouch1.position).Magnitude();
    // The distance one frame ago, found by taking each finger's own movement back. Fingers 200
    // pixels apart that are now 205 apart add 5 to the pinch amount.
    const float lBefore =
        ((lTouch0.position - lTouch0.deltaPosition) - (lTouch1.position - lTouch1.deltaPosition))
            .Magnitude();
    m_PinchValue = std::clamp(m_PinchValue + (lNow - lBefore), -m_MoveSpeed, m_MoveSpeed);
  }
  // At the full pinch of 8 and a move speed of 8 this is 8 * 8 * 0.5 = 32 units per second.
  return engine::Vector3::Forward() * (m_PinchValue * m_FakeDeltaTime * m_MoveSpeed * 0.5f);
}

void FreeCam::Update() {
  m_FakeDeltaTime = engine::Time::RealtimeSinceStartup() - m_LastTime;
  const engine::Vector2 lRotation = GetRotationDelta();
  const engine::Vector3 lMovement = GetMovementDelta();

  engine::Transform& lTransform = GetTransform();
  if (m_DragActive) {
    // Turning about the world's up axis but tilting about the camera's own right axis keeps the
    // horizon level.
    lTransform.Rotate(engine::Vector3::Up(), lRotation.x * m_RotationSpeed, engine::Space::World);
    lTransform.Rotate(engine::Vector3::Right(), -lRotation.y * m_RotationSpeed,
                      engine::Space::Self);
    // The drag ends only when no finger is left, so lifting one of two fingers lets the other go
    // on turning.
    if (engine::Input::TouchCount() == 0) {
      m_DragActive = false;
      engine::Input::SetCursorLocked(false);
    }
  } else if (engine::Input::TouchCount() == 1 &&
             engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) {
    m_DragActive = true;
    engine::Input::SetCursorLocked(true);
  }

  lTransform.Translate(engine::Vector3(lMovement.x, 0, lMovement.z), engine::Space::Self);
  lTransform.Translate(engine::Vector3(0, lMovement.y, 0), engine::Space::World);
  m_LastTime = engine::Time::RealtimeSinceStartup();
}
