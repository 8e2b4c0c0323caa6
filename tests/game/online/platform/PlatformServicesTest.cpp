// Analytics lines, achievements over a real profile, TV detection, the rating prompt and the
// build-number log, each on a fresh engine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/online/platform/BambooLog.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/online/platform/MetricsManager.h"
#include "game/online/platform/Platform_AndroidTV.h"
#include "game/online/platform/RateThisApp.h"
#include "game/profile/User.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;

// Gives each test its own temporary data directory, so that preferences and profiles written by
// one test cannot reach another. The process id and the test name in the path keep parallel runs
// apart.
class PlatformTest : public engine::testing::EngineTest {
 protected:
  PlatformTest() {
    dir = fs::temp_directory_path() /
          ("pelk-platform-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, before the engine is
    // pointed at the directory.
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "Resources");
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
  }
  ~PlatformTest() override { fs::remove_all(dir); }

  // Returns whole texts in log order, so a comparison also fails on an extra line of the same
  // type.
  std::vector<std::string> Texts(LogType type) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.type == type) out.push_back(l.text);
    return out;
  }

  fs::path dir;
};

// Builds n distinct pairs p0, p1 and so on, each with the value v, so that only the number of
// parameters can trip a limit.
MetricsParameters Numbered(int n) {
  MetricsParameters parameters;
  for (int i = 0; i < n; ++i) parameters.emplace_back("p" + std::to_string(i), "v");
  return parameters;
}

using MetricsTest = PlatformTest;

// Ten parameters are the most that pass. With eleven the event is dropped whole: an error is
// logged and no [Metrics] line follows, not even a shortened one.
TEST_F(MetricsTest, ParameterCountLimit) {
  MetricsManager::LogEventWithParameters("Ten", Numbered(10));
  EXPECT_EQ(CountLines(LogType::Info, "[Metrics] Ten parameters:\np0 \t: v\n"), 1);
  lines.clear();
  MetricsManager::LogEventWithParameters("Eleven", Numbered(11));
  EXPECT_EQ(Texts(LogType::Error),
            std::vector<std::string>{
                "Max parameters for flurry (10) exceeded for event:Eleven Parameter count:11"});
  EXPECT_EQ(CountLines(LogType::Info, "[Metrics]"), 0);
}

// The limit of 255 counts characters and not bytes, so the accented value passes with 510 bytes.
// Unlike too many parameters, a value that is too long is only reported, and the event is still
// logged with the value uncut.
TEST_F(MetricsTest, LongValuesAreErrorsAndKept) {
  const std::string longest(255, 'a');
  const std::string tooLong(256, 'b');
  std::string accented;
  for (int i = 0; i < 255; ++i) accented += "é";  // 510 bytes, 255 characters
  MetricsManager::LogEventWithParameters("Fits", {{"a", longest}, {"e", accented}});
  EXPECT_EQ(CountLines(LogType::Error), 0);
  MetricsManager::LogEventWithParameters("Long", {{"World", "desert"}, {"b", tooLong}});
  EXPECT_EQ(Texts(LogType::Error),
            std::vector<std::string>{"Event parameter length is longer than 255! Parameter: b "
                                     "Value Length:256 Value:\"" +
                                     tooLong + "\""});
  EXPECT_EQ(CountLines(LogType::Info,
                       "[Metrics] Long parameters:\nWorld \t: desert\nb \t: " + tooLong + "\n"),
            1);
}

TEST_F(MetricsTest, LineForms) {
  // The blank after a plain name and the two blanks before Timed Begin belong to the exact line
  // forms compared below. The Google form uses its one label, Coins, for both Action and Label.
  MetricsManager::LogEvent("Shop_Open");
  MetricsManager::LogEvent("Shop_Open", true);
  MetricsManager::LogGoogleEvent("Run_Coins", "Coins", 42);
  MetricsManager::EndTimedEvent("Shop_Open");
  EXPECT_EQ(Texts(LogType::Info),
            (std::vector<std::string>{
                "[Metrics] Shop_Open ", "[Metrics] Shop_Open  Timed Begin...",
                "[Metrics] Run_Coins parameters:\n Action:Coins\n Label:Coins\n Value:42",
                "[Metrics] ... Shop_Open ended."}));
}

