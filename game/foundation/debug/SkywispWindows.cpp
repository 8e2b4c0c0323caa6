// The console's windows: opening by gesture or keys, the per-frame step, the
// GUI pass with its scale and minimised bar, the common title bar and the
// menu with its Main, Helper, Quality and User tabs.

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/foundation/debug/Skywisp.h"

using engine::Gui;
using engine::GuiOptions;
using engine::Rect;

void Skywisp::UpdateScreen::Run(Skywisp& lConsole) const {
  // A step may rebuild the very list being walked, as Update_Inital does through Init_Menu. The
  // loop compares m_Serial with its starting value before each step and stops once it differs.
  const int lSerial = m_Serial;
  for (int i = 0; i < m_Count && m_Serial == lSerial; ++i) (lConsole.*m_Steps[size_t(i)])();
}

// ---------------------------------------------------------------------------
// Frame steps

void Skywisp::Start() {
  if (m_State == eBehaviors::On) Init_Inital();
  const engine::Application& lApp = GetEngine().Service<engine::Application>();
  // A tenth of the shorter side, in pixels: a 1920 by 1080 screen gives 108. Update_Inital uses it
  // as the width of the edge strips.
  m_TouchThreshold = 0.1f * float(std::min(lApp.ScreenWidth(), lApp.ScreenHeight()));
}

void Skywisp::Update() {
  m_UpdateScreen.Run(*this);
  // The buffers stay empty until Profiler_Init has run, so recording alone is not enough to write.
  // The index wraps from kProfilerSamples - 1 to 0, overwriting the oldest sample.
  if (m_Profiler && !m_ProfilerFrames.empty()) {
    m_ProfilerFrames[size_t(m_ProfilerIndex)] = engine::Time::DeltaTime();
    m_ProfilerIndex = (m_ProfilerIndex + 1) % kProfilerSamples;
  }
}

void Skywisp::LateUpdate() {
  // Marks the time from which OnGUI measures its render sample.
  if (m_Profiler) m_ProfilerRenderTime = engine::Time::GameTime();
}

void Skywisp::Profiler_Init() {
  // Fills only an empty buffer, so switching Record off and on keeps the samples already taken.
  if (m_ProfilerFrames.empty()) m_ProfilerFrames.assign(kProfilerSamples, 0.0f);
  if (m_ProfilerRenderFrames.empty()) m_ProfilerRenderFrames.assign(kProfilerSamples, 0.0f);
}

void Skywisp::OnGUI() {
  // Stands before the test for an open page, so samples are taken with the console closed too. The
  // slot is the one Update has just advanced to.
  if (m_Profiler && !m_ProfilerRenderFrames.empty())
    m_ProfilerRenderFrames[size_t(m_ProfilerIndex)] =
        engine::Time::GameTime() - m_ProfilerRenderTime;
  if (!m_DrawScreen) return;
  Gui::SetScale(m_tScale.x);
  // A change the window made to its own rectangle in this pass wins over the
  // pass's drag; otherwise the dragged rectangle is kept.
  if (m_Minimum) {
    const Rect lBefore = m_OLDWindowRect;
    const Rect lAnswer = Gui::Window(kMinimumWindow, m_OLDWindowRect,
                                     [this](int lWindow) { TopBarMinimum(lWindow); });
    if (m_OLDWindowRect == lBefore) m_OLDWindowRect = lAnswer;
    return;
  }
  // The page is copied because the pass may change m_DrawScreen; the window callback still runs
  // the page this pass began with.
  const WindowFunction lFunction = m_DrawScreen;
  // A full-screen log must not be dragged away. The cast picks the Draw_Log overload that takes a
  // window number.
  const engine::WindowFlags lFlags =
      lFunction == static_cast<WindowFunction>(&Skywisp::Draw_Log) && !m_Compact
          ? engine::WindowFlags::NoDrag
          : engine::WindowFlags::None;
  // When CalculateWindowSize raises the height from 0 to 300 inside the callback, the rectangles
  // differ and the answer, worked out from the old height, is dropped.
  const Rect lBefore = m_WindowRect;
  const Rect lAnswer = Gui::Window(
      kMenuWindow, m_WindowRect, [this, lFunction](int lWindow) { (this->*lFunction)(lWindow); },
      {}, lFlags);
  if (m_WindowRect == lBefore) m_WindowRect = lAnswer;
}

// ---------------------------------------------------------------------------
// Opening

