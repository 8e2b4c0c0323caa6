#pragma once
// The run controller: the long-lived manager below the start-up scene's manager container. It
// sets the engine's frame rate, time scale and quality, installs the store catalogue whenever
// the back end's primary link goes up or down (and once from the local copies at start),
// answers the game language and the online test, hands out the back-end client, and starts,
// pauses, resumes and ends runs.
//
// A run goes: between runs -> running (StartRun) -> paused (PauseRun) -> running (Resume) ->
// between runs (EndRun). EndRun is the single exit of every run; called again without a run
// since, it only tidies up (the screen, the time scale, the track, the cues) and banks nothing.
//
// The first controller to wake also answers the hooks the run and the audio leave open: the
// generator's profile hooks, the profile's two-wheel distance and the audio's game language.

#include <functional>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/foundation/localisation/LanguageEnum.h"
#include "game/online/client/ConnectivityMonitor.h"
#include "game/online/client/DuskNetter.h"

class GameController : public SingletonBehaviour<GameController> {
 public:
  // The shop's tabs that the run's end can open.
  enum class StoreOverride { Trolley = 0, Upgrade = 1, World = 2, Gold = 3, Character = 4 };

  // Override points for tests; unset, the controller uses the shop panel's CombinedShop for
  // the shop's tab and return menu.
  struct Hooks {
    // Replaces CombinedShop.OverrideDefaultStore on the shop panel's object.
    std::function<void(engine::SceneObject&, StoreOverride)> OverrideDefaultStore;
    // Replaces the shop menu's OverrideReturnMenu on the shop panel's object.
    std::function<void(engine::SceneObject&, const std::string&)> SetShopReturnMenu;
  };
  // Class-wide; cleared by every engine.
  static Hooks& ServiceHooks();

  // Device-level store keys.
  static constexpr std::string_view HAS_LOADED_BEFORE_KEY = "HasLoadedBefore";
  static constexpr std::string_view CURRENT_LOCALE_KEY = "current_local";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(engine::FieldVisitor& v) override;

  // The run.
  void StartRun();
  void PauseRun();
  void Resume();
  void EndRun();
  void ReturnToMainMenu();
  void ReturnToTrolleyShop();
  void ReturnToUpgradesShop();
  bool RunActive() const { return p_RunState != RunState::BetweenRuns; }
  bool RunPaused() const { return p_RunState == RunState::Paused; }

  // While OfflineGame is set, always; otherwise whether the primary link is online.
  bool HasInternet() const;
  // The back-end client that requests are sent through; none until the client exists.
  std::shared_ptr<::DuskNetter> DuskNetter() const;
  std::shared_ptr<::DuskNetter> duskNetter() const { return DuskNetter(); }

  // The game language: the one set since the application started, else the stored
  // "current_local" when it names a language exactly, else the system's, which is stored.
  static LanguageEnum CurrentLocale();
  static void CurrentLocale(LanguageEnum lValue);

  int TargetFrameRate() const { return m_TargetFrameRate; }
  void TargetFrameRate(int lValue);

  // Handlers of the primary link's events and of the offline notice.
  void _OnConnectionFound(std::shared_ptr<::DuskNetter> lNetter);
  void _OnConnectionLost(std::shared_ptr<::DuskNetter> lNetter);
  void _OnConnectivityStatusDisplayChange(bool lShow);

  // Scene values.
  int m_TargetFrameRate = 60;
  engine::Ref<engine::TextAsset> m_PrecachedWaterfallData;
  bool OfflineGame = true;

  std::shared_ptr<OfflineIndicatorController> m_OfflineIndicatorController;

 private:
  enum class RunState { BetweenRuns, Running, Paused };

  engine::Routine _DelayedInit();
  void ReturnToShop(StoreOverride lTab);
  void BindHooks();
  void UnbindHooks();

  static LanguageEnum m_Locale;
  static bool m_LanguageDetected;
  friend struct GameControllerReset;

  RunState p_RunState = RunState::BetweenRuns;
};
