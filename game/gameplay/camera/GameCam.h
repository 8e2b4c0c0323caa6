#pragma once
// The run camera. The player hands it a target point and rotation every frame;
// the run's start and the trolley states place it or blend its offset and
// field of view, and hits shake it. Late in the frame, after the player has
// set its target, it turns towards the target rotation, stands at the target
// plus its offset in its own axes, shakes, tilts itself down and publishes
// where it looks for the billboards and the character's head. While the time
// scale is 0 it stands still and publishes nothing.

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/foundation/base/SingletonBehaviour.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class GameCam : public SingletonBehaviour<GameCam> {
 public:
  void Awake() override;
  void LateUpdate() override;

  void Position(const engine::Vector3& target, const engine::Quaternion& targetRotation);
  // Places the camera at the next moving frame and ends any blend.
  void SetCamera(const engine::Vector3& target, const engine::Quaternion& targetRotation,
                 const engine::Vector3& offset, float fov);
  // A linear blend from the present offset and field of view over time
  // seconds; time <= 0 takes the new values at once.
  void BlendCamera(const engine::Vector3& offset, float fov, float time);
  // Replaces any running shake; it fades linearly to nothing over time.
  void Shake(float time, float intensityX, float intensityY);

  // The debug console's "Toggle Freecam": pauses the run and flies the free
  // camera, or returns to the run camera and the time scale it had.
  void ToggleFreecam();

  engine::Ref<engine::Camera> _camera;
  float _shakeIntensityX = 0;
  float _shakeIntensityY = 0;
  float _shakeTime = 0;
  float _totalShakeTime = 1;
  engine::Ref<engine::Transform> _trans;
  engine::Vector3 _target = engine::Vector3::Zero();
  engine::Quaternion _targetRotation = engine::Quaternion::Identity();
  engine::Quaternion _currentRotation = engine::Quaternion::Identity();
  engine::Vector3 _currentOffset{0, 4.5f, -7.75f};
  engine::Vector3 _blendStartOffset = engine::Vector3::Zero();
  engine::Vector3 _blendTargetOffset = engine::Vector3::Zero();
  float _currentFov = 60;
  float _blendStartFov = 0;
  float _blendTargetFov = 0;
  float _blendTime = 1;
  float _blendCurrent = 0;
  float m_FreeCamTimeScale = 1;

 private:
  void p_Blend(float dt);

  bool p_Placed = false;  // SetCamera came before the wake
};
