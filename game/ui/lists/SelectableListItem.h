#pragma once
// The base of every list row: a row that can be selected and deselected,
// with a group shown in each state and a button whose one press handler
// toggles it. The list that made it hears every change through the row's
// selected and deselected callbacks. Rows inside a scroll view scroll it
// when a controller hovers one that lies outside the visible part.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIHandler.h"
#include "engine/ui/UIReceiver.h"
#include "engine/ui/Widget.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/ui/UIAction.h"

class SelectableListItem : public engine::Behaviour, public engine::UIReceiver {
 public:
  using StoreItem = StoreFrontManager::StoreItem;
  using ItemCallback = UICallback<SelectableListItem&>;

  void Start() override;

  // Nothing on a row that is not selectable.
  void Select();
  // Runs whatever the row's selectable flag says.
  void Deselect();
  void SetSelectable(bool lSelectable) { m_Selectable = lSelectable; }
  bool Selectable() const { return m_Selectable; }

  // The look of the two states.
  virtual void OnItemSelected();
  virtual void OnItemDeselected();

  // Fits the row's box collider around the widgets under the row.
  void UpdateBounds();

  const std::shared_ptr<StoreItem>& Data() const { return m_Data; }
  const ItemCallback& OnSelect() const { return m_SelectedCallback; }
  void OnSelect(ItemCallback lCallback) { m_SelectedCallback = std::move(lCallback); }
  const ItemCallback& OnDeselect() const { return m_DeselectedCallback; }
  void OnDeselect(ItemCallback lCallback) { m_DeselectedCallback = std::move(lCallback); }

  // A controller hovering a row outside the visible part scrolls towards it.
  void OnHover(bool over) override;

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::SceneObject> m_SelectedGroup;
  engine::Ref<engine::SceneObject> m_DeselectedGroup;
  // The catalogue's item; absent for headers.
  std::shared_ptr<StoreItem> m_Data;
  bool m_Selectable = true;
  engine::Ref<engine::BoxCollider> m_Collider;
  ItemCallback m_SelectedCallback;
  ItemCallback m_DeselectedCallback;
  engine::UIHandlerList m_OnToggle;
  engine::Ref<engine::Button> m_SelectionButton;
  engine::Ref<engine::ScrollView> scroll;
  engine::Ref<engine::ClippingPanel> panel;
  engine::Ref<engine::Widget> widget;

 private:
  // The button's one press handler becomes the named step.
  void SetButtonHandler(const char* lHandler);
  bool m_ColliderSought = false;
};
