#pragma once
// The run camera. The player hands it a target point and rotation every frame;
// the run's start and the trolley states place it or blend its offset and
// field of view. What it keeps here is what those callers set and read; the
// camera's own late placement, shake and billboard data come with the
// camera's work.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/foundation/base/SingletonBehaviour.h"

class GameCam : public SingletonBehaviour<GameCam> {
 public:
  void Position(const engine::Vector3& target, const engine::Quaternion& targetRotation);
  void SetCamera(const engine::Vector3& target, const engine::Quaternion& targetRotation,
                 const engine::Vector3& offset, float fov);
  // A linear blend from the present offset and field of view over time
  // seconds; time <= 0 takes the new values at once.
  void BlendCamera(const engine::Vector3& offset, float fov, float time);
  // Shakes the camera for time seconds with the two intensities.
  void Shake(float time, float horizontal, float vertical);

  engine::Vector3 _target = engine::Vector3::Zero();
  engine::Quaternion _targetRotation = engine::Quaternion::Identity();
  engine::Quaternion _currentRotation = engine::Quaternion::Identity();
  engine::Vector3 _currentOffset{0, 4.5f, -7.75f};
  engine::Vector3 _blendStartOffset = engine::Vector3::Zero();
  engine::Vector3 _blendTargetOffset = engine::Vector3::Zero();
  float _currentFov = 60;
  float _blendStartFov = 0;
  float _blendTargetFov = 0;
  float _blendTime = 0;
  float _blendCurrent = 0;
  float _shakeTime = 0;
  float _totalShakeTime = 1;
  float _shakeHorizontal = 0;
  float _shakeVertical = 0;
};
