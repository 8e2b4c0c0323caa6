#include "game/ui/rewards/DailyChallenge.h"

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"
#include "game/ui/UIController.h"
#include "game/ui/rewards/WaterfallMenu.h"
#include "game/ui/shop/ShopCommon.h"

ENGINE_REGISTER(DailyChallenge);
ENGINE_HANDLER(DailyChallenge, BackPressed);

namespace {

const bool kResetRegistered = [] {
  engine::Engine::AddResetHook([] { DailyChallenge::m_CurrentTimeAnchor.reset(); });
  return true;
}();

std::string TwoDigits(int lValue) {
  return (lValue <= 9 ? "0" : "") + std::to_string(lValue);
}

engine::Ref<DailyChallenge> OpenPanel() {
  engine::Ref<UIController> lUI = UIController::Instance();
  if (!lUI) return {};
  engine::Ref<engine::Panel> lPanel = lUI->GetPanel("DailyChallenge");
  return lPanel ? lPanel->Owner().GetComponent<DailyChallenge>() : nullptr;
}

void Collect(TokenType lToken) {
  if (engine::Ref<User> lUser = User::Instance())
    lUser->CollectDailyToken(lToken);
  else
    engine::Log::Error("DailyChallenge: there is no profile to collect a token in");
}

}  // namespace

void DailyChallenge::Fields(engine::FieldVisitor& v) {
  v.Field("m_DailyChallengeTiles", m_DailyChallengeTiles);
  v.Field("m_KibToken", m_KibToken);
  v.Field("m_KabToken", m_KabToken);
  v.Field("m_KubToken", m_KubToken);
  v.Field("m_TimeLabel", m_TimeLabel);
  v.Field("m_DailyGrid", m_DailyGrid);
}

void DailyChallenge::BindProfileHooks() {
  (void)kResetRegistered;
  User::Hooks& lHooks = User::InterfaceHooks();
  lHooks.InitDailyCheck = &DailyChallenge::InitDailyCheck;
  lHooks.IsDailyChallengeOpen = [] {
    engine::Ref<UIController> lUI = UIController::Instance();
    return lUI && lUI->PanelIsOpen("DailyChallenge");
  };
  lHooks.RefreshDisplay = [] {
    if (engine::Ref<DailyChallenge> lPanel = OpenPanel())
      lPanel->RefreshDisplay();
    else
      engine::Log::Error("DailyChallenge: the panel \"DailyChallenge\" has no daily challenge");
  };
  lHooks.ResetWaterfallProgress = &WaterfallMenu::ResetWaterfallProgress;
}

void DailyChallenge::InitDailyCheck() {
  engine::Ref<User> lUser = User::Instance();
  if (!lUser) {
    engine::Log::Error("DailyChallenge.InitDailyCheck: there is no profile");
    return;
  }
  const int64_t lAnswer = lUser->GetCurrentDailyStartPoint();
  const int64_t lNow = engine::Engine::Current().GetClock().LocalNowTicks();
  if (engine::AddDays(engine::DateOf(lAnswer), 1) < lNow) {
    // The check moved the day: count down from the start it stored, not the one it answered.
    // Asking again changes nothing, since the stored start is now current.
    m_CurrentTimeAnchor = engine::DateOf(lUser->GetCurrentDailyStartPoint());
  } else {
    m_CurrentTimeAnchor = lAnswer;
  }
}

void DailyChallenge::UnlockKib() {
  Collect(TokenType::Kib);
}
void DailyChallenge::UnlockKab() {
  Collect(TokenType::Kab);
}
void DailyChallenge::UnlockKub() {
  Collect(TokenType::Kub);
}

void DailyChallenge::ResetDaily() {
  if (engine::Ref<User> lUser = User::Instance()) lUser->ResetDaily(true);
}

std::string DailyChallenge::CountdownText(engine::Span lRemaining) {
  if (lRemaining.Ticks() < 0) return "00:00:00";
  return TwoDigits(lRemaining.Hours()) + ":" + TwoDigits(lRemaining.Minutes()) + ":" +
         TwoDigits(lRemaining.Seconds());
}

std::string DailyChallenge::RemainingText() {
  if (!m_CurrentTimeAnchor) return "00:00:00";
  const int64_t lNow = engine::Engine::Current().GetClock().LocalNowTicks();
  return CountdownText(engine::Span(engine::AddDays(*m_CurrentTimeAnchor, 1) - lNow));
}

void DailyChallenge::OnEnable() {
  RefreshDisplay();
}

void DailyChallenge::OnDisable() {
  StopRoutine("_Tick");
}

void DailyChallenge::RefreshDisplay() {
  engine::Ref<User> lUser = User::Instance();
  auto lToken = [&](const engine::Ref<DailyTokenDisplay>& lDisplay, TokenType lType) {
    if (lDisplay) lDisplay->SetDisplay(lType, lUser && lUser->HasCollectedToken(lType));
  };
  lToken(m_KibToken, TokenType::Kib);
  lToken(m_KabToken, TokenType::Kab);
  lToken(m_KubToken, TokenType::Kub);
  for (size_t i = 0; i < m_DailyChallengeTiles.size(); ++i) {
    if (!m_DailyChallengeTiles[i]) continue;
    const std::string lDay = std::to_string(i + 1);
    m_DailyChallengeTiles[i]->SetDisplay(shop::Text("daily_challenge_day" + lDay),
                                         shop::Text("daily_challenge_prize" + lDay),
                                         lUser && lUser->DidCompleteDaily(static_cast<int32_t>(i)));
  }
  StopRoutine("_Tick");
  StartRoutine("_Tick", _Tick());
}

engine::Routine DailyChallenge::_Tick() {
  while (true) {
    if (m_TimeLabel) m_TimeLabel->SetText(RemainingText());
    co_await engine::Seconds(TICK_SECONDS);
  }
}
