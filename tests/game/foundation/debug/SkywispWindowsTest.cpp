// The console's windows driven headless through the recording GUI back end
// and scripted input: opening by gesture and keys, the scale, the window
// frame (title bar, minimised bar, fitting, dragging), the menu's tabs and
// the log and application pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiRecorder.h"
#include "engine/gui/GuiService.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/RuntimeTexture.h"
#include "game/foundation/debug/Skywisp.h"
#include "tests/engine/EngineTest.h"

namespace {

using engine::GuiControlKind;
using engine::GuiRecord;
using engine::Rect;
using engine::Vector2;
using InputKind = engine::Application::InputKind;
using S = engine::ScriptedInput;

// A console on a screen of the given pixel size, woken and started.
class ConsoleRig : public engine::testing::EngineTest {
 protected:
  // Order matters: the screen size and the scripted input are in place before the console wakes,
  // because it derives its scale and touch bands from the screen. The object is created inactive
  // so that the page list is set before Awake, and the closing step lets the console start.
  explicit ConsoleRig(int width = 1920, int height = 1080) {
    engine.Service<engine::Application>().SetScreenSize(width, height);
    script = &engine.Service<engine::InputService>().Use(S());
    engine::SceneObject& o = engine.CreateObject("Skywisp", nullptr, false);
    console = &o.AddComponent<Skywisp>();
    console->m_PageList = {"UI", "Net"};
    o.SetActive(true);
    engine.Step();
  }

  // Every scripted press, slide and drag found its control.
  void TearDown() override { EXPECT_EQ(CountLines(engine::LogType::Warning, "GUI recorder"), 0); }

  engine::GuiRecorder& Recorder() { return *engine.Service<engine::GuiService>().Recorder(); }
  // Controls can share a path; nth picks among them in the order they were drawn, starting at 0.
  const GuiRecord* Find(std::string_view path, int nth = 0) { return Recorder().Find(path, nth); }
  bool Drawn(std::string_view path) { return Find(path) != nullptr; }
  // Presses in the next pass and runs it.
  void Press(std::string_view path, int nth = 0) {
    // The press is only queued here and takes effect while the next pass draws the control, so
    // that control has to be on the screen of that pass.
    Recorder().Press(path, nth);
    engine.Step();
  }
  // m_DrawScreen holds the drawing of the current screen and is null while the console is closed.
  bool MenuOpen() const { return console->m_DrawScreen != nullptr; }
  std::vector<std::string> Texts(GuiControlKind kind) {
    std::vector<std::string> out;
    for (const GuiRecord& r : Recorder().Controls())
      if (r.kind == kind) out.push_back(r.text);
    return out;
  }
  // FrameCount() is the frame the next Step runs, so Next() takes effect in that step and Next(1)
  // in the one after it.
  S::When Next(int later = 0) const { return S::AtFrame(engine.FrameCount() + later); }

