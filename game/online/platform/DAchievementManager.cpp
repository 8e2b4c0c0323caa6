/*
 * Works out achievement progress from counters in the user's profile and reports it to the games
 * service. A check runs from CheckForNewCompletion through CheckOne and CompleteChallenge to
 * Report, which sends nothing until OnAuthCB has recorded a successful login. Achievements are
 * found by their configured name, and Report swaps that name for the Android id. The service's own
 * list is kept separately once it has loaded.
 */
#include "game/online/platform/DAchievementManager.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/profile/User.h"

ENGINE_REGISTER(DAchievementManager);

namespace {

std::string_view TrueFalse(bool value) {
  return value ? "True" : "False";
}

}  // namespace

float DAchievementManager::DAchievement::GetProgress() const {
  engine::Ref<User> user = User::Instance();
  if (!user) return 0;
  // A target of 0 would make the division below meaningless, so it is logged and counts as no
  // progress.
  if (m_CounterTarget <= 0) {
    engine::Log::Error("[Achievment] " + m_Name + " has no counter target above 0; progress 0.");
    return 0;
  }
  float counter = 0;
  if (!user->GetSetting(m_CounterName, counter)) return 0;
  // A counter of 0 may belong to an on/off setting, so the same name is read again as a bool. A
  // set flag counts as 1: with a target of 1 that is complete, with a target of 4 it is 0.25.
  if (counter == 0) {
    bool flag = false;
    user->GetSetting(m_CounterName, flag);
    if (flag) counter = 1;
  }
  return counter / float(m_CounterTarget);
}

void DAchievementManager::DAchievement::Fields(engine::FieldVisitor& v) {
  v.Field("m_Name", m_Name);
  v.Field("m_IosID", m_IosID);
  v.Field("m_AndroidID", m_AndroidID);
  v.Field("m_CounterName", m_CounterName);
  v.Field("m_CounterTarget", m_CounterTarget);
  v.Field("m_ProgressiveDisplay", m_ProgressiveDisplay);
}

void DAchievementManager::Awake() {
  m_CanAttemptAuthentication = true;
  SingletonBehaviour::Awake();
}

void DAchievementManager::Fields(engine::FieldVisitor& v) {
  SingletonBehaviour::Fields(v);
  v.Field("m_Achievements", m_Achievements);
}

void DAchievementManager::Init(AchievmentCallback /*lCallback*/, bool /*forceAuth*/) {}

void DAchievementManager::AttemptSocialAuthentication(bool /*forceAuth*/) {
  engine::Log::Info("[TEPMAV] DAchievementManager AttemptSocialAuthentication - " +
                    std::string(TrueFalse(m_CanAttemptAuthentication)));
}

void DAchievementManager::OnAuthCB(bool lResult) {
  engine::Log::Info("[TEPMAV] DAchievementManager OnAuthCB - " + std::string(TrueFalse(lResult)));
  m_Loggedin = lResult;
  if (lResult) {
    // The lambda holds a plain this, so the manager must still exist when the service answers.
    m_Service.LoadAchievements(
        [this](const std::vector<GamesService::Achievement>& lList) { OnLoadAC(lList); });
  } else if (GetEngine().Service<engine::Application>().InternetReachability() !=
             engine::Reachability::None) {
    // A failed login clears the flag only while a network is reachable; a failure offline leaves
    // it as it was.
    m_CanAttemptAuthentication = false;
  }
  if (m_Callback) {
    // The callback is taken out and the member cleared before the call, so it runs once and may
    // set a new callback without that being wiped afterwards. The move alone need not leave the
    // member empty.
    AchievmentCallback callback = std::move(m_Callback);
    m_Callback = nullptr;
    callback(lResult);
  }
  if (engine::Ref<User> user = User::Instance()) user->SetSetting("GooglePlay", true);
  engine::Log::Info(engine::Format("Got Login Response: {0}", {lResult}));
}

const DAchievementManager::DAchievement* DAchievementManager::GetAchievement(
    std::string_view lChallenge) const {
  for (const DAchievement& achievement : m_Achievements) {
    // The result points into m_Achievements and is valid only while that vector is unchanged. If
    // two entries share a name, the first is found.
    if (achievement.m_Name == lChallenge) return &achievement;
  }
  return nullptr;
}

