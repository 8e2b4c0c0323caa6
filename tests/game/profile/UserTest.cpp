// The profile over a real store file, engine by engine, on a frozen local clock.

#include "game/profile/User.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/DateTime.h"
#include "engine/core/TimeZone.h"
#include "engine/io/Prefs.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/profile/trolley/TrolleyConfiguration.h"

namespace {

namespace fs = std::filesystem;
using namespace DuskNetClient::PelkCartRally::StoreItems;
using engine::LogType;

// POSIX rules give the offset west of Greenwich, so CET-1 is one hour ahead of UTC. Summer time
// runs from the last Sunday of March to the last Sunday of October, which puts 29 March 2026
// inside the streak test.
constexpr std::string_view kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr std::string_view kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// The parsed rule is dereferenced without a check, so callers must pass a well-formed POSIX rule.
engine::TimeZone Zone(std::string_view rule) {
  return *engine::TimeZone::FromPosix(rule);
}

// Epoch milliseconds of a local wall-clock time in a zone.
int64_t LocalMs(std::string_view zone, int y, int mo, int d, int h, int mi = 0) {
  // The offset is the one in force on that date. Berlin on 10 June at 10:00 is two hours ahead, so
  // it becomes 08:00 UTC, while a January morning would shift by one hour.
  return engine::TicksToEpochMs(Zone(zone).LocalToUtc(*engine::TicksFromDate(y, mo, d, h, mi)));
}

// Each test gets its own data directory. The engine can be torn down and rebuilt over that
// directory, and this is how a restart is played out.
class UserTest : public ::testing::Test {
 protected:
  UserTest() {
    // Process id plus test name keeps tests apart when several processes run at once. A directory
    // left over from an earlier run is removed before use.
    dir = fs::temp_directory_path() /
          ("pelk-user-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  ~UserTest() override {
    // The engine goes before its directory, so whatever its teardown does to the files happens
    // before they are deleted.
    engine.reset();
    fs::remove_all(dir);
  }

  // A fresh engine over the same profile file, its clock frozen at a Berlin time, with the
  // profile object awake but not yet started.
  User& Boot(int64_t nowMs = LocalMs(kBerlin, 2026, 6, 10, 10)) {
    // The old engine is destroyed before the lines are cleared, so anything it logs on the way out
    // is not counted against the new one. References to the previous User are dead from here on.
    engine.reset();
    lines.clear();
    engine.emplace();
    // Subscribed before the rest of the setup, so that lines logged while the profile object wakes
    // are caught as well.
    engine->Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l); });
    // Directory, time and zone are set before the component is added, so the profile already finds
    // the right file and the frozen clock when it wakes.
    engine->Service<engine::PrefsService>().SetDataDirectory(dir);
    engine->GetClock().SetWallClock(nowMs);
    engine->GetClock().SetTimeZone(Zone(kBerlin));
    return engine->CreateObject("Profile").AddComponent<User>();
  }

  // Moves the clock without running a frame, so a day change shows up only when a test asks for
  // it. The time is an absolute instant; the zone alone decides which local date it falls on.
  void SetNow(std::string_view zone, int64_t ms) {
    engine->GetClock().SetTimeZone(Zone(zone));
    engine->GetClock().SetWallClock(ms);
  }

  // Matches by substring within one log type. An empty fragment matches every line of that type.
  int CountLines(LogType type, std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.type == type && l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  // The lookup's result is dropped, so this does not tell a missing key from an empty text; use
  // HasSetting for that.
  static std::string Text(User& user, std::string_view key) {
    std::string value;
    user.GetSetting(key, value);
    return value;
  }

  fs::path dir;
  // Optional so that Boot can destroy one engine and build the next within a single test.
  std::optional<engine::Engine> engine;
  std::vector<engine::LogLine> lines;
};

// ---- The day change -------------------------------------------------------------------------

struct DayStep {
  const char* what;
  std::string_view zone;
  // An absolute instant, already converted from the row's own zone, so it needs no adjusting when
  // the zone is switched.
  int64_t nowMs;
  // The streak position expected after the check. It counts from 0, so the fifth day is 4.
  int32_t index;
  const char* start;  // the stored start, compared on its first 17 characters (to the minute)
  bool tokenKept;     // the Kib token collected before the step is still held
  bool markKept;      // the day mark set before the step is still held
};

