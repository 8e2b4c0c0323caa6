// The upgrades tab on a code-built list: the leveled rows as one table of
// catalogue fronts and stored levels, the sections and their headers, and
// purchases on a real profile.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/gameplay/generator/Generator.h"
#include "game/ui/ClickBlocker.h"
#include "game/ui/shop/ShopCommon.h"
#include "game/ui/shop/UpgradesMenu.h"
#include "tests/game/ui/shop/ShopFixture.h"

namespace {

using namespace shop_testing;

// Counts the shows of the object it sits on.
class ShowCounter : public engine::Behaviour {
 public:
  // Counting activations leaves a trace of a blocker that goes up and comes down within one call,
  // when ActiveSelf() already reads false again by the time a test can look.
  void OnEnable() override { ++shows; }
  int shows = 0;
};

// The level is part of the name, so a test can tell from Data()->Name which level a row sells,
// while the price varies independently.
std::shared_ptr<StoreItem> Jump(int32_t level, int32_t price) {
  return Item("jump" + std::to_string(level), std::vector{Gold(price)},
              Level<JumpWheelsUpgrade>(level));
}

// Levels at 100 gold per level.
std::vector<std::shared_ptr<StoreItem>> JumpLevels(std::vector<int32_t> levels) {
  // The list may have gaps: {1, 2, 4} gives items at 100, 200 and 400 gold with no level 3. Buying
  // levels 1 to n costs 100 * n * (n + 1) / 2 in total.
  std::vector<std::shared_ptr<StoreItem>> items;
  for (int32_t level : levels) items.push_back(Jump(level, 100 * level));
  return items;
}

class UpgradesMenuTest : public ShopTest {
 protected:
  // The tab's object starts inactive and stays so through Wake(), so its references are wired and
  // a test's fronts are installed before Build() first switches it on.
  UpgradesMenuTest() {
    menuObject = &MakeObject("Upgrades", nullptr, false);
    menu = &menuObject->AddComponent<UpgradesMenu>();
    menu->m_ListDisplay = &MakeList(*menuObject);
    menu->m_ItemTemplate = &MakeRowTemplate<WideItemDisplay>("Row");
    menu->m_LoadingIndicator = &MakeObject("Loading", menuObject);
    menu->m_UserGoldLabel = &MakeLabel("Gold", *menuObject);
    blocker = &MakeObject("ClickBlocker");
    blocker->AddComponent<ClickBlocker>();
    blockerShows = &blocker->AddComponent<ShowCounter>();
    Wake();
    StepPastFade();
  }

  // The fronts around the given powerups: one utility, the box and all-upgrades.
  void InstallAround(std::vector<std::shared_ptr<StoreItem>> powerups) {
    // The vector is taken by value, so a case's own item list is left as it was. "all" goes to the
    // front and "box" to the back, which fixes the row order; "Specials" stays empty, so its
    // section has a header and no rows.
    powerups.insert(powerups.begin(),
                    Item("all", std::vector{RealMoney()}, Reward<AllUpgrades>("all_upgrades")));
    powerups.push_back(Item("box", std::vector{Gold(500)}, Reward<MysteryBox>("box")));
    Install({Front("Utilities", {Item("helmet", std::vector{Gold(50)}, Reward<Helmet>("helmet"))}),
             Front("Powerups", std::move(powerups)), Front("Specials", {})});
  }

  // The first call goes through activation and needs two frames for the list to appear; later
  // calls run InitMenu() directly. Look rows up again afterwards, since a rebuild can destroy the
  // old ones.
  void Build() {
    if (!menuObject->ActiveSelf()) {
      menuObject->SetActive(true);
      Steps(2);
    } else {
      menu->InitMenu();
    }
  }

  // Section headers are rows of the same type without data, so the null check has to come before
  // the dereference for pick. The returned pointers do not own the rows.
  std::vector<WideItemDisplay*> RowsOf(const std::function<bool(const StoreItem&)>& pick) {
    std::vector<WideItemDisplay*> rows;
    for (WideItemDisplay* row : Rows<WideItemDisplay>(*menu->m_ListDisplay))
      if (row->Data() && pick(*row->Data())) rows.push_back(row);
    return rows;
  }
  template <class R>
  WideItemDisplay* RowOf() {
    // Rows are matched by the type of their reward. A second match is recorded as a failure but
    // the first row is still returned; no match gives null, which tests use to assert that a row
    // is absent.
    std::vector<WideItemDisplay*> rows =
        RowsOf([](const StoreItem& item) { return shop::FirstReward<R>(item) != nullptr; });
    EXPECT_LE(rows.size(), 1u);
    return rows.empty() ? nullptr : rows[0];
  }

