// The reward games on code-built panels: the wheel's segments, pegs, spins and prizes, the
// video ladder with a scripted advert, and the daily panel's countdown and display.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventListener.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UISprite.h"
#include "game/online/adverts/PelkAdverts.h"
#include "game/profile/WaterfallManager.h"
#include "game/ui/lists/ListHooks.h"
#include "game/ui/rewards/DailyChallenge.h"
#include "game/ui/rewards/WaterfallMenu.h"
#include "game/ui/rewards/Wheel.h"
#include "game/ui/shop/ShopCommon.h"
#include "game/ui/widgets/SmallDisplays.h"
#include "tests/game/ui/runend/RunEndStandIns.h"
#include "tests/game/ui/shop/ShopFixture.h"

namespace {

using namespace shop_testing;
using engine::LogType;
using Items = Wheel::WheelItems;
using Result = AdvertDisplayResult;

// ---------------------------------------------------------------------------
// Wheel: segments and pegs on plain angles

TEST(WheelAngles, SegmentsAndPegs) {
  // Segments are 30 degrees wide, with edges at 15, 45, 75 and so on, and a segment owns its lower
  // edge: 15 is already Rocket while 14.9 is still SmCoin, and -15 is SmCoin again. Angles may
  // come from either range, so 350 gives the same prize as -10. Rocket fills two segments, one
  // from 15 and one around 180.
  const struct {
    float angle;
    Items prize;
  } segments[] = {{15, Items::Rocket},    {-15, Items::SmCoin}, {170, Items::Rocket},
                  {-170, Items::Rocket},  {-90, Items::LgCoin}, {350, Items::SmCoin},
                  {14.9f, Items::SmCoin}, {180, Items::Rocket}, {-165, Items::Helmet},
                  {-30, Items::Token},    {120, Items::Skull},  {90, Items::SuRocket},
                  {60, Items::Battery}};
  for (const auto& c : segments)
    EXPECT_EQ(Wheel::SegmentPrize(c.angle), c.prize) << "at " << c.angle;
  // NaN compares false with every number, so no range can claim it. The result is still a fixed
  // prize.
  EXPECT_EQ(Wheel::SegmentPrize(std::nanf("")), Items::Battery);

  // A peg counts for a short way past a segment edge: 15 and 16.9 hit, 17 misses. Below zero the
  // band runs away from zero, so -16 hits and -44 misses, and it is narrower there: -16.5 already
  // misses although 16.9 hits.
  for (float peg : {15.0f, 16.9f, -15.0f, -16.0f, -45.0f, -165.0f})
    EXPECT_TRUE(Wheel::PegUnderPointer(peg)) << "peg at " << peg;
  for (float free : {17.0f, 14.9f, -16.5f, -44.0f, 180.0f})
    EXPECT_FALSE(Wheel::PegUnderPointer(free)) << "no peg at " << free;
}

// ---------------------------------------------------------------------------
// The wheel panel

class WheelPanelTest : public ShopTest {
 protected:
  // Wires the panel, its wheel and its button by hand while the panel is inactive, then wakes the
  // tree. Panel and wheel point at each other: the panel starts and slows the wheel, and the wheel
  // reports its prize back.
  WheelPanelTest() {
    engine::SceneObject& o = MakePanel("WheelOfFortune", nullptr, false);
    panel = &o.AddComponent<WheelOfFortunePanel>();
    engine::SceneObject& button = MakeObject("Stop", &o);
    listener = &button.AddComponent<engine::EventListener>();
    panel->m_Button = &button;
    panel->m_ButtonListener = listener;
    engine::SceneObject& wheelObject = MakeObject("Wheel", &o);
    wheel = &wheelObject.AddComponent<Wheel>();
    wheel->m_WheelPanel = panel;
    panel->m_Wheel = wheel;
    engine::SceneObject& result = MakeObject("WotUGot", &o);
    panel->m_WotUGotLabel = &result.AddComponent<engine::Label>();
    auto& fade = result.AddComponent<engine::TweenAlpha>();
    fade.SetFrom(1);
    fade.SetTo(0);
    fade.SetDuration(1);
    fade.SetEnabled(false);
    // The end of the prize text's fade calls TweenComplete on the panel by name. That call decides
    // whether the button returns for another spin or the game over panel takes over.
    fade.AddOnFinished(engine::UIHandler(panel, "TweenComplete"));
    panel->m_WotUGotTween = &fade;
    panel->m_SpinsLabel = &MakeLabel("Spins", o);
    panel->m_Character = &MakeObject("Character", &o);
    // The panel that follows the last spin. It has to exist for the handover to have a target.
    MakePanel("GameOverPanel", nullptr, false);
    Wake();
    StepPastFade();
  }

