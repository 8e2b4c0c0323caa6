// Buttons bound in scene documents, toggles, bars, sliders, layouts and scroll views.

#include <memory>
#include <vector>

#include "engine/content/JsonContent.h"
#include "engine/core/Handlers.h"
#include "engine/ui/ClippingPanel.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Table.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UITest.h"

namespace engine::testing {

// The game side of a menu: counts its button's presses.
struct MenuScript : Behaviour {
  int plays = 0;
  // Recorded inside the handler, because Button::Current() is set only while a button's handlers
  // run.
  Button* pressedBy = nullptr;
  // What OnPlayWith was last given. In the menu document below this is the object of the pressed
  // button.
  Object* argument = nullptr;
  void OnPlay() {
    ++plays;
    pressedBy = Button::Current();
  }
  void OnPlayWith(SceneObject* arg) { argument = arg; }
};
// Scene documents name the class and its methods by string, so the class is registered here and
// each method that a document binds is listed as a handler.
ENGINE_REGISTER(MenuScript);
ENGINE_HANDLER(MenuScript, OnPlay);
ENGINE_HANDLER(MenuScript, OnPlayWith);

namespace {

class ControlsTest : public UITest {
 protected:
  // Adds a child object with a sized widget, which the layout and scroll tests use as a cell. The
  // widget belongs to the object, so the reference is good for as long as that object lives.
  Widget& Cell(const char* name, Transform& parent, int w, int h) {
    SceneObject& o = engine.CreateObject(name, &parent);
    Widget& widget = o.AddComponent<Widget>();
    widget.SetSize(w, h);
    return widget;
  }
};

// Both handlers target id 2, the script on the parent object, and the argument is id 3, the
// button's own object. In each copy made from this document the references have to lead to that
// copy's objects.
const char* kMenu = R"({"$objects": [{"name": "Menu", "id": 1,
  "components": [{"$class": "MenuScript", "id": 2}],
  "children": [{"name": "PlayButton", "id": 3, "components": [
    {"$class": "UISprite", "m_Width": 100, "m_Height": 40, "m_SpriteName": "play"},
    {"$class": "BoxCollider", "m_Size": [100, 40, 1]},
    {"$class": "Button", "m_OnClick": [
      {"m_Target": {"$ref": 2}, "m_Method": "OnPlay"},
      {"m_Target": {"$ref": 2}, "m_Method": "OnPlayWith", "m_Argument": {"$ref": 3}}]}]}]}]})";