  engine::SceneObject* menuObject;
  UpgradesMenu* menu;
  engine::SceneObject* blocker;
  ShowCounter* blockerShows;
};

TEST_F(UpgradesMenuTest, ALeveledRowSellsTheNextLevelOfWhatTheProfileHolds) {
  // Progress is the stored level over the number of distinct sellable levels, not over the number
  // of items. In the duplicate case four items make three levels, so stored 2 gives 2/3.
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<StoreItem>> items;
    // Without a value the profile stays empty after ClearAll(), and the row offers level 1 at
    // progress 0.
    std::optional<int32_t> stored;
    // The item the row sells; null: no row.
    const char* sells;
    float progress;
    bool buyable;
    // Null means that the price label must be hidden, as it is on a row that is already at its top
    // level.
    const char* price;
  };
  // An item without costs does not count as a level. With 1 and 2 priced and this as 3, the top is
  // 2, so a stored 2 reads as full and the row stays on jump2.
  auto noCost = Item("jump3", std::nullopt, Level<JumpWheelsUpgrade>(3));
  // The twin has the same level but its own price and name, so the expected "jump3" at "300" shows
  // that the first item of a level wins over a later one.
  auto twin = Jump(3, 999);
  twin->Name = "jump3-second";
  std::vector<Case> cases = {
      {"stored 2 of 5", JumpLevels({1, 2, 3, 4, 5}), 2, "jump3", 0.4f, true, "300"},
      {"nothing stored", JumpLevels({1, 2, 3, 4, 5}), std::nullopt, "jump1", 0, true, "100"},
      {"stored at the top", JumpLevels({1, 2, 3, 4, 5}), 5, "jump5", 1, false, nullptr},
      {"the next level is missing", JumpLevels({1, 2, 4, 5}), 2, nullptr, 0, false, nullptr},
      {"only two levels", JumpLevels({1, 2}), 2, "jump2", 1, false, nullptr},
      {"a duplicate level",
       {Jump(1, 100), Jump(2, 200), Jump(3, 300), twin},
       2,
       "jump3",
       2.0f / 3,
       true,
       "300"},
      {"an item without costs",
       {Jump(1, 100), Jump(2, 200), noCost},
       2,
       "jump2",
       1,
       false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one profile and one menu, so the level stored by the case before has to go
    // before the next list is built.
    user->ClearAll();
    if (c.stored) user->SetUpgrade(Level<JumpWheelsUpgrade>(*c.stored).get());
    InstallAround(c.items);
    Build();
    WideItemDisplay* row = RowOf<JumpWheelsUpgrade>();
    // A gap above the stored level removes the row altogether: with 2 stored and levels 1, 2, 4
    // and 5 there is no 3 to sell, and the menu does not skip ahead to 4.
    if (!c.sells) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Data()->Name.value_or(""), c.sells);
    EXPECT_FLOAT_EQ(row->m_Progress->m_Value, c.progress);
    EXPECT_EQ(Shown(row->m_BuyButton), c.buyable);
    EXPECT_EQ(Shown(row->m_SoftPriceLabel), c.price != nullptr);
    if (c.price) {
      EXPECT_EQ(row->m_SoftPriceLabel->Text(), c.price);
    }
  }
}

