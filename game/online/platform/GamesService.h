#pragma once
// The platform games service as this build sees it. No sign-in is ever started here; what the
// game hands over is kept, and every request is answered at once with m_Answer.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GamesService {
 public:
  struct Achievement {
    std::string id;
    double percentCompleted = 0;
  };
  struct ProgressReport {
    std::string id;
    double percent = 0;
  };
  struct ScoreReport {
    std::string board;
    int64_t score = 0;
  };

  void ReportProgress(std::string lId, double lPercent, const std::function<void(bool)>& lDone) {
    m_Reports.push_back({std::move(lId), lPercent});
    if (lDone) lDone(m_Answer);
  }
  void LoadAchievements(const std::function<void(const std::vector<Achievement>&)>& lDone) {
    if (lDone) lDone(m_Achievements);
  }
  void ReportScore(int64_t lScore, std::string lBoard, const std::function<void(bool)>& lDone) {
    m_Scores.push_back({std::move(lBoard), lScore});
    if (lDone) lDone(m_Answer);
  }
  void ShowAchievementsUI() { ++m_AchievementScreens; }
  void ShowLeaderboardUI(std::string lBoard) { m_LeaderboardScreens.push_back(std::move(lBoard)); }

  // What the service answers and holds.
  bool m_Answer = true;
  std::string m_UserName = "Player";
  std::vector<Achievement> m_Achievements;

  // What it was given.
  std::vector<ProgressReport> m_Reports;
  std::vector<ScoreReport> m_Scores;
  int m_AchievementScreens = 0;
  std::vector<std::string> m_LeaderboardScreens;
};
