/*
 * Decides which advert placements exist, whether one may show now, and how its result gets back to
 * the caller. Init stores the app version and tier and then loads a priority list, which is
 * filtered into sectors and provider plug-ins. Availability combines those sectors with counters
 * and time stamps kept in the user's settings. Showing an advert leaves a pending handler in
 * class-wide state, and a resume of the app fails that handler if the provider stays silent.
 * Subscribe to OnPluginCreated before Init, because no provider is made without a subscriber.
 */
#include "game/online/adverts/DuskNetAdManager.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/online/adverts/AdProviderRegistry.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/CacheManager.h"
#include "game/profile/User.h"

ENGINE_REGISTER(DuskNetAdManager);

namespace {

using Response = DuskNetAdManager::GetAdPriorityResponse;

bool Verbose() {
  return DuskNetAdManager::LogMode() == DuskNetAdManager::LoggingMode::Verbose;
}
std::string_view TrueFalse(bool value) {
  return value ? "True" : "False";
}

// Every comma splits, untrimmed, keeping empty items: "" gives one empty item.
std::vector<std::string> SplitAll(std::string_view text, char separator) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // Each separator closes an item, so "1,,2," gives "1", "", "2" and "".
    items.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return items;
    start = at + 1;
  }
}

// A version part counts only when it is all decimal digits and fits a 32-bit integer.
std::optional<int32_t> VersionPart(std::string_view part) {
  if (part.empty()) return std::nullopt;
  // The digit test also refuses a leading minus, which from_chars would accept.
  for (char c : part)
    if (c < '0' || c > '9') return std::nullopt;
  int32_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Catches overflow: 2147483648 is all digits but one too large for int32_t, so it yields no
  // value.
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

bool NetworkReachable() {
  // With no engine running the network counts as unreachable.
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine && engine->Service<engine::Application>().InternetReachability() !=
                       engine::Reachability::None;
}

int64_t LocalNow() {
  return engine::Engine::Current().GetClock().LocalNowTicks();
}

// a - b without overflow.
int64_t SaturatingSub(int64_t a, int64_t b) {
  // Subtraction can overflow only when the signs differ, so the sign of b tells the direction:
  // taking away a negative runs past the maximum, taking away a positive runs past the minimum.
  int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out))
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return out;
}

// An absent long reads -1; the caller tests for the key.
bool ReadLong(std::string_view key, int64_t& value) {
  value = -1;
  engine::Ref<User> user = User::Instance();
  return user && user->GetSetting(key, value);
}

bool ReadInt(std::string_view key, int32_t& value) {
  value = 0;
  engine::Ref<User> user = User::Instance();
  return user && user->GetSetting(key, value);
}

// Without a user the value is dropped silently, and later reads report the key as absent.
void WriteLong(std::string_view key, int64_t value) {
  if (engine::Ref<User> user = User::Instance()) user->SetSetting(key, value);
}

void WriteInt(std::string_view key, int32_t value) {
  if (engine::Ref<User> user = User::Instance()) user->SetSetting(key, value);
}

}  // namespace