  S* script = nullptr;
  Skywisp* console = nullptr;
};

// ---------------------------------------------------------------------------
// Opening

class ConsoleOpening : public ConsoleRig {
 protected:
  ConsoleOpening() : ConsoleRig(1000, 600) {}  // bands 60 px wide
};

TEST_F(ConsoleOpening, ThreeTouchesOpenTheMenuOnlyWhenEachTakesADifferentEdgeBand) {
  struct Case {
    const char* what;
    std::vector<Vector2> touches;
    bool opens;
  };
  // The screen is 1000 x 600 with y counted upwards, so y 590 is the top edge and y 10 the bottom.
  // A touch claims one band that is still free, and exactly three touches must claim three. The
  // point (10, 10) lies in two bands: it takes left, or bottom if left is gone. The point (20,
  // 200) lies in the left band alone and has nothing to fall back on. The limit is exclusive, so x
  // 60 is outside.
  const std::vector<Case> cases = {
      {"left, right, top", {{10, 300}, {990, 300}, {500, 590}}, true},
      {"all at the left edge", {{10, 100}, {10, 300}, {10, 500}}, false},
      {"four touches", {{10, 300}, {990, 300}, {500, 590}, {500, 10}}, false},
      {"one exactly at the band's width", {{60, 300}, {990, 300}, {500, 590}}, false},
      {"bottom-left corner counts as left", {{10, 10}, {990, 300}, {500, 590}}, true},
      {"bottom-left corner counts as bottom when left is taken",
       {{10, 300}, {10, 10}, {990, 300}},
       true},
      {"two in the left band, one at the bottom", {{10, 300}, {20, 200}, {500, 10}}, false},
  };
  EXPECT_FLOAT_EQ(console->m_TouchThreshold, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closes the menu an earlier case may have opened and watches the gesture again.
    console->Init_Inital();
    for (size_t i = 0; i < c.touches.size(); ++i)
      script->TouchDown(Next(), int(i + 1), c.touches[i]);
    engine.Step();
    EXPECT_EQ(MenuOpen(), c.opens);
    EXPECT_EQ(Drawn("512/Main"), c.opens);
    // Fingers left down would count towards the next case's three touches.
    for (size_t i = 0; i < c.touches.size(); ++i) script->TouchUp(Next(), int(i + 1));
    Steps(2);
  }
}

TEST_F(ConsoleOpening, OnADesktopRightAltWithTheMainRowZeroOpensIt) {
  engine.Service<engine::Application>().SetInputKind(InputKind::Desktop);
  struct Case {
    const char* what;
    std::vector<engine::Key> held;
    engine::Key pressed;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"Right Alt + 0", {engine::Key::RightAlt}, engine::Key::Alpha0, true},
      {"0 alone", {}, engine::Key::Alpha0, false},
      {"Right Alt + keypad 0", {engine::Key::RightAlt}, engine::Key::Keypad0, false},
      {"Left Alt + 0", {engine::Key::LeftAlt}, engine::Key::Alpha0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console->Init_Inital();
    // The modifier goes down one frame before the digit, so it is already held in the frame that
    // sees the digit pressed.
    for (engine::Key k : c.held) script->Hold(Next(), k, S::Frames(3));
    script->Hold(Next(1), c.pressed, S::Frames(1));
    Steps(2);
    EXPECT_EQ(MenuOpen(), c.opens);
    // Lets the three-frame hold run out before the next case.
    Steps(3);
  }
  // The gesture means nothing on a desktop.
  console->Init_Inital();
  // The expression gives x 10, 990 and 10 at y 590, so the touches lie in the left, right and top
  // bands.
  for (int i = 0; i < 3; ++i) script->TouchDown(Next(), i + 1, {float(10 + 980 * (i == 1)), 590});
  engine.Step();
  EXPECT_FALSE(MenuOpen());
}

TEST_F(ConsoleOpening, OnAConsoleNothingOpensIt) {
  // Both ways of opening are tried together, since neither applies to this kind of input.
  engine.Service<engine::Application>().SetInputKind(InputKind::Console);
  script->TouchDown(Next(), 1, {10, 300});
  script->TouchDown(Next(), 2, {990, 300});
  script->TouchDown(Next(), 3, {500, 590});
  script->Hold(Next(), engine::Key::RightAlt, S::Frames(3));
  script->Hold(Next(1), engine::Key::Alpha0, S::Frames(1));
  Steps(3);
  EXPECT_FALSE(MenuOpen());
}

TEST(ConsoleStart, OnlyAnOnConsoleWatchesTheGestureAndTheMenusXArmsItAnyway) {
  for (Skywisp::eBehaviors state :
       {Skywisp::eBehaviors::On, Skywisp::eBehaviors::Passive, Skywisp::eBehaviors::Off}) {
    // A fresh engine for each state, because the choice to watch is made while the console starts
    // and can't be repeated on the same one.
    engine::Engine engine;
    engine::SceneObject& o = engine.CreateObject("Skywisp", nullptr, false);
    Skywisp& console = o.AddComponent<Skywisp>();
    console.m_State = state;
    o.SetActive(true);
    engine.Step();
    // m_Count is the number of handlers attached to the update, so 1 means that the gesture is
    // being watched.
    EXPECT_EQ(console.m_UpdateScreen.m_Count, state == Skywisp::eBehaviors::On ? 1 : 0);
    if (state != Skywisp::eBehaviors::Passive) continue;
    Skywisp::Show();
    engine.Step();
    // Show() opens a Passive console although it doesn't watch the gesture. Its "X" goes through
    // the same closing step as any other, which attaches the handler.
    engine.Service<engine::GuiService>().Recorder()->Press("512/X");
    engine.Step();
    EXPECT_EQ(console.m_DrawScreen, nullptr);
    EXPECT_EQ(console.m_UpdateScreen.m_Count, 1);  // watched from now on
  }
}

// ---------------------------------------------------------------------------
// Scale and window frame

TEST(ConsoleScale, TheVirtualScreenFollowsTheScaleWidth) {
  struct Case {
    int width, height;
    float scale;
    int virtualWidth, virtualHeight;
  };
  // The scale is the width over 700 but not below 1, and the virtual size is the screen divided by
  // it and truncated: 1080 / 2.7428572 = 393.75 gives 393. At 800 x 480 float rounding leaves the
  // quotients just under 700 and 420, hence 699 and 419. A screen narrower than 700 keeps its own
  // size.
  for (const Case& c :
       {Case{1920, 1080, 2.7428572f, 700, 393}, Case{800, 480, 800.0f / 700, 699, 419},
        Case{700, 400, 1, 700, 400}, Case{480, 320, 1, 480, 320}}) {
    SCOPED_TRACE(c.width);
    engine::Engine engine;
    engine.Service<engine::Application>().SetScreenSize(c.width, c.height);
    Skywisp& console = engine.CreateObject("Skywisp").AddComponent<Skywisp>();
    console.ScreenMatrix();
    EXPECT_FLOAT_EQ(console.m_tScale.x, c.scale);
    EXPECT_FLOAT_EQ(console.m_tScale.y, c.scale);
    EXPECT_EQ(console.m_tScale.z, 1);
    EXPECT_EQ(console.m_ScreenWidth, c.virtualWidth);
    EXPECT_EQ(console.m_ScreenHeight, c.virtualHeight);
  }
}

class ConsoleFrame : public ConsoleRig {};

TEST_F(ConsoleFrame, TheFirstMenuOpensAt150AndIsCentredOnceItsHeightIsKnown) {
  Skywisp::Show();
  // Before the first drawing the height is 0, so centring gives (700 - 400) / 2 = 150 and 393 / 2,
  // truncated to 196. The pass that follows measures the height and y is worked out again from it.
  EXPECT_EQ(console->m_WindowRect, Rect(150, 196, 400, 0));
  engine.Step();
  const Rect r = console->m_WindowRect;
  EXPECT_EQ(r.x, 150);
  EXPECT_GT(r.height, 100);
  EXPECT_FLOAT_EQ(r.y, (393 - r.height) / 2);
  EXPECT_FLOAT_EQ(engine.Service<engine::GuiService>().Scale(), 1920.0f / 700);
  // It drags by its whole area, and the drag is kept.
  Recorder().DragWindow(512, {10, 5});
  engine.Step();
  EXPECT_EQ(console->m_WindowRect.x, 160);
  EXPECT_FLOAT_EQ(console->m_WindowRect.y, r.y + 5);
}

TEST_F(ConsoleFrame, APagesXReturnsToTheMenuWhereThePageStood) {
  Skywisp::Show();
  engine.Step();
  // Moves the menu off centre, so that a position that was kept can be told from one that was
  // centred anew.
  Recorder().DragWindow(512, {-40, 0});
  engine.Step();
  const Rect menu = console->m_WindowRect;
  Press("512/Application");
  EXPECT_EQ(console->m_WindowRect.Position(), menu.Position());
  EXPECT_EQ(console->m_WindowRect.width, 350);
  // The press only switches the screen; the page's own controls are recorded by the next pass.
  engine.Step();
  EXPECT_TRUE(Drawn("512/Page 0"));
  EXPECT_TRUE(Drawn("512/NO DATA!"));
  Press("512/X");
  EXPECT_EQ(console->m_WindowRect.Position(), menu.Position());
  EXPECT_EQ(console->m_WindowRect.width, 400);
  engine.Step();
  EXPECT_TRUE(Drawn("512/Main"));

  // The log sat at x 0: the menu comes back centred.
  Press("512/Console");
  Press("512/X");
  EXPECT_EQ(console->m_WindowRect.x, 150);
  // The menu's own "X" closes the console and watches the gesture again.
  engine.Step();
  Press("512/X");
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(console->m_UpdateScreen.m_Count, 1);
}

TEST_F(ConsoleFrame, AMinimisedPageReopensWhereItsBarWasDragged) {
  Skywisp::Show();
  engine.Step();
  Press("512/Application");
  const Rect page = console->m_WindowRect;
  Press("512/^");
  EXPECT_TRUE(console->m_Minimum);
  // The bar has a rectangle of its own, which starts at the page's corner with a fixed size of 200
  // x 40.
  EXPECT_EQ(console->m_OLDWindowRect, Rect(page.x, page.y, 200, 40));
  engine.Step();
  EXPECT_TRUE(Drawn("257/^"));
  EXPECT_FALSE(Drawn("512/Page 0"));
  // Window 257 is the minimised bar and 512 the full window, so this drag must change the bar's
  // rectangle.
  Recorder().DragWindow(257, {-100, 30});
  engine.Step();
  EXPECT_EQ(console->m_OLDWindowRect, Rect(page.x - 100, page.y + 30, 200, 40));
  Press("257/^");
  EXPECT_FALSE(console->m_Minimum);
  engine.Step();
  EXPECT_TRUE(Drawn("512/Page 0"));
  // The position comes from the bar as it was dragged and the size from the page as it was before.
  EXPECT_EQ(console->m_WindowRect, Rect(page.x - 100, page.y + 30, page.width, page.height));
}

TEST_F(ConsoleFrame, PlusTwoGivesAFiveHundredWideVirtualScreenAtOnce) {
  Skywisp::Show();
  engine.Step();
  Press("512/+2");
  // The press updates the console's own fields in the same pass, while the GUI service takes the
  // new scale, 1920 / 500 = 3.84, with the next one.
  EXPECT_EQ(console->m_ScreenScaleWidth, 500);
  EXPECT_EQ(console->m_ScreenWidth, 500);
  EXPECT_FLOAT_EQ(console->m_tScale.x, 1920.0f / 500);
  engine.Step();
  EXPECT_FLOAT_EQ(engine.Service<engine::GuiService>().Scale(), 1920.0f / 500);
}

TEST(ConsoleSceneValue, AScaleWidthBelowOneBecomesTheDefault) {
  engine::Engine engine;
  engine::SceneObject& o = engine.CreateObject("Skywisp", nullptr, false);
  Skywisp& console = o.AddComponent<Skywisp>();
  // The scale divides the screen width by this value, so a zero from the scene has to be replaced
  // before anything is drawn.
  console.m_ScreenScaleWidth = 0;
  o.SetActive(true);
  EXPECT_EQ(console.m_ScreenScaleWidth, 700);
}

// ---------------------------------------------------------------------------
// Tabs

class ConsoleMenu : public ConsoleRig {
 protected:
  // Takes two passes after Show(): one draws the menu so that the tab can be pressed, and the last
  // draws the tab's contents for the test to read.
  void OpenTab(std::string_view tab) {
    Skywisp::Show();
    engine.Step();
    Press(std::string("512/") + std::string(tab));
    engine.Step();
  }
};

TEST_F(ConsoleMenu, TheUserTabListsRegisteredTogglesOrSaysThereAreNone) {
  OpenTab("User");
  Press("512/Toggle");
  EXPECT_EQ(Texts(GuiControlKind::Label), std::vector<std::string>{"NO CUSTOM TOGGLES"});
  // The height is 0.4 of the virtual screen's 393.
  EXPECT_FLOAT_EQ(console->m_WindowRect.height, 0.4f * 393);

  std::vector<bool> calls;
  const int a = Skywisp::AddToggle(-1, "Alpha", false, [&](bool on) { calls.push_back(on); });
  const int b = Skywisp::AddToggle(-1, "Beta", true, [](bool) {});
  engine.Step();
  // Newest first: -1 registrations fill from the top slot down.
  const std::vector<std::string> toggles = Texts(GuiControlKind::Toggle);
  ASSERT_EQ(toggles.size(), 2u);
  // Alpha was registered first and got slot 31, Beta got 30, and the tab walks the slots upwards.
  EXPECT_EQ(toggles[0], "Beta");
  EXPECT_EQ(toggles[1], "Alpha");
  const GuiRecord* alpha = nullptr;
  for (const GuiRecord& r : Recorder().Controls())
    if (r.text == "Alpha") alpha = &r;
  ASSERT_NE(alpha, nullptr);
  Press(alpha->path);
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_TRUE((*console->m_CustomToggles)[size_t(a)].m_State);

  Skywisp::RemoveToggle(a);
  Skywisp::RemoveToggle(b);
  engine.Step();
  EXPECT_TRUE(Texts(GuiControlKind::Toggle).empty());
  // The message belongs to a list that was never created. Once a toggle has been registered the
  // list exists, and with its slots cleared the tab simply stays empty.
  EXPECT_TRUE(Texts(GuiControlKind::Label).empty());
}

TEST_F(ConsoleMenu, APressedFunctionRunsEvenWhenItRemovesItsOwnSlot) {
  int runs = 0;
  int slot = -1;
  // The lambda refers to slot, which gets its value only when AddFunction returns; that is early
  // enough, as the callback first runs on a press. It then frees slot 31 and "Added" takes the
  // same slot again, all while the tab is walking the list.
  slot = Skywisp::AddFunction(-1, "Self removing", [&] {
    ++runs;
    Skywisp::RemoveFunction(slot);
    Skywisp::AddFunction(-1, "Added", [] {});
  });
  Skywisp::AddFunction(-1, "Other", [] {});
  OpenTab("User");
  const GuiRecord* fn = nullptr;
  for (const GuiRecord& r : Recorder().Controls())
    if (r.text == "Self removing") fn = &r;
  ASSERT_NE(fn, nullptr);
  Press(fn->path);
  EXPECT_EQ(runs, 1);
  engine.Step();
  std::vector<std::string> buttons = Texts(GuiControlKind::Button);
  // The extra pass after the press shows the list as the callback left it: one entry replaced and
  // "Other" untouched.
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Self removing"), 0);
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Added"), 1);
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Other"), 1);
}

TEST_F(ConsoleMenu, AVariableSliderMovesOnlyTheConsolesCopy) {
  float value = 3;
  Skywisp::CustomVariable(0, "Speed", value, 0, 10);
  OpenTab("User");
  Press("512/Variable");
  engine.Step();
  EXPECT_TRUE(Texts(GuiControlKind::Label).empty());  // bare sliders
  const GuiRecord* slider = nullptr;
  for (const GuiRecord& r : Recorder().Controls())
    if (r.kind == GuiControlKind::Slider) slider = &r;
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value, 3);
  Recorder().SetSlider(slider->path, 7.5f);
  engine.Step();
  // The slider writes to the slot's copy, which was read from the variable once at registration,
  // so the variable keeps its 3.
  EXPECT_EQ((*console->m_CustomVariables)[0].m_Value, 7.5f);
  EXPECT_EQ(value, 3);
}

