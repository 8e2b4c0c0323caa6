#pragma once
// What the audio reads from the subsystems above the foundation: the volume
// settings, the game language, the player's victory pose and the content
// bundles. Each subsystem installs its hook when it wakes; while one is unset
// its default stands (full volumes, as with no profile; English; no pose; no
// bundle manager, so bundle loads wait).

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/localisation/LanguageEnum.h"

class AudioHooks {
 public:
  using AssetCallback = std::function<void(engine::Ref<engine::Object>)>;
  // Loads an asset of a bundle and hands it (or none) to the callback.
  using BundleLoader =
      std::function<engine::Routine(std::string bundle, std::string assetName, AssetCallback)>;

  // SettingsMenu.MusicVolume and SettingsMenu.SFXVolume.
  inline static std::function<float()> MusicVolume;
  inline static std::function<float()> SFXVolume;
  // GameController.CurrentLocale.
  inline static std::function<LanguageEnum()> CurrentLocale;
  // PlayerController.TryVictoryPose.
  inline static std::function<void()> TryVictoryPose;
  // DVBundleManager.LoadBundledAsset.
  inline static BundleLoader LoadBundledAsset;

  // The hooks' answers, or the defaults.
  static float GetMusicVolume();
  static float GetSFXVolume();
  static LanguageEnum GetCurrentLocale();
  static void VictoryPose();
};
