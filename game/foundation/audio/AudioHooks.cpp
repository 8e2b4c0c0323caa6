/*
 * Answers the audio code's questions through whichever hooks are installed, with a fixed default
 * for each one unset, and empties all five hooks when the engine resets.
 */
#include "game/foundation/audio/AudioHooks.h"

#include "engine/core/Engine.h"

namespace {

// Exists only so that its initialiser runs and registers the reset hook.
const bool kReset = [] {
  engine::Engine::AddResetHook([] {
    AudioHooks::MusicVolume = nullptr;
    AudioHooks::SFXVolume = nullptr;
    AudioHooks::CurrentLocale = nullptr;
    AudioHooks::TryVictoryPose = nullptr;
    AudioHooks::LoadBundledAsset = nullptr;
  });
  return true;
}();

}  // namespace

float AudioHooks::GetMusicVolume() {
  return MusicVolume ? MusicVolume() : 1.0f;
}

float AudioHooks::GetSFXVolume() {
  return SFXVolume ? SFXVolume() : 1.0f;
}

LanguageEnum AudioHooks::GetCurrentLocale() {
  return CurrentLocale ? CurrentLocale() : LanguageEnum::en;
}

void AudioHooks::VictoryPose() {
  if (TryVictoryPose) TryVictoryPose();
}
