// The row kinds: the wide row's display modes, the named row with its alert,
// the gold row's sale marking and buy button, the ladder row's tick and play
// button, and the small displays.

#include <gtest/gtest.h>

#include <optional>

#include "engine/io/Prefs.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/ui/lists/ListHooks.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/lists/WideItemDisplay.h"
#include "game/ui/widgets/SmallDisplays.h"
#include "tests/game/ui/lists/ListFixture.h"

namespace {

using list_testing::ListTest;

// Rows come from the list fixture's bare template, so these helpers add the labels, sprites and
// buttons that a kind of row needs and each test wires them in by hand.
class RowKindsTest : public ListTest {
 protected:
  engine::SceneObject& Part(engine::SceneObject& row, const char* name, bool active = true) {
    // Parts are active unless asked otherwise, so a part found hidden later was hidden by the call
    // under test.
    return engine.CreateObject(name, &row.GetTransform(), active);
  }
  engine::Ref<engine::Label> LabelPart(engine::SceneObject& row, const char* name) {
    return &Part(row, name).AddComponent<engine::Label>();
  }

  // Every display part, the buy button included, starts active. A fresh row would therefore read
  // "+++++", and each minus in an expected string is something the call really switched off.
  WideItemDisplay& MakeWideRow() {
    WideItemDisplay& row = MakeRow<WideItemDisplay>("Wide");
    engine::SceneObject& o = row.Owner();
    row.m_IconSprite = &Part(o, "Icon").AddComponent<engine::UISprite>();
    row.m_ScaleTween = &o.AddComponent<engine::TweenScale>();
    row.m_SelectedScaleTween = &o.AddComponent<engine::TweenScale>();
    row.m_NameLabel = LabelPart(o, "Name");
    row.m_DescLabel = LabelPart(o, "Desc");
    row.m_HeaderSprite = &Part(o, "HeaderSprite");
    row.m_HeaderLabel = LabelPart(o, "Header");
    row.m_BuyButton = &Part(o, "Buy");
    row.m_Count = LabelPart(o, "Count");
    engine::SceneObject& bar = Part(o, "Progress");
    bar.AddComponent<engine::Widget>();
    row.m_Progress = &bar.AddComponent<ClippedProgressBar>();
    row.m_SoftPriceLabel = LabelPart(o, "Gold");
    row.m_IAPPriceLabel = LabelPart(o, "RealMoney");
    return row;
  }
};

// "progress, count, gold, real money, buy": shown (+), hidden (-).
std::string Displays(const WideItemDisplay& row) {
  // ActiveSelf reads the part's own flag, so the result doesn't depend on whether the row or its
  // parents are active. "+-+-+" means progress, gold price and buy button shown, count and
  // real-money price hidden.
  auto mark = [](bool shown) { return shown ? '+' : '-'; };
  return std::string{
      mark(row.m_Progress->Owner().ActiveSelf()), mark(row.m_Count->Owner().ActiveSelf()),
      mark(row.m_SoftPriceLabel->Owner().ActiveSelf()),
      mark(row.m_IAPPriceLabel->Owner().ActiveSelf()), mark(row.m_BuyButton->ActiveSelf())};
}

TEST_F(RowKindsTest, TheWideRowShowsOneDisplayPerCallAndNeverShowsTheBuyButtonAgain) {
  struct Case {
    const char* name;
    std::function<void(WideItemDisplay&)> call;
    std::string displays;  // on a fresh row
    // An empty text means the label isn't checked, not that it must be empty.
    std::string gold, realMoney, count;
  };
  // The pairs sit on either side of a switch. Progress 0.999 still offers the price of 1500 and
  // the button, while 1.0 leaves only the bar. A soft cost of 0 hides the gold price but keeps the
  // button, whereas a missing real-money price hides the button too.
  const Case cases[] = {
      {"InitAsHeader", [](WideItemDisplay& r) { r.InitAsHeader("Boosts"); }, "----+", "", "", ""},
      {"SetDataProgress(0.999)", [](WideItemDisplay& r) { r.SetDataProgress(0.999f, 1500); },
       "+-+-+", "1500", "", ""},
      {"SetDataProgress(1.0)", [](WideItemDisplay& r) { r.SetDataProgress(1.0f, 1500); }, "+----",
       "", "", ""},
      {"SetDataCount", [](WideItemDisplay& r) { r.SetDataCount(3, 250); }, "-++-+", "250", "", "3"},
      {"SetSoftCost(400)", [](WideItemDisplay& r) { r.SetSoftCost(400); }, "--+-+", "400", "", ""},
      {"SetSoftCost(0)", [](WideItemDisplay& r) { r.SetSoftCost(0); }, "----+", "", "", ""},
      {"SetDataRealMoney(text)", [](WideItemDisplay& r) { r.SetDataRealMoney("$0.99"); }, "---++",
       "", "$0.99", ""},
      {"SetDataRealMoney(none)", [](WideItemDisplay& r) { r.SetDataRealMoney(std::nullopt); },
       "-----", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own row, because a hidden buy button would otherwise carry over into the
    // next case.
    WideItemDisplay& row = MakeWideRow();
    c.call(row);
    EXPECT_EQ(Displays(row), c.displays);
    if (!c.gold.empty()) {
      EXPECT_EQ(row.m_SoftPriceLabel->Text(), c.gold);
    }
    if (!c.realMoney.empty()) {
      EXPECT_EQ(row.m_IAPPriceLabel->Text(), c.realMoney);
    }
    if (!c.count.empty()) {
      EXPECT_EQ(row.m_Count->Text(), c.count);
    }
    // Only the two cases that end in a minus, full progress and the missing real-money price, go
    // on from here. The six calls that leave the button alone are then replayed on the same row.
    if (row.m_BuyButton->ActiveSelf()) continue;
    // Once hidden, no call that keeps the button brings it back.
    for (const Case& later : cases)
      if (later.displays.back() == '+') later.call(row);
    EXPECT_FALSE(row.m_BuyButton->ActiveSelf());
  }
}

TEST_F(RowKindsTest, TheWideRowsProgressIsSetWithoutAnimation) {
  WideItemDisplay& row = MakeWideRow();
  row.SetDataProgress(0.4f, 10);
  // A single step is too short for a bar that slides to its value, so finding exactly 0.4 and no
  // animation shows that it was set outright.
  engine.Step();
  EXPECT_EQ(row.m_Progress->value(), 0.4f);
  EXPECT_FALSE(row.m_Progress->IsAnimating());
}

TEST_F(RowKindsTest, TheWideRowsInitHeaderSelectionTweensAndBuyCallback) {
  WideItemDisplay& row = MakeWideRow();
  row.InitAsHeader("Boosts");
  EXPECT_EQ(row.m_HeaderLabel->Text(), "Boosts");
  EXPECT_TRUE(row.m_HeaderSprite->ActiveSelf());
  EXPECT_FALSE(row.m_NameLabel->Owner().ActiveSelf());
  EXPECT_FALSE(row.m_IconSprite->Owner().ActiveSelf());
  // A header takes no part in selection until Init turns the row back into an item, as checked
  // further down.
  EXPECT_FALSE(row.Selectable());

  int bought = 0;
  // Gives the sprite a name beforehand, so that the empty one passed to Init has something it
  // could wrongly overwrite.
  row.m_IconSprite->SetSpriteName("kept");
  auto item = std::make_shared<StoreFrontManager::StoreItem>();
  // The comparison adds 1 only when the callback is handed this very row, so bought also checks
  // the argument.
  row.Init("Magnet", "Pulls coins", "", item, [&](SelectableListItem& r) { bought += &r == &row; });
  EXPECT_EQ(row.m_IconSprite->SpriteName(), "kept") << "an empty sprite name is not set";
  EXPECT_EQ(row.m_NameLabel->Text(), "Magnet");
  EXPECT_EQ(row.m_DescLabel->Text(), "Pulls coins");
  EXPECT_FALSE(row.m_HeaderSprite->ActiveSelf());
  EXPECT_TRUE(row.Selectable());
  EXPECT_EQ(row.Data(), item);
  row.PurchasePressed();
  EXPECT_EQ(bought, 1);

  // Exactly one of the two tweens runs at a time: selecting switches from the normal one to the
  // selected one, and deselecting switches back.
  row.Select();
  EXPECT_FALSE(row.m_ScaleTween->Enabled());
  EXPECT_TRUE(row.m_SelectedScaleTween->Enabled());
  row.Deselect();
  EXPECT_TRUE(row.m_ScaleTween->Enabled());
  EXPECT_FALSE(row.m_SelectedScaleTween->Enabled());
}

TEST_F(RowKindsTest, AWorldRowMarkedPurchasedLosesItsPriceAndButton) {
  WorldItem& row = MakeRow<WorldItem>("World");
  row.m_BuyButton = &Part(row.Owner(), "Buy");
  row.m_IAPPriceLabel = LabelPart(row.Owner(), "RealMoney");
  // Starts hidden, unlike the other parts, so that its appearance can be put down to
  // SetPurchased(true).
  row.m_PurchasedTick = &Part(row.Owner(), "Tick", false);
  // The button and the price go away whatever the argument is; false only leaves the tick as it
  // was. A caller can't use it to put the row back on sale.
  row.SetPurchased(false);
  EXPECT_FALSE(row.m_BuyButton->ActiveSelf());
  EXPECT_FALSE(row.m_IAPPriceLabel->Owner().ActiveSelf());
  EXPECT_FALSE(row.m_PurchasedTick->ActiveSelf());
  row.SetPurchased(true);
  EXPECT_TRUE(row.m_PurchasedTick->ActiveSelf());
  row.SetPurchased(false);
  EXPECT_TRUE(row.m_PurchasedTick->ActiveSelf()) << "never hidden here";
}

// Adds the localisation texts for those kinds of row that look up their wording.
class TextRowsTest : public RowKindsTest {
 protected:
  TextRowsTest() {
    // Written before the manager is added, so the language is settled by the time texts are looked
    // up. The English "50% off!" checked below depends on it.
    engine.Service<engine::PrefsService>().Device().SetString("GameLanguage", "en");
    engine.CreateObject("Texts").AddComponent<LocalisationManager>();
  }
};

TEST_F(TextRowsTest, AnAlertableRowShowsHeadersLocksAndAlerts) {
  AlertableListItem& row = MakeRow<AlertableListItem>("Upgrade");
  row.m_NameLabel = LabelPart(row.Owner(), "Name");
  row.m_HeaderSprite = &Part(row.Owner(), "Header").AddComponent<engine::UISprite>();
  row.m_AlertSprite = &Part(row.Owner(), "Alert").AddComponent<engine::UISprite>();
  // Reads the flag afresh at each call, so it can be used after every change to the row.
  auto alert = [&] { return row.m_AlertSprite->Owner().ActiveSelf(); };

  row.InitAsHeader("Power-ups");
  EXPECT_EQ(row.m_NameLabel->Text(), "Power-ups");
  EXPECT_EQ(row.m_NameLabel->GetColor(), engine::Color::White());
  EXPECT_TRUE(row.m_HeaderSprite->Owner().ActiveSelf());
  EXPECT_FALSE(alert());
  EXPECT_FALSE(row.Selectable());
  EXPECT_FALSE(row.Data());

  auto item = std::make_shared<StoreFrontManager::StoreItem>();
  // The first flag locks the row and the second asks for an alert. Locking wins: the name gives
  // way to a localised text at 0.7 opacity and the alert stays off although it was requested.
  row.Init("Magnet", item, true, true);
  EXPECT_NE(row.m_NameLabel->Text(), "Magnet");
  // A failed lookup would show up as text containing "MISSING", so being different from the name
  // isn't enough on its own.
  EXPECT_EQ(row.m_NameLabel->Text().find("MISSING"), std::string::npos) << "the localised text";
  EXPECT_EQ(row.m_NameLabel->GetColor(), engine::Color(1, 1, 1, 0.7f));
  EXPECT_FALSE(alert()) << "no alert on a locked row";
  EXPECT_FALSE(row.m_HeaderSprite->Owner().ActiveSelf());
  EXPECT_EQ(row.Data(), item);

  // The same row is used again unlocked, so Init has to undo the dimmed colour and the replaced
  // text, not just set its own parts.
  row.Init("Magnet", item, false, true);
  EXPECT_EQ(row.m_NameLabel->Text(), "Magnet");
  EXPECT_EQ(row.m_NameLabel->GetColor(), engine::Color::White());
  EXPECT_TRUE(alert());
  row.SetAlert(false);
  EXPECT_FALSE(alert());
}

TEST_F(TextRowsTest, AGoldRowMarksItsSaleAndBuysThroughTheGoldTab) {
  GoldListItem& row = MakeRow<GoldListItem>("Gold");
  row.m_DetailsLabel = LabelPart(row.Owner(), "Details");
  row.m_CostLabel = LabelPart(row.Owner(), "Cost");
  row.m_SaleHighlight = &Part(row.Owner(), "Highlight", false);
  row.m_SaleLabel = LabelPart(row.Owner(), "Sale");
  row.m_IconScale = &Part(row.Owner(), "Icon").AddComponent<engine::TweenScale>();
  auto item = std::make_shared<StoreFrontManager::StoreItem>();
  // Fields are split by bars, and the last one, 50, is what ends up in the sale label as "50%
  // off!".
  item->MetaTag = "ReplacesItemID,7|Start,0|End,1|50";
  row.Init("5000 coins", "$1.99", item);
  EXPECT_EQ(row.m_DetailsLabel->Text(), "5000 coins");
  // Replaces the "$1.99" given to Init, so the cost can change without setting up the row again.
  row.SetCostString("$0.99");
  EXPECT_EQ(row.m_CostLabel->Text(), "$0.99");

  // Only the highlight and the icon's tween follow the flag. The label is filled in either way, so
  // the highlight decides whether the row looks like a sale.
  row.SetOnSale(false);
  EXPECT_FALSE(row.m_SaleHighlight->ActiveSelf());
  EXPECT_EQ(row.m_SaleLabel->Text(), "50% off!") << "set whether or not on sale";
  EXPECT_FALSE(row.m_IconScale->Enabled());
  row.SetOnSale(true);
  EXPECT_TRUE(row.m_SaleHighlight->ActiveSelf());
  EXPECT_TRUE(row.m_IconScale->Enabled());
  EXPECT_TRUE(row.m_IconScale->IsForward());

  // Pressing buy with no hook set has to be harmless, and the press isn't kept: the hook installed
  // next hears only the second one, as the single entry in bought shows.
  row.BuyPressed();  // no gold tab yet: nothing
  std::vector<GoldListItem*> bought;
  ListHooks::ItemPurchase = [&](GoldListItem& r) { bought.push_back(&r); };
  row.BuyPressed();
  EXPECT_EQ(bought, std::vector<GoldListItem*>{&row});
}

TEST_F(RowKindsTest, ALadderRowPollsTheAdvertSectorEverySecondWhileEnabled) {
  WaterfallListItem& row = MakeRow<WaterfallListItem>("Step");
  row.m_IconSprite = &Part(row.Owner(), "Icon").AddComponent<engine::UISprite>();
  row.m_IndexLabel = LabelPart(row.Owner(), "Index");
  row.m_RewardLabel = LabelPart(row.Owner(), "Reward");
  row.m_ButtonEnabled = &Part(row.Owner(), "Play");
  row.m_ButtonDisabled = &Part(row.Owner(), "PlayDisabled");
  row.m_NoVideoSprite = &Part(row.Owner(), "NoVideo");
  row.m_LockSprite = &Part(row.Owner(), "Lock");
  // Counts the polls and is set back to 0 before each stretch of time that is measured.
  int asked = 0;
  bool available = false;
  ListHooks::IsAdSectorAvailable = [&](ListHooks::AdSector sector) {
    EXPECT_EQ(sector, ListHooks::AdSector::WATERFALL);
    ++asked;
    return available;
  };
  std::vector<WaterfallListItem*> played;
  ListHooks::PlayButtonPressed = [&](WaterfallListItem& r) { played.push_back(&r); };

  // Index 3, enabled, not locked. Being enabled makes the row ask about adverts straight away,
  // inside Init, before any step has run.
  row.Init(3, true, false, "coin_icon", 250);
  EXPECT_EQ(row.m_IconSprite->SpriteName(), "coin_icon");
  EXPECT_EQ(row.m_IndexLabel->Text(), "3");
  EXPECT_EQ(row.m_RewardLabel->Text(), "250");
  EXPECT_FALSE(row.m_LockSprite->ActiveSelf());
  EXPECT_EQ(asked, 1) << "the first look is at once";
  EXPECT_TRUE(row.m_NoVideoSprite->ActiveSelf()) << "offline: no video";
  EXPECT_TRUE(row.m_ButtonDisabled->ActiveSelf());
  EXPECT_FALSE(row.m_ButtonEnabled->ActiveSelf());
  // The row itself refuses the press while no advert is available; the hook must not be reached.
  row.PlayPressed();
  EXPECT_TRUE(played.empty());

  available = true;
  asked = 0;
  // 59 steps stay just short of the second and 61 in all go just past it, at 60 steps to the
  // second. Stopping on either side avoids depending on which exact step the rounding falls on.
  Steps(59);
  EXPECT_EQ(asked, 0);
  Steps(2);
  EXPECT_EQ(asked, 1) << "a second of game time later";
  // The change in availability is noticed only at the poll, so the buttons may lag behind it by up
  // to a second.
  EXPECT_FALSE(row.m_NoVideoSprite->ActiveSelf());
  EXPECT_TRUE(row.m_ButtonEnabled->ActiveSelf());
  EXPECT_FALSE(row.m_ButtonDisabled->ActiveSelf());
  row.PlayPressed();
  EXPECT_EQ(played, std::vector<WaterfallListItem*>{&row});

  // Disabling also hides the no-video mark: that mark belongs to an enabled row without an advert,
  // while a disabled row shows just the greyed button.
  row.SetEnabled(false);
  EXPECT_TRUE(row.m_ButtonDisabled->ActiveSelf());
  EXPECT_FALSE(row.m_NoVideoSprite->ActiveSelf());
  asked = 0;
  // More than two polling intervals, so a poll that was still scheduled would be counted.
  Steps(130);
  EXPECT_EQ(asked, 0) << "stopped by name";
  row.SetLocked(true);
  EXPECT_TRUE(row.m_LockSprite->ActiveSelf());
}

TEST_F(RowKindsTest, WithoutTheirHooksTheRowsAnswerAsOffline) {
  // With no hook to ask, the answer has to come from the wrapper itself, and it must be false so
  // that rows offer no video they can't play.
  ListHooks::Clear();
  EXPECT_FALSE(ListHooks::AdSectorAvailable(ListHooks::AdSector::WATERFALL));
}

TEST_F(RowKindsTest, TheDailyTokenShowsOnlyItsCarWhenCollected) {
  engine::SceneObject& o = engine.CreateObject("Token");
  auto& token = o.AddComponent<DailyTokenDisplay>();
  // Pointers to the token's own references, in the same order as names, so that one index both
  // wires a part and reports it.
  engine::Ref<engine::SceneObject>* parts[] = {&token.m_Kib,    &token.m_Kab,    &token.m_Kub,
                                               &token.m_KibCar, &token.m_KabCar, &token.m_KubCar};
  const char* names[] = {"Kib", "Kab", "Kub", "KibCar", "KabCar", "KubCar"};
  for (int i = 0; i < 6; ++i) *parts[i] = &Part(o, names[i]);
  // Lists the names of the active parts, so one comparison covers what is shown and also that the
  // other parts are hidden.
  auto shown = [&] {
    std::string s;
    for (int i = 0; i < 6; ++i)
      if ((*parts[i])->ActiveSelf()) s += std::string(s.empty() ? "" : " ") + names[i];
    return s;
  };
  token.SetDisplay(TokenType::Kab, true);
  EXPECT_EQ(shown(), "KabCar");
  // Uncollected shows nothing at all, not even the plain part of the same kind.
  token.SetDisplay(TokenType::Kab, false);
  EXPECT_EQ(shown(), "");
  token.SetDisplay(TokenType::Kub, true);
  EXPECT_EQ(shown(), "KubCar");
  // A value made by a cast instead of one of the named kinds. The call before left KubCar showing,
  // so an empty result proves that everything is hidden before a part is picked.
  token.SetDisplay(static_cast<TokenType>(3), true);
  EXPECT_EQ(shown(), "");

  auto& pair = o.AddComponent<LabelPair>();
  pair.m_PrimaryLabel = LabelPart(o, "Primary");
  // Two texts are passed but only the primary label is wired, so Init has to cope with a label
  // that isn't there.
  pair.Init("Distance", "1200 m");
  EXPECT_EQ(pair.m_PrimaryLabel->Text(), "Distance");
  auto& button = o.AddComponent<AlertableButton>();
  button.m_AlertObject = &Part(o, "AlertMark");
  // The mark starts active, so the call has to hide it as well as record the state in m_Alert.
  button.SetAlert(false);
  EXPECT_FALSE(button.m_AlertObject->ActiveSelf());
  EXPECT_FALSE(button.m_Alert);
  auto& day = o.AddComponent<DailyChallengeDisplay>();
  day.m_DayLabel = LabelPart(o, "Day");
  day.m_CollectedSprite = &Part(o, "Collected");
  day.m_UncollectedSprite = &Part(o, "Uncollected");
  // Both sprites start active and the flag picks between them: false must hide the collected one
  // and leave the other. The "500" has no label wired to receive it here.
  day.SetDisplay("Day 2", "500", false);
  EXPECT_EQ(day.m_DayLabel->Text(), "Day 2");
  EXPECT_FALSE(day.m_CollectedSprite->ActiveSelf());
  EXPECT_TRUE(day.m_UncollectedSprite->ActiveSelf());
}

}  // namespace
