/*
 * Connects the game's placements to the advert manager. Start makes the manager and installs the
 * hooks, _DelayedInit hands it the network client once there is one, and from then on availability
 * questions and display requests are translated to sector names and passed on. The manager calls
 * back through the hooks: one pauses audio before an advert, another can arm a forced failure that
 * the next interstitial request uses up. The result callback resumes audio before the game hears
 * the outcome. Two subscription ids and the offer-wall limit are static, so they outlive an
 * instance until the engine reset hook restores them.
 */
#include "game/online/adverts/PelkAdverts.h"

#include <charconv>
#include <memory>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "game/flow/GameController.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/profile/BuildConfig.h"
#include "game/profile/User.h"
#include "game/ui/lists/ListHooks.h"

ENGINE_REGISTER(PelkAdverts);

namespace {
struct SectorNames {
  std::string_view value;
  std::string_view sector;
};
// Indexed by the numeric value of AdSector, so the rows must stay in the enum's order: WATERFALL
// is 4 and picks the fifth row. A new placement needs its row at the same position.
constexpr SectorNames kSectors[] = {
    {"INTERSTITIAL", "GeneralInterstitial"},
    {"SAVE_ME", "SaveMe"},
    {"START_BOOST", "StartBoost"},
    {"COIN_OFFER", "CoinOffer"},
    {"WATERFALL", "Waterfall"},
    {"BOOT_INTERSTITIAL", "BootUpInterstitial"},
    {"DOUBLE_VIDEO", "DoubleVideo"},
};

const SectorNames* Lookup(PelkAdverts::AdSector lSector) {
  const int index = static_cast<int>(lSector);
  // A value outside the table, such as 7 cast to the enum, gives null, and both name functions
  // then fall back to the interstitial names.
  if (index < 0 || index >= static_cast<int>(std::size(kSectors))) return nullptr;
  return &kSectors[index];
}

// A whole 32-bit number, sign allowed, nothing else.
std::optional<int32_t> WholeNumber(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that is no digit, so the end check is what refuses "12a".
  // A number too large for 32 bits comes back as an error, and a leading plus is not accepted.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

std::string_view PelkAdverts::SectorValueName(AdSector lSector) {
  const SectorNames* names = Lookup(lSector);
  return names ? names->value : "INTERSTITIAL";
}

std::string_view PelkAdverts::GetSectorName(AdSector lSector) {
  const SectorNames* names = Lookup(lSector);
  return names ? names->sector : "GeneralInterstitial";
}

void PelkAdverts::DebugLog(std::string_view lLog) {
  engine::Log::Info("[Advert]" + std::string(lLog));
}
void PelkAdverts::DebugLogWarning(std::string_view lLog) {
  engine::Log::Warning("[Advert]" + std::string(lLog));
}
void PelkAdverts::DebugLogError(std::string_view lLog) {
  engine::Log::Error("[Advert]" + std::string(lLog));
}

// --- Start ----------------------------------------------------------------------------------

void PelkAdverts::Awake() {
  SingletonBehaviour<PelkAdverts>::Awake();
  // A static local runs its initialiser once, so the hook is added a single time however many
  // instances wake.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      s_PresentSectorId = 0;
      s_ServerFlagsId = 0;
      s_MaxOfferwallAward = DEFAULT_MAX_OFFERWALL_AWARD;
    });
    return true;
  }();
  (void)registered;
}

