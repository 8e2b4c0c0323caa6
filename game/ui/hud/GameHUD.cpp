/*
 * Runs what the player sees and presses during a run. Setters show distance, coins, energy,
 * power-ups and tokens, while Update advances the timers and feeds the on-screen tilt to the
 * input. Gold and white popup texts and the resume countdown are queues that move on when the end
 * handler of their fade runs. Pausing, save-me and the paid start boost meet in that countdown,
 * whose last text resumes the run. The energy stops share one wait, currentTime, which runs out by
 * itself, is ended by a button or is shortened by time spent away. OnEnable resets the display
 * whenever the HUD is shown.
 */
#include "game/ui/hud/GameHUD.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UICamera.h"
#include "game/GameEnums.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/utils/TextReplace.h"
#include "game/gameplay/generator/Generator.h"
#include "game/gameplay/input/GameInput.h"
#include "game/gameplay/level/LevelData.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/player/TrolleyState.h"
#include "game/online/platform/MetricsManager.h"
#include "game/online/platform/Platform_AndroidTV.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/hud/TutorialPanel.h"

// Before the input, which reads the on-screen tilt the HUD feeds it, and the player.
ENGINE_REGISTER_ORDER(GameHUD, -200);
// These methods are registered by name so that scene objects can call them. One that has no caller
// in the code may still be bound to a button or a tween end.
ENGINE_HANDLER(GameHUD, TiltLeftPressed);
ENGINE_HANDLER(GameHUD, TiltLeftReleased);
ENGINE_HANDLER(GameHUD, TiltRightPressed);
ENGINE_HANDLER(GameHUD, TiltRightReleased);
ENGINE_HANDLER(GameHUD, OnTextFadeEnd);
ENGINE_HANDLER(GameHUD, OnWhiteTextFadeEnd);
ENGINE_HANDLER(GameHUD, OnReadySteadyFadeEnd);
ENGINE_HANDLER(GameHUD, PausePressed);
ENGINE_HANDLER(GameHUD, ContinuePressed);
ENGINE_HANDLER(GameHUD, QuitPressed);
ENGINE_HANDLER(GameHUD, RestartPressed);
ENGINE_HANDLER(GameHUD, DeathCamPressed);
ENGINE_HANDLER(GameHUD, DeathCrossClosePressed);
ENGINE_HANDLER(GameHUD, PitStopRefill);
ENGINE_HANDLER(GameHUD, PitStopGo);
ENGINE_HANDLER(GameHUD, OutOfEnergyRefill);
ENGINE_HANDLER(GameHUD, OutOfEnergyCross);
ENGINE_HANDLER(GameHUD, PressedCar);
ENGINE_HANDLER(GameHUD, PressedSuperRocket);
ENGINE_HANDLER(GameHUD, PressedRocket);
ENGINE_HANDLER(GameHUD, PressedHeli);
ENGINE_HANDLER(GameHUD, WatchVideoRocketPress);

namespace {

constexpr int kBatterySegments = 10;
// Battery levels below this, so 13 and less, count as low: red glow, beep and the second battery
// colour.
constexpr int kLowBattery = 14;
constexpr float kLowBeepSeconds = 0.5f;
constexpr float kStartBoostEnd = 500;
constexpr float kStartBoostBlinkFrom = 400;
constexpr float kRocketBlinkSeconds = 0.2f;
constexpr float kWhiteFlashSeconds = 0.35f;
// The energy at which a stop's wait is over. Each point short of it costs two seconds of waiting.
constexpr float kFullEnergy = 150;
// A wait that is over but whose end has not been handled yet. It must be above zero, because
// RunRefillCountdown ignores a wait of zero and would then leave the old time on the label.
constexpr float kWaitEnded = 0.001f;
constexpr double kTicksPerSecond = 10'000'000.0;

const engine::Color kWhite(1, 1, 1, 1);
const engine::Color kRed(1, 0, 0, 1);

std::string Text(std::string_view key) {
  engine::Ref<LocalisationManager> texts = LocalisationManager::Instance();
  return texts ? texts->GetLocalisation(key) : LocalisationManager::MissingText(key);
}

void PlayCue(AudioCueName cue) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PlayCue(cue, false);
}

void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Looks at the object's own flag and not at its parents, so icon states read the same while the
// whole HUD is hidden.
bool Shown(const engine::Ref<engine::SceneObject>& object) {
  return object && object->ActiveSelf();
}

