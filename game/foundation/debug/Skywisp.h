#pragma once
// The in-game debug console's core: the class-wide interface through which the
// game logs and registers debug functions, toggles, variables, texts, timers
// and application lines, and the capture of every engine log line into pages.
// The console is one per scene and is not kept across loads.

#include <array>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/foundation/debug/ConsoleRecords.h"

class Skywisp : public engine::Behaviour {
 public:
  enum class eBehaviors { Passive = 0, On = 1, Off = 2 };

  static constexpr int kFunctionSlots = 32;
  static constexpr int kToggleSlots = 32;
  static constexpr int kVariableSlots = 16;
  static constexpr int kTextLines = 6;
  static constexpr int kTimers = 5;
  static constexpr int kApplicationPages = 3;
  static constexpr std::string_view m_SkywispVersion = "Skywisp v1.14";

  ~Skywisp() override;

  // The Log family: into the current console, or to the engine log when there
  // is none or it forwards there. lConsole changes nothing.
  static void Log(std::string_view message, bool lConsole = false);
  static void LogWarning(std::string_view message, bool lConsole = false);
  static void LogError(std::string_view message, bool lConsole = false);
  static void LogException(const std::exception& exception, bool lConsole = false);

  // Registrations answer the slot used, or -1 when nothing was stored. A callback
  // given an owner is skipped once the owner is destroyed.
  static int AddFunction(int lIndex, std::string lName, CustomFunctionCallback lCallback,
                         engine::Ref<engine::Object> lOwner = {});
  static void RemoveFunction(int lIndex);
  static int AddToggle(int lIndex, std::string lName, bool lState, CustomToggleCallback lCallback,
                       engine::Ref<engine::Object> lOwner = {});
  static void RemoveToggle(int lIndex);
  // lValue is read once; the console's slider never writes it back.
  static int CustomVariable(int lIndex, std::string lText, float& lValue, float lMin, float lMax);
  static int CustomText(int lIndex, std::string lText);
  static void StartTimer(int lTimerIndex);
  static void EndTimer(int lTimerIndex);
  static void ApplicationData(int lPage, std::string lDate);
  // Acts only while the current console is Passive.
  static void State(eBehaviors lState);
  static void Show();

  void Awake() override;
  void OnDestroy() override;

  // The capture of one engine log line (and of the Log family's lines).
  void EngineLogCallback(std::string_view lText, std::string_view lStack, engine::LogType lType);

  // What the menu's buttons and check boxes do.
  void RunFunction(int lIndex);
  void SetToggle(int lIndex, bool lState);

  void Fields(engine::FieldVisitor& v) override;

  // Scene values.
  eBehaviors m_State = eBehaviors::On;
  int m_MaxLogs = 500;
  std::vector<std::string> m_PageList;
  bool m_ForceToConsole = false;

  // Each list is absent until it is first needed (the line list: until the
  // console registers while not Off).
  std::optional<std::deque<ConsoleLog>> m_ConsoleLog;
  std::optional<std::vector<CustomFunction>> m_CustomFunctions;
  std::optional<std::vector<CustomToggles>> m_CustomToggles;
  std::optional<std::vector<CustomVariables>> m_CustomVariables;
  std::optional<std::vector<std::string>> m_CustomText;
  std::optional<std::vector<CodeTimer>> m_CodeTimer;
  std::array<std::optional<std::vector<std::string>>, kApplicationPages> m_ApplicationList;

 private:
  // The current console; with none, the first active console found in the
  // scene registers (only the registrations search).
  static Skywisp* Instance();
  static Skywisp* Current() { return m_Instance.Get(); }
  static void Route(engine::LogType lType, std::string_view lText);

  void InitSkywisp();
  // Opening the menu and arming the opening gesture belong to the console's windows.
  void Init_Menu() {}
  void Init_Inital() {}

  int _AddFunction(int lIndex, std::string lName, CustomFunctionCallback lCallback,
                   engine::Ref<engine::Object> lOwner);
  void _RemoveFunction(int lIndex);
  int _AddToggle(int lIndex, std::string lName, bool lState, CustomToggleCallback lCallback,
                 engine::Ref<engine::Object> lOwner);
  void _RemoveToggle(int lIndex);
  int _CustomVariable(int lIndex, std::string lText, float lValue, float lMin, float lMax);
  int _CustomText(int lIndex, std::string lText);
  void _StartTimer(int lTimerIndex);
  void _EndTimer(int lTimerIndex);
  void _ApplicationData(int lPage, std::string lDate);
  void _State(eBehaviors lState);
  uint32_t PageBits(std::string_view lText) const;

  int m_LogSubscription = 0;

  inline static engine::Ref<Skywisp> m_Instance;
};

ENGINE_ENUM_NAMES(Skywisp::eBehaviors, {Skywisp::eBehaviors::Passive, "Passive"},
                  {Skywisp::eBehaviors::On, "On"}, {Skywisp::eBehaviors::Off, "Off"});
