/*
 * Checks how AudioSource moves through its clip as the engine steps, and how play, pause, stop,
 * delay, looping and switching off affect that. A test makes a source with NewSource, starts it,
 * runs a known number of frames and compares Time with that number times kFrame. The clips carry a
 * length and no samples, since position is what matters here. The last test covers the field names
 * and class registration that content files rely on.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioService.h"
#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

// Seconds of audio time the tests expect from one engine step.
constexpr float kFrame = 1.0f / 60.0f;

class AudioTest : public EngineTest {
 protected:
  // The fixture owns the clip and the source holds a Ref to it. The source is returned without a
  // call to Play, so a test can set it up first.
  AudioSource& NewSource(float length, bool loop = false) {
    clips.push_back(AudioClip::Make("clip", length));
    auto& source = engine.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(Ref<AudioClip>(*clips.back()));
    source.SetLoop(loop);
    return source;
  }
  // Frames run until the source stops, up to a limit.
  int FramesUntilStopped(AudioSource& source, int limit = 1000) {
    int frames = 0;
    while (source.IsPlaying() && frames < limit) {
      engine.Step();
      ++frames;
    }
    return frames;
  }

  std::vector<std::unique_ptr<AudioClip>> clips;
};

struct OneShotCase {
  float length;
  float pitch;
  // Steps until the source stops: length / pitch * 60, rounded up. Half pitch doubles 60 to 120,
  // and 0.01 s is 0.6 of a frame, so it takes 1.
  int frames;
};

class OneShotTest : public AudioTest, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(OneShotTest, StopsOnceItsLengthHasPlayedAtItsPitch) {
  AudioSource& source = NewSource(GetParam().length);
  source.SetPitch(GetParam().pitch);
  source.Play();
  Steps(GetParam().frames / 2);
  // Time counts seconds of the clip, not of the clock: 15 frames at pitch 2 read 0.5. The halving
  // is integer division, so the one-frame case takes no steps here and reads 0.
  EXPECT_NEAR(source.Time(), GetParam().frames / 2 * kFrame * GetParam().pitch, 1e-4);
  EXPECT_EQ(FramesUntilStopped(source) + GetParam().frames / 2, GetParam().frames);
  EXPECT_FALSE(source.IsPlaying());
  // A source that reaches its end rewinds as well as stopping.
  EXPECT_EQ(source.Time(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, OneShotTest,
                         ::testing::Values(OneShotCase{1, 1, 60}, OneShotCase{1, 2, 30},
                                           OneShotCase{0.5f, 1, 30}, OneShotCase{1, 0.5f, 120},
                                           OneShotCase{0.01f, 1, 1}));

TEST_F(AudioTest, StartedDuringAFrameReadsZeroUntilTheNextFrame) {
  struct Starter : Behaviour {
    AudioSource* source = nullptr;
    std::vector<float> seen;
    void Update() override {
      // Frames count from 0, so this is the third Update and its reading lands in seen[2]. The
      // play call comes before the reading, which shows that a start within a frame does not pick
      // up that frame's time.
      if (Time::FrameCount() == 2) source->Play();
      seen.push_back(source->Time());
    }
  };
  AudioSource& source = NewSource(1);
  auto& starter = engine.CreateObject("starter").AddComponent<Starter>();
  // Must be set before the first step, because Update reads the source on every frame.
  starter.source = &source;
  Steps(5);
  ASSERT_EQ(starter.seen.size(), 5u);
  EXPECT_EQ(starter.seen[2], 0);
  EXPECT_NEAR(starter.seen[3], kFrame, 1e-6);
  EXPECT_NEAR(starter.seen[4], 2 * kFrame, 1e-6);
}

TEST_F(AudioTest, PauseKeepsThePositionAndUnPauseResumes) {
  AudioSource& source = NewSource(1);
  source.Play();
  Steps(10);
  source.Pause();
  // A paused source does not count as playing, which sets it apart from one that is switched off.
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  Steps(10);
  EXPECT_NEAR(source.Time(), 10 * kFrame, 1e-5);
  source.UnPause();
  EXPECT_TRUE(source.IsPlaying());
  Steps(5);
  EXPECT_NEAR(source.Time(), 15 * kFrame, 1e-5);
}

TEST_F(AudioTest, TimeScaleZeroDoesNotStopAudio) {
  // Audio runs on real time: with game time frozen, 30 frames still move the source by half a
  // second.
  Time::SetTimeScale(0);
  AudioSource& source = NewSource(1);
  source.Play();
  Steps(30);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.5f, 1e-5);
  EXPECT_EQ(FramesUntilStopped(source), 30);
}

TEST_F(AudioTest, LoopingClipWraps) {
  AudioSource& source = NewSource(0.5f, true);
  source.Play();
  Steps(30);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0, 1e-5);
  Steps(15);
  EXPECT_NEAR(source.Time(), 0.25f, 1e-5);
  // 600 frames are 10 seconds, or 20 whole rounds of the clip, so the position comes back to 0.25.
  // The wider tolerance leaves room for rounding that adds up over the run.
  Steps(60 * 10);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 0.25f, 1e-3);
}

TEST_F(AudioTest, PlayRestartsAndStopRewinds) {
  AudioSource& source = NewSource(1);
  source.Play();
  Steps(20);
  source.Play();
  EXPECT_EQ(source.Time(), 0);
  Steps(5);
  EXPECT_NEAR(source.Time(), 5 * kFrame, 1e-5);
  // The restart threw away the first 20 frames: 5 already run plus 55 make the full 60.
  EXPECT_EQ(FramesUntilStopped(source), 55);

  source.Play();
  Steps(5);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0);
  Steps(5);
  EXPECT_EQ(source.Time(), 0);
}

TEST_F(AudioTest, PlayDelayedWaitsInRealTime) {
  Time::SetTimeScale(0);
  AudioSource& source = NewSource(1);
  source.PlayDelayed(0.25f);
  // Waiting counts as playing, although the position stays at 0 until the delay is over.
  EXPECT_TRUE(source.IsPlaying());
  // 0.25 s is 15 frames, so the clip begins to move with the step after these.
  Steps(15);
  EXPECT_NEAR(source.Time(), 0, 1e-5);
  Steps(5);
  EXPECT_NEAR(source.Time(), 5 * kFrame, 1e-5);
}

TEST_F(AudioTest, SwitchedOffSourcesKeepTheirPlaceWithoutMovingOn) {
  AudioSource& onObject = NewSource(1);
  AudioSource& component = NewSource(1);
  onObject.Play();
  component.Play();
  Steps(10);
  // Two ways to switch a source off, through its object or the component alone, must both hold the
  // position.
  onObject.Owner().SetActive(false);
  component.SetEnabled(false);
  Steps(10);
  // The ten frames spent switched off do not count: 10 before and 10 after make 20 at the end.
  EXPECT_NEAR(onObject.Time(), 10 * kFrame, 1e-5);
  EXPECT_NEAR(component.Time(), 10 * kFrame, 1e-5);
  EXPECT_TRUE(onObject.IsPlaying());
  onObject.Owner().SetActive(true);
  component.SetEnabled(true);
  Steps(10);
  EXPECT_NEAR(onObject.Time(), 20 * kFrame, 1e-5);
  EXPECT_NEAR(component.Time(), 20 * kFrame, 1e-5);
}

TEST_F(AudioTest, SourcesOnOneObjectPlayIndependently) {
  clips.push_back(AudioClip::Make("a", 1));
  auto& object = engine.CreateObject("speakers");
  auto& first = object.AddComponent<AudioSource>();
  auto& second = object.AddComponent<AudioSource>();
  // Both sources share one clip, which shows that the position belongs to the source.
  first.SetClip(Ref<AudioClip>(*clips.back()));
  second.SetClip(Ref<AudioClip>(*clips.back()));
  first.Play();
  Steps(10);
  second.Play();
  Steps(10);
  EXPECT_NEAR(first.Time(), 20 * kFrame, 1e-5);
  EXPECT_NEAR(second.Time(), 10 * kFrame, 1e-5);
  EXPECT_EQ(engine.Service<AudioService>().Sources().size(), 2u);
}

TEST_F(AudioTest, PlayOnAwakePlaysAtTheFirstEnableOnly) {
  clips.push_back(AudioClip::Make("music", 10));
  // Created inactive, so the clip can be set before the first enable. Nothing here turns
  // play-on-awake on, so the test relies on it being the default.
  auto& object = engine.CreateObject("music", nullptr, false);
  auto& source = object.AddComponent<AudioSource>();
  source.SetClip(Ref<AudioClip>(*clips.back()));
  EXPECT_FALSE(source.IsPlaying());
  object.SetActive(true);
  // Playing begins within SetActive, with no step needed.
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, MissingClipWarnsAndStaysStopped) {
  AudioSource& source = NewSource(1);
  source.Play();
  Steps(3);
  // Taking the clip away stops a playing source at once and without a warning; the one warning
  // counted below comes from the Play call after it.
  source.SetClip(nullptr);
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(CountLines(LogType::Warning, "no clip"), 1);

  // A clip that goes away stops its source at the next frame.
  AudioSource& other = NewSource(1);
  other.Play();
  // Destroys the clip while the source still refers to it. It is the last in the list because
  // NewSource has just added it.
  clips.back().reset();
  engine.Step();
  EXPECT_FALSE(other.IsPlaying());
}

TEST_F(AudioTest, VolumeIsClampedAndAppliesAtOnce) {
  AudioSource& source = NewSource(1);
  source.Play();
  engine.Step();
  source.SetVolume(0.25f);
  EXPECT_EQ(source.Volume(), 0.25f);
  source.SetVolume(3);
  EXPECT_EQ(source.Volume(), 1);
  source.SetVolume(-1);
  EXPECT_EQ(source.Volume(), 0);
  source.SetMute(true);
  engine.Step();
  EXPECT_TRUE(source.IsPlaying());  // muted sources still move on
  EXPECT_NEAR(source.Time(), 2 * kFrame, 1e-5);
}

// Lists field names as a content file would see them.
struct NameVisitor : FieldVisitor {
  std::vector<std::string> names;
  // Names are kept in the order they are visited. They are copied into strings, since a view might
  // not outlive the call.
  void Add(std::string_view n) { names.emplace_back(n); }
  void Value(std::string_view n, bool&) override { Add(n); }
  void Value(std::string_view n, int64_t&) override { Add(n); }
  void Value(std::string_view n, double&) override { Add(n); }
  void Value(std::string_view n, float&) override { Add(n); }
  void Value(std::string_view n, std::string&) override { Add(n); }
  void Value(std::string_view n, Vector2&) override { Add(n); }
  void Value(std::string_view n, Vector3&) override { Add(n); }
  void Value(std::string_view n, Vector4&) override { Add(n); }
  void Value(std::string_view n, Quaternion&) override { Add(n); }
  void Value(std::string_view n, Color&) override { Add(n); }
  void Value(std::string_view n, Rect&) override { Add(n); }
  void Value(std::string_view n, AnimationCurve&) override { Add(n); }
  void EnumValue(std::string_view n, int64_t&, const EnumInfo&) override { Add(n); }
  void Reference(std::string_view n, const RefField&) override { Add(n); }
  void BeginRecord(std::string_view n) override { Add(n); }
  void EndRecord() override {}
  size_t BeginArray(std::string_view n, size_t size) override {
    Add(n);
    return size;
  }
  void EndArray() override {}
};

TEST_F(AudioTest, ContentFieldsAndRegistration) {
  AudioSource& source = NewSource(1);
  NameVisitor sourceFields, clipFields;
  source.Fields(sourceFields);
  clips.back()->Fields(clipFields);
  // The whole list is compared, so a field renamed, moved, added or removed fails here.
  EXPECT_EQ(sourceFields.names, (std::vector<std::string>{"m_Clip", "m_Volume", "m_Pitch", "m_Loop",
                                                          "m_Mute", "m_PlayOnAwake"}));
  EXPECT_EQ(clipFields.names, (std::vector<std::string>{"m_Name", "m_Length"}));
  EXPECT_NE(ClassRegistry::Find("AudioSource"), nullptr);
  EXPECT_NE(ClassRegistry::Find("AudioClip"), nullptr);
}

}  // namespace
}  // namespace engine::testing