// Runs on the achievements scene from the test fixtures, with the profile still in the temporary
// directory. Nobody is signed in at first; a test that needs reports calls OnAuthCB(true) itself.
class AchievementTest : public PlatformTest {
 protected:
  AchievementTest() {
    // Replaces the base class's content root and must come before LoadScene, which looks for the
    // scene there.
    engine.Service<engine::ResourceService>().SetContentRoot(std::string(PELK_TEST_FIXTURES) +
                                                             "/content");
    EXPECT_TRUE(engine.LoadScene("achievements"));
    Steps(1);
    manager = DAchievementManager::Instance();
    user = User::Instance();
  }
  // A reference to the service's own record, so a test can clear it between cases.
  std::vector<GamesService::ProgressReport>& Reports() { return manager->Service().m_Reports; }

  engine::Ref<DAchievementManager> manager;
  engine::Ref<User> user;
};

TEST_F(AchievementTest, ProgressFromProfileCounters) {
  ASSERT_TRUE(manager && user);
  ASSERT_EQ(manager->m_Achievements.size(), 5u);
  EXPECT_TRUE(manager->m_CanAttemptAuthentication);
  // Without a successful sign-in a check only writes log lines, and the reports below would stay
  // empty.
  manager->OnAuthCB(true);
  struct Case {
    std::string name;
    std::function<void()> set;
    std::optional<double> percent;  // reported, or nothing
  };
  // The cases run in order on one profile. 4950 of 5000 is 0.99, and distance reports nothing
  // before it is complete. distance_total also reports unfinished progress, even 0, and is not
  // capped: 375000 against its target gives 150 percent. A flag counts as 100 percent once it is
  // true.
  const std::vector<Case> cases = {
      {"distance", [&] { user->SetSetting("distance_highest", 4950); }, std::nullopt},
      {"distance", [&] { user->SetSetting("distance_highest", 5000); }, 100.0},
      {"distance_total", [&] { user->SetSetting("distance_total", 375000); }, 150.0},
      {"distance_total", [&] { user->SetSetting("distance_total", 0); }, 0.0},
      {"reached_eldorado", [&] { user->SetSetting("reached_eldorado", true); }, 100.0},
      {"jackpot", [] {}, std::nullopt},  // never won: absent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    Reports().clear();
    manager->CheckForNewCompletion(c.name);
    if (c.percent) {
      ASSERT_EQ(Reports().size(), 1u);
      EXPECT_EQ(Reports()[0].id, manager->GetAchievement(c.name)->ID());
      // Compared with a tolerance because GetProgress() works in float while the report holds a
      // double.
      EXPECT_NEAR(Reports()[0].percent, *c.percent, 1e-3);
    } else {
      EXPECT_TRUE(Reports().empty());
    }
  }
  // A target of 0 answers 0 with an error naming it; an unknown name answers 0.
  user->SetSetting("two_wheels_distance", 12.0f);
  EXPECT_EQ(manager->GetProgress("two_wheels"), 0.0f);
  EXPECT_EQ(CountLines(LogType::Error, "two_wheels"), 1);
  EXPECT_EQ(manager->GetProgress("witch_hunt"), 0.0f);
  // Names are matched by exact case: distance is found above, Distance is not.
  EXPECT_EQ(manager->GetAchievement("Distance"), nullptr);
}

TEST_F(AchievementTest, ChecksByNameOrAllAndOnlyLogWhileSignedOut) {
  user->SetSetting("distance_highest", 6000);
  manager->CheckForNewCompletion("jackpot");
  EXPECT_EQ(CountLines(LogType::Info, "Checking for completion of achievement: "), 1);
  EXPECT_EQ(CountLines(LogType::Info, "achievement: jackpot, calculated progress = 0"), 1);
  lines.clear();
  // Without a name all five achievements of the scene are checked. The 6000 stored above is 1.2
  // times the target of 5000; the text searched for ends at the digit 1, so it matches 1.2 as
  // well.
  manager->CheckForNewCompletion();
  EXPECT_EQ(CountLines(LogType::Info, "Checking for completion of achievement: "), 5);
  EXPECT_EQ(CountLines(LogType::Info,
                       "Logged in (False) Complete challenge called for challenge: distance with "
                       "progress: 1"),
            1);
  EXPECT_TRUE(Reports().empty());
  // While signed out, neither a score nor the achievement screen reaches the service, and the
  // player's name is Guest.
  manager->PostLeaderboardScore(6000);
  manager->ShowAchievements();
  EXPECT_TRUE(manager->Service().m_Scores.empty());
  EXPECT_EQ(manager->Service().m_AchievementScreens, 0);
  EXPECT_EQ(manager->GetName(), "Guest");
}

