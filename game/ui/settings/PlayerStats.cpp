/*
 * Fills a grid with rows of a caption and a value taken from the profile. OnEnable empties the
 * grid, adds the rows in the order of its calls, lays the grid out and resets the scroll view;
 * OnDisable resets the scroll view again. The rows are copies of one template, and a missing
 * profile or template is logged and leaves the grid without rows.
 */
#include "game/ui/settings/PlayerStats.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "game/GameEnums.h"
#include "game/foundation/base/Generic.h"
#include "game/profile/User.h"
#include "game/ui/shop/ShopCommon.h"
#include "game/ui/widgets/SmallDisplays.h"

ENGINE_REGISTER(PlayerStats);
ENGINE_HANDLER(PlayerStats, BackPressed);

void PlayerStats::Fields(engine::FieldVisitor& v) {
  v.Field("m_StatsLabelTemplate", m_StatsLabelTemplate);
  v.Field("m_LabelGrid", m_LabelGrid);
  v.Field("m_ScrollView", m_ScrollView);
}

std::string PlayerStats::PlayTimeText(int32_t lSeconds) {
  // Each smaller unit is what the larger one leaves over: 3725 seconds give 62 minutes and 1 hour,
  // then 62 - 60 = 2 and 3725 - 3720 = 5, so the text is "01:02:05". 360000 seconds give
  // "100:00:00".
  const int64_t lMinutes = lSeconds / 60;
  const int64_t lHours = lMinutes / 60;
  return engine::Format("{0:00}:{1:00}:{2:00}", lHours, lMinutes - 60 * lHours,
                        int64_t(lSeconds) - 60 * lMinutes);
}

void PlayerStats::OnEnable() {
  if (!m_LabelGrid) {
    engine::Log::Error("PlayerStats: no label grid", this);
    return;
  }
  // The rows of the previous display go first, or each opening would add another set to them.
  Generic::DestroyChildren(engine::Ref<engine::Transform>(&m_LabelGrid->Owner().GetTransform()));
  if (engine::Ref<User> lUser = User::Instance()) {
    auto lText = [](int32_t lValue) { return std::to_string(lValue); };
    CreateStatLabelFor("LongestRun", "longest_run_distance", lText(lUser->FurthestDistance()));
    CreateStatLabelFor("TotalDistance", "distance_total", lText(lUser->DistanceTotal()));
    CreateStatLabelFor("CoinsCollected", "coins_collected", lText(lUser->TotalGoldCollected()));
    CreateStatLabelFor("TokensCollected", "tokens_collected",
                       lText(lUser->TotalPelkTokensCollected()));
    CreateStatLabelFor("RocketsCollected", "rockets_collected", lText(lUser->RocketsCollected()));
    CreateStatLabelFor("WheelPrizes", "prizes_won", lText(lUser->WheelOfFortunePrizeTotal()));
    CreateStatLabelFor(
        "TrolleyCount", "trolleys_owned",
        std::to_string(lUser->GetTrolleyUnlockList(User::TROLLEY_BODY_UNLOCKS).size()));
    CreateStatLabelFor("TimePlayed", "time_spent", PlayTimeText(lUser->PlayTime()));
    CreateStatLabelFor("DeathTotal", "deaths", lText(lUser->GetTotalDeaths()));
    CreateStatLabelFor("DeathTrain", "death_by_train",
                       lText(lUser->GetDeathsOfType(DeathType::train)));
    CreateStatLabelFor("DeathWall", "death_by_wall_hits",
                       lText(lUser->GetDeathsOfType(DeathType::wall)));
    CreateStatLabelFor("DeathDynamite", "death_by_dynamite",
                       lText(lUser->GetDeathsOfType(DeathType::dynomite)));
    CreateStatLabelFor("DeathObstacle", "death_by_obstacles",
                       lText(lUser->GetDeathsOfType(DeathType::obstacle)));
    CreateStatLabelFor("OutOfEnergy", "out_of_energy_count",
                       lText(lUser->TotalTimeRunOutOfEnergry()));
  } else {
    engine::Log::Error("PlayerStats: no profile to show", this);
  }
  // Runs once the last row has been added, since an earlier layout would miss the later rows. The
  // scroll view is reset after it, when the content has its new extent.
  m_LabelGrid->Reposition();
  ResetScrollView();
}

void PlayerStats::OnDisable() {
  ResetScrollView();
}

void PlayerStats::ResetScrollView() {
  // A scroll view not set in the scene is looked up among the grid's parents and kept, so later
  // calls skip the search.
  if (!m_ScrollView && m_LabelGrid)
    m_ScrollView = m_LabelGrid->Owner().GetComponentInParent<engine::ScrollView>(true);
  if (m_ScrollView)
    m_ScrollView->ResetPosition();
  else
    engine::Log::Error("PlayerStats: no scroll view around the label grid", this);
}

// Needs m_LabelGrid, which is used here without a test; OnEnable returns before its first call
// when the grid is missing.
void PlayerStats::CreateStatLabelFor(const std::string& lObjName, const std::string& lLabel,
                                     const std::string& lValue) {
  if (!m_StatsLabelTemplate) {
    engine::Log::Error("PlayerStats: no label template", this);
    return;
  }
  engine::SceneObject* lRow =
      engine::Instantiate(*m_StatsLabelTemplate, &m_LabelGrid->Owner().GetTransform());
  if (!lRow) return;
  lRow->SetName(lObjName);
  // The copy gets unit scale and is switched on, so neither the template's own scale nor its being
  // kept inactive carries over to the row.
  lRow->GetTransform().SetLocalScale({1, 1, 1});
  lRow->SetActive(true);
  if (LabelPair* lPair = lRow->GetComponent<LabelPair>())
    lPair->Init(shop::Text(lLabel), lValue);
  else
    engine::Log::Error("PlayerStats: the label template has no LabelPair", this);
}