void SetLabel(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void DisplayPanel(std::string_view name, bool show) {
  if (engine::Ref<UIController> ui = UIController::Instance()) ui->DisplayPanel(name, show);
}

bool PanelIsOpen(std::string_view name) {
  engine::Ref<UIController> ui = UIController::Instance();
  return ui && ui->PanelIsOpen(name);
}

engine::Ref<PlayerController> Player() {
  return PlayerController::Instance();
}

bool InTutorial() {
  engine::Ref<Generator> generator = Generator::Instance();
  return generator && generator->onTutorial();
}

bool Online() {
  engine::Ref<GameController> game = GameController::Instance();
  return game && game->HasInternet();
}

bool ControllerConnected() {
  return !engine::Input::ControllerNames().empty();
}

int StoredGold() {
  engine::Ref<User> user = User::Instance();
  return user ? user->CurrentGold() : 0;
}

bool TrySpendGold(int amount) {
  engine::Ref<User> user = User::Instance();
  return user && user->TrySpendGold(amount);
}

// "0" + whole minutes + ":" + whole seconds, the seconds with a leading "0" below 10.
std::string WaitText(float seconds) {
  // The fraction is dropped: 125.9 becomes 125, which is 2 minutes and 5 seconds, shown as
  // "02:05". The one caller passes only times above zero.
  const int whole = int(seconds);
  const int minutes = whole / 60;
  const int rest = whole % 60;
  return "0" + std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

GameHUD::CutScenes& GameHUD::CutSceneHooks() {
  static CutScenes hooks;
  // The initialiser of this static runs on the first call only, so the reset hook is added once.
  // The hook empties the functions when the engine resets, and callers therefore test a function
  // before calling it.
  static const bool lRegistered = [] {
    engine::Engine::AddResetHook([] { hooks = {}; });
    return true;
  }();
  (void)lRegistered;
  return hooks;
}

// A reference the scene leaves empty is tolerated: the methods below test it first or go through
// Show, Shown and SetLabel, which skip an empty one.
void GameHUD::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_Meters", m_Meters);
  v.Field("m_Coins", m_Coins);
  v.Field("m_RemainingFreeBoostM", m_RemainingFreeBoostM);
  v.Field("m_BatteryTimerLabel", m_BatteryTimerLabel);
  v.Field("m_ExtraBatteryLabel", m_ExtraBatteryLabel);
  v.Field("m_RefillCurrentGoldLabel", m_RefillCurrentGoldLabel);
  v.Field("m_RefillButtonText", m_RefillButtonText);
  v.Field("m_CoinScale", m_CoinScale);
  v.Field("m_WhiteFade", m_WhiteFade);
  v.Field("m_RedCarToken", m_RedCarToken);
  v.Field("m_YellowCarToken", m_YellowCarToken);
  v.Field("m_GreenCarToken", m_GreenCarToken);
  v.Field("m_GreenPelklingToken", m_GreenPelklingToken);
  v.Field("m_RedPelklingToken", m_RedPelklingToken);
  v.Field("m_BluePelklingToken", m_BluePelklingToken);
  v.Field("m_RedTick", m_RedTick);
  v.Field("m_Knocker", m_Knocker);
  v.Field("m_ExtraBattery", m_ExtraBattery);
  v.Field("m_EmergencyRefillButton", m_EmergencyRefillButton);
  v.Field("m_EmergencyRefillBoxCollider", m_EmergencyRefillBoxCollider);
  v.Field("m_HidableElements", m_HidableElements);
  v.Field("m_PitstopRefillButton", m_PitstopRefillButton);
  v.Field("m_PitstopRefillBoxCollider", m_PitstopRefillBoxCollider);
  v.Field("m_PitstopGoButton", m_PitstopGoButton);
  v.Field("m_PitstopGoBoxCollider", m_PitstopGoBoxCollider);
  v.Field("m_BatterySegments", m_BatterySegments);
  v.Field("m_BatteryCols", m_BatteryCols);
  v.Field("m_BatteryGlow", m_BatteryGlow);
  v.Field("m_CarIcons", m_CarIcons);
  v.Field("m_RocketIcon", m_RocketIcon);
  v.Field("m_SuperRocketIcon", m_SuperRocketIcon);
  v.Field("m_HeliIcon", m_HeliIcon);
  v.Field("m_RocketIconIcon", m_RocketIconIcon);
  v.Field("m_SuperRocketIconIcon", m_SuperRocketIconIcon);
  v.Field("m_PopupText", m_PopupText);
  v.Field("m_PopTextAnim", m_PopTextAnim);
  v.Field("m_WhitePopupText", m_WhitePopupText);
  v.Field("m_WhitePopTextAnim", m_WhitePopTextAnim);
  v.Field("m_ReadySteadyText", m_ReadySteadyText);
  v.Field("m_ReadySteadyAnim", m_ReadySteadyAnim);
  v.Field("m_ProgBarGO", m_ProgBarGO);
  v.Field("m_ProgBar", m_ProgBar);
  v.Field("m_StartRocketIcons", m_StartRocketIcons);
  v.Field("m_VideoRocketIcons", m_VideoRocketIcons);
  v.Field("m_DebugLabels", m_DebugLabels);
  v.Field("m_SpeedLabel", m_SpeedLabel);
  v.Field("m_DeltaSpeedLabel", m_DeltaSpeedLabel);
  v.Field("m_SceneModLabel", m_SceneModLabel);
  v.Field("TiltButtons", TiltButtons);
  v.Field("tiltAmtPerUpdate", tiltAmtPerUpdate);
}

// --- Wake, enable and the frame --------------------------------------------------------------

void GameHUD::Awake() {
  SingletonBehaviour::Awake();
  // Keeps the height the first car icon has in the scene, before SetPowerupStack starts moving the
  // icons. It is the height a car icon takes when another power-up is shown with it.
  if (!m_CarIcons.empty() && m_CarIcons[0]) carY = m_CarIcons[0]->GetTransform().LocalPosition().y;

  // The tilt buttons are for devices with no other way to steer: a motion sensor, a controller or
  // a television each rules them out. Update can still switch them off later, but nothing switches
  // them back on.
  useOnScreenTilt = !engine::Input::AccelerometerPresent() && !engine::Input::GyroscopePresent();
  if (engine::UICamera::CurrentScheme() == engine::ControlScheme::Controller ||
      ControllerConnected())
    useOnScreenTilt = false;
  if (engine::Ref<Platform_AndroidTV> tv = Platform_AndroidTV::Instance())
    if (tv->IsAndroidTV()) useOnScreenTilt = false;
  Show(TiltButtons, useOnScreenTilt);

  engine::Ref<GameHUD> self(this);
  Skywisp::AddToggle(
      -1, "Debug Labels", Shown(m_DebugLabels),
      [self](bool lVisible) {
        // The toggle holds a reference that can become empty, so a press after the HUD is
        // destroyed does nothing.
        if (self) self->SetDebugLabelsVisible(lVisible);
      },
      self);
}

void GameHUD::OnEnable() {
  popupTextStack.clear();
  popupWhiteTextStack.clear();
  popupReadySteadyGo.clear();
  SetLabel(m_Meters, "0");
  SetLabel(m_Coins, "0");
  // A countdown frozen when the HUD hid must not finish in this run.
  CancelCountdown();
  SetLabel(m_ReadySteadyText, "");
  p_CountdownResumes = false;
  p_Dying = false;
  Show(m_RedTick, false);
  Show(TiltButtons, useOnScreenTilt);

  // The token icons straight from the profile; the setters would queue the completion
  // messages at every run start.
  engine::Ref<User> user = User::Instance();
  // With no profile the car set is chosen and no token is shown. Each token has one icon in either
  // set: Kib is the red car or the green pelkling, Kub the yellow car or the red pelkling, Kab the
  // green car or the blue pelkling. ShowToken uses the same pairs for 1, 2 and 3.
  const bool car = user ? user->UsingCarIcons() : true;
  const bool kib = user && user->HasCollectedToken(TokenType::Kib);
  const bool kub = user && user->HasCollectedToken(TokenType::Kub);
  const bool kab = user && user->HasCollectedToken(TokenType::Kab);
  Show(m_RedCarToken, car && kib);
  Show(m_GreenPelklingToken, !car && kib);
  Show(m_YellowCarToken, car && kub);
  Show(m_RedPelklingToken, !car && kub);
  Show(m_GreenCarToken, car && kab);
  Show(m_BluePelklingToken, !car && kab);
  // Must follow the icons above, because the tick is worked out from which of them are shown. The
  // argument sets the tick without announcing a set completed earlier.
  CheckTokens(true);

  if (m_BatteryGlow) m_BatteryGlow->SetEnabled(false);

  // The bank is not looked at here; SetRocketBoost makes the same three checks and also asks
  // whether the boost can be paid for.
  if (InTutorial() || !Online() || ControllerConnected()) {
    Show(m_StartRocketIcons, false);
  } else {
    Show(m_StartRocketIcons, true);
    Show(m_VideoRocketIcons, true);
  }

  DisplayPanel("PausePanel", false);
  DisplayPanel("TutorialPanel", true);
  if (m_WhiteFade) m_WhiteFade->Owner().SetActive(false);
}

void GameHUD::Update() {
  const float dt = engine::Time::DeltaTime();

  if (useOnScreenTilt) {
    // A reading other than zero proves there is a working sensor after all, even if none was
    // reported at wake. The buttons go away for good and the HUD stops writing the tilt, leaving
    // it to the input.
    if (engine::Input::Acceleration().x != 0) {
      useOnScreenTilt = false;
      Show(TiltButtons, false);
    } else if (engine::Ref<GameInput> input = GameInput::Instance()) {
      // Sent every frame, zero included, so letting go of a button brings the tilt back to
      // neutral. The HUD's early place in the update order lets the input read it in the same
      // frame.
      input->SetTilt(tiltValue);
    }
  }

  if (engine::UICamera::CurrentScheme() == engine::ControlScheme::Controller &&
      engine::Input::GetControllerButtonDown(1))
    PausePressed();

  RunDebugLabels();
  RunRefillCountdown();

  if (jumpWheelsTime > 0) {
    jumpWheelsTime -= dt;
    // The bar shows the share of time left: 3 seconds of 4 give 0.75. The last frame can take the
    // time below zero, so the value is held at 0.
    if (m_ProgBar && jumpWheelsTotalDuration > 0)
      m_ProgBar->SetValue(std::max(0.0f, jumpWheelsTime / jumpWheelsTotalDuration));
    if (jumpWheelsTime <= 0) Show(m_ProgBarGO, false);
  }

  // Time since the last low-energy beep. SetBatteryLevel compares it with half a second and sets
  // it back to zero.
  energyLowBeepTime += dt;

  UpdateStartBoostIcons();

  if (engine::Input::GetKeyDown(engine::Key::Escape)) {
    // The first press pauses and a second, with the pause panel open, quits to the menu. While the
    // player is dying PausePressed refuses, so the panel stays closed.
    if (PanelIsOpen("PausePanel"))
      QuitPressed();
    else
      PausePressed();
  }
}

void GameHUD::RunDebugLabels() {
  if (!Shown(m_DebugLabels)) return;
  engine::Ref<Generator> generator = Generator::Instance();
  // The scene is dereferenced below for its speed multiplier, so the labels keep their old text
  // until a player, a generator and a current scene all exist.
  if (!Player() || !generator || !generator->CurrentScene()) return;
  SetLabel(m_SpeedLabel, "Speed: " + engine::FloatText(TrolleyState::Speed()));
  SetLabel(m_DeltaSpeedLabel,
           "SpeedDelta: " + engine::FloatText(TrolleyState::Speed() - TrolleyState::PrevSpeed()));
  SetLabel(m_SceneModLabel,
           "SceneMod: " + engine::FloatText(generator->CurrentScene()->m_playerSpeedMultiplier));
}

void GameHUD::RunRefillCountdown() {
  // Zero or less means no wait is running. This also makes the end handling below happen once per
  // wait, since currentTime is left at or under zero.
  if (currentTime <= 0) return;
  currentTime -= engine::Time::DeltaTime();
  if (currentTime > 0) {
    SetLabel(m_BatteryTimerLabel, WaitText(currentTime));
    return;
  }
  SetLabel(m_BatteryTimerLabel, "");
  engine::Ref<PlayerController> player = Player();
  // The open panel decides what the end of a wait means. The buttons that end a wait early close
  // their panel first, so for them neither branch runs and only the label is cleared.
  if (PanelIsOpen("OutOfEnergyPanel")) {
    if (player) player->ShowFullyRestedAnim();
    // From here the button costs nothing: OutOfEnergyRefill charges only while currentTime is
    // above zero. That is why it is made usable even for a player who could not pay.
    SetLabel(m_RefillButtonText, Text("go_button"));
    for (const auto& element : m_HidableElements) Show(element, false);
    if (m_EmergencyRefillButton) m_EmergencyRefillButton->SetColor(kWhite);
    if (m_EmergencyRefillBoxCollider) m_EmergencyRefillBoxCollider->SetEnabled(true);
  } else if (PanelIsOpen("PitStopPanel")) {
    if (player) player->ShowFullyRestedAnim();
  }
}

void GameHUD::UpdateStartBoostIcons() {
  engine::Ref<PlayerController> player = Player();
  if (!player) return;
  const float distance = player->distance();
  // The start boost is offered for the first 500 metres. Up to 400 its icons are steady, between
  // 400 and 500 they blink as a warning, and from 500 the offer is hidden.
  if (distance >= kStartBoostEnd) {
    Show(m_StartRocketIcons, false);
    return;
  }
  if (distance <= kStartBoostBlinkFrom) return;
  rocketFlashTimer += engine::Time::DeltaTime();
  if (rocketFlashTimer <= kRocketBlinkSeconds) return;
  // Only the inner picture blinks. The outer icon stays active because it is what tells which
  // boost is in the stack, and the larger boost is tested first, as in SetPowerupStack.
  if (Shown(m_SuperRocketIcon))
    Show(m_SuperRocketIconIcon, !Shown(m_SuperRocketIconIcon));
  else if (Shown(m_RocketIcon))
    Show(m_RocketIconIcon, !Shown(m_RocketIconIcon));
  rocketFlashTimer = 0;
  // Blinking may stop in its dark half. SetRocketBoost and OnEnable switch the inner icons on
  // again whenever they offer the boost.
  if (Shown(m_StartRocketIcons)) Show(m_VideoRocketIcons, !Shown(m_VideoRocketIcons));
}

void GameHUD::SetDebugLabelsVisible(bool lVisible) {
  Show(m_DebugLabels, lVisible);
}

// --- Display operations ----------------------------------------------------------------------

void GameHUD::SetMeters(const std::string& numMeters) {
  SetLabel(m_Meters, numMeters);
}

void GameHUD::SetCoins(const std::string& numCoins) {
  SetLabel(m_Coins, numCoins);
  if (m_CoinScale) {
    // Rewinding first makes a coin picked up during the bounce start it afresh instead of letting
    // the old one run out.
    m_CoinScale->ResetToBeginning();
    m_CoinScale->SetEnabled(true);
  }
}

void GameHUD::SetBoostMeters(const std::string& remainingMeters) {
  SetLabel(m_RemainingFreeBoostM, remainingMeters);
}

void GameHUD::SetBatteryLevel(int level) {
  // The first colour is the normal one and the second the low one. With an empty list the segments
  // are white, and with a single colour low energy keeps that colour.
  engine::Color colour = m_BatteryCols.empty() ? kWhite : m_BatteryCols[0];
  if (level < kLowBattery) {
    if (m_BatteryGlow) {
      m_BatteryGlow->SetColor(kRed);
      m_BatteryGlow->SetEnabled(true);
    }
    // The setter may be called far more often than a beep should sound, so the cue is held to one
    // per half second.
    if (energyLowBeepTime >= kLowBeepSeconds) {
      PlayCue(AudioCueName::energy_low);
      energyLowBeepTime = 0;
    }
    if (m_BatteryCols.size() > 1) colour = m_BatteryCols[1];
  } else if (m_BatteryGlow) {
    m_BatteryGlow->SetColor(kWhite);
    m_BatteryGlow->SetEnabled(false);
  }

  // Energy has no upper bound while the trolley stands, and never shows more than full.
  const int shown = std::clamp(level, 0, 100);
  // Each segment stands for ten points. A level of 87 fills segments 0 to 7, draws segment 8 at
  // 0.7 opacity and clears segment 9. At 100 all ten are full and no segment is partial.
  const int n = shown / 10;
  // A scene with fewer than ten segments is drawn as far as it goes, without reading past the end
  // of the list.
  const int segments = std::min<int>(kBatterySegments, int(m_BatterySegments.size()));
  for (int i = 0; i < segments; ++i) {
    const engine::Ref<engine::Widget>& segment = m_BatterySegments[size_t(i)];
    if (!segment) continue;
    if (i < n)
      segment->SetColor(colour);
    else if (i == n)
      segment->SetColor({colour.r, colour.g, colour.b, float(shown % 10) / 10});
    else
      segment->SetColor({0, 0, 0, 0});
  }
}

void GameHUD::SetNumExtraBatteries(int num) {
  SetLabel(m_ExtraBatteryLabel, num == 0 ? "" : std::to_string(num));
  Show(m_ExtraBattery, num != 0);
}

void GameHUD::SetPowerupStack(int carNum, bool hasRocket, bool hasSuperRocket, bool hasHeli) {
  for (size_t i = 0; i < m_CarIcons.size(); ++i) {
    if (!m_CarIcons[i]) continue;
    // Cars are numbered from 1 while the list starts at 0, so carNum 2 shows the second icon and 0
    // shows none.
    const bool shown = int(i) + 1 == carNum;
    m_CarIcons[i]->Owner().SetActive(shown);
    if (!shown) continue;
    engine::Transform& icon = m_CarIcons[i]->GetTransform();
    engine::Vector3 at = icon.LocalPosition();
    if (m_RocketIcon) {
      const engine::Vector3 rocket = m_RocketIcon->GetTransform().LocalPosition();
      at.x = rocket.x;
      // The car icon shares the rocket's column. With another power-up present it goes to its own
      // height; alone it moves into the rocket's place, so no gap is left.
      at.y = (hasRocket || hasSuperRocket || hasHeli) ? carY : rocket.y;
    }
    icon.SetLocalPosition(at);
    // The icon was moved by hand, so its anchors are updated to the new position.
    m_CarIcons[i]->UpdateAnchors();
  }
  // One boost icon is shown at most: the super rocket wins over the rocket, and the rocket over
  // the helicopter. The inner pictures are switched on again because blinking may have left them
  // off.
  if (hasSuperRocket) {
    Show(m_SuperRocketIcon, true);
    Show(m_SuperRocketIconIcon, true);
    Show(m_RocketIcon, false);
    Show(m_HeliIcon, false);
  } else if (hasRocket) {
    Show(m_RocketIcon, true);
    Show(m_RocketIconIcon, true);
    Show(m_SuperRocketIcon, false);
    Show(m_HeliIcon, false);
  } else {
    Show(m_RocketIcon, false);
    Show(m_SuperRocketIcon, false);
    Show(m_HeliIcon, hasHeli);
  }
}

void GameHUD::SetRocketBoost(bool enable) {
  if (InTutorial() || !Online() || ControllerConnected()) enable = false;
  // Only banked gold counts, because WatchVideoRocketPress takes the price from the bank and not
  // from the coins of the current run.
  const bool offered = enable && StoredGold() >= GOLD_COST;
  Show(m_StartRocketIcons, offered);
  Show(m_VideoRocketIcons, true);
  SetLabel(m_RemainingFreeBoostM, offered ? "500" : "0");
}

void GameHUD::ShowToken(int num, bool car) {
  switch (num) {
    case 1:
      car ? SetRedCarToken(true) : SetGreenPelklingToken(true);
      break;
    case 2:
      car ? SetYellowCarToken(true) : SetRedPelklingToken(true);
      break;
    case 3:
      car ? SetGreenCarToken(true) : SetBluePelklingToken(true);
      break;
    // Any other number changes nothing and announces nothing.
    default:
      break;
  }
}

void GameHUD::SetToken(engine::Ref<engine::SceneObject>& token, bool visible) {
  Show(token, visible);
  // Checking after every change means the token that completes a set is the one that sets off the
  // messages.
  CheckTokens(false);
}

void GameHUD::SetRedCarToken(bool visible) {
  SetToken(m_RedCarToken, visible);
}
void GameHUD::SetYellowCarToken(bool visible) {
  SetToken(m_YellowCarToken, visible);
}
void GameHUD::SetGreenCarToken(bool visible) {
  SetToken(m_GreenCarToken, visible);
}
void GameHUD::SetGreenPelklingToken(bool visible) {
  SetToken(m_GreenPelklingToken, visible);
}
void GameHUD::SetRedPelklingToken(bool visible) {
  SetToken(m_RedPelklingToken, visible);
}
void GameHUD::SetBluePelklingToken(bool visible) {
  SetToken(m_BluePelklingToken, visible);
}

void GameHUD::CheckTokens(bool startup) {
  const bool characters =
      Shown(m_GreenPelklingToken) && Shown(m_RedPelklingToken) && Shown(m_BluePelklingToken);
  const bool cars = Shown(m_RedCarToken) && Shown(m_YellowCarToken) && Shown(m_GreenCarToken);
  const bool all = characters || cars;
  // The tick doubles as the memory that the set was announced. Without this test, every later
  // token change would queue the four messages again.
  if (all && !Shown(m_RedTick) && !startup) {
    ShowMessage(Text("daily_challenge_congratulations"), true);
    ShowMessage(Text("daily_challenge_completed"), true);
    engine::Ref<User> user = User::Instance();
    // The index counts from 0 and the text keys from 1, so index 0 reads "daily_challenge_prize1".
    // With no profile the first day's prize is named.
    const int day = (user ? user->CurrentDailyIndex() : 0) + 1;
    std::string prize = Text("daily_challenge_coins_for_you");
    ReplaceAll(prize, "%s", Text("daily_challenge_prize" + std::to_string(day)));
    ShowMessage(prize, true);
    ShowMessage(Text("daily_challenge_try_again_tomorrow"), true);
  }
  // Comes last because the test above needs the tick's old state. It also removes the tick when a
  // set is no longer complete.
  Show(m_RedTick, all);
}

void GameHUD::ShowMessage(const std::string& text, bool goldFont) {
  // The two fonts take turns, so a white text waits while a gold one is fading and the other way
  // round. A waiting text goes into the queue of its own font.
  const bool busy = (m_PopTextAnim && m_PopTextAnim->Enabled()) ||
                    (m_WhitePopTextAnim && m_WhitePopTextAnim->Enabled());
  if (busy) {
    (goldFont ? popupTextStack : popupWhiteTextStack).push_back(text);
    return;
  }
  SetLabel(goldFont ? m_PopupText : m_WhitePopupText, text);
  if (const engine::Ref<engine::Tween>& anim = goldFont ? m_PopTextAnim : m_WhitePopTextAnim)
    anim->SetEnabled(true);
}

// Shows the text at once and drops what was waiting in the same font. The other font is left
// alone: its queue is kept and a text it is showing carries on.
void GameHUD::ShowMessageInterrupt(const std::string& text, bool goldFont) {
  (goldFont ? popupTextStack : popupWhiteTextStack).clear();
  const engine::Ref<engine::Tween>& anim = goldFont ? m_PopTextAnim : m_WhitePopTextAnim;
  if (anim) anim->ResetToBeginning();
  SetLabel(goldFont ? m_PopupText : m_WhitePopupText, text);
  if (anim) {
    anim->SetEnabled(true);
    anim->PlayForward();
  }
}

void GameHUD::ClearMessages() {
  popupTextStack.clear();
  popupWhiteTextStack.clear();
}

void GameHUD::OnTextEnd(bool goldFont) {
  const engine::Ref<engine::Tween>& anim = goldFont ? m_PopTextAnim : m_WhitePopTextAnim;
  if (anim) {
    // The animation has to be disabled before the next text is shown, or ShowMessage would find it
    // busy and put that text back in the queue.
    anim->SetEnabled(false);
    anim->ResetToBeginning();
  }
  SetLabel(goldFont ? m_PopupText : m_WhitePopupText, "");
  std::deque<std::string>& same = goldFont ? popupTextStack : popupWhiteTextStack;
  std::deque<std::string>& other = goldFont ? popupWhiteTextStack : popupTextStack;
  // Waiting texts of the font that just ended go first; the other font gets its turn when there
  // are none. With gold A and B and white C waiting after a gold text, the order is A, B, C.
  if (!same.empty()) {
    std::string next = std::move(same.front());
    same.pop_front();
    ShowMessage(next, goldFont);
  } else if (!other.empty()) {
    std::string next = std::move(other.front());
    other.pop_front();
    ShowMessage(next, !goldFont);
  }
}

void GameHUD::OnTextFadeEnd() {
  OnTextEnd(true);
}
void GameHUD::OnWhiteTextFadeEnd() {
  OnTextEnd(false);
}

void GameHUD::FlashWhite() {
  if (!m_WhiteFade) return;
  // A flash during a flash starts again at full white. While the HUD is inactive none is started.
  StopRoutine("_FlashWhite");
  if (IsActiveAndEnabled()) StartRoutine("_FlashWhite", _FlashWhite());
}

engine::Routine GameHUD::_FlashWhite() {
  engine::Ref<engine::Widget> fade = m_WhiteFade;
  fade->Owner().SetActive(true);
  fade->SetColor(kWhite);
  float elapsed = 0;
  while (elapsed < kWhiteFlashSeconds) {
    co_await engine::NextFrame{};
    // The widget may have been destroyed while the routine was waiting, so the reference is tested
    // again after every frame.
    if (!fade) co_return;
    // Unscaled time lets the flash fade even when the game's time scale is zero. After 0.07 of the
    // 0.35 seconds the opacity is 0.8.
    elapsed += engine::Time::UnscaledDeltaTime();
    fade->SetAlpha(std::max(0.0f, 1 - elapsed / kWhiteFlashSeconds));
  }
  fade->Owner().SetActive(false);
}

void GameHUD::ShowJumpWheelsTimer(float duration) {
  Show(m_ProgBarGO, true);
  jumpWheelsTotalDuration = duration;
  jumpWheelsTime = duration;
  if (m_ProgBar) m_ProgBar->SetValue(1);
}

void GameHUD::HideJumpWHeelsTimer() {
  Show(m_ProgBarGO, false);
  // Zero keeps the timer step in Update from running, so the bar stays at the value set below.
  jumpWheelsTime = 0;
  jumpWheelsTotalDuration = 0;
  if (m_ProgBar) m_ProgBar->SetValue(0);
}

void GameHUD::ResetTimer() {
  // Drops the wait without treating it as finished: at zero RunRefillCountdown returns at once, so
  // no rested animation plays and no button changes.
  currentTime = 0;
  SetLabel(m_BatteryTimerLabel, "");
}

void GameHUD::ShowTiltControls() {
  // Does nothing visible on devices that steer by sensor or controller, so callers need not check
  // which kind is in use.
  Show(TiltButtons, useOnScreenTilt);
}
void GameHUD::HideTiltControls() {
  Show(TiltButtons, false);
}

void GameHUD::TiltLeftPressed() {
  // Left is negative and right positive. The value is held until the release handler sets it to
  // zero, and Update passes it on each frame in between.
  tiltValue = -tiltAmtPerUpdate;
  engine::Log::Info("LEFTPRESSED " + engine::FloatText(tiltValue));
}
void GameHUD::TiltLeftReleased() {
  tiltValue = 0;
  engine::Log::Info("LEFTRELEASED " + engine::FloatText(tiltValue));
}
void GameHUD::TiltRightPressed() {
  tiltValue = tiltAmtPerUpdate;
  engine::Log::Info("RIGHTPRESSED " + engine::FloatText(tiltValue));
}
void GameHUD::TiltRightReleased() {
  tiltValue = 0;
  engine::Log::Info("RIGHTReleased " + engine::FloatText(tiltValue));
}

// --- Tutorial prompts ------------------------------------------------------------------------

namespace {

// Empty when the UI root, the panel or its component is absent. The prompts then still show their
// text and just leave out the arrow or tilt picture.
engine::Ref<TutorialPanel> Tutorial() {
  engine::Ref<UIController> ui = UIController::Instance();
  engine::Ref<engine::Panel> panel = ui ? ui->GetPanel("TutorialPanel") : nullptr;
  return panel ? panel->GetComponent<TutorialPanel>() : nullptr;
}

}  // namespace

void GameHUD::ShowTutorialMessage(const char* key) {
  // A prompt belongs to what the player is doing now, so it replaces the current white text and
  // clears the white queue instead of waiting its turn.
  ShowMessageInterrupt(Text(key), false);
}

void GameHUD::ShowSwipeLeft() {
  ShowTutorialMessage("tutorial_swipe1");
  ShowSwipeLeftIcon();
}
void GameHUD::ShowSwipeRight() {
  ShowTutorialMessage("tutorial_swipe1");
  ShowSwipeRightIcon();
}
void GameHUD::ShowSwipeToPitstop() {
  // The text is its own, but the arrow is the one for an ordinary swipe to the right.
  ShowTutorialMessage("pitstop_tutorial");
  ShowSwipeRightIcon();
}
void GameHUD::ShowSwipeSuccess() {
  ShowTutorialMessage("tutorial_swipe2");
}
void GameHUD::ShowJump() {
  ShowTutorialMessage("tutorial_jump1");
  ShowSwipeUpIcon();
}
void GameHUD::ShowJumpSuccess() {
  ShowTutorialMessage("tutorial_jump2");
}
void GameHUD::ShowDuck() {
  ShowTutorialMessage("tutorial_duck1");
}
void GameHUD::ShowDuckSuccess() {
  ShowTutorialMessage("tutorial_duck2");
}
void GameHUD::ShowTiltIntro() {
  ShowTutorialMessage("tutorial_rotate1");
}
void GameHUD::ShowTiltLeft() {
  ShowTutorialMessage("tutorial_rotate2");
  if (auto panel = Tutorial()) panel->TiltLeft();
}
void GameHUD::ShowTiltRight() {
  ShowTutorialMessage("tutorial_rotate3");
  if (auto panel = Tutorial()) panel->TiltRight();
}
void GameHUD::ShowTiltSuccess() {
  ShowTutorialMessage("tutorial_rotate4");
  // The tilt picture stays up until it is told to go, so a success and a retry both take it down.
  HideTilt();
}
void GameHUD::ShowRam1() {
  ShowTutorialMessage("tutorial_ram1");
}
void GameHUD::ShowRam2() {
  ShowTutorialMessage("tutorial_ram2");
}
void GameHUD::ShowRam3() {
  ShowTutorialMessage("tutorial_ram3");
}
void GameHUD::ShowRam4() {
  ShowTutorialMessage("tutorial_ram4");
}
void GameHUD::ShowCollectGold1() {
  ShowTutorialMessage("tutorial_gold1");
}
void GameHUD::ShowCollectGold2() {
  ShowTutorialMessage("tutorial_gold2");
}
void GameHUD::TutorialHelmet() {
  ShowTutorialMessage("tutorial_helmet");
}
void GameHUD::ShowTutorialRetry() {
  ShowTutorialMessage("tutorial_again");
  HideTilt();
}
void GameHUD::ShowSwipeLeftIcon() {
  if (auto panel = Tutorial()) panel->ShowArrow(TutorialPanel::Arrow::Left);
}
void GameHUD::ShowSwipeRightIcon() {
  if (auto panel = Tutorial()) panel->ShowArrow(TutorialPanel::Arrow::Right);
}
void GameHUD::ShowSwipeDownIcon() {
  if (auto panel = Tutorial()) panel->ShowArrow(TutorialPanel::Arrow::Down);
}
void GameHUD::ShowSwipeUpIcon() {
  if (auto panel = Tutorial()) panel->ShowArrow(TutorialPanel::Arrow::Up);
}
void GameHUD::ShowNeutralTilt() {
  if (auto panel = Tutorial()) panel->TiltNeutral();
}
void GameHUD::HideTilt() {
  if (auto panel = Tutorial()) panel->HideTilt();
}

// --- Pause and the countdown -----------------------------------------------------------------

void GameHUD::CancelCountdown() {
  popupReadySteadyGo.clear();
  if (m_ReadySteadyAnim) {
    m_ReadySteadyAnim->ResetToBeginning();
    m_ReadySteadyAnim->SetEnabled(false);
  }
}

void GameHUD::PausePressed() {
  // A dying player cannot pause, and neither can one who is being offered the save-me, since the
  // panel for that is already open.
  if (p_Dying || PanelIsOpen("LifeRestoredPanel")) return;
  DisplayPanel("PausePanel", true);
  if (engine::Ref<GameController> game = GameController::Instance()) game->PauseRun();
  PlayCue(AudioCueName::menu_select);
  // Pausing can interrupt a resume countdown. If its texts kept running, the last one would resume
  // the run behind the pause panel.
  CancelCountdown();
  p_CountdownResumes = false;
}

void GameHUD::StartCountdown() {
  const std::string countdown = Text("resume_game_countdown");
  // The first text is shown at once and its running animation makes the other three queue up.
  // OnReadySteadyFadeEnd then brings them out one by one.
  ShowReadySteadyMessage(countdown + " 3");
  ShowReadySteadyMessage(countdown + " 2");
  ShowReadySteadyMessage(countdown + " 1");
  ShowReadySteadyMessage(Text("resume_game_countdown_done"));
  PlayCue(AudioCueName::resume_game_countdown_get_ready);
  // Marks these texts as leading back into the run. Other texts use the same label and must not
  // resume anything when they end.
  p_CountdownResumes = true;
}

void GameHUD::ContinuePressed() {
  DisplayPanel("PausePanel", false);
  PlayCue(AudioCueName::menu_select);
  // The run stays paused here; it is resumed when the last countdown text has faded.
  StartCountdown();
}

void GameHUD::ShowReadySteadyMessage(const std::string& text) {
  if (m_ReadySteadyAnim && m_ReadySteadyAnim->Enabled()) {
    popupReadySteadyGo.push_back(text);
    return;
  }
  SetLabel(m_ReadySteadyText, text);
  if (m_ReadySteadyAnim) m_ReadySteadyAnim->SetEnabled(true);
}

void GameHUD::OnReadySteadyFadeEnd() {
  if (m_ReadySteadyAnim) {
    // Must come before the next text is shown, for the same reason as in OnTextEnd: an enabled
    // animation would send it back to the queue.
    m_ReadySteadyAnim->SetEnabled(false);
    m_ReadySteadyAnim->ResetToBeginning();
  }
  SetLabel(m_ReadySteadyText, "");
  if (!popupReadySteadyGo.empty()) {
    std::string next = std::move(popupReadySteadyGo.front());
    popupReadySteadyGo.pop_front();
    ShowReadySteadyMessage(next);
    // The cue depends on what is still waiting. Texts "2" and "1" leave something behind them and
    // get the ready cue; the last one empties the queue and gets the go cue.
    PlayCue(popupReadySteadyGo.empty() ? AudioCueName::resume_game_countdown_go
                                       : AudioCueName::resume_game_countdown_get_ready);
    return;
  }
  // Only a countdown back into the run resumes it (not the cannot-afford text of a failed
  // save-me, whose death sequence is starting).
  if (!p_CountdownResumes) return;
  p_CountdownResumes = false;
  if (engine::Ref<GameController> game = GameController::Instance()) game->Resume();
  // The boost was paid for in WatchVideoRocketPress and is used only once the run moves again.
  // Pausing during the countdown leaves this flag set, so the boost comes with the next resume.
  if (awardBoostOnResume) {
    if (engine::Ref<PlayerController> player = Player())
      player->UsePowerup(PlayerController::Inventory::StartRocket, true);
    Show(m_StartRocketIcons, false);
    awardBoostOnResume = false;
  }
}

void GameHUD::QuitPressed() {
  PlayCue(AudioCueName::menu_select);
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) return;
  // The panels change while the screen is black and the curtain is lifted afterwards. The fade
  // ignores the time scale, so it completes even when a paused run has stopped the clock.
  ui->TriggerFadeIn(UIAction(
                        [] {
                          // The singletons are looked up again inside the callback, because it
                          // runs after the fade and they may be gone by then.
                          for (const char* panel : {"GameHUD", "PausePanel", "LifeRestoredPanel",
                                                    "OutOfEnergyPanel", "PitStopPanel"})
                            DisplayPanel(panel, false);
                          if (engine::Ref<GameController> game = GameController::Instance())
                            game->ReturnToMainMenu();
                          if (engine::Ref<UIController> root = UIController::Instance())
                            root->TriggerFadeOut(nullptr, true);
                        },
                        ui),
                    true);
}

