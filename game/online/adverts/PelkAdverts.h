#pragma once
// The game's side of the advert system: makes and configures the advert manager, maps the
// game's placements to the priority list's sector names, and offers the two calls menus make:
// whether a placement can show an advert now, and show one with a result callback. Around an
// advert it pauses all audio and resumes it afterwards.
//
// With no manager (or no woken instance) no placement is available and every display fails at
// once.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/foundation/base/SingletonBehaviour.h"
#include "game/online/adverts/AdvertDisplayResult.h"
#include "game/online/adverts/DuskNetAdManager.h"

class PelkAdverts : public SingletonBehaviour<PelkAdverts> {
 public:
  enum class AdSector {
    INTERSTITIAL = 0,
    SAVE_ME = 1,
    START_BOOST = 2,
    COIN_OFFER = 3,
    WATERFALL = 4,
    BOOT_INTERSTITIAL = 5,
    DOUBLE_VIDEO = 6,
  };
  using DisplayCallback = std::function<void(AdvertDisplayResult)>;

  static constexpr std::string_view VERBOSE_LOGGING_KEY = "PelkAdverts.VerboseLogging";
  static constexpr std::string_view REDUCED_ANALYTICS_IDX_KEY = "ReducedAnalyticsIdx";
  static constexpr std::string_view REDUCED_ANALYTICS_KEY = "ReducedAnalytics";
  static constexpr std::string_view REDUCED_ANALYTICS_FLAG = "REDUCED_ANALYTICS_IDX=";
  static constexpr std::string_view IGNORE_FIRST_REQUEST = "IGNORE_FIRST_REQUEST";
  static constexpr int APP_TIER = 3;
  // The most gold one offer-wall report may award; larger reports are cut to it.
  static constexpr int32_t DEFAULT_MAX_OFFERWALL_AWARD = 100000;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool lPaused) override;

  virtual bool IsAdSectorAvailable(AdSector lSector);
  // Calls lCallback (when set) at most once with how the advert went.
  virtual void DisplayAdvert(AdSector lSector, DisplayCallback lCallback);

  // The placement's value name ("BOOT_INTERSTITIAL"), as the menus log it.
  static std::string_view SectorValueName(AdSector lSector);
  // The sector name the server's priority list knows the placement by.
  static std::string_view GetSectorName(AdSector lSector);
  // The placement's runtime sector, or nothing.
  DVAdSector* GetSector(AdSector lSector);

  // A provider's offer wall reports points: they are paid as gold. Amounts of 0 or less are
  // refused; one award is capped at MaxOfferwallAward().
  static void OnOfferwallPointsEarned(int64_t lAmount);
  static int32_t MaxOfferwallAward() { return s_MaxOfferwallAward; }
  static void SetMaxOfferwallAward(int32_t lMax) { s_MaxOfferwallAward = lMax; }

  // "[Advert]" + text to the engine log, in every log mode.
  static void DebugLog(std::string_view lLog);
  static void DebugLogWarning(std::string_view lLog);
  static void DebugLogError(std::string_view lLog);

  bool isTakeoverAdActive() const { return m_IsTakeoverAdActive; }
  AdSector LastSector() const { return m_LastSector; }
  engine::Ref<DuskNetAdManager> AdManager() const { return _adManager; }

 private:
  engine::Routine _DelayedInit();
  void _OnAboutToShowSector(DVAdSector& lSector);
  void _OnProviderInit(const std::shared_ptr<IAdProvider>& lProvider,
                       const std::vector<std::string>& lTags);
  bool _CustomMetaDataValidation(const std::string& lSectorName,
                                 const DuskNetAdManager::AdSectorMetaData& lMetaData);
  void _OnProcessServerFlags(const std::vector<std::string>& lFlags);

  engine::Ref<DuskNetAdManager> _adManager;
  AdSector m_LastSector = AdSector::INTERSTITIAL;
  bool m_NeedToCheckInterstitialFlag = true;
  bool m_ForceFailInterstitial = false;
  bool m_IsTakeoverAdActive = false;

  inline static int s_PresentSectorId = 0;
  inline static int s_ServerFlagsId = 0;
  inline static int32_t s_MaxOfferwallAward = DEFAULT_MAX_OFFERWALL_AWARD;
};

ENGINE_ENUM_NAMES(PelkAdverts::AdSector, {PelkAdverts::AdSector::INTERSTITIAL, "INTERSTITIAL"},
                  {PelkAdverts::AdSector::SAVE_ME, "SAVE_ME"},
                  {PelkAdverts::AdSector::START_BOOST, "START_BOOST"},
                  {PelkAdverts::AdSector::COIN_OFFER, "COIN_OFFER"},
                  {PelkAdverts::AdSector::WATERFALL, "WATERFALL"},
                  {PelkAdverts::AdSector::BOOT_INTERSTITIAL, "BOOT_INTERSTITIAL"},
                  {PelkAdverts::AdSector::DOUBLE_VIDEO, "DOUBLE_VIDEO"});
