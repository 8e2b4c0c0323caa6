// The death cut-scenes in a small scene built here: the run's panels as plain registered
// panels, the real curtain (whose fades ignore the time scale), the shipped cues, a death
// picture playing the shipped cart clip, the death knock and the tap catcher.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UIHandler.h"
#include "engine/ui/UISprite.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/death/CrackEffect.h"
#include "game/gameplay/death/DeathAnim.h"
#include "game/gameplay/death/DeathSceneController.h"
#include "game/gameplay/death/DeathSequenceGuard.h"
#include "game/gameplay/death/KnockCallbacks.h"
#include "game/profile/User.h"
#include "game/ui/FullScreenFade.h"
#include "game/ui/UIController.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;

// Plays the death sequence on a hand-built UI and checks what is open, what sounds and when.
// StartDeathSequence shows the picture, whose clip hands over behind a fade to the knock, whose
// end opens the wheel or the game-over panel. The tests step the engine by frames and read panel
// states and the cues' playing flags; these are cleared before a step, so that a raised flag means
// a cue began in it. DeathTimeline builds on the same scene but activates the controller's own
// object and notes the time of each event.
class CutScenes : public ::testing::Test {
 protected:
  // A fade lasts 15 frames of 1/60 s, so the frame budgets in the tests leave ample room for one.
  static constexpr float kFadeSeconds = 0.25f;

