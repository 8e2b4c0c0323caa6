// The shop of the shipped game scene, pressed through its own buttons on a
// profile with enough gold: the character, trolley and upgrades tabs build
// from the shipped catalogue, sell, switch behind the curtain, and one Escape
// leads back to the main menu.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIService.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/profile/User.h"
#include "game/profile/trolley/TrolleyConfiguration.h"
#include "game/ui/UIController.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/lists/ScrollingSelectionList.h"
#include "game/ui/lists/WideItemDisplay.h"
#include "game/ui/shop/CombinedShop.h"
#include "game/ui/shop/ShopCommon.h"
#include "tests/game/flow/FlowTestSupport.h"
#include "tests/support/RunFixture.h"

namespace {

using namespace flow_test;
using DuskNetClient::PelkCartRally::StoreItems::JumpWheelsUpgrade;
using engine::LogType;

// Runs the loaded game scene with the manager components added by code. The tests call BootScene
// first; user stays null until then.
class ShopSceneTest : public FlowTest {
 protected:
  void BootScene() {
    // The profile file is written before Boot, so it is already in the data directory when the
    // engine comes up.
    RunFixture::PutProfile(DataDir(), RunFixture::NoTutorialProfile());
    Boot();
    // A failed ASSERT leaves only this helper, not the test that called it, and user would then
    // still be null.
    ASSERT_TRUE(engine->LoadScene("scene"));
    engine::SceneObject& managers = engine->CreateObject("Managers");
    user = &managers.AddComponent<User>();
    managers.AddComponent<AudioManager>();
    managers.AddComponent<DAchievementManager>();
    managers.AddComponent<GameController>();
    // Gives the new managers two frames before AudioManager::Instance is used.
    Steps(2);
    AudioManager::Instance()->AndroidLoadFromResources();
    Steps(60);
    // Has to cover the character, the wheel, the jump level and the all-upgrades bundle, which one
    // test buys in a row.
    user->AddGold(100000);
  }

  static void Press(const std::string& path) {
    engine::SceneObject* o = engine::UI::FindByPath("UI Root/Shop/" + path);
    ASSERT_TRUE(o) << path;
    // Click is called on the component and passes no camera or collider, so it would also work on
    // a hidden button. This check makes sure that the button's whole parent chain is active.
    ASSERT_TRUE(o->ActiveInHierarchy()) << path;
    o->GetComponent<engine::Button>()->Click();
  }

  // The row of the named catalogue item in the shown tab's list.
  template <class Row>
  static Row* RowOf(const std::string& tab, const std::string& item) {
    // Gives null when the tab has no table or no row matches. Header rows carry no data and are
    // passed over, and an item without a name compares as an empty one. The first match wins.
    engine::SceneObject* table = engine::UI::FindByPath("UI Root/Shop/" + tab + "/List/Table");
    if (!table) return nullptr;
    for (int i = 0; i < table->GetTransform().ChildCount(); ++i) {
      Row* row = table->GetTransform().Child(i).Owner().template GetComponent<Row>();
      if (row && row->Data() && row->Data()->Name.value_or("") == item) return row;
    }
    return nullptr;
  }

  void PressEscape() {
    // Installs a fresh script as the input source, so a script that was in use before no longer
    // drives the input.
    auto& script = engine->Service<engine::InputService>().Use(engine::ScriptedInput());
    script.Hold(engine::ScriptedInput::AtFrame(engine->FrameCount()), engine::Key::Escape,
                engine::ScriptedInput::Frames(1));
    // The key is held for one frame and two are run, which leaves a frame for the release.
    Steps(2);
  }

