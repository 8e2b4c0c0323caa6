// Touches and the mouse reach the front-most enabled UI collider.

#include "engine/input/Input.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Widget.h"
#include "tests/engine/ui/UITest.h"

namespace engine::testing {
namespace {

class InputRoutingTest : public UITest {};

TEST_F(InputRoutingTest, TapPressesTheTopButtonAndNotTheOneBeneath) {
  int back = 0, front = 0;
  CountClicks(MakeButton("Back", {0, 0}, {400, 400}, 1), back);
  Button& top = MakeButton("Front", {50, 0}, {100, 100}, 5);
  CountClicks(top, front);
  Button* seen = nullptr;
  top.ClickHandlers().Append([&] { seen = Button::Current(); });

  // Both colliders cover this point: Front spans x from 0 to 100 and Back from -200 to 200. Only
  // the one with the greater depth may get the tap.
  TapAt({50, 0});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  EXPECT_EQ(seen, &top);
  EXPECT_EQ(Button::Current(), nullptr);  // only during its handlers

  TapAt({-150, 0});  // outside the front button
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 1);
}

// Which of two overlapping colliders a tap hits.
TEST_F(InputRoutingTest, FrontMostIsWidgetDepthThenPanelDepthThenHierarchyOrder) {
  // One overlapping pair of buttons, each on a panel of its own. The second row sets the two
  // depths against each other, and the later rows make the stronger rules equal so that the next
  // one decides.
  struct Case {
    const char* what;
    int firstDepth, secondDepth;  // widget depths
    int firstPanel, secondPanel;  // panel depths
    const char* expected;
  };
  const Case cases[] = {
      {"higher widget depth wins", 3, 1, 0, 0, "first"},
      {"widget depth beats panel depth", 3, 1, 0, 9, "first"},
      {"equal widget depth: higher panel", 2, 2, 5, 1, "first"},
      {"all equal: later in hierarchy", 2, 2, 1, 1, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& p1 = engine.CreateObject("P1", &root->GetTransform());
    p1.AddComponent<Panel>().SetDepth(c.firstPanel);
    SceneObject& p2 = engine.CreateObject("P2", &root->GetTransform());
    p2.AddComponent<Panel>().SetDepth(c.secondPanel);
    Button& first = MakeButton("first", {0, 0}, {50, 50}, c.firstDepth, &p1);
    Button& second = MakeButton("second", {10, 10}, {50, 50}, c.secondDepth, &p2);
    // The point lies in both colliders, as first covers -25 to 25 and second -15 to 35. HitTest
    // returns the collider that is in front, so no click is needed.
    BoxCollider* hit = UICamera::HitTest(ToScreen({5, 5}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), c.expected);
    (void)first;
    (void)second;
    // The rows share one scene, so the panels are destroyed at once. Otherwise their colliders
    // would compete with those of the next row.
    engine.DestroyNow(p1);
    engine.DestroyNow(p2);
  }
}

TEST_F(InputRoutingTest, DisabledColliderLetsTheTapThrough) {
  int back = 0, front = 0;
  CountClicks(MakeButton("Back", {0, 0}, {400, 400}, 1), back);
  Button& top = MakeButton("Front", {0, 0}, {100, 100}, 5);
  CountClicks(top, front);
  // Switching the button off also takes its collider out of the routing, so the tap reaches Back,
  // and the disabled colour is shown without waiting for a frame.
  top.SetIsEnabled(false);
  EXPECT_FALSE(top.IsEnabled());
  EXPECT_EQ(top.Target()->GetColor(), top.DisabledColor());

  TapAt({0, 0});
  EXPECT_EQ(front, 0);
  EXPECT_EQ(back, 1);

  top.SetIsEnabled(true);
  TapAt({0, 0});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 1);
}

TEST_F(InputRoutingTest, FullScreenBlockerInFrontSwallowsEveryTap) {
  int clicks = 0;
  CountClicks(MakeButton("Play", {0, 0}, {100, 100}, 1), clicks);
  SceneObject& blocker = engine.CreateObject("Blocker", &panelObject->GetTransform());
  auto& w = blocker.AddComponent<Widget>();
  w.SetDepth(100);
  w.SetAnchors(&panelObject->GetTransform(), 0, 0, 0, 0);  // the whole screen
  // Applies the anchors now, so that the size can be read without a step. With zero offsets on all
  // four sides the widget takes the panel's 1280 by 720.
  w.UpdateAnchors();
  EXPECT_EQ(w.Width(), 1280);
  EXPECT_EQ(w.Height(), 720);
  // Taps are routed by colliders, so the blocker needs one as large as its widget.
  blocker.AddComponent<BoxCollider>().SetSize({1280, 720, 1});

  // The first point lies over Play and the other two are near the screen's edges, well away from
  // it.
  for (Vector2 at : {Vector2{0, 0}, Vector2{-600, 300}, Vector2{630, -350}}) TapAt(at);
  EXPECT_EQ(clicks, 0);
  blocker.SetActive(false);
  TapAt({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputRoutingTest, ClickNeedsReleaseOverTheSameColliderAndRawInputStaysReadable) {
  int clicks = 0;
  Button& b = MakeButton("Play", {0, 0}, {100, 100}, 1);
  CountClicks(b, clicks);
  auto& events = EventListener::Get(b.Owner());
  std::vector<std::string> seen;
  events.onPress.Subscribe(
      [&](EventListener&, bool down) { seen.push_back(down ? "down" : "up"); });
  events.onDrag.Subscribe(
      [&](EventListener&, Vector2 d) { seen.push_back("drag " + std::to_string(int(d.x))); });
  events.onDragEnd.Subscribe([&](EventListener&) { seen.push_back("drag end"); });
  events.onClick.Subscribe([&](EventListener&) { seen.push_back("click"); });

  ScriptedInput& s = Script();
  // The touch goes down on the button, moves 300 to the right, off the 100-wide collider, and is
  // lifted there, one event in each frame.
  s.TouchDown(ScriptedInput::AtFrame(0), 3, ToScreen({0, 0}));
  s.TouchMove(ScriptedInput::AtFrame(1), 3, ToScreen({300, 0}));
  s.TouchUp(ScriptedInput::AtFrame(2), 3);
  int gameSawTouches = 0;
  for (int i = 0; i < 3; ++i) {
    engine.Step();
    // Reading the touches here shows that the UI does not take them away from game code. One touch
    // is seen in each of the three frames, the one of the lift included.
    gameSawTouches += Input::TouchCount();
    if (i == 0) {
      EXPECT_TRUE(b.IsPressed());
    }
  }
  EXPECT_EQ(gameSawTouches, 3);
  EXPECT_EQ(clicks, 0);  // lifted away from the button
  // The release is reported before the end of the drag, and no click follows.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag 300", "up", "drag end"}));
  EXPECT_EQ(b.Target()->GetColor(), b.NormalColor());
}

TEST_F(InputRoutingTest, MouseButtonClicksAndHovers) {
  int clicks = 0;
  Button& b = MakeButton("Play", {0, 0}, {100, 100}, 1);
  CountClicks(b, clicks);
  ScriptedInput& s = Script();
  s.MoveMouse(ScriptedInput::AtFrame(0), ToScreen({10, 10}));
  s.Press(ScriptedInput::AtFrame(1), "Mouse0");
  s.Release(ScriptedInput::AtFrame(2), "Mouse0");
  s.MoveMouse(ScriptedInput::AtFrame(3), ToScreen({500, 10}));
  // Each step plays one frame of the script: first the mouse moves over the button, then it is
  // pressed.
  engine.Step();
  EXPECT_EQ(UICamera::CurrentScheme(), ControlScheme::Mouse);
  EXPECT_EQ(UICamera::HoveredObject(), &b.Owner());
  EXPECT_EQ(b.Target()->GetColor(), b.HoverColor());
  engine.Step();
  EXPECT_EQ(b.Target()->GetColor(), b.PressedColor());
  // The release over the button makes the click, and in the following frame the mouse leaves,
  // which clears the hovered object and brings back the normal colour.
  Steps(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(UICamera::HoveredObject(), nullptr);
  EXPECT_EQ(b.Target()->GetColor(), b.NormalColor());
}

TEST_F(InputRoutingTest, PressByPathClicksEnabledButtonsOnly) {
  int clicks = 0;
  Button& b = MakeButton("PlayButton", {0, 0}, {100, 100}, 1);
  CountClicks(b, clicks);
  EXPECT_TRUE(UI::PressByPath("UI Root/Panel/PlayButton"));
  EXPECT_EQ(clicks, 1);
  b.SetIsEnabled(false);
  // True means that the button was found, not that it was clicked: a disabled one gives true and
  // leaves the count at 1. A path that leads nowhere gives false and an error.
  EXPECT_TRUE(UI::PressByPath("UI Root/Panel/PlayButton"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(UI::PressByPath("UI Root/Panel/Missing"));
  EXPECT_EQ(CountLines(LogType::Error, "UI Root/Panel/Missing"), 1);
}

// Hiding a button while its collider is switched off shows it disabled again.
TEST_F(InputRoutingTest, LookFollowsTheColliderWhenShownAgain) {
  Button& b = MakeButton("Play", {0, 0}, {100, 100}, 1);
  b.Owner().SetActive(false);
  // The collider changes while the button is hidden, so the look has to be worked out again from
  // the collider when the button is shown.
  b.GetComponent<BoxCollider>()->SetEnabled(false);
  b.Owner().SetActive(true);
  EXPECT_EQ(b.Target()->GetColor(), b.DisabledColor());
  b.GetComponent<BoxCollider>()->SetEnabled(true);
  b.Owner().SetActive(false);
  b.Owner().SetActive(true);
  EXPECT_EQ(b.Target()->GetColor(), b.NormalColor());
}

// A script taps a named button where the UI camera shows its collider, routed like any
// touch: a moved camera moves the point, a blocker in front swallows it, and a name that
// leads to no collider taps nothing.
TEST_F(InputRoutingTest, ScriptTapsANamedButtonThroughTheRouting) {
  int clicks = 0, blocked = 0;
  Button& button = MakeButton("Continue", {200, -100}, {120, 60}, 3);
  CountClicks(button, clicks);
  root->GetTransform().SetLocalPosition({500, 40, 0});  // the camera looks elsewhere
  auto script = ScriptedInput::Parse(
      "frame 1 tap \"UI Root/Panel/Continue\"\n"
      "frame 5 tap \"UI Root/Panel/Nothing Here\"\n");
  ASSERT_TRUE(script);
  engine.Service<InputService>().Use(std::move(*script));
  // Four steps get past the tap at frame 1 but do not reach the one at frame 5, which the next
  // four play.
  Steps(4);
  EXPECT_EQ(clicks, 1);
  Steps(4);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(CountLines(LogType::Error, "UI Root/Panel/Nothing Here"), 1);

  // Covers the whole screen at depth 100, in front of the button at depth 3. The tap aimed at the
  // button by name therefore lands on the blocker.
  Button& blocker = MakeButton("Blocker", {0, 0}, {1280, 720}, 100);
  CountClicks(blocker, blocked);
  // Script frames are the engine's own frame numbers, so a script added later has to start from
  // the current count.
  Script().TapObject(ScriptedInput::AtFrame(engine.FrameCount()), "UI Root/Panel/Continue");
  Steps(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(blocked, 1);
}

}  // namespace
}  // namespace engine::testing
