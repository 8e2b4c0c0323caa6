/*
 * Switches a row between its selected and deselected looks and reports each change. One button
 * serves both ways: each state installs the handler that leads to the other. The m_OnToggle
 * handlers are invoked first, then the callback for the new state. UpdateBounds fits the collider
 * to the widgets under the row, and OnHover scrolls towards a hidden row for controller users.
 */
#include "game/ui/lists/SelectableListItem.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/ui/UICamera.h"

ENGINE_REGISTER(SelectableListItem);
// SetButtonHandler is given these two names as text, so renaming either method means changing the
// strings too.
ENGINE_HANDLER(SelectableListItem, Select);
ENGINE_HANDLER(SelectableListItem, Deselect);

void SelectableListItem::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_SelectedGroup", m_SelectedGroup);
  v.Field("m_DeselectedGroup", m_DeselectedGroup);
  v.Field("m_Selectable", m_Selectable);
  v.Field("m_Collider", m_Collider);
  v.Field("m_OnToggle", m_OnToggle.Entries());
  v.Field("m_SelectionButton", m_SelectionButton);
}

void SelectableListItem::Start() {
  // Looked up once, so the row must already sit under its scroll view and panel when Start runs;
  // otherwise OnHover does nothing.
  scroll = Owner().GetComponentInParent<engine::ScrollView>();
  panel = Owner().GetComponentInParent<engine::ClippingPanel>();
  widget = Owner().GetComponent<engine::Widget>();
}

void SelectableListItem::Select() {
  if (!m_Selectable) return;
  OnItemSelected();
  UpdateBounds();
  m_OnToggle.Invoke(this);
  m_SelectedCallback(*this);
}

// There is no m_Selectable test here, so a selected row can still be deselected after it stops
// being selectable.
void SelectableListItem::Deselect() {
  OnItemDeselected();
  m_OnToggle.Invoke(this);
  m_DeselectedCallback(*this);
  UpdateBounds();
}

void SelectableListItem::SetButtonHandler(const char* lHandler) {
  if (m_SelectionButton)
    m_SelectionButton->ClickHandlers().ReplaceWith(engine::UIHandler(this, lHandler));
}

void SelectableListItem::OnItemSelected() {
  if (m_SelectedGroup) m_SelectedGroup->SetActive(true);
  if (m_DeselectedGroup) m_DeselectedGroup->SetActive(false);
  SetButtonHandler("Deselect");
}

void SelectableListItem::OnItemDeselected() {
  if (m_SelectedGroup) m_SelectedGroup->SetActive(false);
  if (m_DeselectedGroup) m_DeselectedGroup->SetActive(true);
  SetButtonHandler("Select");
}

void SelectableListItem::UpdateBounds() {
  // The search is made once, so a row without a collider is not searched again on every refit.
  if (!m_Collider && !m_ColliderSought) {
    m_ColliderSought = true;
    m_Collider = Owner().GetComponent<engine::BoxCollider>();
  }
  if (!m_Collider) return;
  const engine::Bounds lBounds = engine::Widget::CalculateBounds(Owner(), &GetTransform());
  if (lBounds.Min().x > lBounds.Max().x) {  // no widgets under the row
    m_Collider->SetSize(engine::Vector3::Zero());
    m_Collider->SetCenter(engine::Vector3::Zero());
    return;
  }
  m_Collider->SetSize(lBounds.Size());
  m_Collider->SetCenter(lBounds.Center());
}

void SelectableListItem::OnHover(bool /*over*/) {
  if (!scroll || !panel || !widget) return;
  if (engine::UICamera::CurrentScheme() != engine::ControlScheme::Controller) return;
  if (panel->IsVisible(*widget)) return;
  const float lRowY = GetTransform().Position().y;
  engine::Log::Info(
      engine::FloatText(lRowY) + ":" + engine::FloatText(scroll->GetTransform().Position().y),
      this);
  // The sign of the row's own height picks the direction: -0.4 gives -1, while 0.4 or exactly 0
  // gives 1.
  const float lStep = lRowY < 0 ? -1.0f : 1.0f;
  scroll->Scroll({lStep, lStep});  // along whichever axis the view scrolls
}