void Skywisp::Init_Inital() {
  // A null page is the closed state: OnGUI draws no window, and only the opening step below stays
  // active.
  m_DrawScreen = nullptr;
  m_Minimum = false;
  m_UpdateScreen.Clear();
  m_UpdateScreen.Add(&Skywisp::Update_Inital);
}

void Skywisp::Update_Inital() {
  const engine::Application& lApp = GetEngine().Service<engine::Application>();
  switch (lApp.GetInputKind()) {
    case engine::Application::InputKind::Touch: {
      // Exactly three fingers are needed; with fewer or more the gesture is not tried.
      if (engine::Input::TouchCount() != 3) return;
      m_tPos = 0;
      m_tTouchActive = true;
      const float lW = float(lApp.ScreenWidth());
      const float lH = float(lApp.ScreenHeight());
      const float lT = m_TouchThreshold;
      // Each touch must claim an edge that is still free: 1 and 2 for low and high x, 4 and 8 for
      // low and high y. On a 1080 by 1920 screen with a strip of 108, touches at (50, 900), (1000,
      // 900) and (500, 60) give 1 + 2 + 4 = 7 and open the menu. A second touch at (50, 700) finds
      // bit 1 taken, fits no other edge and cancels the gesture.
      for (int i = 0; i < 3; ++i) {
        const engine::Vector2 lAt = engine::Input::GetTouch(i).position;
        if (lAt.x < lT && !(m_tPos & 1))
          m_tPos |= 1;
        else if (lAt.x > lW - lT && !(m_tPos & 2))
          m_tPos |= 2;
        else if (lAt.y < lT && !(m_tPos & 4))
          m_tPos |= 4;
        else if (lAt.y > lH - lT && !(m_tPos & 8))
          m_tPos |= 8;
        else
          m_tTouchActive = false;
      }
      if (m_tTouchActive) Init_Menu();
      return;
    }
    case engine::Application::InputKind::Console:
      return;
    case engine::Application::InputKind::Desktop:
      // Right Alt has to be held already or go down in the frame in which 0 is pressed.
      if (engine::Input::GetKey(engine::Key::RightAlt) &&
          engine::Input::GetKeyDown(engine::Key::Alpha0))
        Init_Menu();
      return;
  }
}

void Skywisp::ScreenMatrix() {
  const engine::Application& lApp = GetEngine().Service<engine::Application>();
  const int lPixelWidth = lApp.ScreenWidth();
  const int lPixelHeight = lApp.ScreenHeight();
  // Wider screens are scaled so that the layout is m_ScreenScaleWidth units across: 1400 by 1000
  // pixels at 700 gives scale 2 and a 700 by 500 layout. Page sizes are worked out in these units,
  // not in pixels.
  if (m_ScreenScaleWidth < lPixelWidth) {
    const float lScale = float(lPixelWidth) / float(m_ScreenScaleWidth);
    m_tScale = {lScale, lScale, 1};
    m_ScreenWidth = int(float(lPixelWidth) / lScale);
    m_ScreenHeight = int(float(lPixelHeight) / lScale);
  } else {
    m_tScale = {1, 1, 1};
    m_ScreenWidth = lPixelWidth;
    m_ScreenHeight = lPixelHeight;
  }
  m_tMatrix = engine::Matrix4x4::Scale(m_tScale);
}

void Skywisp::Init_Menu() {
  // Must come first, since the placing below uses the m_ScreenWidth and m_ScreenHeight it sets.
  ScreenMatrix();
  m_UpdateScreen.Clear();
  m_DrawScreen = &Skywisp::Draw_Menu;
  m_CalculateSize = true;
  // An x of 0 counts as not yet placed. The window is centred across, at 150 for a width of 700,
  // and the height of 0 tells CalculateWindowSize to centre it vertically once the content is
  // measured. Any other x keeps the place where the window was left.
  if (m_WindowRect.x == 0) {
    m_WindowRect.height = 0;
    m_WindowRect.x = float(int((m_ScreenWidth - 400) / 2));
    m_WindowRect.y = float(int(m_ScreenHeight / 2));
  }
  m_WindowRect.width = 400;
  m_TitleRect = {0, 0, 400, 40};
  m_ExitRect = {360, 0, 40, 40};
  m_OptionRect = {320, 0, 40, 40};
  m_MinimumRect = {160, 0, 40, 40};
  m_ButtonWidth = 400;
  m_ButtonHalf = 200;
  m_ToolbarIndex = 0;
  m_SubToolbarIndex = 0;
}

void Skywisp::Init_MenuHelper() {
  Init_Menu();
  // Has to follow Init_Menu, which sets the tab to 0.
  m_ToolbarIndex = 1;
}

