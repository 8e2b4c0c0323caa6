#pragma once
// The plain row kinds: a named row with an alert mark (the upgrades and the
// settings lists), a gold pack row (the gold tab) and a step of the video
// ladder (the ladder menu).

#include <string>

#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UISprite.h"
#include "game/ui/lists/SelectableListItem.h"

class AlertableListItem : public SelectableListItem {
 public:
  inline static const engine::Color m_DisabledColour{1, 1, 1, 0.7f};

  void InitAsHeader(const std::string& lName);
  void Init(const std::string& lName, std::shared_ptr<StoreItem> lData, bool lLocked, bool lAlert);
  void SetAlert(bool lAlert);

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Label> m_NameLabel;
  engine::Ref<engine::UISprite> m_HeaderSprite;
  engine::Ref<engine::UISprite> m_AlertSprite;
};

class GoldListItem : public SelectableListItem {
 public:
  void Init(const std::string& lDetails, const std::string& lCost,
            std::shared_ptr<StoreItem> lData);
  void SetCostString(const std::string& lCostString);
  void SetOnSale(bool lOnSale);
  // The buy button's handler.
  void BuyPressed();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Label> m_DetailsLabel;
  engine::Ref<engine::Label> m_CostLabel;
  engine::Ref<engine::SceneObject> m_SaleHighlight;
  engine::Ref<engine::Label> m_SaleLabel;
  engine::Ref<engine::TweenScale> m_IconScale;
};

class WaterfallListItem : public SelectableListItem {
 public:
  // Game seconds between two looks at the advert sector.
  static constexpr float TICK_SECONDS = 1;

  void Init(int lIndex, bool lEnabled, bool lLocked, const std::string& lRewardSprite,
            int lRewardAmount);
  void SetLocked(bool lLocked);
  void SetEnabled(bool lEnabled);
  // The play button's handler: only while a video can be shown.
  void PlayPressed();
  // While enabled, shows whether a video can be shown, once a second.
  engine::Routine _UpdateTick();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::UISprite> m_IconSprite;
  engine::Ref<engine::Label> m_IndexLabel;
  engine::Ref<engine::Label> m_RewardLabel;
  engine::Ref<engine::SceneObject> m_ButtonEnabled;
  engine::Ref<engine::SceneObject> m_ButtonDisabled;
  engine::Ref<engine::SceneObject> m_NoVideoSprite;
  engine::Ref<engine::SceneObject> m_LockSprite;
  bool m_Enabled = false;
};
