/*
 * Runs the life cycle of a run and the start-up before it. Awake binds the hooks through which
 * other systems reach the profile and player; Start then launches the routine that listens to the
 * back-end link and asks for the cached store catalogue. StartRun, PauseRun, Resume and EndRun
 * move the clock, the player, the track and p_RunState, and that state decides whether EndRun
 * records anything. The ways back to the menu or shop go through EndRun first. Other managers are
 * looked up at the moment of use, and a missing one does not stop the remaining steps of a run's
 * start or end.
 */
#include "game/flow/GameController.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Enum.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/foundation/audio/AudioHooks.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/online/notifications/NotificationManager.h"
#include "game/online/notifications/PushNotifications.h"
#include "game/online/platform/DAchievementManager.h"
#include "game/online/platform/MetricsManager.h"
#include "game/profile/StoreDataCacheManager.h"
#include "game/profile/User.h"
#include "game/ui/rewards/DailyChallenge.h"
#include "game/profile/WaterfallManager.h"
#include "game/profile/store/StoreFrontManager.h"
#include "game/profile/trolley/TrolleyConfiguration.h"
#include "game/ui/UIController.h"
#include "game/ui/settings/SettingsMenu.h"
#include "game/ui/shop/CombinedShop.h"

ENGINE_REGISTER(GameController);

LanguageEnum GameController::m_Locale = LanguageEnum::en;
// Set by the CurrentLocale setter, not by the getter's detection; while it is false, the getter
// reads the device preferences each time.
bool GameController::m_LanguageDetected = false;

// Statics outlast an engine, so without this reset the language and hooks of one engine would
// carry over into the next.
struct GameControllerReset {
  static void Run() {
    GameController::m_Locale = LanguageEnum::en;
    GameController::m_LanguageDetected = false;
    GameController::ServiceHooks() = GameController::Hooks();
  }
};