float DAchievementManager::GetProgress(std::string_view lChallenge) const {
  const DAchievement* achievement = GetAchievement(lChallenge);
  return achievement ? achievement->GetProgress() : 0;
}

void DAchievementManager::CheckForNewCompletion(std::string_view lAcheivement) {
  for (const DAchievement& achievement : m_Achievements) {
    // An empty name selects every achievement.
    if (lAcheivement.empty() || achievement.m_Name == lAcheivement) CheckOne(achievement);
  }
}

void DAchievementManager::CheckOne(const DAchievement& lAchievement) {
  const float progress = lAchievement.GetProgress();
  engine::Log::Info(
      engine::Format("Checking for completion of achievement: {0}, calculated progress = {1}",
                     {lAchievement.m_Name, progress}));
  // A progressive achievement reports each value, so 3 of 4 goes out as 0.75. The others report
  // only from 1 upwards, and then exactly 1.0 even if the counter has passed its target.
  if (lAchievement.m_ProgressiveDisplay) {
    CompleteChallenge(lAchievement.m_Name, progress);
  } else if (progress >= 1) {
    CompleteChallenge(lAchievement.m_Name, 1.0f);
  }
}

void DAchievementManager::CompleteChallenge(std::string_view lChallenge) {
  DebugLog("CompleteChallenge " + std::string(lChallenge));
  Report(lChallenge, 100.0);
}

void DAchievementManager::CompleteChallenge(std::string_view lChallenge, float lZeroToOneProgress) {
  engine::Log::Info(engine::Format(
      "Logged in ({0}) Complete challenge called for challenge: {1} with progress: {2}",
      {m_Loggedin, lChallenge, lZeroToOneProgress}));
  // The service is given a percentage: 0.75 becomes 75.0.
  Report(lChallenge, double(lZeroToOneProgress) * 100.0);
}

void DAchievementManager::Report(std::string_view lChallenge, double lPercent) {
  // Calls made before login are dropped, not queued; a later check works the progress out again
  // from the profile.
  if (!m_Loggedin || lChallenge.empty()) return;
  const DAchievement* achievement = GetAchievement(lChallenge);
  if (!achievement) return;
  m_Service.ReportProgress(achievement->m_AndroidID, lPercent,
                           [this](bool lResult) { OnUnlockAC(lResult); });
}

const GamesService::Achievement* DAchievementManager::GetIAchievement(
    std::string_view lChallenge) const {
  // The list is nothing until OnLoadAC has run. The text is compared with the service's id here,
  // not with m_Name as in GetAchievement.
  if (!m_AchievementList) return nullptr;
  for (const GamesService::Achievement& achievement : *m_AchievementList) {
    if (achievement.id == lChallenge) return &achievement;
  }
  return nullptr;
}

void DAchievementManager::ShowAchievements() {
  if (!m_Loggedin) return;
  // Current progress is sent before the service is asked to open its screen.
  CheckForNewCompletion();
  m_Service.ShowAchievementsUI();
}

void DAchievementManager::ShowLeaderboards() {
  if (m_Loggedin) m_Service.ShowLeaderboardUI(std::string(GOOGLE_LEADERBOARD_ID));
}

void DAchievementManager::PostLeaderboardScore(int64_t lScore) {
  if (!m_Loggedin) return;
  m_Service.ReportScore(lScore, std::string(GOOGLE_LEADERBOARD_ID), [](bool lResult) {
    engine::Log::Warning("Score Post Success? " + std::string(TrueFalse(lResult)));
  });
}

std::string DAchievementManager::GetName() const {
  return m_Loggedin ? m_Service.m_UserName : "Guest";
}

void DAchievementManager::OnUnlockAC(bool lResult) {
  DebugLog(engine::Format("OnUnlockAC {0}", {lResult}));
}

void DAchievementManager::OnLoadAC(const std::vector<GamesService::Achievement>& lAchievements) {
  // A new load replaces the whole list, so a pointer obtained earlier from GetIAchievement must
  // not be kept across it.
  m_AchievementList = lAchievements;
  engine::Log::Info(engine::Format("Loaded Achievements: {0}", {lAchievements.size()}));
}

void DAchievementManager::DebugLog(std::string_view lText) {
  Skywisp::Log("[Achievment]" + std::string(lText));
}
