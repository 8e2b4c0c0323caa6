// The Dear ImGui back end run headless through the facade, with mouse input
// from a script.

#include "engine/gui/ImGuiBackend.h"

#include <imgui/imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiService.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

struct Panel : Behaviour {
  std::function<void()> draw;
  void OnGUI() override {
    if (draw) draw();
  }
};

// Runs the facade on a real Dear ImGui back end at 800 by 600 pixels and 2 pixels a point. The
// members are set up before the constructor body, so the back end is already in use when the scale
// is set.
class ImGuiBackendTest : public EngineTest {
 protected:
  ImGuiBackendTest() {
    engine.Service<Application>().SetScreenSize(800, 600);
    Gui::SetScale(2);
  }

  // A point in window space as the mouse reports it: pixels from the bottom-left.
  Vector2 MouseAt(Vector2 windowPoint) const {
    // Adds the window's place, scales to pixels and turns y over. The window point (200, 180) is
    // (250, 220) on the screen in points, which gives (500, 160).
    const Vector2 points = window.Position() + windowPoint;
    return {points.x * 2, 600 - points.y * 2};
  }

  ImGuiBackend& backend = engine.Service<GuiService>().Use(ImGuiBackend());
  Panel& panel = engine.CreateObject("panel").AddComponent<Panel>();
  Rect window{50, 40, 260, 220};  // points
};

TEST_F(ImGuiBackendTest, RunsPassesHeadlessWithEveryKindOfControl) {
  Texture texture("logo", 16, 16);
  bool flag = false;
  float volume = 0.5f;
  int tab = 0;
  Vector2 scroll{0, 30};
  Vector2 area;
  panel.draw = [&] {
    window = Gui::Window(9, window, [&](int) {
      Gui::BeginHorizontal();
      Gui::Button("All");
      Gui::Button("All");
      Gui::FlexibleSpace();
      Gui::Label("100% ##x %s%n");
      Gui::EndHorizontal();
      flag = Gui::Toggle(flag, "Flag");
      Gui::SetEnabled(false);
      // The half-transparent tint is left on for the rest of the window, while only the "Off"
      // button is drawn disabled.
      Gui::SetColor(Color(1, 1, 1, 0.5f));
      Gui::Button("Off");
      Gui::SetEnabled(true);
      volume = Gui::HorizontalSlider(volume, 0, 1);
      tab = Gui::Toolbar(tab, {"Log", "Stats"});
      Gui::Space(6);
      Gui::Box("", "Line");
      scroll = Gui::BeginScrollView(scroll, GuiOptions::Height(60));
      // The lines need more room than the view's 60 points, so an offset of 30 has content to
      // scroll over. The pushed index keeps their ids apart.
      for (int i = 0; i < 20; ++i) {
        Gui::PushId(i);
        Gui::Label("line " + std::to_string(i));
        Gui::PopId();
      }
      Gui::EndScrollView();
      Gui::TextArea("one\ntwo %d\nthree");
      Gui::Box({200, 200, 10, -40}, "", "Bar1");
      Gui::DrawTexture({220, 190, 16, 16}, texture);
    });
    Gui::Label({0, 0, 100, 20}, "screen %s");
    Gui::SetEnabled(false);
    area = Gui::BeginScrollView({0, 250, 100, 40}, area, {0, 0, 100, 400});
    Gui::Label({0, 100, 80, 20}, "inside");
    Gui::EndScrollView();
  };
  Steps(4);
  EXPECT_EQ(backend.Passes(), 4);
  EXPECT_GT(backend.VertexCount(), 0);
  EXPECT_EQ(window, Rect(50, 40, 260, 220));
  EXPECT_EQ(scroll, Vector2(0, 30));  // kept while nobody scrolls
  EXPECT_EQ(volume, 0.5f);
  EXPECT_FALSE(flag);
  EXPECT_EQ(tab, 0);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(lines.empty()) << lines.front().text;
}

TEST_F(ImGuiBackendTest, LabelTextIsNeverReadAsAFormatOrAnId) {
  std::vector<float> widths;
  panel.draw = [&] {
    Gui::Window(1, window, [&](int) {
      // Cleared in each pass, so that only the widths of the last one are compared.
      widths.clear();
      // All five texts have four characters. If "##" hid a part or "%" were read as a format, a
      // width would differ from that of "abcd".
      for (const char* text : {"abcd", "a##b", "%s%d", "50%!", "###x"}) {
        Gui::Label(text);
        widths.push_back(Gui::LastRect().width);
      }
    });
  };
  Steps(2);
  ASSERT_EQ(widths.size(), 5u);
  EXPECT_GT(widths[0], 0);
  for (float w : widths) EXPECT_EQ(w, widths[0]);  // the default font is monospaced
  EXPECT_TRUE(lines.empty());
}

