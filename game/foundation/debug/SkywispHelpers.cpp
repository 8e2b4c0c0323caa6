// The console's profiler page and its Helpers window: the frame-time chart,
// the live overlays (frame rate, time controls, game time, memory, pointer,
// code timers, custom text) and the screenshot that hides the console for the
// captured frame.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "game/foundation/debug/Skywisp.h"

using engine::Gui;
using engine::GuiOptions;

namespace {

// The profiler page charts a ring of frame samples, scaling each pass by the largest sample of the
// pass before. The Helpers window runs on two chains that Init_Helpers builds from the overlay
// flags: update steps that prepare texts and draw steps that show them. The update steps share
// m_Timeleft and act only once it has reached a second, so the step that takes the second off must
// come last. A screenshot sets the current window and update chain aside, runs two single-step
// chains in later frames and puts both back. m_TimeStep holds a frame number for the screenshot as
// well as for the single step of the time controls.
constexpr engine::Color kAverageColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};

// Counts 1048576 bytes to the megabyte, so 1572864 bytes read "1.50".
std::string Megabytes(int64_t lBytes) {
  return engine::Format("{0:f2}", {double(lBytes) / 1048576.0});
}

void Separator() {
  Gui::Box("", "Line", GuiOptions::Height(2));
}

}  // namespace

// ---------------------------------------------------------------------------
// Profiler page

void Skywisp::Init_Profiler() {
  Profiler_Init();
  m_UpdateScreen.Clear();
  m_DrawScreen = &Skywisp::Draw_Profiler;
  m_WindowRect.width = 0.8f * float(m_ScreenWidth);
  m_WindowRect.height = 0.3f * float(m_ScreenHeight);
  TitleBarRule(m_WindowRect.width);
  m_ScrollPos = {0, 0};
  // The factor is 1/128, one share of the width for each of the kProfilerSamples bars. A window
  // 800 wide gives 6.25, cut to 6, and the 128 bars take 768.
  m_BarWidth = int(m_WindowRect.width * 0.0078125f);
  // A short window leaves no room for the bars rather than a negative one.
  m_SectionHeight = std::max(0.0f, m_WindowRect.height - 130);
}

// Draws the ring chosen by the tab. The largest sample is known only after the loop, so the label
// and the bar heights use the maximum and scale stored by the previous pass, and this pass stores
// new ones for the next.
void Skywisp::Draw_Profiler(int /*lWindow*/) {
  if (TopBar(&Skywisp::Init_Menu)) return;
  m_ToolbarIndex = Gui::Toolbar(m_ToolbarIndex, m_ProfilerToolbarLabels);
  const bool lRecord = Gui::Toggle(m_Profiler, "Record", GuiOptions::Width(200));
  if (lRecord != m_Profiler) {
    m_Profiler = lRecord;
    // Only switching on starts afresh; switching off keeps the recorded samples on view.
    if (m_Profiler) Profiler_Init();
  }
  // The third tab has no chart, and without samples there is nothing to index.
  if (m_ProfilerFrames.empty() || m_ToolbarIndex == 2) return;

  const bool lRender = m_ToolbarIndex == 1;
  const std::vector<float>& lRing = lRender ? m_ProfilerRenderFrames : m_ProfilerFrames;
  // References, so the results written at the end go to the chosen chart and each chart keeps its
  // own maximum and scale.
  float& lMax = lRender ? m_SectionRenderMax : m_SectionMax;
  float& lScale = lRender ? m_SectionRenderScale : m_SectionScale;
  if (lRender)
    Gui::Label(engine::Format("Max Render Time = {0:f4}", {lMax}));
  else
    Gui::Label(engine::Format("Delta Time = {0:f4} ---- FPS = {1:f1}", {lMax, 1.0f / lMax}));
  Gui::Space(m_SectionHeight);
  // The slot about to be overwritten first, then the newest sample backwards.
  float lLargest = 0;
  Gui::BeginHorizontal();
  for (int k = 0; k < kProfilerSamples; ++k) {
    // Adding the ring size keeps the value from going negative before the remainder is taken: with
    // index 5, k = 5 gives slot 0 and k = 6 gives slot 127.
    const int lSlot = (m_ProfilerIndex - k + kProfilerSamples) % kProfilerSamples;
    const float lSample = lRing[size_t(lSlot)];
    lLargest = std::max(lLargest, lSample);
    // Negative, so the bar rises into the space reserved above the row. With 50 of room and a
    // largest sample of 0.05 the scale is 1000, and a sample of 0.02 gives -20.
    const float lHeight = -lScale * lSample;
    if (lRender)
      Gui::Box("", "Bar1", GuiOptions::Height(lHeight));
    else
      Gui::Box("", "Bar1", GuiOptions::Size(float(m_BarWidth), lHeight));
  }
  Gui::EndHorizontal();
  lMax = lLargest;
  // All samples 0: no scale, so no bar height is undefined.
  lScale = lLargest > 0 ? m_SectionHeight / lLargest : 0.0f;
}