// Orders names with ASCII case folded, so "Shop" and "shop" are one key. When one name is a prefix
// of the other, the shorter comes first.
bool DuskNetAdManager::CaseLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = engine::AsciiLower(a[i]);
    const char y = engine::AsciiLower(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// --- Class-wide state ------------------------------------------------------------------------

namespace {
struct Events {
  engine::Event<std::shared_ptr<IAdProvider>, const std::vector<std::string>&> pluginCreated;
  engine::Event<DVAdSector&> presentSector;
  engine::Event<const std::vector<std::string>&> serverFlags;
  DuskNetAdManager::MetaDataValidationDelegate validation;
};
// The static outlives any single engine, which is why the reset hook has to empty it.
Events& TheEvents() {
  static Events events;
  return events;
}
}  // namespace

// The static initialiser runs once per process, so the hook is added a single time however many
// entry points call this.
void DuskNetAdManager::RegisterReset() {
  static const bool registered = [] {
    engine::Engine::AddResetHook([] {
      // Puts class-wide state back to its starting values, so a new engine inherits no instance,
      // subscriber, pending advert or cached device model from the last one.
      s_Instance.Reset();
      s_LogMode = LoggingMode::Silent;
      s_TierSetting = 1;
      s_ProviderTiers.clear();
      s_DuskNet.reset();
      s_AppVersion.clear();
      s_IgnoreNextResume = false;
      s_ActiveCallback.reset();
      s_DeviceModel.reset();
      Events& events = TheEvents();
      events.pluginCreated.Clear();
      events.presentSector.Clear();
      events.serverFlags.Clear();
      events.validation = nullptr;
    });
    return true;
  }();
  (void)registered;
}

// Like the accessors below, registers the hook before handing out the event, so subscriptions made
// before any manager exists are cleared on reset too.
engine::Event<std::shared_ptr<IAdProvider>, const std::vector<std::string>&>&
DuskNetAdManager::OnPluginCreated() {
  RegisterReset();
  return TheEvents().pluginCreated;
}
engine::Event<DVAdSector&>& DuskNetAdManager::OnPresentSector() {
  RegisterReset();
  return TheEvents().presentSector;
}
engine::Event<const std::vector<std::string>&>& DuskNetAdManager::OnProcessServerFlags() {
  RegisterReset();
  return TheEvents().serverFlags;
}
// Returned by reference, so callers assign their check to it directly; an empty one means no extra
// check.
DuskNetAdManager::MetaDataValidationDelegate& DuskNetAdManager::CustomMetaDataValidationMethod() {
  RegisterReset();
  return TheEvents().validation;
}

std::string_view DuskNetAdManager::LoggingModeName(LoggingMode lMode) {
  return lMode == LoggingMode::Verbose ? "Verbose" : "Silent";
}

// The mode is tested after the caller has already built the text, which is why the costlier
// messages sit behind their own Verbose() test.
void DuskNetAdManager::DebugLog(std::string_view lLog) {
  if (Verbose()) engine::Log::Info("[Advert]" + std::string(lLog));
}
void DuskNetAdManager::DebugLogWarning(std::string_view lLog) {
  if (Verbose()) engine::Log::Warning("[Advert]" + std::string(lLog));
}
void DuskNetAdManager::DebugLogError(std::string_view lLog) {
  if (Verbose()) engine::Log::Error("[Advert]" + std::string(lLog));
}

// --- Making and set-up ----------------------------------------------------------------------

engine::Ref<DuskNetAdManager> DuskNetAdManager::CreateInstance(LoggingMode lLogMode) {
  RegisterReset();
  // A repeat call returns the existing manager and ignores the log mode it was given.
  if (s_Instance) {
    DebugLog("DuskNetAdManager Instance already exists.");
    return s_Instance;
  }
  s_LogMode = lLogMode;
  DebugLog("Creating DuskNetAdManager Instance with log mode set to: " +
           std::string(LoggingModeName(lLogMode)));
  engine::Engine& engine = engine::Engine::Current();
  // A manager already present in the scene is adopted rather than doubled.
  DuskNetAdManager* manager = engine.FindComponent<DuskNetAdManager>();
  if (!manager) manager = &engine.CreateObject("DuskNetAdManager").AddComponent<DuskNetAdManager>();
  engine.KeepAcrossLoads(manager->Owner());
  s_Instance = engine::Ref<DuskNetAdManager>(manager);
  return s_Instance;
}

// Covers a component that did not come from CreateInstance. It does not set s_Instance;
// CreateInstance does that.
void DuskNetAdManager::Awake() {
  RegisterReset();
}

void DuskNetAdManager::OnDestroy() {
  // Destroying some other manager component must not clear the reference to the current one.
  if (s_Instance.Is(this)) s_Instance.Reset();
}

// Throws for a tier below 1 before anything is stored, so a failed call leaves the earlier
// settings as they were.
void DuskNetAdManager::Init(std::shared_ptr<DuskNetter> lDuskNetter, std::string lAppVersion,
                            int lTierSetting) {
  if (lTierSetting < 1)
    throw std::out_of_range("Invalid tier setting, must be non-zero possitive integer.");
  DebugLog("DuskNetAdManager.Init() called with app version: " + lAppVersion +
           " and tier setting: " + std::to_string(lTierSetting));
  // Version and tier must be in place before the list is loaded: the sector checks read the
  // version, and the provider set-up reads the tier.
  s_AppVersion = std::move(lAppVersion);
  s_DuskNet = std::move(lDuskNetter);
  s_TierSetting = lTierSetting;
  // The version and tier given are kept even here, but no list is loaded.
  if (!s_DuskNet) {
    DebugLogError("Unable to initialize DuskNetAdManager without a valid DuskNetter provided.");
    return;
  }
  DebugLog("Initialising DuskNetAdManager.");
  GetOrLoadPriorityList();
}

// --- The priority list ----------------------------------------------------------------------

void DuskNetAdManager::GetOrLoadPriorityList() {
  // Both branches end in the same local load; the stored version is read just for the log.
  DebugLogWarning("GetOrLoadPriorityList() called.");
  if (!NetworkReachable()) {
    DebugLogWarning("No connection, going straight to load cached priority list.");
  } else {
    // The request itself stays unsent: the list follows the profile's or the shipped copy.
    int32_t version = 0;
    // ReadInt leaves 0 when the key is absent, so -1 is put in to tell "no stored version" from
    // version 0.
    if (!ReadInt(LOCAL_VERSION, version)) version = -1;
    DebugLog("Request lists client data version as: " + std::to_string(version));
  }
  _LoadCachedPriorityList();
}

// Text stored in the user's settings wins over the shipped file, even when it is empty. The
// shipped file is consulted when there is no user or no stored entry.
std::string DuskNetAdManager::_ReadListText() {
  if (engine::Ref<User> user = User::Instance()) {
    std::string cached;
    if (user->GetSetting(LOCAL_CACHE_KEY, cached)) return cached;
  }
  if (!m_PreCacheLoaded) {
    // Set before the load, so a file that is absent is not looked for again by this manager.
    m_PreCacheLoaded = true;
    if (engine::Ref<engine::TextAsset> asset =
            CacheManager::Instance().LoadCachedFile(PRECACHED_FILE))
      m_PreCachedText = asset->Text();
  }
  if (m_PreCachedText.empty()) return {};
  const JsonValue root = WireJson::Parse(m_PreCachedText);
  const JsonMap* map = root.Get<JsonMap>();
  if (!map) {
    DebugLogError("The shipped advert list is not a JSON object.");
    return {};
  }
  // The member's value is a string that itself holds JSON, so the caller parses the result a
  // second time.
  const JsonValue* member = map->Find("GooglePlay");
  const std::string* text = member ? member->Get<std::string>() : nullptr;
  return text ? *text : std::string();
}

void DuskNetAdManager::_LoadCachedPriorityList() {
  DebugLog("Loading local cached priority list.");
  std::shared_ptr<GetAdPriorityResponse> response;
  // A list that cannot be read counts as no list: nothing is handled and the resume goes on.
  try {
    const std::string text = _ReadListText();
    if (text.empty()) {
      DebugLogError("No advert priority list to read.");
    } else {
      const JsonValue root = WireJson::Parse(text);
      if (const JsonMap* map = root.Get<JsonMap>()) {
        // Created before Deserialise runs, so an exception there leaves a partly filled response,
        // which the handler below discards.
        response = std::make_shared<GetAdPriorityResponse>();
        response->Deserialise(*map);
      } else {
        DebugLogError("The advert priority list is not a JSON object.");
      }
    }
  } catch (const std::exception& error) {
    DebugLogError(std::string("The advert priority list could not be read: ") + error.what());
    response.reset();
  }
  // Passes false because the text came from a local copy and need not be written back. A null
  // response returns at once there, leaving the current sectors in use.
  _HandlePrioritySetting(std::move(response), false);
}

void DuskNetAdManager::_HandlePrioritySetting(std::shared_ptr<GetAdPriorityResponse> lResponse,
                                              bool lOverrideLocalCache) {
  if (!lResponse) return;
  // Both lists are checked before any state changes, so an incomplete response leaves the earlier
  // sectors and tiers standing.
  if (!lResponse->Sectors || !lResponse->AllProviders) {
    DebugLogError(!lResponse->Sectors
                      ? "Priority response contains no sector list, reads as null."
                      : "Priority response contains no AllProviders list, reads as null.");
    if (Verbose()) DebugLogError("Priority response:\n" + lResponse->Serialise());
    return;
  }
  DebugLog("Processing priority settings.");
  if (lOverrideLocalCache)
    if (engine::Ref<User> user = User::Instance())
      user->SetSetting(LOCAL_CACHE_KEY, lResponse->Serialise());
  // A negative DataVersion is not stored, so the last known version stays.
  if (lResponse->DataVersion >= 0) WriteInt(LOCAL_VERSION, lResponse->DataVersion);
  _ProcessAdFlags(lResponse->AdFlags);

  // Once this has run the container exists even if no sector passes, and _ResetTimeBasedData tells
  // "no list yet" from "no sectors" by it.
  if (!m_Sectors) m_Sectors.emplace();
  // Destroys the runtime sectors, so pointers from FindSector must not be held across a reload.
  // m_Providers is left alone, and plug-ins already made are reused.
  m_Sectors->clear();

  s_ProviderTiers.clear();
  for (const auto& name : *lResponse->AllProviders) {
    if (!name) continue;
    // emplace keeps the first entry, so a provider listed twice keeps the tier stored first.
    if (!s_ProviderTiers.emplace(*name, lResponse->GetProviderTier(*name)).second)
      DebugLogError("Provider " + *name + " is listed twice in AllProviders.");
  }

  std::vector<std::shared_ptr<AdSector>> valid;
  std::map<std::string, bool, CaseLess> seen;
  for (const auto& sector : *lResponse->Sectors) {
    if (!sector) {
      DebugLogError("An element of the sector list reads as nothing; skipped.");
      continue;
    }
    if (!sector->Name) {
      DebugLogError("A sector without a name; skipped.");
      continue;
    }
    // The name is recorded before the sector is validated, and case is ignored. If "Shop" comes
    // first and is then refused, a later "shop" is still skipped as a repeat.
    if (!seen.emplace(*sector->Name, true).second) {
      DebugLogError("Sector '" + *sector->Name + "' repeats an earlier sector's name; ignored.");
      continue;
    }
    if (_SectorValidForUse(*sector)) valid.push_back(sector);
  }

  // Tags are gathered from every valid sector before any provider is made, because a provider is
  // announced once, with its whole tag list.
  const TagMap tags = ConstructTagDictionary(valid);
  for (const auto& sector : valid) {
    const std::string& name = *sector->Name;
    DebugLog("Sector'" + name + "' has passed validation checks.");
    // Must come before the DVAdSector is built, since that picks its entries from m_Providers. The
    // list grows as the loop goes on, so a sector sees the plug-ins made for earlier sectors as
    // well.
    _InitSectorProviders(*sector, tags);
    // A sector is skipped while no plug-in exists at all; one whose own providers are missing is
    // still created, but with no entries.
    if (m_Providers.empty()) continue;
    // metaData can be read without a test because _SectorValidForUse refuses sectors that lack it.
    const std::string typeText = sector->metaData->sectorType.value_or("");
    DebugLog("Meta data reads sector type as " + typeText);
    const AdType type = ParseAdType(typeText);
    if (type == AdType::Unknown && typeText != "Unknown")
      DebugLogError("Sector '" + name + "' has an unknown sector type '" + typeText + "'.");
    const std::vector<std::optional<std::string>> noProviders;
    const auto& order = sector->_providers ? *sector->_providers : noProviders;
    auto runtime = std::make_unique<DVAdSector>(name, type, order, m_Providers, sector->metaData);
    (*m_Sectors)[engine::AsciiLower(name)] = std::move(runtime);
    if (Verbose()) {
      const std::string count = std::to_string(m_Providers.size());
      DebugLog("Created Sector '" + name + "' of type '" + std::string(AdTypeName(type)) +
               "' and provider count '" + count + "'");
      std::string names;
      for (const auto& provider : order) names += provider.value_or("") + ", ";
      DebugLog("Created sector for: " + name + " with providers: \n" + names +
               "\nActive plugin count: " + count);
    }
  }
  // Runs after the rebuild, so a change of day clears the counters of the new sectors.
  _ResetTimeBasedData();
}

void DuskNetAdManager::_ProcessAdFlags(const std::optional<std::string>& lServerFlagString) {
  // Missing flags become "", which splits into one empty item, so subscribers then receive a list
  // holding one empty string rather than an empty list.
  const std::vector<std::string> flags = SplitAll(lServerFlagString.value_or(""), ',');
  if (OnProcessServerFlags().HasSubscribers()) OnProcessServerFlags().Invoke(flags);
}

// Runs the tests in turn and stops at the first refusal. Metadata and at least one provider are
// required, while a missing blacklist is logged and does not refuse the sector.
bool DuskNetAdManager::_SectorValidForUse(const AdSector& lSector) {
  const std::string name = lSector.Name.value_or("");
  if (!lSector.metaData) {
    DebugLog("No meta data found for sector '" + name + "' unable to validate");
    return false;
  }
  if (!lSector._providers || lSector._providers->empty()) {
    DebugLog("Sector '" + name + "' has no providers.");
    return false;
  }
  const AdSectorMetaData& meta = *lSector.metaData;
  if (meta.versionBlacklist) {
    DebugLog("Sector versionBlacklist string = " + *meta.versionBlacklist);
    for (const std::string& item : SplitAll(*meta.versionBlacklist, ',')) {
      DebugLog("Comparing appversion (" + s_AppVersion + ") against blacklist(" + item + ")");
      // An empty item names no version.
      if (!item.empty() && engine::EqualsIgnoringAsciiCase(item, s_AppVersion)) {
        DebugLog("Sector '" + name + "' invalid, app version is on the sectors blacklist.");
        return false;
      }
    }
  } else {
    DebugLogError("Sector '" + name + "' has no versionBlacklist.");
  }
  // Lesser means the app version is below the minimum: a minimum of 3 against app version 2
  // refuses the sector, while Equal and Greater pass. An absent or empty minimum skips the test.
  if (meta.minVersion && !meta.minVersion->empty() &&
      _CompareVersion(*meta.minVersion, s_AppVersion) == VersionComparison::Lesser) {
    DebugLog("Sector '" + name + "' invalid, version number failed minimum version requirement");
    return false;
  }
  // Asked from the platform once and then kept until the engine reset clears it.
  if (!s_DeviceModel)
    s_DeviceModel = engine::Engine::Current().Service<engine::Platform>().BoardName();
  if (meta.deviceBlacklist) {
    DebugLog("Meta data device blacklist string: " + *meta.deviceBlacklist);
    for (const std::string& item : SplitAll(*meta.deviceBlacklist, ',')) {
      DebugLog("Comparing device model (" + *s_DeviceModel + ") against blacklist(" + item + ")");
      if (!item.empty() && engine::EqualsIgnoringAsciiCase(item, *s_DeviceModel)) {
        DebugLog("Sector '" + name + "' invalid, device model is on the sectors blacklist.");
        return false;
      }
    }
  } else {
    DebugLogError("Sector '" + name + "' has no deviceBlacklist.");
  }
  // The custom check runs last, on sectors that passed everything above, so it can refuse a sector
  // but not rescue one.
  if (const MetaDataValidationDelegate& custom = CustomMetaDataValidationMethod())
    return custom(name, meta);
  return true;
}

// The result describes B as seen from A: with A "2" and B "3" it is Greater.
DuskNetAdManager::VersionComparison DuskNetAdManager::_CompareVersion(
    std::string_view lVersionNumberA, std::string_view lVersionNumberB) {
  const std::vector<std::string> a = SplitAll(lVersionNumberA, '.');
  const std::vector<std::string> b = SplitAll(lVersionNumberB, '.');
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const std::optional<int32_t> x = VersionPart(a[i]);
    const std::optional<int32_t> y = VersionPart(b[i]);
    // A pair with a non-numeric part on either side is passed over, not treated as a difference.
    if (!x || !y) continue;
    if (*y < *x) return VersionComparison::Lesser;
    return *y == *x ? VersionComparison::Equal : VersionComparison::Greater;
  }
  // Reached when no pair could be compared. An empty app version ends here, so it fails any
  // non-empty minimum.
  return VersionComparison::Lesser;
}

