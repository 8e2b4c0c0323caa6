/*
 * Plays effect cues and checks the table that holds them. Play draws a random sample, looks for a
 * channel in the cue's group and a clip in the game language, then sets up the channel and starts
 * it. Failing any of these it returns NaN and leaves the channels as they were. Stop works the
 * other way round, finding the channels by the clips they hold, because a cue does not remember
 * which channel it was given.
 */
#include "game/foundation/audio/AudioCue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/foundation/audio/AudioCueName.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/localisation/LocalisationManager.h"

namespace {

// NaN cannot be mistaken for a clip length, but it also compares unequal to itself, so callers
// must test for it with std::isnan.
constexpr float kNothing = std::numeric_limits<float>::quiet_NaN();

const bool kReset = [] {
  engine::Engine::AddResetHook([] { AudioCue::m_SfxMaxVolume = 1; });
  return true;
}();

// A text shorter than the prefix gives false, as substr stops at the text's end: "e" does not
// start with "en".
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

void AudioSourceGroup::Fields(engine::FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_MaxSimultaneousSounds", m_MaxSimultaneousSounds);
  v.Field("m_SoundsAreInterruptible", m_SoundsAreInterruptible);
}

void AudioSourceGroups::Fields(engine::FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_AudioSourceGroups", m_AudioSourceGroups);
}

// The comparison is case-sensitive and empty entries are skipped. The result is itself empty when
// no clip matches and m_File is not set.
engine::Ref<engine::AudioClip> Sample::GetLang(LanguageEnum lLang) const {
  const std::string_view code = engine::EnumName(lLang);
  for (const auto& clip : m_FileLang)
    if (clip && StartsWith(clip->Name(), code)) return clip;
  return m_File;
}

void Sample::Fields(engine::FieldVisitor& v) {
  v.Field("m_File", m_File);
  v.Field("m_FileName", m_FileName);
  v.Field("m_FileLang", m_FileLang);
  v.Field("m_FileLangNames", m_FileLangNames);
  v.Field("m_Volume", m_Volume);
  v.Field("m_MinPitch", m_MinPitch);
  v.Field("m_MaxPitch", m_MaxPitch);
}

float AudioCue::Play(bool loop, bool increasePitch) {
  m_SfxMaxVolume = AudioHooks::GetSFXVolume();
  // A looping play starts only while the flag is clear. One-shot plays set it too, so Stop must
  // come between any earlier play and a loop.
  if (loop && _isPlaying) return kNothing;
  if (m_Samples.empty()) return kNothing;
  const Sample& sample = m_Samples[size_t(engine::Random::Range(0, int(m_Samples.size())))];

  // Channel and clip are both settled before anything is changed, so a missing clip does not cut
  // off the sound on a channel that was about to be taken over.
  engine::Ref<engine::AudioSource> channel = ChooseChannel();
  if (!channel) return kNothing;
  engine::Ref<engine::AudioClip> clip = ChooseClip(sample);
  if (!clip) return kNothing;

  channel->SetClip(clip);
  // An effects volume of 0.5 and a sample volume of 0.8 give 0.4.
  channel->SetVolume(m_SfxMaxVolume * sample.m_Volume);
  channel->SetLoop(loop);
  auto manager = AudioManager::Instance();
  if (increasePitch && manager) {
    // The shared pitch is read before it is raised, so this play uses the current value and the
    // next one the raised value. The sample's own pitch range is ignored here.
    channel->SetPitch(manager->m_CurrentCoinPitch);
    manager->IncreasePitch();
  } else {
    channel->SetPitch(engine::Random::Range(sample.m_MinPitch, sample.m_MaxPitch));
  }
  channel->Play();
  _isPlaying = true;
  return clip->Length();
}

engine::Ref<engine::AudioSource> AudioCue::ChooseChannel() const {
  // No group, or a group whose channels were never made (before the manager
  // starts, or a count of 0), has nowhere to play.
  if (!m_AudioSourceGroup) return {};
  const auto& sources = m_AudioSourceGroup->m_Sources;
  for (const auto& s : sources)
    if (s && !s->IsPlaying()) return s;
  if (!m_AudioSourceGroup->m_SoundsAreInterruptible) return {};
  engine::Ref<engine::AudioSource> taken;
  // Each match overwrites the one before, so the last started channel in list order is taken, not
  // the one furthest on: progress of 0.2, 0.9 and 0.4 gives the third. If all stand at 0, the
  // first channel is used.
  for (const auto& s : sources)
    if (s && s->Clip() && s->Time() / s->Clip()->Length() > 0) taken = s;
  if (!taken && !sources.empty()) taken = sources.front();
  return taken;
}

// A language-neutral clip wins outright. Otherwise the language comes from the
// LocalisationManager, or from the audio hook while there is none, and a code that names no
// LanguageEnum counts as English.
engine::Ref<engine::AudioClip> AudioCue::ChooseClip(const Sample& sample) const {
  if (sample.m_File) return sample.m_File;
  std::string code;
  LanguageEnum language = LanguageEnum::en;
  if (auto localisation = LocalisationManager::Instance()) {
    code = localisation->CurrentLanguage();
    language = engine::ParseEnum<LanguageEnum>(code).value_or(LanguageEnum::en);
  } else {
    language = AudioHooks::GetCurrentLocale();
    code = engine::EnumName(language);
  }
  if (auto clip = sample.GetLang(language)) return clip;
  engine::Log::Error(
      "NO LOCALIZED AUDIOCUE FOUND FOR " + code + "defaulting to english if possible",
      engine::Ref<engine::Object>(const_cast<AudioCue*>(this)));
  // May still be empty; Play then starts nothing.
  return sample.GetLang(LanguageEnum::en);
}

void AudioCue::Stop() {
  if (m_AudioSourceGroup) {
    // By identity, so cues sharing a clip in one group stop each other; voice
    // lines played from their per-language clips stop too.
    auto ours = [this](const engine::Ref<engine::AudioClip>& clip) {
      for (const Sample& s : m_Samples) {
        if (s.m_File && s.m_File == clip) return true;
        for (const auto& lang : s.m_FileLang)
          if (lang && lang == clip) return true;
      }
      return false;
    };
    for (const auto& channel : m_AudioSourceGroup->m_Sources)
      if (channel && channel->IsPlaying() && ours(channel->Clip())) channel->Stop();
  }
  // Cleared even when no channel was found, so a loop can be started again.
  _isPlaying = false;
}

// Makes its own random draw, so with several samples the length may belong to another one than
// Play picks. For the sound actually started, use the value Play returns.
float AudioCue::GetLength() const {
  if (m_Samples.empty()) return kNothing;
  const Sample& sample = m_Samples[size_t(engine::Random::Range(0, int(m_Samples.size())))];
  engine::Ref<engine::AudioClip> clip =
      sample.m_File ? sample.m_File : sample.GetLang(AudioHooks::GetCurrentLocale());
  return clip ? clip->Length() : kNothing;
}

void AudioCue::UpdateMaxVolume() {
  m_SfxMaxVolume = AudioHooks::GetSFXVolume();
}

void AudioCue::Fields(engine::FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("m_AudioSourceGroup", m_AudioSourceGroup);
  v.Field("m_Samples", m_Samples);
}

void AudioCueTable::Fields(engine::FieldVisitor& v) {
  Asset::Fields(v);
  v.Field("allGroups", allGroups);
  v.Field("allCues", allCues);
}

void AudioCueTable::OnLoaded() {
  std::string fault;
  if (allCues.size() != size_t(AudioCueName::SIZE_))
    fault = "holds " + std::to_string(allCues.size()) + " cues, not 58";
  // Stops at the first fault, so just that one is logged. After a wrong count the loop is not
  // entered, which keeps the index within the named cues.
  for (size_t i = 0; fault.empty() && i < allCues.size(); ++i) {
    const std::string name(engine::EnumName(AudioCueName(i)));
    if (!allCues[i])
      fault = "has no cue " + name;
    else if (!allCues[i]->m_AudioSourceGroup)
      fault = "cue " + name + " has no group";
    else if (allCues[i]->m_Samples.empty())
      fault = "cue " + name + " has no samples";
  }
  if (fault.empty()) return;
  engine::Log::Error("[Audio] the cue table \"" + ResourcePath() + "\" " + fault + "; refused",
                     engine::Ref<engine::Object>(this));
  // Dropping the whole list means no cue can be reached through a table whose order or content is
  // in doubt.
  allCues.clear();
}

ENGINE_REGISTER(AudioSourceGroup);
ENGINE_REGISTER(AudioSourceGroups);
ENGINE_REGISTER(AudioCue);
ENGINE_REGISTER(AudioCueTable);