  CutScenes()
      : dir(fs::temp_directory_path() /
            ("pelk-cut-scenes-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        engine(engine::EngineConfig{.fixedStep = 1.0 / 60, .seed = 5}) {
    // A directory left by an earlier process with the same id and test name would feed its saves
    // into this profile, so it goes before the prefs service is pointed at it.
    fs::remove_all(dir);
    engine.Service<engine::PrefsService>().SetDataDirectory(dir);
    user = &engine.CreateObject("Profile").AddComponent<User>();
    audio = &engine.CreateObject("Audio").AddComponent<AudioManager>();
    engine.Step();
    // Has to run before the first use of Cue(), which indexes allCues unchecked and is needed
    // below for the two knock lines.
    audio->AndroidLoadFromResources();
    input = &engine.Service<engine::InputService>().Use(engine::ScriptedInput());

    root = &engine.CreateObject("UI Root");
    engine::SceneObject& controller =
        engine.CreateObject("Controller", &root->GetTransform(), false);
    ui = &controller.AddComponent<UIController>();
    MakeCurtain();
    engine::SceneObject& pictures = Panel("DeathAnimPanel");
    // Inactive until StartDeathSequence, so that the clip does not begin while the rest is still
    // being wired.
    picture = &engine.CreateObject("CartDeath", &pictures.GetTransform(), false);
    auto& clip = picture->AddComponent<engine::Animation>();
    clip.SetDefaultClip(
        engine::Resources::Load<engine::AnimationClip>("Animations/Death/Clips/cart"));
    pictureAnim = &picture->AddComponent<DeathAnim>();

    engine::SceneObject& knocker = Panel("DeathKnocker");
    knock = &knocker.AddComponent<KnockCallbacks>();
    knock->_deathKnocker = true;
    knock->_introSpeak = &Cue(AudioCueName::speak_death_knocking);
    knock->_introSpeakPelkline = &Cue(AudioCueName::speak_death_knocking_pelkline);
    clicker = &Panel("DeathAnimClicker").AddComponent<DeathAnimClicker>();
    Panel("WheelOfFortune");
    Panel("GameOverPanel");
    engine::SceneObject& crackPanel = Panel("CrackEffect");
    // Fades from opaque to clear in one second. It starts disabled, so finding it enabled later
    // proves that Trigger reached it.
    crackTween = &crackPanel.AddComponent<engine::TweenAlpha>();
    crackTween->SetFrom(1);
    crackTween->SetTo(0);
    crackTween->SetDuration(1);
    crackTween->SetEnabled(false);
    crack = &crackPanel.AddComponent<CrackEffect>();
    // Switched on after all the panels hang under the root, so that the controller meets the
    // complete set when it wakes.
    controller.SetActive(true);

    scene = &engine.CreateObject("DeathScene").AddComponent<DeathSceneController>();
    engine.Step();
  }
  ~CutScenes() override { fs::remove_all(dir); }

  // The name given here is the key for DisplayPanel and PanelIsOpen. The object stays inactive,
  // and so closed, while the caller adds its components.
  engine::SceneObject& Panel(const char* name) {
    engine::SceneObject& o = engine.CreateObject(name, &root->GetTransform(), false);
    o.AddComponent<engine::Panel>();
    return o;
  }
  void MakeCurtain() {
    engine::SceneObject& panel = engine.CreateObject("FadePanel", &root->GetTransform(), true);
    panel.AddComponent<engine::Panel>();
    engine::SceneObject& overlay = engine.CreateObject("Overlay", &panel.GetTransform(), false);
    auto& sprite = overlay.AddComponent<engine::UISprite>();
    auto& tween = overlay.AddComponent<engine::TweenAlpha>();
    tween.SetFrom(0);
    tween.SetTo(1);
    tween.SetDuration(kFadeSeconds);
    tween.SetEnabled(false);
    fade = &panel.AddComponent<FullScreenFade>();
    fade->m_AlphaTweener = &tween;
    fade->m_TargetSprite = &sprite;
    // This handler is how the curtain learns that a tween is done; without it FadeComplete would
    // not be called and whatever waits for black would hang.
    tween.AddOnFinished(engine::UIHandler(fade, "FadeComplete"));
    overlay.SetActive(true);
  }

  // Relies on allCues being in the order of the enum; CuesPlayedOver makes the same conversion the
  // other way.
  AudioCue& Cue(AudioCueName name) { return *audio->allCues[size_t(name)]; }
  bool Open(const char* panel) const { return ui->PanelIsOpen(panel); }
  // The cues that start playing in the next frames, in order.
  std::vector<AudioCueName> CuesPlayedOver(int frames) {
    std::vector<AudioCueName> played;
    for (int i = 0; i < frames; ++i) {
      // Lowering the flags first turns a lasting state into an event: a cue still sounding from an
      // earlier frame is not listed again. Cues that start in the same frame come out in enum
      // order, not in call order.
      for (auto& cue : audio->allCues) cue->_isPlaying = false;
      engine.Step();
      for (size_t c = 0; c < audio->allCues.size(); ++c)
        if (audio->allCues[c]->_isPlaying) played.push_back(AudioCueName(c));
    }
    return played;
  }
  // Tests the condition before each step and once after the last, so it takes no step when the
  // condition already holds and still succeeds if the final frame fulfils it. The default of 600
  // frames is 10 s.
  bool StepUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) engine.Step();
    return done();
  }
  // The death step's work in the black: the death panel and the tap catcher.
  void StartDeathSequence() {
    // The picture is a child of this panel, so both must be active before its clip can run.
    ui->DisplayPanel("DeathAnimPanel", true);
    picture->SetActive(true);
    scene->Play();
  }
  void TapNextFrame() {
    // Scheduled for the current frame count: the next step sees the finger go down and the one
    // after sees it come up, so a caller needs two steps for a whole tap.
    input->Tap(engine::ScriptedInput::AtFrame(int64_t(engine::Time::FrameCount())),
               engine::Vector2(2, 2));
  }

  fs::path dir;
  engine::Engine engine;
  User* user = nullptr;
  AudioManager* audio = nullptr;
  engine::ScriptedInput* input = nullptr;
  engine::SceneObject* root = nullptr;
  UIController* ui = nullptr;
  FullScreenFade* fade = nullptr;
  engine::SceneObject* picture = nullptr;
  DeathAnim* pictureAnim = nullptr;
  KnockCallbacks* knock = nullptr;
  DeathAnimClicker* clicker = nullptr;
  CrackEffect* crack = nullptr;
  engine::TweenAlpha* crackTween = nullptr;
  DeathSceneController* scene = nullptr;
};

