#include "game/gameplay/environment/Billboard.h"

#include "engine/core/Engine.h"

engine::Quaternion& Billboard::s_Direction() {
  static engine::Quaternion direction = engine::Quaternion::Identity();
  static const bool lResetRegistered = [] {
    engine::Engine::AddResetHook([] { direction = engine::Quaternion::Identity(); });
    return true;
  }();
  (void)lResetRegistered;
  return direction;
}
