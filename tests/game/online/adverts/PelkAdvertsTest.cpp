// The game's placements over the advert manager and the engine's advert stand-ins, on a frozen
// local clock: availability with caps, grace and cool-down, the daily reset, one display round
// trip, the full-screen path driven by the application's pause and resume, and the game's own
// rules.

#include "game/online/adverts/PelkAdverts.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/online/adverts/AdProviderRegistry.h"
#include "tests/game/online/adverts/AdvertFixture.h"

namespace {

using namespace advert_testing;
using Sector = PelkAdverts::AdSector;
using Result = AdvertDisplayResult;

class PelkAdvertsTest : public AdvertTest {
 protected:
  // One rewarded-video sector "CoinOffer" with these rules, on stand-in A.
  void StartWith(const Meta& meta) {
    PutList(ListJson({SectorJson("CoinOffer", {"StandInA"}, meta)}, {"StandInA"}));
    StartAdverts();
  }
  bool Available() { return adverts->IsAdSectorAvailable(Sector::COIN_OFFER); }
  // Writes the stored counter directly instead of showing adverts, so a test can jump to any count
  // without starting a cool-down on the way.
  void SetImpressions(int count) {
    user->SetSetting(std::string(DuskNetAdManager::IMPRESSION_COUNT_PREFIX) + "CoinOffer",
                     int32_t(count));
  }
  // Sends both edges, so the application really passes from paused to running. The tests rely on
  // that resume for the daily reset, for handling the list again and for the fallback that fails
  // an unreported advert.
  void Resume() {
    auto& app = engine.Service<engine::Application>();
    app.Pause(true);
    app.Pause(false);
  }
};

// The placement is asked before and after the reachability changes, so the network is the one
// difference between the two answers.
TEST_F(PelkAdvertsTest, WithoutANetworkNoPlacementIsAvailable) {
  StartWith({});
  EXPECT_TRUE(Available());
  engine.Service<engine::Application>().SetInternetReachability(engine::Reachability::None);
  EXPECT_FALSE(Available());
  EXPECT_FALSE(adverts->IsAdSectorAvailable(Sector::SAVE_ME));  // not in the list
}

TEST_F(PelkAdvertsTest, TheGracePeriodCountsWholeHoursFromTheFirstRefreshEver) {
  Meta meta;
  meta.grace = 24;
  StartWith(meta);
  EXPECT_FALSE(Available());
  // Inside the grace period the providers are still asked.
  EXPECT_EQ(StandIn("StandInA").Calls().back().operation, "isAvailable");
  // 23.9 hours count as 23 whole hours, below the limit of 24. The next 0.1 makes exactly 24, and
  // the limit itself already lets the advert through.
  AdvanceHours(23.9);
  EXPECT_FALSE(Available());
  AdvanceHours(0.1);
  EXPECT_TRUE(Available());
  // A first start stamped in the future (the clock went back) is still inside.
  AdvanceHours(-48);
  // The clock now stands 24 hours before the stored first start, so the elapsed time is -24 hours,
  // which is also below 24.
  EXPECT_FALSE(Available());
}

TEST_F(PelkAdvertsTest, TheCapAllowsCountsBelowItAndZeroNeverBlocks) {
  // With a cap of 3 the counts 0, 1 and 2 pass while 3 and 100 are blocked; with a cap of 0 all
  // five pass.
  for (int cap : {3, 0}) {
    SCOPED_TRACE(cap);
    Meta meta;
    meta.cap = cap;
    PutList(ListJson({SectorJson("CoinOffer", {"StandInA"}, meta)}, {"StandInA"}));
    if (!adverts) StartAdverts();
    // The adverts start in the first round only, so in the second round this call is what makes
    // the manager take up the list with the new cap.
    Manager().GetOrLoadPriorityList();
    for (int count : {0, 1, 2, 3, 100}) {
      SetImpressions(count);
      EXPECT_EQ(Available(), cap == 0 || count < cap) << count;
    }
  }
}

TEST_F(PelkAdvertsTest, TheCooldownCountsSecondsFromTheLastResult) {
  Meta meta;
  meta.cooldown = 60;
  StartWith(meta);
  adverts->DisplayAdvert(Sector::COIN_OFFER, nullptr);
  EXPECT_FALSE(Available());
  // 59 seconds are still short of the 60 in the rules; one more second reaches the limit exactly,
  // and that is enough.
  engine.GetClock().Advance(59'000);
  EXPECT_FALSE(Available());
  engine.GetClock().Advance(1'000);
  EXPECT_TRUE(Available());
  // A stamp in the future (the clock went back) counts as expired; a daily reset's 0 too.
  adverts->DisplayAdvert(Sector::COIN_OFFER, nullptr);
  // Leaves the stamp just written 10 seconds ahead of the clock.
  engine.GetClock().Advance(-10'000);
  EXPECT_TRUE(Available());
  user->SetSetting(std::string(DuskNetAdManager::COOL_DOWN_PREFIX) + "CoinOffer", int64_t{0});
  EXPECT_TRUE(Available());
  // Blocks the placement without showing an advert, which also proves that the 60 second rule was
  // still in force when the zero stamp let it through.
  Manager().ForceCooldownTrigger("CoinOffer");
  EXPECT_FALSE(Available());
}

TEST_F(PelkAdvertsTest, ANewDayClearsOnlyExistingSectorsAndTheFirstStartIsWrittenOnce) {
  EXPECT_FALSE(Has(DuskNetAdManager::FIRST_BOOT_TICK_KEY));
  // A counter for a sector that the list does not contain, as an earlier list could have left
  // behind.
  const std::string gone = std::string(DuskNetAdManager::IMPRESSION_COUNT_PREFIX) + "Gone";
  user->SetSetting(gone, int32_t{2});
  SetImpressions(2);
  StartWith({});
  // The first refresh ever clears nothing.
  EXPECT_EQ(Impressions("CoinOffer"), 2);
  int64_t first = 0;
  ASSERT_TRUE(user->GetSetting(DuskNetAdManager::FIRST_BOOT_TICK_KEY, first));
  // An exact match is possible because the clock is frozen between the start and this read.
  EXPECT_EQ(first, engine.GetClock().LocalNowTicks());
  // The two advances need a fixture start from 07:00 to just before 19:00: 5 hours must stay
  // within the day, and 17 hours in total must pass midnight.
  AdvanceHours(5);  // the same day
  Resume();
  EXPECT_EQ(Impressions("CoinOffer"), 2);
  AdvanceHours(12);  // the next day
  Resume();
  EXPECT_EQ(Impressions("CoinOffer"), 0);
  // The reset walks the sectors of the current list, so a counter outside it keeps its value.
  EXPECT_EQ(Impressions("Gone"), 2);
  int64_t again = 0;
  user->GetSetting(DuskNetAdManager::FIRST_BOOT_TICK_KEY, again);
  // If the new day wrote this stamp again, the grace period would begin anew.
  EXPECT_EQ(again, first);
  int32_t day = 0;
  user->GetSetting(DuskNetAdManager::LAST_INIT_DAY_KEY, day);
  EXPECT_EQ(day, engine::DayOfYear(engine.GetClock().LocalNowTicks()));
  // One line for three refreshes: neither the first start nor the resume on the same day clears
  // anything.
  EXPECT_EQ(CountLines(engine::LogType::Info, "Clearing impression and cooldown data for sector: "),
            1);
}

TEST_F(PelkAdvertsTest, OneDisplayRoundTrip) {
  engine::SceneObject& audioObject = engine.CreateObject("Audio");
  AudioManager& audio = audioObject.AddComponent<AudioManager>();
  auto clip = engine::AudioClip::Make("music", 100);
  engine::AudioSource& music = audioObject.AddComponent<engine::AudioSource>();
  music.SetClip(clip.get());
  StartWith({});
  music.Play();
  // Registered by hand, so that the audio manager has this source among those it silences for the
  // advert.
  audio.m_AllAudioSources.push_back(&music);
  // A report two frames late leaves a gap after the call in which the state during the advert can
  // be checked.
  StandIn("StandInA").SetReport(engine::AdvertReport::AfterFrames, 2);
  std::vector<Result> results;
  adverts->DisplayAdvert(Sector::COIN_OFFER, [&](Result r) { results.push_back(r); });
  // The impression counts when the advert is asked for; the audio waits for the result.
  EXPECT_EQ(Impressions("CoinOffer"), 1);
  EXPECT_TRUE(adverts->isTakeoverAdActive());
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(StandIn("StandInA").Shows(), 1);
  // One frame more than the report needs.
  Steps(3);
  EXPECT_EQ(results, std::vector<Result>{Result::Complete});
  EXPECT_FALSE(adverts->isTakeoverAdActive());
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_EQ(CountLines(engine::LogType::Info, "[Advert]Resuming audio"), 1);
  EXPECT_EQ(CountLines(engine::LogType::Info, "[Advert]Calling gamecode callback."), 1);
  EXPECT_TRUE(Has(std::string(DuskNetAdManager::COOL_DOWN_PREFIX) + "CoinOffer"));
}

TEST_F(PelkAdvertsTest, ResultsSkippedStartTheCooldownAndReachTheGameOnce) {
  Meta meta;
  meta.cooldown = 600;
  StartWith(meta);
  StandIn("StandInA").SetResult(engine::AdvertResult::Skipped);
  // The first report uses up the game's callback. The second finds none and only leaves the log
  // line counted below, so the result stays single.
  StandIn("StandInA").SetReport(engine::AdvertReport::Twice);
  std::vector<Result> results;
  adverts->DisplayAdvert(Sector::COIN_OFFER, [&](Result r) { results.push_back(r); });
  Steps(3);
  EXPECT_EQ(results, std::vector<Result>{Result::Skipped});
  EXPECT_EQ(CountLines(engine::LogType::Info, "[Advert]No gamecode callback to call."), 1);
  EXPECT_FALSE(Available());  // cooling down
}

TEST_F(PelkAdvertsTest, UnknownOrUnreadySectorsFailAtOnceAndCountNothing) {
  StartWith({});
  std::vector<Result> results;
  adverts->DisplayAdvert(Sector::SAVE_ME, [&](Result r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<Result>{Result::Failed});
  // The counter reads -1 and not 0, so a refused request does not even create it.
  EXPECT_EQ(Impressions("SaveMe"), -1);
  // Ready, but the only entry is gone by the time of the show: the "Advert" event says Failed.
  lines.clear();
  bool first = true;
  StandIn("StandInA").SetAvailable(engine::AdvertKind::RewardedVideo, true);
  DuskNetAdManager::OnPresentSector().Subscribe([&](DVAdSector&) {
    if (first) StandIn("StandInA").SetAvailable(engine::AdvertKind::RewardedVideo, false);
    first = false;
  });
  adverts->DisplayAdvert(Sector::COIN_OFFER, [&](Result r) { results.push_back(r); });
  EXPECT_EQ(results, (std::vector<Result>{Result::Failed, Result::Failed}));
  // The count is 1 although nothing was shown, because the impression is taken before the
  // providers are tried.
  EXPECT_EQ(Impressions("CoinOffer"), 1);
  EXPECT_EQ(CountLines(engine::LogType::Info, "Failed \t: CoinOffer"), 1);
  EXPECT_EQ(CountLines(engine::LogType::Info, "Space \t: "), 0);
}

// One row of the timing table. The frame count matters for AfterFrames only; the InShow and Never
// rows leave it at 0.
struct FullScreenCase {
  const char* name;
  engine::AdvertReport report;
  int framesAfterResume;
  Result expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then print the case name instead of raw bytes.
void PrintTo(const FullScreenCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one that the fixture already has.
class FullScreenTest : public PelkAdvertsTest,
                       public ::testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenTest, TheResumeAfterAnAdvertFailsItUnlessItReportsWithinThreeFrames) {
  const FullScreenCase& c = GetParam();
  // Stored before the start, so the manager is verbose from the beginning and the log counts below
  // have lines to find.
  user->SetSetting(PelkAdverts::VERBOSE_LOGGING_KEY, true);
  StartWith({});
  engine::AdvertStandIn& a = StandIn("StandInA");
  a.SetMode(engine::AdvertMode::FullScreen, 2);
  a.SetReport(c.report, c.framesAfterResume);
  // The start has already loaded the list, so the later checks compare against this count and not
  // against zero.
  const int loadsBefore = CountLines(engine::LogType::Info, "Loading local cached priority list.");
  std::vector<Result> results;
  adverts->DisplayAdvert(Sector::COIN_OFFER, [&](Result r) { results.push_back(r); });
  EXPECT_TRUE(engine.Service<engine::Application>().IsPaused());
  // Enough frames for the five-frame report to arrive after the fallback has failed the advert.
  // The single entry in the results shows that the late report is dropped.
  Steps(12);
  EXPECT_EQ(results, std::vector<Result>{c.expected});
  EXPECT_FALSE(adverts->isTakeoverAdActive());
  EXPECT_EQ(CountLines(engine::LogType::Info,
                       "[Advert]_FallbackToFailedAdvert() complete, failing advert by default."),
            c.expected == Result::Failed ? 1 : 0);
  // The resume that ends the advert does not load the list again; the next one does.
  EXPECT_EQ(CountLines(engine::LogType::Info, "Loading local cached priority list."), loadsBefore);
  Resume();
  EXPECT_EQ(CountLines(engine::LogType::Info, "Loading local cached priority list."),
            loadsBefore + 1);
}

// The rows stand on both sides of the three-frame limit: a report after 2 frames beats the
// fallback, one after 5 comes too late. The last argument builds the test names, which GoogleTest
// requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullScreenTest,
    ::testing::Values(
        FullScreenCase{"before_the_resume", engine::AdvertReport::InShow, 0, Result::Complete},
        FullScreenCase{"two_frames_after", engine::AdvertReport::AfterFrames, 2, Result::Complete},
        FullScreenCase{"five_frames_after", engine::AdvertReport::AfterFrames, 5, Result::Failed},
        FullScreenCase{"never", engine::AdvertReport::Never, 0, Result::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PelkAdvertsTest, SectorNamesCoverEveryPlacementAndDefaultToTheInterstitial) {
  // Plain numbers pin the enum values, so reordering the placements fails here. The entries -1 and
  // 7 lie just outside the range and must take the default.
  const std::pair<int, const char*> names[] = {
      {0, "GeneralInterstitial"}, {1, "SaveMe"},
      {2, "StartBoost"},          {3, "CoinOffer"},
      {4, "Waterfall"},           {5, "BootUpInterstitial"},
      {6, "DoubleVideo"},         {-1, "GeneralInterstitial"},
      {7, "GeneralInterstitial"},
  };
  for (const auto& [value, name] : names)
    EXPECT_EQ(PelkAdverts::GetSectorName(static_cast<Sector>(value)), name) << value;
}

TEST_F(PelkAdvertsTest, TheFirstGeneralInterstitialCanBeFailedOnce) {
  Meta ignore;
  ignore.type = "Interstitial";
  ignore.misc = R"({"IGNORE_FIRST_REQUEST": true})";
  Meta noMisc;
  noMisc.type = "Interstitial";
  noMisc.misc.reset();
  // The lower-case name must still match the GeneralInterstitial placement, and the other sector
  // has no misc field at all, which the search for the flag must survive.
  PutList(ListJson({SectorJson("generalinterstitial", {"StandInA"}, ignore),
                    SectorJson("BootUpInterstitial", {"StandInA"}, noMisc)},
                   {"StandInA"}));
  StartAdverts();
  std::vector<Result> results;
  auto record = [&](Result r) { results.push_back(r); };
  adverts->DisplayAdvert(Sector::BOOT_INTERSTITIAL, record);
  adverts->DisplayAdvert(Sector::INTERSTITIAL, record);
  // Only the boot placement reached the provider. The ignored request was answered NotReady
  // without a show.
  EXPECT_EQ(StandIn("StandInA").Shows(), 1);
  adverts->DisplayAdvert(Sector::INTERSTITIAL, record);
  // Found once per process: a later list handling arms nothing.
  Manager().GetOrLoadPriorityList();
  adverts->DisplayAdvert(Sector::INTERSTITIAL, record);
  EXPECT_EQ(results, (std::vector<Result>{Result::Complete, Result::NotReady, Result::Complete,
                                          Result::Complete}));
}

TEST_F(PelkAdvertsTest, TheReducedAnalyticsIndexMovesUpOrToANegative) {
  StartAdverts();
  struct Step {
    const char* flags;
    std::optional<int32_t> stored;
  };
  // The rows share one profile, so their order matters. 0 stores nothing, 3 is taken, 2 is not
  // above 3, and neither the text nor a number beyond 32 bits changes anything. Finally -1
  // replaces the 3 because it is negative.
  const Step steps[] = {
      {"REDUCED_ANALYTICS_IDX=0", std::nullopt},
      {"A,REDUCED_ANALYTICS_IDX=3", 3},
      {"REDUCED_ANALYTICS_IDX=2", 3},
      {"REDUCED_ANALYTICS_IDX=x,B", 3},
      {"REDUCED_ANALYTICS_IDX=99999999999", 3},
      {"REDUCED_ANALYTICS_IDX=-1", -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.flags);
    PutList(ListJson({}, {"StandInA"}, {}, step.flags));
    Manager().GetOrLoadPriorityList();
    int32_t stored = 0;
    const bool has = user->GetSetting(PelkAdverts::REDUCED_ANALYTICS_IDX_KEY, stored);
    EXPECT_EQ(has ? std::optional<int32_t>(stored) : std::nullopt, step.stored);
    // The second key exists exactly when an index has been stored.
    EXPECT_EQ(Has(PelkAdverts::REDUCED_ANALYTICS_KEY), step.stored.has_value());
  }
}

TEST_F(PelkAdvertsTest, TheAdvertLogsToggleSwitchesTheManagersLinesAtOnce) {
  // The console exists before the adverts start, so their toggle can be added to it.
  Skywisp& console = engine.CreateObject("Skywisp").AddComponent<Skywisp>();
  PutList(ListJson({SectorJson("CoinOffer", {"StandInA"})}, {"StandInA"}));
  StartAdverts();
  EXPECT_EQ(CountLines(engine::LogType::Info, "[Advert]Processing priority settings."), 0);
  // The slot is looked up by its label, since its position depends on what else was registered. It
  // stays -1 if the toggle or the whole list is absent, and the assertion then stops the test
  // before SetToggle.
  int slot = -1;
  for (size_t i = 0; console.m_CustomToggles && i < console.m_CustomToggles->size(); ++i)
    if ((*console.m_CustomToggles)[i].m_DisplayName == "Advert Logs") slot = int(i);
  ASSERT_GE(slot, 0);
  console.SetToggle(slot, true);
  Manager().GetOrLoadPriorityList();
  EXPECT_EQ(DuskNetAdManager::LogMode(), DuskNetAdManager::LoggingMode::Verbose);
  bool stored = false;
  // The switch is also written to the profile, where the next start can read it.
  EXPECT_TRUE(user->GetSetting(PelkAdverts::VERBOSE_LOGGING_KEY, stored) && stored);
  console.SetToggle(slot, false);
  EXPECT_EQ(DuskNetAdManager::LogMode(), DuskNetAdManager::LoggingMode::Silent);
}

TEST_F(PelkAdvertsTest, OfferWallPointsArePaidOnlyWhenPositiveAndCapped) {
  Meta wall;
  wall.type = "OfferWall";
  StartWith(wall);
  engine::AdvertStandIn& a = StandIn("StandInA");
  a.SetAvailable(engine::AdvertKind::OfferWall, true);
  a.SetMode(engine::AdvertMode::OfferWall);
  PelkAdverts::SetMaxOfferwallAward(500);
  const int32_t start = user->CurrentGold();
  // 40 is paid in full, 0 and -5 are refused with an error line each, and 2^40 is cut to the
  // maximum of 500. Narrowing 2^40 to 32 bits before applying the cap would give 0, so the order
  // of those two steps matters.
  for (int64_t points : {int64_t{40}, int64_t{0}, int64_t{-5}, int64_t{1} << 40}) {
    a.SetOfferwallPoints(points);
    adverts->DisplayAdvert(Sector::COIN_OFFER, nullptr);
  }
  EXPECT_EQ(user->CurrentGold(), start + 40 + 500);
  EXPECT_EQ(CountLines(engine::LogType::Error, "refused"), 2);
}

}  // namespace

namespace {

// A provider that keeps the result callback for the test to call.
class HeldProvider : public IAdProvider {
 public:
  explicit HeldProvider(std::string name) : m_Name(std::move(name)) {}
  void init(const std::map<std::string, std::any>&, const std::vector<std::string>&) override {}
  std::string getName() const override { return m_Name; }
  bool isAvailable(AdType, const std::optional<std::string>&) override { return true; }
  // Takes the callback and reports nothing, so the test decides when, how often and on which
  // thread the result arrives.
  void showAd(AdType, const std::optional<std::string>&, ResultCallback callback) override {
    held = std::move(callback);
  }
  bool isEnabled() const override { return true; }
  void setEnabled(bool) override {}
  // Static, because the registry's factory creates the provider and the test has no pointer to it.
  // Each show overwrites the previous callback.
  inline static ResultCallback held;

 private:
  std::string m_Name;
};

TEST_F(PelkAdvertsTest, ResultsOffTheMainThreadAndStaleResultsNeverReachTheGame) {
  AdProviderRegistry::Register(
      "StandInA", [](const std::string& n) { return std::make_shared<HeldProvider>(n); });
  StartWith({});
  std::vector<Result> results;
  adverts->DisplayAdvert(Sector::COIN_OFFER, [&](Result r) { results.push_back(r); });
  // Copied now, since the second show replaces the held callback and the test still needs the
  // first one as the stale report.
  IAdProvider::ResultCallback first = HeldProvider::held;
  // The immediate join means the report is over before the checks, so an empty result list shows a
  // dropped report and not a slow one.
  std::thread([&] { first(Result::Complete); }).join();
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(adverts->isTakeoverAdActive());
  // The fallback fails the first advert; its late report must not clear the next one's handler.
  Resume();
  // One frame more than the three that the fallback allows for a report.
  Steps(4);
  EXPECT_EQ(results, std::vector<Result>{Result::Failed});
  adverts->DisplayAdvert(Sector::COIN_OFFER, [&](Result r) { results.push_back(r); });
  first(Result::Complete);
  // The second advert's handler is still waiting, so the stale report was told apart from the
  // current one.
  EXPECT_TRUE(Manager().HasPendingResult());
  HeldProvider::held(Result::Complete);
  EXPECT_EQ(results, (std::vector<Result>{Result::Failed, Result::Complete}));
  // A static outlives the test, so the callback is released here and not carried into later tests.
  HeldProvider::held = nullptr;
}

}  // namespace
