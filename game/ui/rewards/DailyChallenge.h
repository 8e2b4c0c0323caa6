#pragma once
// The daily challenge panel: the three daily tokens, the five days of the
// streak with their prizes, and a countdown to the next day. The streak
// itself lives in the profile; the panel keeps the day anchor its countdown
// runs to, set by the profile's day check on its first frame and on resume.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/GameEnums.h"
#include "game/ui/FadeableMenu.h"
#include "game/ui/widgets/SmallDisplays.h"

class DailyChallenge : public FadeableMenu<DailyChallenge> {
 public:
  using TokenType = ::TokenType;

  // Seconds of game time between two countdown updates.
  static constexpr float TICK_SECONDS = 0.5f;

  // Binds the profile's calls into this panel and the ladder menu (cleared by every engine).
  static void BindProfileHooks();

  // The day anchor from the profile's day check (which may move the day).
  static void InitDailyCheck();
  static void UnlockKib();
  static void UnlockKab();
  static void UnlockKub();
  static void ResetDaily();

  // "HH:mm:ss" of the span's hours component, minutes and seconds; "00:00:00" below zero.
  static std::string CountdownText(engine::Span lRemaining);
  // The countdown to one day after the anchor, in local time; "00:00:00" without an anchor.
  static std::string RemainingText();

  void OnEnable() override;
  void OnDisable() override;
  void RefreshDisplay();
  engine::Routine _Tick();

  void Fields(engine::FieldVisitor& v) override;

  std::vector<engine::Ref<DailyChallengeDisplay>> m_DailyChallengeTiles;
  engine::Ref<DailyTokenDisplay> m_KibToken;
  engine::Ref<DailyTokenDisplay> m_KabToken;
  engine::Ref<DailyTokenDisplay> m_KubToken;
  engine::Ref<engine::Label> m_TimeLabel;
  engine::Ref<engine::SceneObject> m_DailyGrid;

  // Local wall-clock ticks of the current daily period's start.
  inline static std::optional<int64_t> m_CurrentTimeAnchor;
};