// ---------------------------------------------------------------------------
// Helpers window

void Skywisp::Init_Helpers() {
  m_WindowRect.width = 260;
  m_WindowRect.height = 0;
  m_ExitRect = {220, 0, 40, 40};
  m_OptionRect = {180, 0, 40, 40};
  m_MinimumRect = {160, 0, 40, 40};
  m_TitleRect = {0, 0, 260, 40};
  m_ToolbarIndex = 0;
  m_CalculateSize = true;

  m_fpsCurrentString.clear();
  m_fpsMinString.clear();
  m_fpsAverageString.clear();
  m_MinFPS = 100;
  m_Frames = 0;
  m_Timeleft = 0;
  m_FPSCount = 0;
  m_FPSTotal = 0;

  // Order matters: the first step counts the frame and adds its time, the overlay steps then test
  // the same m_Timeleft, and the last step takes the second off. Were that one earlier, the steps
  // after it would miss the full second.
  m_UpdateScreen.Clear();
  m_UpdateScreen.Add(&Skywisp::Update_HelperStart);
  if (m_FPS) m_UpdateScreen.Add(&Skywisp::Update_FPS);
  if (m_GameTime) m_UpdateScreen.Add(&Skywisp::Update_GameTime);
  if (m_Memory) m_UpdateScreen.Add(&Skywisp::Update_Memory);
  m_UpdateScreen.Add(&Skywisp::Update_HelperFinish);

  m_DrawScreen = &Skywisp::Draw_Helpers;
  // The flags are read while the chain is built, not while it runs; the order here is the order of
  // the overlays in the window.
  m_DrawSubScreen.Clear();
  if (m_FPS) m_DrawSubScreen.Add(&Skywisp::Draw_FPS);
  if (m_TimeControls) m_DrawSubScreen.Add(&Skywisp::Draw_TimeControls);
  if (m_GameTime) m_DrawSubScreen.Add(&Skywisp::Draw_GameTime);
  if (m_Memory) m_DrawSubScreen.Add(&Skywisp::Draw_Memory);
  if (m_Position) m_DrawSubScreen.Add(&Skywisp::Draw_Position);
  if (m_Timer) m_DrawSubScreen.Add(&Skywisp::Draw_Timers);
  if (m_Custom) m_DrawSubScreen.Add(&Skywisp::Draw_Custom);
  if (m_Screenshot) m_DrawSubScreen.Add(&Skywisp::Draw_Screenshot);
  // The whole window drags by itself; the fitting closes the chain.
  m_DrawSubScreen.Add(&Skywisp::CalculateWindowSize);
}

void Skywisp::Draw_Helpers(int /*lWindow*/) {
  if (TopBar(&Skywisp::Init_MenuHelper)) return;
  m_DrawSubScreen.Run(*this);
}