void GameHUD::RestartPressed() {
  PlayCue(AudioCueName::menu_select);
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) return;
  engine::Ref<GameHUD> self(this);
  ui->TriggerFadeIn(UIAction(
                        [self] {
                          for (const char* panel : {"PausePanel", "LifeRestoredPanel",
                                                    "OutOfEnergyPanel", "PitStopPanel"})
                            DisplayPanel(panel, false);
                          if (engine::Ref<GameController> game = GameController::Instance()) {
                            // The old run is ended before the new one begins. Unlike quitting,
                            // this leaves the HUD panel out of the list being hidden.
                            game->EndRun();
                            game->StartRun();
                          }
                          if (engine::Ref<UIController> root = UIController::Instance())
                            root->TriggerFadeOut(nullptr, true);
                          // The knock scene needs the HUD to be alive, an object to play on and a
                          // hook that has been set. If one is lacking, the run starts without it.
                          if (self && self->m_Knocker && CutSceneHooks().PlayKnockIntro)
                            CutSceneHooks().PlayKnockIntro(*self->m_Knocker);
                        },
                        self),
                    true);
}

// --- Save-me and death -----------------------------------------------------------------------

void GameHUD::DeathCamPressed() {
  PlayCue(AudioCueName::menu_select);
  MetricsManager::LogEvent("Save Me Pressed", false, true);
  MetricsManager::LogGoogleEvent("Save Me", "Pressed", 1);
  // The price comes from the bank alone. If it cannot be paid, the save-me turns into the ordinary
  // death sequence with the refusal shown as its text.
  if (!TrySpendGold(GOLD_COST)) {
    ShowReadySteadyMessage(Text("menu_store_cannot_afford_title"));
    engine::Time::SetTimeScale(1);
    DeathCrossPressed(true);
    return;
  }
  DisplayPanel("LifeRestoredPanel", false);
  // A paid save-me returns through the same countdown as a pause, so the run resumes when the last
  // text ends.
  StartCountdown();
  if (engine::Ref<PlayerController> player = Player()) {
    player->usedSaveMe(true);
    player->ReasonForRunEnd("None");
  }
}

