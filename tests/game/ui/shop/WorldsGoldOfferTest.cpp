// The world and gold tabs and the offer popup on code-built lists, with the engine's clock
// frozen where the discount window matters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "game/ui/ClickBlocker.h"
#include "game/ui/MenuHooks.h"
#include "game/ui/shop/GoldShop.h"
#include "game/ui/shop/OfferPopup.h"
#include "game/ui/shop/ShopCommon.h"
#include "game/ui/shop/WorldsMenu.h"
#include "tests/game/ui/shop/ShopFixture.h"

namespace {

using namespace shop_testing;
using engine::LogType;

constexpr int64_t kStartMs = 1'800'000'000'000;  // the window's start, in epoch milliseconds
constexpr int64_t kHourMs = 3'600'000;
constexpr int64_t kDayMs = 24 * kHourMs;

std::shared_ptr<GoldRewardPackage> GoldPack(int32_t amount) {
  auto reward = std::make_shared<GoldRewardPackage>();
  reward->GoldAmount = amount;
  return reward;
}

// The name is what ties a reward to a world: "desert" matches the world unlocked on the profile,
// and "all" stands for every world at once.
std::shared_ptr<WorldRewardPackage> World(std::string name) {
  auto reward = std::make_shared<WorldRewardPackage>();
  reward->NameKey = std::move(name);
  return reward;
}

// Matches keep the order of the log, so a test can compare a whole sequence of messages and notice
// a missing, extra or swapped one.
std::vector<std::string> LinesOf(const std::vector<engine::LogLine>& lines, LogType type,
                                 std::string_view prefix) {
  std::vector<std::string> found;
  for (const auto& l : lines)
    if (l.type == type && l.text.starts_with(prefix)) found.push_back(l.text);
  return found;
}

class WorldsGoldOfferTest : public ShopTest {
 protected:
  // The blocker starts inactive and is made in the constructor, so it exists before the tests call
  // Wake() and the code under test can find it through ClickBlocker::Instance().
  WorldsGoldOfferTest() {
    engine::SceneObject& blocker = MakeObject("ClickBlocker", nullptr, false);
    blocker.AddComponent<ClickBlocker>();
  }

  // Call this before Wake(); the tab stays inactive until Open(). Both tabs share the list, gold
  // label and loading indicator, while the row template depends on Row, because gold rows carry
  // detail, cost and sale parts that world rows lack.
  template <class Tab, class Row>
  Tab& MakeTab(const char* name) {
    engine::SceneObject& o = MakeObject(name, nullptr, false);
    Tab& tab = o.AddComponent<Tab>();
    tab.m_ListDisplay = &MakeList(o);
    if constexpr (std::is_same_v<Row, GoldListItem>) {
      engine::SceneObject& gold = MakeRowTemplate<GoldListItem>(std::string(name) + "Row");
      auto& item = *gold.GetComponent<GoldListItem>();
      item.m_DetailsLabel = &MakeLabel("Details", gold);
      item.m_CostLabel = &MakeLabel("Cost", gold);
      item.m_SaleHighlight = &MakeObject("Sale", &gold, false);
      item.m_SaleLabel = &MakeLabel("SaleText", gold);
      tab.m_ItemTemplate = &gold;
    } else {
      tab.m_ItemTemplate = &WorldRowTemplate(std::string(name) + "Row");
    }
    tab.m_UserGoldLabel = &MakeLabel("Gold", o);
    tab.m_LoadingIndicator = &MakeObject("Loading", &o);
    return tab;
  }

  engine::SceneObject& WorldRowTemplate(const std::string& name) {
    engine::SceneObject& o = MakeRowTemplate<WorldItem>(name);
    // The tick starts hidden, so a visible one in a test was switched on by the row itself.
    o.GetComponent<WorldItem>()->m_PurchasedTick = &MakeObject("Tick", &o, false);
    return o;
  }

