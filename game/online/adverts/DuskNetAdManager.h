#pragma once
// The advert manager: turns the advert priority list (the profile's copy, else the shipped one)
// into runtime sectors, answers whether a sector can show an advert now and shows it through
// its providers, counting impressions per day and keeping each sector's cool-down. One manager
// lives for the process on a kept object of its own.
//
// Its "[Advert]" lines go through DebugLog* and appear only in Verbose mode.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/online/adverts/DVAdSector.h"
#include "game/online/adverts/IAdManager.h"
#include "game/online/adverts/IAdProvider.h"
#include "game/online/client/ServiceMessages.h"

class DuskNetter;

class DuskNetAdManager : public engine::Behaviour, public IAdManager {
 public:
  using GetAdPriorityResponse = DuskNetClient::AdPriority::AdPriority::GetAdPriorityResponse;
  using AdSector = DuskNetClient::AdPriority::AdPriority::AdSector;
  using AdSectorMetaData = DuskNetClient::AdPriority::AdPriority::AdSectorMetaData;

  enum class LoggingMode { Silent = 0, Verbose = 1 };
  enum class VersionComparison { Lesser = 0, Equal = 1, Greater = 2 };

  using MetaDataValidationDelegate =
      std::function<bool(const std::string& lSectorName, const AdSectorMetaData& lMetaData)>;

  static constexpr std::string_view LOCAL_CACHE_KEY = "CachedAdvertPriorityList";
  static constexpr std::string_view LOCAL_VERSION = "CachedAdvertPriorityListVersion";
  static constexpr std::string_view PRECACHED_FILE = "PreCachedAdverts";
  static constexpr std::string_view COOL_DOWN_PREFIX = "DuskyAds_Cooldown_";
  static constexpr std::string_view IMPRESSION_COUNT_PREFIX = "DuskyAds_Impressions_";
  static constexpr std::string_view LAST_INIT_DAY_KEY = "DuskyAds_LastInit";
  static constexpr std::string_view FIRST_BOOT_TICK_KEY = "DuskAds_FirstInit";
  // Declared server flags; nothing reads them.
  static constexpr std::string_view CRASH_TEST_PREFIX = "CRASH_TEST_INDEX_";
  static constexpr std::string_view CRASH_TEST_WHITE_LIST_TAG = "CRASH_TEST_WHITELIST";
  static constexpr int64_t TICKS_PER_HOUR = 36'000'000'000;
  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;

  // The one manager, made (on an object of its own, kept across loads) when none exists.
  static engine::Ref<DuskNetAdManager> CreateInstance(LoggingMode lLogMode);
  static engine::Ref<DuskNetAdManager> Instance() { return s_Instance; }
  static LoggingMode LogMode() { return s_LogMode; }
  static void SetLogMode(LoggingMode lMode) { s_LogMode = lMode; }
  static std::string_view LoggingModeName(LoggingMode lMode);

  static void DebugLog(std::string_view lLog);
  static void DebugLogWarning(std::string_view lLog);
  static void DebugLogError(std::string_view lLog);

  // Raised when a provider is made, with its tags, for the game to initialise it.
  static engine::Event<std::shared_ptr<IAdProvider>, const std::vector<std::string>&>&
  OnPluginCreated();
  // Raised just before a sector's advert is shown.
  static engine::Event<DVAdSector&>& OnPresentSector();
  // Raised with the list's server flags.
  static engine::Event<const std::vector<std::string>&>& OnProcessServerFlags();
  static MetaDataValidationDelegate& CustomMetaDataValidationMethod();

  void Awake() override;
  void OnDestroy() override;

  // Raises std::out_of_range for a tier below 1, storing nothing.
  void Init(std::shared_ptr<DuskNetter> lDuskNetter, std::string lAppVersion, int lTierSetting);
  void GetOrLoadPriorityList();
  DVAdSector* FindSector(std::string_view lSectorName);

  // IAdManager.
  bool isAdSectorAvailable(std::string_view lSectorName) override;
  void showAd(std::string_view lSectorName, ResultCallback callback) override;
  void handleActiveStateChange(bool paused) override;

  bool IsWithinGracePeriod(const DVAdSector& lSector);
  bool HasReachedImpressionsCap(const DVAdSector& lSector);
  bool IsCooldownActive(const DVAdSector& lSector);
  void ForceCooldownTrigger(std::string_view lSectorName);
  void ForceCooldownTrigger(const DVAdSector& lSector);

  static VersionComparison _CompareVersion(std::string_view lVersionNumberA,
                                           std::string_view lVersionNumberB);

  // The providers made so far (all sectors share them).
  const std::vector<std::shared_ptr<IAdProvider>>& Providers() const { return m_Providers; }
  bool HasSectorMap() const { return m_Sectors.has_value(); }
  bool HasPendingResult() const { return bool(s_ActiveCallback); }

 private:
  using TagMap = std::map<std::string, std::vector<std::string>>;
  using SharedCallback = std::shared_ptr<std::function<void(AdvertDisplayResult)>>;

  static void RegisterReset();
  void _LoadCachedPriorityList();
  std::string _ReadListText();
  void _HandlePrioritySetting(std::shared_ptr<GetAdPriorityResponse> lPriorityResponse,
                              bool lOverrideLocalCache);
  void _ProcessAdFlags(const std::optional<std::string>& lServerFlagString);
  bool _SectorValidForUse(const AdSector& lSector);
  TagMap ConstructTagDictionary(const std::vector<std::shared_ptr<AdSector>>& lValidSectors);
  void _InitSectorProviders(const AdSector& lSector, const TagMap& lPluginTags);
  void _InitProvider(const std::string& lProvider, const std::vector<std::string>& lTags);
  void _ResetTimeBasedData();
  engine::Routine _FallbackToFailedAdvert();
  int64_t NowTicks() const;

  inline static engine::Ref<DuskNetAdManager> s_Instance;
  inline static LoggingMode s_LogMode = LoggingMode::Silent;
  inline static int s_TierSetting = 1;
  inline static std::map<std::string, int32_t> s_ProviderTiers;
  inline static std::shared_ptr<DuskNetter> s_DuskNet;
  inline static std::string s_AppVersion;
  inline static bool s_IgnoreNextResume = false;
  inline static SharedCallback s_ActiveCallback;
  inline static std::optional<std::string> s_DeviceModel;

  bool m_PreCacheLoaded = false;
  std::string m_PreCachedText;
  // Keyed by the lower-cased name; looked up without regard to case and without copying.
  struct CaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::optional<std::map<std::string, std::unique_ptr<DVAdSector>, CaseLess>> m_Sectors;
  std::vector<std::shared_ptr<IAdProvider>> m_Providers;
};
