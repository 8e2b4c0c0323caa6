#pragma once
// A scrolling list of rows made from a template, laid out by a table, with
// at most one selected row. Selecting B while A is selected deselects A; the
// owner hears A and then B. Pressing the selected row again deselects it and
// the owner hears that row once. Each change keeps the table laid out for a
// short while, as the rows' selected looks grow or shrink.

#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "game/ui/lists/SelectableListItem.h"

class ScrollingSelectionList : public engine::Behaviour {
 public:
  // Game seconds the table keeps being laid out after a change.
  static constexpr float REPOSITION_SECONDS = 0.1f;

  void SetSelectionCallback(SelectableListItem::ItemCallback lCallback) {
    m_OnSelectionChanged = std::move(lCallback);
  }
  // Destroys every row; a selected row that goes counts as no selection.
  void ClearList();
  // Instances the template under the table as a row of this list; none, with
  // an error, when the template has no row component.
  engine::Ref<SelectableListItem> CreateItemDisplay(engine::SceneObject& lTemplate);
  engine::Ref<SelectableListItem> CreateItemDisplay(const engine::Template& lTemplate);
  // Attaches under the table, nothing else.
  void AddItem(engine::Ref<engine::Transform> lTransform);
  // Lays the rows out now.
  void RefreshDisplay();

  // Every row's selected and deselected callback.
  void _SelectionChanged(SelectableListItem& lSelectedItem);
  engine::Routine _DelayedReposition();

  engine::Ref<SelectableListItem> SelectedItem() const { return m_SelectedItem; }

  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::ScrollView> m_ScrollView;
  engine::Ref<engine::Table> m_ContentsTable;
  engine::Ref<SelectableListItem> m_SelectedItem;
  SelectableListItem::ItemCallback m_OnSelectionChanged;

 private:
  engine::Ref<SelectableListItem> MakeRow(engine::SceneObject* lInstance);
};