  // Counts spins that have ended by their log line, since the prize depends on where the wheel
  // happens to stop.
  int Reports() const { return CountLines(LogType::Info, "the wheel stopped on"); }
  // Press and release are a frame apart, so the panel can handle them as two events.
  void Press() {
    listener->OnPress(true);
    engine.Step();
    listener->OnPress(false);
    engine.Step();
  }

  WheelOfFortunePanel* panel;
  engine::EventListener* listener;
  Wheel* wheel;
};

TEST_F(WheelPanelTest, EachStopSpendsATokenEachSpinReportsOnceAndTheLastHandsOver) {
  for (int i = 0; i < 3; ++i) user->CollectWheelOfFortuneToken();
  controller->DisplayPanel("WheelOfFortune", true);
  Steps(2);
  EXPECT_EQ(panel->NumSpins(), 3);

  int presses = 0;
  // A Token prize adds a spin, so the number of rounds is not fixed. The limit of 8 ends a run in
  // which tokens keep coming.
  while (!Active("GameOverPanel") && presses < 8) {
    ASSERT_TRUE(StepUntil([&] { return panel->m_Button->ActiveSelf(); }, 300));
    Steps(30);
    // The tokens are read once before both presses. A loss of exactly one shows that the second
    // press spent nothing.
    const int before = user->NumWheelOfFortuneTokens();
    Press();
    Press();  // a second press while slowing does nothing
    ++presses;
    EXPECT_EQ(user->NumWheelOfFortuneTokens(), before - 1) << "spin " << presses;
    EXPECT_FALSE(panel->m_Button->ActiveSelf());
    // Up to a minute of frames for the wheel to slow down and stop.
    ASSERT_TRUE(StepUntil([&] { return Reports() == presses; }, 60 * 60));
    // Half a second in which a wheel at rest could report again. The count must not move.
    Steps(30);
    EXPECT_EQ(Reports(), presses) << "one report per spin";
    // After a prize either the button comes back or the game over panel opens, and waiting for
    // whichever comes first covers both. The result is not asserted, as the loop's condition and
    // its first line check it.
    StepUntil([&] { return Active("GameOverPanel") || panel->m_Button->ActiveSelf(); }, 300);
  }
  // Three tokens at the start plus one for each stop on Token. With a single Token among the
  // prizes the game takes four presses.
  EXPECT_EQ(presses, 3 + CountLines(LogType::Info, "stopped on Token"));
  EXPECT_TRUE(Active("GameOverPanel"));
  EXPECT_FALSE(Active("WheelOfFortune"));
  EXPECT_EQ(user->NumWheelOfFortuneTokens(), 0);
  EXPECT_FALSE(panel->m_Character->ActiveSelf()) << "hidden when the panel closes";
}

TEST_F(WheelPanelTest, ATokenWonOnTheLastSpinKeepsThePanelOpen) {
  user->CollectWheelOfFortuneToken();
  controller->DisplayPanel("WheelOfFortune", true);
  Steps(2);
  // The one token is spent when the wheel is stopped, not when the prize arrives, so no spins are
  // left at this point.
  Press();
  EXPECT_EQ(panel->NumSpins(), 0);
  // The prize is handed in directly, so the case does not depend on where the wheel stops. It
  // arrives after the count has fallen to 0 and lifts it to 1.
  panel->ShowItemReceived(Items::Token);
  EXPECT_EQ(panel->NumSpins(), 1);
  // Called in place of waiting for the fade. The choice between another spin and the game over
  // panel must use the count as it is now, with the won token in it.
  panel->TweenComplete();
  // The button returns after a delay in seconds. Times 60 gives frames, and two more cover
  // rounding.
  Steps(int(WheelOfFortunePanel::BUTTON_DELAY_SECONDS * 60) + 2);
  EXPECT_TRUE(Active("WheelOfFortune"));
  EXPECT_FALSE(Active("GameOverPanel"));
  EXPECT_TRUE(panel->m_Button->ActiveSelf());
}

TEST_F(WheelPanelTest, EveryPrizeGrantsAndShowsItsText) {
  using namespace DuskNetClient::PelkCartRally::StoreItems;
  struct Counts {
    int gold, prizes, rockets, superRockets, batteries, helmets, tokens, jackpot;
  };
  // Takes a snapshot of the profile. The cases share one user and prizes add up, so differences
  // are compared and not totals.
  auto read = [&] {
    int32_t jackpot = 0;
    user->GetSetting(User::JACKPOT_WON, jackpot);
    return Counts{user->CurrentGold(),
                  user->WheelOfFortunePrizeTotal(),
                  user->GetUtilityCount<StartRocket>(),
                  user->GetUtilityCount<SuperStartRocket>(),
                  user->GetUtilityCount<Battery>(),
                  user->GetUtilityCount<Helmet>(),
                  user->NumWheelOfFortuneTokens(),
                  jackpot};
  };
  // The numbers follow the fields of Counts. SmCoin is 200 gold and one prize; LgCoin is 750 gold,
  // one prize and one jackpot. Skull grants nothing, does not count as a prize and has a cue of
  // its own.
  const struct {
    Items item;
    Counts delta;
    const char* text;
    const char* cue;
  } cases[] = {
      {Items::SmCoin, {200, 1, 0, 0, 0, 0, 0, 0}, "pickup_gold", "spingame_fanfare"},
      {Items::Rocket, {0, 1, 1, 0, 0, 0, 0, 0}, "pickup_start_rocket", "spingame_fanfare"},
      {Items::SuRocket, {0, 1, 0, 1, 0, 0, 0, 0}, "pickup_start_super_rocket", "spingame_fanfare"},
      {Items::Battery, {0, 1, 0, 0, 1, 0, 0, 0}, "pickup_battery", "spingame_fanfare"},
      {Items::Skull, {0, 0, 0, 0, 0, 0, 0, 0}, "pickup_dud", "spingame_dud"},
      {Items::Helmet, {0, 1, 0, 0, 0, 1, 0, 0}, "pickup_helmet", "spingame_fanfare"},
      {Items::Token, {0, 1, 0, 0, 0, 0, 1, 0}, "pickup_minigame_token", "spingame_fanfare"},
      {Items::LgCoin, {750, 1, 0, 0, 0, 0, 0, 1}, "pickup_gold", "spingame_fanfare"},
  };
  for (const auto& c : cases) {
    const Counts before = read();
    // An attempt to play a cue shows up here as an error line, so one more line than before means
    // that the cue was requested once.
    const int cues = CountLines(LogType::Error, std::string("to play ") + c.cue);
    panel->ShowItemReceived(c.item);
    const Counts after = read();
    const std::string name(WheelItemName(c.item));
    EXPECT_EQ(after.gold - before.gold, c.delta.gold) << name;
    EXPECT_EQ(after.prizes - before.prizes, c.delta.prizes) << name;
    EXPECT_EQ(after.rockets - before.rockets, c.delta.rockets) << name;
    EXPECT_EQ(after.superRockets - before.superRockets, c.delta.superRockets) << name;
    EXPECT_EQ(after.batteries - before.batteries, c.delta.batteries) << name;
    EXPECT_EQ(after.helmets - before.helmets, c.delta.helmets) << name;
    EXPECT_EQ(after.tokens - before.tokens, c.delta.tokens) << name;
    EXPECT_EQ(after.jackpot, before.jackpot + c.delta.jackpot) << name;
    EXPECT_EQ(panel->m_WotUGotLabel->Text(), shop::Text(c.text)) << name;
    EXPECT_EQ(CountLines(LogType::Error, std::string("to play ") + c.cue), cues + 1) << name;
  }
}

// ---------------------------------------------------------------------------
// The video ladder

std::string LadderText(std::string_view types, std::string_view amounts) {
  // Builds the stored answer as JSON with two parallel arrays: the first type belongs to the first
  // amount. "32768, 32771" with "150, 1" makes two steps, 150 of the first kind and 1 of the
  // second.
  return R"({"$classname": "DuskNetClient.PelkCartRally.Waterfall.GetWaterfallResponse", )"
         R"("EnableWaterfall": true, "ItemTypeId": [)" +
         std::string(types) + R"(], "ItemAmount": [)" + std::string(amounts) + "]}";
}

// Opens a ladder of three steps on a scripted advert that keeps the result callback in `pending`.
// A test can therefore choose the result of a video and the moment it arrives.
class LadderTest : public ShopTest {
 protected:
  LadderTest() {
    engine::SceneObject& o = MakePanel("Waterfall", nullptr, false);
    menu = &o.AddComponent<WaterfallMenu>();
    menu->m_ListDisplay = &MakeList(o);
    menu->m_UserGoldLabel = &MakeLabel("Gold", o);
    menu->m_LoadingIndicator = &MakeObject("Loading", &o);
    engine::SceneObject& row = MakeRowTemplate<WaterfallListItem>("LadderRow");
    auto& item = *row.GetComponent<WaterfallListItem>();
    item.m_IconSprite = &MakeObject("Icon", &row).AddComponent<engine::UISprite>();
    item.m_IndexLabel = &MakeLabel("Index", row);
    item.m_RewardLabel = &MakeLabel("Reward", row);
    item.m_ButtonEnabled = &MakeObject("Play", &row);
    item.m_ButtonDisabled = &MakeObject("NoPlay", &row);
    item.m_NoVideoSprite = &MakeObject("NoVideo", &row);
    item.m_LockSprite = &MakeObject("Lock", &row);
    menu->m_ItemTemplate = &row;
    DailyChallenge::BindProfileHooks();
    // Reports a video for whatever sector is asked about, so a row's button depends on its place
    // in the ladder alone.
    ListHooks::IsAdSectorAvailable = [](ListHooks::AdSector) { return true; };
    adverts = &MakeObject("Adverts", nullptr).AddComponent<ScriptedAdverts>();
    // The stored text has to be there before LoadCached reads it, and both come before the menu is
    // opened, since its rows are built from the loaded ladder.
    user->SetSetting(WaterfallManager::CACHED_WATERFALL_DATA_KEY,
                     LadderText("32768, 32771, 327710", "150, 1, 2"));
    WaterfallManager::LoadCached();
    Wake();
    StepPastFade();
  }

