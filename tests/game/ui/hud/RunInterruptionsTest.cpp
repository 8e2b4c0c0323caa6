// Pausing, the countdown back into the run, quitting, the save-me offer and the step into the
// death sequence, on the shipped game scene with a started run, driven by scripted keys and
// taps on the HUD's named buttons.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "game/flow/GameController.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;
using S = engine::ScriptedInput;

// Plays a started run from outside: keys and taps go in through the input script, frames are
// stepped, and panels, time scale, player and log lines are read back. The constructor prepares a
// private data directory, the log list, the input and the scene; StartRun then brings the run to
// the point where the trolley moves and fills `ui`, `hud`, `player` and `game`, which the other
// helpers rely on. A pause shows as time scale 0 with the player disabled, and RunCountdown
// follows the way back out of it.
class RunInterruptionsTest : public ::testing::Test {
 protected:
  // The profile and the data directory are in place before the scene loads, so the game starts
  // from the test's own profile. The directory carries the process id and the test's name, which
  // keeps tests running side by side from sharing saved data.
  RunInterruptionsTest()
      : dir(fs::temp_directory_path() /
            ("pelk-interruptions-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    // Clears what an earlier run with the same process id and test name may have left.
    fs::remove_all(dir);
    RunFixture::PutProfile(dir, RunFixture::NoTutorialProfile());
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Logs().Subscribe([this](const engine::LogLine& l) { lines.push_back(l.text); });
    engine.Service<engine::Application>().SetHasTouch(true);
    script = &engine.Service<engine::InputService>().Use(S());
    RunFixture::AddRunScene(engine);
    EXPECT_TRUE(engine.LoadScene(RunFixture::kSceneName));
  }
  ~RunInterruptionsTest() override { fs::remove_all(dir); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  // The run starts, the HUD shown as the play button shows it, and the trolley moves.
  void StartRun(int storedGold = -1) {
    Steps(2);
    // The default of -1 keeps the profile's gold; 0 or more sets the bank to exactly that amount
    // by spending what is there and adding anew.
    if (storedGold >= 0) {
      User& user = *User::Instance();
      if (user.CurrentGold() > 0) user.TrySpendGold(user.CurrentGold());
      user.AddGold(storedGold);
    }
    ui = UIController::Instance();
    ASSERT_TRUE(ui);
    // The HUD wakes at its first show, so its instance is fetched after this line.
    ui->DisplayPanel("GameHUD", true);
    hud = GameHUD::Instance();
    ASSERT_TRUE(hud);
    // One and a half seconds for the run to get going; the assertion below stops here if the
    // player is still disabled.
    Steps(90);
    player = PlayerController::Instance();
    game = GameController::Instance();
    ASSERT_TRUE(player && game && player->Enabled());
  }
  // Escape goes down in the next frame and up in the one after.
  void Escape() {
    script->Hold(S::AtFrame(engine.FrameCount()), engine::Key::Escape, S::Frames(1));
    Steps(2);
  }
  void Tap(const std::string& path) {
    // Paths are given below "UI Root". The tap is placed in the next frame, and the two steps let
    // it go down and be handled.
    script->TapObject(S::AtFrame(engine.FrameCount()), "UI Root/" + path);
    Steps(2);
  }
  bool Open(const char* panel) const { return ui->PanelIsOpen(panel); }
  const std::string& CountdownText() const { return hud->m_ReadySteadyText->Text(); }
  int Lines(const std::string& fragment) const {
    int n = 0;
    // The comparison counts as 1 or 0, so a line is counted once even if it holds the fragment
    // twice.
    for (const std::string& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }
  // The countdown texts in the order they show, up to the frame the run resumes.
  std::vector<std::string> RunCountdown(bool& pausedUntilTheEnd) {
    std::vector<std::string> shown;
    pausedUntilTheEnd = true;
    // Ends when the time scale leaves 0. The cap of 600 frames, ten seconds, turns a countdown
    // that hangs into a failed comparison instead of an endless loop. Called while the game is not
    // paused, it returns an empty list.
    for (int i = 0; i < 600 && engine::Time::TimeScale() == 0; ++i) {
      const std::string text = CountdownText();
      // Notes a text when it changes; the many frames of one text make one entry, and blank frames
      // between texts make none.
      if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
      // The player coming back while the scale is still 0 would mean that control returned before
      // the countdown ended.
      if (player->Enabled()) pausedUntilTheEnd = false;
      engine.Step();
    }
    return shown;
  }

  fs::path dir;
  // Declared before the engine, so the engine's last lines still find it.
  std::vector<std::string> lines;
  engine::Engine engine;
  S* script = nullptr;
  engine::Ref<UIController> ui;
  engine::Ref<GameHUD> hud;
  engine::Ref<PlayerController> player;
  engine::Ref<GameController> game;
  const std::vector<std::string> kCountdown = {"Resuming in 3", "Resuming in 2", "Resuming in 1",
                                               "Go!"};
};

// The pause has three signs that must come and go together: time scale 0, RunPaused() and a
// disabled player. They are checked after Escape and again after the countdown.
TEST_F(RunInterruptionsTest, EscapePausesAndContinueCountsBackIntoTheRun) {
  StartRun();
  Escape();
  EXPECT_TRUE(Open("PausePanel"));
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(game->RunPaused());
  EXPECT_FALSE(player->Enabled());

  Tap("PausePanel/Continue");
  EXPECT_FALSE(Open("PausePanel"));
  bool paused = false;
  EXPECT_EQ(RunCountdown(paused), kCountdown);
  EXPECT_TRUE(paused) << "the run went on before the fourth text ended";
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_FALSE(game->RunPaused());
  EXPECT_TRUE(player->Enabled());
  EXPECT_EQ(CountdownText(), "");
}

TEST_F(RunInterruptionsTest, PausingMidCountdownCancelsItAndContinueStartsAgainAtThree) {
  StartRun();
  Tap("GameHUD/Pause");
  ASSERT_TRUE(Open("PausePanel"));
  Tap("PausePanel/Continue");
  // Steps into the middle of the countdown, to "Resuming in 2"; the cap of 200 frames leaves a
  // missing text to the assertion below.
  for (int i = 0; i < 200 && CountdownText() != kCountdown[1]; ++i) engine.Step();
  ASSERT_EQ(CountdownText(), kCountdown[1]);
  Escape();
  EXPECT_TRUE(Open("PausePanel"));
  // Both the tween and the queue of texts still to come must be stopped; a text left in the queue
  // could carry on the old countdown.
  EXPECT_FALSE(hud->m_ReadySteadyAnim->Enabled());
  EXPECT_TRUE(hud->PopupReadySteadyGo().empty());
  Steps(300);  // a cancelled countdown never ends
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_TRUE(Open("PausePanel"));

  Tap("PausePanel/Continue");
  bool paused = false;
  // The full list again, from three: the second countdown does not pick up at the text where the
  // first was cut off.
  EXPECT_EQ(RunCountdown(paused), kCountdown);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(player->Enabled());
}

TEST_F(RunInterruptionsTest, EscapeOnThePausePanelQuitsThroughTheCurtain) {
  StartRun();
  Escape();
  ASSERT_TRUE(Open("PausePanel"));
  // The same key has a second meaning here: on the open pause panel it quits instead of pausing.
  Escape();
  Steps(60);  // the curtain runs on real time while the game stands still
  EXPECT_FALSE(Open("PausePanel"));
  EXPECT_FALSE(Open("GameHUD"));
  EXPECT_TRUE(Open("MainMenu"));
  EXPECT_FALSE(game->RunActive());
  // Quitting ends the run through its normal end, so the run is reported, and reported once.
  EXPECT_EQ(Lines("Run_Complete"), 1);
}

// The expected 300 rests on a profile whose bank starts empty: 500 added, 200 paid.
TEST_F(RunInterruptionsTest, SaveMeThatIsPaidCountsBackIntoTheRun) {
  StartRun();
  User::Instance()->AddGold(500);
  game->PauseRun();
  hud->DisplayDeathPopup(true);
  // Sets a cause of death, so that the save has something to clear back to "None".
  player->ReasonForRunEnd("train");
  Escape();  // ignored under the offer
  EXPECT_FALSE(Open("PausePanel"));

  Tap("LifeRestoredPanel/SaveMe");
  EXPECT_FALSE(Open("LifeRestoredPanel"));
  EXPECT_EQ(User::Instance()->CurrentGold(), 300);
  EXPECT_TRUE(player->usedSaveMe());
  EXPECT_EQ(player->ReasonForRunEnd(), "None");
  bool paused = false;
  EXPECT_EQ(RunCountdown(paused), kCountdown);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(player->Enabled());
  EXPECT_TRUE(Open("GameHUD"));
}

TEST_F(RunInterruptionsTest, SaveMeThatCannotBePaidLeadsToTheDeathSequence) {
  StartRun();
  // Empties the bank whatever the profile holds, so the offer cannot be paid.
  const int gold = User::Instance()->CurrentGold();
  ASSERT_TRUE(User::Instance()->TrySpendGold(gold));
  game->PauseRun();
  hud->DisplayDeathPopup(true);
  Tap("LifeRestoredPanel/SaveMe");
  EXPECT_EQ(CountdownText(), "Not enough gold");
  // The refusal lets time run again for the way into the death sequence, yet the player must stay
  // disabled.
  EXPECT_EQ(engine::Time::TimeScale(), 1);

  // Neither Escape nor the boost reopens the run while the screen goes black.
  Escape();
  hud->WatchVideoRocketPress();
  EXPECT_FALSE(Open("PausePanel"));
  // Four seconds checked frame by frame, since a player enabled for a single frame would be missed
  // by one check at the end.
  for (int i = 0; i < 240; ++i) {
    engine.Step();
    ASSERT_FALSE(player->Enabled()) << "frame " << i;
  }
  EXPECT_FALSE(Open("GameHUD"));
  EXPECT_FALSE(Open("LifeRestoredPanel"));
  // The death sequence is under way: its picture, the knock that follows it, or the results.
  EXPECT_TRUE(Open("DeathAnimPanel") || Open("DeathKnocker") || Open("GameOverPanel"));
  EXPECT_FALSE(Open("PausePanel"));
}

TEST_F(RunInterruptionsTest, RestartEndsTheRunAndStartsAnotherWithTheHudShown) {
  StartRun();
  Escape();
  Tap("PausePanel/Restart");
  Steps(60);
  EXPECT_FALSE(Open("PausePanel"));
  EXPECT_TRUE(Open("GameHUD"));
  EXPECT_TRUE(game->RunActive());
  // One report for the run that was ended; the new run is active and has not been reported.
  EXPECT_EQ(Lines("Run_Complete"), 1);
}

TEST_F(RunInterruptionsTest, TheStartBoostIsPaidFromTheBankAndFiresAfterTheCountdown) {
  StartRun(500);
  ASSERT_TRUE(hud->m_StartRocketIcons->ActiveSelf());
  EXPECT_EQ(hud->m_RemainingFreeBoostM->Text(), "500");
  Tap("GameHUD/StartBoost");
  // The boost costs 200, taken from the bank's 500 at the tap, before the countdown starts.
  EXPECT_EQ(User::Instance()->CurrentGold(), 300);
  EXPECT_FALSE(hud->m_StartRocketIcons->ActiveSelf());
  // The run is held for the countdown without the pause panel being opened.
  EXPECT_FALSE(Open("PausePanel"));
  bool paused = false;
  EXPECT_EQ(RunCountdown(paused), kCountdown);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(player->Enabled());
}

TEST_F(RunInterruptionsTest, TheStartBoostBlinksBeforeFiveHundredMetresAndThenGoes) {
  StartRun(500);
  engine::SceneObject& icons = *hud->m_VideoRocketIcons;
  ASSERT_TRUE(hud->m_StartRocketIcons->ActiveSelf());
  ASSERT_TRUE(icons.ActiveSelf());
  player->distance(450);
  // The frames at which the icons changed between shown and hidden; the gap between two entries is
  // half a blink.
  std::vector<int> flips;
  bool shown = icons.ActiveSelf();
  for (int i = 0; i < 40; ++i) {
    engine.Step();
    if (icons.ActiveSelf() != shown) flips.push_back(i);
    shown = icons.ActiveSelf();
  }
  ASSERT_GE(flips.size(), 2u);
  // 0.2 s are 12 frames at 60 a second. The range of 12 to 14 leaves room for the frame on which
  // the interval is found to have passed.
  EXPECT_NEAR(flips[1] - flips[0], 13, 1) << "a flip every 0.2 s";
  // The distance is set straight to the limit; one frame is enough for the HUD to take the offer
  // away.
  player->distance(500);
  engine.Step();
  EXPECT_FALSE(hud->m_StartRocketIcons->ActiveSelf());
}

TEST_F(RunInterruptionsTest, AStartBoostThatCannotBePaidLeavesTheRunPaused) {
  // 250 covers the price of 200, so the offer is shown. Spending 100 then leaves 150, too little
  // at the moment of the tap.
  StartRun(250);
  ASSERT_TRUE(hud->m_StartRocketIcons->ActiveSelf());
  ASSERT_TRUE(User::Instance()->TrySpendGold(100));
  Tap("GameHUD/StartBoost");
  EXPECT_EQ(User::Instance()->CurrentGold(), 150);
  EXPECT_TRUE(Open("PausePanel"));
  // Two seconds with no change: the refused boost starts no countdown, and the run waits on the
  // pause panel.
  Steps(120);
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  EXPECT_FALSE(player->Enabled());
}

}  // namespace
