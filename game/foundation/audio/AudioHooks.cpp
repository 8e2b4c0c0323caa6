#include "game/foundation/audio/AudioHooks.h"

#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Platform.h"

namespace {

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

constexpr std::string_view kCurrentLocaleKey = "current_local";

}  // namespace

float AudioHooks::GetMusicVolume() {
  return MusicVolume ? MusicVolume() : 1.0f;
}

float AudioHooks::GetSFXVolume() {
  return SFXVolume ? SFXVolume() : 1.0f;
}

LanguageEnum AudioHooks::GetCurrentLocale() {
  return CurrentLocale ? CurrentLocale() : DefaultLocale();
}

void AudioHooks::VictoryPose() {
  if (TryVictoryPose) TryVictoryPose();
}

LanguageEnum AudioHooks::DefaultLocale() {
  engine::Engine& e = engine::Engine::Current();
  engine::Prefs& device = e.Service<engine::PrefsService>().Device();
  if (device.HasKey(kCurrentLocaleKey))
    if (auto stored = engine::ParseEnum<LanguageEnum>(device.GetString(kCurrentLocaleKey)))
      return *stored;
  static constexpr std::pair<std::string_view, LanguageEnum> kLanguages[] = {
      {"Danish", LanguageEnum::da},     {"English", LanguageEnum::en},
      {"Finnish", LanguageEnum::fi},    {"French", LanguageEnum::fr},
      {"German", LanguageEnum::de},     {"Norwegian", LanguageEnum::nb},
      {"Portuguese", LanguageEnum::pt}, {"Russian", LanguageEnum::ru},
      {"Spanish", LanguageEnum::es},    {"Swedish", LanguageEnum::sv},
      {"Turkish", LanguageEnum::tr}};
  LanguageEnum detected = LanguageEnum::en;
  const std::string_view system = e.Service<engine::Platform>().SystemLanguage();
  for (auto [name, language] : kLanguages)
    if (name == system) detected = language;
  device.SetString(kCurrentLocaleKey, engine::EnumName(detected));
  device.Save();
  return detected;
}