// The rows form one sequence: each starts from the start and index the row before left behind, so
// they can't be reordered. One day on advances the index and stores midnight. A gap of two days, 1
// to 3 April, restarts at 0 and stores the actual time, 12:00. After index 4 the next day wraps to
// 0 and clears the marks. An earlier date changes nothing.
TEST_F(UserTest, StreakFollowsLocalCalendarDays) {
  User& user = Boot(LocalMs(kBerlin, 2026, 3, 27, 10));
  engine->Step();
  const DayStep steps[] = {
      {"first check", kBerlin, LocalMs(kBerlin, 2026, 3, 27, 10), 0, "27/03/2026 10:00", false,
       false},
      {"same day, late", kBerlin, LocalMs(kBerlin, 2026, 3, 27, 23, 30), 0, "27/03/2026 10:00",
       true, true},
      {"next day", kBerlin, LocalMs(kBerlin, 2026, 3, 28, 9), 1, "28/03/2026 00:00", false, true},
      // Clocks go forward at 02:00 that night: 01:30 UTC is 03:30 local, still one day on.
      {"daylight starts", kBerlin,
       engine::TicksToEpochMs(*engine::TicksFromDate(2026, 3, 29, 1, 30)), 2, "29/03/2026 00:00",
       false, true},
      // Flying west: only now moves; the local date decides.
      {"zone change", kNewYork, LocalMs(kNewYork, 2026, 3, 30, 20), 3, "30/03/2026 00:00", false,
       true},
      {"same day, new zone", kNewYork, LocalMs(kNewYork, 2026, 3, 30, 23), 3, "30/03/2026 00:00",
       true, true},
      {"fifth day", kBerlin, LocalMs(kBerlin, 2026, 3, 31, 8), 4, "31/03/2026 00:00", false, true},
      {"streak over", kBerlin, LocalMs(kBerlin, 2026, 4, 1, 12), 0, "01/04/2026 00:00", false,
       false},
      {"day skipped", kBerlin, LocalMs(kBerlin, 2026, 4, 3, 12), 0, "03/04/2026 12:00", false,
       false},
      {"clock turned back", kBerlin, LocalMs(kBerlin, 2026, 4, 1, 12), 0, "03/04/2026 12:00", true,
       true},
  };
  // The zone change row shows why local dates matter: 20:00 in New York on 30 March is already
  // 02:00 on 31 March in Berlin. Counted in Berlin dates, that would be two days after 29 March
  // and would end the streak.
  for (const DayStep& step : steps) {
    SCOPED_TRACE(step.what);
    // The token and the mark are set again for every row, so a false afterwards means that this
    // very check cleared them.
    user.SetSetting(User::HAS_DAILY_KIB, true);
    user.SetSetting("DidCompleteDaily_0", true);
    SetNow(step.zone, step.nowMs);
    // Called for its side effect: this getter itself detects the day change and updates the store.
    user.GetCurrentDailyStartPoint();
    EXPECT_EQ(user.CurrentDailyIndex(), step.index);
    // Sixteen characters cover day, month, year, hour and minute; the seconds are left out.
    EXPECT_EQ(Text(user, User::CURRENT_DAILY).substr(0, 16), std::string(step.start));
    EXPECT_EQ(user.HasCollectedToken(TokenType::Kib), step.tokenKept);
    EXPECT_EQ(user.DidCompleteDaily(0), step.markKept);
  }
}

// The call that performs the change still returns the start that was valid before it. A caller
// that wants the new start has to ask again or read the setting.
TEST_F(UserTest, DayChangeAnswersTheStartBeforeTheChange) {
  User& user = Boot(LocalMs(kBerlin, 2026, 6, 10, 10));
  engine->Step();
  // With no earlier start to return, the answer is today's midnight rather than the current 10:00.
  EXPECT_EQ(user.GetCurrentDailyStartPoint(), *engine::TicksFromDate(2026, 6, 10));
  // Written in the store's own day-first format with seconds, to give the next check a known
  // previous start.
  user.SetSetting(User::CURRENT_DAILY, "10/06/2026 10:00:00");
  SetNow(kBerlin, LocalMs(kBerlin, 2026, 6, 11, 10));
  EXPECT_EQ(user.GetCurrentDailyStartPoint(), *engine::TicksFromDate(2026, 6, 10, 10));
  // The new start lies at midnight of the new day, hence the zero time in the line.
  EXPECT_EQ(CountLines(LogType::Info, "New Calandar based transition calculated: 00:00:00"), 1);
}

