#pragma once
// The in-run HUD, the panel "GameHUD" shown for the whole of a run. The run pushes what the
// player sees into it (distance, coins, the ten-segment battery, spare batteries, the
// power-up stack, the jump-wheels bar, daily tokens, pop-up messages, the tutorial prompts),
// and its buttons and keys stop the run and let it go on or end: the pause panel with its
// countdown, quit, restart, the save-me offer, the two energy refills with their free wait,
// the power-up buttons, the paid start boost and the step into the death sequence.
//
// Every widget reference is optional: an absent one is skipped. The countdown back into the
// run is the only thing that resumes a paused run; from the death step until the next run
// start the HUD is dying and the pause keys, the pause button and the boost do nothing.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/Widget.h"
#include "game/foundation/base/SingletonBehaviour.h"

class GameHUD : public SingletonBehaviour<GameHUD> {
 public:
  static constexpr int GOLD_COST = 200;
  // Energy that a paid emergency refill gives.
  static constexpr float kEmergencyRefillEnergy = 37.5f;

  // The cut-scenes the HUD starts: the knock intro on a restart and the death scene in the
  // black of the death step. Class-wide, cleared by every engine; an empty one is skipped.
  struct CutScenes {
    // KnockCallbacks.PlayAnim on the HUD's knock object.
    std::function<void(engine::SceneObject& knocker)> PlayKnockIntro;
    // DeathSceneController.Play.
    std::function<void()> PlayDeathScene;
  };
  static CutScenes& CutSceneHooks();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void Fields(engine::FieldVisitor& v) override;

  // Display operations the run calls.
  void SetMeters(const std::string& numMeters);
  void SetCoins(const std::string& numCoins);
  void SetBoostMeters(const std::string& remainingMeters);
  void SetBatteryLevel(int level);
  void SetNumExtraBatteries(int num);
  void SetPowerupStack(int carNum, bool hasRocket, bool hasSuperRocket, bool hasHeli);
  void SetRocketBoost(bool enable);
  void ShowToken(int num, bool car);
  void SetRedCarToken(bool visible);
  void SetYellowCarToken(bool visible);
  void SetGreenCarToken(bool visible);
  void SetGreenPelklingToken(bool visible);
  void SetRedPelklingToken(bool visible);
  void SetBluePelklingToken(bool visible);
  void ShowMessage(const std::string& text, bool goldFont);
  void ShowMessageInterrupt(const std::string& text, bool goldFont);
  void ClearMessages();
  // Virtual so that tests can count the flashes and the death step.
  virtual void FlashWhite();
  void ShowJumpWheelsTimer(float duration);
  void HideJumpWHeelsTimer();
  void ResetTimer();
  void ShowTiltControls();
  void HideTiltControls();

  // Tutorial prompts.
  void ShowSwipeLeft();
  void ShowSwipeRight();
  void ShowSwipeToPitstop();
  void ShowSwipeSuccess();
  void ShowJump();
  void ShowJumpSuccess();
  void ShowDuck();
  void ShowDuckSuccess();
  void ShowTiltIntro();
  void ShowTiltLeft();
  void ShowTiltRight();
  void ShowTiltSuccess();
  void ShowRam1();
  void ShowRam2();
  void ShowRam3();
  void ShowRam4();
  void ShowCollectGold1();
  void ShowCollectGold2();
  void TutorialHelmet();
  void ShowTutorialRetry();
  void ShowSwipeLeftIcon();
  void ShowSwipeRightIcon();
  void ShowSwipeDownIcon();
  void ShowSwipeUpIcon();
  void ShowNeutralTilt();
  void HideTilt();

  // Handlers bound in the scene.
  void TiltLeftPressed();
  void TiltLeftReleased();
  void TiltRightPressed();
  void TiltRightReleased();
  void OnTextFadeEnd();
  void OnWhiteTextFadeEnd();
  void SetDebugLabelsVisible(bool lVisible);

  // Interruptions.
  void PausePressed();
  void ContinuePressed();
  void ShowReadySteadyMessage(const std::string& text);
  void OnReadySteadyFadeEnd();
  void QuitPressed();
  void RestartPressed();
  void DeathCamPressed();
  virtual void DeathCrossPressed(bool playSound);
  // The save-me offer's close button: DeathCrossPressed with its sound.
  void DeathCrossClosePressed() { DeathCrossPressed(true); }
  void DisplayDeathPopup(bool visible);
  void ShowPitStopPop(int currentGold);
  void ShowOutOfEnergyPanel(int currentGold);
  void UpdatePitstopButton();
  void PitStopRefill();
  void PitStopGo();
  void OutOfEnergyRefill();
  void OutOfEnergyCross();
  void PressedCar();
  void PressedSuperRocket();
  void PressedRocket();
  void PressedHeli();
  void WatchVideoRocketPress();

  // The pop-up queues: gold, white and the countdown's, oldest first.
  const std::deque<std::string>& PopupTextStack() const { return popupTextStack; }
  const std::deque<std::string>& PopupWhiteTextStack() const { return popupWhiteTextStack; }
  const std::deque<std::string>& PopupReadySteadyGo() const { return popupReadySteadyGo; }

  bool useOnScreenTilt = false;
  float tiltAmtPerUpdate = 0.05f;

