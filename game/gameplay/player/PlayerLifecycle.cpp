#include "game/gameplay/player/PlayerController.h"

void PlayerController::Awake() {
  SingletonBehaviour::Awake();
  p_ConnectGenerator();
}
void PlayerController::ResetPlayer() {}
void PlayerController::StartPlayer() {}
void PlayerController::SetPlayerCharacter(std::function<void()> lCallback) {
  if (lCallback) lCallback();
}
void PlayerController::_LoadCharacter(const std::string&,
                                      const std::function<void(engine::Template*)>& lCallback) {
  lCallback(nullptr);
}
void PlayerController::ResetPowerupStack() {}
void PlayerController::SetAnimationState(CharAnim, bool) {}
void PlayerController::SetTrolleyVisible(bool) {}
void PlayerController::SetParticles(bool) {}
void PlayerController::SetCarParticles(bool) {}
void PlayerController::SetCopterParticles(bool) {}
void PlayerController::SetVisiblePowerupAnim(Inventory, bool) {}
