// The shipped start from the preload scene into the main menu and a run: Play starts a run in
// one chain behind the curtain, a second Play or another button during it changes nothing, and
// the menu loop's input file plays the same way through the engine as through pelk, alike in
// two engines one after the other. From a real run's end: a tap on the death scene at any
// moment, and the results' ways on.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Http.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/ui/UIService.h"
#include "game/flow/GameController.h"
#include "game/gameplay/death/KnockCallbacks.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/profile/User.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/GameOverPanel.h"
#include "game/ui/KnockTexture.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"
#include "game/ui/menu/MainMenu.h"
#include "game/ui/runend/DeathPanel.h"
#include "game/ui/shop/CombinedShop.h"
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
  bool StepUntil(const std::function<bool()>& done, int frames = 60 * 30) {
    for (int i = 0; i < frames && !done(); ++i) engine.Step();
    return done();
  }
  bool CurtainClear() {
    engine::Ref<FullScreenFade> fade = engine::Engine::Current().FindComponent<FullScreenFade>();
    return fade && !fade->FadeInProgress() &&
           (!fade->m_TargetSprite || !fade->m_TargetSprite->Owner().ActiveInHierarchy() ||
            fade->m_TargetSprite->Alpha() == 0);
  }
  bool Open(const char* panel) const { return ui->PanelIsOpen(panel); }
  // The panels of a run and its end that are open.
  std::vector<std::string> OpenRunPanels() const {
    std::vector<std::string> open;
    for (const char* name :
         {"MainMenu", "GameHUD", "LifeRestoredPanel", "DeathAnimPanel", "DeathKnocker",
          "DeathAnimClicker", "WheelOfFortune", "GameOverPanel", "Shop", "Loading"})
      if (ui->PanelIsOpen(name)) open.push_back(name);
    return open;
  }
  // From the main menu: Play, the knock intro ended by a tap on no button, and a death by a
  // train with no save-me offer, up to the death scene behind a clear curtain.
  void DieFromMenu() {
    Tap("MainMenu/PlayButton");
    ASSERT_TRUE(StepUntil([&] { return Open("GameHUD") && CurtainClear(); }));
    script().Tap(S::AtFrame(engine.FrameCount() + 30), engine::Vector2(640, 360));
    Steps(60);
    ASSERT_TRUE(GameController::Instance()->RunActive());
    PlayerController::Instance()->Die(DeathType::train, true);
    ASSERT_TRUE(StepUntil([&] { return Open("DeathAnimPanel") && CurtainClear(); }));
  }
  // On to the results with a tap on the death scene.
  void ResultsFromMenu() {
    ASSERT_NO_FATAL_FAILURE(DieFromMenu());
    Tap("DeathAnimClicker");
    ASSERT_TRUE(StepUntil([&] { return Open("GameOverPanel") && CurtainClear(); }));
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

  // The loop's profile: the tutorial seen and one wheel token.
  static fs::path LoopProfile() {
    return fs::path(PELK_TEST_FIXTURES) / "profile" / "wheel_token.prefs.json";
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
  // The countdown's texts as they come up after the pause, and the one up when the run resumed.
  std::vector<std::string> countdown;
  std::string upAtResume = "(not resumed)";
  for (int i = 0; i < 60 * 20 && !resumed; ++i) {
    engine.Step();
    engine::Ref<GameController> game = GameController::Instance();
    if (ui->PanelIsOpen("PausePanel")) {
      paused = true;
      EXPECT_TRUE(game->RunPaused());
    }
    engine::Ref<GameHUD> hud = GameHUD::Instance();
    const std::string text = hud && hud->m_ReadySteadyText ? hud->m_ReadySteadyText->Text() : "";
    if (paused && !text.empty() && (countdown.empty() || countdown.back() != text))
      countdown.push_back(text);
    resumed = paused && game->RunActive() && !game->RunPaused();
    if (resumed) upAtResume = text;
  }
  EXPECT_TRUE(paused);
  EXPECT_TRUE(resumed) << "the run resumes once the countdown has ended";
  EXPECT_EQ(countdown.size(), 4u) << "three numbers and the last text, all while paused";
  EXPECT_EQ(upAtResume, "") << "the fourth text has faded when the run goes on";
  EXPECT_FALSE(ui->PanelIsOpen("MainMenu"));
  EXPECT_TRUE(ui->PanelIsOpen("GameHUD"));
}

TEST_F(MenuLoopTest, TheWholeLoopTwiceThroughTheKnockIntroAndTheDeathScene) {
  RunFixture::PutProfile(dir, LoopProfile());
  auto file = S::LoadFile(fs::path(PELK_TEST_FIXTURES) / "input" / "menu_loop.txt");
  ASSERT_TRUE(file);
  input = &engine.Service<engine::InputService>().Use(std::move(*file));
  BootToMenu();
  std::vector<std::string> seen;
  const char* kWatched[] = {"MainMenu",       "PausePanel",     "LifeRestoredPanel",
                            "DeathAnimPanel", "WheelOfFortune", "GameOverPanel"};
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
  // The one wheel token takes the first pass through the wheel; the second goes to the results.
  const std::vector<std::string> expected = {
      "MainMenu",          "PausePanel",     "LifeRestoredPanel", "DeathAnimPanel",
      "WheelOfFortune",    "GameOverPanel",  "MainMenu",          "PausePanel",
      "LifeRestoredPanel", "DeathAnimPanel", "GameOverPanel",     "MainMenu"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Count("WheelOfFortunePanel: the wheel stopped on "), 1) << "one spin, one prize";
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
  EXPECT_EQ(tokens, 0) << "the seeded token is spent at the wheel";
  int32_t best = 0;
  user.GetSetting(User::DISTANCE_HIGHEST, best);
  EXPECT_GT(best, 0) << "the better of the two runs' distances";
}

// The tap on the death scene ends the sequence whenever it comes; during the hand-over from the
// death picture to the death knock, the hand-over's own steps must then open nothing more.
TEST_F(MenuLoopTest, ATapDuringTheKnockHandOverLeavesOnlyTheResultsAndAClearCurtain) {
  BootToMenu();
  struct Case {
    const char* name;
    std::function<bool()> moment;
  };
  const Case cases[] = {
      {"while the curtain falls for the hand-over",
       [&] { return Open("DeathAnimPanel") && !CurtainClear(); }},
      {"while the curtain lifts on the knock", [&] { return Open("DeathKnocker"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(DieFromMenu());
    engine::Ref<DeathPanel> pictures = DeathPanel::Instance();
    ASSERT_TRUE(pictures);
    const int results = Count("[UI]DisplayPanel GameOverPanel = True");
    ASSERT_TRUE(StepUntil(c.moment));
    engine.Step();
    ASSERT_FALSE(CurtainClear()) << "the tap comes during a fade";
    Tap("DeathAnimClicker", 1);
    ASSERT_TRUE(StepUntil([&] { return Open("GameOverPanel"); }, 60));
    Steps(60 * 8);  // past the knock's own end, had it gone on
    EXPECT_EQ(OpenRunPanels(), std::vector<std::string>{"GameOverPanel"});
    EXPECT_EQ(Count("[UI]DisplayPanel GameOverPanel = True"), results + 1);
    for (auto p : {DeathPanel::Picture::Train, DeathPanel::Picture::Fly, DeathPanel::Picture::Cart,
                   DeathPanel::Picture::Wall, DeathPanel::Picture::Thirst,
                   DeathPanel::Picture::Dizzy, DeathPanel::Picture::Mammut})
      EXPECT_FALSE(pictures->PictureObject(p)->ActiveSelf()) << pictures->PictureObject(p)->Name();
    EXPECT_TRUE(CurtainClear());
    Tap("GameOverPanel/Back");
    ASSERT_TRUE(StepUntil([&] { return MenuOpen() && CurtainClear(); }));
  }
}

// Replay ends the run behind the curtain and starts the next with the same character, straight
// into the knock intro: no character set again and no crash check, as the menu's Play does.
TEST_F(MenuLoopTest, ReplayEndsTheRunAndStartsTheNextFromTheResults) {
  BootToMenu();
  ASSERT_NO_FATAL_FAILURE(ResultsFromMenu());
  const int loaded = Count("LoadCharacterTexture callback complete.");
  const std::vector<std::string> before = steps;
  Tap("GameOverPanel/Replay");
  ASSERT_TRUE(StepUntil([&] { return Open("GameHUD") && CurtainClear(); }));
  EXPECT_EQ(OpenRunPanels(), std::vector<std::string>{"GameHUD"});
  EXPECT_EQ(Count("LoadCharacterTexture callback complete."), loaded + 1);
  EXPECT_EQ(Count("[Metrics] Runs"), 1) << "the first run ended once";
  std::vector<std::string> expected = before;
  expected.insert(expected.end(), {"knock texture in the black", "GameHUD shown"});
  EXPECT_EQ(steps, expected) << "no character model, crash check or menu step again";
  EXPECT_TRUE(GameController::Instance()->RunActive());
  engine::Ref<GameHUD> hud = GameHUD::Instance();
  ASSERT_TRUE(hud && hud->m_Knocker);
  KnockCallbacks* intro = hud->m_Knocker->GetComponent<KnockCallbacks>();
  ASSERT_TRUE(intro);
  EXPECT_TRUE(intro->m_AnimActive) << "the knock intro plays again";
  script().Tap(S::AtFrame(engine.FrameCount() + 30), engine::Vector2(640, 360));
  ASSERT_TRUE(StepUntil([&] { return !intro->m_AnimActive; }, 60 * 10));
  PlayerController::Instance()->Die(DeathType::train, true);
  ASSERT_TRUE(StepUntil([&] { return Open("DeathAnimPanel") && CurtainClear(); }));
  Tap("DeathAnimClicker");
  ASSERT_TRUE(StepUntil([&] { return Open("GameOverPanel"); }));
  EXPECT_EQ(Count("Game over screen display count: 2"), 1);
}

// The two shop buttons end the run and open the shop on their own tab, to return to the menu.
TEST_F(MenuLoopTest, TheShopButtonsEndTheRunAndOpenTheirTab) {
  BootToMenu();
  const std::pair<const char*, engine::Ref<engine::SceneObject> CombinedShop::*> cases[] = {
      {"Upgrades", &CombinedShop::m_UpgradesMenu}, {"Shop", &CombinedShop::m_TrolleyMenu}};
  int runs = 0;
  for (auto [button, tab] : cases) {
    SCOPED_TRACE(button);
    ASSERT_NO_FATAL_FAILURE(ResultsFromMenu());
    Tap(std::string("GameOverPanel/") + button);
    ASSERT_TRUE(StepUntil([&] { return Open("Shop") && CurtainClear(); }));
    EXPECT_EQ(OpenRunPanels(), std::vector<std::string>{"Shop"});
    EXPECT_EQ(Count("[Metrics] Runs"), ++runs);
    EXPECT_FALSE(GameController::Instance()->RunActive());
    engine::Ref<CombinedShop> shop = CombinedShop::Instance();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->ActiveStore(), (*shop).*tab);
    script().Hold(S::AtFrame(engine.FrameCount()), "Escape", S::Frames(1));
    ASSERT_TRUE(StepUntil([&] { return MenuOpen() && CurtainClear(); }));
    EXPECT_FALSE(Open("Shop"));
  }
}

// Signed out, the games-service buttons wait for a sign-in that this build never starts;
// signed in, each shows its screen at once and the results stay.
TEST_F(MenuLoopTest, TheGamesServiceButtonsShowTheirScreensOnlyWhenSignedIn) {
  BootToMenu();
  ASSERT_NO_FATAL_FAILURE(ResultsFromMenu());
  engine::Ref<DAchievementManager> service = DAchievementManager::Instance();
  ASSERT_TRUE(service);
  ASSERT_FALSE(service->LoggedIn());
  Tap("GameOverPanel/ManagedGameOverAchievements");
  Tap("GameOverPanel/ManagedGameOverLeaderboards");
  EXPECT_EQ(Count("_AcheivementRequest. lSuccess?"), 0);
  EXPECT_EQ(Count("_LeaderboardRequest. lSuccess?"), 0);
  EXPECT_EQ(service->Service().m_AchievementScreens, 0);

  service->m_Loggedin = true;
  Tap("GameOverPanel/ManagedGameOverAchievements");
  Tap("GameOverPanel/ManagedGameOverLeaderboards");
  EXPECT_EQ(Count("_AcheivementRequest. lSuccess? True"), 1);
  EXPECT_EQ(Count("_LeaderboardRequest. lSuccess? True"), 1);
  EXPECT_EQ(service->Service().m_AchievementScreens, 1);
  EXPECT_EQ(service->Service().m_LeaderboardScreens,
            std::vector<std::string>{std::string(DAchievementManager::GOOGLE_LEADERBOARD_ID)});
  Steps(60);
  EXPECT_EQ(OpenRunPanels(), std::vector<std::string>{"GameOverPanel"});
}

// --- Two engines in a row -------------------------------------------------------------------

// What one offline play of the loop's file leaves behind: every log line, and the profile as its
// file holds it once the engine has ended.
struct LoopPlay {
  bool finished = false;
  std::vector<std::string> log;
  std::map<std::string, int32_t> stored;
};

LoopPlay PlayLoopFile(const fs::path& dir) {
  LoopPlay play;
  fs::remove_all(dir);
  RunFixture::PutProfile(dir, fs::path(PELK_TEST_FIXTURES) / "profile" / "wheel_token.prefs.json");
  {
    engine::Engine engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5});
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Service<engine::Application>().SetHasTouch(true);
    // Offline, as pelk --offline: every transfer is refused at the next poll, so no line waits
    // for a socket or names how long one took.
    engine.Service<engine::HttpClient>().SetAllowedHosts({});
    engine.Logs().Subscribe([&play](const engine::LogLine& l) {
      play.log.push_back(std::to_string(int(l.type)) + " " + l.text);
    });
    auto file = S::LoadFile(fs::path(PELK_TEST_FIXTURES) / "input" / "menu_loop.txt");
    if (!file) return play;
    S& input = engine.Service<engine::InputService>().Use(std::move(*file));
    if (!engine.LoadScene("preload")) return play;
    for (int i = 0; i < 60 * 400 && !input.Finished(); ++i) engine.Step();
    play.finished = input.Finished();
  }
  engine::Prefs profile(dir / engine::PrefsService::kProfileFile);
  for (std::string_view key : {User::GOLD, User::DISTANCE_HIGHEST, User::DEATHS_TOTAL,
                               User::WHEEL_TOKEN, GameOverPanel::DISPLAYED_COUNT_KEY})
    play.stored[std::string(key)] = profile.GetInt(key, -1);
  fs::remove_all(dir);
  return play;
}

// The values of one analytics event's "Value:" over the log, in order.
std::vector<int32_t> EventValues(const std::vector<std::string>& log, const std::string& event) {
  std::vector<int32_t> values;
  for (const std::string& line : log) {
    if (line.find("[Metrics] " + event + " parameters:") == std::string::npos) continue;
    const size_t at = line.rfind("Value:");
    if (at != std::string::npos) values.push_back(std::stoi(line.substr(at + 6)));
  }
  return values;
}

// The gold the wheel paid, from its one prize line.
int32_t WheelGold(const std::vector<std::string>& log) {
  int32_t gold = 0;
  for (const std::string& line : log) {
    if (line.ends_with("the wheel stopped on SmCoin")) gold += 200;
    if (line.ends_with("the wheel stopped on LgCoin")) gold += 750;
  }
  return gold;
}

TEST(MenuLoopInARow, TwoEnginesPlayTheFileAlikeAndLeaveTheRunsInTheProfileFile) {
  const fs::path base =
      fs::temp_directory_path() / ("pelk-menu-loop-in-a-row-" + std::to_string(::getpid()));
  const LoopPlay first = PlayLoopFile(base / "first");
  const LoopPlay second = PlayLoopFile(base / "second");
  ASSERT_TRUE(first.finished && second.finished) << "the file stopped at a screen that never came";
  const auto [a, b] =
      std::mismatch(first.log.begin(), first.log.end(), second.log.begin(), second.log.end());
  EXPECT_TRUE(a == first.log.end() && b == second.log.end())
      << "the second engine in the process wrote another log, from line " << (a - first.log.begin())
      << ":\n  " << (a == first.log.end() ? "(the end)" : *a) << "\n  "
      << (b == second.log.end() ? "(the end)" : *b);

  for (const LoopPlay* play : {&first, &second}) {
    const std::vector<int32_t> coins = EventValues(play->log, "Run_Coins");
    const std::vector<int32_t> metres = EventValues(play->log, "Run_Distance");
    ASSERT_EQ(coins.size(), 2u) << "one ended run per pass";
    ASSERT_EQ(metres.size(), 2u);
    EXPECT_EQ(play->stored.at(std::string(User::GOLD)), coins[0] + coins[1] + WheelGold(play->log))
        << "both runs' coins and the wheel's gold, if it paid any";
    EXPECT_EQ(play->stored.at(std::string(User::DISTANCE_HIGHEST)), std::max(metres[0], metres[1]));
    EXPECT_GT(play->stored.at(std::string(User::DISTANCE_HIGHEST)), 0);
    EXPECT_EQ(play->stored.at(std::string(GameOverPanel::DISPLAYED_COUNT_KEY)), 2);
    EXPECT_EQ(play->stored.at(std::string(User::DEATHS_TOTAL)), 2);
    EXPECT_EQ(play->stored.at(std::string(User::WHEEL_TOKEN)), 0);
  }
  fs::remove_all(base);
}

}  // namespace
