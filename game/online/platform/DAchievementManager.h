#pragma once
// The game's achievements: each one's progress is a profile counter over its target; progress
// and the best distance are reported to the platform games service while signed in, and only
// logged otherwise.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/online/platform/GamesService.h"

class DAchievementManager : public SingletonBehaviour<DAchievementManager> {
 public:
  using AchievmentCallback = std::function<void(bool)>;

  // One achievement, set in the scene.
  class DAchievement {
   public:
    std::string m_Name;
    std::string m_IosID;
    std::string m_AndroidID;
    std::string m_CounterName;  // profile key
    int32_t m_CounterTarget = 0;
    bool m_ProgressiveDisplay = false;

    const std::string& Name() const { return m_Name; }
    const std::string& ID() const { return m_AndroidID; }
    const std::string& CounterName() const { return m_CounterName; }
    int32_t CounterTarget() const { return m_CounterTarget; }
    bool ProgressiveDisplay() const { return m_ProgressiveDisplay; }

    // The counter over the target; a flag counts 1 when set. 0 before the profile has woken,
    // and 0 with an error line for a target of 0 or below.
    float GetProgress() const;

    void Fields(engine::FieldVisitor& v);
  };

  // Public identifiers of the game's leaderboard at the two platforms' services.
  static constexpr std::string_view GOOGLE_LEADERBOARD_ID = "pelk_leaderboard_distance";
  static constexpr std::string_view GAME_CENTER_LEADERBOARD_ID = "pelk.leaderboard.distance";

  void Awake() override;
  void Fields(engine::FieldVisitor& v) override;

  bool LoggedIn() const { return m_Loggedin; }
  // Starts nothing and never calls the callback.
  void Init(AchievmentCallback lCallback, bool forceAuth);
  void AttemptSocialAuthentication(bool forceAuth);
  void OnAuthCB(bool lResult);

  const DAchievement* GetAchievement(std::string_view lChallenge) const;
  // The named achievement's progress, 0 for a name no definition has.
  float GetProgress(std::string_view lChallenge) const;
  // Every definition for an empty name.
  void CheckForNewCompletion(std::string_view lAcheivement = {});
  void CompleteChallenge(std::string_view lChallenge);
  void CompleteChallenge(std::string_view lChallenge, float lZeroToOneProgress);
  const GamesService::Achievement* GetIAchievement(std::string_view lChallenge) const;

  void ShowAchievements();
  void ShowLeaderboards();
  void PostLeaderboardScore(int64_t lScore);
  std::string GetName() const;

  GamesService& Service() { return m_Service; }

  std::vector<DAchievement> m_Achievements;
  bool m_Loggedin = false;
  std::optional<std::vector<GamesService::Achievement>> m_AchievementList;
  AchievmentCallback m_Callback;
  bool m_CanAttemptAuthentication = false;

 private:
  void CheckOne(const DAchievement& lAchievement);
  void Report(std::string_view lChallenge, double lPercent);
  void OnUnlockAC(bool lResult);
  void OnLoadAC(const std::vector<GamesService::Achievement>& lAchievements);
  static void DebugLog(std::string_view lText);

  GamesService m_Service;
};
