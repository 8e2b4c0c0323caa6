/*
 * Plays cues by index and cross-fades music between two looping channels. Start fills every cue
 * group with channels and adds the two music channels; music requests are ignored until then. A
 * new track goes into m_MusicSourceTwo, and _CrossFade swaps the two handles when it ends, so
 * m_MusicSourceOne holds the current track whenever no fade runs. The volume hook is not polled:
 * its answer is copied into m_MaxVolume at start, on each track request and in UpdateMaxVolume.
 */
#include "game/foundation/audio/AudioManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/foundation/debug/Skywisp.h"

namespace {

// Names the value, or its number when it has no name.
std::string CueText(AudioCueName cueName) {
  const std::string_view name = engine::EnumName(cueName);
  return name.empty() ? std::to_string(int(cueName)) : std::string(name);
}

engine::Ref<engine::AudioClip> LoadClip(const std::string& path) {
  return engine::Resources::Load<engine::AudioClip>(path);
}

}  // namespace

void AudioManager::Awake() {
  SingletonBehaviour::Awake();
  // Cues set by the scene win over the shipped table. The table's groups are likewise taken only
  // when the scene set none.
  if (!allCues.empty()) return;
  if (auto table = engine::Resources::Load<AudioCueTable>(kCueTablePath)) {
    if (!allGroups) allGroups = table->allGroups;
    allCues = table->allCues;
  }
}

// Channels are components of the manager's own object, so they live and die with it.
engine::Ref<engine::AudioSource> AudioManager::AddChannel() {
  auto& source = Owner().AddComponent<engine::AudioSource>();
  source.SetPlayOnAwake(false);
  return source;
}

void AudioManager::Start() {
  m_MaxVolume = AudioHooks::GetMusicVolume();
  m_AllAudioSources.clear();
  // The groups are shared with the registered manager: a duplicate that fills them with its
  // own channels leaves every cue with dead ones once its scene goes.
  if (allGroups && Instance().Is(this)) {
    for (const auto& group : allGroups->m_AudioSourceGroups) {
      if (!group) continue;
      // Drops channels left by an earlier manager before adding new ones. A limit of 4 gives the
      // group four channels; zero or less gives it none.
      group->m_Sources.clear();
      for (int i = 0; i < group->m_MaxSimultaneousSounds; ++i) {
        auto channel = AddChannel();
        group->m_Sources.push_back(channel);
        m_AllAudioSources.push_back(channel);
      }
    }
  }
  // The music channels stay out of m_AllAudioSources, which is why PauseAudio visits them
  // separately.
  m_MusicSourceOne = AddChannel();
  m_MusicSourceTwo = AddChannel();
  m_MusicSourceOne->SetLoop(true);
  m_MusicSourceTwo->SetLoop(true);

  // The callbacks look the instance up when they run instead of capturing this, so they do nothing
  // once the manager is gone.
  Skywisp::AddFunction(-1, "Pause Music", [] {
    if (auto audio = Instance()) audio->PauseAudio();
  });
  Skywisp::AddFunction(-1, "Resume Music", [] {
    if (auto audio = Instance()) audio->ResumeAudio();
  });
}

void AudioManager::LateUpdate() {
  // Zero means no pitch run is open. IncreasePitch sets one second, and when that runs out without
  // another call the pitch drops back to 1.
  if (m_UntilResetPitch <= 0) return;
  m_UntilResetPitch -= engine::Time::DeltaTime();
  if (m_UntilResetPitch <= 0) {
    m_CurrentCoinPitch = 1;
    m_UntilResetPitch = 0;
  }
}

void AudioManager::PlayCue(AudioCueName cueName, bool loop) {
  const int index = int(cueName);
  // The enum value is the index, so allCues must keep the order of AudioCueName. With 58 cues, 57
  // is the last valid value and 58 logs an error; an empty slot within range is silently skipped.
  if (index < 0 || size_t(index) >= allCues.size()) {
    engine::Log::Error("Invalid audio cue: " + CueText(cueName), engine::Ref<engine::Object>(this));
    return;
  }
  if (allCues[size_t(index)]) allCues[size_t(index)]->Play(loop, false);
}

void AudioManager::PlayCue(const engine::Ref<AudioCue>& cue, bool increasePitch) {
  if (cue) cue->Play(false, increasePitch);
}

void AudioManager::CutCue(AudioCueName cueName) {
  const int index = int(cueName);
  if (index < 0 || size_t(index) >= allCues.size()) return;
  if (allCues[size_t(index)]) allCues[size_t(index)]->Stop();
}

void AudioManager::CutAllCues() {
  for (const auto& cue : allCues)
    if (cue) cue->Stop();
}

