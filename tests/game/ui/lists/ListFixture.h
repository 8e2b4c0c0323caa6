#pragma once
// A selection list built in code as the menus lay one out: a clipping panel
// with a scroll view, a table below it, and row templates with a widget, a
// collider, the two groups and a selection button bound to Select.

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "engine/ui/Widget.h"
#include "game/ui/lists/ScrollingSelectionList.h"
#include "tests/engine/EngineTest.h"

namespace list_testing {

class ListTest : public engine::testing::EngineTest {
 protected:
  ListTest() {
    engine::SceneObject& root = engine.CreateObject("List");
    clip = &root.AddComponent<engine::ClippingPanel>();
    clip->SetClipRect({-200, -150, 400, 300});
    scrollView = &root.AddComponent<engine::ScrollView>();
    engine::SceneObject& table = engine.CreateObject("Table", &root.GetTransform());
    contents = &table.AddComponent<engine::Table>();
    contents->SetColumns(1);
    scrollView->SetContent(&table.GetTransform());
    list = &root.AddComponent<ScrollingSelectionList>();
    list->m_ScrollView = scrollView;
    list->m_ContentsTable = contents;
    list->SetSelectionCallback(
        [this](SelectableListItem& row) { heard.push_back(row.Owner().Name()); });
    templates = &engine.CreateObject("Templates", nullptr, false);
  }

  // A row template of the kind T, kept inactive outside the list.
  template <class T = SelectableListItem>
  engine::SceneObject& MakeTemplate(const std::string& name) {
    engine::SceneObject& o = engine.CreateObject(name, &templates->GetTransform());
    auto& row = o.AddComponent<T>();
    o.AddComponent<engine::Widget>().SetSize(200, 50);
    o.AddComponent<engine::BoxCollider>();
    row.m_SelectedGroup = &engine.CreateObject("Selected", &o.GetTransform(), false);
    row.m_DeselectedGroup = &engine.CreateObject("Deselected", &o.GetTransform());
    engine::SceneObject& button = engine.CreateObject("Button", &o.GetTransform());
    button.AddComponent<engine::BoxCollider>();
    row.m_SelectionButton = &button.AddComponent<engine::Button>();
    row.m_SelectionButton->ClickHandlers().Append(engine::UIHandler(&row, "Select"));
    return o;
  }

  // A row made by the list from a fresh template, named as asked.
  template <class T = SelectableListItem>
  T& MakeRow(const std::string& name) {
    engine::Ref<SelectableListItem> row = list->CreateItemDisplay(MakeTemplate<T>(name));
    EXPECT_TRUE(row);
    row->Owner().SetName(name);
    return dynamic_cast<T&>(*row);
  }

  static void Tap(SelectableListItem& row) { row.m_SelectionButton->Click(); }

  static bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveSelf(); }

  // The one handler of the row's button, by name ("" when there is not exactly one).
  static std::string ButtonHandler(SelectableListItem& row) {
    const engine::UIHandlerList& handlers = row.m_SelectionButton->ClickHandlers();
    return handlers.Size() == 1 ? handlers.At(0).method : std::string();
  }

  engine::ClippingPanel* clip;
  engine::ScrollView* scrollView;
  engine::Table* contents;
  ScrollingSelectionList* list;
  engine::SceneObject* templates;
  std::vector<std::string> heard;
};

}  // namespace list_testing