void Skywisp::Update_HelperStart() {
  ++m_Frames;
  // Unscaled time, so the overlays keep updating while the time controls have the game paused or
  // sped up.
  m_Timeleft += engine::Time::UnscaledDeltaTime();
}

void Skywisp::Update_FPS() {
  if (m_Timeleft < 1) return;
  const float lRate = float(m_Frames) / m_Timeleft;
  m_MinFPS = std::min(m_MinFPS, lRate);
  m_MaxFPS = std::max(m_MaxFPS, lRate);
  m_FPSCount += 1;
  m_FPSTotal += lRate;
  m_fpsCurrentString = engine::Format("{0:f1}", {lRate});
  m_fpsMinString = engine::Format("{0:f1}", {m_MinFPS});
  m_fpsMaxString = engine::Format("{0:f1}", {m_MaxFPS});
  m_fpsAverageString = engine::Format("{0:f1}", {m_FPSTotal / m_FPSCount});
  // Only the frame count restarts here; m_Timeleft has to stay for the steps that follow and is
  // reduced by Update_HelperEnd.
  m_Frames = 0;
}

void Skywisp::Update_GameTime() {
  if (m_Timeleft < 1) return;
  const float lNow = engine::Time::RealtimeSinceStartup();
  m_GameTimeString = engine::Format("Boot:{0:f2}", {lNow});
  // The time since m_GameDateTime, which the button in Draw_GameTime moves to the present.
  m_GameTimeString2 = engine::Format("{0:f2}", {lNow - m_GameDateTime});
}

void Skywisp::Update_Memory() {
  if (m_Timeleft < 1) return;
  const engine::MemoryFigures& lMemory = GetEngine().Service<engine::Application>().Memory();
  m_MemString1 = "Managed: " + Megabytes(lMemory.heapUsed) + "/" + Megabytes(lMemory.heapTotal);
  m_MemString2 =
      "Total: " + Megabytes(lMemory.processResident) + "/" + Megabytes(lMemory.processReserved);
}

void Skywisp::Update_HelperFinish() {
  Update_HelperEnd();
}

// Answers true when a second was completed, which is when the texts were rebuilt.
bool Skywisp::Update_HelperEnd() {
  if (m_Timeleft < 1) return false;
  // Subtracts instead of clearing, so the excess counts towards the next second: 1.03 leaves 0.03.
  m_Timeleft -= 1;
  return true;
}

void Skywisp::Draw_FPS() {
  Gui::BeginHorizontal();
  Gui::Label(m_fpsCurrentString);
  Gui::SetColor(engine::Color::Red());
  Gui::Label(m_fpsMinString);
  Gui::SetColor(kAverageColour);
  Gui::Label(m_fpsAverageString);
  Gui::SetColor(engine::Color(0, 1, 0, 1));
  Gui::Label(m_fpsMaxString);
  Gui::SetColor(engine::Color::White());
  Gui::EndHorizontal();
}