// Merges the tags of all given sectors into one list per provider. If one sector names tags a and
// b for a provider and another names b and c, the list is a, b, c.
DuskNetAdManager::TagMap DuskNetAdManager::ConstructTagDictionary(
    const std::vector<std::shared_ptr<AdSector>>& lValidSectors) {
  TagMap tags;
  for (const auto& sector : lValidSectors) {
    const AdSectorMetaData& meta = *sector->metaData;
    const AdSectorMetaData::PluginTags pairs = meta.ParsePluginTags();
    if (pairs.empty() && meta.additionalMisc && !meta.additionalMisc->empty() &&
        meta.additionalMisc->find("\"PluginTags\"") == std::string::npos)
      DebugLogError("Sector '" + *sector->Name + "' has additionalMisc without PluginTags.");
    for (const auto& [provider, tag] : pairs) {
      if (!tag) continue;
      std::vector<std::string>& list = tags[provider];
      // A linear search keeps the tags in the order they were found, without repeats.
      if (std::find(list.begin(), list.end(), *tag) != list.end()) continue;
      list.push_back(*tag);
      DebugLog("Found Tag for provider:" + provider + " Tag:" + *tag);
    }
  }
  return tags;
}

void DuskNetAdManager::_InitSectorProviders(const AdSector& lSector, const TagMap& lPluginTags) {
  for (const auto& name : *lSector._providers) {
    if (!name) continue;
    DebugLog("Provider: " + *name);
    const auto tier = s_ProviderTiers.find(*name);
    // A provider passes when its tier is at or below the setting: with a setting of 1, tier 2 is
    // skipped. One that is not in AllProviders has no tier entry and passes.
    if (tier != s_ProviderTiers.end() && tier->second > s_TierSetting) {
      DebugLog("Provider: " + *name + " does not meet the tier requirements, will not initialize");
      continue;
    }
    // A provider without tags is still set up, with an empty list.
    const auto found = lPluginTags.find(*name);
    _InitProvider(*name, found == lPluginTags.end() ? std::vector<std::string>() : found->second);
  }
}

