#pragma once
// The hub screen on the panel "MainMenu": it starts a run, opens the shop's tabs and the side
// menus, reaches the games service's achievements, shows the limited-time offer button with
// its countdown, and after every return decides between a cross-promotion and an interstitial
// advert.
//
// A run start is one chain behind the black curtain (fade, knock picture, character model, the
// run). While it is under way the menu's buttons do nothing, so no other fade can take the
// curtain's callback from it; Escape still quits.

#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/ui/FadeableMenu.h"

class Generator;
class PlayerController;
class MainMenuUnderlay;

class MainMenu : public FadeableMenu<MainMenu> {
 public:
  static constexpr std::string_view FIRST_BOOT_KEY = "FirstBootTimestamp";
  static constexpr std::string_view CROSS_PROMO_COUNT_KEY = "CrossPromoIntervalCount";
  static constexpr std::string_view CROSS_PROMO_TRIGGER_KEY = "CrossPromoTriggerTimestamp";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Fields(engine::FieldVisitor& v) override;

  // Bound in the scene.
  void PlayButtonPressed();
  void ShopsButtonPressed();
  void TrolleyButtonPressed();
  void PowerupButtonPressed();
  void SettingsButtonPressed();
  void LanguagePressed();
  void WaterfallPressed();
  void DailyPressed();
  void LeaderboardsPressed();
  void AcheivementsPressed();
  void OfferButtonPressed();
  void FacebookPressed();

  // After every return to the menu: a cross-promotion when one is due and loaded, else the
  // boot interstitial on the first decision and the general one later.
  void PostFadeInterstitial();

  bool RunStartPending() const { return p_RunStartPending; }
  int VisitCount() const { return m_VisitCount; }

  engine::Ref<engine::SceneObject> m_EasterButton;
  engine::Ref<engine::Label> m_EasterTimeLabel;
  engine::Ref<Generator> m_Generator;
  engine::Ref<PlayerController> m_PlayerController;
  engine::Ref<MainMenuUnderlay> m_Underlay;
  engine::Ref<engine::Camera> m_UICam;

 private:
  void _AcheivementRequest(bool lSuccess);
  void _SetupEasterDisplay();
  engine::Routine _Tick();
  void _RunStartInTheDark();
  void _RunStartModelPlaced();
  // False (and nothing happens) while a run start is under way.
  bool HandlerAllowed(std::string_view lHandler) const;
  void ShowMenuPanel(std::string_view lPanel, std::string_view lHandler);
  void ShowShopTab(int lTab, std::string_view lHandler);
  bool CrossPromotionDue(class CrossPromoPopup& lPopup);

  bool m_FirstMenuVisit = true;
  int m_VisitCount = 0;
  bool p_RunStartPending = false;
};
