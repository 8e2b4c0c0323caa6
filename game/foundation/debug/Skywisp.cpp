/*
 * Gathers log lines and what game code registers (functions, toggles, variables, text, timers) for
 * a debug console. The static calls find the console, through Instance when they register
 * something and through Current otherwise, and pass on to the member with the underscore.
 * InitSkywisp makes a console current and, unless it is Off, subscribes it to the engine log,
 * whose lines reach the history through EngineLogCallback. The slot stores are made on first use.
 */
#include "game/foundation/debug/Skywisp.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/platform/Application.h"

ENGINE_REGISTER(Skywisp);

namespace {

constexpr engine::Color kWarningColour{1.0f, 0.92156863f, 0.015686275f, 1.0f};

engine::Color ColourOf(engine::LogType lType) {
  switch (lType) {
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception:
      return engine::Color::Red();
    case engine::LogType::Warning:
      return kWarningColour;
    case engine::LogType::Info:
      break;
  }
  return engine::Color::White();
}

bool InRange(int lIndex, int lSize) {
  return lIndex >= 0 && lIndex < lSize;
}

// The slot to store into: lIndex itself, or for -1 the highest free slot; -1
// when there is none or lIndex is out of range.
template <class Slot, class IsFree>
int ChooseSlot(const std::vector<Slot>& lSlots, int lIndex, IsFree isFree) {
  if (lIndex == -1) {
    // Searches from the top, so automatic picks stay clear of low fixed indices for as long as
    // they can: with 10 free slots the first pick is 9, the next 8.
    for (int i = int(lSlots.size()) - 1; i >= 0; --i)
      if (isFree(lSlots[size_t(i)])) return i;
    return -1;
  }
  // A fixed index is not tested for being free; the caller overwrites whatever the slot holds.
  return InRange(lIndex, int(lSlots.size())) ? lIndex : -1;
}

}  // namespace

Skywisp::~Skywisp() {
  if (m_LogSubscription) engine::Log::Unsubscribe(m_LogSubscription);
}

void Skywisp::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("m_State", m_State);
  v.Field("m_MaxLogs", m_MaxLogs);
  v.Field("m_PageList", m_PageList);
  v.Field("m_ForceToConsole", m_ForceToConsole);
  v.Field("m_ScreenScaleWidth", m_ScreenScaleWidth);
  v.Field("m_FPS", m_FPS);
  v.Field("m_TimeControls", m_TimeControls);
  v.Field("m_GameTime", m_GameTime);
  v.Field("m_Memory", m_Memory);
  v.Field("m_Position", m_Position);
  v.Field("m_Timer", m_Timer);
  v.Field("m_Custom", m_Custom);
  v.Field("m_Screenshot", m_Screenshot);
}

// ---------------------------------------------------------------------------
// Registration

void Skywisp::Awake() {
  // The virtual width divides the screen: a scene value below 1 takes the default.
  if (m_ScreenScaleWidth < 1) m_ScreenScaleWidth = 700;
  // The first console to get here stays current; a second one is neither made current nor
  // subscribed to the log.
  if (!Current()) InitSkywisp();
}

void Skywisp::OnDestroy() {
  if (m_LogSubscription) engine::Log::Unsubscribe(m_LogSubscription);
  m_LogSubscription = 0;
}

void Skywisp::InitSkywisp() {
  // One engine's console must not read current in the next one.
  static const bool lResetRegistered = [] {
    // The static initialiser runs once per process, so later calls add no second hook. The lambda
    // captures no console and touches only the static m_Instance, so it may outlive every one of
    // them.
    engine::Engine::AddResetHook([] { m_Instance.Reset(); });
    return true;
  }();
  (void)lResetRegistered;
  // Set before the Off test: an Off console is current too, and EngineLogCallback then drops the
  // lines that Route hands it.
  m_Instance = this;
  if (m_State == eBehaviors::Off) return;
  m_ApplicationList = {};
  m_ConsoleLog.emplace();
  // On a repeated call the history starts afresh but the subscription is kept; a second one would
  // capture each line twice.
  if (m_LogSubscription) return;
  engine::Ref<Skywisp> lSelf = this;
  m_LogSubscription = engine::Log::Subscribe([lSelf](const engine::LogLine& lLine) {
    // The handler holds a Ref instead of a bare this, so a line that comes after the console is
    // destroyed is ignored.
    if (lSelf) lSelf->EngineLogCallback(lLine.text, lLine.stack, lLine.type);
  });
}

