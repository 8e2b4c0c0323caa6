/*
 * Builds rows from templates and keeps track of the selected one. MakeRow attaches a new row under
 * the table and routes both its select and deselect callbacks to _SelectionChanged, which updates
 * m_SelectedItem, starts a short run of layouts and then tells the owner.
 */
#include "game/ui/lists/ScrollingSelectionList.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/foundation/base/Generic.h"

ENGINE_REGISTER(ScrollingSelectionList);

void ScrollingSelectionList::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_ScrollView", m_ScrollView);
  v.Field("m_ContentsTable", m_ContentsTable);
}

void ScrollingSelectionList::ClearList() {
  if (m_ContentsTable) Generic::DestroyChildren(&m_ContentsTable->GetTransform());
}

engine::Ref<SelectableListItem> ScrollingSelectionList::CreateItemDisplay(
    engine::SceneObject& lTemplate) {
  return MakeRow(engine::Instantiate(lTemplate));
}

engine::Ref<SelectableListItem> ScrollingSelectionList::CreateItemDisplay(
    const engine::Template& lTemplate) {
  return MakeRow(engine::Instantiate(lTemplate));
}

engine::Ref<SelectableListItem> ScrollingSelectionList::MakeRow(engine::SceneObject* lInstance) {
  if (!lInstance) {
    engine::Log::Error("ScrollingSelectionList.CreateItemDisplay: the template made nothing", this);
    return {};
  }
  SelectableListItem* lItem = lInstance->GetComponent<SelectableListItem>();
  if (!lItem) {
    engine::Log::Error("ScrollingSelectionList.CreateItemDisplay: the template " +
                           lInstance->Name() + " has no SelectableListItem",
                       this);
    // The instance already exists at this point, so it is destroyed rather than left in the scene
    // outside the list.
    GetEngine().Destroy(*lInstance);
    return {};
  }
  Generic::ObjectAttach(&lInstance->GetTransform(),
                        m_ContentsTable ? &m_ContentsTable->GetTransform() : nullptr);
  lInstance->SetLayer(engine::LayerFromName("UI"));
  // The callbacks hold a Ref instead of a bare this, so a row that outlives the list finds it gone
  // and does nothing.
  engine::Ref<ScrollingSelectionList> lList(this);
  auto lChanged = [lList](SelectableListItem& lRow) {
    if (lList) lList->_SelectionChanged(lRow);
  };
  lItem->OnSelect(SelectableListItem::ItemCallback(lChanged, lList));
  lItem->OnDeselect(SelectableListItem::ItemCallback(lChanged, lList));
  lInstance->AddComponent<engine::DragScrollView>().SetTarget(m_ScrollView);
  return lItem;
}

void ScrollingSelectionList::AddItem(engine::Ref<engine::Transform> lTransform) {
  if (!lTransform) return;
  Generic::ObjectAttach(lTransform, m_ContentsTable ? &m_ContentsTable->GetTransform() : nullptr);
}

void ScrollingSelectionList::RefreshDisplay() {
  if (m_ContentsTable) m_ContentsTable->Reposition();
}

void ScrollingSelectionList::_SelectionChanged(SelectableListItem& lSelectedItem) {
  // A destroyed row reads as none here, so it is neither deselected nor refitted.
  if (m_SelectedItem.Is(&lSelectedItem)) {
    m_SelectedItem.Reset();
  } else {
    // With A selected and B pressed, A's Deselect calls back into this method while m_SelectedItem
    // is still A; that inner call clears it and reports A, and then B is stored and reported.
    // Storing B first would make the inner call take A for a new selection and deselect B.
    if (engine::Ref<SelectableListItem> lOld = m_SelectedItem) lOld->Deselect();
    m_SelectedItem = &lSelectedItem;
  }
  StartRoutine(_DelayedReposition());
  m_OnSelectionChanged(lSelectedItem);
}

engine::Routine ScrollingSelectionList::_DelayedReposition() {
  float lTimeLeft = REPOSITION_SECONDS;
  // Lays out at least once. At 0.03 seconds a frame the time left runs 0.07, 0.04, 0.01, -0.02,
  // which makes four passes.
  do {
    lTimeLeft -= engine::Time::DeltaTime();
    if (m_SelectedItem) m_SelectedItem->UpdateBounds();
    if (m_ContentsTable) m_ContentsTable->Reposition();
    co_await engine::NextFrame();
  } while (lTimeLeft > 0);
}
