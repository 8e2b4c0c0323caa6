#pragma once
// Plays every sound of the game: effect cues from the table of 58 named cues,
// each on its group's channels, and one music track at a time, changed with a
// cross-fade between two looping channels. Keeps the rising pitch ladder of
// collected coins and pauses and resumes all sound around adverts.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/audio/AudioCue.h"
#include "game/foundation/audio/AudioCueName.h"
#include "game/foundation/base/SingletonBehaviour.h"

class AudioManager : public SingletonBehaviour<AudioManager> {
 public:
  // Seconds of game time.
  static constexpr float CROSS_FADE_TIME = 1.5f;
  // Where the cue table ships, taken when the scene sets no cues.
  static constexpr std::string_view kCueTablePath = "Audio/AudioCueTable";

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  void PlayCue(AudioCueName cueName, bool loop);
  // Once, on the coin pitch ladder when increasePitch is set.
  void PlayCue(const engine::Ref<AudioCue>& cue, bool increasePitch);
  void CutCue(AudioCueName cueName);
  void CutAllCues();

  // "Music/" followed by the name; a missing track changes nothing.
  void PlaySceneMusic(std::string_view lTrackName);
  void PlaySceneMusic(const engine::Ref<engine::AudioClip>& lTrack);
  // The primary track fades to silence and plays on.
  void CutMusic();
  void FadeMusic();
  void UpdateMaxVolume(bool lApplyToActiveSources);
  void IncreasePitch();
  void PauseAudio();
  void ResumeAudio();

  void AndroidLoadFromResources();
  // Reports i / count before each cue i; never a final 1.
  engine::Routine LoadCueSourcesFromBundle(std::function<void(float)> progressCallback);

  void Fields(engine::FieldVisitor& v) override;

  // Scene values.
  engine::Ref<AudioSourceGroups> allGroups;
  std::vector<engine::Ref<AudioCue>> allCues;

  // Run-time state.
  engine::Ref<engine::AudioSource> m_MusicSourceOne;
  engine::Ref<engine::AudioSource> m_MusicSourceTwo;
  std::optional<std::vector<engine::Ref<engine::AudioSource>>> m_PausedAudioSources;
  std::vector<engine::Ref<engine::AudioSource>> m_AllAudioSources;
  bool m_CrossFadeActive = false;
  float m_MaxVolume = 1;
  float m_CurrentCoinPitch = 1;
  float m_UntilResetPitch = 0;

 private:
  engine::Ref<engine::AudioSource> AddChannel();
  engine::Routine _CrossFade();
  engine::Routine _FadeSource(engine::Ref<engine::AudioSource> source, float fromVolume,
                              float toVolume, float overTime);
  void _SwitchPrimarySecondary();
  engine::Routine _LoadBundled(engine::Ref<AudioCue> cue, size_t sample, int langIndex,
                               std::string assetName);
};
