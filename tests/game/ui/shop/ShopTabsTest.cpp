// The character and trolley-part tabs on code-built lists: what the builds
// unlock and leave out, the previews, purchases and what leaving stores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/gameplay/generator/Generator.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/trolley/OverlayTrolley.h"
#include "game/profile/trolley/TrolleyModel.h"
#include "game/ui/overlays/CharacterOverlayController.h"
#include "game/ui/shop/CharacterSelect.h"
#include "game/ui/shop/ShopCommon.h"
#include "game/ui/shop/TrolleyShop.h"
#include "game/ui/shop/UpgradesMenu.h"
#include "tests/game/ui/shop/ShopFixture.h"

namespace {

using namespace shop_testing;

// Uses one string as both character id and name key, so a test can refer to reward and text by the
// same word.
std::shared_ptr<CharacterRewardPackage> Character(std::string name) {
  auto reward = std::make_shared<CharacterRewardPackage>();
  reward->Character = name;
  reward->NameKey = name;
  return reward;
}

// Works for the trolley part types, which share the ID and NameKey fields. As with characters, one
// string fills both.
template <class P>
std::shared_ptr<P> Part(std::string id) {
  auto part = std::make_shared<P>();
  part->ID = id;
  part->NameKey = id;
  return part;
}

// Changes the given item and returns the same pointer, so a tag can be added in the middle of a
// catalogue literal. The trolley tab reads a world from a tag such as RequiredWorld_ice_age.
std::shared_ptr<StoreItem> Tagged(std::shared_ptr<StoreItem> item, std::string tag) {
  item->MetaTag = std::move(tag);
  return item;
}

template <class Tab>
struct TabParts {
  engine::SceneObject* object;
  Tab* tab;
};

// Shared wiring for the two tabs that have one buy button and one set of labels beside the list,
// with helpers to find and tap rows.
class ShopTabsTest : public ShopTest {
 protected:
  template <class Tab>
  Tab& MakeTab(const char* name) {
    // The tab is created inactive, so that its enable step can't run before the fields below are
    // set.
    engine::SceneObject& o = MakeObject(name, nullptr, false);
    Tab& tab = o.AddComponent<Tab>();
    tab.m_ListDisplay = &MakeList(o);
    tab.m_ItemTemplate = &MakeRowTemplate<AlertableListItem>(std::string(name) + "Row");
    tab.m_UserGoldLabel = &MakeLabel("Gold", o);
    tab.m_NameLabel = &MakeLabel("Name", o);
    tab.m_DescriptionLabel = &MakeLabel("Description", o);
    tab.m_PriceLabel = &MakeLabel("Price", o);
    tab.m_BuyButton = &MakeObject("Buy", &o);
    tab.m_LoadingIndicator = &MakeObject("Loading", &o);
    return tab;
  }

  std::vector<AlertableListItem*> PartRows(const ScrollingSelectionList& list) {
    std::vector<AlertableListItem*> rows;
    // Section headers are rows of the same type but without data. They are dropped here so that
    // row counts equal item counts.
    for (AlertableListItem* row : Rows<AlertableListItem>(list))
      if (row->Data()) rows.push_back(row);
    return rows;
  }
  // Gives null for an item without a row. Rows have to be looked up again after each show, because
  // a rebuild replaces them.
  AlertableListItem* RowNamed(const ScrollingSelectionList& list, const std::string& name) {
    for (AlertableListItem* row : PartRows(list))
      if (row->Data()->Name.value_or("") == name) return row;
    return nullptr;
  }
  // The click reaches the row's Select through the handler that MakeRowTemplate attached.
  static void Tap(SelectableListItem& row) { row.m_SelectionButton->Click(); }
};

// ---------------------------------------------------------------------------
// Characters

class CharacterSelectTest : public ShopTabsTest {
 protected:
  CharacterSelectTest() {
    tab = &MakeTab<CharacterSelect>("Characters");
    tab->m_PreviewMarker = &MakeObject("Marker", &tab->Owner());
    tab->m_AllCharactersDisplay = &MakeObject("All", &tab->Owner());
    tab->m_CharacterOverlayDisplay = &MakeObject("Frame", &tab->Owner(), false);
    engine::SceneObject& overlay = engine.CreateObject("CharacterOverlay", nullptr, false);
    overlay.AddComponent<CharacterOverlayController>();
    // The overlay gets its component while inactive and is switched on afterwards, so the
    // controller is set up before any tab asks for its Instance.
    overlay.SetActive(true);
    // One item for each path through the build: no costs, a gold price, real money for all
    // characters, and a reward that is no character.
    Install({Front("Characters", {Item("pelk", std::nullopt, Character("pelk")),
                                  Item("viking", std::vector{Gold(300)}, Character("viking")),
                                  Item("everyone", std::vector{RealMoney()}, Character("all")),
                                  Item("stray", std::vector{Gold(1)}, Reward<Helmet>("helmet"))})});
    Wake();
    StepPastFade();
  }
  void Open() {
    tab->Owner().SetActive(true);
    // The first build comes in the frame after the start step, so a single step would be too early
    // to look at the rows.
    Steps(3);
  }
  std::string Active() { return user->LoadCurrentCharacter().Character.value_or(""); }