TEST_F(ImGuiBackendTest, MouseClicksTheButtonItIsOver) {
  Rect second;
  std::vector<int> clicks;
  panel.draw = [&] {
    window = Gui::Window(2, window, [&](int) {
      Gui::BeginHorizontal();
      if (Gui::Button("All")) clicks.push_back(1);
      if (Gui::Button("All")) clicks.push_back(2);
      second = Gui::LastRect();
      Gui::EndHorizontal();
    });
  };
  // The first frame is there to lay out the row; the script needs the button's rectangle to know
  // where to aim.
  engine.Step();
  ASSERT_GT(second.width, 0);
  ScriptedInput script;
  // The pointer arrives a frame before the press, so the button is already under the mouse when it
  // goes down. Frame 0 has run, and the four steps below cover frames 1 to 4.
  script.MoveMouse(ScriptedInput::AtFrame(1), MouseAt(second.Center()));
  script.Press(ScriptedInput::AtFrame(2), InputControl::MouseButton(0));
  script.Release(ScriptedInput::AtFrame(3), InputControl::MouseButton(0));
  engine.Service<InputService>().Use(std::move(script));
  Steps(4);
  // The two buttons share a label, so a single 2 also shows that their ids do not clash.
  EXPECT_EQ(clicks, std::vector<int>{2});
  EXPECT_EQ(window, Rect(50, 40, 260, 220));  // a click on a button does not drag
}

TEST_F(ImGuiBackendTest, DraggingTheWindowMovesTheRectangleUnlessPinned) {
  for (WindowFlags flags : {WindowFlags::None, WindowFlags::NoDrag}) {
    SCOPED_TRACE(int(flags));
    const Rect start{50, 40, 260, 220};
    window = start;
    // A separate id for each round keeps Dear ImGui from carrying the first window's moved
    // position into the second.
    const int id = 3 + int(flags);
    panel.draw = [&] {
      window = Gui::Window(
          id, window, [](int) { Gui::Label("drag me"); }, {}, flags);
    };
    // The second round starts at a later frame, so the script is timed from the current count and
    // not from 0.
    const int64_t f = engine.FrameCount();
    ScriptedInput script;
    const Vector2 grab = MouseAt({200, 180});  // empty window space
    script.MoveMouse(ScriptedInput::AtFrame(f), grab);
    script.Press(ScriptedInput::AtFrame(f + 1), InputControl::MouseButton(0));
    script.MoveMouse(ScriptedInput::AtFrame(f + 2), grab + Vector2(40, -20));
    // Offsets are measured from the grab point, so the whole drag is (60, -40) and not the sum of
    // the two moves.
    script.MoveMouse(ScriptedInput::AtFrame(f + 3), grab + Vector2(60, -40));
    script.Release(ScriptedInput::AtFrame(f + 4), InputControl::MouseButton(0));
    engine.Service<InputService>().Use(std::move(script));
    Steps(6);
    // 60 pixels right and 40 down (the mouse's y goes up) at 2 pixels a point.
    const Rect expected = flags == WindowFlags::None ? Rect(80, 60, 260, 220) : start;
    EXPECT_EQ(window, expected);
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(ImGuiBackendTest, APassThatAsksForNothingCostsNoFrameAndKeepsNothingForTheNext) {
  Rect button;
  int clicks = 0;
  bool pressed = false;  // a press the pointer hands in once
  Vector2 at;
  // Replaces the pointer source. The press is handed over for one call and then forgotten, so a
  // back end that stopped asking while closed would find it later and click.
  backend.SetPointer([&] {
    const bool down = pressed;
    pressed = false;
    return ImGuiBackend::Pointer{at, down};
  });
  const auto showWindow = [&] {
    Gui::Window(4, window, [&](int) {
      if (Gui::Button("Go")) ++clicks;
      button = Gui::LastRect();
    });
  };
  panel.draw = showWindow;
  Steps(2);
  ASSERT_GT(button.width, 0);
  // Covers takes pixels from the top-left, so y is not turned over here as it is in MouseAt.
  const Vector2 onButton = (window.Position() + button.Center()) * 2;  // pixels from the top-left
  EXPECT_TRUE(backend.Covers(onButton));
  at = MouseAt(button.Center());
  // The ImGui calls below act on the current context, so it has to be the back end's own.
  ImGui::SetCurrentContext(backend.Context());
  const int framesBefore = ImGui::GetFrameCount();
  const int64_t passesBefore = backend.Passes();

  panel.draw = nullptr;  // closed: the OnGUI calls ask for nothing
  engine.Step();
  pressed = true;  // the press and the typing go to a closed GUI
  // Typing and wheel go straight into Dear ImGui's queues. With no frame running to use them up,
  // the back end has to drop them itself, or they would reach the next window shown.
  ImGui::GetIO().AddInputCharactersUTF8("typed");
  ImGui::GetIO().MouseWheel += 1;
  Steps(4);
  // One step and then four make five passes, though Dear ImGui runs a single frame for them.
  EXPECT_EQ(backend.Passes(), passesBefore + 5);
  // One empty frame lets go of the window; after it no frame runs.
  EXPECT_EQ(ImGui::GetFrameCount(), framesBefore + 1);
  EXPECT_EQ(backend.VertexCount(), 0);
  EXPECT_FALSE(backend.Covers(onButton));
  EXPECT_FALSE(backend.TakesKeys());
  EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 0);
  EXPECT_EQ(ImGui::GetIO().MouseWheel, 0);

  panel.draw = showWindow;
  Steps(3);
  // The one empty frame plus the three drawn since the window came back.
  EXPECT_EQ(ImGui::GetFrameCount(), framesBefore + 4);
  EXPECT_GT(backend.VertexCount(), 0);
  EXPECT_EQ(clicks, 0);  // the press made while closed is not a click now
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace engine::testing
