#pragma once
// The video-reward ladder: one row per step of the server-fed ladder. The
// player watches one rewarded video per step and gets that step's prize; the
// progress starts again at every daily reset.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/GameEnums.h"
#include "game/online/adverts/PelkAdverts.h"
#include "game/ui/lists/ListItems.h"
#include "game/ui/shop/PurchaseMenuBase.h"

class WaterfallMenu : public PurchaseMenuBase<WaterfallMenu> {
 public:
  using WaterfallPrize = ::WaterfallPrize;

  static constexpr std::string_view WATERFALL_INDEX_KEY = "WaterfallIndex";

  // Stores 0 under "WaterfallIndex".
  static void ResetWaterfallProgress();

  void Awake() override;
  void InitMenu() override;
  // Stops the build; the gold label keeps refreshing.
  void OnDisable() override;

  engine::Routine _DelayedInit();
  // A row's play button: shows a video for the current step, whichever row was pressed.
  void PlayButtonPressed(WaterfallListItem& lItem);
  void VideoCallback(AdvertDisplayResult lResult);

  void Fields(engine::FieldVisitor& v) override;

  int32_t m_CurrentIndex = 0;
  std::vector<engine::Ref<WaterfallListItem>> m_WaterfallItems;
  engine::Ref<engine::SceneObject> m_LoadingIndicator;

 private:
  void GrantStep(int32_t lIndex);
};