  CharacterSelect* tab;
};

TEST_F(CharacterSelectTest, TheBuildUnlocksFreeItemsAndOwnedPreviewsBecomeActive) {
  // Checked before the tab opens, so that the unlock below can only come from the build and not
  // from the new profile.
  EXPECT_FALSE(user->IsCharacterUnlocked("pelk"));
  Open();
  EXPECT_TRUE(user->IsCharacterUnlocked("pelk")) << "an item without costs is free";
  // Four items are installed. The stray one holds a helmet, gets a warning instead of a row, and
  // three remain.
  EXPECT_EQ(PartRows(*tab->m_ListDisplay).size(), 3u);
  EXPECT_EQ(CountLines(engine::LogType::Warning, "'stray'"), 1);
  EXPECT_EQ(CountLines(engine::LogType::Info, "List init complete."), 1);
  EXPECT_TRUE(CharacterOverlayController::Instance()->Owner().ActiveSelf());
  // Nothing is for sale right after opening; the button appears only once an unowned item is
  // tapped.
  EXPECT_FALSE(Shown(tab->m_BuyButton));

  Tap(*RowNamed(*tab->m_ListDisplay, "viking"));
  EXPECT_TRUE(Shown(tab->m_BuyButton));
  EXPECT_EQ(tab->m_PriceLabel->Text(), "300");
  EXPECT_TRUE(Shown(tab->m_PreviewMarker));
  EXPECT_FALSE(Shown(tab->m_AllCharactersDisplay));

  Tap(*RowNamed(*tab->m_ListDisplay, "everyone"));
  // A real-money cost shows this fixed text, while a gold cost shows its amount.
  EXPECT_EQ(tab->m_PriceLabel->Text(), "I.A.P");
  // The reward named "all" brings up the display for all characters, which stayed hidden for
  // viking above.
  EXPECT_TRUE(Shown(tab->m_AllCharactersDisplay));

  // Makes another character active first. Otherwise the check below would also pass if pelk had
  // been active all along and the tap had stored nothing.
  user->SetActiveCharacter(*Character("viking"));
  Tap(*RowNamed(*tab->m_ListDisplay, "pelk"));
  EXPECT_EQ(Active(), "pelk") << "an owned preview is active without a press";
  EXPECT_FALSE(Shown(tab->m_BuyButton));
}

TEST_F(CharacterSelectTest, ABoughtCharacterBecomesActiveOnlyWhenTheTabIsLeftWithIt) {
  Open();
  user->AddGold(1000);
  Tap(*RowNamed(*tab->m_ListDisplay, "viking"));
  tab->PurchaseCharacterPressed();
  EXPECT_TRUE(user->IsCharacterUnlocked("viking"));
  // The new profile holds no gold, so 1000 - 300 leaves 700. The same 300 is also recorded as
  // refundable.
  EXPECT_EQ(user->CurrentGold(), 700);
  EXPECT_EQ(user->GetRefundableCharactersAmount(), 300);
  EXPECT_FALSE(Shown(tab->m_BuyButton));
  EXPECT_NE(Active(), "viking");
  // Leaving the tab with the bought row still selected is what stores the choice; until here the
  // profile names another character.
  tab->Owner().SetActive(false);
  EXPECT_EQ(Active(), "viking");
  EXPECT_FALSE(CharacterOverlayController::Instance()->Owner().ActiveSelf());

  // Shown again: the rebuild destroyed the remembered row, so the stale buy button does nothing.
  tab->Owner().SetActive(true);
  // Switched on by hand, because the press is to be tried with no remembered row. No step is
  // needed: a tab that has started rebuilds inside its enable step.
  tab->m_BuyButton->SetActive(true);
  const int cues = Cues();
  tab->PurchaseCharacterPressed();
  // The press ends before it reaches the cue, so an unchanged count shows that it was ignored.
  EXPECT_EQ(Cues(), cues);
}

TEST_F(CharacterSelectTest, AFailedGoldPurchaseShowsTheNotice) {
  Open();
  Tap(*RowNamed(*tab->m_ListDisplay, "viking"));
  // No gold was added, so a price of 300 can't be paid and the purchase has to end in the popup.
  tab->PurchaseCharacterPressed();
  EXPECT_FALSE(user->IsCharacterUnlocked("viking"));
  // The fixture loads no texts, so the popup shows what MissingText gives for the key.
  EXPECT_EQ(popup->m_MessageLabel->Text(),
            LocalisationManager::MissingText("menu_store_cannot_afford_title"));
}

// ---------------------------------------------------------------------------
// Trolley parts

class TrolleyShopTest : public ShopTabsTest {
 protected:
  // Sets up the tab together with what its build consults: the preview trolley, the achievements,
  // the world table and the catalogue. All of it is in place before Wake.
  TrolleyShopTest() {
    tab = &MakeTab<TrolleyShop>("Trolley");
    tab->m_PreviewLabel = &MakeObject("PreviewLabel", &tab->Owner());
    tab->m_Overlay = &MakeObject("Info", &tab->Owner());
    tab->m_TrolleyDrager =
        &MakeObject("DragArea", &tab->Owner()).AddComponent<engine::EventListener>();

    engine::SceneObject& overlay = engine.CreateObject("TrolleyOverlay", nullptr, false);
    overlay.AddComponent<TrolleyOverlayController>();
    engine::SceneObject& preview = engine.CreateObject("Preview", &overlay.GetTransform());
    previewTrolley = &preview.AddComponent<OverlayTrolley>();
    engine::SceneObject& model = engine.CreateObject("Model", &preview.GetTransform());
    previewTrolley->m_TrolleyModel = &model.AddComponent<TrolleyModel>();
    // Activated only after the preview trolley has its model, so neither component wakes up half
    // wired.
    overlay.SetActive(true);

    engine::SceneObject& managers = engine.CreateObject("Managers", nullptr, false);
    auto& achievements = managers.AddComponent<DAchievementManager>();
    // Each counter is named after its achievement, as in "done" and "done_count". The profile
    // setting of that name holds the progress.
    auto achievement = [&](std::string name, int target) {
      DAchievementManager::DAchievement a;
      a.m_Name = name;
      a.m_CounterName = name + "_count";
      a.m_CounterTarget = target;
      achievements.m_Achievements.push_back(a);
    };
    achievement("witch", 7);
    achievement("ice", 1);
    achievement("done", 1);
    achievement("eldo", 1);
    achievement("nowhere", 1);
    // Only the generator's world table is wanted. The component is disabled so that it doesn't
    // run, but it still provides the Instance used below.
    managers.AddComponent<Generator>().SetEnabled(false);
    managers.SetActive(true);
    // Eldorado is the one enabled world, so ice_age is a known but disabled world here, and
    // atlantis is none at all.
    Generator::Instance()->m_WorldConfig.m_EnabledWorlds = {WorldsEnum::eldorado};
    // Meets the target of 1, so "done" is complete; no other counter is set.
    user->SetSetting("done_count", 1);

    // Eleven items in four sections. Each achievement item stands for another outcome of the
    // build, and the plain gold items show that the rest isn't disturbed.
    Install(
        {Front("Trolley Bodies",
               {Item("plain", std::vector{Gold(100)}, Part<TrolleyBody>("plain")),
                Item("witch", std::vector{ByAchievement("witch")}, Part<TrolleyBody>("scylla")),
                Item("lost witch", std::vector{ByAchievement("no witch")},
                     Part<TrolleyBody>("scylla_lost"))}),
         Front("Trolley Wheels",
               {Tagged(Item("ice", std::vector{ByAchievement("ice")}, Part<TrolleyWheels>("ice")),
                       "RequiredWorld_ice_age"),
                Item("done", std::vector{ByAchievement("done")}, Part<TrolleyWheels>("done")),
                Item("big", std::vector{Gold(40)}, Part<TrolleyWheels>("big"))}),
         Front(
             "Trolley Rears",
             {Item("missing", std::vector{ByAchievement("no such")}, Part<TrolleyRear>("missing")),
              Tagged(Item("eldo", std::vector{ByAchievement("eldo")}, Part<TrolleyRear>("eldo")),
                     "RequiredWorld_eldorado|more")}),
         Front("Trolley Accessories",
               {Tagged(Item("atlantis", std::vector{ByAchievement("nowhere")},
                            Part<TrolleyAccessory>("atlantis")),
                       "RequiredWorld_atlantis"),
                Item("hat", std::vector{Gold(50)}, Part<TrolleyAccessory>("hat")),
                Item("stray", std::vector{Gold(50)}, Reward<Helmet>("helmet"))})});
    Wake();
    StepPastFade();
  }
  void Open() {
    tab->Owner().SetActive(true);
    Steps(3);
  }
  bool Locked(AlertableListItem* row) {
    // A locked row shows the "locked" text in place of its name, so the label tells the two states
    // apart.
    return row->m_NameLabel->Text() == LocalisationManager::MissingText("upgrade_locked");
  }