  // Labels.
  engine::Ref<engine::Label> m_Meters;
  engine::Ref<engine::Label> m_Coins;
  engine::Ref<engine::Label> m_RemainingFreeBoostM;
  engine::Ref<engine::Label> m_BatteryTimerLabel;
  engine::Ref<engine::Label> m_ExtraBatteryLabel;
  engine::Ref<engine::Label> m_RefillCurrentGoldLabel;
  engine::Ref<engine::Label> m_RefillButtonText;
  engine::Ref<engine::Tween> m_CoinScale;
  engine::Ref<engine::Widget> m_WhiteFade;
  // Daily tokens.
  engine::Ref<engine::SceneObject> m_RedCarToken;
  engine::Ref<engine::SceneObject> m_YellowCarToken;
  engine::Ref<engine::SceneObject> m_GreenCarToken;
  engine::Ref<engine::SceneObject> m_GreenPelklingToken;
  engine::Ref<engine::SceneObject> m_RedPelklingToken;
  engine::Ref<engine::SceneObject> m_BluePelklingToken;
  engine::Ref<engine::SceneObject> m_RedTick;
  // The knock intro's object, started on a restart.
  engine::Ref<engine::SceneObject> m_Knocker;
  engine::Ref<engine::SceneObject> m_ExtraBattery;
  // Refill panels.
  engine::Ref<engine::Widget> m_EmergencyRefillButton;
  engine::Ref<engine::BoxCollider> m_EmergencyRefillBoxCollider;
  std::vector<engine::Ref<engine::SceneObject>> m_HidableElements;
  engine::Ref<engine::Widget> m_PitstopRefillButton;
  engine::Ref<engine::BoxCollider> m_PitstopRefillBoxCollider;
  engine::Ref<engine::Widget> m_PitstopGoButton;
  engine::Ref<engine::BoxCollider> m_PitstopGoBoxCollider;
  // Battery: segment 0 the lowest; colours [0] normal, [1] low.
  std::vector<engine::Ref<engine::Widget>> m_BatterySegments;
  std::vector<engine::Color> m_BatteryCols;
  engine::Ref<engine::Widget> m_BatteryGlow;
  // Power-up stack: car icons for car numbers 1 to 5.
  std::vector<engine::Ref<engine::Widget>> m_CarIcons;
  engine::Ref<engine::SceneObject> m_RocketIcon;
  engine::Ref<engine::SceneObject> m_SuperRocketIcon;
  engine::Ref<engine::SceneObject> m_HeliIcon;
  engine::Ref<engine::SceneObject> m_RocketIconIcon;
  engine::Ref<engine::SceneObject> m_SuperRocketIconIcon;
  // Pop-up texts; a tween switched on means its text is showing.
  engine::Ref<engine::Label> m_PopupText;
  engine::Ref<engine::Tween> m_PopTextAnim;
  engine::Ref<engine::Label> m_WhitePopupText;
  engine::Ref<engine::Tween> m_WhitePopTextAnim;
  engine::Ref<engine::Label> m_ReadySteadyText;
  engine::Ref<engine::Tween> m_ReadySteadyAnim;
  // Jump wheels.
  engine::Ref<engine::SceneObject> m_ProgBarGO;
  engine::Ref<engine::ProgressBar> m_ProgBar;
  // Start boost.
  engine::Ref<engine::SceneObject> m_StartRocketIcons;
  engine::Ref<engine::SceneObject> m_VideoRocketIcons;
  // Debug labels.
  engine::Ref<engine::SceneObject> m_DebugLabels;
  engine::Ref<engine::Label> m_SpeedLabel;
  engine::Ref<engine::Label> m_DeltaSpeedLabel;
  engine::Ref<engine::Label> m_SceneModLabel;
  engine::Ref<engine::SceneObject> TiltButtons;

 private:
  void UpdateStartBoostIcons();
  void RunPauseKeys();
  void RunRefillCountdown();
  void RunDebugLabels();
  void CheckTokens(bool startup);
  void SetToken(engine::Ref<engine::SceneObject>& token, bool visible);
  void ShowTutorialMessage(const char* key);
  void StartCountdown();
  void CancelCountdown();
  void OnTextEnd(bool goldFont);
  void SetStopButton(const engine::Ref<engine::Widget>& button,
                     const engine::Ref<engine::BoxCollider>& collider, bool usable);
  void HideStopPanel(const char* panel);
  // The refill's price, all or nothing: the run's coins first, the stored gold for the rest.
  bool PayRefill();
  engine::Routine _FlashWhite();

  float currentTime = 0;
  float energyLowBeepTime = 0;
  float carY = 0;
  float jumpWheelsTime = 0;
  float jumpWheelsTotalDuration = 0;
  float rocketFlashTimer = 0;
  std::deque<std::string> popupTextStack;
  std::deque<std::string> popupWhiteTextStack;
  std::deque<std::string> popupReadySteadyGo;
  // UTC ticks taken when the game went away during a refill wait; 0 when none.
  int64_t p_AwayAtTicks = 0;
  bool awardBoostOnResume = false;
  float tiltValue = 0;
  // A countdown that ends resumes the run only when it was started to do so.
  bool p_CountdownResumes = false;
  bool p_Dying = false;
};