void PelkAdverts::Start() {
  m_IsTakeoverAdActive = false;
  bool verbose = false;
  if (engine::Ref<User> user = User::Instance()) user->GetSetting(VERBOSE_LOGGING_KEY, verbose);
  _adManager = DuskNetAdManager::CreateInstance(verbose ? DuskNetAdManager::LoggingMode::Verbose
                                                        : DuskNetAdManager::LoggingMode::Silent);
  engine::Ref<PelkAdverts> self(this);
  DuskNetAdManager::OnPluginCreated().Subscribe(
      [self](std::shared_ptr<IAdProvider> lProvider, const std::vector<std::string>& lTags) {
        if (self) self->_OnProviderInit(lProvider, lTags);
      },
      self);
  // This is one function slot, not an event: assigning it replaces the hook of an earlier
  // instance. With no instance left it answers true, so no sector is turned down on its account.
  DuskNetAdManager::CustomMetaDataValidationMethod() =
      [self](const std::string& lName, const DuskNetAdManager::AdSectorMetaData& lMeta) {
        return self ? self->_CustomMetaDataValidation(lName, lMeta) : true;
      };
  // The previous subscription is dropped first. Otherwise a second Start would leave two handlers,
  // and each advert would be handled twice.
  DuskNetAdManager::OnPresentSector().Unsubscribe(s_PresentSectorId);
  s_PresentSectorId = DuskNetAdManager::OnPresentSector().Subscribe(
      [self](DVAdSector& lSector) {
        if (self) self->_OnAboutToShowSector(lSector);
      },
      self);
  DuskNetAdManager::OnProcessServerFlags().Unsubscribe(s_ServerFlagsId);
  s_ServerFlagsId = DuskNetAdManager::OnProcessServerFlags().Subscribe(
      [self](const std::vector<std::string>& lFlags) {
        if (self) self->_OnProcessServerFlags(lFlags);
      },
      self);
  // The list's own argument is ignored, as every list request asks about the waterfall placement.
  // The instance is looked up at call time, so the hook holds no reference.
  ListHooks::IsAdSectorAvailable = [](ListHooks::AdSector) {
    engine::Ref<PelkAdverts> adverts = PelkAdverts::Instance();
    return adverts && adverts->IsAdSectorAvailable(AdSector::WATERFALL);
  };
  // Started after the hooks are set, so that anything Init raises or validates finds them in
  // place.
  StartRoutine("_DelayedInit", _DelayedInit());
  // The toggle changes the live mode and also stores the choice, which the next Start reads back.
  Skywisp::AddToggle(
      -1, "Advert Logs", DuskNetAdManager::LogMode() == DuskNetAdManager::LoggingMode::Verbose,
      [](bool lOn) {
        DuskNetAdManager::SetLogMode(lOn ? DuskNetAdManager::LoggingMode::Verbose
                                         : DuskNetAdManager::LoggingMode::Silent);
        if (engine::Ref<User> user = User::Instance()) user->SetSetting(VERBOSE_LOGGING_KEY, lOn);
      },
      self);
}

engine::Routine PelkAdverts::_DelayedInit() {
  auto clientExists = [] {
    engine::Ref<GameController> controller = GameController::Instance();
    return controller && controller->DuskNetter() != nullptr;
  };
  // Both the controller and its client may still be absent here. The unchecked use of the
  // controller in the Init call below relies on this wait.
  co_await engine::Until(clientExists);
  if (!_adManager) {
    DebugLog("[Advert] AdManager is not a DuskNetAdManager");
    co_return;
  }
  _adManager->Init(GameController::Instance()->DuskNetter(), BuildConfig::GetData("AppVersion"),
                   APP_TIER);
}

// --- Placements -----------------------------------------------------------------------------

bool PelkAdverts::IsAdSectorAvailable(AdSector lSector) {
  return _adManager && _adManager->isAdSectorAvailable(GetSectorName(lSector));
}

DVAdSector* PelkAdverts::GetSector(AdSector lSector) {
  return _adManager ? _adManager->FindSector(GetSectorName(lSector)) : nullptr;
}

// The two early exits call back before this method returns and leave the last sector and the
// takeover flag as they were.
void PelkAdverts::DisplayAdvert(AdSector lSector, DisplayCallback lCallback) {
  if (lSector == AdSector::INTERSTITIAL && m_ForceFailInterstitial) {
    // Cleared before the callback runs, so a callback that asks for the interstitial again gets a
    // real attempt.
    m_ForceFailInterstitial = false;
    if (lCallback) lCallback(AdvertDisplayResult::NotReady);
    return;
  }
  if (!_adManager) {
    if (lCallback) lCallback(AdvertDisplayResult::Failed);
    return;
  }
  DebugLog("DisplayAdvert for sector: " + std::string(SectorValueName(lSector)));
  m_LastSector = lSector;
  // Set before showAd because the result may arrive inside that call. Setting it afterwards would
  // leave the flag on after an immediate failure.
  m_IsTakeoverAdActive = true;
  // The callback sits in a shared holder so that copies of the lambda below all see the same one.
  // Emptying it through one copy empties it for all.
  auto game = std::make_shared<DisplayCallback>(std::move(lCallback));
  engine::Ref<PelkAdverts> self(this);
  _adManager->showAd(GetSectorName(lSector), [self, game](AdvertDisplayResult lResult) {
    DebugLog("Internal callback for advert complete");
    if (engine::Ref<AudioManager> audio = AudioManager::Instance()) {
      DebugLog("Resuming audio");
      audio->ResumeAudio();
    } else {
      DebugLog("No audio manager, unable to resume audio.");
    }
    // Lowered before the game's callback, which may read the flag or start another advert.
    if (self) self->m_IsTakeoverAdActive = false;
    if (!*game) {
      DebugLog("No gamecode callback to call.");
      return;
    }
    DebugLog("Calling gamecode callback.");
    // Taken out of the holder before the call, so a second result, even one arriving during the
    // callback, finds nothing to call.
    DisplayCallback callback = std::exchange(*game, nullptr);
    callback(lResult);
  });
}