void GameHUD::DeathCrossPressed(bool playSound) {
  if (playSound) PlayCue(AudioCueName::menu_select);
  // From here pausing and the paid boost are refused, until OnEnable clears the flag the next time
  // the HUD is shown.
  p_Dying = true;
  // A countdown text may still be fading, such as the refusal from DeathCamPressed. Clearing this
  // keeps its end from resuming the run in the middle of the death sequence.
  p_CountdownResumes = false;
  engine::Time::SetTimeScale(1);
  engine::Ref<UIController> ui = UIController::Instance();
  if (!ui) return;
  ui->TriggerFadeIn(UIAction(
                        [] {
                          // Set again because the fade takes time and the scale may have been
                          // changed while it ran.
                          engine::Time::SetTimeScale(1);
                          if (engine::Ref<AudioManager> audio = AudioManager::Instance()) {
                            // Sounds are cut before the death scene is started, so whatever the
                            // scene plays itself is not cut with them.
                            audio->CutAllCues();
                            audio->FadeMusic();
                          }
                          if (engine::Ref<Generator> generator = Generator::Instance())
                            generator->StopGenerator();
                          DisplayPanel("LifeRestoredPanel", false);
                          DisplayPanel("GameHUD", false);
                          DisplayPanel("DeathAnimPanel", true);
                          if (CutSceneHooks().PlayDeathScene) CutSceneHooks().PlayDeathScene();
                          if (engine::Ref<UIController> root = UIController::Instance())
                            root->TriggerFadeOut(nullptr, true);
                        },
                        ui),
                    true);
}

