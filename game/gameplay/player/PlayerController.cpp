#include "game/gameplay/player/PlayerController.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Routine.h"

ENGINE_REGISTER(PlayerController);

void PlayerController::OnDestroy() {}
void PlayerController::Update() {}
void PlayerController::LateUpdate() {}
void PlayerController::Fields(engine::FieldVisitor&) {}
void PlayerController::ScanTrack(float) {}
void PlayerController::ProcessInput() {
  switch (_inputBuffer) {
    case Input::Left:
      InputLeft();
      break;
    case Input::Right:
      InputRight();
      break;
    case Input::Up:
      InputUp();
      break;
    case Input::Down:
      InputDown();
      break;
    case Input::None:
      break;
  }
}
void PlayerController::PositionTrolley() {}
void PlayerController::HandleBob() {}
void PlayerController::InitPosition() {}
bool PlayerController::AnimIsPlaying(CharAnim anim) const {
  return m_CurrentChar && m_CurrentChar->AnimIsPlaying(anim);
}
engine::Routine PlayerController::_LandingSparks() {
  co_return;
}
engine::Vector3 PlayerController::getPosition() const {
  return GetTransform().Position();
}
engine::Vector3 PlayerController::TrueTrolleyPosition() const {
  return getPosition();
}
engine::Vector3 PlayerController::TrolleyForward() const {
  return GetTransform().Forward();
}
engine::Vector3 PlayerController::getCoinPoint() const {
  return getPosition();
}
engine::Vector3 PlayerController::getEffectPosition() const {
  return getPosition();
}
engine::Ref<engine::Transform> PlayerController::getEffectTransform() const {
  return {};
}
float PlayerController::CurrentJumpCoeficient() const {
  return 0;
}
Side PlayerController::CurrentTiltSetting() const {
  return Side::middle;
}
std::string PlayerController::distanceAsDisplayString() const {
  return "0";
}
std::string PlayerController::remainingFirst500() const {
  return "0";
}
int PlayerController::CurrentEnergyPercentage() const {
  return 0;
}
void PlayerController::p_ConnectGenerator() {}
void PlayerController::p_DisconnectGenerator() {}
void PlayerController::p_EnterState(std::shared_ptr<TrolleyState> state) {
  _currentState = state;
  state->OnStateStart();
}
bool PlayerController::p_DiedThisFrame() const {
  return false;
}
bool PlayerController::p_WholeValue(double, int&) {
  return false;
}
