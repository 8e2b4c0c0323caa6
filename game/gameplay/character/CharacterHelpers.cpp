/*
 * Small behaviours that act on their own object: one hides it, one destroys it once its animation
 * is not playing, and one swaps sprites below it by name. The first works when its handler is
 * called, the second polls each frame, and the third runs at start or through a delayed Invoke.
 */
#include "game/gameplay/character/CharacterHelpers.h"

#include "engine/anim/Animation.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

ENGINE_REGISTER(HelmetScript);
ENGINE_REGISTER(KillAfterAnimation);
ENGINE_REGISTER(Fix2dSpritesOnCharacter);
ENGINE_HANDLER(HelmetScript, OnFinish);
// The handler name must match the string that Start passes to Invoke.
ENGINE_HANDLER(Fix2dSpritesOnCharacter, ApplyFix);

void HelmetScript::OnFinish() {
  Owner().SetActive(false);
}

void KillAfterAnimation::Awake() {
  p_aniamtion = GetComponent<engine::Animation>();
}

void KillAfterAnimation::Update() {
  const engine::Animation* lAnimation = p_aniamtion.Get();
  if (!lAnimation || !lAnimation->IsPlaying()) GetEngine().Destroy(Owner());
}

void Fix2dSpritesOnCharacter::Fields(engine::FieldVisitor& v) {
  v.Field("applyDelay", applyDelay);
  v.Field("replacementSprites", replacementSprites);
}

void Fix2dSpritesOnCharacter::Start() {
  if (applyDelay <= 0)
    ApplyFix();
  else
    Invoke("ApplyFix", applyDelay);
}

void Fix2dSpritesOnCharacter::ApplyFix() {
  std::vector<engine::SpriteRenderer*> lRenderers;
  Owner().GetComponentsInChildren(lRenderers, true);
  for (engine::SpriteRenderer* lRenderer : lRenderers) {
    const engine::Sprite* lPresent = lRenderer ? lRenderer->GetSprite().Get() : nullptr;
    // Nothing to match a renderer without a sprite by.
    if (!lPresent) continue;
    for (const engine::Ref<engine::Sprite>& lReplacement : replacementSprites) {
      // Empty entries are skipped, and the first match wins if two replacements share a name.
      if (lReplacement && lReplacement->Name() == lPresent->Name()) {
        lRenderer->SetSprite(lReplacement);
        break;
      }
    }
  }
}