TEST_F(UpgradesMenuTest, SectionsComeInOrderAndTheSurfboardNeedsTheSummerWorld) {
  // The surfboard item stands first among the given powerups and is otherwise an ordinary level 1,
  // so its absence from the list comes from the world check and not from its place or price.
  auto surf = Item("surf1", std::vector{Gold(10)}, Level<SurfboardUpgrade>(1, "surf"));
  InstallAround({surf, Jump(1, 100)});
  Build();
  EXPECT_EQ(RowOf<SurfboardUpgrade>(), nullptr) << "no world table, no summer";
  EXPECT_GE(CountLines(engine::LogType::Error, "no Generator"), 1);

  // Headers contribute their label and items their name, so one list checks both the section order
  // and the rows inside each section. No texts are loaded here, hence the MissingText() forms of
  // the keys.
  std::vector<std::string> order;
  for (WideItemDisplay* row : Rows<WideItemDisplay>(*menu->m_ListDisplay))
    order.push_back(row->Data() ? row->Data()->Name.value_or("?") : row->m_HeaderLabel->Text());
  const std::vector<std::string> expected = {
      LocalisationManager::MissingText("upgrade_category_utilities"),
      "helmet",
      LocalisationManager::MissingText("upgrade_category_powerups"),
      "all",
      "jump1",
      "box",
      LocalisationManager::MissingText("upgrades_tmp_dlcs")};
  EXPECT_EQ(order, expected);
  EXPECT_GE(CountLines(engine::LogType::Info, "Displaying Leveled Upgrade: JumpWheelsUpgrade"), 1);
  // Two leveled kinds are in the front, but the surfboard was filtered out, so just the jump kind
  // is kept.
  EXPECT_EQ(menu->m_Upgradables.size(), 1u);

  // The component is disabled before its object is activated, so Generator::Instance() can be
  // found while the component itself stays switched off. Its untouched world settings let the
  // surfboard through.
  engine::SceneObject& generatorObject = engine.CreateObject("Generator", nullptr, false);
  generatorObject.AddComponent<Generator>().SetEnabled(false);
  generatorObject.SetActive(true);
  Build();
  ASSERT_NE(RowOf<SurfboardUpgrade>(), nullptr);
  // Naming trainyard as the sole enabled world leaves summer out, and the next build drops the row
  // again.
  Generator::Instance()->m_WorldConfig.m_EnabledWorlds = {WorldsEnum::trainyard};
  Build();
  EXPECT_EQ(RowOf<SurfboardUpgrade>(), nullptr);

  // Without a "Powerups" front: its header, the log line, and the other two sections.
  Install({Front("Utilities", {Item("helmet", std::vector{Gold(50)}, Reward<Helmet>("helmet"))}),
           Front("Specials", {Item("grail", std::vector{RealMoney()},
                                   Reward<HolyGrailRewardPackage>("grail"))})});
  Build();
  order.clear();
  for (WideItemDisplay* row : Rows<WideItemDisplay>(*menu->m_ListDisplay))
    order.push_back(row->Data() ? row->Data()->Name.value_or("?") : row->m_HeaderLabel->Text());
  EXPECT_EQ(order, (std::vector<std::string>{
                       LocalisationManager::MissingText("upgrade_category_utilities"), "helmet",
                       LocalisationManager::MissingText("upgrade_category_powerups"),
                       LocalisationManager::MissingText("upgrades_tmp_dlcs"), "grail"}));
  // Exactly one line, because the builds before this one all had a "Powerups" front.
  EXPECT_EQ(CountLines(engine::LogType::Info, "Error loading store front data."), 1);
  WideItemDisplay* grail = RowOf<HolyGrailRewardPackage>();
  ASSERT_NE(grail, nullptr);
  EXPECT_EQ(grail->m_IAPPriceLabel->Text(), "I.A.P") << "no price text: the placeholder";
  EXPECT_TRUE(Shown(grail->m_BuyButton)) << "an unowned real-money row stays buyable";
}

TEST_F(UpgradesMenuTest, BuyingLevelsUpToTheTopMaxesTheKindOnlyThereAndBooksEachPrice) {
  // The three levels cost 600 together, so no press in this loop can fail for lack of gold.
  user->AddGold(100000);
  InstallAround(JumpLevels({1, 2, 3}));
  Build();
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    WideItemDisplay* row = RowOf<JumpWheelsUpgrade>();
    ASSERT_NE(row, nullptr);
    // The row is read again after the press without a new lookup: while there is a next level or
    // the top is reached, the purchase refreshes this row in place.
    row->PurchasePressed();
    EXPECT_EQ(user->GetCurrentUpgrade<JumpWheelsUpgrade>()->Level, level);
    EXPECT_EQ(user->UpgradeIsMaxedOut("jump"), level == 3);
    // The refundable amount is the running sum of the prices paid: 100, then 300, then 600 after
    // level 3.
    EXPECT_EQ(user->GetRefundableUpgradeAmount(), 100 * level * (level + 1) / 2);
    EXPECT_FLOAT_EQ(row->m_Progress->m_Value, level / 3.0f);
    // The label has to match as soon as the press returns, with no frame stepped, so the purchase
    // updates it without waiting for the periodic refresh.
    EXPECT_EQ(menu->m_UserGoldLabel->Text(), std::to_string(user->CurrentGold()));
  }
  EXPECT_FALSE(Shown(RowOf<JumpWheelsUpgrade>()->m_BuyButton));

  // A kind whose next level is missing leaves the list at the next build.
  user->ClearAll();
  user->AddGold(100000);
  InstallAround(JumpLevels({1, 2, 4}));
  Build();
  // The row is looked up anew for each press, as the second purchase takes it out of the list. It
  // stores level 2, and the next level would be 3, which is not among 1, 2 and 4.
  RowOf<JumpWheelsUpgrade>()->PurchasePressed();
  RowOf<JumpWheelsUpgrade>()->PurchasePressed();
  EXPECT_EQ(user->GetCurrentUpgrade<JumpWheelsUpgrade>()->Level, 2);
  // No Build() stands between the last press and this check, so the purchase itself has to bring
  // the list up to date.
  EXPECT_EQ(RowOf<JumpWheelsUpgrade>(), nullptr);
}

