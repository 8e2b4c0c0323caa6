// The console's log and application pages, and how one captured line is shown.

#include <string>

#include "engine/core/Format.h"
#include "engine/gui/Gui.h"
#include "game/foundation/debug/Skywisp.h"

using engine::Gui;
using engine::GuiOptions;
using engine::Rect;

// ---------------------------------------------------------------------------
// One captured line

void ConsoleLog::Display(eLogPassage lPassage) {
  // The colour stays set after this call; Draw_LogConsole puts white back once its loop is done,
  // and another caller of Display would have to do the same.
  Gui::SetContentColor(m_Color);
  std::string lShown;
  switch (lPassage) {
    case eLogPassage::None:
      lShown = m_Text;
      break;
    case eLogPassage::Time:
      lShown = engine::Format("{0:f2} ~ {1}", {m_Time, m_Text});
      break;
    case eLogPassage::Frame:
      lShown = engine::Format("{0:f2} ~ {1}", {float(m_Frame), m_Text});
      break;
  }
  if (m_Type == engine::LogType::Info)
    Gui::TextArea(lShown);
  else
    DisplayStack(lShown);
}

void ConsoleLog::DisplayStack(std::string_view lText) {
  Gui::BeginHorizontal();
  Gui::TextArea(lText);
  const bool lFlip = Gui::Button("Stack", GuiOptions::Width(80));
  Gui::EndHorizontal();
  // The flip comes after the row is closed and before the test, so the stack opens below the row
  // in the same pass. m_Foldout belongs to the line, so it stays open in later passes.
  if (lFlip) m_Foldout = !m_Foldout;
  if (m_Foldout) Gui::TextArea(m_Stack);
}

// ---------------------------------------------------------------------------
// Log page

void Skywisp::Init_Log() {
  // OnGUI reads m_Compact to forbid dragging, so it has to agree with the full-screen rectangle
  // set below.
  m_Compact = false;
  m_UpdateScreen.Clear();
  m_DrawScreen = &Skywisp::Draw_Log;
  ResizeLogWindow({0, 0, float(m_ScreenWidth), float(m_ScreenHeight)});
}

void Skywisp::ResizeLogWindow(Rect lRect) {
  m_WindowRect = lRect;
  // This also sets the tab back to 0, so changing the window's size returns to the console list.
  TitleBarRule(lRect.width);
  m_ScrollPosRect = {lRect.x, lRect.y + 70, lRect.width, lRect.height - 70};
  // The height is only a first guess of twice the visible area: a 600 high window gives 530
  // visible and 1060 of content. Draw_LogConsole replaces it once lines have been drawn.
  m_ScrollViewRect = {0, 0, lRect.width - 34, 2 * (lRect.height - 70)};
  m_ScrollPos = {0, 0};
  m_CalculateSize = true;
}

void Skywisp::Draw_Log(int lWindow) {
  // Draw_Log() passes 0 to get the tabs and page alone, without title bar or size button.
  if (lWindow > 0) {
    if (TopBar(&Skywisp::Init_Menu)) return;
    const float lW = float(m_ScreenWidth);
    const float lH = float(m_ScreenHeight);
    if (m_Compact) {
      if (Gui::Button(m_OptionRect, "<")) {
        m_Compact = false;
        ResizeLogWindow({0, 0, lW, lH});
      }
    } else if (Gui::Button(m_OptionRect, ">")) {
      m_Compact = true;
      // The longer side is halved: a 1000 by 600 screen gives 500 by 540, a 600 by 1000 one gives
      // 540 by 500.
      ResizeLogWindow(lH < lW ? Rect(0, 0, 0.5f * lW, 0.9f * lH)
                              : Rect(0, 0, 0.9f * lW, 0.5f * lH));
    }
  }
  const int lTab = Gui::Toolbar(m_ToolbarIndex, m_LogToolbarLabels);
  if (lTab != m_ToolbarIndex) {
    m_ToolbarIndex = lTab;
    m_CalculateSize = true;
    m_ScrollPos = {0, 0};
  }
  if (m_ToolbarIndex == 0)
    Draw_LogConsole();
  else if (m_ToolbarIndex == 1)
    Draw_LogFilter();
}