void DuskNetAdManager::_InitProvider(const std::string& lProvider,
                                     const std::vector<std::string>& lTags) {
  // Making a plug-in that nobody is told about is refused, and the sectors are then left without
  // providers.
  if (!OnPluginCreated().HasSubscribers()) {
    DebugLogError(
        "Unable to initialize providers unless a callback is supplied for "
        "DuskNetAdManager.OnPluginCreated");
    return;
  }
  // Several sectors can name the same provider, and a reload names them again; this check keeps
  // one plug-in per name. An existing plug-in is not announced again, so it gets no new tag list
  // here.
  for (const auto& existing : m_Providers) {
    if (engine::EqualsIgnoringAsciiCase(existing->getName(), lProvider)) {
      DebugLog("Not initialising " + existing->getName() + " as it is already initialised");
      return;
    }
  }
  DebugLog("Generating game object for provider: " + lProvider);
  std::shared_ptr<IAdProvider> provider = AdProviderRegistry::Make(lProvider);
  if (!provider) {
    DebugLogError("No provider plug-in for " + lProvider + ".");
    return;
  }
  m_Providers.push_back(provider);
  OnPluginCreated().Invoke(provider, lTags);
}

// Null both for an unknown name and before the first list has been handled.
DVAdSector* DuskNetAdManager::FindSector(std::string_view lSectorName) {
  if (!m_Sectors) return nullptr;
  const auto it = m_Sectors->find(lSectorName);
  return it == m_Sectors->end() ? nullptr : it->second.get();
}

