/*
 * Puts given texts and states onto labels and scene objects for four independent widgets. Nothing
 * here runs per frame: a display changes when its setter is called, and each setter replaces what
 * the previous call showed. The two helpers skip references that are not set, so a widget may lack
 * some of its parts.
 */
#include "game/ui/widgets/SmallDisplays.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "game/profile/User.h"

ENGINE_REGISTER(LabelPair);
ENGINE_REGISTER(AlertableButton);
ENGINE_REGISTER(DailyChallengeDisplay);
ENGINE_REGISTER(DailyTokenDisplay);

namespace {

void SetText(const engine::Ref<engine::Label>& lLabel, const std::string& lText) {
  if (lLabel) lLabel->SetText(lText);
}

void Show(const engine::Ref<engine::SceneObject>& lObject, bool lShown) {
  if (lObject) lObject->SetActive(lShown);
}

}  // namespace

void LabelPair::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_PrimaryLabel", m_PrimaryLabel);
  v.Field("m_SecondaryLabel", m_SecondaryLabel);
}

void LabelPair::Init(const std::string& lPrimary, const std::string& lSecondary) {
  SetText(m_PrimaryLabel, lPrimary);
  SetText(m_SecondaryLabel, lSecondary);
}

// Visiting the fields leaves the alert object's active state alone; SetAlert is what brings flag
// and object into line.
void AlertableButton::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_AlertObject", m_AlertObject);
  v.Field("m_Alert", m_Alert);
}

void AlertableButton::SetAlert(bool lAlert) {
  m_Alert = lAlert;
  Show(m_AlertObject, lAlert);
}

void DailyChallengeDisplay::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_DayLabel", m_DayLabel);
  v.Field("m_RewardLabel", m_RewardLabel);
  v.Field("m_CollectedSprite", m_CollectedSprite);
  v.Field("m_UncollectedSprite", m_UncollectedSprite);
}

void DailyChallengeDisplay::SetDisplay(const std::string& lDay, const std::string& lReward,
                                       bool lCollected) {
  SetText(m_DayLabel, lDay);
  SetText(m_RewardLabel, lReward);
  // The two sprites get opposite states, so a repeated call with the other flag swaps them.
  Show(m_CollectedSprite, lCollected);
  Show(m_UncollectedSprite, !lCollected);
}

void DailyTokenDisplay::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_Kib", m_Kib);
  v.Field("m_Kab", m_Kab);
  v.Field("m_Kub", m_Kub);
  v.Field("m_KibCar", m_KibCar);
  v.Field("m_KabCar", m_KabCar);
  v.Field("m_KubCar", m_KubCar);
}

void DailyTokenDisplay::SetDisplay(TokenType lToken, bool lCollected) {
  // All six icons go off first, since the display may still show another token or style: going
  // from Kib to Kub would otherwise leave both visible. The list holds pointers, so the references
  // are not copied.
  for (const auto* lObject : {&m_Kib, &m_Kab, &m_Kub, &m_KibCar, &m_KabCar, &m_KubCar})
    Show(*lObject, false);
  // A token not yet collected shows no icon at all.
  if (!lCollected) return;
  engine::Ref<User> lUser = User::Instance();
  // Car icons are the only style the game ships; the profile says so.
  const bool lCars = !lUser || lUser->UsingCarIcons();
  // Without a User the car icons are chosen. For a collected Kab that means m_KabCar, or m_Kab
  // when a profile exists and UsingCarIcons() is false.
  switch (lToken) {
    case TokenType::Kib:
      Show(lCars ? m_KibCar : m_Kib, true);
      break;
    case TokenType::Kab:
      Show(lCars ? m_KabCar : m_Kab, true);
      break;
    case TokenType::Kub:
      Show(lCars ? m_KubCar : m_Kub, true);
      break;
    // Any other token type leaves the display blank, because everything was hidden above.
    default:
      break;
  }
}