  // Activating the menu starts a build of the rows, and three frames let it finish before they are
  // read.
  void Open() {
    menu->Owner().SetActive(true);
    Steps(3);
  }
  // Collected anew on each call, because opening the menu builds new rows and pointers from an
  // earlier build would be stale.
  std::vector<WaterfallListItem*> LadderRows() {
    return Rows<WaterfallListItem>(*menu->m_ListDisplay);
  }
  int Index() {
    int32_t index = 0;
    user->GetSetting(WaterfallMenu::WATERFALL_INDEX_KEY, index);
    return index;
  }
  // Plays the enabled row's video and answers it.
  void Play(Result result) {
    // Just the row whose turn it is reacts. When the ladder is finished no row is enabled, nothing
    // is asked for, and the check below fails.
    for (WaterfallListItem* row : LadderRows())
      if (row->m_Enabled) row->PlayPressed();
    ASSERT_TRUE(adverts->pending) << "a video was asked for";
    // Taken out and cleared before the call, because the answer may lead to another request that
    // fills `pending` again. The explicit nullptr is needed as a moved-from std::function has no
    // defined content.
    auto done = std::move(adverts->pending);
    adverts->pending = nullptr;
    done(result);
  }
  // (index label, enabled, locked, sprite) per row.
  void ExpectRows(int enabledRow, const char* where) {
    // Rows before the enabled one are done, those after it are locked. Passing 3 for three rows
    // describes the finished ladder: no row is enabled and none is locked, as 3 < i holds for no
    // index.
    std::vector<WaterfallListItem*> rows = LadderRows();
    ASSERT_EQ(rows.size(), 3u) << where;
    // The second type has no sprite of its own, so its name is built from the number.
    const char* sprites[] = {"Icon_Coin", "Icon_32771", "Icon_Rocket"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i]->m_IndexLabel->Text(), std::to_string(i + 1)) << where;
      EXPECT_EQ(rows[i]->Owner().Name(), "Step_" + std::to_string(i + 1)) << where;
      EXPECT_EQ(rows[i]->m_Enabled, i == enabledRow) << where << " row " << i;
      EXPECT_EQ(rows[i]->m_LockSprite->ActiveSelf(), enabledRow < i) << where << " row " << i;
      EXPECT_EQ(rows[i]->m_IconSprite->SpriteName(), sprites[i]) << where;
    }
  }

  WaterfallMenu* menu;
  ScriptedAdverts* adverts;
};