// --- Availability ---------------------------------------------------------------------------

int64_t DuskNetAdManager::NowTicks() const {
  return LocalNow();
}

// gracePeriod is in hours, counted from the stored first start; 0 or less turns it off. Without a
// stored first start the sector is not held back.
bool DuskNetAdManager::IsWithinGracePeriod(const DVAdSector& lSector) {
  if (!lSector.metaData || lSector.metaData->gracePeriod <= 0) return false;
  int64_t first = -1;
  if (!ReadLong(FIRST_BOOT_TICK_KEY, first)) return false;
  const int64_t elapsed = SaturatingSub(NowTicks(), first);
  // A first start in the future (the clock moved back) still counts as inside.
  if (elapsed < 0) return true;
  // Division drops the part hour: with a period of 24, 23 hours 59 minutes gives 23 and is still
  // inside, while exactly 24 hours is out.
  return elapsed / TICKS_PER_HOUR < lSector.metaData->gracePeriod;
}

bool DuskNetAdManager::HasReachedImpressionsCap(const DVAdSector& lSector) {
  if (!lSector.metaData || lSector.metaData->impressionsCap <= 0) return false;
  int32_t count = 0;
  // With a cap of 3 the third counted show reaches it. A counter that was never written counts as
  // not reached, and a cap of 0 or less means no limit.
  return ReadInt(lSector.impressionsKey, count) && count >= lSector.metaData->impressionsCap;
}

