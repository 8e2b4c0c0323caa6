/*
 * Moves settings between the profile and the widgets. OnEnable reads the stored values into the
 * sliders and the tutorial toggle; their handlers carry changes the other way, and the volume
 * handlers then tell the audio to update. The static getters and setters keep no copy of their
 * own: each call goes to the current profile, so they need no menu instance. The statistics and
 * credits buttons look up another panel by name and show its menu.
 */
#include "game/ui/settings/SettingsMenu.h"

#include <string>
#include <string_view>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/foundation/audio/AudioCue.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/Constants.h"
#include "game/online/platform/MetricsManager.h"
#include "game/profile/BuildConfig.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/settings/Credits.h"
#include "game/ui/settings/PlayerStats.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(SettingsMenu);
ENGINE_HANDLER(SettingsMenu, BackPressed);
ENGINE_HANDLER(SettingsMenu, OnMusicVolumeChanged);
ENGINE_HANDLER(SettingsMenu, OnSFXVolumeChanged);
ENGINE_HANDLER(SettingsMenu, OnTutorialToggleChanged);
ENGINE_HANDLER(SettingsMenu, OnFacebookToggleChanged);
ENGINE_HANDLER(SettingsMenu, StatsPressed);
ENGINE_HANDLER(SettingsMenu, CreditsPressed);

namespace {

float ReadVolume(std::string_view lKey, float lDefault) {
  engine::Ref<User> lUser = User::Instance();
  // Full volume and not lDefault: the default is only for a profile that has no value yet.
  if (!lUser) return 1.0f;
  // A read can therefore write: the first one for an absent key stores the default, and later ones
  // find it there.
  if (!lUser->HasSetting(lKey)) lUser->SetSetting(lKey, lDefault);
  float lValue = lDefault;
  lUser->GetSetting(lKey, lValue);
  return lValue;
}

void WriteVolume(std::string_view lKey, float lValue) {
  if (engine::Ref<User> lUser = User::Instance()) lUser->SetSetting(lKey, lValue);
}

// The registered panel's menu of type M, or an error naming the panel.
template <class M>
M* PanelMenu(std::string_view lPanel) {
  // No controller, no such panel and a panel whose object has no M all end as null and share one
  // error, so callers test only the returned pointer.
  engine::Ref<UIController> lUi = UIController::Instance();
  engine::Ref<engine::Panel> lFound = lUi ? lUi->GetPanel(lPanel) : engine::Ref<engine::Panel>();
  M* lMenu = lFound ? lFound->Owner().GetComponent<M>() : nullptr;
  if (!lMenu) engine::Log::Error("SettingsMenu: no panel \"" + std::string(lPanel) + "\" to show");
  return lMenu;
}

}  // namespace

float SettingsMenu::MusicVolume() {
  return ReadVolume(User::MUSIC_VOLUME_KEY, Constants::DefaultMusicVolume);
}
void SettingsMenu::MusicVolume(float lValue) {
  WriteVolume(User::MUSIC_VOLUME_KEY, lValue);
}
float SettingsMenu::SFXVolume() {
  return ReadVolume(User::SFX_VOLUME_KEY, Constants::DefaultSfxVolume);
}
void SettingsMenu::SFXVolume(float lValue) {
  WriteVolume(User::SFX_VOLUME_KEY, lValue);
}

bool SettingsMenu::ShowTutorial() {
  engine::Ref<User> lUser = User::Instance();
  if (!lUser) return true;
  if (!lUser->HasSetting(User::TUTORIAL_KEY)) lUser->SetSetting(User::TUTORIAL_KEY, true);
  bool lShow = true;
  lUser->GetSetting(User::TUTORIAL_KEY, lShow);
  return lShow;
}
void SettingsMenu::ShowTutorial(bool lValue) {
  if (engine::Ref<User> lUser = User::Instance()) lUser->SetSetting(User::TUTORIAL_KEY, lValue);
}

void SettingsMenu::Fields(engine::FieldVisitor& v) {
  v.Field("m_MusicVolumeSlider", m_MusicVolumeSlider);
  v.Field("m_SFXVolumeSlider", m_SFXVolumeSlider);
  v.Field("m_TutorialToggle", m_TutorialToggle);
  v.Field("m_FacebookToggle", m_FacebookToggle);
  v.Field("m_BambooLabel", m_BambooLabel);
}

void SettingsMenu::OnEnable() {
  // Setting a slider or a toggle runs its handler, which stores the same value back.
  if (m_MusicVolumeSlider) m_MusicVolumeSlider->SetValue(MusicVolume());
  if (m_SFXVolumeSlider) m_SFXVolumeSlider->SetValue(SFXVolume());
  if (m_TutorialToggle) m_TutorialToggle->value(ShowTutorial());
  // Shown as off each time the menu opens. Its handler is empty, so this toggle stores nothing in
  // the profile.
  if (m_FacebookToggle) m_FacebookToggle->value(false);
  if (m_BambooLabel)
    m_BambooLabel->SetText("Ver: " + BuildConfig::GetData("AppVersion") + ", Config: Android");
}

void SettingsMenu::OnMusicVolumeChanged() {
  if (!m_MusicVolumeSlider) return;
  // Stored before the audio is told, because the audio reads the volume back from the profile; in
  // the other order it would apply the previous value.
  MusicVolume(m_MusicVolumeSlider->Value());
  if (engine::Ref<AudioManager> lAudio = AudioManager::Instance()) lAudio->UpdateMaxVolume(true);
}

void SettingsMenu::OnSFXVolumeChanged() {
  if (!m_SFXVolumeSlider) return;
  SFXVolume(m_SFXVolumeSlider->Value());
  // A static call, so unlike the music it needs no manager instance to be present.
  AudioCue::UpdateMaxVolume();
}

void SettingsMenu::OnTutorialToggleChanged() {
  if (m_TutorialToggle) ShowTutorial(m_TutorialToggle->value());
}

void SettingsMenu::StatsPressed() {
  shop::PlaySelectCue();
  if (PlayerStats* lStats = PanelMenu<PlayerStats>("PlayerStats")) lStats->Show(Owner().Name());
  // Logged after the attempt, whether or not the panel was found.
  MetricsManager::LogEvent("Stats Viewed", false, true);
}

void SettingsMenu::CreditsPressed() {
  shop::PlaySelectCue();
  if (Credits* lCredits = PanelMenu<Credits>("Credits")) lCredits->Show(Owner().Name());
}
