#pragma once
// What the debug console keeps: captured lines and the registered slots.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

using CustomFunctionCallback = std::function<void()>;
using CustomToggleCallback = std::function<void(bool)>;

// What a shown line starts with: nothing, its capture time or its frame number.
enum class eLogPassage { None = 0, Time = 1, Frame = 2 };

// One captured line.
struct ConsoleLog {
  std::string m_Text;
  std::string m_Stack;  // empty for plain lines
  int m_Frame = 0;
  float m_Time = 0;  // real seconds since start-up
  engine::Color m_Color;
  engine::LogType m_Type = engine::LogType::Info;
  uint32_t m_Page = 1;  // bit 0 "Default", bit i+1 the i-th page name
  bool m_Foldout = false;

  // Draws the line in the console's GUI pass, in its colour; lines other than
  // plain ones get a "Stack" button that folds their stack trace open and shut.
  void Display(eLogPassage lPassage);
  void DisplayStack(std::string_view lText);
};

// A registrant's callback, skipped once the registrant is destroyed.
template <class Callback>
struct HeldCallback {
  Callback m_Callback;
  engine::Ref<engine::Object> m_Owner;
  bool m_Owned = false;

  bool Present() const { return bool(m_Callback); }
  // Calls a copy: a callback may replace its own slot while it runs.
  template <class... Args>
  void Call(Args... args) const {
    if (!m_Callback || (m_Owned && !m_Owner)) return;
    Callback lCopy = m_Callback;
    lCopy(args...);
  }
};

struct CustomFunction {
  std::string m_DisplayName;
  HeldCallback<CustomFunctionCallback> m_Callback;
};

struct CustomToggles {
  std::string m_DisplayName;
  bool m_State = false;
  HeldCallback<CustomToggleCallback> m_Callback;
};

struct CustomVariables {
  std::string m_DisplayName;
  float m_Value = 0;
  float m_Min = 0;
  float m_Max = 0;
};

struct CodeTimer {
  bool m_TimerStarted = false;
  float m_Time = 0;  // real seconds since start-up when started
  std::string m_DisplayString;
};