void GameHUD::DisplayDeathPopup(bool visible) {
  // While this panel is open, PausePressed does nothing.
  DisplayPanel("LifeRestoredPanel", visible);
}

// --- Refills ---------------------------------------------------------------------------------

void GameHUD::SetStopButton(const engine::Ref<engine::Widget>& button,
                            const engine::Ref<engine::BoxCollider>& collider, bool usable) {
  // An unusable button is drawn at half opacity and stays visible. Turning its collider off is
  // what stops it from being pressed.
  if (button) button->SetAlpha(usable ? 1.0f : 0.5f);
  if (collider) collider->SetEnabled(usable);
}

void GameHUD::ShowPitStopPop(int currentGold) {
  DisplayPanel("PitStopPanel", true);
  SetStopButton(m_PitstopRefillButton, m_PitstopRefillBoxCollider, currentGold >= GOLD_COST);
  engine::Ref<PlayerController> player = Player();
  // Two seconds for each missing point: energy 100 gives (150 - 100) * 2 = 100 seconds, shown as
  // "01:40", and empty gives 300. At 150 or more the result is not above zero and no countdown
  // runs.
  currentTime = (kFullEnergy - (player ? player->CurrentEnergy() : 0)) * 2;
  if (m_BatteryGlow) {
    m_BatteryGlow->SetEnabled(true);
    m_BatteryGlow->SetColor(kWhite);
  }
}