bool DuskNetAdManager::IsCooldownActive(const DVAdSector& lSector) {
  if (!lSector.metaData || lSector.metaData->impressionsCooldown <= 0) return false;
  int64_t stamp = -1;
  // The daily reset writes 0 as the stamp, so 0 has to read as "no cooldown running".
  if (!ReadLong(lSector.cooldownKey, stamp) || stamp <= 0) return false;
  const int64_t elapsed = SaturatingSub(NowTicks(), stamp);
  // A stamp in the future (the clock moved back) counts as expired.
  if (elapsed < 0) return false;
  // impressionsCooldown is in seconds: with 30, an elapsed 29.9 seconds gives 29 and still blocks,
  // and 30 releases.
  return elapsed / TICKS_PER_SECOND < lSector.metaData->impressionsCooldown;
}

bool DuskNetAdManager::isAdSectorAvailable(std::string_view lSectorName) {
  if (!NetworkReachable()) return false;
  DVAdSector* sector = FindSector(lSectorName);
  if (!sector) {
    if (Verbose())
      DebugLogWarning(engine::Format(" isAdSectorAvailable Unknown Sector: {0}", lSectorName));
    return false;
  }
  // All four answers are worked out before the decision so that the verbose warning can report
  // each of them.
  const bool grace = IsWithinGracePeriod(*sector);
  const bool cap = HasReachedImpressionsCap(*sector);
  const bool ready = sector->isReady();
  const bool cooldown = IsCooldownActive(*sector);
  if (ready && !cooldown && !grace && !cap) return true;
  if (Verbose())
    DebugLogWarning(engine::Format(
        " Sector doesn't have available Advert. Sector:{0} isReady:{1} CoolDownActive:{2} "
        "IsWithinGracePeriod:{3} HasReachedImpressionCap:{4}",
        lSectorName, TrueFalse(ready), TrueFalse(cooldown), TrueFalse(grace), TrueFalse(cap)));
  return false;
}