TEST_F(ControlsTest, SceneBoundButtonCallsItsOwnCopysHandler) {
  auto menu = content::ParseTemplate(kMenu, "menu.json");
  ASSERT_EQ(CountLines(LogType::Error), 0) << lines[0].text;
  // Two copies of one template, placed 600 apart so that a tap reaches just one of them. If
  // references still led to the template or to the other copy, the wrong script would count the
  // press.
  SceneObject* left =
      Instantiate(*menu, {-300, 0, 0}, Quaternion::Identity(), &panelObject->GetTransform());
  SceneObject* right =
      Instantiate(*menu, {300, 0, 0}, Quaternion::Identity(), &panelObject->GetTransform());
  auto* leftScript = left->GetComponent<MenuScript>();
  auto* rightScript = right->GetComponent<MenuScript>();

  TapAt({-300, 0});
  EXPECT_EQ(leftScript->plays, 1);
  EXPECT_EQ(rightScript->plays, 0);
  Button* leftButton = left->GetTransform().Find("PlayButton")->Owner().GetComponent<Button>();
  EXPECT_EQ(leftScript->pressedBy, leftButton);
  EXPECT_EQ(leftScript->argument, &leftButton->Owner());

  TapAt({300, 0});
  EXPECT_EQ(leftScript->plays, 1);
  EXPECT_EQ(rightScript->plays, 1);
  EXPECT_EQ(rightScript->argument, &right->GetTransform().Find("PlayButton")->Owner());
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

TEST_F(ControlsTest, HandlerListEditsAndMissingHandlers) {
  Button& b = MakeButton("B", {0, 0}, {10, 10}, 0);
  auto& script = b.Owner().AddComponent<MenuScript>();
  std::vector<int> order;
  UIHandlerList& list = b.ClickHandlers();
  // Append returns a number by which Remove can find a callback later. A handler bound by name is
  // removed by passing an equal UIHandler instead.
  const int first = list.Append([&] { order.push_back(1); });
  list.Append([&] { order.push_back(2); });
  list.Append(UIHandler(Ref<Behaviour>(script), "OnPlay"));
  // A name that is not a handler can be appended without complaint. The error comes when the
  // button is clicked, and the other handlers still run.
  list.Append(UIHandler(Ref<Behaviour>(script), "NoSuchHandler"));
  b.Click();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(script.plays, 1);
  EXPECT_EQ(CountLines(LogType::Error, "NoSuchHandler"), 1);

  EXPECT_TRUE(list.Remove(first));
  EXPECT_TRUE(list.Remove(UIHandler(Ref<Behaviour>(script), "NoSuchHandler")));
  b.Click();
  // Only the second callback is left to write, so one more 2 is added, while OnPlay stays bound
  // and raises plays to 2.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  // ReplaceWith drops the earlier handlers, OnPlay included, so plays stays at 2. The first click
  // below adds the 3 and empties the list, and the second finds nothing to run.
  list.ReplaceWith([&] {
    order.push_back(3);
    list.Clear();  // changes apply from the next click
  });
  b.Click();
  b.Click();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 3}));
  EXPECT_EQ(script.plays, 2);

  // A handler that calls its own list again; what a callback holds goes with the list.
  auto token = std::make_shared<int>(0);
  // The callback takes over the only shared_ptr, so this weak_ptr expires exactly when the list
  // lets go of the callback.
  const std::weak_ptr<int> watch = token;
  int depth = 0;
  list.ReplaceWith([&, held = std::move(token)] {
    order.push_back(4);
    // Only the first call clicks again, which ends the recursion. The inner click runs the whole
    // list before the outer one goes on, so the order is 4 (outer), 4 and 5 (inner), then 5
    // (outer).
    if (depth++ == 0) b.Click();
  });
  list.Append([&] { order.push_back(5); });
  b.Click();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 3, 4, 4, 5, 5}));
  list.Clear();
  EXPECT_TRUE(watch.expired());
}

TEST_F(ControlsTest, TogglesOfAGroupAreExclusive) {
  std::vector<Toggle*> toggles;
  int changes = 0;
  for (int i = 0; i < 3; ++i) {
    std::string name = "Toggle";
    name += std::to_string(i);
    Button& b = MakeButton(name, {float(i) * 100, 0}, {50, 50}, 0);
    Toggle& t = b.Owner().AddComponent<Toggle>();
    t.SetGroup(4);
    // The button's own widget doubles as the checkmark, which is enough here because only its
    // alpha is looked at.
    t.SetCheckmark(Ref<Widget>(b.Owner().GetComponent<Widget>()));
    t.ChangeHandlers().Append([&] { ++changes; });
    toggles.push_back(&t);
  }
  TapAt({0, 0});
  TapAt({100, 0});
  EXPECT_FALSE(toggles[0]->Value());
  EXPECT_TRUE(toggles[1]->Value());
  EXPECT_EQ(Toggle::ActiveOfGroup(4), toggles[1]);
  EXPECT_FLOAT_EQ(toggles[0]->Checkmark()->Alpha(), 0);
  EXPECT_FLOAT_EQ(toggles[1]->Checkmark()->Alpha(), 1);
  TapAt({100, 0});  // the last one on stays on
  EXPECT_TRUE(toggles[1]->Value());
  // The first tap turns toggle 0 on, one change. The second turns 0 off and 1 on, two more. The
  // third tap changes nothing, so the handlers are not called.
  EXPECT_EQ(changes, 3);  // on, off + on
}

