/*
 * Builds shop data and small UI trees in code, so that a tab can be tested without loading a
 * scene. Free functions make costs, rewards, items and store fronts; a test passes the fronts to
 * Install, which replaces the catalogue held by StoreFrontManager. The fixture adds the user, the
 * curtain, the popup and the widgets a tab is wired to. Catalogue and wiring have to be in place
 * before a tab is activated, because activation leads to the list build. Afterwards the row,
 * visibility and cue helpers read back what the tab did.
 */
#pragma once
// Shop tabs on small UI trees built in code: a temporary profile, the curtain,
// the message popup, a list with a row template of the tab's kind, and
// catalogue items made in code.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Prefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "engine/ui/Widget.h"
#include "game/profile/User.h"
#include "game/profile/store/StoreClasses.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/lists/ScrollingSelectionList.h"
#include "game/ui/lists/WideItemDisplay.h"
#include "game/ui/widgets/ClippedProgressBar.h"
#include "tests/game/ui/UITree.h"

namespace shop_testing {

PELK_USING_STORE_AREAS;
namespace fs = std::filesystem;

template <class T>
std::shared_ptr<T> Reward(std::string nameKey = "") {
  auto reward = std::make_shared<T>();
  // Without a key the reward keeps the NameKey it was constructed with.
  if (!nameKey.empty()) reward->NameKey = nameKey;
  return reward;
}

template <class T>
std::shared_ptr<T> Level(int32_t level, std::string nameKey = "jump") {
  auto reward = Reward<T>(std::move(nameKey));
  // Level and Value get the same number, so Level<T>(3) carries 3 in both.
  reward->Level = level;
  reward->Value = level;
  return reward;
}

inline std::shared_ptr<StoreCostPackage> Gold(int32_t coins) {
  auto cost = std::make_shared<CoinPackage>();
  cost->Coins = coins;
  return cost;
}

inline std::shared_ptr<StoreCostPackage> RealMoney(bool nonConsumable = true) {
  auto cost = std::make_shared<InAppPurchaseCost>();
  cost->GooglePlay = "product";
  cost->IsNonConsumable = nonConsumable;
  return cost;
}

// The name is matched against the m_Name of the registered achievements. A name that matches none
// is a case of its own, which the trolley tests use.
inline std::shared_ptr<StoreCostPackage> ByAchievement(std::string name) {
  auto cost = std::make_shared<AchievementCostPackage>();
  cost->Achievement = std::move(name);
  return cost;
}

// Passing std::nullopt as costs makes an item without any cost, which the character tab hands out
// for free. The item is enabled and holds exactly one reward.
inline std::shared_ptr<StoreItem> Item(
    std::string name, std::optional<std::vector<std::shared_ptr<StoreCostPackage>>> costs,
    std::shared_ptr<StoreRewardPackage> reward) {
  auto item = std::make_shared<StoreItem>();
  item->Name = std::move(name);
  item->ItemEnabled = true;
  item->Costs = std::move(costs);
  item->Rewards = std::vector<std::shared_ptr<StoreRewardPackage>>{std::move(reward)};
  return item;
}

inline std::shared_ptr<StoreFront> Front(std::string name,
                                         std::vector<std::shared_ptr<StoreItem>> items) {
  auto front = std::make_shared<StoreFront>();
  front->Name = std::move(name);
  front->Items = std::move(items);
  return front;
}

class ShopTest : public ui_testing::UITreeTest {
 protected:
  ShopTest() {
    // Process id and test name keep test processes that run side by side out of each other's
    // profiles: process 4242 running test Foo uses pelk-shop-4242-Foo.
    dataDir = fs::temp_directory_path() /
              ("pelk-shop-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    // Set before the User component exists, so that the profile's loads and saves go to this
    // directory from the start.
    engine.Service<engine::PrefsService>().SetDataDirectory(dataDir);
    user = &engine.CreateObject("Profile").AddComponent<User>();
    MakeCurtain();
    MakePanel("MainMenu");
    MakePopup();
    // The holder is inactive, so the row templates under it never become active in the hierarchy
    // themselves.
    templates = &engine.CreateObject("Templates", nullptr, false);
  }
  ~ShopTest() override { fs::remove_all(dataDir); }

  static void Install(std::vector<std::shared_ptr<StoreFront>> fronts) {
    StoreFrontManager::SetStoreFrontData(StoreFrontManager::StoreFrontArray(std::move(fronts)));
  }

  // A list under the parent: a clipping panel with a scroll view and a table.
  ScrollingSelectionList& MakeList(engine::SceneObject& parent) {
    engine::SceneObject& root = MakeObject("List", &parent);
    root.AddComponent<engine::ClippingPanel>().SetClipRect({-200, -150, 400, 300});
    auto& scroll = root.AddComponent<engine::ScrollView>();
    engine::SceneObject& table = engine.CreateObject("Table", &root.GetTransform());
    auto& contents = table.AddComponent<engine::Table>();
    contents.SetColumns(1);
    scroll.SetContent(&table.GetTransform());
    auto& list = root.AddComponent<ScrollingSelectionList>();
    list.m_ScrollView = &scroll;
    list.m_ContentsTable = &contents;
    return list;
  }

  engine::Label& MakeLabel(const char* name, engine::SceneObject& parent) {
    return engine.CreateObject(name, &parent.GetTransform()).AddComponent<engine::Label>();
  }

  template <class T>
  engine::SceneObject& MakeRowTemplate(const std::string& name) {
    engine::SceneObject& o = engine.CreateObject(name, &templates->GetTransform());
    auto& row = o.AddComponent<T>();
    o.AddComponent<engine::Widget>().SetSize(200, 50);
    o.AddComponent<engine::BoxCollider>();
    // The template starts in the unselected state: the Selected group hidden, the Deselected group
    // visible.
    row.m_SelectedGroup = &engine.CreateObject("Selected", &o.GetTransform(), false);
    row.m_DeselectedGroup = &engine.CreateObject("Deselected", &o.GetTransform());
    engine::SceneObject& button = engine.CreateObject("Button", &o.GetTransform());
    button.AddComponent<engine::BoxCollider>();
    row.m_SelectionButton = &button.AddComponent<engine::Button>();
    // The handler names its method by string, so a rename of Select, or of PurchasePressed below,
    // has to be carried over here by hand; the compiler won't notice.
    row.m_SelectionButton->ClickHandlers().Append(engine::UIHandler(&row, "Select"));
    // The requires test drops this line for row types without an m_NameLabel, so one helper serves
    // several kinds of row.
    if constexpr (requires { row.m_NameLabel; }) row.m_NameLabel = &MakeLabel("Name", o);
    if constexpr (std::is_base_of_v<WideItemDisplay, T>) {
      row.m_DescLabel = &MakeLabel("Desc", o);
      row.m_SoftPriceLabel = &MakeLabel("Price", o);
      row.m_IAPPriceLabel = &MakeLabel("IAPPrice", o);
      row.m_Count = &MakeLabel("Count", o);
      row.m_HeaderLabel = &MakeLabel("Header", o);
      engine::SceneObject& buy = engine.CreateObject("Buy", &o.GetTransform());
      buy.AddComponent<engine::BoxCollider>();
      buy.AddComponent<engine::Button>().ClickHandlers().Append(
          engine::UIHandler(&row, "PurchasePressed"));
      row.m_BuyButton = &buy;
      row.m_Progress =
          &engine.CreateObject("Progress", &o.GetTransform()).AddComponent<ClippedProgressBar>();
    }
    return o;
  }

  // The live rows of a list, in order.
  template <class T>
  static std::vector<T*> Rows(const ScrollingSelectionList& list) {
    // Follows the table's child order and skips children without a T. The pointers last only until
    // the list is rebuilt, since a rebuild destroys the old rows.
    std::vector<T*> rows;
    engine::Transform& table = list.m_ContentsTable->GetTransform();
    for (int i = 0; i < table.ChildCount(); ++i)
      if (T* row = table.Child(i).Owner().GetComponent<T>()) rows.push_back(row);
    return rows;
  }

  // An unset or dead reference counts as not shown. Only the object's own flag is read, so a child
  // of a hidden tab can still count as shown.
  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveSelf(); }
  template <class W>
  static bool Shown(const engine::Ref<W>& w) {
    return w && w->Owner().ActiveSelf();
  }

  // The fixture creates no AudioManager, so a requested cue leaves an error line, and counting
  // those lines counts the cues.
  int Cues() const { return CountLines(engine::LogType::Error, "to play menu_select"); }

  fs::path dataDir;
  User* user;
  engine::SceneObject* templates;
};

}  // namespace shop_testing