Skywisp* Skywisp::Instance() {
  if (Skywisp* lCurrent = Current()) return lCurrent;
  engine::Engine* lEngine = engine::Engine::TryCurrent();
  if (!lEngine || !lEngine->Service<engine::Application>().IsPlaying()) return nullptr;
  Skywisp* lFound = lEngine->FindComponent<Skywisp>();
  // A registration may come before the console's Awake. Making the found console current here lets
  // that Awake skip InitSkywisp, which would throw away the lines captured in between.
  if (lFound) lFound->InitSkywisp();
  return lFound;
}

// ---------------------------------------------------------------------------
// Log lines

void Skywisp::Route(engine::LogType lType, std::string_view lText) {
  Skywisp* lCurrent = Current();
  // With m_ForceToConsole the line goes to the engine log and comes back through the subscription,
  // so calling EngineLogCallback here as well would capture it twice. Without it the line goes
  // straight into the history and the engine log does not see it.
  if (!lCurrent || lCurrent->m_ForceToConsole) {
    engine::Log::Write(lType, lText);
    return;
  }
  lCurrent->EngineLogCallback(lText, {}, lType);
}

void Skywisp::Log(std::string_view message, bool /*lConsole*/) {
  Route(engine::LogType::Info, message);
}

void Skywisp::LogWarning(std::string_view message, bool /*lConsole*/) {
  Route(engine::LogType::Warning, message);
}

void Skywisp::LogError(std::string_view message, bool /*lConsole*/) {
  Route(engine::LogType::Error, message);
}

void Skywisp::LogException(const std::exception& exception, bool /*lConsole*/) {
  Route(engine::LogType::Exception, exception.what());
}

// Never writes to the log itself: it would hear its own line.
void Skywisp::EngineLogCallback(std::string_view lText, std::string_view lStack,
                                engine::LogType lType) {
  if (m_State == eBehaviors::Off || !m_ConsoleLog) return;
  // Once the history is full the oldest line's slot is reused in place.
  ConsoleLog* lLine = m_ConsoleLog->Next(m_MaxLogs);
  if (!lLine) return;
  // The slot may still hold an older line, so every field has to be written: one left out would
  // show the old line's value. The text is copied, since the views belong to the caller.
  lLine->m_Text.assign(lText);
  if (lType != engine::LogType::Info)
    lLine->m_Stack.assign(lStack);
  else
    lLine->m_Stack.clear();
  lLine->m_Frame = int(GetEngine().FrameCount());
  lLine->m_Time = float(GetEngine().GetTime().realtime);
  lLine->m_Color = ColourOf(lType);
  lLine->m_Type = lType;
  lLine->m_Page = PageBits(lText);
  lLine->m_Foldout = false;
}

// Each bracketed tag that names a page sets that page's bit; none gives "Default".
uint32_t Skywisp::PageBits(std::string_view lText) const {
  uint32_t lBits = 0;
  size_t lOpen = lText.find('[');
  while (lOpen != std::string_view::npos) {
    const size_t lClose = lText.find(']', lOpen + 1);
    // An opening bracket that is never closed ends the scan; bits found before it still count.
    if (lClose == std::string_view::npos) break;
    const std::string_view lTag = lText.substr(lOpen + 1, lClose - lOpen - 1);
    for (size_t i = 0; i < m_PageList.size(); ++i)
      if (m_PageList[i] == lTag) {
        // With the pages "AI" and "Net", the text "[AI][Net] hit" sets bits 1 and 2 and gives 6.
        // The remainder keeps the shift below 32, the width of the mask, beyond which a shift is
        // undefined.
        lBits |= 1u << ((i + 1) % 32);
        // When a name is listed twice, the first entry gives the bit.
        break;
      }
    lOpen = lText.find('[', lClose);
  }
  return lBits ? lBits : 1u;
}

// ---------------------------------------------------------------------------
// Registries

int Skywisp::AddFunction(int lIndex, std::string lName, CustomFunctionCallback lCallback,
                         engine::Ref<engine::Object> lOwner) {
  Skywisp* lConsole = Instance();
  return lConsole ? lConsole->_AddFunction(lIndex, std::move(lName), std::move(lCallback), lOwner)
                  : -1;
}

