#include "game/gameplay/death/CrackEffect.h"

#include "engine/content/ClassRegistry.h"

ENGINE_REGISTER(CrackEffect);

void CrackEffect::Trigger() {
  if (engine::Ref<CrackEffect> crack = Instance()) ++crack->m_Triggered;
}