// ---------------------------------------------------------------------------
// The window frame

void Skywisp::TitleBarRule(float lWidth) {
  m_TitleRect = {0, 0, lWidth, 40};
  // The buttons hang from the right edge: a width of 900 puts exit at 860 and options at 820. The
  // minimise button stays at 160, where it also sits in the 200 wide minimised bar.
  m_ExitRect = {lWidth - 40, 0, 40, 40};
  m_OptionRect = {lWidth - 80, 0, 40, 40};
  m_MinimumRect = {160, 0, 40, 40};
  m_ToolbarIndex = 0;
  m_SubToolbarIndex = 0;
}

// Returns true when the caller must stop drawing. lExit is where X leads: pages pass Init_Menu to
// go back, and the menu passes Init_Inital to close the console.
bool Skywisp::TopBar(Step lExit) {
  Gui::Box(m_SkywispVersion, "box", GuiOptions::Height(40));
  if (Gui::Button(m_MinimumRect, "^")) {
    m_Minimum = true;
    // The bar takes the window's corner but has its own rectangle, so m_WindowRect keeps the
    // page's size for the return.
    m_OLDWindowRect = {m_WindowRect.x, m_WindowRect.y, 200, m_MinimumRect.height};
    return true;
  }
  if (Gui::Button(m_ExitRect, "X")) {
    (this->*lExit)();
    return true;
  }
  return false;
}

void Skywisp::TopBarMinimum(int /*lWindow*/) {
  Gui::Box(m_SkywispVersion, "box", GuiOptions::Height(40));
  if (Gui::Button(Rect(160, 0, 40, 40), "^")) {
    m_Minimum = false;
    // Only the position is taken over, so the window reopens where the bar was dragged.
    // m_DrawScreen was not touched by minimising, so the same page comes back.
    m_WindowRect.x = m_OLDWindowRect.x;
    m_WindowRect.y = m_OLDWindowRect.y;
  }
}

void Skywisp::CalculateWindowSize() {
  // Call this straight after the last control, as it measures LastRect, whose position is settled
  // only in the repaint pass. Until then the request stays pending.
  if (!m_CalculateSize || !Gui::IsRepaint()) return;
  m_CalculateSize = false;
  const float lHeight = Gui::LastRect().YMax() + 4;
  // Read before the height is overwritten. If content ends at 296 on a 500 high layout, the height
  // becomes 300 and an empty window moves to y 100.
  const bool lWasEmpty = m_WindowRect.height == 0;
  m_WindowRect.height = lHeight;
  if (lWasEmpty) m_WindowRect.y = (float(m_ScreenHeight) - lHeight) / 2;
}

// ---------------------------------------------------------------------------
// The menu

void Skywisp::Draw_Menu(int /*lWindow*/) {
  if (TopBar(&Skywisp::Init_Inital)) return;
  const int lTab = Gui::Toolbar(m_ToolbarIndex, m_MenuToolbarLabels);
  if (lTab != m_ToolbarIndex) {
    m_ToolbarIndex = lTab;
    m_CalculateSize = true;
  }
  switch (m_ToolbarIndex) {
    case 0:
      // A page opened: the rest of this pass belongs to it.
      if (Menu_Main()) return;
      break;
    case 1:
      Menu_Helper();
      // Init_Helpers may have put another page in place, and the menu's measurements must not then
      // resize its window.
      if (m_DrawScreen != &Skywisp::Draw_Menu) return;
      break;
    case 2:
      Menu_Quality();
      break;
    default:
      UserMenu();
      break;
  }
  CalculateWindowSize();
}

