#include "game/ui/MenuHooks.h"

#include "engine/core/Engine.h"
#include "game/ui/shop/OfferPopup.h"

void MenuHooks::MainMenuPostFade() {
  engine::SceneObject* lMenu = engine::Engine::Current().Find("MainMenu");
  if (lMenu && PostFadeInterstitial) PostFadeInterstitial(*lMenu);
}

bool MenuHooks::OfferPopupOpen() {
  return OfferPopupIsOpen ? OfferPopupIsOpen() : OfferPopup::IsOpen();
}