TEST_F(LadderTest, CompletedVideosGrantByKindAndAdvanceOtherResultsChangeNothing) {
  Open();
  ExpectRows(0, "first build");
  // Four results other than Complete, played on the same row. The index stays 0, so the row can be
  // tried again each time.
  for (Result nothing : {Result::Skipped, Result::Failed, Result::NotReady, Result::Unknown}) {
    Play(nothing);
    EXPECT_EQ(Index(), 0);
  }
  EXPECT_EQ(user->CurrentGold(), 0);

  Play(Result::Complete);
  EXPECT_EQ(user->CurrentGold(), 150);
  EXPECT_EQ(Index(), 1);
  ExpectRows(1, "after the coin step");
  // Five requests went out: four for the results without a reward and one for the completed video.
  EXPECT_EQ(adverts->shown,
            std::vector<PelkAdverts::AdSector>(5, PelkAdverts::AdSector::WATERFALL));

  // 32771 is no prize kind: nothing granted, and the ladder still moves on.
  Play(Result::Complete);
  EXPECT_EQ(user->CurrentGold(), 150);
  EXPECT_EQ(Index(), 2);

  // Shown again: the rows of this build are the ones that move.
  menu->Owner().SetActive(false);
  // One frame for the closing to take effect before the menu is opened again.
  Steps(1);
  Open();
  ExpectRows(2, "second build");
  Play(Result::Complete);
  using DuskNetClient::PelkCartRally::StoreItems::StartRocket;
  // The third step's amount is 2, and it goes to the rocket count and not to the gold.
  EXPECT_EQ(user->GetUtilityCount<StartRocket>(), 2);
  // The index has passed the last row, so nothing is left to play and nothing is locked.
  ExpectRows(3, "after the last step");

  // A daily reset starts the ladder again at the next build.
  user->ResetDaily(false);
  // The reset writes the index at once. The rows follow at the next build, hence the closing and
  // opening below.
  EXPECT_EQ(Index(), 0);
  menu->Owner().SetActive(false);
  Steps(1);
  Open();
  ExpectRows(0, "after the daily reset");
}

