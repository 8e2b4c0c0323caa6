#pragma once
// The wide shop row: an icon, a name and a description, and one of several
// displays on its right: a progress bar with a gold price (leveled
// upgrades), a count with a gold price (utilities), a gold price alone, a
// real-money price, or nothing (owned). Once its buy button is hidden it
// stays hidden; the menus make fresh rows whenever they rebuild a list.
// A world row adds a tick for a world that is owned.

#include <optional>
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UISprite.h"
#include "game/ui/lists/SelectableListItem.h"
#include "game/ui/widgets/ClippedProgressBar.h"

class WideItemDisplay : public SelectableListItem {
 public:
  void InitAsHeader(const std::string& lName);
  void Init(const std::string& lName, const std::string& lDesc, const std::string& lSprite,
            std::shared_ptr<StoreItem> lData, ItemCallback lBuyCallback);
  // Progress of at least 1 also hides the price and the buy button.
  void SetDataProgress(float lProgress, int lCost);
  void SetDataCount(int lCount, int lCost);
  // A cost of 0 hides the price only.
  void SetSoftCost(int lCost);
  // No text: owned, with no price and no buy button.
  void SetDataRealMoney(const std::optional<std::string>& lCost);
  // The buy button's handler.
  void PurchasePressed();

  void OnItemSelected() override;
  void OnItemDeselected() override;

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::UISprite> m_IconSprite;
  engine::Ref<engine::TweenScale> m_ScaleTween;
  engine::Ref<engine::TweenScale> m_SelectedScaleTween;
  engine::Ref<engine::Label> m_NameLabel;
  engine::Ref<engine::Label> m_DescLabel;
  engine::Ref<engine::SceneObject> m_HeaderSprite;
  engine::Ref<engine::Label> m_HeaderLabel;
  engine::Ref<engine::SceneObject> m_BuyButton;
  engine::Ref<engine::Label> m_Count;
  engine::Ref<ClippedProgressBar> m_Progress;
  engine::Ref<engine::Label> m_SoftPriceLabel;
  engine::Ref<engine::Label> m_IAPPriceLabel;
  ItemCallback m_BuyCallback;

 protected:
  // Shows the one display among progress, count, gold and real-money price.
  void ShowDisplays(bool lProgress, bool lCount, bool lSoftPrice, bool lRealPrice);
  void HideBuyButton();
};

class WorldItem : public WideItemDisplay {
 public:
  // Owned: no price, no buy button, and the tick when asked for.
  void SetPurchased(bool lIndicatePurchase);

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_PurchasedTick;
};