TEST_F(ControlsTest, ProgressBarFillsAndSliderFollowsTheFinger) {
  SceneObject& barObject = engine.CreateObject("Bar", &panelObject->GetTransform());
  Widget& fg = Cell("Fg", barObject.GetTransform(), 200, 20);
  UISprite& filled = barObject.AddComponent<UISprite>();
  filled.SetType(SpriteType::Filled);
  auto& bar = barObject.AddComponent<ProgressBar>();
  // With a filled sprite as foreground the bar sets the fill amount. With a plain widget, as
  // further down, it sets the width.
  bar.SetForeground(Ref<Widget>(filled));
  bar.SetValue(0.25f);
  EXPECT_FLOAT_EQ(filled.FillAmount(), 0.25f);
  bar.SetForeground(Ref<Widget>(fg));
  // Values above 1 are held at 1. The next value, 0.5, then gives half of the widget's original
  // width of 200.
  bar.SetValue(1.5f);
  EXPECT_FLOAT_EQ(bar.Value(), 1);
  bar.SetValue(0.5f);
  EXPECT_EQ(fg.Width(), 100);

  // A 200-wide slider centred at the origin, its thumb a child.
  Button& track = MakeButton("Slider", {0, -100}, {200, 20}, 1);
  SceneObject& thumb = engine.CreateObject("Thumb", &track.GetTransform());
  auto& slider = track.Owner().AddComponent<Slider>();
  slider.SetThumb(Ref<Transform>(thumb.GetTransform()));
  int ends = 0;
  std::vector<float> values;
  slider.DragEndHandlers().Append([&] { ++ends; });
  slider.ChangeHandlers().Append([&] { values.push_back(slider.Value()); });
  ScriptedInput& s = Script();
  // The track runs from x = -100 to 100, so a touch at -50 means (-50 + 100) / 200 = 0.25. The
  // swipe ends far past the right edge, where the value stops at 1 and the thumb at 100. The
  // slider keeps following the finger after it has left the collider.
  s.Swipe(ScriptedInput::AtFrame(0), ToScreen({-50, -100}), ToScreen({500, -100}),
          ScriptedInput::Frames(3));
  Steps(5);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.front(), 0.25f);
  EXPECT_FLOAT_EQ(slider.Value(), 1);
  EXPECT_FLOAT_EQ(thumb.GetTransform().Position().x, 100);
  EXPECT_EQ(ends, 1);
}

TEST_F(ControlsTest, GridPlacesCellsNowOrInTheNextFrame) {
  SceneObject& o = engine.CreateObject("Grid", &panelObject->GetTransform());
  auto& grid = o.AddComponent<Grid>();
  grid.SetCellSize(50, 40);
  grid.SetColumns(2);
  // The order of creation is the order of placement until sorting is switched on. The inactive
  // cell takes no place, so b is the third cell and opens the second row at y = -40.
  for (const char* n : {"c", "a", "hidden", "b"}) Cell(n, o.GetTransform(), 10, 10);
  o.GetTransform().Find("hidden")->Owner().SetActive(false);
  grid.Reposition();
  auto at = [&](const char* n) { return o.GetTransform().Find(n)->LocalPosition(); };
  EXPECT_EQ(at("c"), (Vector3{0, 0, 0}));
  EXPECT_EQ(at("a"), (Vector3{50, 0, 0}));
  EXPECT_EQ(at("b"), (Vector3{0, -40, 0}));

  grid.SetSorted(true);
  // Only asks for a new layout: a is still in its old place until the next step, which then sorts
  // the cells by name.
  grid.RepositionNextFrame();
  EXPECT_EQ(at("a"), (Vector3{50, 0, 0}));
  engine.Step();
  EXPECT_EQ(at("a"), (Vector3{0, 0, 0}));
  EXPECT_EQ(at("c"), (Vector3{0, -40, 0}));
}

TEST_F(ControlsTest, TableSizesColumnsAndRowsByTheirCells) {
  SceneObject& o = engine.CreateObject("Table", &panelObject->GetTransform());
  auto& table = o.AddComponent<Table>();
  table.SetColumns(2);
  table.SetPadding({5, 2});
  Widget& a = Cell("a", o.GetTransform(), 100, 20);
  Widget& b = Cell("b", o.GetTransform(), 30, 50);
  Widget& c = Cell("c", o.GetTransform(), 40, 10);
  table.Reposition();
  // Column 0 is 100 wide, row 0 is 50 high; cells' top-left corners land on the grid.
  EXPECT_EQ(a.WorldCorners()[1], (Vector3{5, -2, 0}));
  // Padding lies on both sides of a cell. Column 0 takes 5 + 100 + 5 = 110, and another 5 gives
  // 115.
  EXPECT_EQ(b.WorldCorners()[1], (Vector3{115, -2, 0}));
  // Row 0 takes 2 + 50 + 2 = 54, and the padding above c adds 2, which gives 56.
  EXPECT_EQ(c.WorldCorners()[1], (Vector3{5, -56, 0}));

  // Kept repositioning for a time, a growing cell pushes the next row down.
  table.KeepRepositioning(0.1f);
  b.SetHeight(80);
  // Half of the 0.1 seconds, so the table is still laying out its cells. Row 0 grows to 2 + 80 + 2
  // = 84 and c moves down to 86.
  engine.Step(0.05);
  EXPECT_EQ(c.WorldCorners()[1], (Vector3{5, -86, 0}));
  Steps(3);
  EXPECT_FALSE(table.IsKeepingPosition());
  // The time is over by now, so a smaller b no longer pulls the next row up.
  b.SetHeight(10);
  engine.Step();
  EXPECT_EQ(c.WorldCorners()[1], (Vector3{5, -86, 0}));
}