void AudioManager::PlaySceneMusic(std::string_view lTrackName) {
  if (auto clip = LoadClip("Music/" + std::string(lTrackName))) PlaySceneMusic(clip);
}

void AudioManager::PlaySceneMusic(const engine::Ref<engine::AudioClip>& lTrack) {
  m_MaxVolume = AudioHooks::GetMusicVolume();
  if (!m_MusicSourceOne || !m_MusicSourceTwo) return;  // not started
  if (!m_CrossFadeActive) {
    if (lTrack == m_MusicSourceOne->Clip()) return;
  } else {
    // During a fade the incoming track counts as current, so asking for it again does not restart
    // the fade. Asking for the outgoing one does: fading from A to B, a request for A makes B
    // primary and fades A in afresh.
    if (lTrack == m_MusicSourceTwo->Clip()) return;
    // A third track: the half-faded incoming one becomes primary as it is.
    StopAllRoutines();
    // The old routines must be stopped before this swap, or the earlier _CrossFade would swap the
    // channels again when its wait ended.
    _SwitchPrimarySecondary();
    m_CrossFadeActive = false;
  }
  m_MusicSourceTwo->Stop();
  m_MusicSourceTwo->SetVolume(0);
  m_MusicSourceTwo->SetClip(lTrack);
  StartRoutine("_CrossFade", _CrossFade());
}

engine::Routine AudioManager::_CrossFade() {
  m_CrossFadeActive = true;
  // Starts from the present volume, so a track that was taken over half-faded goes down from there
  // without a jump.
  StartRoutine(_FadeSource(m_MusicSourceOne, m_MusicSourceOne->Volume(), 0, CROSS_FADE_TIME));
  m_MusicSourceTwo->Play();
  // The target volume is copied here; a later change of m_MaxVolume does not reach a fade already
  // running.
  StartRoutine(_FadeSource(m_MusicSourceTwo, 0, m_MaxVolume, CROSS_FADE_TIME));
  co_await engine::Seconds(CROSS_FADE_TIME);
  _SwitchPrimarySecondary();
  m_CrossFadeActive = false;
}

engine::Routine AudioManager::_FadeSource(engine::Ref<engine::AudioSource> source, float fromVolume,
                                          float toVolume, float overTime) {
  float elapsed = 0;
  // Linear in elapsed time: from 0 to 0.8 over 1.5 seconds, the volume is 0.4 at 0.75 seconds. The
  // clamp keeps a long last frame from overshooting toVolume. The source is tested on each step
  // because it may be destroyed between frames.
  while (elapsed < overTime) {
    elapsed += engine::Time::DeltaTime();
    if (source)
      source->SetVolume(fromVolume +
                        (toVolume - fromVolume) * std::clamp(elapsed / overTime, 0.0f, 1.0f));
    co_await engine::NextFrame();
  }
}

// Needs both channels. The outgoing one is emptied before the swap, so m_MusicSourceTwo comes out
// stopped and without a clip, ready for the next track.
void AudioManager::_SwitchPrimarySecondary() {
  m_MusicSourceOne->Stop();
  m_MusicSourceOne->SetClip(nullptr);
  std::swap(m_MusicSourceOne, m_MusicSourceTwo);
}

void AudioManager::CutMusic() {
  if (m_MusicSourceOne)
    StartRoutine(_FadeSource(m_MusicSourceOne, m_MusicSourceOne->Volume(), 0, CROSS_FADE_TIME));
}

// Unlike CutMusic, this also reaches the second channel, and it leaves channels that are not
// playing alone.
void AudioManager::FadeMusic() {
  for (const auto& source : {m_MusicSourceOne, m_MusicSourceTwo})
    if (source && source->IsPlaying())
      StartRoutine(_FadeSource(source, source->Volume(), 0, CROSS_FADE_TIME));
}

void AudioManager::UpdateMaxVolume(bool lApplyToActiveSources) {
  m_MaxVolume = AudioHooks::GetMusicVolume();
  // Without the flag, the new volume is used only by the next cross-fade.
  if (!lApplyToActiveSources) return;
  for (const auto& source : {m_MusicSourceOne, m_MusicSourceTwo})
    if (source && source->IsPlaying()) source->SetVolume(m_MaxVolume);
}

void AudioManager::IncreasePitch() {
  // The exact comparison holds because the pitch is initialised to 1 and reset by assignment, so
  // this marks the first coin of a run. Five coins in quick succession bring the pitch to about
  // 1.05.
  if (m_CurrentCoinPitch == 1.0f) AudioHooks::VictoryPose();
  m_CurrentCoinPitch += 0.01f;
  // At the cap, each further coin steps over 2, is put back and asks for the pose again.
  if (m_CurrentCoinPitch > 2.0f) {
    m_CurrentCoinPitch = 2.0f;
    AudioHooks::VictoryPose();
  }
  m_UntilResetPitch = 1;
}