TEST_F(UpgradesMenuTest, AFailedGoldPurchaseShowsTheNoticeAndChangesNothing) {
  InstallAround(JumpLevels({1, 2}));
  Build();
  // The profile holds no gold and level 1 costs 100, so the purchase is refused and the popup
  // explains why.
  RowOf<JumpWheelsUpgrade>()->PurchasePressed();
  EXPECT_FALSE(user->GetCurrentUpgrade<JumpWheelsUpgrade>());
  EXPECT_EQ(popup->m_HeadingLabel->Text(), LocalisationManager::MissingText("Notice"));
  EXPECT_EQ(popup->m_MessageLabel->Text(),
            LocalisationManager::MissingText("menu_store_cannot_afford_title"));
  EXPECT_EQ(popup->m_ButtonLabel->Text(), LocalisationManager::MissingText("menu_store_ok"));
  EXPECT_EQ(user->GetRefundableUpgradeAmount(), 0);
  EXPECT_FLOAT_EQ(RowOf<JumpWheelsUpgrade>()->m_Progress->m_Value, 0);

  // The box for gold: the blocker goes up and comes down within the press.
  RowOf<MysteryBox>()->PurchasePressed();
  // This is the total for both presses, so the refused purchase of the leveled row never raised
  // the blocker.
  EXPECT_EQ(blockerShows->shows, 1);
  EXPECT_FALSE(blocker->ActiveSelf());
  EXPECT_FALSE(user->HasMysteryBoxUnlocked());
}

TEST_F(UpgradesMenuTest, TheBlockerComesDownWhenThePurchaseRaisesWithoutAnswering) {
  // With 1000 gold against a price of 500 the purchase is affordable, so the exception below comes
  // from the rewards and not from the cost.
  user->AddGold(1000);
  auto broken = Item("box", std::vector{Gold(500)}, Reward<MysteryBox>("box"));
  // The plain item is not a reward the purchase can handle. It comes second, so the row is still
  // found by its MysteryBox while the purchase raises UnhandledRewardException.
  broken->Rewards->push_back(std::make_shared<BasicStoreItem>());
  Install({Front("Powerups", {broken})});
  Build();
  WideItemDisplay* row = RowOf<MysteryBox>();
  ASSERT_NE(row, nullptr);
  EXPECT_THROW(row->PurchasePressed(), UnhandledRewardException);
  EXPECT_EQ(blockerShows->shows, 1);
  EXPECT_FALSE(blocker->ActiveSelf());
  // The full 1000 shows that a purchase which raises takes no gold.
  EXPECT_EQ(user->CurrentGold(), 1000);
}

