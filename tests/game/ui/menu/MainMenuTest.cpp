// The main menu on a small UI tree: the decision after each return between a cross-promotion
// and an interstitial, on a frozen clock in two time zones, and the offer button's countdown.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "game/ui/MenuHooks.h"
#include "game/ui/menu/MainMenu.h"
#include "tests/game/ui/runend/RunEndStandIns.h"
#include "tests/game/ui/shop/ShopFixture.h"

namespace {

using Sector = PelkAdverts::AdSector;

// 2026-06-01 12:00 UTC.
constexpr int64_t kStartMs = 1'780'315'200'000;
// The cases give their waits in hours, fractions included, and the test multiplies them by this
// for the clock's milliseconds.
constexpr int64_t kHourMs = 3'600'000;

// Sets up a menu with scripted adverts and an offer button but no cross-promotion object, which a
// test adds when it needs one. Nothing is woken in the constructor, so a test can still set the
// clock, the zone and the hooks before the menu's first show.
class MainMenuTest : public shop_testing::ShopTest {
 protected:
  MainMenuTest() {
    engine.GetClock().SetWallClock(kStartMs);
    adverts = &engine.CreateObject("Adverts").AddComponent<ScriptedAdverts>();
    // An unavailable advert is still asked for, and the question is recorded in `asked`. The
    // decision can thus be read without an advert being shown.
    adverts->available = false;
    engine::SceneObject* panel = engine::UI::FindByPath("UI Root/MainMenu");
    // Inactive before the component is added, so the menu is not enabled until its button and
    // label are assigned.
    panel->SetActive(false);
    menu = &panel->AddComponent<MainMenu>();
    offerButton = &MakeObject("Offer", panel, false);
    menu->m_EasterButton = offerButton;
    menu->m_EasterTimeLabel = &MakeLabel("Time", *offerButton);
  }
  // The hooks are static and outlive the test, while the lambdas put into them refer to the test's
  // local variables. They must be emptied before another menu can call them.
  ~MainMenuTest() override {
    MenuHooks::OfferPopupIsOfferAvailable = nullptr;
    MenuHooks::OfferPopupGetRemaining = nullptr;
  }

  // What the decision since `asked` questions to the adverts did: "promotion" or the advert's
  // sector.
  std::string Outcome(size_t asked, int& shows) {
    // `shows` carries the number of promotions seen so far from one call to the next. A changed
    // count means that this decision showed one, which is looked at before the adverts.
    if (promo && promo->shows != shows) {
      shows = promo->shows;
      return "promotion";
    }
    // `asked` is the length of the question list before the decision. The same length now means
    // that no sector was tried.
    if (adverts->asked.size() == asked) return "nothing";
    return std::string(PelkAdverts::SectorValueName(adverts->asked.back()));
  }
  // The -1 keeps a missing setting apart from a stored 0, which the cases need: a promotion that
  // is shown leaves 0, while a decision that does not touch the count leaves the key absent.
  int StoredCount() {
    int32_t count = -1;
    if (user->HasSetting(MainMenu::CROSS_PROMO_COUNT_KEY))
      user->GetSetting(MainMenu::CROSS_PROMO_COUNT_KEY, count);
    return count;
  }

