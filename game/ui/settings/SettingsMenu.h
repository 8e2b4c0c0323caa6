#pragma once
// The settings menu: the music and effects volumes, the tutorial switch, the
// version line and the ways to the statistics and the credits. It also owns
// the three profile settings that the audio and the track generator read
// through their hooks; those work whether or not the menu has ever woken.

#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/ui/FadeableMenu.h"
#include "game/ui/widgets/PelkToggle.h"

class SettingsMenu : public FadeableMenu<SettingsMenu> {
 public:
  // Without a profile the volumes read 1.0 and ShowTutorial reads true, and the
  // setters do nothing. With one, an absent key is written with its default
  // (0.5, 0.8, true) before it is read.
  static float MusicVolume();
  static void MusicVolume(float lValue);
  static float SFXVolume();
  static void SFXVolume(float lValue);
  static bool ShowTutorial();
  static void ShowTutorial(bool lValue);

  void OnEnable() override;

  void OnMusicVolumeChanged();
  void OnSFXVolumeChanged();
  void OnTutorialToggleChanged();
  void OnFacebookToggleChanged() {}
  void StatsPressed();
  void CreditsPressed();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Slider> m_MusicVolumeSlider;
  engine::Ref<engine::Slider> m_SFXVolumeSlider;
  engine::Ref<PelkToggle> m_TutorialToggle;
  engine::Ref<PelkToggle> m_FacebookToggle;
  engine::Ref<engine::Label> m_BambooLabel;
};