namespace {

// Initialised for its side effect, the registration; the value itself says nothing.
const bool kReset = [] {
  engine::Engine::AddResetHook(&GameControllerReset::Run);
  return true;
}();

// A hook answered by a function of the game while the controller that bound it lives; once
// it is gone the hook answers the neutral value. `key` tells whose hook it is even while the
// controller is being destroyed.
template <class Sig>
struct ControllerHook;
template <class R, class... A>
struct ControllerHook<R(A...)> {
  // Only compared by Unbind, never followed, so it may be used when the owner reference no longer
  // answers.
  const GameController* key;
  engine::Ref<GameController> owner;
  R (*fn)(A...);
  R operator()(A... args) const {
    // R() is false for bool, 0 for float and nothing for void.
    if (!owner) return R();
    return fn(args...);
  }
};

template <class Sig>
void Bind(std::function<Sig>& hook, GameController& owner, Sig* fn) {
  // The wrapper is stored under its exact type, which is what lets Unbind find it again in the
  // std::function.
  hook = ControllerHook<Sig>{&owner, engine::Ref<GameController>(&owner), fn};
}

template <class Sig>
void Unbind(std::function<Sig>& hook, const GameController& owner) {
  // target answers null for an empty hook or one holding another kind of callable. Together with
  // the key check, this leaves alone a hook that another controller has bound since, so the order
  // in which two controllers are destroyed and created does not matter.
  const ControllerHook<Sig>* mine = hook.template target<ControllerHook<Sig>>();
  if (mine && mine->key == &owner) hook = nullptr;
}

// The profile as the generator sees it: the settings menu's statics, which work without the
// menu; with no profile, each hook acts as absent.
bool GetShowTutorial() {
  return SettingsMenu::ShowTutorial();
}
void SetShowTutorial(bool lValue) {
  SettingsMenu::ShowTutorial(lValue);
}
void SetProfileSetting(const std::string& lKey, bool lValue) {
  // Without a profile the setting is dropped silently.
  if (engine::Ref<User> user = User::Instance()) user->SetSetting(lKey, lValue);
}
bool TutorialHelmetCollected() {
  engine::Ref<User> user = User::Instance();
  return user && user->TutorialHelmetCollected();
}
float TwoWheelDistance() {
  engine::Ref<PlayerController> player = PlayerController::Instance();
  return player ? player->TwoWheelDistance() : 0.0f;
}

// Whole metres, rounded down and kept inside the profile's integers.
int32_t WholeMetres(float lDistance) {
  // Double holds the largest int32_t exactly, where float would round 2147483647 up to 2147483648
  // and upset the limit test below.
  const double floored = std::floor(double(lDistance));
  // Written as a negation so that NaN also ends here, along with zero and negatives; converting
  // NaN to an integer is undefined.
  if (!(floored > 0)) return 0;
  if (floored >= double(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  // In range by now, so the conversion is defined: 12.9 metres give 12.
  return int32_t(floored);
}

// An incomplete answer is logged but still handed on, so SetStoreFrontData has to accept a null
// answer and one without store fronts.
void InstallCatalogue(std::shared_ptr<StoreDataCacheManager::GetStoreFrontsResponse> lAnswer) {
  if (!lAnswer || !lAnswer->StoreFronts)
    engine::Log::Error(
        "GameController: the catalogue answer has no store fronts; the installed "
        "catalogue stays");
  StoreFrontManager::SetStoreFrontData(std::move(lAnswer));
}

engine::Application& App() {
  return engine::Engine::Current().Service<engine::Application>();
}

}  // namespace

GameController::Hooks& GameController::ServiceHooks() {
  (void)kReset;
  // Local to the function, so the hooks exist at the first call whatever order the program's files
  // are initialised in.
  static Hooks hooks;
  return hooks;
}

void GameController::Fields(engine::FieldVisitor& v) {
  v.Field("m_TargetFrameRate", m_TargetFrameRate);
  v.Field("m_PrecachedWaterfallData", m_PrecachedWaterfallData);
  v.Field("OfflineGame", OfflineGame);
}

// ---- Start-up ----

void GameController::Awake() {
  SingletonBehaviour::Awake();
  // A second controller leaves here, before it touches the clock, the quality level or the hooks
  // of the first.
  if (!(Instance() == engine::Ref<GameController>(this))) return;
  engine::Time::SetTargetFrameRate(m_TargetFrameRate);
  // PauseRun leaves the scale at 0, which would otherwise hold here as well.
  engine::Time::SetTimeScale(1);
  App().SetQualityLevel(2);
  // The manager container above the controller lives as long as the game.
  if (engine::Transform* parent = GetTransform().Parent())
    GetEngine().KeepAcrossLoads(parent->Owner());
  BindHooks();
}

void GameController::Start() {
  // Checked again because returning early from Awake does not by itself keep a duplicate from
  // being started.
  if (!(Instance() == engine::Ref<GameController>(this))) return;
  StartRoutine("_DelayedInit", _DelayedInit());
}

void GameController::OnDestroy() {
  // Also runs for a duplicate that never bound anything; Unbind compares keys, so the first
  // controller keeps its hooks.
  UnbindHooks();
}

// The body never awaits, so once resumed it runs to its end in one go. The cached ladder data is
// loaded before the subscriptions, and so before a connection event can replace it.
engine::Routine GameController::_DelayedInit() {
  WaterfallManager::LoadCached();
  if (std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = ConnectivityMonitor::Primary()) {
    // The link is shared and can outlive the controller, so the callbacks hold this reference and
    // test it instead of using a bare this.
    engine::Ref<GameController> self(this);
    link->OnConnectionUp.Subscribe(
        [self](std::shared_ptr<::DuskNetter> lNetter) {
          if (self) self->_OnConnectionFound(std::move(lNetter));
        },
        self);
    link->OnConnectionDown.Subscribe(
        [self](std::shared_ptr<::DuskNetter> lNetter) {
          if (self) self->_OnConnectionLost(std::move(lNetter));
        },
        self);
    m_OfflineIndicatorController = std::make_shared<OfflineIndicatorController>(link);
    m_OfflineIndicatorController->OnDisplayStatusChange.Subscribe(
        [self](bool lShow) {
          if (self) self->_OnConnectivityStatusDisplayChange(lShow);
        },
        self);
  } else {
    // The shipped game has no back-end client yet: it runs on its local copies.
    engine::Log::Warning(
        "GameController: there is no primary back-end link; the catalogue comes from the local "
        "copies",
        this);
  }
  engine::Log::Error("DELAYED INIT ON GAMECONTROLLER SETTING CONENCTION LOST", this);
  // Start-up begins as if offline: the catalogue is requested at once, without waiting for a link.
  // When a connection comes up, _OnConnectionFound requests it again with the netter.
  _OnConnectionLost(nullptr);
  co_return;
}

void GameController::_OnConnectionLost(std::shared_ptr<::DuskNetter>) {
  // The netter that was lost is not used; null goes in its place.
  StoreDataCacheManager::GetCachedStoreData(nullptr, &InstallCatalogue);
}

void GameController::_OnConnectionFound(std::shared_ptr<::DuskNetter> lNetter) {
  engine::Log::Info("CONNECTION: Found, calling cached store data.", this);
  StoreDataCacheManager::GetCachedStoreData(std::move(lNetter), &InstallCatalogue);
  // Put in place before the rewards are requested on the next line.
  WaterfallManager::PreCachedData = m_PrecachedWaterfallData;
  WaterfallManager::GetWaterfallRewards();
  engine::Ref<NotificationManager> notifications = NotificationManager::Instance();
  // Evaluated at each connection, so notifications enabled later are registered the next time a
  // link comes up.
  if (notifications && notifications->NotificationsEnabled()) {
    // Always the first netter, whichever link came up.
    StartRoutine("RegisterForPushNotifications",
                 PushNotifications::RegisterForPushNotifications(DuskNetter(), 10));
  }
}

void GameController::_OnConnectivityStatusDisplayChange(bool) {}

// ---- Hooks ----

void GameController::BindHooks() {
  // Hooks bound through Bind belong to this controller and turn neutral with it. The audio hooks
  // further down are plain lambdas over statics, so they hold no reference to it.
  GeneratorHooks& generator = Generator::Hooks();
  Bind<bool()>(generator.GetShowTutorial, *this, &GetShowTutorial);
  Bind<void(bool)>(generator.SetShowTutorial, *this, &SetShowTutorial);
  Bind<void(const std::string&, bool)>(generator.SetProfileSetting, *this, &SetProfileSetting);
  Bind<bool()>(generator.TutorialHelmetCollected, *this, &TutorialHelmetCollected);
  Bind<float()>(User::InterfaceHooks().TwoWheelDistance, *this, &TwoWheelDistance);
  // The daily panel's and the ladder's hooks, before the profile's first frame.
  DailyChallenge::BindProfileHooks();
  // The language is class-wide: the audio gets the same answer with or without a controller.
  AudioHooks::CurrentLocale = [] { return GameController::CurrentLocale(); };
  // So are the volumes: they answer full volume until the profile exists.
  AudioHooks::MusicVolume = [] { return SettingsMenu::MusicVolume(); };
  AudioHooks::SFXVolume = [] { return SettingsMenu::SFXVolume(); };
}

void GameController::UnbindHooks() {
  // Takes back only what went through Bind. The audio hooks stay, as they keep answering without a
  // controller.
  GeneratorHooks& generator = Generator::Hooks();
  Unbind(generator.GetShowTutorial, *this);
  Unbind(generator.SetShowTutorial, *this);
  Unbind(generator.SetProfileSetting, *this);
  Unbind(generator.TutorialHelmetCollected, *this);
  Unbind(User::InterfaceHooks().TwoWheelDistance, *this);
}

// ---- Online ----

bool GameController::HasInternet() const {
  // An offline game counts as connected, so callers that ask first are not held back by a missing
  // link.
  if (OfflineGame) return true;
  std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = ConnectivityMonitor::Primary();
  return link && link->CurrentlyOnline();
}

// Within the class this method's name hides the global type, which is why other members write
// ::DuskNetter.
std::shared_ptr<DuskNetter> GameController::DuskNetter() const {
  return RunControllerNetter::Get();
}

// ---- Settings ----

LanguageEnum GameController::CurrentLocale() {
  // The order is the language set in this session, then the one stored on the device, then the
  // system's.
  if (m_LanguageDetected) return m_Locale;
  engine::Engine& e = engine::Engine::Current();
  engine::Prefs& device = e.Service<engine::PrefsService>().Device();
  // A stored text that names no language falls through to detection and is overwritten there.
  if (device.HasKey(CURRENT_LOCALE_KEY))
    if (auto stored = engine::ParseEnum<LanguageEnum>(device.GetString(CURRENT_LOCALE_KEY)))
      return *stored;
  static constexpr std::pair<std::string_view, LanguageEnum> kLanguages[] = {
      {"Danish", LanguageEnum::da},     {"English", LanguageEnum::en},
      {"Finnish", LanguageEnum::fi},    {"French", LanguageEnum::fr},
      {"German", LanguageEnum::de},     {"Norwegian", LanguageEnum::nb},
      {"Portuguese", LanguageEnum::pt}, {"Russian", LanguageEnum::ru},
      {"Spanish", LanguageEnum::es},    {"Swedish", LanguageEnum::sv},
      {"Turkish", LanguageEnum::tr}};
  // A system language outside the table keeps English; the match is on the whole name.
  LanguageEnum detected = LanguageEnum::en;
  const std::string_view system = e.Service<engine::Platform>().SystemLanguage();
  for (auto [name, language] : kLanguages)
    if (name == system) detected = language;
  // Stored at once, so later calls find the key and a change of the system language no longer
  // alters the game's.
  device.SetString(CURRENT_LOCALE_KEY, engine::EnumName(detected));
  device.Save();
  return detected;
}

void GameController::CurrentLocale(LanguageEnum lValue) {
  m_Locale = lValue;
  // From here on the getter answers from memory; the stored copy serves the next start.
  m_LanguageDetected = true;
  engine::Prefs& device = engine::Engine::Current().Service<engine::PrefsService>().Device();
  device.SetString(CURRENT_LOCALE_KEY, engine::EnumName(lValue));
  device.Save();
}

void GameController::TargetFrameRate(int lValue) {
  m_TargetFrameRate = lValue;
  engine::Time::SetTargetFrameRate(lValue);
}

// ---- The run ----

void GameController::StartRun() {
  // The last run may have been left paused, with the clock at 0.
  engine::Time::SetTimeScale(1);
  engine::Ref<PlayerController> player = PlayerController::Instance();
  if (player) {
    player->SetEnabled(true);
    player->ResetPlayer();
  } else {
    engine::Log::Error("GameController.StartRun: there is no PlayerController", this);
  }
  if (engine::Ref<Generator> generator = Generator::Instance()) {
    generator->SetEnabled(true);
    // Without a player the track is still started, with null for the environment controller.
    generator->StartGenerator(player ? player->environmentController() : nullptr);
  } else {
    engine::Log::Error("GameController.StartRun: there is no Generator", this);
  }
  // Keeps the screen awake during the run; EndRun gives the choice back to the system.
  App().SetSleepTimeout(engine::Application::kNeverSleep);
  // Set even when the player or generator was missing, so the next EndRun treats this as a started
  // run.
  p_RunState = RunState::Running;
}

void GameController::PauseRun() {
  engine::Time::SetTimeScale(0);
  if (engine::Ref<PlayerController> player = PlayerController::Instance())
    player->SetEnabled(false);
  else
    engine::Log::Error("GameController.PauseRun: there is no PlayerController", this);
  if (engine::Ref<Generator> generator = Generator::Instance())
    generator->SetEnabled(false);
  else
    engine::Log::Error("GameController.PauseRun: there is no Generator", this);
  // Between runs the clock still stops and the components go off, but the state stays, so a later
  // Resume cannot turn it into a running one.
  if (p_RunState == RunState::Running) p_RunState = RunState::Paused;
}

void GameController::Resume() {
  engine::Time::SetTimeScale(1);
  // Only the player: the generator's component stays off until the next run.
  if (engine::Ref<PlayerController> player = PlayerController::Instance())
    player->SetEnabled(true);
  else
    engine::Log::Error("GameController.Resume: there is no PlayerController", this);
  // Only a paused run goes back to running; a call between runs just restores the clock and the
  // player.
  if (p_RunState == RunState::Paused) p_RunState = RunState::Running;
}

void GameController::EndRun() {
  // 1-2: the screen, the clock, the player and the track.
  App().SetSleepTimeout(engine::Application::kSystemSetting);
  // A run can be ended from the pause, where the scale is 0.
  engine::Time::SetTimeScale(1);
  engine::Ref<PlayerController> player = PlayerController::Instance();
  engine::Ref<Generator> generator = Generator::Instance();
  if (player)
    player->SetEnabled(false);
  else
    engine::Log::Error("GameController.EndRun: there is no PlayerController", this);
  if (generator) {
    generator->SetEnabled(false);
    generator->StopGenerator();
  } else {
    engine::Log::Error("GameController.EndRun: there is no Generator", this);
  }

  // Read before the next line clears the state. The state is cleared before the recording starts,
  // so an EndRun reached from within those steps would not record the run again.
  const bool wasActive = RunActive();
  p_RunState = RunState::BetweenRuns;
  if (!wasActive) {
    // The same run's coins and analytics must not count twice.
    engine::Log::Warning(
        "GameController.EndRun: no run was started since the last end; nothing "
        "is recorded",
        this);
  } else {
    // A missing profile only drops the steps that need it: the analytics still go out, with an
    // empty character. The order matters further on, as achievements are checked after the profile
    // has taken in this run.
    engine::Ref<User> user = User::Instance();
    if (!user) engine::Log::Error("GameController.EndRun: there is no User", this);
    // 3: the trolley as the profile has it.
    if (user) user->LoadTrolleyConfig();
    // 4: the run's analytics, read after the track was stopped.
    if (player && generator) {
      // The analytics need the generator too, for the world's name, while RecordRun makes do with
      // the profile and the player. Both round the distance with WholeMetres, so the two figures
      // agree.
      const int32_t metres = WholeMetres(player->distance());
      const int32_t gold = player->gold();
      MetricsManager::LogGoogleEvent("Run_Complete", "Complete", 1);
      MetricsManager::LogGoogleEvent("Run_Coins", "Coins", gold);
      MetricsManager::LogGoogleEvent("Run_Distance", "Distance", metres);
      const std::string character =
          user ? user->LoadCurrentCharacter().Character.value_or("") : std::string();
      // Values travel as text here, and the distance is the player's display string, not the whole
      // metres sent above.
      MetricsManager::LogEventWithParameters(
          "Runs",
          {{"Distance", player->distanceAsDisplayString()},
           {"Coins", std::to_string(gold)},
           {"PowerupDistance", engine::FloatText(player->PowerupDistance())},
           {"ActivePowerupsUsed", std::to_string(player->ActivePowerupsUsed())},
           {"PassivePowerupsUsed", std::to_string(player->PassivePowerupsUsed())},
           {"EndReason", player->ReasonForRunEnd()},
           {"World", std::string(engine::EnumName(generator->CurrentWorld()))},
           {"Character", character}},
          false);
    }
    // 5: the profile banks the coins first, then the distance and the time.
    if (user && player)
      user->RecordRun(WholeMetres(player->distance()), player->gold(), player->PlayTime());
    // 6: the achievements.
    if (engine::Ref<DAchievementManager> achievements = DAchievementManager::Instance())
      achievements->CheckForNewCompletion();
    else
      engine::Log::Error("GameController.EndRun: there is no DAchievementManager", this);
  }
  // 7: the cues.
  if (engine::Ref<AudioManager> audio = AudioManager::Instance())
    audio->CutAllCues();
  else
    engine::Log::Error("GameController.EndRun: there is no AudioManager", this);
}

void GameController::ReturnToMainMenu() {
  // Comes first, so the run is recorded even when there is no UIController. With no run active it
  // only resets things and logs a warning.
  EndRun();
  if (engine::Ref<UIController> ui = UIController::Instance())
    ui->DisplayPanel("MainMenu", true);
  else
    engine::Log::Error("GameController.ReturnToMainMenu: there is no UIController", this);
}

void GameController::ReturnToTrolleyShop() {
  ReturnToShop(StoreOverride::Trolley);
}

void GameController::ReturnToUpgradesShop() {
  ReturnToShop(StoreOverride::Upgrade);
}

void GameController::ReturnToShop(StoreOverride lTab) {
  // The run is over whatever happens next; the failures below concern only which screen is shown.
  EndRun();
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) {
    engine::Log::Error("GameController: there is no UIController to open the shop on", this);
    return;
  }
  engine::Ref<engine::Panel> shop = ui->GetPanel("Shop");
  if (!shop) {
    engine::Log::Error("GameController: the panel \"Shop\" is not registered; showing MainMenu",
                       this);
    // Falls back to the main menu, so the player still gets a screen to go on from.
    ui->DisplayPanel("MainMenu", true);
    return;
  }
  const Hooks& hooks = ServiceHooks();
  CombinedShop* combined = shop->Owner().GetComponent<CombinedShop>();
  // A bound hook takes precedence over the component; with neither, the shop opens on its own
  // default. The cast carries the tab across by number, so both StoreOverride enumerations must
  // keep the same values. The tab is chosen before the shop is activated.
  if (hooks.OverrideDefaultStore)
    hooks.OverrideDefaultStore(shop->Owner(), lTab);
  else if (combined)
    combined->OverrideDefaultStore(static_cast<CombinedShop::StoreOverride>(lTab));
  // Straight on, without the curtain.
  shop->Owner().SetActive(true);
  // Same precedence as for the tab, but applied after activation, so this value is written over
  // one set while the shop was being activated.
  if (hooks.SetShopReturnMenu)
    hooks.SetShopReturnMenu(shop->Owner(), "MainMenu");
  else if (combined)
    combined->OverrideReturnMenu("MainMenu");
}