  TrolleyShop* tab;
  OverlayTrolley* previewTrolley;
};

TEST_F(TrolleyShopTest, TheBuildFollowsAchievementsAndTheWorldTable) {
  Open();
  const ScrollingSelectionList& list = *tab->m_ListDisplay;
  // For each item, whether it gets a row, and whether that row reads as locked. The locked value
  // has no effect when there is no row.
  struct Case {
    const char* item;
    bool row;
    bool locked;
  } cases[] = {
      {"ice", false, false},       // incomplete, its world disabled (a two-word world)
      {"eldo", true, true},        // incomplete, its world enabled
      {"done", true, false},       // complete: granted
      {"missing", true, false},    // no such achievement
      {"atlantis", false, false},  // no such world
      {"plain", true, false},     {"witch", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    AlertableListItem* row = RowNamed(list, c.item);
    // A fatal check, so that a row that is missing by mistake is never dereferenced; the test
    // below it covers rows that are meant to be missing.
    ASSERT_EQ(row != nullptr, c.row);
    if (row) {
      // Locked concerns achievement parts only: "plain" is unowned, too, but has a gold price and
      // keeps its name.
      EXPECT_EQ(Locked(row), c.locked);
    }
  }
  // The build itself unlocks the part in the profile once the achievement is complete, without a
  // press.
  EXPECT_TRUE(TrolleyConfiguration::IsWheelUnlocked("done"));
  EXPECT_EQ(CountLines(engine::LogType::Warning, "'atlantis'"), 1);
  EXPECT_EQ(CountLines(engine::LogType::Warning, "'stray'"), 1);
  EXPECT_NE(RowNamed(list, "hat"), nullptr) << "the rest of the list is built";
  // Eleven items less ice, atlantis and stray.
  EXPECT_EQ(PartRows(list).size(), 8u);
}

TEST_F(TrolleyShopTest, ALockedWheelIsPreviewedOnTheStoredTrolleyAndOnlyABuyStoresIt) {
  Open();
  // A copy taken before any tap, against which the preview and the profile are compared later.
  const TrolleyConfiguration stored = user->LoadTrolleyConfig();
  EXPECT_EQ(engine::Ref<SelectableListItem>(tab->m_Selected).Get(),
            static_cast<SelectableListItem*>(RowNamed(*tab->m_ListDisplay, "plain")))
      << "the first part row is previewed";
  Tap(*RowNamed(*tab->m_ListDisplay, "big"));
  TrolleyConfiguration* preview = previewTrolley->Model()->TrolleyConfig();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Wheels(), "big");
  // Only the tapped kind of part is replaced; the other three come from the stored trolley.
  EXPECT_EQ(preview->Body(), stored.Body());
  EXPECT_EQ(preview->Rear(), stored.Rear());
  EXPECT_EQ(preview->Accessory(), stored.Accessory());
  EXPECT_TRUE(Shown(tab->m_PreviewLabel));
  EXPECT_TRUE(Shown(tab->m_BuyButton));
  EXPECT_EQ(tab->m_PriceLabel->Text(), "40");

  // Left while the unowned wheel is still selected, which is the moment when an owned selection
  // would be stored.
  tab->Owner().SetActive(false);
  EXPECT_EQ(user->LoadTrolleyConfig().Wheels(), stored.Wheels()) << "leaving stores no locked part";

  Open();
  user->AddGold(100);
  // The second show has rebuilt the list, so the row is looked up afresh.
  Tap(*RowNamed(*tab->m_ListDisplay, "big"));
  tab->PurchasePartPressed();
  EXPECT_EQ(user->LoadTrolleyConfig().Wheels(), "big");
  // 100 added less the price of 40.
  EXPECT_EQ(user->CurrentGold(), 60);
  EXPECT_FALSE(Shown(tab->m_BuyButton));
  EXPECT_FALSE(Shown(tab->m_PreviewLabel));
  EXPECT_EQ(tab->m_UserGoldLabel->Text(), "60");
}

TEST_F(TrolleyShopTest, TheWitchPartCountsTokensAndOneDragTurnsThePreviewOnceAfterManyVisits) {
  // Repeated visits show whether the drag handlers are taken off again on leaving. If each show
  // only added its own, four would be attached after the last Open.
  for (int visit = 0; visit < 3; ++visit) {
    Open();
    tab->Owner().SetActive(false);
  }
  Open();
  Tap(*RowNamed(*tab->m_ListDisplay, "witch"));
  // The name label gives way to a counter: the user's tokens over the achievement's target, so 0/7
  // before the first token is found.
  EXPECT_EQ(tab->m_NameLabel->Text(), std::to_string(user->NumWitchTokens()) + "/7");
  EXPECT_EQ(tab->m_DescriptionLabel->Text(),
            LocalisationManager::MissingText("achievement_witch_desc"));
  EXPECT_FALSE(Shown(tab->m_PreviewLabel));
  EXPECT_FALSE(Shown(tab->m_BuyButton));

  // A witch part without its achievement: no count, its own description.
  Tap(*RowNamed(*tab->m_ListDisplay, "lost witch"));
  // The cost names an achievement that isn't registered, so there is no target to count towards
  // and the label is hidden.
  EXPECT_FALSE(Shown(tab->m_NameLabel));
  EXPECT_EQ(tab->m_DescriptionLabel->Text(),
            shop::Text(Part<TrolleyBody>("scylla_lost")->GetDescriptionLocalizationKey()));

  // Checked after the fourth show: still one handler for dragging and one for its end.
  EXPECT_EQ(tab->m_TrolleyDrager->DragHandlers().Size(), 1u);
  EXPECT_EQ(tab->m_TrolleyDrager->DragEndHandlers().Size(), 1u);
  engine::Transform& turned = previewTrolley->GetTransform();
  // Starts from zero, so that the angle read below is the turn made by this one drag.
  turned.SetLocalEulerAngles({0, 0, 0});
  tab->m_TrolleyDrager->OnDrag({10, 0});
  // Dragging to the right turns the model by a negative angle, which reads back wrapped into 0 to
  // 360, hence the subtraction. A second handler would double the turn and miss the tolerance.
  EXPECT_NEAR(turned.LocalEulerAngles().y, 360 - 10 * OverlayTrolley::DRAG_DEGREES_PER_UNIT, 1e-3);
}

// ---------------------------------------------------------------------------
// The shipped catalogue

class ShippedCatalogueShopTest : public TrolleyShopTest {
 protected:
  // The base constructor has already installed the small catalogue, but no tab has been opened
  // yet, so replacing it here is early enough.
  ShippedCatalogueShopTest() {
    auto asset = engine::Resources::Load<engine::TextAsset>(
        "PreCache/Default/Premium_PreCached_StoreFronts");
    EXPECT_TRUE(asset);
    auto response = std::make_shared<GetStoreFrontsResponse>();
    // EXPECT_TRUE doesn't stop the constructor, so the asset is tested again before its text is
    // parsed.
    if (asset) response->Deserialise(*WireJson::Parse(asset->Text()).Get<JsonMap>());
    StoreFrontManager::SetStoreFrontData(response);
    auto& achievements = *DAchievementManager::Instance();
    // The achievements that the shipped catalogue refers to, added to those of the base fixture.
    // Here the counter has the same name as the achievement.
    for (auto [name, target] : {std::pair{"witch_hunt", 7}, std::pair{"reached_eldorado", 1}}) {
      DAchievementManager::DAchievement a;
      a.m_Name = name;
      a.m_CounterName = name;
      a.m_CounterTarget = target;
      achievements.m_Achievements.push_back(a);
    }
  }
};

TEST_F(ShippedCatalogueShopTest, TheThreeTabsFillEverySectionFromTheShippedCatalogue) {
  // Wired by hand, because MakeTab fills a name label, a price label and a buy button beside the
  // list and uses another row type.
  engine::SceneObject& upgradesObject = MakeObject("Upgrades", nullptr, false);
  auto& upgrades = upgradesObject.AddComponent<UpgradesMenu>();
  upgrades.m_ListDisplay = &MakeList(upgradesObject);
  upgrades.m_ItemTemplate = &MakeRowTemplate<WideItemDisplay>("UpgradeRow");
  upgradesObject.SetActive(true);
  Steps(2);
  std::vector<std::string> sections;
  std::vector<int> sizes;
  for (WideItemDisplay* row : Rows<WideItemDisplay>(*upgrades.m_ListDisplay)) {
    // A row without data is a header and opens a new section with count 0; each row after it adds
    // one to the last section. A header with six rows and a header with ten give 6 and 10. The
    // empty test keeps back() from being called before the first header.
    if (!row->Data()) {
      sections.push_back(row->m_HeaderLabel->Text());
      sizes.push_back(0);
    } else if (!sizes.empty()) {
      ++sizes.back();
    }
  }
  EXPECT_EQ(sections.size(), 3u);
  EXPECT_EQ(sizes, (std::vector<int>{6, 10, 2}))
      << "all-upgrades, the box and eight kinds: the world table has no summer";
  // One entry for each kind of upgrade, not for each level, matching the eight single rows in the
  // section of ten.
  EXPECT_EQ(upgrades.m_Upgradables.size(), 8u);

  // This tab gets no marker, no frame and no character overlay, so the build also has to work
  // while those are unset.
  CharacterSelect& characters = MakeTab<CharacterSelect>("CharacterTab");
  characters.Owner().SetActive(true);
  Steps(2);
  EXPECT_EQ(PartRows(*characters.m_ListDisplay).size(), 12u);
  EXPECT_TRUE(user->IsCharacterUnlocked("pelk"));

  Open();
  std::vector<int> parts;
  for (AlertableListItem* row : Rows<AlertableListItem>(*tab->m_ListDisplay)) {
    if (!row->Data())
      parts.push_back(0);
    else if (!parts.empty())
      ++parts.back();
  }
  EXPECT_EQ(parts, (std::vector<int>{12, 5, 6, 3}))
      << "the eldorado part is listed while its world is enabled";
  // Closed before the world table changes, because the table is read during a build and the next
  // Open makes a new one.
  tab->Owner().SetActive(false);

  // Eldorado is no longer enabled. Its achievement has no progress, so the part bound to that
  // world loses its row.
  Generator::Instance()->m_WorldConfig.m_EnabledWorlds = {WorldsEnum::trainyard};
  Open();
  EXPECT_EQ(RowNamed(*tab->m_ListDisplay, "TrolleyRear_goldenchain"), nullptr)
      << "an incomplete world-bound part of a disabled world has no row";
  Tap(*RowNamed(*tab->m_ListDisplay, "TrolleyBody_scylla"));
  // The 7 is the target of witch_hunt registered in the constructor, and the new profile holds no
  // tokens.
  EXPECT_EQ(tab->m_NameLabel->Text(), "0/7") << "the witch part is found by its id";
}

}  // namespace
