// The GUI facade driven through OnGUI, read back through the recording back end.

#include "engine/gui/Gui.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/gui/GuiRecorder.h"
#include "engine/gui/GuiService.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {
namespace {

using R = GuiRecorder;

// Draws whatever the test hands it, every frame.
struct Panel : Behaviour {
  std::function<void()> draw;
  // Runs in the frame's Update, outside the GUI pass, which lets a test make GUI calls at the
  // wrong time.
  std::function<void()> update;
  void OnGUI() override {
    if (draw) draw();
  }
  void Update() override {
    if (update) update();
  }
};

class GuiTest : public EngineTest {
 protected:
  // One frame whose GUI pass runs `draw`.
  void Pass(std::function<void()> draw) {
    // The function stays in the panel after this frame, so a bare engine.Step() later draws it
    // again.
    panel.draw = std::move(draw);
    engine.Step();
  }
  // One frame whose pass draws a window of id 1 at `kWindow` around `body`.
  void InWindow(std::function<void()> body) {
    // The body is held by reference and lives only until this call returns, so the next frame
    // needs a new Pass or InWindow, not a bare Step.
    Pass([&] { Gui::Window(1, kWindow, [&](int) { body(); }); });
  }
  // Looks up the nth record, counted from 0, among those sharing a path. A miss fails the test but
  // still returns an empty record, so the checks that follow can run without a null pointer.
  const GuiRecord& Found(std::string_view path, int nth = 0) {
    const GuiRecord* r = recorder.Find(path, nth);
    if (!r) ADD_FAILURE() << "nothing recorded at " << path << " #" << nth;
    static const GuiRecord kNone;
    return r ? *r : kNone;
  }

  static constexpr Rect kWindow{0, 0, 300, 300};
  // The padding is taken off both sides: with 8 points each, 300 leaves 284.
  static constexpr float kInner = 300 - 2 * R::kWindowPadding;  // a stretched control's width

  Panel& panel = engine.CreateObject("panel").AddComponent<Panel>();
  // Asking for the recorder here creates the GUI service before the first frame; GuiFirstUse below
  // avoids this fixture for that reason.
  GuiRecorder& recorder = *engine.Service<GuiService>().Recorder();
};

TEST_F(GuiTest, PressedButtonActsInTheNextPassOnlyAndReportsItsRectangles) {
  Gui::SetScale(2);
  std::vector<bool> clicks;
  auto draw = [&] {
    Gui::Window(512, {100, 50, 200, 120}, [&](int) { clicks.push_back(Gui::Button("Close")); });
  };
  Pass(draw);
  // The press is queued between passes. The next pass uses it up when it draws the button, so the
  // third pass reads false again.
  recorder.Press("512/Close");
  Pass(draw);
  Pass(draw);
  EXPECT_EQ(clicks, (std::vector<bool>{false, true, false}));

  const GuiRecord& close = Found("512/Close");
  EXPECT_EQ(close.kind, GuiControlKind::Button);
  EXPECT_EQ(close.window, 512);
  EXPECT_EQ(close.rect, Rect(8, 8, 184, 20));            // window space, points
  // Window origin plus control origin, times the scale of 2: (100 + 8) * 2 = 216 and (50 + 8) * 2
  // = 116, with the size doubled to 368 by 40.
  EXPECT_EQ(close.screenRect, Rect(216, 116, 368, 40));  // pixels
  EXPECT_EQ(Found("512").rect, Rect(100, 50, 200, 120));
  EXPECT_EQ(CountLines(LogType::Warning), 0);
}

TEST_F(GuiTest, TitledWindowsNameThePathAndUnknownPathsWarn) {
  bool clicked = false;
  // Both presses are queued before anything has been drawn. Paths are matched against what the
  // pass draws, and one that matches nothing is reported with its path.
  recorder.Press("Stats/Reset");
  recorder.Press("Stats/Nothing here");
  Pass([&] {
    Gui::Window(
        7, kWindow, [&](int) { clicked = Gui::Button("Reset"); }, "Stats");
  });
  EXPECT_TRUE(clicked);
  // The title takes the place of the id in the path, while the record still carries the number 7.
  EXPECT_EQ(Found("Stats/Reset").window, 7);
  EXPECT_EQ(CountLines(LogType::Warning, "Stats/Nothing here"), 1);
}

TEST_F(GuiTest, FormatAndIdMarkersInLabelsAreDrawnAsText) {
  // In Dear ImGui "##" and "###" split a label from its id, and "%" starts a format. The facade
  // has to keep such text whole in both the drawn label and the path.
  const std::vector<std::string> texts = {"100%", "%s%d%n", "a##b", "###only", "%%##%"};
  recorder.Press("1/a##b", 1);  // the label comes first
  std::vector<bool> pressed;
  InWindow([&] {
    for (auto& text : texts) {
      Gui::Label(text);
      pressed.push_back(Gui::Button(text));
    }
  });
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(Found("1/" + texts[i], 0).text, texts[i]);
    EXPECT_EQ(Found("1/" + texts[i], 0).rect.width, R::TextWidth(texts[i]));
    EXPECT_EQ(Found("1/" + texts[i], 1).kind, GuiControlKind::Button);
    // The press was aimed at the second control named "a##b", so that button alone reads true and
    // no other text may pick it up.
    EXPECT_EQ(pressed[i], texts[i] == "a##b");
  }
}