  // The discount pack (id 8) grants the same gold as the plain one (id 7), and its tag names 7 as
  // the item it replaces, so one of the two should be listed at a time. The 10k pack comes first,
  // which tests rely on when they take the front row.
  void InstallGold(std::optional<std::string> discountTag, bool withOtherDiscount = false) {
    auto plain = Item("Gold 130k", std::vector{RealMoney(false)}, GoldPack(130000));
    plain->ItemId = 7;
    auto discount = Item("Gold 130k Discount", std::vector{RealMoney(false)}, GoldPack(130000));
    discount->ItemId = 8;
    discount->MetaTag = discountTag;
    auto small = Item("Gold 10k", std::vector{RealMoney(false)}, GoldPack(10000));
    auto other = Item("Winter Discount", std::vector{RealMoney(false)}, GoldPack(500));
    // A disabled item gets no row, so by default the list holds two packs and the other discount
    // does not disturb the offer.
    other->ItemEnabled = withOtherDiscount;
    Install({Front("Gold", {small, plain, discount, other})});
  }
  // The fields are separated by bars: the id to replace, the window's start and end in epoch
  // milliseconds, and the percentage. A two-hour window from kStartMs gives
  // "ReplacesItemID,7|Start,1800000000000|End,1800007200000|40".
  static std::string Tag(int64_t startMs, int64_t endMs) {
    return "ReplacesItemID,7|Start," + std::to_string(startMs) + "|End," + std::to_string(endMs) +
           "|40";
  }
  // The offer's window is judged against this clock, so a test moves in or out of it by calling
  // At() again, not by stepping frames.
  void At(int64_t ms) { engine.GetClock().SetWallClock(ms); }

  template <class Tab>
  void Open(Tab& tab) {
    tab.Owner().SetActive(true);
    Steps(3);
  }
  // The names come in display order, so one comparison covers which packs are listed and where.
  std::vector<std::string> GoldRowNames(GoldShop& tab) {
    std::vector<std::string> names;
    for (GoldListItem* row : Rows<GoldListItem>(*tab.m_ListDisplay))
      if (row->Data()) names.push_back(*row->Data()->Name);
    return names;
  }