// A start in another date format counts as no start: the bad text is quoted in an error, the index
// drops from 3 to 0, the answer is today's midnight, and the current time replaces the stored
// text.
TEST_F(UserTest, UnreadableDailyStartStartsTheStreakAgain) {
  User& user = Boot();
  engine->Step();
  user.SetSetting(User::CURRENT_DAILY_INDEX, 3);
  user.SetSetting(User::CURRENT_DAILY, "2026-06-10T10:00");
  EXPECT_EQ(user.GetCurrentDailyStartPoint(), *engine::TicksFromDate(2026, 6, 10));
  EXPECT_EQ(CountLines(LogType::Error, "'2026-06-10T10:00'"), 1);
  EXPECT_EQ(user.CurrentDailyIndex(), 0);
  EXPECT_EQ(Text(user, User::CURRENT_DAILY).substr(0, 16), "10/06/2026 10:00");
}

// Both kinds of reset drop the three tokens and call the ladder hook. Only the full one also
// clears the completion marks and returns the index to 0.
TEST_F(UserTest, ResetDailyClearsTheDayOrTheStreak) {
  User& user = Boot();
  int ladderResets = 0;
  User::InterfaceHooks().ResetWaterfallProgress = [&] { ++ladderResets; };
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    for (std::string_view key : {User::HAS_DAILY_KIB, User::HAS_DAILY_KAB, User::HAS_DAILY_KUB})
      user.SetSetting(key, true);
    // Mark and index both point at day 4, so the two passes differ only in the flag handed to
    // ResetDaily.
    user.SetSetting("DidCompleteDaily_4", true);
    user.SetSetting(User::CURRENT_DAILY_INDEX, 4);
    user.ResetDaily(full);
    EXPECT_FALSE(user.HasCollectedToken(TokenType::Kib));
    EXPECT_FALSE(user.HasCollectedToken(TokenType::Kab));
    EXPECT_FALSE(user.HasCollectedToken(TokenType::Kub));
    EXPECT_EQ(user.DidCompleteDaily(4), !full);
    EXPECT_EQ(user.CurrentDailyIndex(), full ? 0 : 4);
  }
  EXPECT_EQ(ladderResets, 2);
  // No start was stored by the test, so this text comes from the reset, which stamps the current
  // time.
  EXPECT_EQ(Text(user, User::CURRENT_DAILY).substr(0, 16), "10/06/2026 10:00");
}

TEST_F(UserTest, ThirdTokenCompletesTheDayAndPaysItsPrize) {
  User& user = Boot();
  // The language is chosen before the text component is added, so that it finds its setting when
  // it wakes.
  engine->Service<engine::PrefsService>().Device().SetString("GameLanguage", "en");
  // The prize amount is taken from the localised texts, so the day can't pay out without this
  // component.
  engine->CreateObject("Texts").AddComponent<LocalisationManager>();
  user.SetSetting(User::CURRENT_DAILY_INDEX, 2);
  user.CollectDailyToken(TokenType::Kib);
  user.CollectDailyToken(TokenType::Kab);
  EXPECT_FALSE(user.dailyCompleteToday());
  user.CollectDailyToken(static_cast<TokenType>(7));  // any other value is Kub
  EXPECT_TRUE(user.dailyCompleteToday());
  EXPECT_TRUE(user.DidCompleteDaily(2));
  EXPECT_EQ(user.CurrentGold(), 1500);
  // Kib was already held, but all three tokens are present, so the completion runs once more: 1500
  // plus 1500 makes 3000. Callers have to avoid collecting again if they want a single payment.
  user.CollectDailyToken(TokenType::Kib);  // a repeated completion pays again
  EXPECT_EQ(user.CurrentGold(), 3000);
  EXPECT_EQ(CountLines(LogType::Info, "Daily Challenge Complete"), 2);
  // The log counts days from 1, so stored index 2 appears as 3.
  EXPECT_EQ(CountLines(LogType::Info, "Daily Index \t: 3"), 2);
}

