/*
 * Fills the panel registry on waking, opens the main menu under a clearing black curtain, and lets
 * other code run a callback once a fade is over. Both public fades go through one private routine
 * that finds the curtain, waking it through its panel if needed. Start shows the menu by name, so
 * it depends on Awake having filled the registry.
 */
#include "game/ui/UIController.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/MessagePopup.h"

ENGINE_REGISTER(UIController);
ENGINE_HANDLER(UIController, DisablePanelCallback);

void UIController::Fields(engine::FieldVisitor& v) {
  v.Field("m_MenuMusic", m_MenuMusic);
}

void UIController::Awake() {
  UIBase::Awake();
  Skywisp::AddFunction(
      -1, "Test Popup",
      [] { MessagePopup::ShowMessage("Test", "Testing message", "Continue", {}); },
      engine::Ref<engine::Object>(this));
}

void UIController::Start() {
  DisplayPanel("MainMenu", true);
  if (engine::Ref<FullScreenFade> fade = FullScreenFade::Instance()) fade->FadeOutBlack({}, false);
}

void UIController::TriggerFadeIn(UIAction lCallback, bool ignoreTimeScale) {
  TriggerFade(std::move(lCallback), ignoreTimeScale, true);
}

void UIController::TriggerFadeOut(UIAction lCallback, bool ignoreTimeScale) {
  TriggerFade(std::move(lCallback), ignoreTimeScale, false);
}

void UIController::TriggerFade(UIAction lCallback, bool ignoreTimeScale, bool fadeIn) {
  engine::Ref<FullScreenFade> fade = FullScreenFade::Instance();
  if (!fade) {
    // The curtain has not woken yet: show its panel, which wakes it.
    if (engine::Ref<engine::Panel> panel = DisplayPanel("FadePanel", true)) {
      fade = panel->GetComponent<FullScreenFade>();
      if (!fade)
        engine::Log::Error("UIController: the panel FadePanel has no FullScreenFade", this);
    }
  }
  // Reached when the panel is not registered or has no curtain on it. The callback still runs, so
  // work waiting behind a fade, such as leaving a run, is not lost.
  if (!fade) {
    lCallback();
    return;
  }
  if (fadeIn)
    fade->FadeInBlack(std::move(lCallback), ignoreTimeScale);
  else
    fade->FadeOutBlack(std::move(lCallback), ignoreTimeScale);
}
