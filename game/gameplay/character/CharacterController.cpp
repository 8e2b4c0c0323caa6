#include "game/gameplay/character/CharacterController.h"

#include "engine/anim/Animation.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Enum.h"
#include "engine/content/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(CharacterController);

void CharacterController::Fields(engine::FieldVisitor& v) {
  v.Field("pCurrentAnimation", pCurrentAnimation);
}

void CharacterController::Play(CharAnim animation, int health) {
  p_Play(animation, health, false);
}

void CharacterController::PlayLooped(CharAnim animation, int health) {
  p_Play(animation, health, true);
}

void CharacterController::p_Play(CharAnim animation, int health, bool loop) {
  p_Health = health;
  if (animation == CharAnim::none || animation == CharAnim::__SIZE__) return;
  pCurrentAnimation = animation;
  if (engine::Animation* lAnimation = Owner().GetComponent<engine::Animation>())
    lAnimation->Play(engine::EnumName(animation),
                     loop ? engine::WrapMode::Loop : engine::WrapMode::Once);
}

bool CharacterController::AnimIsPlaying(CharAnim anim) const {
  if (anim != pCurrentAnimation) return false;
  const engine::Animation* lAnimation = Owner().GetComponent<engine::Animation>();
  return lAnimation && lAnimation->IsPlaying(engine::EnumName(anim));
}

void CharacterController::PositionCharacter(const engine::Vector3& worldPosition) {
  GetTransform().SetPosition(worldPosition);
}