  User* user = nullptr;
};

TEST_F(ShopSceneTest, TheShopSellsThroughItsButtonsAndOneEscapeLeadsBack) {
  BootScene();
  UIController& ui = *UIController::Instance();
  ASSERT_TRUE(ui.PanelIsOpen("MainMenu"));
  CombinedShop* shop = engine::UI::FindByPath("UI Root/Shop")->GetComponent<CombinedShop>();
  ASSERT_TRUE(shop);
  // Has to come before Show, which opens the default tab.
  shop->OverrideDefaultStore(CombinedShop::StoreOverride::Character);
  shop->Show("MainMenu");
  Steps(90);
  ASSERT_TRUE(ui.PanelIsOpen("Shop"));
  // Exactly one start and one end line show that the first show built the list once, not once for
  // the enable step and again for the start step.
  EXPECT_EQ(CountLines("Starting list population"), 1);
  EXPECT_EQ(CountLines("List init complete."), 1);

  // A character for gold.
  AlertableListItem* character = RowOf<AlertableListItem>("Characters", "Character_pelkline");
  ASSERT_TRUE(character);
  // The buy button lies outside the rows and acts on the selected one, so the row is selected
  // first.
  character->m_SelectionButton->Click();
  Press("Characters/Buy");
  // The profile knows the character by the reward's name, pelkline, and not by the item name
  // Character_pelkline.
  EXPECT_TRUE(user->IsCharacterUnlocked("pelkline"));
  EXPECT_EQ(CountLines("Character Purchased"), 1);

  // A wheel, behind the curtain.
  Press("TabButtons/TrolleyTab");
  Steps(90);
  ASSERT_TRUE(engine::UI::FindByPath("UI Root/Shop/Trolley")->ActiveSelf());
  AlertableListItem* wheel = RowOf<AlertableListItem>("Trolley", "TrolleyWheels_gocart");
  ASSERT_TRUE(wheel);
  wheel->m_SelectionButton->Click();
  Press("Trolley/Info/Buy");
  // A bought part is written to the stored trolley at once, while the tab is still open; a bought
  // character waits until its tab is left.
  EXPECT_EQ(user->LoadTrolleyConfig().Wheels(), "gocart");

  // A level, then every upgrade.
  Press("TabButtons/UpgradesTab");
  Steps(90);
  EXPECT_GE(CountLines(LogType::Warning, "Creating item bar"), 1);
  EXPECT_EQ(CountLines("Displaying Leveled Upgrade: JumpWheelsUpgrade"), 1);
  WideItemDisplay* jump = RowOf<WideItemDisplay>("Upgrades", "JumpWheelsUpgrade_1");
  ASSERT_TRUE(jump);
  // Each upgrade row has its own buy button, so no selection comes first.
  jump->m_BuyButton->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(user->GetCurrentUpgrade<JumpWheelsUpgrade>()->Level, 1);
  WideItemDisplay* all = RowOf<WideItemDisplay>("Upgrades", "AllUpgrades");
  ASSERT_TRUE(all);
  all->m_BuyButton->GetComponent<engine::Button>()->Click();
  // Counted after both purchases: one line from the build and just one more for the level and the
  // bundle together.
  EXPECT_EQ(CountLines("Displaying Leveled Upgrade: JumpWheelsUpgrade"), 2);
  EXPECT_TRUE(user->HasUnlockedAllUpgrades());

  PressEscape();
  Steps(90);
  EXPECT_FALSE(ui.PanelIsOpen("Shop"));
  EXPECT_TRUE(ui.PanelIsOpen("MainMenu"));
  // Exceptions that end up in the log don't fail a test by themselves, so they are counted at the
  // end.
  EXPECT_EQ(CountLines(LogType::Exception), 0);
}

// Every tab names its rows after their catalogue items (a leveled upgrade row, which shows
// each level in turn, after its kind; a header after its text key), and a tap on such a path,
// routed through the UI camera as a finger's would be, selects the row.
TEST_F(ShopSceneTest, ATapOnARowByItsItemsNameSelectsItInEveryTab) {
  BootScene();
  CombinedShop* shop = engine::UI::FindByPath("UI Root/Shop")->GetComponent<CombinedShop>();
  ASSERT_TRUE(shop);
  shop->OverrideDefaultStore(CombinedShop::StoreOverride::Character);
  shop->Show("MainMenu");
  Steps(90);
  struct Case {
    const char* tabButton;
    const char* tab;
    // The object name of the row, used in the tap path. It differs from item only for the leveled
    // upgrade: JumpWheelsUpgrade against JumpWheelsUpgrade_1.
    const char* row;
    const char* item;  // the catalogue item the row shows
    // Null when the case checks no header. The header needn't belong to the tapped row: the body
    // case looks for the wheels header.
    const char* header;
  };
  // The trolley and upgrades tabs come twice in a row, so the second press hits a tab that is
  // already shown, and its rows must still take a tap.
  const Case cases[] = {
      {"CharactersTab", "Characters", "Character_pirate", "Character_pirate", nullptr},
      {"TrolleyTab", "Trolley", "TrolleyBody_golden", "TrolleyBody_golden",
       "Header_upgrade_category_visual_wheels"},
      {"TrolleyTab", "Trolley", "TrolleyWheels_spiked", "TrolleyWheels_spiked", nullptr},
      {"UpgradesTab", "Upgrades", "JumpWheelsUpgrade", "JumpWheelsUpgrade_1",
       "Header_upgrade_category_powerups"},
      {"UpgradesTab", "Upgrades", "StartRocket_x3", "StartRocket_x3",
       "Header_upgrade_category_utilities"},
      {"WorldsTab", "Worlds", "World_ice_age", "World_ice_age", nullptr},
      {"GoldTab", "Gold", "Gold 50k", "Gold 50k", nullptr},
  };
  // One script serves all cases, and each case adds its tap at the frame then current.
  auto& script = engine->Service<engine::InputService>().Use(engine::ScriptedInput());
  for (const Case& c : cases) {
    Press(std::string("TabButtons/") + c.tabButton);
    Steps(90);
    const std::string list = std::string("UI Root/Shop/") + c.tab + "/List";
    if (c.header) {
      EXPECT_TRUE(engine::UI::FindByPath(list + "/Table/" + c.header)) << c.header;
    }
    script.TapObject(engine::ScriptedInput::AtFrame(engine->FrameCount()),
                     list + "/Table/" + c.row);
    Steps(3);
    auto* rows = engine::UI::FindByPath(list)->GetComponent<ScrollingSelectionList>();
    ASSERT_TRUE(rows) << list;
    // Read from the list and not from the tapped object, so a tap that missed or hit a neighbour
    // shows up as a null or a wrong name.
    engine::Ref<SelectableListItem> selected = rows->SelectedItem();
    ASSERT_TRUE(selected) << c.row;
    EXPECT_EQ(selected->Owner().Name(), c.row);
    ASSERT_TRUE(selected->Data()) << c.row;
    EXPECT_EQ(selected->Data()->Name.value_or(""), c.item);
  }
  EXPECT_EQ(CountLines(LogType::Exception), 0);
}

}  // namespace