// Runs the chain twice, because the token alone decides the last panel: the first round must end
// at GameOverPanel, the second at WheelOfFortune.
TEST_F(CutScenes, ThePictureHandsOverToTheKnockWhoseEndOpensTheNextPanel) {
  for (bool tokens : {false, true}) {
    SCOPED_TRACE(tokens ? "with a wheel token" : "with no wheel token");
    if (tokens) user->CollectWheelOfFortuneToken();
    // The first round leaves this panel open; unless it is closed, the second round could not show
    // that it stays shut.
    ui->DisplayPanel("GameOverPanel", false);
    StartDeathSequence();
    EXPECT_TRUE(Open("DeathAnimClicker"));
    // The cart clip: the crash and the scream, then the hand-over behind a black fade.
    std::vector<AudioCueName> cues = CuesPlayedOver(30);
    // Sorted because the test asks which cues the crash plays, not in which frame each starts. The
    // expected pair must therefore be written in enum order.
    std::sort(cues.begin(), cues.end());
    EXPECT_EQ(cues,
              (std::vector<AudioCueName>{AudioCueName::speak_death_flying, AudioCueName::wheelie}))
        << "the crash plays two cues";
    ASSERT_TRUE(StepUntil([&] { return Open("DeathKnocker"); }));
    EXPECT_FALSE(Open("DeathAnimPanel"));
    EXPECT_FALSE(picture->ActiveSelf());
    EXPECT_TRUE(knock->m_AnimActive);
    // The death knock speaks its line, pauses and ends behind the curtain.
    const float line = Cue(AudioCueName::speak_death_knocking).GetLength();
    // The limit follows the clip's own length, plus 3 s for the pause and the fade, so a longer
    // recording does not break the test. A line of 2 s would give (2 + 3) * 60 = 300 frames.
    ASSERT_TRUE(StepUntil([&] { return Open(tokens ? "WheelOfFortune" : "GameOverPanel"); },
                          int((line + 3) * 60)));
    EXPECT_FALSE(Open(tokens ? "GameOverPanel" : "WheelOfFortune"));
    for (const char* closed : {"DeathKnocker", "DeathAnimPanel", "DeathAnimClicker"})
      EXPECT_FALSE(Open(closed)) << closed;
    EXPECT_TRUE(DeathSequenceGuard::Ended());
    engine.Step();
    // The curtain must be idle before the next round, or a fade left over from this one would run
    // into the new hand-over.
    ASSERT_TRUE(StepUntil([&] { return !fade->FadeInProgress(); }));
    ui->DisplayPanel("WheelOfFortune", false);
  }
}