void Skywisp::Draw_TimeControls() {
  // A single step ends once its frame has run.
  if (m_TimeStep != 0 && engine::Time::FrameCount() > m_TimeStep) {
    // Zero means that no step is pending, so the pause is applied once and the buttons below can
    // change the speed again.
    m_TimeStep = 0;
    engine::Time::SetTimeScale(0);
  }
  const float lScale = engine::Time::TimeScale();
  // Below 0 means nothing was chosen. The buttons and the slider only note a value, and the time
  // scale is set once at the end.
  float lSet = -1;
  Gui::BeginHorizontal();
  Gui::Label(std::to_string(int(lScale * 100)), GuiOptions::Width(32));
  if (Gui::Button("<", GuiOptions::Size(32, 32))) lSet = 0.015f;
  if (Gui::Button(">", GuiOptions::Size(30, 32))) lSet = 1;
  if (Gui::Button("II", GuiOptions::Size(30, 32))) lSet = 0;
  if (Gui::Button(">I", GuiOptions::Size(30, 32))) {
    // Remembers the current frame and lets time run; the check at the top pauses again when
    // drawing happens in a later frame.
    m_TimeStep = engine::Time::FrameCount();
    lSet = 1;
  }
  if (Gui::Button("x2", GuiOptions::Size(30, 32))) lSet = 2;
  if (Gui::Button("x4", GuiOptions::Size(30, 32))) lSet = 4;
  if (Gui::Button("x8", GuiOptions::Size(30, 32))) lSet = 8;
  Gui::EndHorizontal();
  // Cleared first, so that only the slider can raise it. Its range ends at 2, and taking its value
  // without a move could pull a speed of 4 or 8 back.
  Gui::SetChanged(false);
  const float lSlid = Gui::HorizontalSlider(lScale, 0, 2);
  if (Gui::Changed()) lSet = lSlid;
  if (lSet >= 0) engine::Time::SetTimeScale(lSet);
}

void Skywisp::Draw_GameTime() {
  Separator();
  Gui::BeginHorizontal();
  Gui::Label(m_GameTimeString);
  // The button's label is the running time itself, and pressing it restarts the count. The text
  // follows at the next Update_GameTime that finds a full second.
  if (Gui::Button(m_GameTimeString2, GuiOptions::Size(100, 32)))
    m_GameDateTime = engine::Time::RealtimeSinceStartup();
  Gui::EndHorizontal();
}

void Skywisp::Draw_Memory() {
  Separator();
  Gui::Label(m_MemString1);
  Gui::Label(m_MemString2);
}

// The pointer is in screen pixels and the sizes virtual, mixed as they are.
void Skywisp::Draw_Position() {
  Separator();
  const engine::Vector2 lPointer = engine::Input::MousePosition();
  // Subtracting from the height turns the upward y into one counted from the top. With a height of
  // 525 and a pointer y of 100, TOP reads 425 and CENTER 163, because half of 525 is cut to 262.
  const float lW = float(m_ScreenWidth);
  const float lH = float(m_ScreenHeight);
  Gui::Label(engine::Format("TOP: X:{0} Y:{1}",
                            {engine::FloatText(lPointer.x), engine::FloatText(lH - lPointer.y)}));
  Gui::Label(engine::Format("CENTER: X:{0} Y:{1}",
                            {engine::FloatText(lPointer.x - float(int(lW / 2))),
                             engine::FloatText(lH - lPointer.y - float(int(lH / 2)))}));
  Gui::Label(engine::Format("TOUCHES: {0}", {engine::Input::TouchCount()}));
  const engine::Vector3 lAcc = engine::Input::Acceleration();
  Gui::Label(engine::Format("ACC: X:{0:f2} Y:{1:f2}", {lAcc.x, lAcc.y}));
}

void Skywisp::Draw_Timers() {
  Separator();
  bool lAny = false;
  if (m_CodeTimer)
    for (size_t i = 0; i < m_CodeTimer->size(); ++i) {
      const std::string& lText = (*m_CodeTimer)[i].m_DisplayString;
      // Empty slots are skipped but the others keep their own number, so T3 is slot 3 even when it
      // is the only line.
      if (lText.empty()) continue;
      Gui::PushId(int(i));
      Gui::Label(engine::Format("T{0}:{1}", {int(i), lText}));
      Gui::PopId();
      lAny = true;
    }
  if (!lAny) Gui::Label("~ NO CODE TIMERS ~");
}

void Skywisp::Draw_Custom() {
  Separator();
  bool lAny = false;
  if (m_CustomText)
    for (size_t i = 0; i < m_CustomText->size(); ++i) {
      const std::string& lText = (*m_CustomText)[i];
      // An empty text counts as an unused slot, so a list of nothing but empty texts still brings
      // up the notice below.
      if (lText.empty()) continue;
      Gui::PushId(int(i));
      Gui::Label(engine::Format("C{0}:{1}", {int(i), lText}));
      Gui::PopId();
      lAny = true;
    }
  if (!lAny) Gui::Label("~ NO CUSTOM TEXT ~");
}