TEST_F(UpgradesMenuTest, AllUpgradesRebuildsTheListDuringItsOwnPressWithEveryLeveledRowFull) {
  InstallAround({Jump(1, 100), Jump(2, 200),
                 Item("heli1", std::vector{Gold(100)}, Level<TrollCopterUpgrade>(1, "heli"))});
  Build();
  WideItemDisplay* all = RowOf<AllUpgrades>();
  ASSERT_NE(all, nullptr);
  // The raw pointer dangles once the press has rebuilt the list. The Ref turns false when its
  // object is destroyed, so it can still be asked afterwards.
  engine::Ref<WideItemDisplay> pressed(all);
  all->PurchasePressed();
  EXPECT_FALSE(pressed) << "the rebuild destroyed the pressed row";
  EXPECT_TRUE(user->HasUnlockedAllUpgrades());
  // LeveledUpgrade is the common base of both kinds, so this finds the jump and the copter row
  // with one lookup.
  std::vector<WideItemDisplay*> leveled = RowsOf(
      [](const StoreItem& item) { return shop::FirstReward<LeveledUpgrade>(item) != nullptr; });
  ASSERT_EQ(leveled.size(), 2u);
  for (WideItemDisplay* row : leveled) {
    EXPECT_FLOAT_EQ(row->m_Progress->m_Value, 1);
    EXPECT_FALSE(Shown(row->m_BuyButton));
  }
  EXPECT_EQ(user->GetCurrentUpgrade<JumpWheelsUpgrade>()->Level, 2)
      << "the build stores each kind's top level";
  EXPECT_FALSE(Shown(RowOf<MysteryBox>()->m_BuyButton)) << "the gold one-off reads as owned";
  WideItemDisplay* helmet = RowOf<Helmet>();
  ASSERT_NE(helmet, nullptr);
  EXPECT_TRUE(Shown(helmet->m_Count)) << "utilities keep their counts";
  // Two more frames let work left over from the destroyed row come up; an exception raised there
  // would show as a log line.
  Steps(2);
  EXPECT_EQ(CountLines(engine::LogType::Exception), 0);
}

TEST_F(UpgradesMenuTest, AMaxedKindShowsTheNextNumberedDescriptionWhenThatKeyHasAText) {
  const fs::path content = dataDir / "content";
  fs::create_directories(content / "Resources");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the localisation is loaded from it. Neither jump4 nor jump10 gets a text.
  std::ofstream(content / "Resources" / "zz.json")
      << R"({"upgrade_desc_jump5": "Level five", "upgrade_desc_jump6": "At the top",)"
      << R"( "upgrade_desc_jump9": "Level nine"})";
  engine.Service<engine::ResourceService>().SetContentRoot(content);
  engine.CreateObject("Texts").AddComponent<LocalisationManager>().LoadLocalisation("zz");

  // The description key is independent of the level, so the top item can carry jump5 or jump9
  // while its level stays 5.
  auto described = [](int32_t level, const char* key) {
    auto reward = Level<JumpWheelsUpgrade>(level);
    reward->DescriptionKey = key;
    return Item("jump" + std::to_string(level), std::vector{Gold(100)}, reward);
  };
  const struct {
    const char* name;
    const char* key;
    bool maxed;
    const char* shown;
  } cases[] = {
      {"maxed, the next key has a text", "jump5", true, "At the top"},
      {"not maxed", "jump5", false, "Level five"},
      {"maxed, a final 9 gives 10, which has none", "jump9", true, "Level nine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    user->ClearAll();
    user->SetUpgrade(Level<JumpWheelsUpgrade>(5).get());
    // Level 5 is stored and is the top of the list in all three cases; this flag alone decides
    // whether the next description is tried. With it jump5 leads to jump6, and jump9 to jump10,
    // which falls back to the row's own text.
    if (c.maxed) user->SetUpgradeMaxedOut("jump");
    InstallAround({described(4, "jump4"), described(5, c.key)});
    Build();
    WideItemDisplay* row = RowOf<JumpWheelsUpgrade>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_DescLabel->Text(), c.shown);
  }
}

TEST_F(UpgradesMenuTest, TheGoldLabelFollowsTheProfileOnceASecond) {
  InstallAround(JumpLevels({1}));
  Build();
  user->AddGold(250);
  // AddGold() does not touch the label. After 30 steps it still shows the old amount, and after 70
  // in all the refresh has run.
  Steps(30);
  EXPECT_EQ(menu->m_UserGoldLabel->Text(), "0");
  Steps(40);
  EXPECT_EQ(menu->m_UserGoldLabel->Text(), "250");
  // The tab goes off before the gold is added, so the 251 can only come from a refresh that runs
  // while it is inactive.
  menuObject->SetActive(false);
  user->AddGold(1);
  Steps(70);
  EXPECT_EQ(menu->m_UserGoldLabel->Text(), "251") << "the tab's own disable step keeps it running";
}

}  // namespace