TEST_F(ConsoleMenu, AnUntouchedFrameRateSliderLeavesTheTargetAndAMovedOneFloorsIt) {
  // A slider that wrote its position back in every pass could replace these targets with a value
  // from its own range. Three untouched passes have to leave them as they are, with the label
  // showing the real target.
  for (int target : {120, -1}) {
    engine::Time::SetTargetFrameRate(target);
    OpenTab("Main");
    Steps(3);
    EXPECT_EQ(engine::Time::TargetFrameRate(), target);
    EXPECT_TRUE(Drawn("512/Target Frame Rate " + std::to_string(target)));
  }
  Recorder().SetSlider("512/Slider", 42.7f);
  engine.Step();
  EXPECT_EQ(engine::Time::TargetFrameRate(), 42);
}

TEST_F(ConsoleMenu, TheHelpersButtonWaitsForAnOverlayAndTheQualityTabNamesTheLevel) {
  // With this overlay off none is chosen, so the "Helpers" button is drawn but disabled until
  // another is ticked.
  console->m_FPS = false;
  OpenTab("Helper");
  ASSERT_TRUE(Drawn("512/Helpers"));
  EXPECT_FALSE(Find("512/Helpers")->enabled);
  Press("512/Game Time");
  engine.Step();
  EXPECT_TRUE(console->m_GameTime);
  EXPECT_TRUE(Find("512/Helpers")->enabled);

  engine::Application& app = engine.Service<engine::Application>();
  app.SetQualityLevel(0);
  Press("512/Quality");
  engine.Step();
  EXPECT_TRUE(Drawn("512/  Current: " + app.QualityNames()[0]));
  Press("512/Fantastic");
  // The button asks for level 5 but is held to the last level there is: with four names the result
  // would be 3.
  EXPECT_EQ(app.QualityLevel(), std::min<int>(5, int(app.QualityNames().size()) - 1));
}