// --- The manager's hooks --------------------------------------------------------------------

void PelkAdverts::_OnAboutToShowSector(DVAdSector& /*lSector*/) {
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->PauseAudio();
}

void PelkAdverts::_OnProviderInit(const std::shared_ptr<IAdProvider>& lProvider,
                                  const std::vector<std::string>& lTags) {
  // Providers get an empty data map here; the tags are their only configuration.
  if (lProvider) lProvider->init({}, lTags);
}

bool PelkAdverts::_CustomMetaDataValidation(const std::string& lSectorName,
                                            const DuskNetAdManager::AdSectorMetaData& lMetaData) {
  DebugLog("_CustomMetaDataValidation called in PelkAdverts for sector: " + lSectorName);
  // A missing additionalMisc reads as empty.
  if (engine::EqualsIgnoringAsciiCase(lSectorName, GetSectorName(AdSector::INTERSTITIAL)) &&
      m_NeedToCheckInterstitialFlag &&
      lMetaData.additionalMisc.value_or("").find(IGNORE_FIRST_REQUEST) != std::string::npos) {
    // Works once per instance: after the first match, loading the list again cannot arm another
    // forced failure.
    m_NeedToCheckInterstitialFlag = false;
    m_ForceFailInterstitial = true;
  }
  // No sector is ever rejected. The validation call serves only as a chance to read the metadata.
  return true;
}

void PelkAdverts::_OnProcessServerFlags(const std::vector<std::string>& lFlags) {
  for (const std::string& flag : lFlags) {
    if (flag.find(REDUCED_ANALYTICS_FLAG) == std::string::npos) continue;
    // The searched flag text includes the equals sign, so one is present here:
    // "REDUCED_ANALYTICS_IDX=5" leaves "5" to parse.
    const std::optional<int32_t> index =
        WholeNumber(std::string_view(flag).substr(flag.find('=') + 1));
    if (!index) {
      DebugLogError("Server flag \"" + flag + "\" carries no whole number; skipped.");
      continue;
    }
    engine::Ref<User> user = User::Instance();
    if (!user) return;
    int32_t stored = 0;
    user->GetSetting(REDUCED_ANALYTICS_IDX_KEY, stored);
    // With 3 stored, 4 or -1 is taken while 3 and 2 change nothing. Storing a taken positive index
    // keeps the same flag from clearing the setting again, whereas a negative one clears it every
    // time.
    if (*index < 0 || *index > stored) {
      user->SetSetting(REDUCED_ANALYTICS_IDX_KEY, *index);
      user->SetSetting(REDUCED_ANALYTICS_KEY, false);
    }
  }
}

void PelkAdverts::OnApplicationPause(bool lPaused) {
  // Only resuming is acted on, so the manager is never told of a pause from here.
  if (lPaused) return;
  if (_adManager) _adManager->handleActiveStateChange(false);
  if (engine::Ref<AudioManager> audio = AudioManager::Instance()) audio->ResumeAudio();
}

void PelkAdverts::OnOfferwallPointsEarned(int64_t lAmount) {
  DebugLog("[Advert] OnOfferwallPointsEarned called. Awarding player with coins: " +
           std::to_string(lAmount));
  if (lAmount <= 0) {
    DebugLogError("Offer-wall award of " + std::to_string(lAmount) + " refused: not positive.");
    return;
  }
  // The limit is applied in 64 bits before narrowing, so a huge amount cannot wrap: 5000000000
  // becomes 100000 under the default limit.
  int32_t award = static_cast<int32_t>(std::min<int64_t>(lAmount, s_MaxOfferwallAward));
  if (award != lAmount)
    DebugLogError("Offer-wall award of " + std::to_string(lAmount) + " cut to " +
                  std::to_string(award) + ".");
  if (engine::Ref<User> user = User::Instance()) user->AddGold(award);
}