// --- Display --------------------------------------------------------------------------------

void DuskNetAdManager::showAd(std::string_view lSectorName, ResultCallback callback) {
  DVAdSector* sector = FindSector(lSectorName);
  // Tests provider readiness alone. Grace period, cap and cooldown belong to isAdSectorAvailable,
  // so callers that want them honoured must ask it first.
  if (!sector || !sector->isReady()) {
    if (callback) callback(AdvertDisplayResult::Failed);
    return;
  }
  // The handler is shared between s_ActiveCallback and the closure given to the provider. It
  // captures its own address as a raw pointer, used just for comparison, because holding a shared
  // pointer to itself would keep it alive for good. The cooldown key is copied because a list
  // reload may destroy the sector before the result arrives.
  auto handler = std::make_shared<std::function<void(AdvertDisplayResult)>>();
  *handler = [raw = handler.get(), callback = std::move(callback),
              cooldownKey = sector->cooldownKey](AdvertDisplayResult lResult) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    // A result from another thread returns before touching the shared state, so the pending
    // handler stays for the fallback to fail.
    if (!engine || std::this_thread::get_id() != engine->MainThread()) {
      engine::Log::Error("[Advert] An advert result came in off the main thread; dropped.");
      return;
    }
    DebugLog(
        "m_ActiveCallback has been called, nulling m_ActiveCallback to ensure fallback not used.");
    // Only this advert's own handler is cleared: a newer pending one stays.
    if (s_ActiveCallback.get() == raw) s_ActiveCallback.reset();
    // Runs after the pending handler is cleared, so a callback that shows another advert registers
    // its own handler undisturbed.
    if (callback) callback(lResult);
    // The cooldown starts when the result arrives, whatever the result is, Failed included.
    WriteLong(cooldownKey, LocalNow());
  };
  // The handler and the resume flag must be set before the provider is called, since it may answer
  // straight away.
  s_ActiveCallback = handler;
  // Makes the next resume skip the list reload, which would otherwise replace the sectors on the
  // return from this advert.
  s_IgnoreNextResume = true;
  OnPresentSector().Invoke(*sector);
  // Counted when the show is attempted, before the outcome is known, so a failed advert also uses
  // up one impression.
  if (engine::Ref<User> user = User::Instance()) user->IncrementSetting(sector->impressionsKey, 1);
  sector->showAd([handler](AdvertDisplayResult lResult) { (*handler)(lResult); });
}

