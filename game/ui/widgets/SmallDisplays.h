#pragma once
// Small display widgets of the menus: two labels side by side, a button
// with an alert mark, a day of the daily challenge and a daily token.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/GameEnums.h"

class LabelPair : public engine::Behaviour {
 public:
  void Init(const std::string& lPrimary, const std::string& lSecondary);
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Label> m_PrimaryLabel;
  engine::Ref<engine::Label> m_SecondaryLabel;
};

class AlertableButton : public engine::Behaviour {
 public:
  void SetAlert(bool lAlert);
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_AlertObject;
  bool m_Alert = false;
};

class DailyChallengeDisplay : public engine::Behaviour {
 public:
  void SetDisplay(const std::string& lDay, const std::string& lReward, bool lCollected);
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Label> m_DayLabel;
  engine::Ref<engine::Label> m_RewardLabel;
  engine::Ref<engine::SceneObject> m_CollectedSprite;
  engine::Ref<engine::SceneObject> m_UncollectedSprite;
};

// Numbered as the daily challenge numbers its tokens (Kib 0, Kab 1, Kub 2),
// not as the HUD does.
class DailyTokenDisplay : public engine::Behaviour {
 public:
  void SetDisplay(TokenType lToken, bool lCollected);
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_Kib;
  engine::Ref<engine::SceneObject> m_Kab;
  engine::Ref<engine::SceneObject> m_Kub;
  engine::Ref<engine::SceneObject> m_KibCar;
  engine::Ref<engine::SceneObject> m_KabCar;
  engine::Ref<engine::SceneObject> m_KubCar;
};