// ---------------------------------------------------------------------------
// Log page

class ConsoleLogPage : public ConsoleRig {
 protected:
  ConsoleLogPage() {
    // Drops whatever was logged while the rig started, so that the positions used in the paths
    // begin at 0.
    console->m_ConsoleLog->clear();
    // Types x pages: Default, UI (bit 1), Net (bit 2).
    Add("plain", engine::LogType::Info, 1);
    Add("ui plain", engine::LogType::Info, 2);
    Add("warned", engine::LogType::Warning, 1, "at Warned()");
    Add("net error", engine::LogType::Error, 4, "at Net()");
    Add("failed", engine::LogType::Error, 1, "at Failed()");
    Skywisp::Show();
    engine.Step();
    Press("512/Console");
    engine.Step();
  }
  // Stores the line directly, bypassing the tag parser and the clock, so that page bits, colour
  // and time are exactly the given ones.
  void Add(std::string text, engine::LogType type, uint32_t page, std::string stack = {}) {
    ConsoleLog line;
    line.m_Text = std::move(text);
    line.m_Stack = std::move(stack);
    line.m_Type = type;
    line.m_Page = page;
    line.m_Time = 12.34f;
    line.m_Color = type == engine::LogType::Warning ? engine::Color(1, 0.92156863f, 0.015686275f, 1)
                                                    : engine::Color::White();
    console->m_ConsoleLog->push_back(std::move(line));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    // The prefix with the fixed time is 8 characters long and is cut off. Text areas without it,
    // such as an unfolded stack, are not lines and are left out.
    for (std::string& t : Texts(GuiControlKind::TextArea))
      if (t.starts_with("12.34 ~ ")) out.push_back(t.substr(8));
    return out;
  }
  // Changes one setting on the filter tab and returns to the log. "All", "None" and "Invert" exist
  // twice under the same path, first for the types and then for the pages, so nth 0 means types
  // and 1 means pages.
  void Filter(std::string_view path, int nth = 0) {
    Press("512/Filter");
    Press(path, nth);
    Press("512/Console");
    engine.Step();
  }
};

