// The shipped start from the preload scene into the main menu and a run: Play starts a run in
// one chain behind the curtain, a second Play or another button during it changes nothing, and
// the menu loop's input file plays the same way through the engine as through pelk.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/ui/UIService.h"
#include "game/flow/GameController.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/KnockTexture.h"
#include "game/ui/UIController.h"
#include "game/ui/menu/MainMenu.h"
#include "game/ui/runend/DeathPanel.h"
#include "tests/game/ui/runend/RunEndStandIns.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;
using S = engine::ScriptedInput;

class MenuLoopTest : public ::testing::Test {
 protected:
  MenuLoopTest()
      : dir(fs::temp_directory_path() /
            ("pelk-menu-loop-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    fs::remove_all(dir);
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Service<engine::Application>().SetHasTouch(true);
    engine.Logs().Subscribe([this](const engine::LogLine& l) { Record(l.text); });
  }
  ~MenuLoopTest() override { fs::remove_all(dir); }

  // The run start's steps that show in the log.
  void Record(const std::string& line) {
    static const std::pair<const char*, const char*> kSteps[] = {
        {"[UI]DisplayPanel Loading = True", "Loading shown"},
        {"m_CurrentChar set successfully", "character model"},
        {"[UI]DisplayPanel MainMenu = False", "MainMenu hidden"},
        {"[UI]DisplayPanel GameHUD = True", "GameHUD shown"},
        {"[UI]DisplayPanel Loading = False", "Loading hidden"},
    };
    lines.push_back(line);
    for (auto [text, step] : kSteps)
      if (line.find(text) != std::string::npos) steps.push_back(step);
  }

  // Boots from the preload scene with a recording crash detector in place of the shipped one,
  // and steps until the main menu is open and the curtain gone.
  void BootToMenu() {
    detector = &engine.CreateObject("Detector").AddComponent<RecordingCrashDetector>();
    detector->calls = &steps;
    KnockTexture::SetLoader([this](CharacterEnum, std::function<void()> done) {
      engine::Ref<FullScreenFade> fade = engine::Engine::Current().FindComponent<FullScreenFade>();
      steps.push_back(fade && !fade->FadeInProgress() ? "knock texture in the black"
                                                      : "knock texture");
      done();
    });
    ASSERT_TRUE(engine.LoadScene("preload"));
    for (int i = 0; i < 600 && !MenuOpen(); ++i) engine.Step();
    ASSERT_TRUE(MenuOpen());
    for (int i = 0; i < 60; ++i) engine.Step();
    ui = UIController::Instance();
  }
  bool MenuOpen() {
    engine::Ref<UIController> root = UIController::Instance();
    return root && root->PanelIsOpen("MainMenu");
  }
  void Tap(const std::string& path, int after = 2) {
    script().TapObject(S::AtFrame(engine.FrameCount()), "UI Root/" + path);
    Steps(after);
  }
  S& script() {
    if (!input) input = &engine.Service<engine::InputService>().Use(S());
    return *input;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }

  fs::path dir;
  // Before the engine, which logs while it ends.
  std::vector<std::string> lines;
  std::vector<std::string> steps;
  engine::Engine engine;
  RecordingCrashDetector* detector = nullptr;
  engine::Ref<UIController> ui;
  S* input = nullptr;
};

TEST_F(MenuLoopTest, PlayStartsTheRunInOneChainBehindTheCurtain) {
  BootToMenu();
  engine::Ref<Generator> generator = Generator::Instance();
  engine::Ref<PlayerController> player = PlayerController::Instance();
  ASSERT_TRUE(generator && player);
  EXPECT_FALSE(generator->Enabled());
  EXPECT_FALSE(player->Enabled());
  steps.clear();
  Tap("MainMenu/PlayButton", 90);
  EXPECT_EQ(steps, (std::vector<std::string>{"Loading shown", "knock texture in the black",
                                             "character model", "setCheckFlag", "MainMenu hidden",
                                             "GameHUD shown", "Loading hidden", "beginCheck"}));
  EXPECT_TRUE(generator->Enabled());
  EXPECT_TRUE(player->Enabled());
  EXPECT_TRUE(GameController::Instance()->RunActive());
  EXPECT_TRUE(ui->PanelIsOpen("GameHUD"));
  EXPECT_FALSE(ui->PanelIsOpen("Loading"));
  EXPECT_FALSE(engine::Engine::Current().FindComponent<FullScreenFade>()->FadeInProgress());
}

TEST_F(MenuLoopTest, ASecondPlayOrAnotherButtonDuringTheStartChangesNothing) {
  BootToMenu();
  steps.clear();
  script().TapObject(S::AtFrame(engine.FrameCount()), "UI Root/MainMenu/PlayButton");
  script().TapObject(S::AtFrame(engine.FrameCount() + 3), "UI Root/MainMenu/PlayButton");
  script().TapObject(S::AtFrame(engine.FrameCount() + 6), "UI Root/MainMenu/SettingsButton");
  Steps(120);
  EXPECT_EQ(Count("[UI]DisplayPanel GameHUD = True"), 1);
  EXPECT_EQ(Count("ignored: a run is starting"), 2);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "beginCheck"), 1);
  EXPECT_FALSE(ui->PanelIsOpen("Loading"));
  EXPECT_TRUE(ui->PanelIsOpen("GameHUD"));
  EXPECT_TRUE(GameController::Instance()->RunActive());
}