void GameHUD::ShowOutOfEnergyPanel(int currentGold) {
  DisplayPanel("OutOfEnergyPanel", true);
  SetLabel(m_RefillCurrentGoldLabel, std::to_string(currentGold));
  SetStopButton(m_EmergencyRefillButton, m_EmergencyRefillBoxCollider, currentGold >= GOLD_COST);
  SetLabel(m_RefillButtonText, Text("buyenergy2_button"));
  // These elements belong to the paid state of the panel. They may have been hidden by the end of
  // an earlier wait, so they are brought back each time the panel opens.
  for (const auto& element : m_HidableElements) Show(element, true);
  engine::Ref<PlayerController> player = Player();
  currentTime = (kFullEnergy - (player ? player->CurrentEnergy() : 0)) * 2;
  if (m_BatteryGlow) {
    m_BatteryGlow->SetEnabled(true);
    m_BatteryGlow->SetColor(kWhite);
  }
}

void GameHUD::UpdatePitstopButton() {
  // Closes off the refill whatever the player holds. ShowPitStopPop works it out again from the
  // gold it is given.
  SetStopButton(m_PitstopRefillButton, m_PitstopRefillBoxCollider, false);
}

void GameHUD::HideStopPanel(const char* panel) {
  DisplayPanel(panel, false);
  // The glow was turned on when the stop began. The wait itself is not touched here, so callers
  // deal with currentTime themselves.
  if (m_BatteryGlow) m_BatteryGlow->SetEnabled(false);
}

