/*
 * Runs the hub screen from its enabling to the start of a run. Each enabling starts the music,
 * shows the underlay and restarts the offer countdown; the promotion or advert decision runs
 * directly on the first visit and through a MenuHooks callback afterwards. The handlers that open
 * something share p_RunStartPending: once a run start has set it, they turn presses away until
 * OnDisable or the chain's last step clears it. That chain goes from PlayButtonPressed through
 * _RunStartInTheDark to _RunStartModelPlaced, each step started by a callback from the one before.
 */
#include "game/ui/menu/MainMenu.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "engine/platform/Application.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/online/adverts/PelkAdverts.h"
#include "game/online/client/DuskNetTime.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/online/platform/WebViewCrashDetector.h"
#include "game/online/promo/CrossPromoPopup.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/ui/KnockTexture.h"
#include "game/ui/MenuHooks.h"
#include "game/ui/UIController.h"
#include "game/ui/menu/MainMenuUnderlay.h"
#include "game/ui/shop/CombinedShop.h"

ENGINE_REGISTER(MainMenu);
ENGINE_HANDLER(MainMenu, PlayButtonPressed);
ENGINE_HANDLER(MainMenu, ShopsButtonPressed);
ENGINE_HANDLER(MainMenu, TrolleyButtonPressed);
ENGINE_HANDLER(MainMenu, PowerupButtonPressed);
ENGINE_HANDLER(MainMenu, SettingsButtonPressed);
ENGINE_HANDLER(MainMenu, LanguagePressed);
ENGINE_HANDLER(MainMenu, WaterfallPressed);
ENGINE_HANDLER(MainMenu, DailyPressed);
ENGINE_HANDLER(MainMenu, LeaderboardsPressed);
ENGINE_HANDLER(MainMenu, AcheivementsPressed);
ENGINE_HANDLER(MainMenu, OfferButtonPressed);
ENGINE_HANDLER(MainMenu, FacebookPressed);

namespace {

constexpr double kMsPerHour = 3'600'000.0;
constexpr float kTickSeconds = 1;

void PlayClick() {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance())
    audio->PlayCue(AudioCueName::menu_select, false);
}

void DisplayPanel(std::string_view name, bool show) {
  if (engine::Ref<UIController> ui = UIController::Instance()) ui->DisplayPanel(name, show);
}

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

// The device's UTC clock in epoch milliseconds, as the cross-promotion stamps are written.
int64_t NowEpochMs() {
  return (DuskNetTime::UtcNow() - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
}

}  // namespace

void MainMenu::Fields(engine::FieldVisitor& v) {
  FadeableMenu::Fields(v);
  v.Field("m_EasterButton", m_EasterButton);
  v.Field("m_EasterTimeLabel", m_EasterTimeLabel);
  v.Field("m_Generator", m_Generator);
  v.Field("m_PlayerController", m_PlayerController);
  v.Field("m_Underlay", m_Underlay);
  v.Field("m_UICam", m_UICam);
}

void MainMenu::Awake() {
  FadeableMenu::Awake();
  // The hook captures nothing and finds the menu on the object it is handed, so it holds no
  // pointer to this menu; an object without a MainMenu is ignored.
  MenuHooks::PostFadeInterstitial = [](engine::SceneObject& lObject) {
    if (MainMenu* lMenu = lObject.GetComponent<MainMenu>()) lMenu->PostFadeInterstitial();
  };
  engine::Ref<MainMenu> self(this);
  Skywisp::AddToggle(
      -1, "Toggle UI", true,
      [self](bool lOn) {
        if (self && self->m_UICam) self->m_UICam->Owner().SetActive(lOn);
      },
      this);
  const auto& app = engine::Engine::Current().Service<engine::Application>();
  if (app.InternetReachability() != engine::Reachability::None)
    if (engine::Ref<DAchievementManager> service = DAchievementManager::Instance())
      service->Init(nullptr, false);
}

void MainMenu::OnEnable() {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlaySceneMusic("Menu");
  if (m_Underlay) m_Underlay->Owner().SetActive(true);
  engine::Ref<User> user = User::Instance();
  // Written once and kept: CrossPromotionDue measures its grace period from this stamp. It has to
  // come before PostFadeInterstitial below, which may read it on the very same visit.
  if (user && !user->HasSetting(FIRST_BOOT_KEY)) user->SetSetting(FIRST_BOOT_KEY, NowEpochMs());
  // Requests the first promotion ahead of time, because PostFadeInterstitial shows one only if it
  // is already loaded. A bundle that is loading or ready is not asked for again.
  if (engine::Ref<CrossPromoPopup> promo = CrossPromoPopup::Instance())
    if (!promo->IsLoadingbundle() && !promo->ReadyToShow() && promo->Promos &&
        !promo->Promos->empty())
      promo->RequestBundle(promo->Promos->front());
  // The flag drops before the calls, so this block runs once in the life of the menu object.
  if (m_FirstMenuVisit) {
    m_FirstMenuVisit = false;
    if (engine::SceneObject* offer = MenuHooks::OfferPopupObject())
      if (MenuHooks::OfferAvailable()) offer->SetActive(true);
    PostFadeInterstitial();
  }
  _SetupEasterDisplay();
}

