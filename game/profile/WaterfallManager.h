#pragma once
// The video-reward ladder: a prize kind and an amount per step, from the profile's copy, the
// shipped copy on the first start, or a refresh from the back end.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/content/Resources.h"
#include "engine/core/Ref.h"
#include "game/GameEnums.h"
#include "game/profile/store/StoreItems.h"

class WaterfallManager {
 public:
  using WaterfallPrize = ::WaterfallPrize;
  using GetWaterfallResponse = DuskNetClient::PelkCartRally::Waterfall::GetWaterfallResponse;

  static constexpr std::string_view CACHED_WATERFALL_DATA_KEY = "CachedWaterfallData_GetWaterfall";
  // At the root of the resources.
  static constexpr std::string_view PRECACHED_WATERFALL = "PreCached_Waterfall";

  // The profile's copy, else the shipped one, which is then kept in the profile.
  static void LoadCached();
  // Empties the ladder and asks the run controller's netter for a fresh one; without a netter
  // nothing happens.
  static void GetWaterfallRewards();
  static bool WaterfallReady() { return m_WaterfallReady; }

  // None and 0 for an index below 0, at or past the end of its own array, or no ladder.
  static WaterfallPrize GetWaterfallPrizeType(int32_t lIndex);
  static int32_t GetWaterfallPrizeAmount(int32_t lIndex);
  static int32_t GetWaterfallCount();

  // The run controller's scene copy of the shipped ladder; nothing reads it.
  static engine::Ref<engine::TextAsset> PreCachedData;

 private:
  friend struct WaterfallManagerReset;
  static void Take(std::shared_ptr<GetWaterfallResponse> lData);

  static std::shared_ptr<GetWaterfallResponse> m_WaterfallData;
  static bool m_WaterfallReady;
};