TEST_F(GuiTest, RepeatedLabelsOnARowAreSeparateControls) {
  std::vector<bool> pressed;
  auto row = [&] {
    Gui::BeginHorizontal();
    pressed.push_back(Gui::Button("All"));
    pressed.push_back(Gui::Button("All"));
    Gui::EndHorizontal();
  };
  InWindow(row);
  // Copied rather than referenced, because the ids are compared again after another pass has been
  // recorded.
  const GuiRecord first = Found("1/All", 0), second = Found("1/All", 1);
  EXPECT_NE(first.id, second.id);
  // The row puts one spacing between neighbours, so the second button starts at the first one's
  // right edge plus that gap.
  EXPECT_EQ(second.rect.x, first.rect.XMax() + R::kSpacing);

  pressed.clear();
  recorder.Press("1/All", 1);
  InWindow(row);
  EXPECT_EQ(pressed, (std::vector<bool>{false, true}));
  EXPECT_EQ(Found("1/All", 0).id, first.id);  // ids hold from pass to pass
}

TEST_F(GuiTest, PushedIdsKeepIdsWhenControlsAreAddedBeforeThem) {
  // Draws the same pushed controls with or without a label in front and returns their ids. A
  // pushed id becomes a step in the path, as in "1/0/All".
  auto ids = [&](bool extra) {
    InWindow([&] {
      if (extra) Gui::Label("new");
      for (int i = 0; i < 2; ++i) {
        Gui::PushId(i);
        Gui::Button("All");
        Gui::PopId();
      }
      Gui::PushId("tail");
      Gui::Label("end");
      Gui::PopId();
    });
    return std::vector<uint64_t>{Found("1/0/All").id, Found("1/1/All").id, Found("1/tail/end").id};
  };
  const auto before = ids(false);
  EXPECT_NE(before[0], before[1]);
  // Were ids counted from the window's start, the extra label would shift them all, and state tied
  // to an id would jump to another control.
  EXPECT_EQ(ids(true), before);
}

