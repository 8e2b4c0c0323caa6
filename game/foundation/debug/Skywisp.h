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
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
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

  using eLogPassage = ::eLogPassage;
  // The object kinds of the object browser; the names are also its labels.
  enum class eObjectTypes {
    AnimationClip = 0,
    AudioClip,
    Camera,
    Font,
    Material,
    Mesh,
    MeshCollider,
    RenderTexture,
    Shader,
    Sprite,
    Texture,
    _MAX
  };
  using Step = void (Skywisp::*)();
  using WindowFunction = void (Skywisp::*)(int);

  // A chain of steps without arguments; empty when nothing needs to run. It
  // holds a fixed number of steps, so changing it never allocates.
  struct UpdateScreen {
    std::array<Step, 8> m_Steps{};
    int m_Count = 0;
    int m_Serial = 0;  // moves on with every change, so a running chain sees it

    void Clear() {
      m_Count = 0;
      ++m_Serial;
    }
    void Add(Step lStep) {
      if (m_Count < int(m_Steps.size())) m_Steps[size_t(m_Count++)] = lStep;
      ++m_Serial;
    }
    bool Empty() const { return m_Count == 0; }
    // Runs the steps in order; a step that changes the chain ends this run.
    void Run(Skywisp& lConsole) const;
  };
  using DrawScreen = UpdateScreen;

  static constexpr int kMenuWindow = 512;
  static constexpr int kMinimumWindow = 257;
  static constexpr int kProfilerSamples = 128;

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
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnGUI() override;
  void OnDestroy() override;

  // The console's windows.
  void Init_Menu();
  void Init_Inital();
  void Init_Log();
  void Init_Application();
  void ScreenMatrix();
  bool TopBar(Step lExit);
  void TopBarMinimum(int lWindow);
  void CalculateWindowSize();
  void UserMenu();
  void UserMenuTabs(float lButtonWidth);
  void ResizeLogWindow(engine::Rect lRect);
  void Profiler_Init();
  void Init_Profiler();
  void Init_Helpers();
  void Init_Hierarchy();
  void Init_System();
  void Init_Objects();
  void HierarchyRefresh();
  void ObjectsRefresh();
  // One object's line in the object browser.
  static std::string ObjectDisplayName(const engine::Ref<engine::Object>& lObject);

  // Hooks for a hosting editor window; nothing (or false) without a current console.
  static bool EditorUserMenu(float lWidth);
  static void Draw_LogInit(engine::Rect lRect);
  static void Draw_Log();
  static void EditorDrawHelper();
  static bool EditorUpdateHelper();
  static bool EditorScreenshot();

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
  std::optional<ConsoleLines> m_ConsoleLog;
  std::optional<std::vector<CustomFunction>> m_CustomFunctions;
  std::optional<std::vector<CustomToggles>> m_CustomToggles;
  std::optional<std::vector<CustomVariables>> m_CustomVariables;
  std::optional<std::vector<std::string>> m_CustomText;
  std::optional<std::vector<CodeTimer>> m_CodeTimer;
  std::array<std::optional<std::vector<std::string>>, kApplicationPages> m_ApplicationList;

  // Windows and menu.
  UpdateScreen m_UpdateScreen;
  WindowFunction m_DrawScreen = nullptr;
  int m_ScreenScaleWidth = 700;
  engine::Vector3 m_tScale{1, 1, 1};
  engine::Matrix4x4 m_tMatrix = engine::Matrix4x4::Identity();
  int m_ScreenWidth = 0;
  int m_ScreenHeight = 0;
  engine::Rect m_WindowRect;
  engine::Rect m_OLDWindowRect;
  engine::Rect m_TitleRect;
  engine::Rect m_ExitRect;
  engine::Rect m_OptionRect;
  engine::Rect m_MinimumRect;
  bool m_Minimum = false;
  int m_ButtonWidth = 400;
  int m_ButtonHalf = 200;
  bool m_CalculateSize = false;
  float m_TouchThreshold = 0;
  int m_tPos = 0;
  bool m_tTouchActive = true;
  int m_ToolbarIndex = 0;
  int m_SubToolbarIndex = 0;
  std::array<std::string, 4> m_MenuToolbarLabels{"Main", "Helper", "Quality", "User"};
  std::array<std::string, 3> m_UserToolbarLabels{"Function", "Toggle", "Variable"};
  engine::Vector2 m_ScrollPos;
  engine::Vector2 m_EditorScrollPos;

  // Log and application pages.
  bool m_Compact = false;
  engine::Rect m_ScrollPosRect;
  engine::Rect m_ScrollViewRect;
  int m_FilterType = -1;
  int m_Filter = 1;
  std::array<std::string, 3> m_LogToolbarLabels{"Console", "Filter", "Search"};
  std::array<std::string, 3> m_ApplicationToolbarLabels{"Page 0", "Page 1", "Page 2"};

  // Hierarchy page and object browser.
  std::vector<engine::Ref<engine::Transform>> m_RootTransformList;
  std::vector<engine::Ref<engine::Transform>> m_HierarchySelection;
  engine::Ref<engine::Transform> m_SelectedTransfrom;
  bool m_HierarchyTransformLocal = true;
  std::vector<std::vector<engine::Ref<engine::Object>>> m_ObjectStore;
  bool m_ObjectDisplayType = false;
  eObjectTypes m_ObjectType = eObjectTypes::AnimationClip;

  // Overlay choices of the Helper tab.
  bool m_FPS = true;
  bool m_TimeControls = false;
  bool m_GameTime = false;
  bool m_Memory = false;
  bool m_Position = false;
  bool m_Timer = false;
  bool m_Custom = false;
  bool m_Screenshot = false;

  // Frame-time recording.
  bool m_Profiler = false;
  std::vector<float> m_ProfilerFrames;
  std::vector<float> m_ProfilerRenderFrames;
  int m_ProfilerIndex = 0;
  float m_ProfilerRenderTime = 0;
  float m_SectionHeight = 0;
  float m_SectionScale = 0;
  float m_SectionRenderScale = 0;
  float m_SectionMax = 0;
  float m_SectionRenderMax = 0;
  int m_BarWidth = 0;
  std::array<std::string, 3> m_SystemToolbarLabels{"Engine", "OS", "Device"};
  std::array<std::string, 3> m_ProfilerToolbarLabels{"Delta Time", "Render", "Other"};

  // The Helpers window.
  DrawScreen m_DrawSubScreen;
  WindowFunction m_OldDrawScreen = nullptr;
  UpdateScreen m_OldUpdateScreen;
  int m_Frames = 0;
  float m_Timeleft = 0;
  std::string m_fpsCurrentString;
  std::string m_fpsMinString;
  std::string m_fpsMaxString;
  std::string m_fpsAverageString;
  float m_MinFPS = 100;
  float m_MaxFPS = 0;
  float m_FPSCount = 0;
  float m_FPSTotal = 0;
  int64_t m_TimeStep = 0;
  float m_GameDateTime = 0;
  std::string m_MemString1;
  std::string m_MemString2;
  std::string m_GameTimeString;
  std::string m_GameTimeString2;
  int m_ScaleScreenshot = 1;

 private:
  // The current console; with none, the first active console found in the
  // scene registers (only the registrations search).
  static Skywisp* Instance();
  static Skywisp* Current() { return m_Instance.Get(); }
  static void Route(engine::LogType lType, std::string_view lText);

  void InitSkywisp();
  void Update_Inital();
  void TitleBarRule(float lWidth);
  void Init_MenuHelper();
  void Draw_Menu(int lWindow);
  bool Menu_Main();
  void Menu_Helper();
  void Menu_Quality();
  void Draw_Log(int lWindow);
  void Draw_LogConsole();
  void Draw_LogFilter();
  void Draw_Application(int lWindow);
  void Draw_Profiler(int lWindow);
  void Draw_System(int lWindow);
  void Draw_Hierarchy(int lWindow);
  void Draw_Children(engine::Transform& lNode, size_t lLevel);
  void HierarchyDisplayTransform();
  void Draw_Objects(int lWindow);
  void ObjectsSort();
  void Draw_Helpers(int lWindow);
  void Update_HelperStart();
  void Update_FPS();
  void Update_GameTime();
  void Update_Memory();
  void Update_HelperFinish();
  bool Update_HelperEnd();
  void Draw_FPS();
  void Draw_TimeControls();
  void Draw_GameTime();
  void Draw_Memory();
  void Draw_Position();
  void Draw_Timers();
  void Draw_Custom();
  void Draw_Screenshot();
  void TakeScreenshot(int lMultiplier);
  void Update_Capture();
  void Update_Restore();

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

ENGINE_ENUM_NAMES(
    Skywisp::eObjectTypes, {Skywisp::eObjectTypes::AnimationClip, "AnimationClip"},
    {Skywisp::eObjectTypes::AudioClip, "AudioClip"}, {Skywisp::eObjectTypes::Camera, "Camera"},
    {Skywisp::eObjectTypes::Font, "Font"}, {Skywisp::eObjectTypes::Material, "Material"},
    {Skywisp::eObjectTypes::Mesh, "Mesh"}, {Skywisp::eObjectTypes::MeshCollider, "MeshCollider"},
    {Skywisp::eObjectTypes::RenderTexture, "RenderTexture"},
    {Skywisp::eObjectTypes::Shader, "Shader"}, {Skywisp::eObjectTypes::Sprite, "Sprite"},
    {Skywisp::eObjectTypes::Texture, "Texture"}, {Skywisp::eObjectTypes::_MAX, "_MAX"});
ENGINE_ENUM_NAMES(Skywisp::eBehaviors, {Skywisp::eBehaviors::Passive, "Passive"},
                  {Skywisp::eBehaviors::On, "On"}, {Skywisp::eBehaviors::Off, "Off"});
