// The shop's lifecycle on a small code-built "Shop" with two tabs: when a tab
// builds its list, tab switches behind the unscaled curtain, the default tab
// and its override, closing, and the one back step of one Escape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Handlers.h"
#include "engine/core/Time.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/PurchaseMenuBase.h"
#include "tests/game/ui/shop/ShopFixture.h"

// Records each lifecycle step as a word in events, so that the tests can compare whole sequences.
// Start and OnEnable go on to the inherited step, which decides when InitMenu runs; OnDisable and
// OnBackPressed only record and don't call the inherited one.
class LifecycleTab : public PurchaseMenuBase<LifecycleTab> {
 public:
  void Start() override {
    events.push_back("start");
    PurchaseMenuBase<LifecycleTab>::Start();
  }
  void OnEnable() override {
    // Entries on both sides of the inherited call show whether the list was built inside it:
    // "enable, init, enabled" means it was, while "enable, enabled, start, init" means the build
    // waited until after the start step.
    events.push_back("enable");
    PurchaseMenuBase<LifecycleTab>::OnEnable();
    events.push_back("enabled");
  }
  void OnDisable() override { events.push_back("disable"); }
  void InitMenu() override {
    m_ReturnMenu = "MainMenu";
    events.push_back("init");
  }
  void OnBackPressed() override { events.push_back("back"); }
  std::string MenuName() const override { return ShopMenuName(*this); }

  std::vector<std::string> events;
};

ENGINE_HANDLER(LifecycleTab, UpdateGold);

namespace {

using namespace shop_testing;

class CombinedShopTest : public ShopTest {
 protected:
  CombinedShopTest() {
    shopObject = &MakePanel("Shop", nullptr, false);
    shop = &shopObject->AddComponent<CombinedShop>();
    characterTab = &MakeObject("Characters", shopObject, false);
    trolleyTab = &MakeObject("Trolley", shopObject, false);
    character = &characterTab->AddComponent<LifecycleTab>();
    trolley = &trolleyTab->AddComponent<LifecycleTab>();
    character->m_UserGoldLabel = &MakeLabel("Gold", *characterTab);
    shop->m_CharacterMenu = characterTab;
    shop->m_TrolleyMenu = trolleyTab;
    shop->m_DefaultStore = characterTab;
    Wake();
    StepPastFade();
    user->AddGold(1234);
  }

  int Count(const LifecycleTab& tab, const std::string& event) const {
    int n = 0;
    for (const std::string& e : tab.events) n += e == event;
    return n;
  }