int Skywisp::_AddFunction(int lIndex, std::string lName, CustomFunctionCallback lCallback,
                          engine::Ref<engine::Object> lOwner) {
  if (!m_CustomFunctions) m_CustomFunctions.emplace(kFunctionSlots);
  // Free means that no callback is stored. A slot whose owner has been destroyed still counts as
  // taken until it is removed or overwritten by its index.
  lIndex = ChooseSlot(*m_CustomFunctions, lIndex,
                      [](const CustomFunction& f) { return !f.m_Callback.Present(); });
  if (lIndex < 0) return -1;
  CustomFunction& lSlot = (*m_CustomFunctions)[size_t(lIndex)];
  lSlot.m_DisplayName = std::move(lName);
  // The flag records that an owner was given. Without it, a destroyed owner would look the same as
  // none, and the callback would go on being called.
  lSlot.m_Callback = {std::move(lCallback), lOwner, bool(lOwner)};
  return lIndex;
}

void Skywisp::RemoveFunction(int lIndex) {
  // Current is enough here: with no console current there is no registration to take back, so the
  // scene is not searched.
  if (Skywisp* lConsole = Current()) lConsole->_RemoveFunction(lIndex);
}

void Skywisp::_RemoveFunction(int lIndex) {
  if (!m_CustomFunctions || !InRange(lIndex, kFunctionSlots)) return;
  (*m_CustomFunctions)[size_t(lIndex)] = {};
}

int Skywisp::AddToggle(int lIndex, std::string lName, bool lState, CustomToggleCallback lCallback,
                       engine::Ref<engine::Object> lOwner) {
  Skywisp* lConsole = Instance();
  return lConsole
             ? lConsole->_AddToggle(lIndex, std::move(lName), lState, std::move(lCallback), lOwner)
             : -1;
}

int Skywisp::_AddToggle(int lIndex, std::string lName, bool lState, CustomToggleCallback lCallback,
                        engine::Ref<engine::Object> lOwner) {
  if (!m_CustomToggles) m_CustomToggles.emplace(kToggleSlots);
  lIndex = ChooseSlot(*m_CustomToggles, lIndex,
                      [](const CustomToggles& t) { return !t.m_Callback.Present(); });
  if (lIndex < 0) return -1;
  CustomToggles& lSlot = (*m_CustomToggles)[size_t(lIndex)];
  lSlot.m_DisplayName = std::move(lName);
  lSlot.m_State = lState;
  lSlot.m_Callback = {std::move(lCallback), lOwner, bool(lOwner)};
  return lIndex;
}

void Skywisp::RemoveToggle(int lIndex) {
  if (Skywisp* lConsole = Current()) lConsole->_RemoveToggle(lIndex);
}

void Skywisp::_RemoveToggle(int lIndex) {
  if (!m_CustomToggles || !InRange(lIndex, kToggleSlots)) return;
  CustomToggles& lSlot = (*m_CustomToggles)[size_t(lIndex)];
  lSlot.m_DisplayName.clear();
  lSlot.m_Callback = {};  // the state stays
}

int Skywisp::CustomVariable(int lIndex, std::string lText, float& lValue, float lMin, float lMax) {
  Skywisp* lConsole = Instance();
  return lConsole ? lConsole->_CustomVariable(lIndex, std::move(lText), lValue, lMin, lMax) : -1;
}

// The slot takes a copy of the value; a later change to the caller's float shows up only after
// another call.
int Skywisp::_CustomVariable(int lIndex, std::string lText, float lValue, float lMin, float lMax) {
  if (!m_CustomVariables) m_CustomVariables.emplace(kVariableSlots);
  // Variables have no callback, so an empty name marks a free slot; one registered without a name
  // can be given away by the next -1 request.
  lIndex = ChooseSlot(*m_CustomVariables, lIndex,
                      [](const CustomVariables& v) { return v.m_DisplayName.empty(); });
  if (lIndex < 0) return -1;
  (*m_CustomVariables)[size_t(lIndex)] = {std::move(lText), lValue, lMin, lMax};
  return lIndex;
}

int Skywisp::CustomText(int lIndex, std::string lText) {
  Skywisp* lConsole = Instance();
  return lConsole ? lConsole->_CustomText(lIndex, std::move(lText)) : -1;
}

