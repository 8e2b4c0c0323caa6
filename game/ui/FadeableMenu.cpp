/*
 * Carries out the steps FadeableMenu shares between its menus: the back cue, the Escape tests, and
 * the panel changes made while the curtain covers the screen. A menu asks for FadeIn with
 * TransitionIn or TransitionOut as the follow-up, and that step swaps the panels and starts the
 * fade-out.
 */
#include "game/ui/FadeableMenu.h"

#include <algorithm>
#include <string>

#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/ui/MenuHooks.h"
#include "game/ui/MessagePopup.h"
#include "game/ui/UIController.h"

namespace menu_detail {

namespace {

engine::Ref<UIController> UIRoot(engine::Behaviour& menu, std::string_view step) {
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui)
    engine::Log::Error(
        std::string(menu.Owner().Name()) + "." + std::string(step) + ": there is no UI root",
        &menu);
  return ui;
}

}  // namespace

void PlayBackCue() {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance())
    audio->PlayCue(AudioCueName::menu_select, false);
  else
    engine::Log::Error("FadeableMenu.BackPressed: no AudioManager to play menu_select");
}

void FadeIn(engine::Behaviour& menu, std::string_view step, UIAction then) {
  // Without a UI root the follow-up is dropped after the error, so the panels stay as they are.
  if (engine::Ref<UIController> ui = UIRoot(menu, step)) ui->TriggerFadeIn(std::move(then), false);
}

void TransitionIn(engine::Behaviour& menu, std::string_view returnMenu) {
  engine::Ref<UIController> ui = UIRoot(menu, "TransitionIn");
  if (!ui) return;
  ui->DisplayPanel(returnMenu, false);
  // Shown after the hiding, so a menu that names itself as its return menu still ends up visible.
  ui->DisplayPanel(menu.Owner().Name(), true);
  ui->TriggerFadeOut({}, false);
}

void TransitionOut(engine::Behaviour& menu, std::string_view menuName,
                   std::string_view returnMenu) {
  engine::Ref<UIController> ui = UIRoot(menu, "TransitionOut");
  if (!ui) return;
  const std::string& own = menu.Owner().Name();
  ui->DisplayPanel(own, false);
  if (menuName != own) ui->DisplayPanel(menuName, false);
  // Nothing to go back to: the quit is requested with the curtain still in, and no fade-out
  // follows.
  if (returnMenu.empty()) {
    menu.GetEngine().Service<engine::Application>().RequestQuit();
    return;
  }
  ui->DisplayPanel(returnMenu, true);
  // The main menu gets a follow-up of its own with the fade-out; its name is matched in any letter
  // case.
  if (engine::EqualsIgnoringAsciiCase(returnMenu, "MainMenu"))
    ui->TriggerFadeOut(UIAction(&MenuHooks::MainMenuPostFade), false);
  else
    ui->TriggerFadeOut({}, false);
}

bool EscapeBlocked() {
  engine::Ref<MessagePopup> popup = MessagePopup::Instance();
  if (popup && popup->Owner().ActiveInHierarchy()) return true;
  return MenuHooks::OfferPopupOpen();
}

bool EscapeWentDown() {
  return engine::Input::GetKeyDown(engine::Key::Escape);
}

}  // namespace menu_detail