// Without the text component the amount can't be looked up. The error is logged and no gold is
// added, yet completion carries on and the day is marked, so the missed prize does not block the
// streak.
TEST_F(UserTest, PrizeWithoutTextsPaysNothingButMarksTheDay) {
  User& user = Boot();
  for (TokenType token : {TokenType::Kib, TokenType::Kab, TokenType::Kub})
    user.CollectDailyToken(token);
  EXPECT_EQ(user.CurrentGold(), 0);
  EXPECT_TRUE(user.DidCompleteDaily(0));
  // Prize keys count from 1, so index 0 asks for prize1.
  EXPECT_EQ(CountLines(LogType::Error, "daily_challenge_prize1"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "Daily Challenge Complete"), 1);
  // Day 7 was never marked and reads as not done. The negative index reads as done here, where day
  // 0 is the only completed day.
  EXPECT_FALSE(user.DidCompleteDaily(7));
  EXPECT_TRUE(user.DidCompleteDaily(-3));
}

// ---- Start, first frame and resume ----------------------------------------------------------

TEST_F(UserTest, FirstFrameChecksTheDayAndResumeChecksItAgain) {
  User& user = Boot();
  int checks = 0, refreshes = 0;
  bool panelOpen = false;
  User::Hooks& hooks = User::InterfaceHooks();
  // The day check reaches the profile through this hook, so a profile with no hook set does not
  // get its check from the first frame.
  hooks.InitDailyCheck = [&] {
    ++checks;
    User::Instance()->GetCurrentDailyStartPoint();
  };
  hooks.IsDailyChallengeOpen = [&] { return panelOpen; };
  hooks.RefreshDisplay = [&] { ++refreshes; };
  engine->ApplicationPause(false);  // before the first frame: ignored
  EXPECT_EQ(checks, 0);
  // Two frames but one check: the initial work belongs to the first frame and is not repeated.
  engine->Step();
  engine->Step();
  EXPECT_TRUE(user.m_IsInitialized);
  EXPECT_EQ(checks, 1);
  // The starting body is named default1, while the other three lists start with default, so the
  // names can't be swapped between parts.
  EXPECT_EQ(user.GetTrolleyUnlockList(User::TROLLEY_BODY_UNLOCKS),
            std::vector<std::string>{"default1"});
  for (std::string_view key :
       {User::TROLLEY_WHEELS_UNLOCKS, User::TROLLEY_REAR_UNLOCKS, User::TROLLEY_ACCESSORY_UNLOCKS})
    EXPECT_EQ(user.GetTrolleyUnlockList(key), std::vector<std::string>{"default"});
  // Present because the hook ran the day check, which stores a start when there is none.
  EXPECT_TRUE(user.HasSetting(User::CURRENT_DAILY));
  EXPECT_EQ(CountLines(LogType::Info, "Ignoring call to RecoverData"), 1);

  // Going into the background checks nothing; only coming back does.
  engine->ApplicationPause(true);
  EXPECT_EQ(checks, 1);
  engine->ApplicationPause(false);
  EXPECT_EQ(checks, 2);
  // The display is refreshed on resume only while the challenge panel is open, though the day is
  // checked either way.
  EXPECT_EQ(refreshes, 0);
  panelOpen = true;
  engine->ApplicationPause(false);
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(UserTest, FirstFrameRegistersTheTwoConsoleEntries) {
  User& user = Boot();
  // The console has to exist before the first frame, because that is when the profile registers
  // its entries.
  Skywisp& console = engine->CreateObject("Skywisp").AddComponent<Skywisp>();
  engine->Step();
  // A hard assertion, since the next line dereferences the table.
  ASSERT_TRUE(console.m_CustomFunctions);
  const auto& functions = *console.m_CustomFunctions;
  EXPECT_EQ(functions[1].m_DisplayName, "Give Gold (10k)");
  EXPECT_EQ(functions[Skywisp::kFunctionSlots - 1].m_DisplayName, "Give WoF Token");
  // Running the entries by slot shows that they act on this profile. The wheel token raises both
  // the number held and the running total.
  console.RunFunction(1);
  console.RunFunction(Skywisp::kFunctionSlots - 1);
  EXPECT_EQ(user.CurrentGold(), 10000);
  EXPECT_EQ(user.NumWheelOfFortuneTokens(), 1);
  EXPECT_EQ(user.TotalPelkTokensCollected(), 1);
}

// ---- Every key family across a restart ------------------------------------------------------

struct Family {
  const char* what;
  // Runs on the first engine, over an emptied store and after its first frame.
  std::function<void(User&)> write;
  // Runs on a second engine that knows only what was saved to the file.
  std::function<void(User&)> check;
};

TEST_F(UserTest, EveryKeyFamilyComesBackAfterARestart) {
  const Family families[] = {
      {"gold", [](User& u) { u.AddGold(250); }, [](User& u) { EXPECT_EQ(u.CurrentGold(), 250); }},
      {"daily tokens and streak",
       [](User& u) {
         // The start is stored before the index and token are written. A first check made later
         // would find no start and wipe both.
         u.GetCurrentDailyStartPoint();
         u.SetSetting(User::CURRENT_DAILY_INDEX, 2);
         u.CollectDailyToken(TokenType::Kab);
         u.SetSetting("DidCompleteDaily_1", true);
       },
       [](User& u) {
         EXPECT_EQ(u.CurrentDailyIndex(), 2);
         EXPECT_TRUE(u.HasCollectedToken(TokenType::Kab));
         EXPECT_FALSE(u.HasCollectedToken(TokenType::Kib));
         EXPECT_TRUE(u.DidCompleteDaily(1));
         EXPECT_EQ(Text(u, User::CURRENT_DAILY).substr(0, 16), "10/06/2026 10:00");
       }},
      {"wheel and witch tokens",
       [](User& u) {
         u.CollectWheelOfFortuneToken();
         u.CollectWheelOfFortuneToken();
         // Using a token lowers the number held from 2 to 1 but leaves the collected total at 2.
         u.UseWheelOfFortuneToken();
         u.WonWheelOfFortunePrize();
         u.SetJackpotVictory();
         u.CollectWitchToken();
       },
       [](User& u) {
         EXPECT_EQ(u.NumWheelOfFortuneTokens(), 1);
         EXPECT_EQ(u.TotalPelkTokensCollected(), 2);
         EXPECT_EQ(u.WheelOfFortunePrizeTotal(), 1);
         int32_t jackpot = 0;
         // The jackpot is stored as a number, not a flag, so it is read back through an integer.
         EXPECT_TRUE(u.GetSetting(User::JACKPOT_WON, jackpot));
         EXPECT_EQ(jackpot, 1);
         EXPECT_EQ(u.NumWitchTokens(), 1);
       }},
      {"characters and worlds",
       [](User& u) {
         u.UnlockCharacter("Pelkline");
         CharacterRewardPackage viking;
         viking.Character = "viking";
         u.SetActiveCharacter(viking);
         u.UnlockWorld(WorldsEnum::desert);
       },
       [](User& u) {
         EXPECT_TRUE(u.IsCharacterUnlocked("Pelkline"));
         // Character names are matched with case, unlike the trolley body names further down.
         EXPECT_FALSE(u.IsCharacterUnlocked("pelkline"));
         EXPECT_EQ(u.LoadCurrentCharacter().Character, "viking");
         EXPECT_TRUE(u.IsWorldUnlocked(WorldsEnum::desert));
         EXPECT_FALSE(u.IsWorldUnlocked(WorldsEnum::mine));
       }},
      {"leveled upgrades",
       [](User& u) {
         GoldMagnetUpgrade magnet;
         magnet.Level = 3;
         magnet.Value = 7.5;
         u.SetUpgrade(&magnet);
         // The maxed-out flag is kept under the upgrade's id, apart from the stored level and
         // value.
         u.SetUpgradeMaxedOut("upgrade_magnet");
       },
       [](User& u) {
         auto magnet = u.GetCurrentUpgrade<GoldMagnetUpgrade>();
         ASSERT_TRUE(magnet);
         EXPECT_EQ(magnet->Level, 3);
         EXPECT_EQ(magnet->Value, 7.5);
         // An upgrade that was never set comes back empty, not as level 0.
         EXPECT_FALSE(u.GetCurrentUpgrade<HelmetUpgrade>());
         EXPECT_TRUE(u.UpgradeIsMaxedOut("upgrade_magnet"));
         EXPECT_FALSE(u.UpgradeIsMaxedOut("upgrade_helmet"));
       }},
      {"utility counts and one-off items",
       [](User& u) {
         Battery batteries;
         batteries.Value = 2.9;  // truncated toward zero
         u.UtilityPurchased(&batteries);
         // The purchase of 2.9 counts as 2, and one use leaves 1.
         u.UtilityUsed<Battery>();
         u.UtilityUsed<Helmet>();  // none held: nothing changes
         MysteryBox box;
         u.RecordOneTimePurchase(&box);
       },
       [](User& u) {
         EXPECT_EQ(u.GetUtilityCount<Battery>(), 1);
         EXPECT_EQ(u.GetUtilityCount<Helmet>(), 0);
         // Using a utility that is not held doesn't even write a zero, so the key stays absent.
         EXPECT_FALSE(u.HasSetting("Utility_Count_Helmet"));
         EXPECT_TRUE(u.HasMysteryBoxUnlocked());
         EXPECT_FALSE(u.HasHolyGrail());
       }},
      {"refundable gold",
       [](User& u) {
         // Three separate pools with different amounts, so a mix-up between their keys would show.
         u.LogMoneyForUpgradeRefund(100);
         u.LogMoneyForCharactersRefund(40);
         u.LogMoneyForWorldsRefund(900);
       },
       [](User& u) {
         EXPECT_EQ(u.GetRefundableUpgradeAmount(), 100);
         EXPECT_EQ(u.GetRefundableCharactersAmount(), 40);
         EXPECT_EQ(u.GetRefundableWorldsAmount(), 900);
       }},
      {"trolley configuration",
       [](User& u) {
         // The body has to be unlocked before saving, or it would be left out just like the locked
         // rear part.
         TrolleyConfiguration::UnlockBody("Golden");
         TrolleyConfiguration config = TrolleyConfiguration::Default();
         config.Body("Golden");
         config.Rear("Skull");  // locked: not stored
         u.SaveTrolleyConfig(config);
       },
       [](User& u) {
         TrolleyConfiguration config = u.LoadTrolleyConfig();
         EXPECT_EQ(config.Body(), "Golden");
         EXPECT_EQ(config.Rear(), "default");
         EXPECT_TRUE(TrolleyConfiguration::IsBodyUnlocked("GOLDEN"));
       }},
      {"run statistics",
       [](User& u) {
         // The second argument is the distance on two wheels, given directly here instead of being
         // fetched through the hook.
         u.SetRunDistance(1234, 56.5f);
         u.SetRunGold(75);
         // Play time is kept in whole values, so 61.9 reads back as 61.
         u.AddRunTime(61.9f);
         u.NoDamageDistance(300.5f);
         // Shorter than the 300.5 before it, so the best distance stays.
         u.NoDamageDistance(100.0f);
         u.TutorialHelmetCollected(true);
         u.PickedUpRocket();
         u.IncreaseRunOutOfEnergyCount();
         u.LogDeath(DeathType::mamoth);
         u.LogDeath(DeathType::energy);
       },
       [](User& u) {
         EXPECT_EQ(u.FurthestDistance(), 1234);
         EXPECT_EQ(u.DistanceTotal(), 1234);
         EXPECT_EQ(u.TotalGoldCollected(), 75);
         EXPECT_EQ(u.PlayTime(), 61);
         float twoWheels = 0;
         EXPECT_TRUE(u.GetSetting(User::TWO_WHEEL_DISTANCE, twoWheels));
         EXPECT_EQ(twoWheels, 56.5f);
         EXPECT_EQ(u.NoDamageDistance(), 300.5f);
         EXPECT_TRUE(u.TutorialHelmetCollected());
         EXPECT_EQ(u.RocketsCollected(), 1);
         EXPECT_EQ(u.TotalTimeRunOutOfEnergry(), 1);
         // A mammoth death is counted under train. The energy death reads 0 under its own type but
         // is still part of the total of 2.
         EXPECT_EQ(u.GetDeathsOfType(DeathType::train), 1);
         EXPECT_EQ(u.GetDeathsOfType(DeathType::energy), 0);
         EXPECT_EQ(u.GetTotalDeaths(), 2);
       }},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.what);
    // The store is emptied between families, so that sums such as the 250 gold start from zero.
    fs::remove_all(dir);
    User& before = Boot();
    engine->Step();
    family.write(before);
    engine->Step();  // saved at the end of the frame
    // This destroys the engine that owns the first profile, so the earlier reference must not be
    // used below.
    User& after = Boot();
    engine->Step();
    family.check(after);
  }
}

