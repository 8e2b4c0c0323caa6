// The knock intro on the shipped game scene: it speaks its line, pauses, and only its end
// starts the trolley; a tap ends it at once, and starting it again mid-scene starts it over.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UIService.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/death/KnockCallbacks.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/GameHUD.h"
#include "gtest/gtest.h"
#include "tests/support/RunFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the knock intro in the shipped scene and measures when the trolley begins to move. The
// constructor loads the scene, hides the knocker and readies player and generator, so that showing
// the knocker is the one thing a test still has to do. RunToStart then steps until Moving() turns
// true and times it from the frame in which the line began. LineLasts swaps in a clip of known
// length where exact times matter, and logged errors are collected for the tests that demand none.
class KnockIntro : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.05;

  KnockIntro()
      : dir(fs::temp_directory_path() /
            ("pelk-knock-intro-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = kStep, .seed = 5}) {
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    engine.Logs().Subscribe([this](const engine::LogLine& l) {
      // The menu's figure names every load it makes on the error channel.
      if (l.text.starts_with("MenuAnims/")) return;
      if (l.type == engine::LogType::Error) errors.push_back(l.text);
    });
    input = &engine.Service<engine::InputService>().Use(engine::ScriptedInput());
    engine.CreateObject("Profile").AddComponent<User>();
    audio = &engine.CreateObject("Audio").AddComponent<AudioManager>();
    engine.Step();
    audio->AndroidLoadFromResources();
    EXPECT_TRUE(engine.LoadScene("scene"));
    player = PlayerController::Instance().Get();
    Generator::Hooks().GetShowTutorial = [] { return false; };
    knocker = engine::UI::FindByPath("UI Root/GameHUD/Knocker");
    EXPECT_TRUE(knocker && knocker->ActiveSelf()) << "authored shown: showing the HUD starts it";
    // Each test starts the intro itself.
    if (knocker) knocker->SetActive(false);
    UIController::Instance()->DisplayPanel("GameHUD", true);
    EXPECT_EQ(GameHUD::Instance()->m_Knocker, knocker);
    // Player and generator are made ready as for a run, yet the trolley must stand still: what
    // sets it moving is the end of the knock.
    player->SetEnabled(true);
    Generator::Instance()->SetEnabled(true);
    player->ResetPlayer();
    Generator::Instance()->StartGenerator(player->environmentController());
    knock = knocker->GetComponent<KnockCallbacks>();
  }
  ~KnockIntro() override { fs::remove_all(dir); }

  bool Moving() const { return player->currentState()->family() != TrolleyState::Family::Nothing; }
  // The line as a clip of the given length.
  void LineLasts(float seconds) {
    // The member keeps the clip alive, since the sample holds just a bare pointer to it.
    line = engine::AudioClip::Make("line", seconds);
    Sample sample;
    sample.m_File = line.get();
    knock->_introSpeak->m_Samples = {sample};
  }
  // Steps until the trolley moves; the seconds from the line's start, or -1.
  double RunToStart(float seconds) {
    double lineAt = -1;
    for (int i = 0; i < int(seconds / kStep) && !Moving(); ++i) {
      // Lowered before each step, so a raised flag marks the frame in which the line starts and a
      // second start is caught.
      knock->_introSpeak->_isPlaying = false;
      engine.Step();
      if (knock->_introSpeak->_isPlaying) {
        EXPECT_LT(lineAt, 0) << "the line is spoken once";
        lineAt = engine::Time::GameTimeDouble();
      }
    }
    // Three results: -1 when time ran out, 0 with spoken false when the trolley moved without a
    // line, otherwise the seconds since the line began.
    if (!Moving()) return -1;
    spoken = lineAt >= 0;
    return spoken ? engine::Time::GameTimeDouble() - lineAt : 0;
  }

  fs::path dir;
  // Before the engine: its teardown may still log.
  std::vector<std::string> errors;
  engine::Engine engine;
  engine::ScriptedInput* input = nullptr;
  AudioManager* audio = nullptr;
  PlayerController* player = nullptr;
  engine::Ref<engine::SceneObject> knocker;
  KnockCallbacks* knock = nullptr;
  std::unique_ptr<engine::AudioClip> line;
  bool spoken = false;
};

TEST_F(KnockIntro, TheLineAndAPauseComeBeforeTheTrolleyStarts) {
  LineLasts(3.2f);
  knocker->SetActive(true);
  EXPECT_FALSE(Moving());
  const double after = RunToStart(10);
  EXPECT_TRUE(spoken);
  // One step of 0.05 s is allowed because both ends are seen at whole frames; the small extra
  // absorbs rounding.
  EXPECT_NEAR(after, 4.2, kStep + 1e-6) << "3.2 s of speech and 1 s of pause";
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(KnockIntro, TheShippedLineSpeaksThenStartsTheTrolley) {
  knocker->SetActive(true);
  const double after = RunToStart(10);
  EXPECT_TRUE(spoken);
  EXPECT_GT(after, 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(KnockIntro, ATapInTheFirstFrameStartsTheRunWithNoLine) {
  input->Tap(engine::ScriptedInput::AtFrame(int64_t(engine::Time::FrameCount())),
             engine::Vector2(RunFixture::kTapX, RunFixture::kTapY));
  // The press is spent before the knocker is shown, so that the release, which completes the tap,
  // falls into the intro's first frame.
  engine.Step();  // the finger goes down
  knocker->SetActive(true);
  for (int i = 0; i < 3; ++i) {
    knock->_introSpeak->_isPlaying = false;
    engine.Step();  // first, the finger comes up
    EXPECT_TRUE(Moving()) << "started in the first frame";
    EXPECT_FALSE(knock->_introSpeak->_isPlaying) << "no line";
  }
  EXPECT_FALSE(knock->m_AnimActive);
}

TEST_F(KnockIntro, ALineWithNoLengthLastsTwoSeconds) {
  knock->_introSpeak->m_Samples.clear();
  knocker->SetActive(true);
  engine.Step();
  engine.Step();
  // By now one step has been taken off the two seconds, leaving 1.95; adding the step back gives
  // the length it started with.
  EXPECT_FLOAT_EQ(knock->_speakLength + float(kStep), 2);
}

TEST_F(KnockIntro, StartingItAgainMidSceneStartsItOverAndStartsTheRunOnce) {
  LineLasts(1);
  int starts = 0;
  knocker->SetActive(true);
  // Half a second in, the line of 1 s is still being spoken, so the restart interrupts it.
  for (int i = 0; i < 10; ++i) engine.Step();
  knock->PlayAnim();  // as the HUD's restart does
  knock->PlayAnim();
  int lines = 0;
  // 4 s would cover the 1 s line and the 1 s pause twice over, so a leftover first intro would
  // have time to start the trolley again.
  for (int i = 0; i < int(4 / kStep); ++i) {
    knock->_introSpeak->_isPlaying = false;
    const bool before = Moving();
    engine.Step();
    if (knock->_introSpeak->_isPlaying) ++lines;
    if (!before && Moving()) ++starts;
    // Puts the trolley back to rest. Otherwise Moving() would stay true and a second start could
    // not be counted.
    if (Moving()) player->currentState(MakeState<DoNothingState>());
  }
  EXPECT_EQ(lines, 1) << "the restart speaks its line once";
  EXPECT_EQ(starts, 1);
}

}  // namespace
