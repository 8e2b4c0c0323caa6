#pragma once
// Effect cues as data: a cue is a set of sample variants played on the
// channels of one group. The assets are shared for the life of the engine, so
// a cue's playing flag and a group's channels outlive scene loads.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Asset.h"
#include "engine/core/Ref.h"
#include "game/foundation/localisation/LanguageEnum.h"

// One class of sound channels.
class AudioSourceGroup : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;

  int m_MaxSimultaneousSounds = 1;
  bool m_SoundsAreInterruptible = false;
  // Made by the audio manager when it starts, in creation order.
  std::vector<engine::Ref<engine::AudioSource>> m_Sources;
};

// Every group the game uses.
class AudioSourceGroups : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;

  std::vector<engine::Ref<AudioSourceGroup>> m_AudioSourceGroups;
};

// One variant of a cue: a language-neutral clip, or one clip per language.
struct Sample {
  // The first localised clip whose name begins with the language's code, else m_File.
  engine::Ref<engine::AudioClip> GetLang(LanguageEnum lLang) const;
  void Fields(engine::FieldVisitor& v);

  engine::Ref<engine::AudioClip> m_File;
  std::string m_FileName;
  std::vector<engine::Ref<engine::AudioClip>> m_FileLang;
  std::vector<std::string> m_FileLangNames;
  float m_Volume = 1;
  float m_MinPitch = 1;
  float m_MaxPitch = 1;
};

class AudioCue : public engine::Asset {
 public:
  // Plays one sample; its clip's length in seconds, or NaN when nothing started.
  float Play(bool loop, bool increasePitch);
  // Stops the group's channels that play one of this cue's clips.
  void Stop();
  // The length of a randomly drawn sample's clip, or NaN when it has none.
  float GetLength() const;
  static void UpdateMaxVolume();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<AudioSourceGroup> m_AudioSourceGroup;
  std::vector<Sample> m_Samples;
  // Set by every play, cleared only by Stop.
  bool _isPlaying = false;
  // The effects volume, re-read at every play.
  inline static float m_SfxMaxVolume = 1;

 private:
  engine::Ref<engine::AudioSource> ChooseChannel() const;
  engine::Ref<engine::AudioClip> ChooseClip(const Sample& sample) const;
};

// The shipped cue table: the groups and one cue per AudioCueName, in order.
// A table that is not complete is refused when it loads (its cues are dropped).
class AudioCueTable : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnLoaded() override;

  engine::Ref<AudioSourceGroups> allGroups;
  std::vector<engine::Ref<AudioCue>> allCues;
};
