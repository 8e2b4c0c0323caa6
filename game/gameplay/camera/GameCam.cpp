/*
 * Follows a target with an eased rotation, a blended offset and field of view, and a fading shake.
 * Callers only store the wanted state through Position, SetCamera, BlendCamera and Shake;
 * LateUpdate turns it into the transform and publishes the result to the billboards. The debug
 * toggle freezes the run and hands the view to the free camera, then gives both back.
 */
#include "game/gameplay/camera/GameCam.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/Constants.h"
#include "game/gameplay/camera/FreeCam.h"
#include "game/gameplay/environment/Billboard.h"
#include "game/gameplay/generator/Generator.h"

// Late, after the player (0) has set the frame's target, and before the
// billboards and the head sorting (400) read what it publishes.
ENGINE_REGISTER_ORDER(GameCam, 300);

void GameCam::Awake() {
  SingletonBehaviour<GameCam>::Awake();
  _camera = GetComponent<engine::Camera>();
  _trans = &GetTransform();
  // SetCamera may have run before this object woke; its rotation must not be overwritten then.
  if (!p_Placed) _currentRotation = GetTransform().Rotation();

  engine::Ref<GameCam> self(this);
  // Only the registered instance takes the hook, so a duplicate cannot redirect it to itself.
  if (Instance() == self) {
    Generator::Hooks().ActivateRunCamera = [self] {
      if (self) self->Owner().SetActive(true);
    };
  }
  Skywisp::AddFunction(
      -1, "Toggle Freecam",
      [self] {
        if (self) self->ToggleFreecam();
      },
      this);
}

void GameCam::Position(const engine::Vector3& target, const engine::Quaternion& targetRotation) {
  _target = target;
  _targetRotation = targetRotation;
}

// Cuts straight to the new view: the current rotation is set along with the target one, so nothing
// eases, and a running blend is dropped.
void GameCam::SetCamera(const engine::Vector3& target, const engine::Quaternion& targetRotation,
                        const engine::Vector3& offset, float fov) {
  _target = target;
  _targetRotation = targetRotation;
  _currentRotation = targetRotation;
  _currentOffset = offset;
  _currentFov = fov;
  _blendCurrent = 0;
  p_Placed = true;
}

void GameCam::BlendCamera(const engine::Vector3& offset, float fov, float time) {
  if (time <= 0) {
    _currentOffset = offset;
    _currentFov = fov;
    _blendCurrent = 0;
    return;
  }
  // Starts from the current values, not the old blend's goal, so a blend that interrupts another
  // does not jump.
  _blendStartOffset = _currentOffset;
  _blendStartFov = _currentFov;
  _blendTargetOffset = offset;
  _blendTargetFov = fov;
  _blendTime = _blendCurrent = time;
}

// Replaces a shake still running; the two are not added together.
void GameCam::Shake(float time, float intensityX, float intensityY) {
  _shakeTime = _totalShakeTime = time;
  _shakeIntensityX = intensityX;
  _shakeIntensityY = intensityY;
}

void GameCam::p_Blend(float dt) {
  if (!(_blendCurrent > 0)) return;
  _blendCurrent = std::max(_blendCurrent - dt, 0.0f);
  // Runs from 1 down to 0, the share of the start value still left. Blending 60 to 72 degrees over
  // 2 seconds, after 0.5 seconds t is 0.75 and the field of view is 72 - 12 * 0.75 = 63.
  const float t = _blendTime > 0 ? engine::Mathf::Clamp01(_blendCurrent / _blendTime) : 0.0f;
  _currentOffset = _blendTargetOffset + (_blendStartOffset - _blendTargetOffset) * t;
  _currentFov = _blendTargetFov + (_blendStartFov - _blendTargetFov) * t;
}

void GameCam::LateUpdate() {
  const float dt = engine::Time::DeltaTime();
  engine::Transform* lTransform = _trans.Get();
  // At time scale 0 the camera keeps its place, and neither blend nor shake advances.
  if (!(dt > 0) || !lTransform) return;

  p_Blend(dt);

  // Closes part of the remaining angle each frame, a tenth at 60 frames per second. The cap makes
  // frames longer than a sixth of a second land on the target instead of passing it.
  _currentRotation =
      engine::Quaternion::Slerp(_currentRotation, _targetRotation, std::min(dt * 6, 1.0f));
  const engine::Vector3 lRight = _currentRotation * engine::Vector3::Right();
  const engine::Vector3 lUp = _currentRotation * engine::Vector3::Up();
  const engine::Vector3 lForward = _currentRotation * engine::Vector3::Forward();
  // The offset is measured in the camera's untilted axes, so a negative z stays behind the target
  // as the view turns.
  engine::Vector3 lPosition =
      _target + lRight * _currentOffset.x + lUp * _currentOffset.y + lForward * _currentOffset.z;

  if (engine::Camera* lCamera = _camera.Get()) lCamera->SetFieldOfView(_currentFov);

  // The draws come every moving frame, shaking or not.
  const float k = _totalShakeTime > 0 ? _shakeTime / _totalShakeTime : 0.0f;
  const float rx = engine::Random::Range(-_shakeIntensityX, _shakeIntensityX);
  const float ry = engine::Random::Range(-_shakeIntensityY, _shakeIntensityY);
  lPosition += lRight * (k * rx) + lUp * (k * ry);

  // Looking down a little; the untilted rotation is what turns next frame.
  static const engine::Quaternion kLookDown =
      engine::Quaternion::AngleAxis(Constants::CameraLookDown, engine::Vector3::Right());
  const engine::Quaternion lFinal = _currentRotation * kLookDown;
  lTransform->SetPositionAndRotation(lPosition, lFinal);

  // Counted down after use, so a new shake's first frame has full strength; a 0.2 second shake is
  // at 0.75 once 0.05 seconds have passed.
  _shakeTime = std::max(_shakeTime - dt, 0.0f);

  Billboard::s_Direction = lFinal;
  Billboard::s_CameraPosition = lPosition;
  Billboard::s_CameraView = ViewDirection(lFinal * engine::Vector3::Forward());
}

void GameCam::ToggleFreecam() {
  engine::Ref<FreeCam> lFree = FreeCam::Instance();
  if (!lFree) {
    engine::Log::Warning("GameCam: \"Toggle Freecam\" needs a free camera in the scene", this);
    return;
  }
  if (lFree->Owner().ActiveInHierarchy()) {
    // Restored only while still 0, so a time scale set by other code in the meantime is kept.
    if (engine::Time::TimeScale() == 0) engine::Time::SetTimeScale(m_FreeCamTimeScale);
    FreeCam::Deactivate();
    if (engine::Camera* lCamera = _camera.Get()) lCamera->SetEnabled(true);
    return;
  }
  // Must be read before the next line sets it to 0, or leaving the free camera would restore 0.
  m_FreeCamTimeScale = engine::Time::TimeScale();
  engine::Time::SetTimeScale(0);
  FreeCam::Activate();
  // Disables only the camera component; the object stays active.
  if (engine::Camera* lCamera = _camera.Get()) lCamera->SetEnabled(false);
}
