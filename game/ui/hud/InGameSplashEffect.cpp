/*
 * Trigger finds the overlay, either the live instance or the one on its panel, switches its object
 * on and hands over to Play. Play picks the picture for the current world and restarts the alpha
 * tween, and Hide, registered as a handler, switches the object off again.
 */
#include "game/ui/hud/InGameSplashEffect.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "game/GameEnums.h"
#include "game/gameplay/generator/Generator.h"
#include "game/ui/UIController.h"

ENGINE_REGISTER(InGameSplashEffect);
ENGINE_HANDLER(InGameSplashEffect, Hide);

void InGameSplashEffect::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_AlphaTween", m_AlphaTween);
  v.Field("m_Snow", m_Snow);
  v.Field("m_Water", m_Water);
}

void InGameSplashEffect::Awake() {
  SingletonBehaviour::Awake();
  if (!m_AlphaTween) m_AlphaTween = GetComponent<engine::Tween>();
}

void InGameSplashEffect::Trigger() {
  engine::Ref<InGameSplashEffect> splash = Instance();
  if (!splash) {
    engine::Ref<UIController> ui = UIController::Instance();
    engine::Ref<engine::Panel> panel = ui ? ui->GetPanel("SplashEffect") : nullptr;
    if (panel) splash = panel->GetComponent<InGameSplashEffect>();
  }
  if (!splash) return;
  // The registry keeps the panel inactive until it is first shown; a tween on an inactive
  // object would never reach its end.
  splash->Owner().SetActive(true);
  splash->Play();
}

void InGameSplashEffect::Play() {
  engine::Ref<Generator> generator = Generator::Instance();
  // With no generator the world is unknown and the splash falls back to water.
  const bool snow = generator && generator->CurrentWorld() == WorldsEnum::ice_age;
  if (m_Snow) m_Snow->SetActive(snow);
  if (m_Water) m_Water->SetActive(!snow);
  if (!m_AlphaTween) m_AlphaTween = GetComponent<engine::Tween>();
  if (m_AlphaTween) {
    // Rewinding first lets a splash triggered during an earlier one start over instead of carrying
    // on from the middle.
    m_AlphaTween->ResetToBeginning();
    m_AlphaTween->PlayForward();
  }
}

void InGameSplashEffect::Hide() {
  Owner().SetActive(false);
}