// ---- Characters -----------------------------------------------------------------------------

struct StoredCharacter {
  const char* stored;  // nullptr: no key
  const char* modelKey;
  CharacterEnum character;
  bool fallsBack;  // with an error line
};

// Some stored names map to a differently named model, such as pirate to capitan. Unreadable text,
// an empty name and a path-like name all fall back to pelk with an error. A missing key gives pelk
// silently, since a new profile is no fault.
TEST_F(UserTest, StoredCharacterMapsToItsModelOrFallsBack) {
  const StoredCharacter cases[] = {
      {nullptr, "char_pelk", CharacterEnum::pelk, false},
      {R"({"Character":"pirate"})", "char_capitan", CharacterEnum::capitan, false},
      {R"({"Character":"hoshi"})", "char_ninja", CharacterEnum::ninja, false},
      {R"({"Character":"snoop_troll"})", "char_snoop", CharacterEnum::snoop, false},
      {R"({"Character":"indiana_troll"})", "char_indy_pelk", CharacterEnum::indy_pelk, false},
      {"not a character", "char_pelk", CharacterEnum::pelk, true},
      {R"({"Character":""})", "char_pelk", CharacterEnum::pelk, true},
      {R"({"Character":"../../x"})", "char_pelk", CharacterEnum::pelk, true},
  };
  User& user = Boot();
  for (const StoredCharacter& c : cases) {
    // A null pointer can't be used as trace text, so the missing-key case gets a label.
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    if (c.stored)
      user.SetSetting(User::CURRENT_CHARACTER, c.stored);
    else
      user.ClearSetting(User::CURRENT_CHARACTER);
    lines.clear();
    // An empty argument stands for the stored character.
    EXPECT_EQ(user.GetSafeCharString(""), c.modelKey);
    EXPECT_EQ(user.GetCharacterEnum(""), c.character);
    EXPECT_EQ(CountLines(LogType::Error, "") > 0, c.fallsBack);
  }
  // The run is recorded whatever the stored character.
  user.RecordRun(10, 30, 5.0f);
  EXPECT_EQ(user.CurrentGold(), 30);
  EXPECT_EQ(user.DistanceTotal(), 10);
}