void AudioManager::PauseAudio() {
  // A second pause before a resume adds to the list, so one resume brings all back.
  if (!m_PausedAudioSources) m_PausedAudioSources.emplace();
  auto pause = [this](const engine::Ref<engine::AudioSource>& source) {
    // Channels that are silent at the pause are not listed, so resuming does not touch them.
    if (!source || !source->IsPlaying()) return;
    source->Pause();
    m_PausedAudioSources->push_back(source);
  };
  pause(m_MusicSourceOne);
  pause(m_MusicSourceTwo);
  for (const auto& source : m_AllAudioSources) pause(source);
}

void AudioManager::ResumeAudio() {
  if (!m_PausedAudioSources) return;
  for (const auto& source : *m_PausedAudioSources)
    if (source) source->UnPause();
  // Emptied so that a second resume does not unpause the same channels again.
  m_PausedAudioSources->clear();
}

void AudioManager::AndroidLoadFromResources() {
  for (const auto& cue : allCues) {
    if (!cue) continue;
    for (Sample& sample : cue->m_Samples) {
      // A single file name takes precedence over the language names, and is looked for in
      // "Sounds/" before "Sounds/Speaks/".
      if (!sample.m_FileName.empty()) {
        sample.m_File = LoadClip("Sounds/" + sample.m_FileName);
        if (!sample.m_File) sample.m_File = LoadClip("Sounds/Speaks/" + sample.m_FileName);
      } else if (!sample.m_FileLangNames.empty()) {
        // Sized like the name list so that clip i belongs to name i; a clip that fails to load
        // leaves its slot empty.
        sample.m_FileLang.assign(sample.m_FileLangNames.size(), {});
        for (size_t i = 0; i < sample.m_FileLangNames.size(); ++i)
          sample.m_FileLang[i] = LoadClip("Sounds/Speaks/" + sample.m_FileLangNames[i]);
      }
    }
  }
}

engine::Routine AudioManager::LoadCueSourcesFromBundle(
    std::function<void(float)> progressCallback) {
  // The routine suspends between loads, so it walks a copy of the list, and copies each sample's
  // names too, rather than hold references that a change of the vectors would break.
  const std::vector<engine::Ref<AudioCue>> cues = allCues;
  for (size_t i = 0; i < cues.size(); ++i) {
    if (progressCallback) progressCallback(float(i) / float(cues.size()));
    const engine::Ref<AudioCue> cue = cues[i];
    for (size_t s = 0; cue && s < cue->m_Samples.size(); ++s) {
      const std::string fileName = cue->m_Samples[s].m_FileName;
      const std::vector<std::string> langNames = cue->m_Samples[s].m_FileLangNames;
      if (!fileName.empty()) {
        co_await StartRoutine(_LoadBundled(cue, s, -1, fileName));
      } else if (!langNames.empty()) {
        // The slots must exist before the loads start, since the store step in _LoadBundled drops
        // an index beyond the list.
        cue->m_Samples[s].m_FileLang.assign(langNames.size(), {});
        for (size_t j = 0; j < langNames.size(); ++j)
          co_await StartRoutine(_LoadBundled(cue, s, int(j), langNames[j]));
      }
    }
  }
}

engine::Routine AudioManager::_LoadBundled(engine::Ref<AudioCue> cue, size_t sample, int langIndex,
                                           std::string assetName) {
  // Bundle loads wait for the bundle manager to install its loader.
  while (!AudioHooks::LoadBundledAsset) co_await engine::NextFrame();
  // Captures the cue and indices rather than a pointer to the sample, and checks them again on
  // arrival, because the samples may have changed while the load ran. A langIndex of -1 selects
  // the single clip.
  auto store = [cue, sample, langIndex](engine::Ref<engine::Object> loaded) {
    if (!cue || sample >= cue->m_Samples.size()) return;
    Sample& target = cue->m_Samples[sample];
    auto clip = loaded.As<engine::AudioClip>();
    if (langIndex < 0)
      target.m_File = clip;
    else if (size_t(langIndex) < target.m_FileLang.size())
      target.m_FileLang[size_t(langIndex)] = clip;
  };
  co_await StartRoutine(AudioHooks::LoadBundledAsset("audio", std::move(assetName), store));
}

void AudioManager::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("allGroups", allGroups);
  v.Field("allCues", allCues);
}

ENGINE_REGISTER(AudioManager);