TEST_F(ConsoleLogPage, TheFiltersPickLinesByTypeBitAndPageBit) {
  using V = std::vector<std::string>;
  // At first all types pass but only page bit 0 does, which hides "ui plain" on bit 1 and "net
  // error" on bit 2.
  EXPECT_EQ(Shown(), (V{"plain", "warned", "failed"}));
  Filter("512/1/UI");
  EXPECT_EQ(Shown(), (V{"plain", "ui plain", "warned", "failed"}));
  Filter("512/2/Warning");  // type bit 2 off
  EXPECT_EQ(Shown(), (V{"plain", "ui plain", "failed"}));
  Filter("512/All");  // types: all
  EXPECT_EQ(Shown(), (V{"plain", "ui plain", "warned", "failed"}));
  Filter("512/Invert");
  EXPECT_TRUE(Shown().empty());
  // Inverting the full type mask clears every bit, so no line can pass whatever the page filter
  // says.
  EXPECT_EQ(console->m_FilterType, 0);
  Filter("512/None", 1);  // pages: none
  EXPECT_EQ(console->m_Filter, 0);
  // Inverting an empty page mask sets every bit. Together with all types this shows all five
  // lines, "net error" for the first time.
  Filter("512/Invert", 1);
  Filter("512/All");
  EXPECT_EQ(Shown(), (V{"plain", "ui plain", "warned", "net error", "failed"}));
}

TEST_F(ConsoleLogPage, AWarningIsYellowAndItsStackButtonFoldsTheStack) {
  // The number in the path is the line's place in the whole log and not among those shown: "ui
  // plain" at 1 is filtered out, yet "warned" keeps 2 and "failed" keeps 4.
  const GuiRecord* warned = Find("512/2/12.34 ~ warned");
  ASSERT_NE(warned, nullptr);
  EXPECT_EQ(warned->colors.content, engine::Color(1, 0.92156863f, 0.015686275f, 1));
  EXPECT_TRUE(Drawn("512/2/Stack"));
  EXPECT_FALSE(Drawn("512/0/Stack"));  // a plain line has none
  Press("512/2/Stack");
  engine.Step();
  EXPECT_TRUE(Drawn("512/2/at Warned()"));
  // The fold is kept for each line separately.
  EXPECT_FALSE(Drawn("512/4/at Failed()"));
  Press("512/2/Stack");
  engine.Step();
  EXPECT_FALSE(Drawn("512/2/at Warned()"));
  // The list's height follows the lines drawn, in the list's own space.
  EXPECT_EQ(console->m_ScrollViewRect.height, Find("512/4/Stack")->rect.YMax() - 70 + 4);
}

TEST_F(ConsoleLogPage, CompactIsHalfTheScreenAndDraggableWhileFullScreenStaysPut) {
  EXPECT_EQ(console->m_WindowRect, Rect(0, 0, 700, 393));
  // The drag finds its window, but the full-screen layout puts the rectangle back.
  Recorder().DragWindow(512, {30, 30});
  engine.Step();
  EXPECT_EQ(console->m_WindowRect, Rect(0, 0, 700, 393));

  Press("512/>");
  EXPECT_TRUE(console->m_Compact);
  // Half of 700 wide and 0.9 of 393 high.
  EXPECT_FLOAT_EQ(console->m_WindowRect.width, 350);
  EXPECT_FLOAT_EQ(console->m_WindowRect.height, 353.7f);
  engine.Step();
  EXPECT_TRUE(Drawn("512/<"));
  Recorder().DragWindow(512, {30, 20});
  engine.Step();
  EXPECT_EQ(console->m_WindowRect.Position(), Vector2(30, 20));

  // The filter's fitted height stays on the console tab until a new layout.
  Press("512/Filter");
  const float fitted = console->m_WindowRect.height;
  EXPECT_LT(fitted, 353.7f);
  Press("512/Console");
  engine.Step();
  EXPECT_EQ(console->m_WindowRect.height, fitted);

  Press("512/<");
  EXPECT_FALSE(console->m_Compact);
  // Switching the layout discards both the fitted height and the dragged position.
  EXPECT_EQ(console->m_WindowRect, Rect(0, 0, 700, 393));
}

// ---------------------------------------------------------------------------
// Helpers window, profiler and screenshot, on a fixed step of 1/60 s

class ConsoleHelpers : public ConsoleRig {
 protected:
  // The "Helpers" button is disabled while no overlay is chosen, so a test that turns m_FPS off
  // has to turn another overlay on before it calls this.
  void OpenHelpers() {
    Skywisp::Show();
    engine.Step();
    Press("512/Helper");
    Press("512/Helpers");
    engine.Step();
  }
};