bool Skywisp::Menu_Main() {
  const GuiOptions lHalf = GuiOptions::Size(float(m_ButtonHalf), 40);
  // Presses are only noted while drawing and carried out at the end, so the open layout groups are
  // closed before a page changes the window.
  Step lOpen = nullptr;
  auto lRow = [&](std::string_view lFirst, Step lFirstOpen, std::string_view lSecond,
                  Step lSecondOpen) {
    Gui::BeginHorizontal();
    if (Gui::Button(lFirst, lHalf)) lOpen = lFirstOpen;
    // An empty second name leaves the row with one button.
    if (!lSecond.empty() && Gui::Button(lSecond, lHalf)) lOpen = lSecondOpen;
    Gui::EndHorizontal();
  };
  lRow("Console", &Skywisp::Init_Log, "Application", &Skywisp::Init_Application);
  lRow("Hierarchy", &Skywisp::Init_Hierarchy, "System", &Skywisp::Init_System);
  lRow("Objects", &Skywisp::Init_Objects, {}, nullptr);

  Gui::BeginHorizontal();
  if (Gui::Button("Profiler", lHalf)) lOpen = &Skywisp::Init_Profiler;
  const bool lRecord = Gui::Toggle(m_Profiler, "Record", GuiOptions::Width(float(m_ButtonHalf)));
  Gui::EndHorizontal();
  if (lRecord != m_Profiler) {
    m_Profiler = lRecord;
    // Makes the sample buffers before Update and OnGUI write to them.
    if (m_Profiler) Profiler_Init();
  }

  Gui::Box("", "Line");
  Gui::Box("", "Line");
  Gui::BeginHorizontal();
  Gui::Space(20);
  Gui::Label("UI Scale");
  Gui::EndHorizontal();
  // The number is a layout width, so a smaller one gives larger controls: on a 1400 pixel wide
  // screen, 700 gives scale 2 and 500 gives 2.8.
  static constexpr std::pair<std::string_view, int> kScales[] = {
      {"-2", 900}, {"-1", 800}, {"0", 700}, {"+1", 600}, {"+2", 500}};
  int lScaleWidth = 0;
  Gui::BeginHorizontal();
  for (const auto& [lLabel, lWidth] : kScales)
    if (Gui::Button(lLabel, GuiOptions::Height(32))) lScaleWidth = lWidth;
  Gui::EndHorizontal();

  Gui::Box("", "Line");
  Gui::BeginHorizontal();
  Gui::Space(20);
  Gui::Label("Target Frame Rate " + std::to_string(engine::Time::TargetFrameRate()));
  Gui::EndHorizontal();
  // Cleared so that the test below answers for the slider alone, not for a control drawn earlier
  // in the pass.
  Gui::SetChanged(false);
  const float lRate =
      Gui::HorizontalSlider(float(engine::Time::TargetFrameRate()), 10, 60, GuiOptions());
  // The slider gives fractions, so 59.9 is stored as 59.
  if (Gui::Changed()) engine::Time::SetTargetFrameRate(int(std::floor(lRate)));

  if (lScaleWidth) {
    m_ScreenScaleWidth = lScaleWidth;
    // Works out the scale again from the new width and restarts the menu on its first tab. A scale
    // choice goes ahead of a page choice.
    Init_Menu();
    return true;
  }
  if (lOpen) {
    (this->*lOpen)();
    return true;
  }
  return false;
}

void Skywisp::Menu_Helper() {
  const bool lAny = m_FPS || m_TimeControls || m_GameTime || m_Memory || m_Position || m_Timer ||
                    m_Custom || m_Screenshot;
  // With no helper chosen the button is greyed out. The enabled state must be restored before the
  // toggles, or none could be switched on.
  Gui::SetEnabled(lAny);
  const bool lHelpers = Gui::Button("Helpers", GuiOptions::Size(float(m_ButtonWidth), 32));
  Gui::SetEnabled(true);
  Gui::BeginHorizontal();
  Gui::Space(32);
  Gui::BeginVertical();
  const GuiOptions lWide = GuiOptions::Width(float(m_ButtonWidth));
  m_FPS = Gui::Toggle(m_FPS, "Frame Rate", lWide);
  m_TimeControls = Gui::Toggle(m_TimeControls, "Time Controls", lWide);
  m_GameTime = Gui::Toggle(m_GameTime, "Game Time", lWide);
  m_Memory = Gui::Toggle(m_Memory, "Memory", lWide);
  m_Position = Gui::Toggle(m_Position, "Mouse Position", lWide);
  m_Timer = Gui::Toggle(m_Timer, "Code Timers", lWide);
  m_Custom = Gui::Toggle(m_Custom, "Custom Text", lWide);
  m_Screenshot = Gui::Toggle(m_Screenshot, "Screenshot", lWide);
  Gui::EndVertical();
  Gui::EndHorizontal();
  // Runs last, after the toggles have been stored and the groups closed.
  if (lHelpers) Init_Helpers();
}