// Also reached in the middle of a run start, when _RunStartModelPlaced hides the menu's panel.
// Stopping the routines ends the offer countdown, which OnEnable starts afresh.
void MainMenu::OnDisable() {
  if (m_Underlay) m_Underlay->Owner().SetActive(false);
  StopAllRoutines();
  p_RunStartPending = false;
}

// --- Offer button ---------------------------------------------------------------------------

void MainMenu::_SetupEasterDisplay() {
  // Stopping first keeps a second countdown from running beside an old one.
  StopRoutine("_Tick");
  if (!MenuHooks::OfferAvailable()) {
    if (m_EasterButton) m_EasterButton->SetActive(false);
    return;
  }
  if (m_EasterButton) m_EasterButton->SetActive(true);
  StartRoutine("_Tick", _Tick());
}

// The remaining time is fetched anew on every pass rather than counted down, so a late pass causes
// no drift in the label.
engine::Routine MainMenu::_Tick() {
  while (MenuHooks::OfferAvailable()) {
    if (m_EasterTimeLabel) m_EasterTimeLabel->SetText(MenuHooks::OfferRemaining());
    co_await engine::Seconds(kTickSeconds);
  }
  Skywisp::Log("Offer expired");
  StoreFrontManager::RescanMetaData();
  // Hides the button; this routine ends right after.
  if (m_EasterButton) m_EasterButton->SetActive(false);
}

// --- Interstitial or cross-promotion --------------------------------------------------------

bool MainMenu::CrossPromotionDue(CrossPromoPopup& lPopup) {
  engine::Ref<User> user = User::Instance();
  if (!user) return false;
  const CrossPromoPopup::Config& config = lPopup.PromoConfig;
  // An interval of 1 or more counts visits and ignores the hour settings. With 3, the first two
  // calls store 1 and 2 and return false; the third stores 3 and returns true. Each call adds one,
  // so there must be just one per decision. The count goes back to 0 only when
  // PostFadeInterstitial shows a promotion.
  if (config.FixedVisitInterval >= 1) {
    int32_t count = 0;
    user->GetSetting(CROSS_PROMO_COUNT_KEY, count);
    ++count;
    user->SetSetting(CROSS_PROMO_COUNT_KEY, count);
    return count >= config.FixedVisitInterval;
  }
  const int64_t now = NowEpochMs();
  // Without a stamp the first boot counts as now, giving 0 hours, which does not pass even a grace
  // period of 0.
  int64_t firstBoot = now;
  if (user->HasSetting(FIRST_BOOT_KEY)) user->GetSetting(FIRST_BOOT_KEY, firstBoot);
  // Milliseconds become fractional hours: 90,000,000 ms since the first boot give 25, which passes
  // a grace period of 24. Exactly 24 does not pass, as the comparison is strict.
  const double sinceBoot = static_cast<double>(now - firstBoot) / kMsPerHour;
  if (!(sinceBoot > config.GracePeriodHours)) return false;
  if (!user->HasSetting(CROSS_PROMO_TRIGGER_KEY)) return true;  // never shown: long ago
  int64_t trigger = now;
  user->GetSetting(CROSS_PROMO_TRIGGER_KEY, trigger);
  return static_cast<double>(now - trigger) / kMsPerHour > config.MinFrequencyHours;
}

