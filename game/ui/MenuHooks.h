#pragma once
// What the menu bases reach of screens that are built elsewhere: the main
// menu's step after a return to it, and whether the offer popup is open.
// Each screen installs its hook when it wakes; while one is unset its default
// stands (no step, the offer popup closed).

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"

class MenuHooks {
 public:
  // Given the scene object "MainMenu": calls its MainMenu.PostFadeInterstitial
  // when the object carries the main menu, and does nothing otherwise.
  inline static std::function<void(engine::SceneObject&)> PostFadeInterstitial;
  // Whether the offer popup is open; unset, the registered OfferPopup answers.
  inline static std::function<bool()> OfferPopupIsOpen;
  // OfferPopup.SafeInstance: the offer popup's object, or none.
  inline static std::function<engine::SceneObject*()> OfferPopupSafeInstance;
  // OfferPopup.IsOfferAvailable() and OfferPopup.GetRemaining() (the countdown's text).
  inline static std::function<bool()> OfferPopupIsOfferAvailable;
  inline static std::function<std::string()> OfferPopupGetRemaining;

  // The shared step of every return to "MainMenu": the scene object of that
  // name, when there is one, is handed to the main menu's hook.
  static void MainMenuPostFade();
  static bool OfferPopupOpen();
  static engine::SceneObject* OfferPopupObject();
  // No offer popup: no offer.
  static bool OfferAvailable();
  static std::string OfferRemaining();
};