  ScriptedAdverts* adverts;
  ScriptedCrossPromo* promo = nullptr;
  MainMenu* menu;
  engine::SceneObject* offerButton;
};

// `hoursBefore`, `outcomes` and `counts` run in parallel, one entry per decision. The waits add
// up: {0, 24, 23.9, 0.2} puts the decisions at 0, 24, 47.9 and 48.1 hours.
struct PromoCase {
  const char* name;
  std::optional<CrossPromoPopup::Config> config;  // none: no cross-promotion object
  bool loaded;
  int zoneHours;
  // Hours that pass before each decision (the first is the menu's first show).
  std::vector<double> hoursBefore;
  std::vector<std::string> outcomes;
  std::vector<int> counts;  // the stored interval count after each decision; -1 absent
};

// With {3, 0, 0} the count goes 1, 2, then the third visit promotes and stores 0; unloaded, it
// climbs on to 3 and 4. With {0, 48, 0} 47.9 hours are too few and 48.1 enough, in both zones
// alike. With {0, 0, 10} the promotion at hour 6 blocks the one at hour 12, six hours later, but
// not the one at hour 17, eleven hours later.
const PromoCase kPromoCases[] = {
    {"NoPromotionObject",
     std::nullopt,
     false,
     0,
     {0, 1, 1},
     {"BOOT_INTERSTITIAL", "INTERSTITIAL", "INTERSTITIAL"},
     {-1, -1, -1}},
    {"EveryThirdVisit",
     CrossPromoPopup::Config{3, 0, 0},
     true,
     0,
     {0, 0, 0, 0},
     {"BOOT_INTERSTITIAL", "INTERSTITIAL", "promotion", "INTERSTITIAL"},
     {1, 2, 0, 1}},
    {"EveryThirdVisitNotLoaded",
     CrossPromoPopup::Config{3, 0, 0},
     false,
     0,
     {0, 0, 0, 0},
     {"BOOT_INTERSTITIAL", "INTERSTITIAL", "INTERSTITIAL", "INTERSTITIAL"},
     {1, 2, 3, 4}},
    {"GracePeriodUtc",
     CrossPromoPopup::Config{0, 48, 0},
     true,
     0,
     {0, 24, 23.9, 0.2},
     {"BOOT_INTERSTITIAL", "INTERSTITIAL", "INTERSTITIAL", "promotion"},
     {-1, -1, -1, 0}},
    {"GracePeriodUtcPlus2",
     CrossPromoPopup::Config{0, 48, 0},
     true,
     2,
     {0, 24, 23.9, 0.2},
     {"BOOT_INTERSTITIAL", "INTERSTITIAL", "INTERSTITIAL", "promotion"},
     {-1, -1, -1, 0}},
    {"MinimumFrequency",
     CrossPromoPopup::Config{0, 0, 10},
     true,
     0,
     {1, 5, 6, 5},
     {"BOOT_INTERSTITIAL", "promotion", "INTERSTITIAL", "promotion"},
     {-1, 0, 0, 0}},
};

class PromoDecisionTest : public MainMenuTest, public ::testing::WithParamInterface<PromoCase> {};

TEST_P(PromoDecisionTest, EachReturnOffersTheDueAdvertOrPromotion) {
  const PromoCase& c = GetParam();
  // Set before the menu wakes, so the first-boot stamp is already written under this zone.
  engine.GetClock().SetTimeZone(engine::TimeZone::Fixed(engine::Span::FromHours(c.zoneHours)));
  if (c.config) {
    promo = &engine.CreateObject("Promo").AddComponent<ScriptedCrossPromo>();
    // Two promotions are offered so that the request check at the end can tell that the first one
    // was picked.
    promo->Promos = std::vector<PromoData>{{"first", {}, {}, {}}, {"second", {}, {}, {}}};
    promo->PromoConfig = *c.config;
    promo->loaded = c.loaded;
  }
  int shows = 0;
  std::vector<std::string> outcomes;
  std::vector<int> counts;
  // The first decision: the UI root's start shows the menu.
  engine.GetClock().Advance(int64_t(c.hoursBefore[0] * kHourMs));
  // Taken before waking, because the frames of the start and the fade move the clock a little. The
  // stamp is therefore checked against a window of one second and not for equality.
  const int64_t bootAt = engine.GetClock().UtcNowMs();
  Wake();
  StepPastFade();
  outcomes.push_back(Outcome(0, shows));
  counts.push_back(StoredCount());
  // Later returns call the decision directly instead of closing and opening the panel, since a
  // plain show does not run it.
  for (size_t i = 1; i < c.hoursBefore.size(); ++i) {
    engine.GetClock().Advance(int64_t(c.hoursBefore[i] * kHourMs));
    const size_t asked = adverts->asked.size();
    menu->PostFadeInterstitial();
    outcomes.push_back(Outcome(asked, shows));
    counts.push_back(StoredCount());
  }
  EXPECT_EQ(outcomes, c.outcomes);
  EXPECT_EQ(counts, c.counts);
  int64_t firstBoot = 0;
  ASSERT_TRUE(user->GetSetting(MainMenu::FIRST_BOOT_KEY, firstBoot));
  EXPECT_GE(firstBoot, bootAt) << "the device's UTC ms";
  EXPECT_LT(firstBoot, bootAt + 1000);
  if (promo && !c.loaded) {
    // Four decisions lead to a single request: a promotion that is due but not loaded is not asked
    // for again on the next visit.
    EXPECT_EQ(promo->requested, std::vector<std::string>{"first"});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PromoDecisionTest, ::testing::ValuesIn(kPromoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, TheFirstBootStampIsWrittenOnceAndTheAdvertIsShownWhenAvailable) {
  adverts->available = true;
  Wake();
  StepPastFade();
  // Showing a panel that is already open must not run the decision again, which the single log
  // line and the single advert below confirm.
  controller->DisplayPanel("MainMenu", true);  // the UI root's start showed it already
  int64_t shownAt = 0;
  ASSERT_TRUE(user->GetSetting(MainMenu::FIRST_BOOT_KEY, shownAt));
  EXPECT_EQ(CountLines(engine::LogType::Info,
                       "Old Cross-Promo not shown, testing for advert BOOT_INTERSTITIAL based on "
                       "menu visit count of 0"),
            1);
  EXPECT_EQ(adverts->shown, std::vector<Sector>{Sector::BOOT_INTERSTITIAL});
  controller->DisplayPanel("MainMenu", false);
  // Five hours lie between the two shows, so a stamp written again would differ plainly from the
  // first.
  engine.GetClock().Advance(5 * kHourMs);
  controller->DisplayPanel("MainMenu", true);
  int64_t firstBoot = 0;
  user->GetSetting(MainMenu::FIRST_BOOT_KEY, firstBoot);
  EXPECT_EQ(firstBoot, shownAt);
  EXPECT_EQ(adverts->shown.size(), 1u) << "a plain show of the menu decides nothing";
  // The boot sector belongs to the first decision. This one, the second, goes to the ordinary
  // interstitial.
  menu->PostFadeInterstitial();
  EXPECT_EQ(CountLines(engine::LogType::Info,
                       "Displaying main menu interstitial for sector: INTERSTITIAL"),
            1);
}

TEST_F(MainMenuTest, TheOfferButtonCountsDownAndAnExpiredOfferHidesIt) {
  int secondsLeft = 3;
  // Both hooks hold `secondsLeft` by reference, so the test moves the offer along by assigning to
  // it. The text is built for one digit: 3 gives "0:03".
  MenuHooks::OfferPopupIsOfferAvailable = [&] { return secondsLeft > 0; };
  MenuHooks::OfferPopupGetRemaining = [&] { return "0:0" + std::to_string(secondsLeft); };
  Wake();
  StepPastFade();
  controller->DisplayPanel("MainMenu", true);
  EXPECT_TRUE(offerButton->ActiveSelf());
  EXPECT_EQ(menu->m_EasterTimeLabel->Text(), "0:03");
  secondsLeft = 1;
  // 62 frames are just over a second at 60 per second, enough for the next countdown update to
  // have run.
  Steps(62);
  EXPECT_EQ(menu->m_EasterTimeLabel->Text(), "0:01");
  secondsLeft = 0;
  Steps(62);
  EXPECT_FALSE(offerButton->ActiveSelf());
  EXPECT_EQ(CountLines(engine::LogType::Info, "Offer expired"), 1);
  // Two more seconds pass without a second line: once the offer has expired and the button is
  // hidden, the countdown stops.
  Steps(120);
  EXPECT_EQ(CountLines(engine::LogType::Info, "Offer expired"), 1);
}

// Each of the six buttons asks for a panel this tree does not have. The request has to fail before
// a fade begins or the menu closes, or the player would be left without a panel.
TEST_F(MainMenuTest, AMenuWhosePanelIsMissingLogsAndDoesNothing) {
  Wake();
  StepPastFade();
  controller->DisplayPanel("MainMenu", true);
  menu->SettingsButtonPressed();
  menu->LanguagePressed();
  menu->WaterfallPressed();
  menu->DailyPressed();
  menu->LeaderboardsPressed();
  menu->ShopsButtonPressed();
  EXPECT_EQ(CountLines(engine::LogType::Error, "is not there"), 6);
  // A fade started by mistake would have time to finish here and close the menu, which the next
  // check would notice.
  StepPastFade();
  EXPECT_TRUE(controller->PanelIsOpen("MainMenu"));
  EXPECT_FALSE(fade->FadeInProgress());
}

}  // namespace
