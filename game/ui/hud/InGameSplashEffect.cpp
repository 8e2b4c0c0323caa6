#include "game/ui/hud/InGameSplashEffect.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(InGameSplashEffect);

void InGameSplashEffect::Trigger() {
  if (engine::Ref<InGameSplashEffect> splash = Instance()) ++splash->m_Triggered;
}