TEST_F(ControlsTest, ScrollViewScrollsByDragAndStaysWithinThePanel) {
  SceneObject& view = engine.CreateObject("List", &root->GetTransform());
  auto& clip = view.AddComponent<ClippingPanel>();
  // Given as x, y, width and height, so the visible area reaches from -100 to 100 both ways.
  clip.SetClipRect({-100, -100, 200, 200});
  SceneObject& content = engine.CreateObject("Content", &view.GetTransform());
  auto& scroll = view.AddComponent<ScrollView>();
  // The child was created before the ScrollView was added, and the view took it as its content
  // without being told.
  ASSERT_EQ(scroll.Content().Get(), &content.GetTransform());
  std::vector<Widget*> items;
  for (int i = 0; i < 10; ++i) {
    Widget& item = Cell("Item", content.GetTransform(), 200, 50);
    item.GetTransform().SetLocalPosition({0, -50.0f * float(i), 0});
    item.Owner().AddComponent<BoxCollider>().SetSize({200, 50, 1});
    // Lets a drag that starts on an item move the list, as the touch lands on the item's collider.
    item.Owner().AddComponent<DragScrollView>();
    items.push_back(&item);
  }
  scroll.ResetPosition();  // the first item's top at the clip's top
  EXPECT_EQ(items[0]->WorldCorners()[1].y, 100);
  // Item i now reaches from 100 - 50 * i down by 50. Item 3 covers -50 to -100 and is inside,
  // while item 5 starts at -150, below the clip.
  EXPECT_TRUE(scroll.IsVisible(*items[3]));
  EXPECT_FALSE(scroll.IsVisible(*items[5]));

  ScriptedInput& s = Script();
  s.Swipe(ScriptedInput::AtFrame(0), ToScreen({0, 0}), ToScreen({0, 150}),
          ScriptedInput::Frames(3));
  Steps(5);
  EXPECT_FLOAT_EQ(content.GetTransform().LocalPosition().y, 175);  // 25 from the reset, then 150
  EXPECT_FALSE(scroll.IsVisible(*items[0]));
  EXPECT_TRUE(scroll.IsVisible(*items[5]));

  scroll.Scroll({300, 10000});  // horizontal is locked; the end stops at the clip's bottom
  // Corner 0 is the bottom left and corner 1 the top left, so the two ends of the list are checked
  // against the clip's bottom and top.
  EXPECT_EQ(items[9]->WorldCorners()[0].y, -100);
  EXPECT_EQ(content.GetTransform().LocalPosition().x, 0);
  scroll.Scroll({0, -10000});
  EXPECT_EQ(items[0]->WorldCorners()[1].y, 100);
}

TEST_F(ControlsTest, EventListenerHandlersBoundInAScene) {
  const char* doc = R"({"$objects": [{"name": "Pad", "id": 1, "components": [
      {"$class": "Widget", "m_Width": 100, "m_Height": 100},
      {"$class": "BoxCollider", "m_Size": [100, 100, 1]},
      {"$class": "MenuScript", "id": 2},
      {"$class": "EventListener", "m_OnClick": [{"m_Target": {"$ref": 2}, "m_Method": "OnPlay"}],
       "m_OnRelease": [{"m_Target": {"$ref": 2}, "m_Method": "OnPlay"}]}]}]})";
  auto t = content::ParseTemplate(doc, "pad.json");
  ASSERT_EQ(CountLines(LogType::Error), 0) << lines[0].text;
  SceneObject* pad = Instantiate(*t, &panelObject->GetTransform());
  int presses = 0;
  // The event comes for both press and release. Only a press counts, and only if the listener
  // already reports itself as pressed when the event is raised.
  pad->GetComponent<EventListener>()->onPress.Subscribe(
      [&](EventListener& l, bool down) { presses += down && l.IsPressed(); });
  TapAt({0, 0});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(pad->GetComponent<MenuScript>()->plays, 2);  // release and click
}

}  // namespace
}  // namespace engine::testing
