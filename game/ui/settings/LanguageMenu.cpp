/*
 * Switches the game's language through one call shared by the registered handlers: the texts are
 * loaded first, then the labels are refreshed from them, then the choice is stored. A missing
 * localisation manager or UI root is logged, and the steps after it still run.
 */
#include "game/ui/settings/LanguageMenu.h"

#include <vector>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UIService.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/localisation/UILocalisation.h"

ENGINE_REGISTER(LanguageMenu);
ENGINE_HANDLER(LanguageMenu, BackPressed);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_en);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_da);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_de);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_es);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_fi);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_fr);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_nb);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_pt);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_ru);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_sv);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_tr);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_th);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_it);
// The handler's suffix is not the language code here: this one passes "pt_br", and that is the
// string loaded and stored.
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_br);
ENGINE_HANDLER(LanguageMenu, ChangeLanguage_vi);

void LanguageMenu::ChangeLanguage(const std::string& lLang) {
  if (engine::Ref<LocalisationManager> lTexts = LocalisationManager::Instance())
    lTexts->LoadLocalisation(lLang);
  else
    engine::Log::Error("LanguageMenu: no LocalisationManager to load \"" + lLang + "\"", this);

  // Refreshing has to follow the load, or the labels would be set again from the previous
  // language's texts.
  if (engine::SceneObject* lRoot = engine::UI::FindByPath("UI Root")) {
    std::vector<UILocalisation*> lLabels;
    lRoot->GetComponentsInChildren(lLabels, true);
    for (UILocalisation* lLabel : lLabels) lLabel->Refresh();
  } else {
    engine::Log::Error("LanguageMenu: no \"UI Root\" to refresh", this);
  }

  // Reached even when no manager was there to load the texts, so the choice is stored either way.
  engine::Prefs& lDevice = engine::Engine::Current().Service<engine::PrefsService>().Device();
  lDevice.SetString("GameLanguage", lLang);
  // Kept at once, so that a crash before the engine ends does not lose the choice.
  lDevice.Save();
}