TEST_F(LadderTest, NegativeAmountsGrantNothingAndLateResultsForAGoneMenuAreDropped) {
  // One step of the coin kind with a negative amount. The ladder is loaded again because the
  // fixture has already read the longer one.
  user->SetSetting(WaterfallManager::CACHED_WATERFALL_DATA_KEY, LadderText("32768", "-50"));
  WaterfallManager::LoadCached();
  // Gives the user some gold to lose: an amount that was applied would leave -40 and not 10.
  user->AddGold(10);
  Open();
  Play(Result::Complete);
  EXPECT_EQ(user->CurrentGold(), 10);
  EXPECT_EQ(Index(), 1) << "the step still counts";
  EXPECT_EQ(CountLines(LogType::Warning, "below 0"), 1);

  // The step above was counted, so the index goes back to 0 to make the single row playable again.
  user->SetSetting(WaterfallMenu::WATERFALL_INDEX_KEY, int32_t(0));
  menu->Owner().SetActive(false);
  Open();
  for (WaterfallListItem* row : LadderRows())
    if (row->m_Enabled) row->PlayPressed();
  // Play() is not used here because it answers at once. The callback has to wait in `pending`
  // until the menu is gone.
  ASSERT_TRUE(adverts->pending);
  // The step after Destroy lets the destruction finish. The callback then runs without its menu,
  // and must notice that, log a warning and leave the stored index alone.
  engine.Destroy(menu->Owner());
  Steps(1);
  adverts->pending(Result::Complete);
  EXPECT_EQ(Index(), 0);
  EXPECT_EQ(CountLines(LogType::Warning, "after the ladder menu was gone"), 1);
}