TEST_F(GuiTest, SliderWritesBackOnlyWhenMoved) {
  float value = 12;  // out of range: left alone until the user moves it
  std::vector<bool> changed;
  auto draw = [&] {
    InWindow([&] {
      value = Gui::HorizontalSlider(value, 0, 10);
      changed.push_back(Gui::Changed());
    });
  };
  draw();
  EXPECT_EQ(value, 12);
  // The value goes 12, 3, then 99 clamped to the maximum of 10. The last pass has no input, so it
  // returns 10 and reports no change.
  recorder.SetSlider("1/Slider", 3);
  draw();
  EXPECT_EQ(value, 3);
  recorder.SetSlider("1/Slider", 99);
  draw();
  EXPECT_EQ(value, 10);
  draw();
  EXPECT_EQ(value, 10);
  EXPECT_EQ(changed, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(Found("1/Slider").value, 10);
}

TEST_F(GuiTest, ToolbarAnswersTheChosenTab) {
  int tab = 0;
  std::vector<bool> changed;
  auto draw = [&] {
    InWindow([&] {
      // The caller owns the chosen index: it is passed in, and the answer has to be stored for the
      // next pass to show the same tab.
      tab = Gui::Toolbar(tab, {"Log", "Stats", "Scene"});
      changed.push_back(Gui::Changed());
    });
  };
  draw();
  recorder.Press("1/Stats");
  draw();
  EXPECT_EQ(tab, 1);
  recorder.Press("1/Stats");  // already chosen: no change
  draw();
  EXPECT_EQ(tab, 1);
  EXPECT_EQ(changed, (std::vector<bool>{false, true, false}));

  EXPECT_TRUE(Found("1/Stats").on);
  EXPECT_FALSE(Found("1/Log").on);
  // Stretched across the window in equal tabs.
  EXPECT_EQ(Found("1/Scene").rect, Rect(8 + 2 * (kInner / 3), 8, kInner / 3, 20));
}

TEST_F(GuiTest, DraggedWindowReturnsItsNewRectangleUnlessPinned) {
  struct Case {
    WindowFlags flags;
    Rect after;
  };
  // Both cases get the same drag of (30, -10). It takes (100, 50) to (130, 40), or leaves it alone
  // when the window is pinned.
  for (const Case& c : {Case{WindowFlags::None, {130, 40, 200, 100}},
                        Case{WindowFlags::NoDrag, {100, 50, 200, 100}}}) {
    Rect rect{100, 50, 200, 100};
    auto draw = [&] {
      rect = Gui::Window(
          3, rect, [](int) { Gui::Label("x"); }, {}, c.flags);
    };
    Pass(draw);
    recorder.DragWindow(3, {30, -10});
    Pass(draw);
    EXPECT_EQ(rect, c.after);
    Pass(draw);
    EXPECT_EQ(rect, c.after);  // the caller's rectangle stays put
    // The content moves with the window: its padding of 8 puts the label at (138, 48) in the first
    // case. The scale is 1 here, so pixels equal points.
    EXPECT_EQ(Found("3/x").screenRect.Position(), c.after.Position() + Vector2(8, 8));
  }
  EXPECT_EQ(CountLines(LogType::Warning), 0);
}

TEST_F(GuiTest, PassStateIsResetAndDisabledControlsIgnoreTheUser) {
  struct Seen {
    bool enabled;
    Color tint, content, background;
  };
  std::vector<Seen> seen;
  bool toggle = false, clicked = false;
  auto draw = [&] {
    InWindow([&] {
      // Read before the setters below run. In the second pass, white and enabled therefore prove
      // that the first pass's red, green, blue and disabled state did not carry over.
      seen.push_back(
          {Gui::Enabled(), Gui::GetColor(), Gui::ContentColor(), Gui::BackgroundColor()});
      Gui::SetColor(Color::Red());
      Gui::SetContentColor(Color::Green());
      Gui::SetBackgroundColor(Color::Blue());
      Gui::SetEnabled(false);
      clicked = Gui::Button("Off");
      toggle = Gui::Toggle(toggle, "Flag");
    });
  };
  draw();
  recorder.Press("1/Off");
  recorder.Toggle("1/Flag");
  draw();
  EXPECT_FALSE(clicked);
  EXPECT_FALSE(toggle);
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.tint, Color::White());
    EXPECT_EQ(s.content, Color::White());
    EXPECT_EQ(s.background, Color::White());
  }
  EXPECT_FALSE(Found("1/Off").enabled);
  EXPECT_EQ(Found("1/Off").colors.tint, Color::Red());
  EXPECT_EQ(CountLines(LogType::Warning), 0);  // used up, just without effect
}

TEST_F(GuiTest, ToggleFlipsWhenPressed) {
  bool on = false;
  auto draw = [&] { InWindow([&] { on = Gui::Toggle(on, "Sound"); }); };
  draw();
  recorder.Toggle("1/Sound");
  draw();
  EXPECT_TRUE(on);
  EXPECT_TRUE(Found("1/Sound").on);
  draw();
  // No press is queued for this pass; the toggle stays on because the caller hands the stored
  // value back in.
  EXPECT_TRUE(on);
}

TEST_F(GuiTest, VerticalGroupStacksWithTheSpacing) {
  Rect labelRect, groupRect;
  InWindow([&] {
    Gui::BeginVertical();
    Gui::Label("a");
    labelRect = Gui::LastRect();
    Gui::Button("bb");
    Gui::Toggle(false, "t");
    // Space takes the place of the usual gap: the toggle ends at 76 and the next label starts at
    // 86, not at 90 or 94.
    Gui::Space(10);
    Gui::Label("two\nlines");
    Gui::EndVertical();
    groupRect = Gui::LastRect();
  });
  const float text = R::kCharWidth + R::kTextPadding;
  EXPECT_EQ(labelRect, Rect(8, 8, text, 20));
  EXPECT_EQ(Found("1/a").rect, labelRect);
  EXPECT_EQ(Found("1/bb").rect, Rect(8, 32, kInner, 20));  // buttons stretch
  EXPECT_EQ(Found("1/t").rect, Rect(8, 56, 20 + text, 20));
  // The width comes from the longest line, "lines" with 5 characters, and the height from two text
  // lines plus 6, which makes 34.
  EXPECT_EQ(Found("1/two\nlines").rect,
            Rect(8, 86, 5 * R::kCharWidth + R::kTextPadding, 2 * R::kTextLineHeight + 6));
  // From the first control's top at 8 to the last one's bottom at 86 + 34 = 120, so 112 high. The
  // stretched button gives the group its full width.
  EXPECT_EQ(groupRect, Rect(8, 8, kInner, 86 + 34 - 8));
}

