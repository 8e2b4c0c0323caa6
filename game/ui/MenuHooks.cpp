/*
 * Tests each hook before calling it, since calling an empty std::function throws, and gives a
 * default when the hook is unset.
 */
#include "game/ui/MenuHooks.h"

#include "engine/core/Engine.h"
#include "game/ui/shop/OfferPopup.h"

void MenuHooks::MainMenuPostFade() {
  engine::SceneObject* lMenu = engine::Engine::Current().Find("MainMenu");
  if (lMenu && PostFadeInterstitial) PostFadeInterstitial(*lMenu);
}

bool MenuHooks::OfferPopupOpen() {
  // A hook that is set replaces the popup's own answer; the two are not combined.
  return OfferPopupIsOpen ? OfferPopupIsOpen() : OfferPopup::IsOpen();
}

engine::SceneObject* MenuHooks::OfferPopupObject() {
  return OfferPopupSafeInstance ? OfferPopupSafeInstance() : nullptr;
}

bool MenuHooks::OfferAvailable() {
  return OfferPopupIsOfferAvailable && OfferPopupIsOfferAvailable();
}

std::string MenuHooks::OfferRemaining() {
  return OfferPopupGetRemaining ? OfferPopupGetRemaining() : std::string();
}