int Skywisp::_CustomText(int lIndex, std::string lText) {
  if (!m_CustomText) m_CustomText.emplace(kTextLines);
  // Text lines have no automatic pick: -1 is out of range here and is refused like any other bad
  // index.
  if (!InRange(lIndex, kTextLines)) return -1;
  (*m_CustomText)[size_t(lIndex)] = std::move(lText);
  return lIndex;
}

void Skywisp::RunFunction(int lIndex) {
  if (!m_CustomFunctions || !InRange(lIndex, kFunctionSlots)) return;
  (*m_CustomFunctions)[size_t(lIndex)].m_Callback.Call();
}

void Skywisp::SetToggle(int lIndex, bool lState) {
  if (!m_CustomToggles || !InRange(lIndex, kToggleSlots)) return;
  CustomToggles& lSlot = (*m_CustomToggles)[size_t(lIndex)];
  // Stored before the call, because the callback may register a new toggle in this same slot,
  // whose state must not be overwritten afterwards.
  lSlot.m_State = lState;
  lSlot.m_Callback.Call(lState);
}

// ---------------------------------------------------------------------------
// Timers and application lines

void Skywisp::StartTimer(int lTimerIndex) {
  if (Skywisp* lConsole = Current()) lConsole->_StartTimer(lTimerIndex);
}

void Skywisp::_StartTimer(int lTimerIndex) {
  if (!m_CodeTimer) m_CodeTimer.emplace(kTimers);
  if (!InRange(lTimerIndex, kTimers)) return;
  CodeTimer& lTimer = (*m_CodeTimer)[size_t(lTimerIndex)];
  // Starting a timer that is already running moves its start to now.
  lTimer.m_Time = float(GetEngine().GetTime().realtime);
  lTimer.m_TimerStarted = true;
}

void Skywisp::EndTimer(int lTimerIndex) {
  if (Skywisp* lConsole = Current()) lConsole->_EndTimer(lTimerIndex);
}

void Skywisp::_EndTimer(int lTimerIndex) {
  if (!m_CodeTimer || !InRange(lTimerIndex, kTimers)) return;
  CodeTimer& lTimer = (*m_CodeTimer)[size_t(lTimerIndex)];
  // Ending a timer that is not running keeps the last result on display instead of measuring from
  // an old start.
  if (!lTimer.m_TimerStarted) return;
  // The clock is in seconds: a start at 12.5 and an end at 12.75 give 250 milliseconds.
  const float lMilliseconds = (float(GetEngine().GetTime().realtime) - lTimer.m_Time) * 1000.0f;
  lTimer.m_DisplayString = engine::Format("{0:f6}", lMilliseconds);
  lTimer.m_TimerStarted = false;
}

void Skywisp::ApplicationData(int lPage, std::string lDate) {
  if (Skywisp* lConsole = Current()) lConsole->_ApplicationData(lPage, std::move(lDate));
}

void Skywisp::_ApplicationData(int lPage, std::string lDate) {
  if (!InRange(lPage, kApplicationPages)) return;
  auto& lLines = m_ApplicationList[size_t(lPage)];
  // A page has no list until its first line arrives, so an unused page can be told from one with
  // lines.
  if (!lLines) lLines.emplace();
  lLines->push_back(std::move(lDate));
}

// ---------------------------------------------------------------------------
// Behaviour

void Skywisp::State(eBehaviors lState) {
  if (Skywisp* lConsole = Current()) lConsole->_State(lState);
}

void Skywisp::_State(eBehaviors lState) {
  // Passive is the one state that can be left: after a change to On or Off, further calls do
  // nothing.
  if (m_State != eBehaviors::Passive) return;
  m_State = lState;
  // The log subscription stays in place; EngineLogCallback turns lines away by the state and the
  // missing history.
  if (lState == eBehaviors::Off) {
    m_CodeTimer.reset();
    m_CustomText.reset();
    m_CustomFunctions.reset();
    m_CustomToggles.reset();
    m_ConsoleLog.reset();
  } else if (lState == eBehaviors::On) {
    Init_Inital();
  }
}

void Skywisp::Show() {
  // Does nothing when no console is current; unlike the registering calls, it does not look for
  // one in the scene.
  if (Skywisp* lConsole = Current()) lConsole->Init_Menu();
}