TEST_F(GuiTest, HorizontalGroupPlacesSideBySideAndFlexibleSpacePushesToTheEnd) {
  auto draw = [&] {
    InWindow([&] {
      Gui::BeginHorizontal();
      Gui::Label("ab");
      Gui::Label("c", GuiOptions::Size(40, 30));
      Gui::FlexibleSpace();
      Gui::Button("Go", GuiOptions::Width(50));
      Gui::EndHorizontal();
      Gui::Label("below");
    });
  };
  draw();
  EXPECT_EQ(Found("1/c").rect, Rect(8 + R::TextWidth("ab") + R::kSpacing, 8, 40, 30));
  EXPECT_EQ(Found("1/below").rect.y, 8 + 30 + R::kSpacing);  // the row is its tallest item
  draw();  // the room left in the first pass goes to the flexible space
  // The button ends at the inner right edge: 8 + 284 - 50 = 242. One pass is not enough, since the
  // free room is known only once the whole row has been measured.
  EXPECT_EQ(Found("1/Go").rect, Rect(8 + kInner - 50, 8, 50, 20));
}

TEST_F(GuiTest, ScrollViewKeepsItsOffsetUntilScrolled) {
  Vector2 offset{0, 40};
  std::vector<bool> changed;
  auto draw = [&] {
    InWindow([&] {
      Gui::Label("title");
      offset = Gui::BeginScrollView(offset);
      Gui::Label("line");
      Gui::EndScrollView();
      changed.push_back(Gui::Changed());
    });
  };
  draw();
  draw();
  EXPECT_EQ(offset, Vector2(0, 40));
  const GuiRecord& view = Found("1/ScrollView");
  // The title takes 20 points and a gap of 4, so the view starts at 32 and its 260 points reach
  // the lower padding at 292.
  EXPECT_EQ(view.rect, Rect(8, 32, kInner, kInner - 24));  // the rest of the window
  EXPECT_EQ(Found("1/line").rect.Position(), Vector2(8, 32 - 40));

  recorder.Scroll("1/ScrollView", {0, 70});
  draw();
  // Scroll sets the offset instead of adding to it: 40 becomes 70, not 110.
  EXPECT_EQ(offset, Vector2(0, 70));
  EXPECT_EQ(changed, (std::vector<bool>{false, false, true}));
}

TEST_F(GuiTest, ScrollViewWithContentClampsTheUsersScroll) {
  Vector2 offset;
  auto draw = [&] {
    Pass([&] {
      offset = Gui::BeginScrollView({10, 10, 100, 50}, offset, {0, 0, 100, 200});
      Gui::Label({0, 180, 100, 20}, "last");
      Gui::EndScrollView();
    });
  };
  recorder.Scroll("ScrollView", {0, 500});
  draw();
  // The content is 200 high and the view 50, so the furthest offset is 150 and the 500 asked for
  // is cut to it.
  EXPECT_EQ(offset, Vector2(0, 150));
  EXPECT_EQ(Found("last").rect.Position(), Vector2(10, 10 + 180 - 150));
}

TEST_F(GuiTest, BoxesTakeTheirStyle) {
  auto draw = [&] {
    InWindow([&] {
      Gui::Box("", "Line");
      Gui::BeginHorizontal(GuiOptions::Height(40));
      // A negative height makes the bar grow upwards from its y, which the layout places on the
      // row's bottom edge.
      Gui::Box("", "Bar1", GuiOptions::Size(10, -30));
      Gui::Box("", "Bar1", GuiOptions::Size(10, -15));
      Gui::EndHorizontal();
      Gui::Box("odd", "Fancy");
      Gui::Box({5, 280, 20, -50}, "", "Bar1");
    });
  };
  draw();
  draw();
  EXPECT_EQ(Found("1/Box").rect, Rect(8, 8, kInner, 2));
  // The line box ends at 10 and the gap puts the row at 14. The row is 40 high, so both bars stand
  // at y = 54, the second one 10 + 4 points further right.
  EXPECT_EQ(Found("1/Box", 1).rect, Rect(8, 14 + 40, 10, -30));  // on the row's bottom
  EXPECT_EQ(Found("1/Box", 2).rect, Rect(22, 14 + 40, 10, -15));
  EXPECT_EQ(Found("1/Box", 3).rect, Rect(5, 280, 20, -50));
  // A style nobody knows falls back to "box". It is drawn in two passes but warned about once.
  EXPECT_EQ(Found("1/odd").style, "box");
  EXPECT_EQ(Found("1/Box", 1).style, "Bar1");
  EXPECT_EQ(CountLines(LogType::Warning, "Fancy"), 1);
}