// Model names are accepted with or without the char_ prefix and converted to one spelling. The
// enum lookup is stricter: it refuses the prefix, other letter case and unknown names.
TEST_F(UserTest, CharacterNamesAndPseudoCharacters) {
  User& user = Boot();
  EXPECT_EQ(user.GetSafeCharString("char_pirate"), "char_capitan");
  EXPECT_EQ(user.GetSafeCharString("pirate"), "char_capitan");
  EXPECT_EQ(CountLines(LogType::Info, "Converting name for consistency to: char_capitan"), 2);
  EXPECT_EQ(user.GetCharacterEnum("hoshi"), CharacterEnum::ninja);
  EXPECT_EQ(user.GetCharacterEnum("new"), CharacterEnum::new_char);
  for (const char* none : {"Pelk", "char_pelk", "pelk_the_elder"}) {
    lines.clear();
    EXPECT_EQ(user.GetCharacterEnum(none), CharacterEnum::pelk) << none;
    // The fallback returns the same value as a genuine pelk, so only the error line tells them
    // apart.
    EXPECT_EQ(CountLines(LogType::Error, none), 1) << none;
  }
  // These two names and an empty package are ignored as active characters, so the setting is never
  // created.
  for (const char* pseudo : {"ALL", "New"}) {
    CharacterRewardPackage package;
    package.Character = pseudo;
    user.SetActiveCharacter(package);
  }
  user.SetActiveCharacter(CharacterRewardPackage());
  EXPECT_FALSE(user.HasSetting(User::CURRENT_CHARACTER));
}