void MainMenu::PostFadeInterstitial() {
  Skywisp::Log("MainMenu.PostFadeInterstitial called.");
  engine::Ref<CrossPromoPopup> promo = CrossPromoPopup::Instance();
  if (promo && promo->Promos) {
    // Worked out first and apart from ReadyToShow, so a visit is counted even while no bundle is
    // loaded. If a promotion is due but not ready, the count stays past the interval and the next
    // visit tries again.
    const bool due = CrossPromotionDue(*promo);
    if (due && promo->ReadyToShow()) {
      promo->Show(nullptr);
      if (engine::Ref<User> user = User::Instance()) {
        // Both rules start over after a showing: the count for the visit interval, the time for
        // the minimum hours.
        user->SetSetting(CROSS_PROMO_COUNT_KEY, int32_t{0});
        user->SetSetting(CROSS_PROMO_TRIGGER_KEY, NowEpochMs());
      }
      // A promotion also uses up the first decision, so the boot interstitial is not tried after
      // it.
      ++m_VisitCount;
      return;
    }
  }
  const PelkAdverts::AdSector sector = m_VisitCount == 0 ? PelkAdverts::AdSector::BOOT_INTERSTITIAL
                                                         : PelkAdverts::AdSector::INTERSTITIAL;
  const std::string_view name = PelkAdverts::SectorValueName(sector);
  Skywisp::Log(engine::Format(
      "Old Cross-Promo not shown, testing for advert {0} based on menu visit count of {1}", name,
      m_VisitCount));
  engine::Ref<PelkAdverts> adverts = PelkAdverts::Instance();
  if (adverts && adverts->IsAdSectorAvailable(sector)) {
    Skywisp::Log("Displaying main menu interstitial for sector: " + std::string(name));
    adverts->DisplayAdvert(sector, nullptr);
  } else {
    Skywisp::Log(
        "Advert not available at this time, unable to display main menu interstitial from "
        "sector: " +
        std::string(name));
  }
  // Raised whether or not an advert was shown, so the boot sector is tried only once.
  ++m_VisitCount;
}

// --- Run start ------------------------------------------------------------------------------

bool MainMenu::HandlerAllowed(std::string_view lHandler) const {
  if (!p_RunStartPending) return true;
  Skywisp::LogWarning("MainMenu." + std::string(lHandler) + " ignored: a run is starting.");
  return false;
}

void MainMenu::PlayButtonPressed() {
  if (!HandlerAllowed("PlayButtonPressed")) return;
  engine::Ref<UIController> ui = UIController::Instance();
  PlayClick();
  // Checked before the pending flag is set: with no controller the chain would not run to clear
  // it, and the menu's buttons would stay dead.
  if (!ui) {
    Skywisp::LogError("MainMenu.PlayButtonPressed: there is no UIController");
    return;
  }
  // Set before the fade begins, so a second press cannot start another chain.
  p_RunStartPending = true;
  ui->DisplayPanel("Loading", true);
  ui->TriggerFadeIn(UIAction([this] { _RunStartInTheDark(); }, this), true);
}

void MainMenu::_RunStartInTheDark() {
  engine::Ref<User> user = User::Instance();
  const CharacterEnum character = user ? user->GetCharacterEnum("") : CharacterEnum::pelk;
  engine::Ref<MainMenu> self(this);
  // The result comes through a callback, and the menu may be gone by then; hence the Ref and its
  // check here and in the inner callback.
  KnockTexture::Load(character, [self] {
    if (!self) return;
    Skywisp::Log("LoadCharacterTexture callback complete.");
    if (!self->m_PlayerController) self->m_PlayerController = PlayerController::Instance();
    // Without a player there is no model to wait for, so the chain goes straight on; stopping here
    // would leave the curtain closed.
    if (!self->m_PlayerController) {
      self->_RunStartModelPlaced();
      return;
    }
    self->m_PlayerController->SetPlayerCharacter([self] {
      if (self) self->_RunStartModelPlaced();
    });
  });
}

void MainMenu::_RunStartModelPlaced() {
  engine::Ref<WebViewCrashDetector> detector = WebViewCrashDetector::Instance();
  // The flag is set before the run is brought up and the check begins only at the end, so the two
  // calls bracket this whole step.
  if (detector) detector->setCheckFlag();
  if (!m_Generator) m_Generator = Generator::Instance();
  if (m_Generator) {
    m_Generator->Owner().SetActive(true);
    m_Generator->SetEnabled(true);
  }
  const std::string lOwnPanel = Owner().Name();
  // Hiding the menu's own panel disables it, which clears the pending start; the rest of the
  // chain runs on.
  DisplayPanel(lOwnPanel, false);
  DisplayPanel("GameHUD", true);
  if (!m_PlayerController) m_PlayerController = PlayerController::Instance();
  if (m_PlayerController) {
    m_PlayerController->SetEnabled(true);
    m_PlayerController->ResetPowerupStack();
  }
  // Comes after the generator, HUD and player are switched on and before the curtain opens, so the
  // player does not see the change-over.
  if (engine::Ref<GameController> game = GameController::Instance()) game->StartRun();
  if (engine::Ref<UIController> ui = UIController::Instance()) ui->TriggerFadeOut(nullptr, true);
  DisplayPanel("Loading", false);
  if (detector) detector->beginCheck();
  // Covers the case where hiding the panel did not disable the menu, such as when there is no
  // UIController; otherwise OnDisable has already cleared it.
  p_RunStartPending = false;
}