// ---------------------------------------------------------------------------
// The daily panel

TEST(DailyCountdown, ShowsTheHoursComponentMinutesAndSeconds) {
  using engine::Span;
  // The hours are the component within the day, not the total: one day and two hours reads
  // "02:00:00". A span below zero is shown as zero, without a sign.
  const struct {
    Span span;
    const char* text;
  } cases[] = {
      {Span(5 * engine::kTicksPerHour + 3 * engine::kTicksPerMinute + 7 * engine::kTicksPerSecond),
       "05:03:07"},
      {Span(12 * engine::kTicksPerHour + 30 * engine::kTicksPerMinute), "12:30:00"},
      {Span(engine::kTicksPerDay + 2 * engine::kTicksPerHour), "02:00:00"},
      {Span(-3 * engine::kTicksPerHour - 12 * engine::kTicksPerMinute), "00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(DailyChallenge::CountdownText(c.span), c.text);
}

// Builds the panel with five day tiles and three token displays. The profile hooks are bound by
// hand here, since the countdown and the refresh on resume run through the User.
class DailyPanelTest : public ShopTest {
 protected:
  DailyPanelTest() {
    engine::SceneObject& o = MakePanel("DailyChallenge", nullptr, false);
    panel = &o.AddComponent<DailyChallenge>();
    panel->m_TimeLabel = &MakeLabel("Time", o);
    // A tile's place in the list decides its day: index 0 shows the texts of day 1 and index 2
    // those of day 3.
    for (int i = 0; i < 5; ++i) {
      engine::SceneObject& tile = MakeObject("Day" + std::to_string(i), &o);
      auto& display = tile.AddComponent<DailyChallengeDisplay>();
      display.m_DayLabel = &MakeLabel("DayText", tile);
      display.m_RewardLabel = &MakeLabel("Prize", tile);
      display.m_CollectedSprite = &MakeObject("Done", &tile);
      display.m_UncollectedSprite = &MakeObject("NotDone", &tile);
      panel->m_DailyChallengeTiles.push_back(&display);
    }
    // Every token display gets objects for all three kinds in both forms, plain and car. The
    // display itself has to pick the one that is shown.
    auto token = [&](const char* name) {
      engine::SceneObject& t = MakeObject(name, &o);
      auto& display = t.AddComponent<DailyTokenDisplay>();
      display.m_Kib = &MakeObject("Kib", &t);
      display.m_Kab = &MakeObject("Kab", &t);
      display.m_Kub = &MakeObject("Kub", &t);
      display.m_KibCar = &MakeObject("KibCar", &t);
      display.m_KabCar = &MakeObject("KabCar", &t);
      display.m_KubCar = &MakeObject("KubCar", &t);
      return engine::Ref<DailyTokenDisplay>(&display);
    };
    panel->m_KibToken = token("KibToken");
    panel->m_KabToken = token("KabToken");
    panel->m_KubToken = token("KubToken");
    DailyChallenge::BindProfileHooks();
  }
  // Turns ticks into Unix milliseconds for the wall clock: the epoch's ticks are taken off, and
  // 10,000 ticks make a millisecond.
  static int64_t Ms(int64_t ticks) { return (ticks - engine::kUnixEpochTicks) / 10'000; }

  DailyChallenge* panel;
};

TEST_F(DailyPanelTest, AFirstFrameThatMovesTheDayCountsDownToTheComingMidnight) {
  // UTC clock and zone: 2026-12-27 10:00; the stored start is yesterday's midnight.
  engine.GetClock().SetTimeZone(engine::TimeZone::Utc());
  const int64_t today = engine::DateOf(engine::kUnixEpochTicks) +
                        int64_t(20814) * engine::kTicksPerDay;  // 2026-12-27
  // Ten hours into the day leaves 14 hours until midnight.
  engine.GetClock().SetWallClock(Ms(today + 10 * engine::kTicksPerHour));
  // The stored start is a day old, so the first frames have to move the daily on to today. A
  // countdown still based on the old start would already have run out.
  user->SetSetting(User::CURRENT_DAILY,
                   engine::FormatDateTime(today - engine::kTicksPerDay, User::DAILY_TIME_FORMAT));
  Wake();
  Steps(2);
  // The frozen clock moves with the frames, so the countdown reads just under 14 h.
  EXPECT_EQ(DailyChallenge::RemainingText().substr(0, 5), "13:59");

  // Kab is collected and Kib is not, so the checks below see one token display in each state.
  user->CollectDailyToken(TokenType::Kab);
  controller->DisplayPanel("DailyChallenge", true);
  Steps(2);
  EXPECT_EQ(panel->m_TimeLabel->Text().substr(0, 5), "13:59");
  // The game shows its tokens as cars.
  EXPECT_TRUE(panel->m_KabToken->m_KabCar->ActiveSelf());
  EXPECT_FALSE(panel->m_KibToken->m_KibCar->ActiveSelf());
  EXPECT_FALSE(panel->m_DailyChallengeTiles[0]->m_CollectedSprite->ActiveSelf());
  EXPECT_EQ(panel->m_DailyChallengeTiles[0]->m_DayLabel->Text(),
            shop::Text("daily_challenge_day1"));
  // 3,600,000 ms are one hour, which takes the label from 13:59 to 12:59.
  engine.GetClock().Advance(3600'000);
  // The label is not written at the moment the clock jumps. 40 frames, about 0.67 s, give its next
  // update time to run.
  Steps(40);
  EXPECT_EQ(panel->m_TimeLabel->Text().substr(0, 5), "12:59") << "the countdown keeps running";
}

TEST_F(DailyPanelTest, AResumeRefreshesThePanelOnlyWhileItIsOpen) {
  Wake();
  Steps(2);
  // A marker the panel itself would not write. As long as it is there, no refresh has happened.
  panel->m_TimeLabel->SetText("stale");
  // Pause and then resume, as when the app goes to the background and returns. The refresh belongs
  // to the second call.
  user->OnApplicationPause(true);
  user->OnApplicationPause(false);
  EXPECT_EQ(panel->m_TimeLabel->Text(), "stale") << "closed: no refresh";
  controller->DisplayPanel("DailyChallenge", true);
  Steps(1);
  panel->m_TimeLabel->SetText("stale");
  panel->m_DailyChallengeTiles[2]->m_DayLabel->SetText("stale");
  user->OnApplicationPause(true);
  user->OnApplicationPause(false);
  // Checked with no frame in between: the refresh of an open panel runs inside the resume call and
  // rewrites the tiles as well as the time.
  EXPECT_EQ(panel->m_DailyChallengeTiles[2]->m_DayLabel->Text(),
            shop::Text("daily_challenge_day3"));
  EXPECT_EQ(panel->m_DailyChallengeTiles[2]->m_RewardLabel->Text(),
            shop::Text("daily_challenge_prize3"));
}

}  // namespace
