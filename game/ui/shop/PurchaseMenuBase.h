#pragma once
// Base of every list menu that shows the player's gold (the shop tabs and the
// side menus with a list). It keeps the gold label current once a second,
// routes the list's selection changes to OnSelectionChanged, and builds the
// menu afresh through InitMenu each time the menu is shown, never before the
// menu has started: on the first show that is the frame after the start step,
// on later shows inside the enable step.

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/ui/FadeableMenu.h"
#include "game/ui/lists/ScrollingSelectionList.h"
#include "game/ui/lists/SelectableListItem.h"

namespace purchase_menu_detail {

// The profile's gold as a plain decimal; "0" without a profile.
std::string GoldText();
// CombinedShop.Instance.SetStoreGold, or an error without a shop.
void ShowGoldTab();

}  // namespace purchase_menu_detail

template <class T>
class PurchaseMenuBase : public FadeableMenu<T> {
 public:
  // Game seconds between two refreshes of the gold label.
  static constexpr float GOLD_REFRESH_SECONDS = 1;

  void Start() override {
    UpdateGold();
    if (m_ListDisplay)
      m_ListDisplay->SetSelectionCallback(SelectableListItem::ItemCallback(
          [this](SelectableListItem& lSelected) { OnSelectionChanged(lSelected); }, this));
    m_StartCalled = true;
    this->InvokeRepeating("UpdateGold", GOLD_REFRESH_SECONDS, GOLD_REFRESH_SECONDS);
  }

  void OnEnable() override {
    UpdateGold();
    this->StartRoutine("_Init", _Init());
  }

  // A subclass's own disable step replaces this one.
  void OnDisable() override { this->CancelInvoke("UpdateGold"); }

  engine::Routine _Init() {
    co_await engine::Until([this] { return m_StartCalled; });
    InitMenu();
  }

  virtual void InitMenu() {}
  virtual void OnSelectionChanged(SelectableListItem& /*lSelected*/) {}

  void UpdateGold() {
    if (m_UserGoldLabel) m_UserGoldLabel->SetText(purchase_menu_detail::GoldText());
  }
  void BuyGoldPressed() { purchase_menu_detail::ShowGoldTab(); }

  bool StartCalled() const { return m_StartCalled; }

  void Fields(engine::FieldVisitor& v) override {
    v.Field("m_UserGoldLabel", m_UserGoldLabel);
    v.Field("m_ListDisplay", m_ListDisplay);
    v.Field("m_ItemTemplate", m_ItemTemplate);
  }

  engine::Ref<engine::Label> m_UserGoldLabel;
  engine::Ref<ScrollingSelectionList> m_ListDisplay;
  engine::Ref<engine::SceneObject> m_ItemTemplate;

 protected:
  // A row of the list made from the template, as the row kind R, named lName so that a path
  // reaches it ("UI Root/Shop/Characters/List/Table/Character_pelkline"); none, with an
  // error, when the menu has no list or template or the template makes no such row.
  template <class R>
  engine::Ref<R> MakeRow(std::string lName) {
    if (!m_ListDisplay || !m_ItemTemplate) {
      engine::Log::Error(this->Owner().Name() + ": no list or row template to make a row", this);
      return {};
    }
    engine::Ref<SelectableListItem> lRow = m_ListDisplay->CreateItemDisplay(*m_ItemTemplate);
    if (lRow) lRow->Owner().SetName(std::move(lName));
    R* lTyped = lRow ? dynamic_cast<R*>(lRow.Get()) : nullptr;
    if (lRow && !lTyped)
      engine::Log::Error(this->Owner().Name() + ": the row template makes the wrong kind of row",
                         this);
    return lTyped;
  }

  bool m_StartCalled = false;
};