// ---- Gold, refunds and guarded values -------------------------------------------------------

TEST_F(UserTest, GoldIsNeverSpentOrAddedBelowZero) {
  User& user = Boot();
  user.AddGold(199);
  EXPECT_FALSE(user.TrySpendGold(200));
  EXPECT_EQ(user.CurrentGold(), 199);
  user.AddGold(1);
  EXPECT_TRUE(user.TrySpendGold(200));
  EXPECT_EQ(user.CurrentGold(), 0);
  EXPECT_FALSE(user.TrySpendGold(-50));
  user.AddGold(-50);
  EXPECT_EQ(user.CurrentGold(), 0);
  EXPECT_EQ(CountLines(LogType::Error, "negative amount"), 2);
  user.UseWheelOfFortuneToken();
  EXPECT_EQ(user.NumWheelOfFortuneTokens(), 0);
}

TEST_F(UserTest, WorldsRefundIsPaidOnce) {
  User& user = Boot();
  // On a fresh profile the text overload says yes where the enum overload says no, so the two are
  // not interchangeable.
  EXPECT_TRUE(user.IsWorldUnlocked("desert"));
  EXPECT_FALSE(user.IsWorldUnlocked(WorldsEnum::desert));
  user.LogMoneyForWorldsRefund(900);
  user.UnlockWorld(WorldsEnum::all);
  // The refund moves the pool into gold and empties it, so a repeated call has nothing left to
  // pay.
  user.RefundGoldFromWorldsPurchase();
  EXPECT_EQ(user.CurrentGold(), 900);
  EXPECT_EQ(user.GetRefundableWorldsAmount(), 0);
  EXPECT_TRUE(user.IsWorldUnlocked(WorldsEnum::desert));
}

