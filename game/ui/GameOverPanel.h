#pragma once
// The results panel "GameOverPanel": the run's distance and coins, the score sent to the back
// end's leaderboard, double coins for a watched video, the notification registration on its
// third display, and the ways on (replay, the two shops, the main menu, the games service).
//
// The run hands the score over when it ends, which may be before the panel has ever woken, so
// SetScore needs nothing of wake. Every transition runs behind the black curtain in real time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Widget.h"

class GameOverPanel : public engine::Behaviour {
 public:
  static constexpr std::string_view DISPLAYED_COUNT_KEY = "GameOverDisplayCount";
  // The display that registers for notifications.
  static constexpr int NOTIFICATION_DISPLAY = 3;

  void OnEnable() override;
  void Fields(engine::FieldVisitor& v) override;

  // gold: the run's coins as decimal text; meters: the distance as shown; highscore: a new best.
  void SetScore(const std::string& gold, const std::string& meters, bool highscore);

  // Bound in the scene.
  void PressedGameCenter1();
  void PressedGameCenter2();
  void PressedReplay();
  void PressedUpgrades();
  void PressedShop();
  void PressedBack();
  void DoubleCoins();
  // Bound to the end of each scale tween of the coins' chain: the next one plays.
  void PlayNextScaleTween(engine::Tween& tween);

  void _AcheivementRequest(bool lSuccess);
  void _LeaderboardRequest(bool lSuccess);

  // What the last SetScore handed over.
  const std::string& ShownCoins() const { return p_Gold; }
  const std::string& ShownMeters() const { return p_Meters; }
  bool HighScore() const { return m_HighScore; }
  bool HasDoubled() const { return m_HasDoubled; }

  engine::Ref<engine::Label> m_Meters;
  engine::Ref<engine::Label> m_Coins;
  engine::Ref<engine::Tween> m_CoinScale;
  engine::Ref<engine::Label> m_CongratsText;
  engine::Ref<engine::SceneObject> m_HighscoreParticles;
  engine::Ref<engine::Widget> m_DoubleCoinsButton;
  std::string m_DisplayedCountKey{DISPLAYED_COUNT_KEY};

  // How often a score was handed over; a video answered after a later score touches nothing
  // of the later display.
  int m_Scores = 0;

 private:
  void CountDisplay();
  void SubmitScore();
  void SetDoubleCoinsButton(float alpha, bool clickable);
  void InTheDark(std::function<void()> lWork);

  bool m_HasDoubled = false;
  bool m_HighScore = false;
  bool p_AdvertPending = false;
  std::string p_Gold;
  std::string p_Meters;
};
