// The crash detector across two engine lives on one data directory: the first start, a check
// that ends, a check cut short by a kill, and the server's index 0 that disables it.

#include "game/online/platform/WebViewCrashDetector.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/io/Prefs.h"
#include "game/profile/User.h"
#include "tests/engine/EngineTest.h"

namespace {

namespace fs = std::filesystem;

class WebViewCrashDetectorTest : public ::testing::Test {
 protected:
  WebViewCrashDetectorTest()
      : dir(fs::temp_directory_path() /
            ("pelk-crash-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
  }
  ~WebViewCrashDetectorTest() override { fs::remove_all(dir); }

  // One start of the game on the shared data directory.
  struct Life {
    explicit Life(const fs::path& dir) {
      engine.Logs().Subscribe([this](const engine::LogLine& line) { lines.push_back(line.text); });
      engine.Service<engine::PrefsService>().SetDataDirectory(dir);
      user = &engine.CreateObject("Profile").AddComponent<User>();
      detector = &engine.CreateObject("WebViewCrashDetector").AddComponent<WebViewCrashDetector>();
      engine.Step();
    }
    bool Logged(std::string_view fragment) const {
      for (const std::string& line : lines)
        if (line.find(fragment) != std::string::npos) return true;
      return false;
    }
    void Seconds(double s) {
      for (int i = 0; i < int(s * 60); ++i) engine.Step();
    }
    // Saves the profile as a pause would, so a kill after this keeps it.
    void Save() { engine.ApplicationPause(true); }
    std::vector<std::string> lines;
    engine::Engine engine;
    User* user;
    WebViewCrashDetector* detector;
  };

  fs::path dir;
};

TEST_F(WebViewCrashDetectorTest, ACheckThatEndsClearsTheFlagAndAKillInsideItIsACrash) {
  {
    Life first(dir);
    EXPECT_TRUE(first.Logged("WebViewCrashDetector: LocalTriggerIndex is -1"));
    EXPECT_TRUE(first.Logged("Check flag was never set."));
    EXPECT_TRUE(first.detector->isWhitelisted("anything"));
    // Inert while the server index stays -1.
    first.detector->setCheckFlag();
    EXPECT_FALSE(first.user->HasSetting(WebViewCrashDetector::CHECK_FLAG_KEY));
    first.user->SetSetting(WebViewCrashDetector::LOCAL_TRIGGER_INDEX_KEY, int32_t{1});
    first.Save();
  }
  {
    Life second(dir);
    EXPECT_TRUE(second.Logged("LocalTriggerIndex is 1"));
    second.detector->setServerTriggerIndex(2);
    second.detector->setCheckFlag();
    int32_t index = 0;
    second.user->GetSetting(WebViewCrashDetector::LOCAL_TRIGGER_INDEX_KEY, index);
    EXPECT_EQ(index, 2);
    second.detector->beginCheck();
    second.Seconds(4.9);
    bool flag = false;
    EXPECT_TRUE(second.user->GetSetting(WebViewCrashDetector::CHECK_FLAG_KEY, flag) && flag);
    second.Seconds(0.2);
    EXPECT_TRUE(second.user->GetSetting(WebViewCrashDetector::CHECK_FLAG_KEY, flag) && !flag);
  }
  {
    Life third(dir);
    EXPECT_TRUE(third.Logged("Check flag is deactivated."));
    third.detector->setServerTriggerIndex(3);
    third.detector->setCheckFlag();
    third.detector->beginCheck();
    third.Seconds(1);
    third.Save();  // then killed inside the check
  }
  Life fourth(dir);
  EXPECT_TRUE(fourth.Logged("Check flag is still set. Crash detected."));
  EXPECT_TRUE(fourth.detector->whitelistActive());
  fourth.detector->setWhitelist("CRASH_TEST_WHITELIST|webview|Banner");
  EXPECT_TRUE(fourth.detector->isWhitelisted("WebView"));
  EXPECT_FALSE(fourth.detector->isWhitelisted("banner"));  // entries are compared as stored
  EXPECT_FALSE(fourth.detector->isWhitelisted("CRASH_TEST_WHITELIST"));
  // A server index above the local one drops the crash state.
  fourth.detector->setServerTriggerIndex(4);
  EXPECT_FALSE(fourth.detector->whitelistActive());
  EXPECT_TRUE(fourth.detector->isWhitelisted("banner"));
}

TEST_F(WebViewCrashDetectorTest, IndexZeroDisablesTheDetectorForTheProcess) {
  Life life(dir);
  life.detector->setServerTriggerIndex(0);
  EXPECT_TRUE(life.detector->isDisabledByServer());
  life.detector->setServerTriggerIndex(5);
  life.detector->setCheckFlag();
  int32_t index = -1;
  life.user->GetSetting(WebViewCrashDetector::LOCAL_TRIGGER_INDEX_KEY, index);
  EXPECT_NE(index, 5);
  bool flag = true;
  EXPECT_TRUE(life.user->GetSetting(WebViewCrashDetector::CHECK_FLAG_KEY, flag) && !flag);
  EXPECT_TRUE(life.detector->isWhitelisted("x"));
}

}  // namespace