  engine::SceneObject* shopObject;
  CombinedShop* shop;
  engine::SceneObject* characterTab;
  engine::SceneObject* trolleyTab;
  LifecycleTab* character;
  LifecycleTab* trolley;
};

TEST_F(CombinedShopTest, TabsBuildTheirListsOnceTheyHaveStartedAndSwitchBehindTheUnscaledCurtain) {
  shop->Show("MainMenu");
  StepPastFade();
  // One pass is enough for the tab to appear, as the Escape test relies on. The second lets the
  // fade run out; without it the FadeInProgress check below could see the fade of this very show.
  StepPastFade();
  ASSERT_TRUE(characterTab->ActiveSelf());
  EXPECT_EQ(shop->ActiveStore(), engine::Ref<engine::SceneObject>(characterTab));
  EXPECT_EQ(character->events, (std::vector<std::string>{"enable", "enabled", "start", "init"}))
      << "the first show builds in the frame after the start step";
  EXPECT_EQ(character->m_UserGoldLabel->Text(), std::to_string(user->CurrentGold()));

  // The shown tab again: no cue, no fade.
  const int cues = Cues();
  shop->_SetStore(characterTab);
  EXPECT_EQ(Cues(), cues);
  EXPECT_FALSE(fade->FadeInProgress());

  // Another tab, with the game paused.
  engine::Time::SetTimeScale(0);
  // Scaled time stands still here, so the two passes get through the fade only if the curtain
  // counts unscaled time.
  shop->SetStoreTrolley();
  EXPECT_EQ(Cues(), cues + 1);
  StepPastFade();
  StepPastFade();
  EXPECT_FALSE(characterTab->ActiveSelf());
  EXPECT_TRUE(trolleyTab->ActiveSelf());
  EXPECT_EQ(Count(*trolley, "init"), 1) << "built at time scale 0";
  EXPECT_EQ(Count(*character, "disable"), 1);
  engine::Time::SetTimeScale(1);

  // A later show builds inside the enable step.
  shop->SetStoreCharacter();
  StepPastFade();
  // By now the tab has eight entries: enable, enabled, start, init, disable, enable, init,
  // enabled. The last three belong to the second show. Start doesn't run again, so that build has
  // to come from OnEnable.
  const std::vector<std::string> later(character->events.end() - 3, character->events.end());
  EXPECT_EQ(later, (std::vector<std::string>{"enable", "init", "enabled"}));
  EXPECT_EQ(Count(*character, "start"), 1);
}

TEST_F(CombinedShopTest, TheDefaultTabSurvivesClosingAndAnUnknownOverrideChangesNothing) {
  shop->OverrideDefaultStore(static_cast<CombinedShop::StoreOverride>(7));
  EXPECT_EQ(shop->DefaultStore(), engine::Ref<engine::SceneObject>(characterTab));
  shop->OverrideDefaultStore(CombinedShop::StoreOverride::Trolley);
  EXPECT_EQ(shop->DefaultStore(), engine::Ref<engine::SceneObject>(trolleyTab));

  shopObject->SetActive(true);
  Steps(2);
  EXPECT_TRUE(trolleyTab->ActiveSelf());
  shopObject->SetActive(false);
  EXPECT_FALSE(trolleyTab->ActiveSelf());
  EXPECT_FALSE(shop->ActiveStore());
  EXPECT_EQ(Count(*trolley, "disable"), 1) << "closing runs the shown tab's disable step once";

  // No step follows this activation: the tab has started before, so it builds inside its enable
  // step and the second init is already recorded when the checks run.
  shopObject->SetActive(true);
  EXPECT_TRUE(trolleyTab->ActiveSelf()) << "the override lasts";
  EXPECT_FALSE(characterTab->ActiveSelf());
  EXPECT_EQ(Count(*trolley, "init"), 2);
}

TEST_F(CombinedShopTest, OneEscapeWithATabShownIsOneBackStepOfTheTab) {
  shop->Show("MainMenu");
  StepPastFade();
  ASSERT_TRUE(characterTab->ActiveInHierarchy());
  // Taken after the show, so that cues from opening the shop stay out of the comparison.
  const int cues = CountLines(engine::LogType::Error, "no AudioManager to play menu_select");
  PressEscape();
  EXPECT_EQ(CountLines(engine::LogType::Error, "no AudioManager to play menu_select"), cues + 1);
  // The tab's OnBackPressed only records, yet the shop closes below, so the closing doesn't depend
  // on that override. One cue and one entry together show that shop and tab didn't both act on the
  // key.
  EXPECT_EQ(Count(*character, "back"), 1);
  StepPastFade();
  StepPastFade();
  EXPECT_FALSE(shopObject->ActiveSelf());
  EXPECT_TRUE(Active("MainMenu"));
  EXPECT_FALSE(fade->FadeInProgress());

  // With no tab shown the shop takes Escape itself.
  shop->m_DefaultStore.Reset();
  shop->Show("MainMenu");
  StepPastFade();
  ASSERT_TRUE(shopObject->ActiveSelf());
  PressEscape();
  StepPastFade();
  StepPastFade();
  EXPECT_FALSE(shopObject->ActiveSelf());
  // Still the one entry from the first half: the second Escape didn't reach the hidden tab.
  EXPECT_EQ(Count(*character, "back"), 1);
}

}  // namespace