TEST_F(AchievementTest, SignInResult) {
  int calls = 0;
  manager->m_Callback = [&](bool lResult) {
    EXPECT_FALSE(lResult);
    ++calls;
  };
  // The callback is dropped after its first use. The second result therefore leaves calls at 1,
  // and the successful sign-in further down does not run into its EXPECT_FALSE.
  manager->OnAuthCB(false);
  manager->OnAuthCB(false);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(manager->m_CanAttemptAuthentication);
  bool googlePlay = false;
  EXPECT_TRUE(user->GetSetting("GooglePlay", googlePlay));
  // The setting is stored as true even though the sign-in was refused, while
  // m_CanAttemptAuthentication goes to false.
  EXPECT_TRUE(googlePlay);
  EXPECT_EQ(CountLines(LogType::Info, "Got Login Response: False"), 2);

  // Set before the successful sign-in, because that is when the manager takes over the service's
  // achievements. Afterwards GetIAchievement finds this one by its id.
  manager->Service().m_Achievements = {{"ach_jackpot", 0}};
  manager->OnAuthCB(true);
  ASSERT_NE(manager->GetIAchievement("ach_jackpot"), nullptr);
  manager->PostLeaderboardScore(7300);
  ASSERT_EQ(manager->Service().m_Scores.size(), 1u);
  EXPECT_EQ(manager->Service().m_Scores[0].score, 7300);
  // The result of the post is logged as a warning even when it succeeded.
  EXPECT_EQ(CountLines(LogType::Warning, "Score Post Success? True"), 1);
}

// The engine has no scene and so no User. The counter cannot be read, and progress has to answer 0
// rather than fail.
TEST(AchievementProgress, ZeroBeforeTheProfileWakes) {
  engine::Engine engine;
  DAchievementManager::DAchievement achievement;
  achievement.m_CounterName = "distance_highest";
  achievement.m_CounterTarget = 5000;
  EXPECT_EQ(achievement.GetProgress(), 0.0f);
}

using TvTest = PlatformTest;

// The system feature is asked first and the device model only if the feature is absent. The model
// must contain TV in capitals. On a desktop neither counts: the feature is present in that case,
// yet the answer is no, with a warning.
TEST_F(TvTest, FeaturesThenDeviceInformation) {
  struct Case {
    std::string label;
    engine::PlatformKind kind;
    std::string feature;
    std::string model;
    bool tv;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"leanback", engine::PlatformKind::Android, "android.software.leanback", "Phone", true,
       "isAndroidTV is 1."},
      {"features denied, model says TV", engine::PlatformKind::Android, "", "Bravia TV", true,
       "Platform_AndroidTV: Is a TV, according to "},
      {"lower-case tv does not count", engine::PlatformKind::Android, "", "smart tv", false,
       "Platform_AndroidTV: Not a TV."},
      {"no native calls", engine::PlatformKind::Desktop, "android.software.leanback", "Desktop",
       false, "WARNING: Platform_AndroidTV: Failed to use native Android calls. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    lines.clear();
    engine.Service<engine::Application>().SetRunningOn(c.kind);
    auto& platform = engine.Service<engine::Platform>();
    // The platform service is shared by all the cases, so the feature of the previous one has to
    // be removed.
    platform.SetSystemFeatures({});
    if (!c.feature.empty()) platform.AddSystemFeature(c.feature);
    platform.SetDeviceModel(c.model);
    // A new component for each case, because one keeps its first answer.
    auto& tv = engine.CreateObject("Tv " + c.label).AddComponent<Platform_AndroidTV>();
    EXPECT_EQ(tv.IsAndroidTV(), c.tv);
    EXPECT_EQ(CountLines(c.kind == engine::PlatformKind::Desktop ? LogType::Warning : LogType::Info,
                         c.line),
              1);
    // Fixed once known.
    platform.SetDeviceModel("TV");
    EXPECT_EQ(tv.IsAndroidTV(), c.tv);
  }
}

using RatingTest = PlatformTest;

