/*
 * Runs a real AudioManager inside a test engine and checks which clip lands on which channel, at
 * what pitch and volume, and in which frame. A test first describes groups, cues and clips, then
 * calls Start, which hands them to the manager and steps one frame; until then a cue has no
 * channel to play on. Sounds are read from the channels in each group's m_Sources, music from the
 * manager's two music sources. The rest of the game is replaced by AudioHooks lambdas for
 * language, music volume, victory pose and bundle loading. Fades, clip ends and waits advance only
 * as the test steps frames.
 */
#include "game/foundation/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/gameplay/level/LevelData.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::AudioClip;
using engine::LogType;
using engine::Ref;

// Groups, cues and clips sit behind unique_ptr, so the references handed to tests and the pointers
// given to the manager stay valid while the vectors grow.
class AudioTest : public engine::testing::EngineTest {
 protected:
  // A clip made in code, kept alive by the test.
  Ref<AudioClip> Clip(const std::string& name, float seconds = 1) {
    clips.push_back(AudioClip::Make(name, seconds));
    return clips.back().get();
  }
  // The group joins groupList at once, so the list follows the order of the calls. Zero channels
  // is a valid setup and gives a group that cannot play.
  AudioSourceGroup& Group(int channels, bool interruptible) {
    groups.push_back(std::make_unique<AudioSourceGroup>());
    groups.back()->m_MaxSimultaneousSounds = channels;
    groups.back()->m_SoundsAreInterruptible = interruptible;
    groupList.m_AudioSourceGroups.push_back(groups.back().get());
    return *groups.back();
  }
  // The order of the calls numbers the cues: Start appends them in this order, so the first cue
  // made answers to AudioCueName(0).
  AudioCue& Cue(AudioSourceGroup& group, std::vector<Sample> samples) {
    cues.push_back(std::make_unique<AudioCue>());
    cues.back()->m_AudioSourceGroup = &group;
    cues.back()->m_Samples = std::move(samples);
    return *cues.back();
  }
  // Pitch is drawn between the two bounds. The default bounds are both 1, which keeps chance out
  // of tests that aren't about pitch.
  static Sample File(Ref<AudioClip> clip, float minPitch = 1, float maxPitch = 1) {
    Sample s;
    s.m_File = clip;
    s.m_MinPitch = minPitch;
    s.m_MaxPitch = maxPitch;
    return s;
  }
  // A started manager over the groups and cues made so far (the shipped table
  // when none were made).
  AudioManager& Start() {
    // Created inactive so that the manager wakes at SetActive, when its groups and cues are
    // already in place; waking earlier, it would set itself up without them.
    engine::SceneObject& o = engine.CreateObject("Audio", nullptr, false);
    manager = &o.AddComponent<AudioManager>();
    if (!groups.empty()) manager->allGroups = &groupList;
    for (auto& c : cues) manager->allCues.push_back(c.get());
    o.SetActive(true);
    engine.Step();
    return *manager;
  }
  // The seconds of game time stepped at 60 frames a second.
  void Seconds(float seconds) { Steps(int(std::lround(seconds * 60))); }

  std::vector<std::unique_ptr<AudioClip>> clips;
  std::vector<std::unique_ptr<AudioSourceGroup>> groups;
  std::vector<std::unique_ptr<AudioCue>> cues;
  // Passed to the manager by address, and to both managers in the duplicate test, which makes its
  // groups and their channels shared state.
  AudioSourceGroups groupList;
  AudioManager* manager = nullptr;
};

