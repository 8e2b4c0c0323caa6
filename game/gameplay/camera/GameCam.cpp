#include "game/gameplay/camera/GameCam.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(GameCam);

void GameCam::Position(const engine::Vector3& target, const engine::Quaternion& targetRotation) {
  _target = target;
  _targetRotation = targetRotation;
}

void GameCam::SetCamera(const engine::Vector3& target, const engine::Quaternion& targetRotation,
                        const engine::Vector3& offset, float fov) {
  _target = target;
  _targetRotation = targetRotation;
  _currentRotation = targetRotation;
  _currentOffset = offset;
  _currentFov = fov;
  _blendCurrent = 0;
}

void GameCam::BlendCamera(const engine::Vector3& offset, float fov, float time) {
  if (time <= 0) {
    _currentOffset = offset;
    _currentFov = fov;
    _blendCurrent = 0;
    return;
  }
  _blendStartOffset = _currentOffset;
  _blendStartFov = _currentFov;
  _blendTargetOffset = offset;
  _blendTargetFov = fov;
  _blendTime = _blendCurrent = time;
}

void GameCam::Shake(float time, float horizontal, float vertical) {
  _shakeTime = time;
  _totalShakeTime = time;
  _shakeHorizontal = horizontal;
  _shakeVertical = vertical;
}
