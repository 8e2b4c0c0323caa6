// The game killed outright in the middle of a run, at any point, while it keeps saving: the
// profile and device stores always read back whole, holding the last state the game saved or
// the one it was writing, and nothing the game had saved before goes missing.
//
// The run is booted once; each trial forks it, lets the copy play on (saving the profile in
// every frame's late step and the device store through the language setting) and kills the
// copy with SIGKILL after a random delay.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "game/flow/GameController.h"
#include "game/profile/User.h"
#include "gtest/gtest.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;

// The keys of a store file, section by section ("int/Gold", ...); false when the file does
// not read as a store.
bool StoreKeys(const fs::path& file, std::set<std::string>& keys) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json store = nlohmann::json::parse(text.str(), nullptr, false);
  if (!store.is_object() || store.value("format", 0) != 1) return false;
  keys.clear();
  for (const char* section : {"int", "float", "string"})
    if (auto it = store.find(section); it != store.end() && it->is_object())
      for (const auto& entry : it->items()) keys.insert(std::string(section) + "/" + entry.key());
  return true;
}

TEST(CrashSafety, AGameKilledWhileItSavesKeepsBothStoresWhole) {
  const fs::path dir =
      fs::temp_directory_path() / ("pelk-crash-safety-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path profileFile = dir / engine::PrefsService::kProfileFile;
  const fs::path deviceFile = dir / engine::PrefsService::kDeviceFile;
  {
    std::vector<std::string> errors;  // before the engine: its teardown may still log
    engine::Engine engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 11});
    engine.Logs().Subscribe([&](const engine::LogLine& l) {
      if (l.type == engine::LogType::Error && !RunFixture::OfflineStartLine(l.text))
        errors.push_back(l.text);
    });
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    RunFixture::AddRunScene(engine);
    ASSERT_TRUE(engine.LoadScene(RunFixture::kSceneName));
    for (int i = 0; i < 120; ++i) engine.Step();
    ASSERT_TRUE(User::Instance());
    ASSERT_TRUE(GameController::Instance());
    GameController::CurrentLocale(LanguageEnum::en);
    User::Instance()->SetSetting("CrashProbe", 0);
    engine.Step();
    ASSERT_TRUE(engine.Service<engine::PrefsService>().SaveAll());

    std::set<std::string> profileBefore, deviceBefore;
    ASSERT_TRUE(StoreKeys(profileFile, profileBefore));
    ASSERT_TRUE(StoreKeys(deviceFile, deviceBefore));
    ASSERT_TRUE(profileBefore.count("int/CrashProbe") || profileBefore.count("string/CrashProbe"))
        << "the probe key is not where the profile keeps whole numbers";

    std::mt19937 random(20261228);
    // From before the copy's first save to well into its second frame.
    std::uniform_int_distribution<int> delayMicros(0, 100'000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    constexpr int kTrials = 200;
    int trials = 0;
    int32_t lastProbe = 0;  // what the profile file holds
    for (; trials < kTrials && std::chrono::steady_clock::now() < deadline; ++trials) {
      SCOPED_TRACE(trials);
      // Probe values of this trial can't be taken for a previous trial's.
      const int32_t base = (trials + 1) * 1'000'000;
      int report[2];
      ASSERT_EQ(pipe(report), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        alarm(10);  // never outlive a parent that failed to kill
        close(report[0]);
        for (int32_t n = 1;; ++n) {
          User::Instance()->SetSetting("CrashProbe", base + n);
          GameController::CurrentLocale(n % 2 ? LanguageEnum::de : LanguageEnum::en);
          engine.Step();  // the profile saves in the late step
          if (write(report[1], &n, sizeof n) != sizeof n) _exit(1);
        }
      }
      close(report[1]);
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
      ASSERT_EQ(kill(child, SIGKILL), 0);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the copy died itself";
      int32_t saved = 0;  // the last frame the copy finished, 0 for none
      for (int32_t n; read(report[0], &n, sizeof n) == ssize_t(sizeof n);) saved = n;
      close(report[0]);

      // The files read whole, and everything saved before the run is still there.
      std::set<std::string> profileAfter, deviceAfter;
      ASSERT_TRUE(StoreKeys(profileFile, profileAfter)) << "the profile file is partial";
      ASSERT_TRUE(StoreKeys(deviceFile, deviceAfter)) << "the device file is partial";
      for (const std::string& key : profileBefore)
        ASSERT_TRUE(profileAfter.count(key)) << key << " lost from the profile";
      for (const std::string& key : deviceBefore)
        ASSERT_TRUE(deviceAfter.count(key)) << key << " lost from the device store";

      // Read as the game reads them: the last state saved, or the one being written.
      engine::Prefs profile(profileFile), device(deviceFile);
      const int32_t probe = profile.GetInt("CrashProbe", -1);
      if (saved == 0)
        ASSERT_TRUE(probe == lastProbe || probe == base + 1) << probe << ", none finished";
      else
        ASSERT_TRUE(probe == base + saved || probe == base + saved + 1)
            << probe << " after frame " << saved;
      lastProbe = probe;
      const std::string language = device.GetString(GameController::CURRENT_LOCALE_KEY);
      ASSERT_TRUE(language == "en" || language == "de") << language;
      for (const auto& entry : fs::directory_iterator(dir))
        ASSERT_EQ(entry.path().filename().native().find(".corrupt"), std::string::npos)
            << entry.path() << ": a store was moved aside";
    }
    EXPECT_EQ(trials, kTrials) << "the trials ran out of time";
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
  fs::remove_all(dir);
}

}  // namespace