TEST_F(AudioTest, TheShippedTableLoadsEveryClipAndEveryLevelHasItsTrack) {
  AudioManager& m = Start();
  ASSERT_EQ(m.allCues.size(), 58u);
  // Clips named by file are looked up here. Afterwards a sample may lack a file name, but one that
  // has a name must also have its clip.
  m.AndroidLoadFromResources();
  for (size_t i = 0; i < m.allCues.size(); ++i) {
    SCOPED_TRACE(std::string(engine::EnumName(AudioCueName(i))));
    for (const Sample& s : m.allCues[i]->m_Samples) {
      EXPECT_TRUE(s.m_FileName.empty() || s.m_File);
      for (const auto& clip : s.m_FileLang) EXPECT_TRUE(clip && clip->Length() > 0);
    }
    // GetLength gives NaN for a cue without a usable clip, and NaN > 0 is false, so this line also
    // catches an empty cue.
    EXPECT_GT(m.allCues[i]->GetLength(), 0);
  }
  std::vector<std::string> tracks{"Menu"};
  auto levels = engine::Resources::Load<SceneGroup>("Levels/SceneGroup");
  ASSERT_TRUE(levels);
  for (const Scene& scene : levels->m_scenes)
    if (!scene.m_musicName.empty()) tracks.push_back(scene.m_musicName);
  for (const std::string& track : tracks)
    EXPECT_TRUE(engine::Resources::Load<AudioClip>("Music/" + track)) << track;
  EXPECT_EQ(CountLines(LogType::Error), 0);

  // Every channel of every group was made, then the two music channels.
  size_t channels = 0;
  for (const auto& g : m.allGroups->m_AudioSourceGroups) channels += g->m_Sources.size();
  // The total equals the group channels alone, so the music sources add nothing to this list.
  EXPECT_EQ(m.m_AllAudioSources.size(), channels);
  EXPECT_TRUE(m.m_MusicSourceOne->Loop());
}

// A second manager (one in a later scene) is refused by the singleton rule and leaves the
// shared groups alone: once its scene goes, the kept manager's cues still play.
TEST_F(AudioTest, ADuplicateLeavesTheSharedChannelsAlone) {
  AudioSourceGroup& g = Group(2, false);
  AudioCue& cue = Cue(g, {File(Clip("coin", 1))});
  AudioManager& kept = Start();
  // A copy of the references, so the later comparison tests that these are the same channels and
  // not merely as many.
  const std::vector<Ref<engine::AudioSource>> channels = g.m_Sources;
  ASSERT_EQ(channels.size(), 2u);

  engine::SceneObject& other = engine.CreateObject("Audio again", nullptr, false);
  AudioManager& duplicate = other.AddComponent<AudioManager>();
  // The duplicate gets the same group list and cue as the kept manager. Had it built channels on
  // waking, m_Sources would differ from the copy taken above.
  duplicate.allGroups = &groupList;
  duplicate.allCues.push_back(&cue);
  other.SetActive(true);
  engine.Step();
  EXPECT_EQ(CountLines(LogType::Warning, "[Singleton]"), 1);
  EXPECT_TRUE(AudioManager::Instance().Is(&kept));
  EXPECT_EQ(g.m_Sources, channels);

  // Removing the duplicate must not take the channels along: the cue still returns its clip
  // length, 1 second, and plays on channel 0.
  engine.Destroy(other);
  engine.Step();
  EXPECT_FLOAT_EQ(cue.Play(false, false), 1);
  EXPECT_TRUE(g.m_Sources[0]->IsPlaying());
}

TEST_F(AudioTest, AnIncompleteTableIsRefused) {
  AudioCueTable table;
  AudioSourceGroup& g = Group(1, false);
  table.allCues = {&Cue(g, {File(Clip("a"))})};
  // A table of the wrong size is emptied as a whole instead of being used in part: one cue goes
  // in, none are left, and the error gives both counts.
  table.OnLoaded();
  EXPECT_TRUE(table.allCues.empty());
  EXPECT_EQ(CountLines(LogType::Error, "holds 1 cues, not 58"), 1);
}

TEST_F(AudioTest, CueNamesOutsideTheTableAreRefusedByName) {
  AudioSourceGroup& g = Group(1, false);
  // With one cue loaded, 0 is the only valid name. So 1 is refused although the enum knows it as
  // boat_incoming: the limit is the loaded table, not the enum. Values without an enum name, 59
  // and -1, are logged as numbers.
  Cue(g, {File(Clip("a"))});
  AudioManager& m = Start();
  for (auto [value, text] :
       {std::pair{58, "__SIZE__"}, {59, "59"}, {-1, "-1"}, {1, "boat_incoming"}}) {
    m.PlayCue(AudioCueName(value), false);
    EXPECT_EQ(CountLines(LogType::Error, std::string("Invalid audio cue: ") + text), 1) << text;
    // Comes after the count, so nothing is claimed about what it logs; it has to return without
    // harm.
    m.CutCue(AudioCueName(value));
  }
  // An empty reference must be ignored too, and cue 0 must still play after all the refused calls.
  m.PlayCue(Ref<AudioCue>(), true);
  EXPECT_FALSE(std::isnan(cues[0]->Play(false, false)));
}