  OfferPopup& MakeOfferPopup() {
    engine::SceneObject& o = MakePanel("OfferPopup", nullptr, false);
    auto& popup = o.AddComponent<OfferPopup>();
    auto& move = o.AddComponent<engine::TweenPosition>();
    // The panel slides in from 720 units below. Its duration is the shared popup time, so that
    // StepPastPopup() covers the whole movement.
    move.SetFrom({0, -720, 0});
    move.SetDuration(ui_testing::kPopupSeconds);
    popup.m_PositionTweener = &move;
    popup.m_ItemDetailLabel = &MakeLabel("Detail", o);
    popup.m_DiscountLabel = &MakeLabel("Discount", o);
    popup.m_PriceLabel = &MakeLabel("Price", o);
    // The button starts hidden, so finding it active later shows that filling the popup switched
    // it on.
    popup.m_BuyButton = &MakeObject("Buy", &o, false);
    return popup;
  }
};

TEST_F(WorldsGoldOfferTest, TheGoldTabMarksTheDiscountAndRebuildsWhenItEnds) {
  // One hour into a two-hour window, so the offer is running when the tab opens.
  At(kStartMs + kHourMs);
  InstallGold(Tag(kStartMs, kStartMs + 2 * kHourMs));
  GoldShop& tab = MakeTab<GoldShop, GoldListItem>("Gold");
  Wake();
  StepPastFade();
  Open(tab);
  // The discount pack takes the place of the plain one; the two never stand side by side.
  EXPECT_EQ(GoldRowNames(tab), (std::vector<std::string>{"Gold 10k", "Gold 130k Discount"}));
  GoldListItem* sale = Rows<GoldListItem>(*tab.m_ListDisplay).back();
  EXPECT_TRUE(sale->m_SaleHighlight->ActiveSelf());
  EXPECT_EQ(sale->m_SaleLabel->Text(), engine::Format(shop::Text("PercentageOff_Exclaim"), "40"));
  EXPECT_EQ(sale->m_CostLabel->Text(), "I.A.P");
  EXPECT_FALSE(Rows<GoldListItem>(*tab.m_ListDisplay).front()->m_SaleHighlight->ActiveSelf());

  // The window closes while the tab is shown: within about a second the plain pack is back.
  At(kStartMs + 2 * kHourMs + 1);
  // Seventy steps are a little over a second, enough for one check of the window. The clock stands
  // one millisecond past the end, so that check has to find the offer over.
  Steps(70);
  EXPECT_EQ(CountLines(LogType::Info, "Offer expired"), 1);
  EXPECT_EQ(GoldRowNames(tab), (std::vector<std::string>{"Gold 10k", "Gold 130k"}));
  // Two more seconds' worth of steps must add no second line: the rebuilt list has no running
  // offer left to watch.
  Steps(120);
  EXPECT_EQ(CountLines(LogType::Info, "Offer expired"), 1) << "no watch without the offer";
}

TEST_F(WorldsGoldOfferTest, BuyingAGoldPackRaisesAndLowersTheBlockerAroundTheGrant) {
  // A day before the window opens the offer is off, so the plain 130k pack is listed and its
  // discounted twin is not.
  At(kStartMs - kDayMs);
  InstallGold(Tag(kStartMs, kStartMs + kHourMs), true);
  GoldShop& tab = MakeTab<GoldShop, GoldListItem>("Gold");
  Wake();
  StepPastFade();
  Open(tab);
  ASSERT_EQ(GoldRowNames(tab),
            (std::vector<std::string>{"Gold 10k", "Gold 130k", "Winter Discount"}));
  // A discount pack while the offer is off: its row, on sale, and no watch.
  EXPECT_TRUE(Rows<GoldListItem>(*tab.m_ListDisplay).back()->m_SaleHighlight->ActiveSelf());
  // These steps exceed the one-second check, so a watch started by mistake for the other discount
  // would have logged by now.
  Steps(90);
  EXPECT_EQ(CountLines(LogType::Info, "Offer expired"), 0);
  // The front row is the 10k pack. The purchase finishes within the press, so the gold, the label
  // and the log are checked without stepping a frame.
  Rows<GoldListItem>(*tab.m_ListDisplay).front()->BuyPressed();
  EXPECT_EQ(user->CurrentGold(), 10000);
  EXPECT_EQ(tab.m_UserGoldLabel->Text(), "10000");
  EXPECT_EQ(
      LinesOf(lines, LogType::Warning, "[IAP]"),
      (std::vector<std::string>{"[IAP] Starting IAP purchase", "[IAP] Put up the click blocker",
                                "[IAP] Bought down the click blocker"}));
  EXPECT_FALSE(ClickBlocker::Instance()->Owner().ActiveSelf());
  EXPECT_EQ(CountLines(LogType::Error, "no click blocker"), 0);
}

TEST_F(WorldsGoldOfferTest, GetRemainingNamesTheLargestUnitLeft) {
  const int64_t end = kStartMs + 10 * kDayMs;
  InstallGold(Tag(kStartMs, end));
  // Days and hours are rounded down and minutes up: 2 days 5 hours gives 2 days, 59 minutes 1
  // second gives 60 minutes. A larger unit needs more than one whole of it, so exactly 24 hours
  // stays in hours and exactly one hour stays in minutes.
  const struct {
    int64_t left;
    std::string text;
  } cases[] = {
      {2 * kDayMs + 5 * kHourMs, engine::Format(shop::Text("Days"), 2)},
      {23 * kHourMs + 10 * 60'000, engine::Format(shop::Text("Hours"), 23)},
      {24 * kHourMs, engine::Format(shop::Text("Hours"), 24)},
      {59 * 60'000 + 1000, engine::Format(shop::Text("Minutes"), 60)},
      {kHourMs, engine::Format(shop::Text("Minutes"), 60)},
      {-1, ""},
  };
  for (const auto& c : cases) {
    // The window is ten days long, so all positive values fall inside it. With -1 the clock stands
    // one millisecond past the end, and the text is empty.
    At(end - c.left);
    EXPECT_EQ(OfferPopup::GetRemaining(), c.text) << c.left << " ms left";
  }
}

TEST_F(WorldsGoldOfferTest, ThePopupFillsBuysAndHidesAndAfterTheEndTweensOutAtOnce) {
  At(kStartMs + kHourMs);
  InstallGold(Tag(kStartMs, kStartMs + 2 * kHourMs));
  OfferPopup& popup = MakeOfferPopup();
  Wake();
  StepPastFade();
  // The static accessor has to find the popup before it has been displayed for the first time.
  ASSERT_EQ(OfferPopup::SafeInstance().Get(), &popup);
  controller->DisplayPanel("OfferPopup", true);
  Steps(2);
  EXPECT_EQ(popup.m_DiscountLabel->Text(),
            engine::Format(shop::Text("PercentageOff_Exclaim"), "40"));
  // The amount is read from the reward of the discount item, not from its name.
  EXPECT_EQ(popup.m_ItemDetailLabel->Text(), "x 130000");
  EXPECT_EQ(popup.m_PriceLabel->Text(), "I.A.P");
  EXPECT_TRUE(popup.m_BuyButton->ActiveSelf());
  EXPECT_TRUE(MenuHooks::OfferPopupOpen()) << "Escape waits while the popup is open";

  popup.BuyPressed();
  EXPECT_EQ(user->CurrentGold(), 130000);
  // The popup logs just the raising and lowering of the blocker; the "Starting IAP purchase" line
  // belongs to the tab's rows.
  EXPECT_EQ(LinesOf(lines, LogType::Warning, "[IAP]"),
            (std::vector<std::string>{"[IAP] Put up the click blocker",
                                      "[IAP] Bought down the click blocker"}));
  EXPECT_FALSE(ClickBlocker::Instance()->Owner().ActiveSelf());
  // The purchase is complete when the press returns, but the panel leaves with a tween, so it
  // counts as closed only after the popup time has passed.
  StepPastPopup();
  EXPECT_FALSE(Active("OfferPopup"));

  // One hour past the end. The panel is displayed in the same way as before, so the clock alone
  // makes it leave.
  At(kStartMs + 3 * kHourMs);
  controller->DisplayPanel("OfferPopup", true);
  StepPastPopup();
  EXPECT_FALSE(Active("OfferPopup")) << "an ended offer tweens out at once";
}

TEST_F(WorldsGoldOfferTest, WithoutAnOfferItemThePopupBuysNothing) {
  Install({Front("Gold", {})});
  OfferPopup& popup = MakeOfferPopup();
  Wake();
  StepPastFade();
  EXPECT_FALSE(OfferPopup::IsOfferAvailable());
  EXPECT_EQ(OfferPopup::GetRemaining(), "");
  // The press comes without the popup having been displayed. It has to stop at the missing item,
  // before the blocker goes up, so there is one error and no "[IAP]" line.
  popup.BuyPressed();
  EXPECT_EQ(CountLines(LogType::Warning, "[IAP]"), 0);
  EXPECT_EQ(CountLines(LogType::Error, "no offer to buy"), 1);
  EXPECT_FALSE(ClickBlocker::Instance()->Owner().ActiveSelf());
}

// ---------------------------------------------------------------------------
// Worlds

class WorldsMenuTest : public WorldsGoldOfferTest {
 protected:
  // Rows without data or without a name never match. Null means no such row, so check the result
  // before using it; after a rebuild, look the row up again.
  WorldItem* RowNamed(WorldsMenu& tab, const std::string& name) {
    for (WorldItem* row : Rows<WorldItem>(*tab.m_ListDisplay))
      if (row->Data() && row->Data()->Name == name) return row;
    return nullptr;
  }
};

TEST_F(WorldsMenuTest, TheFirstCostDecidesTickPriceAndBuyButton) {
  user->UnlockWorld(WorldsEnum::desert);
  // The items cover an owned world, unowned ones, one without costs and one priced in gold.
  // "stray" grants gold instead of a world, which brings the single warning checked at the end.
  Install({Front("Worlds", {Item("desert", std::vector{RealMoney()}, World("desert")),
                            Item("mine", std::vector{RealMoney()}, World("mine")),
                            Item("trainyard", std::nullopt, World("trainyard")),
                            Item("paris", std::vector{Gold(500)}, World("paris")),
                            Item("nowhere", std::vector{RealMoney()}, World("nowhere")),
                            Item("stray", std::vector{Gold(1)}, GoldPack(5))})});
  WorldsMenu& tab = MakeTab<WorldsMenu, WorldItem>("Worlds");
  Wake();
  StepPastFade();
  Open(tab);
  // A real-money row shows the tick when its world is owned, otherwise the price and the button.
  // Without costs it shows none of the three. A gold cost reads as owned: paris has its tick
  // although it was never unlocked.
  const struct {
    const char* name;
    bool tick, price, buy;
  } cases[] = {
      {"desert", true, false, false},     {"mine", false, true, true},
      {"trainyard", false, false, false}, {"paris", true, false, false},
      {"nowhere", false, true, true},
  };
  for (const auto& c : cases) {
    WorldItem* row = RowNamed(tab, c.name);
    ASSERT_TRUE(row) << c.name;
    EXPECT_EQ(Shown(row->m_PurchasedTick), c.tick) << c.name;
    EXPECT_EQ(Shown(row->m_IAPPriceLabel), c.price) << c.name;
    EXPECT_EQ(Shown(row->m_BuyButton), c.buy) << c.name;
    if (c.price) {
      EXPECT_EQ(row->m_IAPPriceLabel->Text(), "I.A.P") << c.name;
    }
  }
  EXPECT_EQ(CountLines(LogType::Warning, "'stray'"), 1);
  // One start and one completion line show that opening the tab builds the list once, not again on
  // later frames.
  EXPECT_EQ(CountLines(LogType::Info, "Starting list population"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "List init complete."), 1);
}

TEST_F(WorldsMenuTest, BuyingAllWorldsRebuildsWithEveryRowOwned) {
  Install({Front("Worlds", {Item("mine", std::vector{RealMoney()}, World("mine")),
                            Item("jungle", std::vector{RealMoney()}, World("jungle")),
                            Item("everything", std::vector{RealMoney()}, World("all"))})});
  WorldsMenu& tab = MakeTab<WorldsMenu, WorldItem>("Worlds");
  Wake();
  StepPastFade();
  Open(tab);
  ASSERT_TRUE(Shown(RowNamed(tab, "mine")->m_BuyButton));
  // The callback is logged within the press, but the new list needs a few frames, so Steps(3) has
  // to come before the rows are looked at.
  RowNamed(tab, "everything")->PurchasePressed();
  EXPECT_EQ(CountLines(LogType::Info, "Worlds callback with result: True"), 1);
  Steps(3);
  // One completion for opening the tab and one for the rebuild after the purchase.
  EXPECT_EQ(CountLines(LogType::Info, "List init complete."), 2);
  // The rows are fetched anew by name because the list was rebuilt. "everything" must show the
  // tick too, since its world name stands for the whole set.
  for (const char* name : {"mine", "jungle", "everything"}) {
    WorldItem* row = RowNamed(tab, name);
    ASSERT_TRUE(row) << name;
    EXPECT_TRUE(Shown(row->m_PurchasedTick)) << name;
    EXPECT_FALSE(Shown(row->m_BuyButton)) << name;
  }
}

TEST_F(WorldsMenuTest, ARowWithoutDataRaisesAndBuysNothing) {
  Install({Front("Worlds", {})});
  WorldsMenu& tab = MakeTab<WorldsMenu, WorldItem>("Worlds");
  Wake();
  StepPastFade();
  // The loose row comes straight from the template and was never given an item. The tab is not
  // opened either, so the callback is called directly.
  WorldItem& row = *WorldRowTemplate("Loose").GetComponent<WorldItem>();
  // The message is checked as well as the type, which EXPECT_THROW could not do; ADD_FAILURE
  // covers the path where nothing is raised.
  try {
    tab.OnWideItemPurchaseCallback(row);
    ADD_FAILURE() << "no error raised";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "You have created a Wide Item bar but not given it any object data.");
  }
  // The error comes before any purchase starts, so there is neither a callback line nor a cue.
  EXPECT_EQ(CountLines(LogType::Info, "Worlds callback"), 0);
  EXPECT_EQ(Cues(), 0);
}

}  // namespace