void Skywisp::Menu_Quality() {
  engine::Application& lApp = GetEngine().Service<engine::Application>();
  const std::vector<std::string>& lNames = lApp.QualityNames();
  const int lLevel = lApp.QualityLevel();
  // A level outside the list gives an empty name instead of reading past its end.
  const std::string lName =
      lLevel >= 0 && lLevel < int(lNames.size()) ? lNames[size_t(lLevel)] : std::string();
  Gui::Label(engine::Format("  Current: {0}", {lName}));
  static constexpr std::string_view kLevels[] = {"Fastest", "Fast",      "Simple",
                                                 "Good",    "Beautiful", "Fantastic"};
  int lChosen = -1;
  // The position in kLevels is passed on as the quality level, so the order of the labels matters.
  for (int i = 0; i < 6; ++i)
    if (Gui::Button(kLevels[i], GuiOptions::Size(float(m_ButtonWidth), 32))) lChosen = i;
  if (lChosen >= 0) lApp.SetQualityLevel(lChosen);
}

// ---------------------------------------------------------------------------
// The User tab

void Skywisp::UserMenu() {
  const int lTab = Gui::Toolbar(m_SubToolbarIndex, m_UserToolbarLabels);
  if (lTab != m_SubToolbarIndex) m_SubToolbarIndex = lTab;
  Gui::Space(2);
  // The tab has a fixed height, since its content scrolls: a 500 high layout gives 200.
  m_WindowRect.height = 0.4f * float(m_ScreenHeight);
  m_ScrollPos = Gui::BeginScrollView(m_ScrollPos);
  UserMenuTabs(float(m_ButtonWidth) * 0.85f);
  Gui::EndScrollView();
}

// Slots are reached by number: a callback may add or remove slots, so once one
// has run nothing more of that list is drawn in this pass.
void Skywisp::UserMenuTabs(float lButtonWidth) {
  const GuiOptions lSize = GuiOptions::Size(lButtonWidth, 32);
  switch (m_SubToolbarIndex) {
    case 0:
      if (!m_CustomFunctions) {
        Gui::Label("NO CUSTOM FUNCTIONS");
        return;
      }
      for (int i = 0; i < kFunctionSlots && m_CustomFunctions; ++i) {
        // An empty name marks an unused slot. The id is the slot number, so gaps do not shift the
        // ids of later buttons.
        if ((*m_CustomFunctions)[size_t(i)].m_DisplayName.empty()) continue;
        Gui::PushId(i);
        const bool lPressed = Gui::Button((*m_CustomFunctions)[size_t(i)].m_DisplayName, lSize);
        Gui::PopId();
        if (lPressed) {
          RunFunction(i);
          return;
        }
      }
      return;
    case 1:
      if (!m_CustomToggles) {
        Gui::Label("NO CUSTOM TOGGLES");
        return;
      }
      for (int i = 0; i < kToggleSlots && m_CustomToggles; ++i) {
        const CustomToggles& lSlot = (*m_CustomToggles)[size_t(i)];
        if (lSlot.m_DisplayName.empty()) continue;
        Gui::PushId(i);
        const bool lState = Gui::Toggle(lSlot.m_State, lSlot.m_DisplayName, lSize);
        Gui::PopId();
        // The new state goes through SetToggle, not straight into the slot. lSlot must not be used
        // after that call, as the slots may have changed.
        if (lState != lSlot.m_State) {
          SetToggle(i, lState);
          return;
        }
      }
      return;
    default:
      if (!m_CustomVariables) {
        Gui::Label("NO CUSTOM VARIABLES");
        return;
      }
      for (int i = 0; i < kVariableSlots; ++i) {
        CustomVariables& lSlot = (*m_CustomVariables)[size_t(i)];
        if (lSlot.m_DisplayName.empty()) continue;
        Gui::PushId(i);
        // Cleared for each slider, so that moving one does not write to the slots after it. No
        // callback runs here, so the loop goes on after a change.
        Gui::SetChanged(false);
        const float lValue = Gui::HorizontalSlider(lSlot.m_Value, lSlot.m_Min, lSlot.m_Max,
                                                   GuiOptions::Width(lButtonWidth));
        if (Gui::Changed()) lSlot.m_Value = lValue;
        Gui::PopId();
      }
      return;
  }
}

bool Skywisp::EditorUserMenu(float lWidth) {
  Skywisp* lConsole = Current();
  // With no console nothing is drawn, and false tells the caller so.
  if (!lConsole) return false;
  const int lTab = Gui::Toolbar(lConsole->m_SubToolbarIndex, lConsole->m_UserToolbarLabels);
  if (lTab != lConsole->m_SubToolbarIndex) lConsole->m_SubToolbarIndex = lTab;
  // Scrolling is kept apart from the in-game menu, while the chosen sub-tab is shared with it.
  lConsole->m_EditorScrollPos = Gui::BeginScrollView(lConsole->m_EditorScrollPos);
  lConsole->UserMenuTabs(lWidth);
  Gui::EndScrollView();
  return true;
}