// Play returns the clip length in seconds, or NaN when no sound was started. NaN equals nothing,
// itself included, hence isnan throughout.
TEST_F(AudioTest, PlayingAnswersNaNWhenNothingCanPlay) {
  AudioSourceGroup& none = Group(0, true);
  AudioSourceGroup& one = Group(1, false);
  AudioCue& noChannels = Cue(none, {File(Clip("a"))});
  AudioCue& noSamples = Cue(one, {});
  AudioCue& busy = Cue(one, {File(Clip("b", 5))});
  AudioCue& noClip = Cue(one, {Sample{}});
  EXPECT_TRUE(std::isnan(busy.Play(false, false)));  // before the manager starts
  Start();
  // The group is interruptible, but with zero channels there is none to take over.
  EXPECT_TRUE(std::isnan(noChannels.Play(false, false)));
  EXPECT_TRUE(std::isnan(noSamples.Play(false, false)));
  EXPECT_TRUE(std::isnan(noSamples.GetLength()));
  EXPECT_TRUE(std::isnan(noClip.GetLength()));
  EXPECT_FLOAT_EQ(busy.Play(false, false), 5);
  // The group isn't interruptible, so a second request cannot push out the first while its five
  // seconds run.
  EXPECT_TRUE(std::isnan(busy.Play(false, false)));  // the one channel is busy

  // A one-shot leaves the flag set: a looping request waits for a cut.
  busy.Stop();
  EXPECT_FLOAT_EQ(busy.Play(false, false), 5);
  // Six seconds outlast the five-second clip, so the channel is idle again and the refusal below
  // comes from the cue's flag alone. Stop clears the flag, and the same looping request then
  // succeeds.
  Seconds(6);
  EXPECT_TRUE(std::isnan(busy.Play(true, false)));
  busy.Stop();
  EXPECT_FLOAT_EQ(busy.Play(true, false), 5);
}

// Ten-second clips cannot end within the few frames stepped here, so each sound after the third
// gets its channel by taking one over, not by finding one idle.
TEST_F(AudioTest, AFullInterruptibleGroupTakesTheLastChannelThatHasMoved) {
  AudioSourceGroup& g = Group(3, true);
  AudioCue& first = Cue(g, {File(Clip("first", 10))});
  AudioCue& late = Cue(g, {File(Clip("late", 10))});
  AudioCue& cut = Cue(g, {File(Clip("cut", 10))});
  Start();
  first.Play(false, false);
  first.Play(false, false);
  first.Play(false, false);
  cut.Play(false, false);  // all at position 0: channel 0
  EXPECT_EQ(g.m_Sources[0]->Clip()->Name(), "cut");
  Steps(2);
  late.Play(false, false);  // every channel has moved: the last one
  EXPECT_EQ(g.m_Sources[2]->Clip()->Name(), "late");
}