bool GameHUD::PayRefill() {
  engine::Ref<PlayerController> player = Player();
  if (!player) return false;
  // Coins of the run and of the bank count together. The sum is made in 64 bits so that two large
  // balances cannot overflow, and nothing is taken unless it covers the cost.
  if (int64_t(player->gold()) + StoredGold() < GOLD_COST) {
    engine::Log::Warning("GameHUD: the refill costs " + std::to_string(GOLD_COST) +
                             " coins, and the run and the bank hold fewer",
                         this);
    return false;
  }
  // The run is asked for the coins first, and the amount TakeGold returns is then spent from the
  // bank.
  TrySpendGold(player->TakeGold(GOLD_COST));
  return true;
}

void GameHUD::PitStopRefill() {
  if (!PayRefill()) {
    // A refused payment leaves the panel open and the wait running, so the player can still wait
    // or go on without a refill.
    SetStopButton(m_PitstopRefillButton, m_PitstopRefillBoxCollider, false);
    return;
  }
  HideStopPanel("PitStopPanel");
  // The panel is closed by now, so the next frames only clear the timer label and play no rested
  // animation.
  currentTime = kWaitEnded;
  if (engine::Ref<PlayerController> player = Player()) {
    player->EnergyToMax();
    player->LeavePitStop();
  }
  PlayCue(AudioCueName::menu_select);
  MetricsManager::LogEvent("Pitstop Energy Refill", false, true);
}

