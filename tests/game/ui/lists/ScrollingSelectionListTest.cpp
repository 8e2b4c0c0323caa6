// The selection list on a small tree: who hears what when rows are tapped,
// each row's look and button handler afterwards, headers, a cleared list,
// templates without a row, the layout kept for 0.1 s of game time after a
// change, and the controller's hover scroll.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UIService.h"
#include "tests/game/ui/lists/ListFixture.h"

namespace {

using engine::LogType;
using list_testing::ListTest;
using Names = std::vector<std::string>;

// Selection is exclusive: selecting one row deselects the row that was selected before, and the
// callback hears of both changes. The bound button handler shows the state as well, since a
// selected row's button is set to "Deselect" and a deselected one's to "Select".
TEST_F(ListTest, TappingAThenBReportsBothAndSwapsTheirLooks) {
  SelectableListItem& a = MakeRow("A");
  SelectableListItem& b = MakeRow("B");
  engine.Step();

  Tap(a);
  EXPECT_EQ(heard, Names{"A"});
  EXPECT_TRUE(list->SelectedItem().Is(&a));
  EXPECT_EQ(ButtonHandler(a), "Deselect");

  // Names heard so far are dropped, so the next comparison covers a single tap.
  heard.clear();
  Tap(b);
  // The old row comes first because it is deselected in the course of selecting the new one. One
  // tap on B therefore gives two reports, A and then B.
  EXPECT_EQ(heard, (Names{"A", "B"}));
  EXPECT_TRUE(list->SelectedItem().Is(&b));
  EXPECT_FALSE(Shown(a.m_SelectedGroup));
  EXPECT_TRUE(Shown(a.m_DeselectedGroup));
  EXPECT_EQ(ButtonHandler(a), "Select");
  EXPECT_TRUE(Shown(b.m_SelectedGroup));
  EXPECT_FALSE(Shown(b.m_DeselectedGroup));
  EXPECT_EQ(ButtonHandler(b), "Deselect");

  heard.clear();
  // B's button is now bound to "Deselect", so this tap clears the selection instead of moving it.
  // No other row changes, which leaves one report.
  Tap(b);
  EXPECT_EQ(heard, Names{"B"}) << "the selected row again: heard once";
  EXPECT_FALSE(list->SelectedItem());
  EXPECT_TRUE(Shown(b.m_DeselectedGroup));
  EXPECT_EQ(ButtonHandler(b), "Select");
}

// SetSelectable(false) blocks one direction only. Select returns without toggles, looks or a
// report, while Deselect runs its full course even though the header was not selected.
TEST_F(ListTest, AHeaderIgnoresSelectButRunsDeselect) {
  SelectableListItem& header = MakeRow("Header");
  int toggles = 0;
  header.m_OnToggle.Append([&] { ++toggles; });
  header.SetSelectable(false);

  header.Select();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(toggles, 0);
  EXPECT_FALSE(Shown(header.m_SelectedGroup));
  EXPECT_EQ(ButtonHandler(header), "Select") << "as the template bound it";

  // Switched off by hand so that the check after Deselect can succeed only if Deselect itself
  // shows the group.
  header.m_DeselectedGroup->SetActive(false);
  header.Deselect();
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(Shown(header.m_DeselectedGroup));
  EXPECT_EQ(heard, Names{"Header"});
}

TEST_F(ListTest, SelectionStepsRunInOrder) {
  SelectableListItem& row = MakeRow("Row");
  Names steps;
  row.m_OnToggle.Append([&] { steps.push_back("toggle 1"); });
  row.m_OnToggle.Append(engine::UIHandler());  // unset: skipped
  row.m_OnToggle.Append([&] { steps.push_back("toggle 2"); });
  // The callback reads the group's state at the moment it is called. The recorded word thus proves
  // that the looks were switched before the report went out, not merely that both happened.
  list->SetSelectionCallback([&](SelectableListItem&) {
    steps.push_back(Shown(row.m_SelectedGroup) ? "heard selected" : "heard deselected");
  });
  row.Select();
  row.Deselect();
  EXPECT_EQ(steps, (Names{"toggle 1", "toggle 2", "heard selected", "toggle 1", "toggle 2",
                          "heard deselected"}));
}

// A list can be cleared while it still holds a selection. The next tap must then report the new
// row alone, with no attempt to deselect the destroyed one.
TEST_F(ListTest, AfterClearListANewRowIsSelectedWithoutTouchingTheDestroyedOne) {
  SelectableListItem& a = MakeRow("A");
  Tap(a);
  // The Ref is taken while the row is alive and turns false once the row is destroyed, which a
  // plain pointer could not show.
  engine::Ref<SelectableListItem> old(&a);
  list->ClearList();
  EXPECT_EQ(contents->GetTransform().ChildCount(), 0);
  EXPECT_FALSE(old);
  EXPECT_FALSE(list->SelectedItem()) << "a destroyed selection reads as none";

  heard.clear();
  SelectableListItem& c = MakeRow("C");
  Tap(c);
  EXPECT_EQ(heard, Names{"C"});
  EXPECT_TRUE(list->SelectedItem().Is(&c));
  // Ten frames at 60 per second are about 0.17 s, longer than the 0.1 s a reposition runs. The
  // routine started by A's tap therefore gets to its end after A is gone.
  Steps(10);  // the reposition never refits the destroyed row
  EXPECT_EQ(CountLines(LogType::Exception), 0);
}

TEST_F(ListTest, CreateItemDisplayAttachesARowOfTheListAndRefusesATemplateWithoutOne) {
  engine::SceneObject& source = MakeTemplate("Row");
  // Position and scale differ from the defaults on purpose. Finding zero and one on the copy then
  // proves that the list resets them and does not carry the template's values over.
  source.GetTransform().SetLocalPosition({30, 40, 0});
  source.GetTransform().SetLocalScale({2, 2, 2});
  engine::Ref<SelectableListItem> row = list->CreateItemDisplay(source);
  ASSERT_TRUE(row);
  engine::SceneObject& o = row->Owner();
  EXPECT_EQ(o.GetTransform().Parent(), &contents->GetTransform());
  EXPECT_EQ(o.GetTransform().LocalPosition(), engine::Vector3::Zero());
  EXPECT_EQ(o.GetTransform().LocalScale(), engine::Vector3::One());
  EXPECT_EQ(o.Layer(), engine::LayerFromName("UI"));
  // Fatal on failure, because the next line dereferences the component.
  ASSERT_NE(o.GetComponent<engine::DragScrollView>(), nullptr);
  EXPECT_TRUE(o.GetComponent<engine::DragScrollView>()->Target().Is(scrollView));
  EXPECT_TRUE(row->OnSelect() && row->OnDeselect());

  engine::SceneObject& plain = engine.CreateObject("Plain", &templates->GetTransform());
  plain.AddComponent<engine::Widget>();
  // The template is copied first and the copy then checked for a row component. An empty result
  // therefore has to come with the copy's removal, which the child count below confirms: the row
  // made earlier is the one child left.
  EXPECT_FALSE(list->CreateItemDisplay(plain));
  EXPECT_EQ(CountLines(LogType::Error, "has no SelectableListItem"), 1);
  EXPECT_EQ(contents->GetTransform().ChildCount(), 1) << "the copy without a row is gone";

  // AddItem takes an object that already exists and just moves it under the contents. The drag
  // component that CreateItemDisplay gives its rows is not added here.
  engine::SceneObject& loose = engine.CreateObject("Loose");
  list->AddItem(&loose.GetTransform());
  EXPECT_EQ(loose.GetTransform().Parent(), &contents->GetTransform());
  EXPECT_EQ(loose.GetComponent<engine::DragScrollView>(), nullptr);
}

TEST_F(ListTest, AListWithoutACallbackReportsNothing) {
  // Replaces the callback the fixture installed. The tap must get through the reporting step with
  // nothing to call and still store the selection.
  list->SetSelectionCallback(nullptr);
  SelectableListItem& a = MakeRow("A");
  Tap(a);
  EXPECT_TRUE(list->SelectedItem().Is(&a));
}

TEST_F(ListTest, TheSelectedRowIsRefitEveryFrameUntilATenthOfASecondOfGameTimeHasPassed) {
  SelectableListItem& a = MakeRow("A");
  engine.Step();
  auto* widget = a.Owner().GetComponent<engine::Widget>();
  auto* collider = a.Owner().GetComponent<engine::BoxCollider>();

  Tap(a);  // refit in the call, and once by the reposition's first step
  EXPECT_EQ(collider->Size().x, 200);
  // Read after the tap, whose own refit has already used width 200. The width set next can
  // therefore reach the collider only through a later frame of the reposition.
  const double start = engine::Time::GameTimeDouble();
  widget->SetWidth(300);
  engine.Step();
  EXPECT_EQ(collider->Size().x, 300) << "refit in the next frame";
  int frames = 1;
  // The cap of 100 frames turns a routine that does not end into a failed check below instead of a
  // hang.
  while (engine.Routines().Count() > 0 && frames < 100) {
    engine.Step();
    ++frames;
  }
  const double lasted = engine::Time::GameTimeDouble() - start;
  // At 60 frames per second 0.1 s is six frames. The lower bound allows for rounding, and the
  // upper one, about 0.133 s, allows up to two frames of overshoot.
  EXPECT_GE(lasted, 0.1 - 1e-6);
  EXPECT_LT(lasted, 0.1 + 2.0 / 60);
  // With the routine over, a new width stays unnoticed: the collider keeps 300 until another
  // change of selection refits it.
  widget->SetWidth(400);
  Steps(3);
  EXPECT_EQ(collider->Size().x, 300) << "no refit once the time is over";

  // Game time: while paused the reposition keeps going.
  engine::Time::SetTimeScale(0);
  // A is still selected, so this tap deselects it, which also refits, and the collider takes the
  // width of 400 at once. With the time scale at 0 game time stands still, the 0.1 s does not run
  // out, and the routine is still there after 30 frames.
  Tap(a);
  Steps(30);
  EXPECT_EQ(engine.Routines().Count(), 1u);
  EXPECT_EQ(collider->Size().x, 400);
  // The time scale is set through a static call, not on an object of this test, so it is put back
  // before the test ends.
  engine::Time::SetTimeScale(1);
}

TEST_F(ListTest, QuickChangesRunSeveralRepositionsAtOnce) {
  SelectableListItem& a = MakeRow("A");
  SelectableListItem& b = MakeRow("B");
  engine.Step();
  Tap(a);
  engine.Step();
  Tap(b);  // its own, and the nested one of A's deselection
  // Three routines: the one from A's tap, which is one frame old, the one from B's tap, and the
  // one A's deselection starts inside B's selection. A new change does not cancel a running
  // reposition.
  EXPECT_EQ(engine.Routines().Count(), 3u);
  // Eight frames are about 0.13 s, enough for the youngest of the three to pass 0.1 s.
  Steps(8);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

class HoverTest : public ListTest {
 protected:
  // The scheme follows the last input: a controller button makes it the controller's.
  void UseController() {
    // Replaces the input source with a scripted one. The button is held for one frame from the
    // current frame count on, and the two steps below give the scheme time to follow before it is
    // checked.
    auto& script = engine.Service<engine::InputService>().Use(engine::ScriptedInput());
    script.Hold(engine::ScriptedInput::AtFrame(engine.FrameCount()), "Joystick1Button0",
                engine::ScriptedInput::Frames(1));
    engine.Service<engine::UIService>();
    Steps(2);
    ASSERT_EQ(engine::UICamera::CurrentScheme(), engine::ControlScheme::Controller);
  }
};

TEST_F(HoverTest, AControllerHoverOnARowOutOfViewScrollsTowardsIt) {
  // With the restriction on, the scroll view could pull the contents back into its bounds and hide
  // the one-unit moves measured below.
  scrollView->SetRestrictWithinPanel(false);
  SelectableListItem& inView = MakeRow("InView");
  SelectableListItem& below = MakeRow("Below");
  engine.Step();  // rows start: they find the scroll view, the panel and their widget
  below.GetTransform().SetLocalPosition({0, -500, 0});
  // The row was moved by hand, so the panel is rebuilt to judge visibility from the new position.
  clip->Rebuild();
  auto& ui = engine.Service<engine::UIService>();
  const engine::Vector3 before = contents->GetTransform().LocalPosition();

  // The row is already out of view here, so the control scheme alone must keep the list from
  // scrolling and from logging.
  ui.SendHover(below.Owner(), true);
  EXPECT_EQ(CountLines(LogType::Info, ":"), 0) << "not under the controller";

  UseController();
  ui.SendHover(inView.Owner(), true);
  EXPECT_EQ(contents->GetTransform().LocalPosition(), before) << "visible: nothing";
  // Log lines are counted from here on, since switching to the controller may have written some of
  // its own.
  const int logsBefore = CountLines(LogType::Info);
  ui.SendHover(below.Owner(), true);
  EXPECT_EQ(CountLines(LogType::Info), logsBefore + 1);
  EXPECT_EQ(CountLines(LogType::Info, "-500:0"), 1);
  // One hover event moves the contents by one unit, not all the way to the row.
  EXPECT_EQ(contents->GetTransform().LocalPosition().y, before.y - 1);
  ui.SendHover(below.Owner(), false);
  EXPECT_EQ(CountLines(LogType::Info), logsBefore + 2) << "every hover event logs";
  // The end of a hover counts like its start. After the pair the contents stand two units below
  // where they began.
  EXPECT_EQ(contents->GetTransform().LocalPosition().y, before.y - 2);
}

}  // namespace
