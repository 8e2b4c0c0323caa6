#pragma once
// The in-run HUD as the player sees it: coins, metres, the battery, the
// power-up buttons, messages and the stop panels. This holds what the run
// tells it, in plain members that the HUD's widgets show; the widgets, the
// panels and the tutorial prompts come with the HUD's own work.

#include <string>
#include <vector>

#include "game/foundation/base/SingletonBehaviour.h"

class GameHUD : public SingletonBehaviour<GameHUD> {
 public:
  static constexpr int GOLD_COST = 200;

  void SetCoins(const std::string& coins) { m_Coins = coins; }
  void SetMeters(const std::string& meters) { m_Meters = meters; }
  void SetBatteryLevel(int percent) { m_BatteryLevel = percent; }
  void SetNumExtraBatteries(int count) { m_ExtraBatteries = count; }
  void SetPowerupStack(int cars, bool hasRocket, bool hasSuperRocket, bool hasCopter);
  void SetRocketBoost(bool enable) { m_RocketBoost = enable; }
  void ShowMessage(const std::string& text, bool goldFont);
  void ClearMessages() { m_Messages.clear(); }
  void ShowToken(int number, bool car);
  void ShowJumpWheelsTimer(float seconds) { m_JumpWheelsTimer = seconds; }
  void HideJumpWHeelsTimer() { m_JumpWheelsTimer = 0; }
  void ShowPitStopPop(int gold);
  void ShowOutOfEnergyPanel(int gold);
  void UpdatePitstopButton() { m_PitstopButtonGreyed = true; }
  void ResetTimer() { m_OpenPanel.clear(); }
  void ShowTiltControls() { m_TiltControlsShown = useOnScreenTilt; }
  void HideTiltControls() { m_TiltControlsShown = false; }
  void TutorialHelmet() { ShowMessage("tutorial_helmet", false); }
  void FlashWhite() { ++m_WhiteFlashes; }
  void ShowTutorialRetry() { ShowMessage("tutorial_again", false); }
  // The save-me offer's close button, also pressed by the run's death: the
  // death sequence starts. Here it only counts the press; the sequence comes
  // with the HUD's own work.
  virtual void DeathCrossPressed(bool playSound);

  bool useOnScreenTilt = false;

  // What the widgets show.
  std::string m_Coins;
  std::string m_Meters;
  int m_BatteryLevel = 0;
  int m_ExtraBatteries = 0;
  int m_Cars = 0;
  bool m_HasRocket = false;
  bool m_HasSuperRocket = false;
  bool m_HasCopter = false;
  bool m_RocketBoost = false;
  float m_JumpWheelsTimer = 0;  // 0: hidden
  bool m_TiltControlsShown = false;
  bool m_PitstopButtonGreyed = false;
  std::string m_OpenPanel;  // "PitStopPanel", "OutOfEnergyPanel" or none
  int m_PanelGold = 0;
  struct Message {
    std::string text;
    bool goldFont = false;
  };
  std::vector<Message> m_Messages;
  std::vector<int> m_Tokens;
  int m_WhiteFlashes = 0;
  int m_DeathCrossPresses = 0;
};