// --- Menu buttons ---------------------------------------------------------------------------

void MainMenu::ShowShopTab(int lTab, std::string_view lHandler) {
  PlayClick();
  if (!HandlerAllowed(lHandler)) return;
  engine::Ref<UIController> ui = UIController::Instance();
  // Each step yields null when the one before did, so the single check on shop covers a missing
  // controller, panel or component.
  engine::Ref<engine::Panel> panel = ui ? ui->GetPanel("Shop") : nullptr;
  CombinedShop* shop = panel ? panel->Owner().GetComponent<CombinedShop>() : nullptr;
  if (!shop) {
    Skywisp::LogError("MainMenu." + std::string(lHandler) +
                      ": the panel \"Shop\" with its CombinedShop is not there");
    return;
  }
  // The tab is chosen before Show, so that the shop opens on it.
  shop->OverrideDefaultStore(static_cast<CombinedShop::StoreOverride>(lTab));
  shop->Show(Owner().Name());
}

void MainMenu::ShowMenuPanel(std::string_view lPanel, std::string_view lHandler) {
  PlayClick();
  if (!HandlerAllowed(lHandler)) return;
  engine::Ref<UIController> ui = UIController::Instance();
  engine::Ref<engine::Panel> panel = ui ? ui->GetPanel(lPanel) : nullptr;
  // The side menus share this one path and differ by panel name alone; the panel's object must
  // carry a MenuShow component.
  MenuShow* menu = panel ? panel->Owner().GetComponent<MenuShow>() : nullptr;
  if (!menu) {
    Skywisp::LogError("MainMenu." + std::string(lHandler) + ": the panel \"" + std::string(lPanel) +
                      "\" with its menu is not there");
    return;
  }
  menu->Show(Owner().Name());
}

void MainMenu::ShopsButtonPressed() {
  ShowShopTab(static_cast<int>(CombinedShop::StoreOverride::Character), "ShopsButtonPressed");
}
void MainMenu::TrolleyButtonPressed() {
  ShowShopTab(static_cast<int>(CombinedShop::StoreOverride::Trolley), "TrolleyButtonPressed");
}
void MainMenu::PowerupButtonPressed() {
  ShowShopTab(static_cast<int>(CombinedShop::StoreOverride::Upgrade), "PowerupButtonPressed");
}
void MainMenu::SettingsButtonPressed() {
  ShowMenuPanel("Settings", "SettingsButtonPressed");
}
void MainMenu::LanguagePressed() {
  ShowMenuPanel("Language", "LanguagePressed");
}
void MainMenu::WaterfallPressed() {
  ShowMenuPanel("Waterfall", "WaterfallPressed");
}
void MainMenu::DailyPressed() {
  ShowMenuPanel("DailyChallenge", "DailyPressed");
}
void MainMenu::LeaderboardsPressed() {
  ShowMenuPanel("Leaderboards", "LeaderboardsPressed");
}

void MainMenu::AcheivementsPressed() {
  PlayClick();
  if (!HandlerAllowed("AcheivementsPressed")) return;
  engine::Ref<DAchievementManager> service = DAchievementManager::Instance();
  if (!service) {
    Skywisp::LogError("MainMenu.AcheivementsPressed: there is no DAchievementManager");
    return;
  }
  Skywisp::Log(std::string("AcheivementsPressed. Logged in? ") + TrueFalse(service->LoggedIn()));
  // A player already logged in goes straight on; otherwise Init runs first and its callback
  // carries the result to the same method, where a failure ends with nothing but a log line.
  if (service->LoggedIn()) {
    _AcheivementRequest(true);
    return;
  }
  engine::Ref<MainMenu> self(this);
  service->Init(
      [self](bool ok) {
        if (self) self->_AcheivementRequest(ok);
      },
      true);
}

void MainMenu::_AcheivementRequest(bool lSuccess) {
  Skywisp::Log(std::string("_AcheivementRequest. lSuccess? ") + TrueFalse(lSuccess));
  if (!lSuccess) return;
  if (engine::Ref<DAchievementManager> service = DAchievementManager::Instance())
    service->ShowAchievements();
}

void MainMenu::OfferButtonPressed() {
  PlayClick();
  if (!HandlerAllowed("OfferButtonPressed")) return;
  if (engine::SceneObject* offer = MenuHooks::OfferPopupObject()) offer->SetActive(true);
}

void MainMenu::FacebookPressed() {
  PlayClick();
}