void GameHUD::PitStopGo() {
  HideStopPanel("PitStopPanel");
  currentTime = kWaitEnded;
  // Leaves with the energy the player has at this moment; nothing is charged and nothing is added.
  if (engine::Ref<PlayerController> player = Player()) player->LeavePitStop();
  PlayCue(AudioCueName::menu_select);
}

void GameHUD::OutOfEnergyRefill() {
  engine::Ref<PlayerController> player = Player();
  // One button with two meanings. During the wait it sells a refill, and after the wait it is the
  // free go button.
  if (currentTime > 0) {
    if (!PayRefill()) {
      SetStopButton(m_EmergencyRefillButton, m_EmergencyRefillBoxCollider, false);
      return;
    }
    HideStopPanel("OutOfEnergyPanel");
    currentTime = kWaitEnded;
    if (player) player->GiveEnergy(kEmergencyRefillEnergy);
    MetricsManager::LogEvent("Emergency Energy Refill", false, true);
    MetricsManager::LogGoogleEvent("Emergency Refill", "Purchased", 1);
  } else {
    HideStopPanel("OutOfEnergyPanel");
  }
  // Reached after a paid refill and after a finished wait alike. A refused payment has returned
  // above, so the trolley stays where it is.
  if (player) player->SpeedUpAndMove();
  PlayCue(AudioCueName::menu_select);
}

void GameHUD::OutOfEnergyCross() {
  PlayCue(AudioCueName::menu_select);
  HideStopPanel("OutOfEnergyPanel");
  // Ends the wait with the panel already closed, so its end cannot re-enable the refill button of
  // a player who gave up.
  currentTime = kWaitEnded;
  if (engine::Ref<PlayerController> player = Player()) player->Die(DeathType::energy, true);
}

// --- Power-ups and the start boost -----------------------------------------------------------

namespace {

void UsePowerup(PlayerController::Inventory item) {
  // The false marks an ordinary press from the stack; the boost bought before a resume passes
  // true. The click sounds even if there is no player.
  if (engine::Ref<PlayerController> player = Player()) player->UsePowerup(item, false);
  PlayCue(AudioCueName::menu_select);
}

}  // namespace

void GameHUD::PressedRocket() {
  UsePowerup(PlayerController::Inventory::StartRocket);
}
void GameHUD::PressedSuperRocket() {
  UsePowerup(PlayerController::Inventory::SuperStartRocket);
}
void GameHUD::PressedCar() {
  UsePowerup(PlayerController::Inventory::MCTroll);
}
void GameHUD::PressedHeli() {
  UsePowerup(PlayerController::Inventory::Trollcopter);
}

void GameHUD::WatchVideoRocketPress() {
  if (p_Dying) return;
  engine::Ref<PlayerController> player = Player();
  // Tested before anything is paused or paid. The state is checked for existence first because its
  // flag is read through it.
  if (!player || !player->currentState() || !player->currentState()->canUsePowerup || InTutorial())
    return;
  PlayCue(AudioCueName::menu_select);
  if (engine::Ref<GameController> game = GameController::Instance()) game->PauseRun();
  CancelCountdown();
  // The pause panel is opened before paying, so a player who lacks the gold is left in a normal
  // pause and can continue from there.
  PausePressed();
  if (!TrySpendGold(GOLD_COST)) return;
  awardBoostOnResume = true;
  Show(m_StartRocketIcons, false);
  Show(m_VideoRocketIcons, false);
  // Closes the panel just opened and starts the countdown. The boost flag set above is acted on
  // when that countdown ends.
  ContinuePressed();
}

// --- The application going away --------------------------------------------------------------

void GameHUD::OnApplicationPause(bool paused) {
  Skywisp::Log(std::string("paused status: ") + (paused ? "True" : "False"));
  // Time away matters only at an energy stop. Elsewhere the stamp is cleared so that an old one
  // cannot be used on a later return.
  if (!PanelIsOpen("OutOfEnergyPanel") && !PanelIsOpen("PitStopPanel")) {
    p_AwayAtTicks = 0;
    return;
  }
  const int64_t now = GetEngine().GetClock().UtcNowTicks();
  if (paused) {
    p_AwayAtTicks = now;
    return;
  }
  // Zero means no departure was recorded, for example when the first call is already a return.
  // Counting from zero would credit an enormous time.
  if (p_AwayAtTicks == 0) return;
  // A clock set back while the application was away would give a negative time, which is raised to
  // 0. A difference of 250,000,000 ticks is 25 seconds.
  const float elapsed = float(std::max<double>(0, double(now - p_AwayAtTicks) / kTicksPerSecond));
  p_AwayAtTicks = 0;
  if (engine::Ref<PlayerController> player = Player()) player->RegenEnergy(elapsed);
  // The absence counts towards the wait as if the player had watched it: 60 seconds left and 25
  // away leave 35.
  currentTime -= elapsed;
  // A wait that ran out during the absence is left just above zero, so the next frames finish it
  // in RunRefillCountdown and unlock the go button there.
  if (currentTime <= 0) currentTime = kWaitEnded;
  Skywisp::Log("passed time: " + engine::FloatText(elapsed));
}