// The loop's file through the engine, as far as the game plays it today: the menu, the run
// started from Play, the pause and the countdown back into the run.
TEST_F(MenuLoopTest, TheLoopFileReachesTheRunAndItsPauseAndResume) {
  auto file = S::LoadFile(fs::path(PELK_TEST_FIXTURES) / "input" / "menu_loop.txt");
  ASSERT_TRUE(file);
  input = &engine.Service<engine::InputService>().Use(std::move(*file));
  BootToMenu();
  EXPECT_EQ(Count("testing for advert BOOT_INTERSTITIAL based on menu visit count of 0"), 1);
  EXPECT_EQ(Count("Displaying main menu interstitial for sector: BOOT_INTERSTITIAL"), 1);
  bool paused = false, resumed = false;
  for (int i = 0; i < 60 * 20 && !resumed; ++i) {
    engine.Step();
    engine::Ref<GameController> game = GameController::Instance();
    if (ui->PanelIsOpen("PausePanel")) {
      paused = true;
      EXPECT_TRUE(game->RunPaused());
    }
    resumed = paused && game->RunActive() && !game->RunPaused();
  }
  EXPECT_TRUE(paused);
  EXPECT_TRUE(resumed) << "the run resumes once the countdown has ended";
  EXPECT_FALSE(ui->PanelIsOpen("MainMenu"));
  EXPECT_TRUE(ui->PanelIsOpen("GameHUD"));
}

TEST_F(MenuLoopTest, TheWholeLoopTwiceThroughTheKnockIntroAndTheDeathScene) {
  auto file = S::LoadFile(fs::path(PELK_TEST_FIXTURES) / "input" / "menu_loop.txt");
  ASSERT_TRUE(file);
  input = &engine.Service<engine::InputService>().Use(std::move(*file));
  BootToMenu();
  std::vector<std::string> seen;
  const char* kWatched[] = {"MainMenu", "PausePanel", "LifeRestoredPanel", "DeathAnimPanel",
                            "GameOverPanel"};
  std::map<std::string, bool> open;
  for (int i = 0; i < 60 * 400 && !input->Finished(); ++i) {
    engine.Step();
    for (const char* name : kWatched) {
      const bool now = ui->PanelIsOpen(name);
      if (now && !open[name]) seen.push_back(name);
      open[name] = now;
    }
  }
  ASSERT_TRUE(input->Finished()) << "the file stopped at a screen that never came";
  const std::vector<std::string> pass = {"PausePanel", "LifeRestoredPanel", "DeathAnimPanel",
                                         "GameOverPanel", "MainMenu"};
  std::vector<std::string> expected = {"MainMenu"};
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Count("Game over screen display count: 1"), 1);
  EXPECT_EQ(Count("Game over screen display count: 2"), 1);
  EXPECT_EQ(Count("[Metrics] Runs"), 2) << "one run event per pass";
  EXPECT_TRUE(ui->PanelIsOpen("MainMenu"));

  User& user = *User::Instance();
  int32_t displays = 0, deaths = 0, tokens = -1;
  user.GetSetting(GameOverPanel::DISPLAYED_COUNT_KEY, displays);
  user.GetSetting(User::DEATHS_TOTAL, deaths);
  user.GetSetting(User::WHEEL_TOKEN, tokens);
  EXPECT_EQ(displays, 2);
  EXPECT_EQ(deaths, 2);
  EXPECT_LE(tokens, 0);
  int32_t best = 0;
  user.GetSetting(User::DISTANCE_HIGHEST, best);
  EXPECT_GT(best, 0) << "the better of the two runs' distances";
}

}  // namespace