// Converting a NaN or an oversized double to an integer is undefined in C++, so such values are
// bounded first: NaN and -3 give 0, and 1e30 gives the largest 32-bit count.
TEST_F(UserTest, UtilityValuesOutOfRangeAreClamped) {
  User& user = Boot();
  const std::pair<double, int32_t> values[] = {
      {std::nan(""), 0}, {-3.0, 0}, {0.9, 0}, {1e30, std::numeric_limits<int32_t>::max()}};
  for (auto [value, count] : values) {
    // Purchases add up, so each value has to start without a stored count.
    user.ClearSetting("Utility_Count_StartRocket");
    StartRocket rockets;
    rockets.Value = value;
    user.UtilityPurchased(&rockets);
    EXPECT_EQ(user.GetUtilityCount<StartRocket>(), count) << value;
  }
  user.AddRunTime(std::nanf(""));
  EXPECT_EQ(user.PlayTime(), 0);
}

// A list where an object is expected gives no upgrade, and an object where a list is expected
// gives an empty list. The stored text stays as it was, so a failed read destroys nothing.
TEST_F(UserTest, StoredTextsOfTheWrongShapeAreReportedAndKept) {
  User& user = Boot();
  user.SetSetting("HelmetUpgrade", "[1,2]");
  EXPECT_FALSE(user.GetCurrentUpgrade<HelmetUpgrade>());
  EXPECT_EQ(Text(user, "HelmetUpgrade"), "[1,2]");
  user.SetSetting(User::TROLLEY_REAR_UNLOCKS, R"({"a":1})");
  EXPECT_TRUE(user.GetTrolleyUnlockList(User::TROLLEY_REAR_UNLOCKS).empty());
  EXPECT_EQ(CountLines(LogType::Error, R"({"a":1})"), 1);
  // Entries that are not strings are skipped one by one; the readable ones keep their order.
  user.SetSetting(User::TROLLEY_REAR_UNLOCKS, R"(["Skull",3,null,"Fish"])");
  EXPECT_EQ(user.GetTrolleyUnlockList(User::TROLLEY_REAR_UNLOCKS),
            (std::vector<std::string>{"Skull", "Fish"}));
}

TEST_F(UserTest, RunDistanceKeepsTheBestAndAddsTheTotal) {
  User& user = Boot();
  // Supplies the two-wheel distance when SetRunDistance is called without its second argument.
  User::InterfaceHooks().TwoWheelDistance = [] { return 12.5f; };
  user.SetRunDistance(1234);
  user.SetRunDistance(1234);
  user.SetRunDistance(100);
  EXPECT_EQ(user.FurthestDistance(), 1234);
  // Every run adds to the total, even a repeated or shorter one: 1234 + 1234 + 100 = 2568.
  EXPECT_EQ(user.DistanceTotal(), 2568);
  int32_t last = 0;
  user.GetSetting(User::CURRENT_RUN_DISTANCE, last);
  EXPECT_EQ(last, 100);
  float twoWheels = 0;
  user.GetSetting(User::TWO_WHEEL_DISTANCE, twoWheels);
  EXPECT_EQ(twoWheels, 12.5f);
}

}  // namespace