TEST_F(ConsoleHelpers, TheFrameRateReadsSixtyAfterASecondAndReopeningKeepsOnlyTheMaximum) {
  OpenHelpers();
  EXPECT_EQ(console->m_WindowRect.width, 260);
  // Sixty steps of 1/60 s complete one second of measuring, and at a steady rate the current,
  // minimum, average and maximum readings all agree.
  Steps(60);
  EXPECT_EQ(console->m_fpsCurrentString, "60.0");
  EXPECT_EQ(console->m_fpsMinString, "60.0");
  EXPECT_EQ(console->m_fpsAverageString, "60.0");
  EXPECT_EQ(console->m_fpsMaxString, "60.0");
  const std::vector<std::string> labels = Texts(GuiControlKind::Label);
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "60.0"), 4);
  EXPECT_EQ(Find("512/60.0", 1)->colors.tint, engine::Color::Red());

  // Its "X" lands on the menu's Helper tab; a new opening starts the minimum again.
  Press("512/X");
  EXPECT_EQ(console->m_ToolbarIndex, 1);
  engine.Step();
  EXPECT_TRUE(Drawn("512/Frame Rate"));
  Press("512/Helpers");
  // The minimum restarts from 100 so that a lower reading can replace it, and its text stays empty
  // until there is one. The maximum of 60 is carried over.
  EXPECT_EQ(console->m_MinFPS, 100);
  EXPECT_EQ(console->m_fpsMinString, "");
  EXPECT_FLOAT_EQ(console->m_MaxFPS, 60);
  EXPECT_EQ(console->m_fpsMaxString, "60.0");
}

TEST_F(ConsoleHelpers, TimeControlsStepOneFrameWhilePausedAndLeaveAnUntouchedSliderAlone) {
  console->m_TimeControls = true;
  OpenHelpers();
  Press("512/x8");
  // Passes in which nobody touches the slider must not write its position back over the scale of
  // 8.
  Steps(3);
  EXPECT_EQ(engine::Time::TimeScale(), 8);
  Press("512/II");
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  engine.Step();
  const double before = engine.GetTime().time;
  Press("512/>I");
  Steps(4);
  // The button lets a single frame through and pauses again. Five passes ran since the time was
  // taken, but the clock moved by one frame of 1/60 s.
  EXPECT_NEAR(engine.GetTime().time - before, 1.0 / 60, 1e-6);
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  Press("512/<");
  engine.Step();
  EXPECT_TRUE(Drawn("512/1"));  // 1.5 percent, truncated
}

TEST_F(ConsoleHelpers, AScreenshotIsRequestedTheFrameAfterThePressWithoutTheConsoleInIt) {
  console->m_FPS = false;
  console->m_Screenshot = true;
  OpenHelpers();
  engine::Application& app = engine.Service<engine::Application>();
  Press("512/Take x2");
  // The picture takes three passes: the press, a pass with the console hidden in which the capture
  // is requested, and a pass that draws the console again.
  EXPECT_FALSE(app.PendingScreenCapture());
  engine.Step();
  ASSERT_TRUE(app.PendingScreenCapture());
  EXPECT_EQ(app.PendingScreenCapture()->multiplier, 2);
  const std::filesystem::path path = app.PendingScreenCapture()->path;
  const std::string ticks = std::to_string(engine.GetClock().LocalNowTicks());
  EXPECT_EQ(path.filename().string().substr(0, 10), "Screenshot");
  EXPECT_EQ(path.extension(), ".png");
  EXPECT_EQ(path.parent_path().filename(), "screenshots");
  // The clock's ticks serve only for their number of digits: 10 characters for the word, the
  // digits, and 4 for the extension.
  EXPECT_EQ(path.filename().string().size(), 10 + ticks.size() + 4);
  EXPECT_FALSE(Drawn("512"));  // absent from the captured frame
  engine.Step();
  EXPECT_TRUE(Drawn("512/Take x2"));
  EXPECT_EQ(app.ScreenCaptureCount(), 1);
  EXPECT_EQ(console->m_TimeStep, 0);
}

TEST_F(ConsoleHelpers, TheChartStartsAtTheSlotAboutToBeOverwrittenAndRunsBackwards) {
  Skywisp::Show();
  engine.Step();
  Press("512/Record");
  Steps(130);  // recording starts with the frame after the press
  // The ring has 128 slots, so 130 recorded frames wrap round and leave 2 as the next slot to
  // write.
  EXPECT_EQ(console->m_ProfilerIndex, 2);
  Press("512/Profiler");
  EXPECT_EQ(console->m_WindowRect.width, 560);
  EXPECT_EQ(console->m_BarWidth, 4);
  EXPECT_EQ(console->m_SectionHeight, 0);  // 0.3 x 393 is less than 130
  Press("512/Record");                     // stop, so the ring holds still
  EXPECT_FALSE(console->m_Profiler);
  // Pressing "Profiler" ran another pass while recording was on, so the index is put back to 2.
  // Each slot then gets its own number as its value, which lets a bar's height tell the slot it
  // came from.
  console->m_ProfilerIndex = 2;
  for (int i = 0; i < Skywisp::kProfilerSamples; ++i)
    console->m_ProfilerFrames[size_t(i)] = float(i);
  console->m_SectionHeight = 100;
  Steps(2);  // the second drawing uses the first one's scale
  std::vector<float> heights;
  for (const GuiRecord& r : Recorder().Controls())
    if (r.kind == GuiControlKind::Box && r.style == "Bar1") {
      EXPECT_EQ(r.rect.width, 4);
      heights.push_back(r.rect.height);
    }
  ASSERT_EQ(heights.size(), 128u);
  // The section's height over the largest sample. The bars start at slot 2 and go on with 1, 0 and
  // 127, and their heights are negative because they grow upwards from the base line.
  const float scale = 100.0f / 127;
  EXPECT_FLOAT_EQ(heights[0], -scale * 2);
  EXPECT_FLOAT_EQ(heights[1], -scale * 1);
  EXPECT_FLOAT_EQ(heights[2], 0);
  EXPECT_FLOAT_EQ(heights[3], -scale * 127);
  // The label shows the largest sample, and 1 / 127 = 0.0079 rounds to 0.0 at one decimal.
  EXPECT_TRUE(Drawn("512/Delta Time = 127.0000 ---- FPS = 0.0"));
}