// Acts on resume alone. The daily reset runs even when the reload is skipped, and the flag is used
// up by one resume.
void DuskNetAdManager::handleActiveStateChange(bool paused) {
  if (paused) return;
  _ResetTimeBasedData();
  if (s_IgnoreNextResume)
    s_IgnoreNextResume = false;
  else
    GetOrLoadPriorityList();
  // A handler still pending at resume means the provider has not reported yet, so it gets a short
  // wait before being failed.
  if (s_ActiveCallback) StartRoutine("_FallbackToFailedAdvert", _FallbackToFailedAdvert());
}

void DuskNetAdManager::_ResetTimeBasedData() {
  const int32_t today = engine::DayOfYear(LocalNow());
  int32_t last = 0;
  // Compares for difference, not order, so a clock moved back to another day clears the counters
  // too. On the very first run there is no stored day and nothing is cleared.
  if (ReadInt(LAST_INIT_DAY_KEY, last) && last != today) {
    if (!m_Sectors) {
      engine::Log::Error("ResetTimeBasedData: Did not expect sectors to be null");
    } else {
      for (const auto& [key, sector] : *m_Sectors) {
        engine::Log::Info("Clearing impression and cooldown data for sector: " +
                          sector->sectorName);
        WriteInt(sector->impressionsKey, 0);
        // Zero is the value IsCooldownActive reads as no cooldown.
        WriteLong(sector->cooldownKey, 0);
      }
    }
  }
  WriteInt(LAST_INIT_DAY_KEY, today);
  int64_t first = -1;
  // Written once, when the key is absent; the grace period is measured from this stamp, so
  // overwriting it would start the period again.
  if (!ReadLong(FIRST_BOOT_TICK_KEY, first)) WriteLong(FIRST_BOOT_TICK_KEY, LocalNow());
}

engine::Routine DuskNetAdManager::_FallbackToFailedAdvert() {
  DebugLog("_FallbackToFailedAdvert() has started, active provider has 3 frames to resolve.");
  for (int i = 0; i < 3; ++i) co_await engine::EndOfFrame();
  // Taking the handler out leaves nothing pending for a later resume, while the local pointer
  // keeps it alive during the call. If the provider answered within the three frames, the slot is
  // empty and nothing happens.
  if (SharedCallback pending = std::exchange(s_ActiveCallback, nullptr)) {
    DebugLog("_FallbackToFailedAdvert() complete, failing advert by default.");
    (*pending)(AdvertDisplayResult::Failed);
  }
}

// Builds the key from the name exactly as given, without finding the sector. A sector's own key
// uses the spelling of the priority list, so pass that spelling.
void DuskNetAdManager::ForceCooldownTrigger(std::string_view lSectorName) {
  WriteLong(std::string(COOL_DOWN_PREFIX) + std::string(lSectorName), LocalNow());
}

// Starts the cooldown as if a result had just arrived, using the key the sector already holds.
void DuskNetAdManager::ForceCooldownTrigger(const DVAdSector& lSector) {
  WriteLong(lSector.cooldownKey, LocalNow());
}
