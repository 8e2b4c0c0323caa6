#pragma once
// The character tab: sells and selects the playable characters, with a
// turning preview of the one chosen. Previewing an owned character makes it
// the active one.

#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Label.h"
#include "game/profile/store/StoreItems.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/shop/PurchaseMenuBase.h"

class CharacterSelect : public PurchaseMenuBase<CharacterSelect> {
 public:
  using CharacterRewardPackage = DuskNetClient::PelkCartRally::StoreItems::CharacterRewardPackage;
  using InAppPurchaseCost = DuskNetClient::Store::Core::InAppPurchaseCost;

  std::string MenuName() const override;
  void OnDisable() override;
  void InitMenu() override;
  void OnSelectionChanged(SelectableListItem& lSelected) override;

  engine::Routine _DelayedInit();
  engine::Routine _IntialDisplay();
  void UpdatePreviewForCharacter(const CharacterRewardPackage& lCharacter, const std::string& lCost,
                                 const InAppPurchaseCost* lIAPCost);
  // The buy button's handler; nothing without a live selection.
  void PurchaseCharacterPressed();

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_PreviewMarker;
  engine::Ref<engine::Label> m_NameLabel;
  engine::Ref<engine::Label> m_DescriptionLabel;
  engine::Ref<engine::Label> m_PriceLabel;
  engine::Ref<engine::SceneObject> m_CoinIcon;
  engine::Ref<engine::SceneObject> m_BuyButton;
  engine::Ref<engine::SceneObject> m_AllCharactersDisplay;
  engine::Ref<engine::SceneObject> m_CharacterOverlayDisplay;
  engine::Ref<engine::SceneObject> m_LoadingIndicator;
  engine::Ref<SelectableListItem> m_Selected;

 private:
  void HidePurchase();
};