TEST_F(AudioTest, TheCoinLadderAndTheSampleDrawsFollowASeededSequence) {
  // With a single interruptible channel, each new sound replaces the last one, so m_Sources[0]
  // shows the clip and pitch of the latest play.
  AudioSourceGroup& coins = Group(1, true);
  AudioSourceGroup& fx = Group(1, true);
  AudioCue& coin = Cue(coins, {File(Clip("coin", 0.1f))});
  AudioCue& rock = Cue(fx, {File(Clip("rock_1"), 0.5f, 1.5f), File(Clip("rock_2"), 0.5f, 1.5f),
                            File(Clip("rock_3"), 0.5f, 1.5f)});
  int poses = 0;
  AudioHooks::TryVictoryPose = [&] { ++poses; };
  AudioManager& m = Start();

  std::vector<float> pitches;
  std::vector<int> poseAt;
  // No frame is stepped inside the loop, so the pitch has no time to fall back and each coin
  // climbs from the one before.
  for (int i = 1; i <= 102; ++i) {
    const int before = poses;
    m.PlayCue(&coin, true);
    pitches.push_back(coins.m_Sources[0]->Pitch());
    if (poses != before) poseAt.push_back(i);
  }
  EXPECT_FLOAT_EQ(pitches[0], 1.0f);
  EXPECT_FLOAT_EQ(pitches[1], 1.01f);
  // Index 100 is the 101st coin: a hundred float additions of 0.01 reach 1.99999905, not 2, so the
  // comparison is exact on purpose. One more step would give about 2.01, and the pitch is held at
  // 2.
  EXPECT_EQ(pitches[100], 1.99999905f);
  EXPECT_EQ(pitches[101], 2.0f);
  // The pose is tried on the first coin and again from the 101st on, so the top of the ladder
  // keeps asking for it.
  EXPECT_EQ(poseAt, (std::vector<int>{1, 101, 102}));

  // Held still at time scale 0, back at 1 a second of game time after the last coin.
  engine::Time::SetTimeScale(0);
  Seconds(2);
  EXPECT_EQ(m.m_CurrentCoinPitch, 2.0f);
  engine::Time::SetTimeScale(1);
  Seconds(1);
  // One frame more than the 60 of a full second, to carry the wait past its limit.
  Steps(1);
  EXPECT_EQ(m.m_CurrentCoinPitch, 1.0f);

  auto draws = [&] {
    // Reseeding before each run means the twelve draws repeat only if nothing left over from the
    // previous run influences them.
    engine::Random::Seed(42);
    std::vector<std::pair<std::string, float>> out;
    for (int i = 0; i < 12; ++i) {
      rock.Play(false, false);
      const auto& channel = fx.m_Sources[0];
      out.emplace_back(channel->Clip()->Name(), channel->Pitch());
    }
    return out;
  };
  const auto first = draws();
  EXPECT_EQ(draws(), first);
  std::set<std::string> names;
  for (auto& [name, pitch] : first) {
    names.insert(name);
    EXPECT_GE(pitch, 0.5f);
    EXPECT_LE(pitch, 1.5f);
  }
  // With this seed, twelve draws reach each of the three samples at least once.
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(AudioTest, VoiceLinesFollowTheLanguageAndCutsStopThem) {
  AudioSourceGroup& voice = Group(2, true);
  Sample lines;
  // The list opens with an empty reference, which the language search has to step over. pt_hello
  // stands before pt_br_hello, so the pt_br case also shows that the shorter code isn't taken for
  // the longer one.
  lines.m_FileLang = {Ref<AudioClip>(), Clip("pt_hello"), Clip("pt_br_hello"), Clip("en_hello")};
  AudioCue& hello = Cue(voice, {lines});
  Sample germanOnly;
  germanOnly.m_FileLang = {Clip("de_only")};
  AudioCue& german = Cue(voice, {germanOnly});
  Start();

  struct Case {
    LanguageEnum locale;
    const char* clip;
  } cases[] = {{LanguageEnum::pt, "pt_hello"},
               {LanguageEnum::pt_br, "pt_br_hello"},
               {LanguageEnum::en, "en_hello"},
               {LanguageEnum::de, "en_hello"}};
  for (const Case& c : cases) {
    AudioHooks::CurrentLocale = [&] { return c.locale; };
    // Channel 0 must be idle before each case, since the clip is read from there.
    hello.Stop();
    EXPECT_FALSE(std::isnan(hello.Play(false, false)));
    EXPECT_EQ(voice.m_Sources[0]->Clip()->Name(), c.clip);
    hello.Stop();  // also a line played from its per-language clip
    EXPECT_FALSE(voice.m_Sources[0]->IsPlaying());
  }
  // Only the de case lacks a clip of its own and falls back to English, so one error is logged
  // over the four cases. The language code runs straight into the text.
  EXPECT_EQ(CountLines(LogType::Error,
                       "NO LOCALIZED AUDIOCUE FOUND FOR dedefaulting to english if possible"),
            1);
  // Neither a French clip nor an English one to fall back on exists in this sample, so nothing
  // plays.
  AudioHooks::CurrentLocale = [] { return LanguageEnum::fr; };
  EXPECT_TRUE(std::isnan(german.Play(false, false)));
}

TEST_F(AudioTest, StopMatchesClipsByIdentityAndSkipsPausedChannels) {
  AudioSourceGroup& g = Group(3, false);
  Ref<AudioClip> shared = Clip("shared", 5);
  AudioCue& a = Cue(g, {File(shared)});
  AudioCue& b = Cue(g, {File(shared)});
  AudioCue& other = Cue(g, {File(Clip("other", 5))});
  AudioManager& m = Start();
  a.Play(false, false);
  b.Play(false, false);
  other.Play(false, false);
  // Channel 1 holds the same clip as channel 0 but is paused. Cutting cue 0 stops channel 0,
  // leaves channel 1 paused and lets the other clip on channel 2 play on.
  g.m_Sources[1]->Pause();
  m.CutCue(AudioCueName(0));
  EXPECT_FALSE(g.m_Sources[0]->IsPlaying());
  EXPECT_TRUE(g.m_Sources[1]->IsPaused());
  EXPECT_TRUE(g.m_Sources[2]->IsPlaying());
  m.CutAllCues();
  EXPECT_FALSE(g.m_Sources[2]->IsPlaying());
  // The flag of b is cleared even though its channel was paused and not playing.
  EXPECT_FALSE(b._isPlaying);
}

TEST_F(AudioTest, MusicCrossFadesInGameTime) {
  float volume = 0.8f;
  // Captures volume by reference, so assigning to the variable later acts as moving the slider;
  // the manager learns of it through UpdateMaxVolume.
  AudioHooks::MusicVolume = [&] { return volume; };
  AudioManager& m = Start();
  Ref<AudioClip> menu = engine::Resources::Load<AudioClip>("Music/Menu");
  Ref<AudioClip> mine = engine::Resources::Load<AudioClip>("Music/mine");
  Ref<AudioClip> desert = engine::Resources::Load<AudioClip>("Music/desert");

  // An incoming track fades in on m_MusicSourceTwo. Once the fade is over it is found as
  // m_MusicSourceOne, and the second source is free for the next track.
  m.PlaySceneMusic("Menu");
  EXPECT_TRUE(m.m_CrossFadeActive);
  m.PlaySceneMusic("Menu");  // the incoming track: nothing
  engine::Time::SetTimeScale(0);
  // Twice the length of the 1.5 second fade, so a fade running in unscaled time would have ended
  // here.
  Seconds(3);
  EXPECT_TRUE(m.m_CrossFadeActive);  // holds while the game is paused
  engine::Time::SetTimeScale(1);
  // 1.6 seconds are 96 frames, a few more than the 90 that the fade takes.
  Seconds(1.6f);
  EXPECT_FALSE(m.m_CrossFadeActive);
  EXPECT_EQ(m.m_MusicSourceOne->Clip(), menu);
  EXPECT_FLOAT_EQ(m.m_MusicSourceOne->Volume(), 0.8f);
  EXPECT_FALSE(m.m_MusicSourceTwo->Clip());

  m.PlaySceneMusic("Menu");  // the playing track: nothing
  EXPECT_FALSE(m.m_CrossFadeActive);
  m.PlaySceneMusic("no_such_track");
  EXPECT_FALSE(m.m_CrossFadeActive);

  // A third track mid-fade: the incoming one becomes primary as it is.
  m.PlaySceneMusic("mine");
  // A third of the fade: a straight rise to 0.8 gives about 0.27, well within the bounds below.
  Seconds(0.5f);
  const float half = m.m_MusicSourceTwo->Volume();
  EXPECT_GT(half, 0.1f);
  EXPECT_LT(half, 0.5f);
  // Fading out starts from the level reached, not from 0.8. One frame takes off (1/60) / 1.5,
  // which is 1/90 of that level.
  m.PlaySceneMusic("desert");
  EXPECT_EQ(m.m_MusicSourceOne->Clip(), mine);
  // Its fade out has run its first step already.
  EXPECT_FLOAT_EQ(m.m_MusicSourceOne->Volume(), half - half * (1 / 60.0f) / 1.5f);
  Seconds(1.6f);
  EXPECT_EQ(m.m_MusicSourceOne->Clip(), desert);
  EXPECT_FALSE(m.m_MusicSourceTwo->IsPlaying());

  // Cut: silent and playing; the same track stays silent; the slider revives it.
  m.CutMusic();
  Seconds(1.6f);
  EXPECT_FLOAT_EQ(m.m_MusicSourceOne->Volume(), 0);
  EXPECT_TRUE(m.m_MusicSourceOne->IsPlaying());
  // The cut left desert loaded and playing at volume 0, so this asks for the current track and
  // starts no fade.
  m.PlaySceneMusic("desert");
  Seconds(1.6f);
  EXPECT_FLOAT_EQ(m.m_MusicSourceOne->Volume(), 0);
  volume = 0.3f;
  m.UpdateMaxVolume(true);
  EXPECT_FLOAT_EQ(m.m_MusicSourceOne->Volume(), 0.3f);
}

TEST_F(AudioTest, PauseAndResumeBringBackEveryPlayingSource) {
  // Paused channels count as idle, so the second sound needs a group of its own.
  AudioSourceGroup& g = Group(1, false);
  AudioSourceGroup& h = Group(1, false);
  AudioCue& a = Cue(g, {File(Clip("a", 10))});
  AudioCue& b = Cue(h, {File(Clip("b", 10))});
  engine::SceneObject& console = engine.CreateObject("Skywisp");
  // Present before Start, so that the entries looked up below can be added while the manager
  // starts.
  Skywisp& skywisp = console.AddComponent<Skywisp>();
  AudioManager& m = Start();
  ASSERT_TRUE(skywisp.m_CustomFunctions);
  std::vector<std::string> names;
  for (auto& f : *skywisp.m_CustomFunctions) names.push_back(f.m_DisplayName);
  EXPECT_NE(std::find(names.begin(), names.end(), "Pause Music"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Resume Music"), names.end());

  m.ResumeAudio();  // no pause before it: nothing
  m.PlaySceneMusic("Menu");
  a.Play(false, false);
  m.PauseAudio();
  b.Play(false, false);
  // Adds the channel of b to the two sources already held; if it replaced them, a single resume
  // would bring back b alone.
  m.PauseAudio();  // the second pause keeps the first one's sources
  // The fade to Menu has only just begun, so the track is still on the second music source.
  for (auto& s : {m.m_MusicSourceTwo, g.m_Sources[0], h.m_Sources[0]}) EXPECT_TRUE(s->IsPaused());
  const float position = g.m_Sources[0]->Time();
  Seconds(1);
  EXPECT_EQ(g.m_Sources[0]->Time(), position);
  m.ResumeAudio();
  EXPECT_TRUE(g.m_Sources[0]->IsPlaying());
  EXPECT_TRUE(h.m_Sources[0]->IsPlaying());
  EXPECT_TRUE(m.m_MusicSourceTwo->IsPlaying());
  // Emptied by the resume, so a further resume has nothing to restart.
  EXPECT_TRUE(m.m_PausedAudioSources->empty());
}

TEST_F(AudioTest, TheBundleLoaderWaitsForTheBundleManagerAndReportsProgress) {
  AudioSourceGroup& g = Group(1, false);
  Sample named;
  named.m_FileName = "beep";
  Sample voice;
  voice.m_FileLangNames = {"en_hi", "de_hi"};
  Cue(g, {named});
  Cue(g, {voice});
  AudioManager& m = Start();
  std::vector<float> progress;
  m.StartRoutine(m.LoadCueSourcesFromBundle([&](float p) { progress.push_back(p); }));
  // The loader hook is still unset, so the routine reports 0 once and then waits, however many
  // frames pass.
  Steps(5);
  EXPECT_EQ(progress, (std::vector<float>{0}));

  std::vector<std::string> asked;
  // The parameters are taken by value because a coroutine copies them into its frame, where they
  // outlast the wait; references might not. The captures are reached through the stored lambda, so
  // the hook must stay in place until loading ends.
  AudioHooks::LoadBundledAsset = [&](std::string bundle, std::string asset,
                                     AudioHooks::AssetCallback done) -> engine::Routine {
    asked.push_back(bundle + "/" + asset);
    co_await engine::NextFrame();
    done(Clip(asset));
  };
  Steps(10);
  // Progress is cues finished over cues in total, reported before each cue: 0/2, then 1/2. There
  // is no closing 1.
  EXPECT_EQ(progress, (std::vector<float>{0, 0.5f}));
  EXPECT_EQ(asked, (std::vector<std::string>{"audio/beep", "audio/en_hi", "audio/de_hi"}));
  EXPECT_EQ(cues[0]->m_Samples[0].m_File->Name(), "beep");
  ASSERT_EQ(cues[1]->m_Samples[0].m_FileLang.size(), 2u);
  EXPECT_EQ(cues[1]->m_Samples[0].m_FileLang[1]->Name(), "de_hi");
}

}  // namespace