TEST_F(ConsoleHelpers, ARingOfZerosDrawsNoUndefinedBars) {
  Skywisp::Show();
  engine.Step();
  Press("512/Profiler");
  // Nothing was recorded, so the largest sample is 0 and 100 / 0 would be infinite, which times a
  // zero sample is NaN. The scale has to stay 0 instead; the render section has its own scale and
  // needs the same care.
  console->m_SectionHeight = 100;
  Steps(2);
  Press("512/Render");
  Steps(2);
  int bars = 0;
  for (const GuiRecord& r : Recorder().Controls())
    if (r.style == "Bar1") {
      ++bars;
      EXPECT_TRUE(std::isfinite(r.rect.height));
    }
  EXPECT_EQ(bars, 128);
  EXPECT_EQ(console->m_SectionRenderScale, 0);
}

// ---------------------------------------------------------------------------
// Hierarchy and objects, on a small scene

class ConsoleBrowsers : public ConsoleRig {
 protected:
  ConsoleBrowsers() {
    root = &engine.CreateObject("Root");
    child = &engine.CreateObject("Child", &root->GetTransform());
    grandchild = &engine.CreateObject("Grandchild", &child->GetTransform());
    // Inactive under an active parent, so the tree lists it but marks it. The hidden object below
    // is inactive at the root and is not listed at all.
    sleeping = &engine.CreateObject("Sleeping", &root->GetTransform(), false);
    engine.CreateObject("Hidden root", nullptr, false);
    root->GetTransform().SetLocalPosition({1, 2, 3});
    Skywisp::Show();
    engine.Step();
  }
  const GuiRecord* Toggle(std::string_view name) {
    for (const GuiRecord& r : Recorder().Controls())
      if (r.kind == GuiControlKind::Toggle && r.text == name) return &r;
    return nullptr;
  }
  // In drawing order: a selected object appears first in the details box and after that in the
  // tree, so front() is the box and back() the tree entry.
  std::vector<const GuiRecord*> Toggles(std::string_view name) {
    std::vector<const GuiRecord*> out;
    for (const GuiRecord& r : Recorder().Controls())
      if (r.kind == GuiControlKind::Toggle && r.text == name) out.push_back(&r);
    return out;
  }
  void Tick(std::string_view name) {
    const GuiRecord* r = Toggle(name);
    // This leaves only the helper and not the test that called it, and it compiles because the
    // helper returns void.
    ASSERT_NE(r, nullptr) << name;
    Press(r->path);
    // A second pass, because the children of a ticked entry and the details box appear only after
    // the selection has changed.
    engine.Step();
  }

  engine::SceneObject* root;
  engine::SceneObject* child;
  engine::SceneObject* grandchild;
  engine::SceneObject* sleeping;
};