TEST_F(GuiTest, AbsoluteControlsOutsideWindowsAreScaledToPixels) {
  Texture texture("logo", 64, 32);
  Gui::SetScale(1.5f);
  // The refused scale leaves 1.5 in force and logs one error, as the checks further down confirm.
  Gui::SetScale(-1);  // refused
  bool clicked = false;
  recorder.Press("Go");
  Pass([&] {
    Gui::DrawTexture({10, 20, 64, 32}, texture);
    clicked = Gui::Button({100, 0, 40, 20}, "Go");
    Gui::Label({0, 0, 50, 20}, "x");
    EXPECT_EQ(Gui::LastRect(), Rect(0, 0, 50, 20));
  });
  EXPECT_TRUE(clicked);
  EXPECT_EQ(Found("logo").kind, GuiControlKind::Texture);
  EXPECT_EQ(Found("logo").screenRect, Rect(15, 30, 96, 48));
  EXPECT_EQ(Found("Go").window, std::nullopt);
  EXPECT_EQ(Gui::Scale(), 1.5f);
  EXPECT_EQ(CountLines(LogType::Error, "scale"), 1);
  engine.Service<Application>().SetScreenSize(300, 150);
  // The screen size is given in points: 300 by 150 pixels divided by 1.5.
  EXPECT_EQ(Gui::ScreenSize(), Vector2(200, 100));
}

TEST_F(GuiTest, RepaintOnlyDuringThePassAndCallsOutsideItAreRefused) {
  std::vector<bool> repaint;
  // Starts as true, so the later check shows that the refused button really answered false.
  bool clicked = true;
  engine.Step();
  panel.update = [&] {
    repaint.push_back(Gui::IsRepaint());
    clicked = Gui::Button("Early");
  };
  recorder.Press("Early");
  Pass([&] { repaint.push_back(Gui::IsRepaint()); });
  engine.Step();
  // Two frames with two reads each: Update comes first and reads false, then the pass reads true.
  EXPECT_EQ(repaint, (std::vector<bool>{false, true, false, true}));
  EXPECT_FALSE(clicked);
  EXPECT_EQ(CountLines(LogType::Error, "outside the GUI pass"), 1);  // once only
}

TEST_F(GuiTest, UnbalancedScopesAreReportedAndClosed) {
  int passes = 0;
  auto draw = [&] {
    Gui::EndVertical();  // nothing to end
    Gui::Window(1, kWindow, [](int) {
      Gui::BeginHorizontal();
      Gui::PushId(3);
      // The window opened inside another is refused, and the last check makes sure it leaves no
      // record.
      Gui::Window(2, kWindow, [](int) {});  // no nesting
    });
    Gui::BeginVertical();  // left open at the pass's end
    ++passes;
  };
  Pass(draw);
  Pass(draw);
  // Both passes reach the end of draw, so a misplaced call is reported without cutting the rest of
  // the GUI short.
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(recorder.Passes(), 2);
  EXPECT_EQ(CountLines(LogType::Error, "EndVertical does not match"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "windows do not nest"), 1);
  EXPECT_EQ(CountLines(LogType::Error, "body left a pushed id open"), 1);
  // Counted twice over the two passes, where the three errors above are counted once.
  EXPECT_EQ(CountLines(LogType::Error, "vertical group still open"), 2);
  EXPECT_EQ(recorder.Find("2"), nullptr);
}

TEST(GuiFirstUse, ServiceMadeDuringOnGuiOpensItsFirstPass) {
  // Before the engine: its teardown may still log.
  std::vector<LogLine> lines;
  Engine engine;
  engine.Logs().Subscribe([&](const LogLine& l) { lines.push_back(l); });
  std::vector<bool> repaint;
  // Nothing asks for the GUI service before the first step, so IsRepaint is the call that brings
  // it into being, in the middle of a frame. That same frame must already count as a pass.
  engine.CreateObject("panel").AddComponent<Panel>().draw = [&] {
    repaint.push_back(Gui::IsRepaint());
    Gui::Button("Hi");
  };
  engine.Step();
  engine.Step();
  EXPECT_EQ(repaint, (std::vector<bool>{true, true}));
  EXPECT_NE(engine.Service<GuiService>().Recorder()->Find("Hi"), nullptr);
  EXPECT_EQ(engine.Service<GuiService>().PassCount(), 2);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace engine::testing