// The list is read by index with its length taken once: a line captured while
// the pass runs shows in the next one.
void Skywisp::Draw_LogConsole() {
  m_ScrollPos = Gui::BeginScrollView(m_ScrollPosRect, m_ScrollPos, m_ScrollViewRect);
  const size_t lCount = m_ConsoleLog ? m_ConsoleLog->size() : 0;
  bool lDrawn = false;
  // The pointer and size are tested again at each step, because the list may go away or shrink
  // while lines are drawn.
  for (size_t i = 0; i < lCount && m_ConsoleLog && i < m_ConsoleLog->size(); ++i) {
    ConsoleLog& lLine = (*m_ConsoleLog)[i];
    // A line needs its type's bit and at least one shared page bit. With m_FilterType at 5, binary
    // 101, only types 0 and 2 pass.
    if (!((m_FilterType >> int(lLine.m_Type)) & 1) || !(uint32_t(m_Filter) & lLine.m_Page))
      continue;
    // The id is the list index, not a count of shown lines, so filtering leaves a line's id
    // unchanged.
    Gui::PushId(int(i));
    lLine.Display(eLogPassage::Time);
    Gui::PopId();
    lDrawn = true;
  }
  // The last line's bottom in the list's own space, where the content lies.
  if (lDrawn && Gui::IsRepaint())
    m_ScrollViewRect.height = Gui::LastRect().YMax() - m_ScrollPosRect.y + m_ScrollPos.y + 4;
  Gui::EndScrollView();
  Gui::SetContentColor(engine::Color::White());
}

void Skywisp::Draw_LogFilter() {
  m_ScrollPos = Gui::BeginScrollView(m_ScrollPosRect, m_ScrollPos, m_ScrollViewRect);
  auto lBits = [](std::string_view lTitle, int& lMask) {
    Gui::BeginHorizontal();
    Gui::Label(lTitle);
    if (Gui::Button("All")) lMask = -1;
    if (Gui::Button("Invert")) lMask = ~lMask;
    if (Gui::Button("None")) lMask = 0;
    Gui::EndHorizontal();
  };
  auto lBox = [](int& lMask, int lBit, std::string_view lName) {
    const bool lOn = (lMask >> lBit) & 1;
    Gui::PushId(lBit);
    // Flips one bit and leaves the rest: mask 5 with bit 2 becomes 1.
    if (Gui::Toggle(lOn, lName) != lOn) lMask ^= 1 << lBit;
    Gui::PopId();
  };

  lBits("Types:", m_FilterType);
  Gui::BeginHorizontal();
  Gui::Space(32);
  Gui::BeginVertical();
  static constexpr std::string_view kTypes[] = {"Error", "Assert", "Warning", "Log", "Exception"};
  // The position in kTypes is the bit that Draw_LogConsole tests with the line's type number, so
  // the order must follow engine::LogType.
  for (int t = 0; t < 5; ++t) lBox(m_FilterType, t, kTypes[t]);
  Gui::EndVertical();
  Gui::EndHorizontal();
  Gui::Space(10);

  lBits("Pages:", m_Filter);
  Gui::BeginHorizontal();
  Gui::Space(32);
  Gui::BeginVertical();
  lBox(m_Filter, 0, "Default");
  Rect lLast = Gui::LastRect();
  // Bit 0 is Default, so page i uses bit i + 1. Stopping at 31 pages keeps the highest bit at 31,
  // the last in an int.
  for (size_t i = 0; i < m_PageList.size() && i < 31; ++i) {
    lBox(m_Filter, int(i + 1), m_PageList[i]);
    lLast = Gui::LastRect();
  }
  Gui::EndVertical();
  Gui::EndHorizontal();
  if (m_CalculateSize && Gui::IsRepaint()) {
    m_CalculateSize = false;
    m_WindowRect.height = lLast.YMax() + 4;
  }
  Gui::EndScrollView();
}

void Skywisp::Draw_LogInit(Rect lRect) {
  if (Skywisp* lConsole = Current()) lConsole->ResizeLogWindow(lRect);
}

void Skywisp::Draw_Log() {
  if (Skywisp* lConsole = Current()) lConsole->Draw_Log(0);
}

// ---------------------------------------------------------------------------
// Application page

void Skywisp::Init_Application() {
  m_UpdateScreen.Clear();
  m_DrawScreen = &Skywisp::Draw_Application;
  // Only the size changes, so the window stays where the menu stood. The width must be set before
  // TitleBarRule, which places the buttons from it.
  m_WindowRect.width = 0.5f * float(m_ScreenWidth);
  m_WindowRect.height = 0.5f * float(m_ScreenHeight);
  TitleBarRule(m_WindowRect.width);
  m_ScrollPos = {0, 0};
}

void Skywisp::Draw_Application(int /*lWindow*/) {
  if (TopBar(&Skywisp::Init_Menu)) return;
  m_ToolbarIndex = Gui::Toolbar(m_ToolbarIndex, m_ApplicationToolbarLabels);
  m_ScrollPos = Gui::BeginScrollView(m_ScrollPos);
  // The modulo keeps the index below kApplicationPages. A null entry shows the notice, while a
  // present but empty list shows nothing.
  const auto& lLines = m_ApplicationList[size_t(m_ToolbarIndex % kApplicationPages)];
  if (!lLines) {
    Gui::Label("NO DATA!");
  } else {
    for (size_t i = 0; i < lLines->size(); ++i) {
      Gui::PushId(int(i));
      Gui::Label((*lLines)[i]);
      Gui::PopId();
    }
  }
  Gui::EndScrollView();
}
