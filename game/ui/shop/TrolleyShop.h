#pragma once
// The trolley tab: sells the trolley's bodies, wheels, rears and accessories,
// previewing the stored trolley with only the chosen part changed. Parts
// earned by an achievement are granted once it is complete; parts of a world
// that is not enabled stay out of the list until then. Leaving the tab stores
// the preview's owned parts.

#include <string>

#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Label.h"
#include "game/profile/store/StoreItems.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/shop/PurchaseMenuBase.h"

class TrolleyShop : public PurchaseMenuBase<TrolleyShop> {
 public:
  using StoreItem = StoreFrontManager::StoreItem;

  std::string MenuName() const override;
  void OnBackPressed() override;
  void OnEnable() override;
  void OnDisable() override;
  void InitMenu() override;
  void OnSelectionChanged(SelectableListItem& lSelected) override;

  engine::Routine _DelayedInit();
  void DisplayStoreFront(const std::string& lName, const std::string& lHeaderName);
  engine::Routine _InitPreviewDisplay();
  // The buy button's handler; nothing without a live selection.
  void PurchasePartPressed();
  void OnDrag(engine::SceneObject& lObject, engine::Vector2 lDragVector);
  void OnDragEnd(engine::SceneObject& lObject);
  bool ForceUnlocked() const { return false; }

  // Whether the item's world tag names a world the world table enables (no tag: true).
  static bool RequiredWorldEnabled(const StoreItem& lItem);

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::EventListener> m_TrolleyDrager;
  engine::Ref<engine::Label> m_NameLabel;
  engine::Ref<engine::Label> m_DescriptionLabel;
  engine::Ref<engine::Label> m_PriceLabel;
  engine::Ref<engine::SceneObject> m_PreviewLabel;
  engine::Ref<engine::SceneObject> m_BuyButton;
  engine::Ref<engine::SceneObject> m_Overlay;
  engine::Ref<engine::SceneObject> m_LoadingIndicator;
  engine::Ref<SelectableListItem> m_Selected;
  engine::Ref<SelectableListItem> m_DefaultItem;
};