TEST_F(CutScenes, ATapOnTheCatcherEndsTheSequenceOnceAtAnyMoment) {
  // The moment of the tap, in frames after the death step, and what else runs with it.
  struct Case {
    const char* name;
    // Above 0, the number of frames to step. At 0 the moment is found by a condition instead, and
    // withKnockTap chooses which.
    int frame;
    bool withKnockTap;  // the same tap also reaches the knock's own tap test
  };
  const std::vector<Case> cases = {
      {"during the picture", 20, false},
      {"while the hand-over fade is pending", 0, false},
      {"during the knock, with its own tap test", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartDeathSequence();
    if (c.frame > 0) {
      for (int i = 0; i < c.frame; ++i) engine.Step();
    } else if (!c.withKnockTap) {
      ASSERT_TRUE(StepUntil([&] { return fade->FadeInProgress(); }));  // the hand-over's fade
    } else {
      // A line length above zero shows that the knock is already speaking. An earlier tap would
      // test the case where the line is never begun.
      ASSERT_TRUE(StepUntil([&] { return knock->m_AnimActive && knock->_speakLength > 0; }));
      TapNextFrame();
      engine.Step();  // the tap goes down
      engine.Step();  // and up: the knock ends behind a fade
      EXPECT_FALSE(knock->m_AnimActive);
      EXPECT_TRUE(fade->FadeInProgress());
    }
    // Called directly in place of a real tap on the catcher. In the third case the knock is
    // already ending behind its fade, so this call must finish the sequence and leave that fade
    // nothing to open.
    clicker->ClickedOn();
    EXPECT_TRUE(Open("GameOverPanel"));
    EXPECT_FALSE(Open("DeathAnimPanel"));
    EXPECT_FALSE(Open("DeathAnimClicker"));
    // The player moves on; nothing pending may end the sequence a second time.
    ui->DisplayPanel("GameOverPanel", false);
    // 240 frames are 4 s, many times the length of a fade, so a hand-over or an ending still
    // pending would have shown itself by then.
    for (int i = 0; i < 240; ++i) engine.Step();
    EXPECT_FALSE(Open("GameOverPanel")) << "ended twice";
    EXPECT_FALSE(Open("DeathKnocker")) << "the hand-over ran after the end";
    EXPECT_FALSE(fade->FadeInProgress());
    picture->SetActive(false);
  }
}

TEST_F(CutScenes, TheVoiceFollowsTheCharacter) {
  for (int c = 0; c <= int(CharacterEnum::new_char); ++c) {
    // These numbers are positions in the enum. A character inserted before them shifts the
    // positions, and a new female one has to be added here.
    const bool female = c == 2 || c == 5 || c == 7;
    EXPECT_EQ(KnockCallbacks::IsMale(CharacterEnum(c)), !female) << c;
  }
  struct Case {
    const char* character;
    AudioCueName line;
    AudioCueName scream;
  };
  for (const Case& c :
       {Case{"ninja", AudioCueName::speak_death_knocking_pelkline,
             AudioCueName::speak_death_flying_pelkline},
        Case{"snoop", AudioCueName::speak_death_knocking, AudioCueName::speak_death_flying}}) {
    SCOPED_TRACE(c.character);
    User::CharacterRewardPackage package;
    package.Character = c.character;
    user->SetActiveCharacter(package);
    ui->DisplayPanel("DeathAnimPanel", true);
    picture->SetActive(true);
    // Showing the picture may already have started a cue. With the flags down and no frame
    // stepped, a raised flag can come only from PlayWooah.
    for (auto& cue : audio->allCues) cue->_isPlaying = false;
    pictureAnim->PlayWooah();
    EXPECT_TRUE(Cue(c.scream)._isPlaying);
    picture->SetActive(false);
    ui->DisplayPanel("DeathAnimPanel", false);
    ui->DisplayPanel("DeathKnocker", true);
    // The list must hold exactly one entry, so the other character's line fails the test, and so
    // does a second start of the right one.
    EXPECT_EQ(CuesPlayedOver(2), std::vector<AudioCueName>{c.line});
    ui->DisplayPanel("DeathKnocker", false);
  }
}

// Neither case finds a picture. The callback must still run before LoadCharacterTexture returns,
// and no texture may be left from an earlier character.
TEST_F(CutScenes, TheKnockPictureComesFromTheCharactersName) {
  bool called = false;
  KnockCallbacks::LoadCharacterTexture(CharacterEnum::indy_pelk, [&] { called = true; });
  EXPECT_TRUE(called) << "the callback runs at once, also without a picture";
  EXPECT_FALSE(KnockCallbacks::KnockCharacterTexture()) << "none ships for indy_pelk";
  called = false;
  KnockCallbacks::LoadCharacterTexture(CharacterEnum(99), [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_FALSE(KnockCallbacks::KnockCharacterTexture());
}

TEST_F(CutScenes, TheCrackShowsOnTheInactivePanelAndHides) {
  ASSERT_FALSE(CrackEffect::Instance()) << "an overlay inactive at load never registers";
  // Instance() is empty here, so Trigger has to find the overlay another way, show it and enable
  // its tween. m_AlphaTween is filled on this path and cannot be counted on earlier.
  CrackEffect::Trigger();
  EXPECT_TRUE(crack->Owner().ActiveSelf());
  EXPECT_TRUE(crackTween->Enabled());
  EXPECT_EQ(crack->m_AlphaTween.Get(), crackTween) << "fetched at use";
  crack->Hide();
  EXPECT_FALSE(crack->Owner().ActiveSelf());
}

// The death scene's own timeline, with its object activated.
class DeathTimeline : public CutScenes {
 protected:
  DeathTimeline() {
    character = &engine.CreateObject("Character").AddComponent<CharacterController>();
    // The length fixes the later moments: a voice that begins at 1.334 s ends at 1.334 + 1.5 =
    // 2.834 s, when the mouth closes, and the ending follows 1 s later at 3.834 s.
    voiceClip = engine::AudioClip::Make("voice", 1.5f);
    voice.m_AudioSourceGroup = Cue(AudioCueName::knock).m_AudioSourceGroup;
    Sample sample;
    sample.m_File = voiceClip.get();
    voice.m_Samples = {sample};
    character->p_soundKnocking = &voice;
    character->p_soundKnock = &Cue(AudioCueName::knock);
    scene->character = character;
    scene->p_knockDelay = 2;
    mouth = engine::Ref<engine::SceneObject>(&engine.CreateObject("Mouth"));
    still = engine::Ref<engine::SceneObject>(&engine.CreateObject("Still", nullptr, false));
    scene->p_mouthAnimation = mouth;
    scene->p_mouthStill = still;
    scene->Play();
  }
  // Runs the timeline and notes when the voice, the knocks, the mouth and the ending come.
  void Run(float seconds) {
    scene->Owner().SetActive(true);
    const int frames = int(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      voice._isPlaying = false;
      Cue(AudioCueName::knock)._isPlaying = false;
      engine.Step();
      // Read after the step, so an event carries the time of the frame that reached it, up to one
      // frame past its mark.
      const float t = scene->p_time;
      if (voice._isPlaying) voiceAt.push_back(t);
      if (Cue(AudioCueName::knock)._isPlaying) knocksAt.push_back(t);
      // The reference is tested first because End destroys the mouth while this loop may still be
      // running. A value of -1 means not seen yet, so the first moment is kept.
      if (mouthAt < 0 && mouth && !mouth->ActiveSelf()) {
        mouthAt = t;
        stillShown = still && still->ActiveSelf();
      }
      if (endAt < 0 && scene->m_EndBegun) endAt = t;
    }
  }

  CharacterController* character = nullptr;
  // Declared before voice, whose sample holds a bare pointer to it, so that it is destroyed after
  // it.
  std::unique_ptr<engine::AudioClip> voiceClip;
  AudioCue voice;
  engine::Ref<engine::SceneObject> mouth;
  engine::Ref<engine::SceneObject> still;
  std::vector<float> voiceAt, knocksAt;
  float mouthAt = -1, endAt = -1;
  bool stillShown = false;
};

TEST_F(DeathTimeline, TheVoiceTheKnocksTheMouthAndTheEndingComeOnTime) {
  Run(4.5f);
  // Each moment comes in the frame that reaches it.
  const float frame = 1.0f / 60 + 1e-4f;
  ASSERT_EQ(voiceAt.size(), 1u);
  EXPECT_NEAR(voiceAt[0], 1.334f, frame);
  ASSERT_EQ(knocksAt.size(), 3u);
  // The first knock comes at p_knockDelay, the others 0.1466 s apart: 2, 2.1466 and 2.2932.
  EXPECT_NEAR(knocksAt[0], 2, frame);
  EXPECT_NEAR(knocksAt[1], 2.1466f, frame);
  EXPECT_NEAR(knocksAt[2], 2.2932f, frame);
  EXPECT_NEAR(mouthAt, 2.834f, frame);
  EXPECT_TRUE(stillShown) << "the closed mouth replaces the talking one";
  EXPECT_NEAR(endAt, 3.834f, frame);
  // The ending: black, then End destroys the scene's objects and opens the next panel.
  EXPECT_FALSE(mouth) << "destroyed by End";
  // End also rewinds the clock and switches the object off, which is why Run notes the times as
  // they pass.
  EXPECT_EQ(scene->p_time, 0);
  EXPECT_FALSE(scene->Owner().ActiveSelf());
  EXPECT_TRUE(Open("GameOverPanel"));
  EXPECT_FALSE(Open("DeathAnimClicker"));
}

TEST_F(DeathTimeline, AnEnergyDeathWaitsFiveSecondsAndASkipEndsOnce) {
  scene->deathType = DeathType::energy;
  Run(4.9f);
  EXPECT_LT(endAt, 0);
  EXPECT_TRUE(voiceAt.empty()) << "an energy death only waits";
  // Goes on from the first run without a rewind: 4.9 + 0.2 = 5.1 s, just across the mark of five
  // seconds.
  Run(0.2f);
  EXPECT_GT(endAt, 5);
  // The flag rises when the fade to the ending starts and falls once End has run.
  ASSERT_TRUE(StepUntil([&] { return !scene->m_EndBegun; })) << "End ran";
  EXPECT_TRUE(Open("GameOverPanel"));

  // A skip starts the ending once, also when asked twice.
  scene->Owner().SetActive(true);
  scene->Play();
  scene->deathType = DeathType::obstacle;
  ui->DisplayPanel("GameOverPanel", false);
  // The first call raises m_EndBegun; the second must find it raised and start no further fade.
  scene->Skipped();
  scene->Skipped();
  EXPECT_TRUE(scene->m_EndBegun);
  ASSERT_TRUE(StepUntil([&] { return Open("GameOverPanel"); }));
  EXPECT_FALSE(scene->m_EndBegun);
  ui->DisplayPanel("GameOverPanel", false);
  for (int i = 0; i < 60; ++i) engine.Step();
  EXPECT_FALSE(Open("GameOverPanel")) << "one ending";
}

}  // namespace