TEST_F(ConsoleBrowsers, TheTreeListsActiveRootsAndFollowsTheSelection) {
  Press("512/Hierarchy");
  engine.Step();
  EXPECT_NE(Toggle("Root"), nullptr);
  EXPECT_NE(Toggle("Skywisp"), nullptr);
  EXPECT_EQ(Toggle("Hidden root"), nullptr);  // only active roots
  EXPECT_EQ(Toggle("Child"), nullptr);

  Tick("Root");
  EXPECT_TRUE(console->m_SelectedTransfrom.Is(&root->GetTransform()));
  EXPECT_TRUE(Drawn("512/  localPos (1.000, 2.000, 3.000)"));
  ASSERT_NE(Toggle("Sleeping"), nullptr);
  // Red marks a child that is inactive; active ones keep a white tint.
  EXPECT_EQ(Toggle("Sleeping")->colors.tint, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(Toggle("Child")->colors.tint, engine::Color::White());

  Tick("Child");
  ASSERT_NE(Toggle("Grandchild"), nullptr);
  Tick("Grandchild");
  EXPECT_TRUE(console->m_SelectedTransfrom.Is(&grandchild->GetTransform()));
  // One entry for each depth of the tree: Root, Child and Grandchild.
  ASSERT_EQ(console->m_HierarchySelection.size(), 3u);
  // Unticking the child empties only its entry: the deeper one waits, and
  // the grandchild stays selected (its details box is its only toggle left).
  Press(Toggles("Child").back()->path);
  engine.Step();
  EXPECT_EQ(Toggles("Grandchild").size(), 1u);
  EXPECT_TRUE(console->m_HierarchySelection[2].Is(&grandchild->GetTransform()));
  // Reticking selects the child again, and the kept entry shows its branch ticked.
  Press(Toggles("Child").back()->path);
  engine.Step();
  EXPECT_TRUE(console->m_SelectedTransfrom.Is(&child->GetTransform()));
  // The details box now shows Child, so the single toggle for Grandchild is the one in the tree.
  ASSERT_EQ(Toggles("Grandchild").size(), 1u);
  EXPECT_TRUE(Toggles("Grandchild").front()->on);

  // The details box (drawn first) deactivates the selected object at once.
  Press(Toggles("Child").front()->path);
  EXPECT_FALSE(child->ActiveSelf());
  // Destroyed objects are skipped.
  engine.Destroy(*grandchild);
  engine.Destroy(*root);
  Steps(2);
  EXPECT_EQ(Toggle("Root"), nullptr);
  EXPECT_NE(Toggle("Skywisp"), nullptr);
}

TEST_F(ConsoleBrowsers, ObjectLabelsCountsAndTheSort) {
  // The page finds these objects because they exist, not because the scene uses them, so the
  // pointers have to stay alive for as long as they should be counted.
  auto clip = std::make_unique<engine::AnimationClip>("walk");
  clip->SetLength(36);
  auto nameless = std::make_unique<engine::AnimationClip>("");
  auto wide =
      std::make_unique<engine::RuntimeTexture>("wide", 4096, 512, engine::PixelFormat::RGB565);
  auto square =
      std::make_unique<engine::RuntimeTexture>("square", 2048, 2048, engine::PixelFormat::RGB565);
  auto gone = std::make_unique<engine::AnimationClip>("gone");
  Press("512/Objects");
  engine.Step();
  EXPECT_TRUE(Drawn("512/Type:AnimationClip (3)"));
  EXPECT_TRUE(Drawn("512/0/walk - 36"));
  EXPECT_TRUE(Drawn("512/1/?NAME? - 0"));
  // Destroyed after the page took its list. The entry keeps its place and reads as NULL instead of
  // the list being gathered again.
  gone.reset();
  engine.Step();
  EXPECT_TRUE(Drawn("512/2/NULL"));

  // The heading of an open type is a button too and leads back to the list of types with their
  // counts.
  Press("512/Type:AnimationClip (3)");
  engine.Step();
  EXPECT_TRUE(Drawn("512/Shader (0)"));
  EXPECT_TRUE(Drawn("512/MeshCollider (0)"));
  Press("512/Texture (2)");
  engine.Step();
  // Until "Sort" is pressed the textures stand in the order they were created.
  EXPECT_TRUE(Drawn("512/0/wide - 4096x512"));
  EXPECT_TRUE(Drawn("512/1/square - 2048x2048"));
  Press("512/Sort");
  engine.Step();
  EXPECT_TRUE(Drawn("512/0/square - 2048x2048"));
  EXPECT_TRUE(Drawn("512/1/wide - 4096x512"));
}

TEST_F(ConsoleBrowsers, TheSystemPageShowsThePlatformsFactsInThreeTabs) {
  engine::SystemFacts facts;
  facts.graphicsDeviceId = 4660;
  facts.graphicsDeviceName = "Test GPU";
  facts.refreshRate = 60;
  engine.Service<engine::SystemInfo>().SetFacts(facts);
  engine.Service<engine::Application>().SetScreenDpi(320);
  Press("512/System");
  // 0.9 of 700 wide and half of 393 high.
  EXPECT_EQ(console->m_WindowRect, Rect(0, 0, 630, 196.5f));
  engine.Step();
  EXPECT_TRUE(Drawn("512/Engine"));
  EXPECT_TRUE(Drawn("512/Run In Background : False"));
  Press("512/OS");
  engine.Step();
  EXPECT_TRUE(Drawn("512/OS : "));
  Press("512/Device");
  engine.Step();
  // The size comes from the application service and the 60 from the facts set above.
  EXPECT_TRUE(Drawn("512/Resolution : 1920 x 1080 @ 60"));
  EXPECT_TRUE(Drawn("512/Graphics Device ID : 4660"));
  EXPECT_TRUE(Drawn("512/Graphics Device Name: Test GPU"));
  EXPECT_TRUE(Drawn("512/DPI 320"));
  // It sat at x 0: the menu comes back centred.
  Press("512/X");
  EXPECT_EQ(console->m_WindowRect.x, 150);
}

TEST_F(ConsoleBrowsers, DetailsReadWithAPointUnderACommaDecimalLocale) {
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The global locale affects streams created after this, so a number formatted without care would
  // read "1,000". The new locale owns the facet and deletes it. The call returns the old locale,
  // which is kept for the end.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  Press("512/Hierarchy");
  engine.Step();
  Tick("Root");
  EXPECT_TRUE(Drawn("512/  localPos (1.000, 2.000, 3.000)"));
  EXPECT_TRUE(Drawn("512/  localScale    (1.000, 1.000, 1.000)"));
  // The locale is shared by the whole process, so later tests would inherit the comma. A failed
  // assertion inside Tick ends only Tick, so this line is still reached.
  std::locale::global(previous);
}

TEST_F(ConsoleHelpers, TimersAndTextsSayWhenThereAreNone) {
  console->m_FPS = false;
  console->m_Timer = true;
  console->m_Custom = true;
  OpenHelpers();
  EXPECT_TRUE(Drawn("512/~ NO CODE TIMERS ~"));
  EXPECT_TRUE(Drawn("512/~ NO CUSTOM TEXT ~"));
  Skywisp::StartTimer(1);
  Skywisp::CustomText(2, "hello");
  engine.Step();
  EXPECT_TRUE(Drawn("512/~ NO CODE TIMERS ~"));  // started, not ended
  // The list shows each text behind its slot number, here C2.
  EXPECT_TRUE(Drawn("512/2/C2:hello"));
  Skywisp::EndTimer(1);
  engine.Step();
  // An ended timer has a result to show, so one finished slot is enough to replace the message.
  EXPECT_FALSE(Drawn("512/~ NO CODE TIMERS ~"));
  EXPECT_EQ(Texts(GuiControlKind::Label).front().substr(0, 3), "T1:");
}

}  // namespace