TEST_F(RatingTest, CountsInTheDeviceStore) {
  auto& device = engine.Service<engine::PrefsService>().Device();
  // A negative count is treated as 0: the first call logs 0 and stores 1.
  device.SetInt("APP_RUN_COUNT", -3);
  int prompts = 0;
  auto prompt = [&] { ++prompts; };
  RateThisApp::OpenOrResume(prompt);
  EXPECT_EQ(device.GetInt("APP_RUN_COUNT"), 1);
  EXPECT_EQ(CountLines(LogType::Info, "Run counter = 0  vs threshold = 5"), 1);
  // These four calls find the counts 1 to 4 and leave 5 behind. The sixth call finds 5, which
  // reaches the threshold, so it prompts and sets the count back to 0.
  for (int i = 0; i < 4; ++i) RateThisApp::OpenOrResume(prompt);
  EXPECT_EQ(prompts, 0);
  RateThisApp::OpenOrResume(prompt);  // the sixth call
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(device.GetInt("APP_RUN_COUNT"), 0);
  RateThisApp::UserHasRated();
  // Once the user has rated, a call neither prompts nor counts, so the stored value stays at 0.
  RateThisApp::OpenOrResume(prompt);
  EXPECT_EQ(device.GetInt("APP_RUN_COUNT"), 0);
  EXPECT_FALSE(device.Dirty());
  // Read through a second Prefs object from the file itself, which proves that the flag is on disk
  // and not only in memory.
  EXPECT_EQ(engine::Prefs(dir / engine::PrefsService::kDeviceFile).GetInt("HAS_RATED_APP"), 1);
}

// One engine per resource text.
TEST(BuildLog, BuildNumberLine) {
  const fs::path dir = fs::temp_directory_path() / ("pelk-buildlog-" + std::to_string(::getpid()));
  struct Case {
    std::string label;
    std::optional<std::string> text;  // nothing: no resource
    std::string error;
    std::string line;
  };
  // A number and a text are both accepted and printed as they stand. The failing forms each log
  // one error, and the build line is still written with an empty number. Text that is not JSON
  // gives the same error as JSON without the entry.
  const std::vector<Case> cases = {
      {"a number", R"({"buildNumber": 4711})", "", "[Application] Build Number: 4711 Config:/QA"},
      {"a text", R"({"buildNumber": "2.1-rc"})", "",
       "[Application] Build Number: 2.1-rc Config:/QA"},
      {"no entry", R"({"build": 1})", "does not contain 'buildNumber' entry",
       "[Application] Build Number:  Config:/QA"},
      {"not an object", "4711", "does not contain 'buildNumber' entry",
       "[Application] Build Number:  Config:/QA"},
      {"not JSON", "build 4711", "does not contain 'buildNumber' entry",
       "[Application] Build Number:  Config:/QA"},
      {"missing", std::nullopt, "buildInformation text asset missing. No build numbers available",
       "[Application] Build Number:  Config:/QA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::Engine fresh;
    std::vector<engine::LogLine> got;
    // Subscribed before the component exists, so that no line it writes is missed.
    fresh.Logs().Subscribe([&](const engine::LogLine& l) { got.push_back(l); });
    const fs::path root = dir / c.label;
    fs::create_directories(root / "Resources");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the engine reads it. Without a text the folder stays empty, which is the missing
    // case.
    if (c.text) std::ofstream(root / "Resources" / "buildInformation.txt") << *c.text;
    fresh.Service<engine::ResourceService>().SetContentRoot(root);
    auto& log = fresh.CreateObject("Build").AddComponent<BambooLog>();
    // Has to be set before the step, in which the line with the configuration is written.
    log.m_BuildConfig = "QA";
    fresh.Step();
    std::vector<std::string> errors;
    std::string info;
    for (const auto& l : got) {
      if (l.type == LogType::Error) errors.push_back(l.text);
      if (l.type == LogType::Info && l.text.starts_with("[Application]")) info = l.text;
    }
    EXPECT_EQ(errors.size(), c.error.empty() ? 0u : 1u);
    // The second condition keeps errors[0] from being read when the expected error did not come;
    // the count above has already failed the test then.
    if (!c.error.empty() && !errors.empty()) {
      EXPECT_NE(errors[0].find(c.error), std::string::npos);
    }
    EXPECT_EQ(info, c.line);
  }
  fs::remove_all(dir);
}

}  // namespace