void Skywisp::Draw_Screenshot() {
  int lMultiplier = 0;
  Gui::BeginHorizontal();
  if (Gui::Button("Take x1", GuiOptions::Height(32))) lMultiplier = 1;
  if (Gui::Button("Take x2", GuiOptions::Height(32))) lMultiplier = 2;
  if (Gui::Button("Take x4", GuiOptions::Height(32))) lMultiplier = 4;
  Gui::EndHorizontal();
  // Taken after the row is closed, because it replaces the current window.
  if (lMultiplier) TakeScreenshot(lMultiplier);
}

// ---------------------------------------------------------------------------
// Screenshot: hidden in the captured frame, back in the next.

void Skywisp::TakeScreenshot(int lMultiplier) {
  m_ScaleScreenshot = lMultiplier;
  m_OldDrawScreen = m_DrawScreen;
  m_OldUpdateScreen = m_UpdateScreen;
  m_DrawScreen = nullptr;
  m_TimeStep = engine::Time::FrameCount();
  m_UpdateScreen.Clear();
  m_UpdateScreen.Add(&Skywisp::Update_Capture);
}

// The name comes from the local clock's ticks alone, in a folder of the data
// directory; the platform writes the file and reports a failure itself.
void Skywisp::Update_Capture() {
  // Waits for a later frame than the one of the button press, in which the console may already
  // have been drawn.
  if (engine::Time::FrameCount() <= m_TimeStep) return;
  engine::Engine& lEngine = GetEngine();
  const std::string lName =
      "Screenshot" + std::to_string(lEngine.GetClock().LocalNowTicks()) + ".png";
  const std::filesystem::path lPath =
      lEngine.Service<engine::PrefsService>().DataDirectory() / "screenshots" / lName;
  lEngine.Service<engine::Application>().RequestScreenCapture({lPath.string(), m_ScaleScreenshot});
  // The restore step measures from the frame of the request, which keeps the console hidden for
  // the rest of it.
  m_TimeStep = engine::Time::FrameCount();
  m_UpdateScreen.Clear();
  m_UpdateScreen.Add(&Skywisp::Update_Restore);
}

void Skywisp::Update_Restore() {
  if (engine::Time::FrameCount() <= m_TimeStep) return;
  // Draw_TimeControls takes any other value as a pending single step and would pause the game.
  m_TimeStep = 0;
  m_DrawScreen = m_OldDrawScreen;
  // The copy below also brings back the serial from when the chain was saved. Saved at 7, it has
  // reached 11 through two rounds of Clear and Add, and continues at 12 instead of falling back.
  const int lSerial = m_UpdateScreen.m_Serial;
  m_UpdateScreen = m_OldUpdateScreen;
  m_UpdateScreen.m_Serial = lSerial + 1;  // the running chain stops here
}

// ---------------------------------------------------------------------------
// Editor hooks

void Skywisp::EditorDrawHelper() {
  if (Skywisp* lConsole = Current()) lConsole->Draw_TimeControls();
}

// Runs the update steps directly in the order the chain uses, whatever the overlay flags say, on
// the same counters as the Helpers window. The result tells the caller that new texts are ready.
bool Skywisp::EditorUpdateHelper() {
  Skywisp* lConsole = Current();
  if (!lConsole) return false;
  lConsole->Update_HelperStart();
  lConsole->Update_FPS();
  lConsole->Update_GameTime();
  return lConsole->Update_HelperEnd();
}

bool Skywisp::EditorScreenshot() {
  Skywisp* lConsole = Current();
  if (!lConsole) return false;
  lConsole->Draw_Screenshot();
  // True means that the buttons were drawn, not that a picture was requested.
  return true;
}
