/*
 * Pairs one advert placement with the provider plug-ins that can fill it. The constructor resolves
 * the listed provider names to plug-ins once; after that isReady and showAd walk the entries in
 * the same order and take the first available one. Availability is asked afresh on each call, so
 * showAd can still end in Failed after isReady answered true.
 */
#include "game/online/adverts/DVAdSector.h"

#include <utility>

#include "engine/core/Ascii.h"
#include "engine/core/Format.h"
#include "game/online/adverts/DuskNetAdManager.h"
#include "game/online/platform/MetricsManager.h"

namespace {
// Indexed by the AdType value, so the order must follow the enum, and both functions below rely on
// the count of 4.
constexpr std::string_view kTypeNames[] = {"Unknown", "Interstitial", "RewardedVideo", "OfferWall"};
}

std::string_view AdTypeName(AdType type) {
  const int index = static_cast<int>(type);
  return index >= 0 && index < 4 ? kTypeNames[index] : kTypeNames[0];
}

AdType ParseAdType(std::string_view name) {
  for (int i = 0; i < 4; ++i)
    if (kTypeNames[i] == name) return static_cast<AdType>(i);
  return AdType::Unknown;
}

// The two keys read sectorName, which works because sectorName is declared before them and so is
// initialised first.
DVAdSector::DVAdSector(std::string name, AdType type,
                       const std::vector<std::optional<std::string>>& lOrder,
                       const std::vector<std::shared_ptr<IAdProvider>>& lPlugins,
                       std::shared_ptr<MetaData> meta)
    : sectorName(std::move(name)),
      sectorType(type),
      metaData(std::move(meta)),
      impressionsKey(std::string(DuskNetAdManager::IMPRESSION_COUNT_PREFIX) + sectorName),
      cooldownKey(std::string(DuskNetAdManager::COOL_DOWN_PREFIX) + sectorName) {
  DuskNetAdManager::DebugLog("Create Ad Sector " + sectorName);
  for (const auto& providerName : lOrder) {
    if (!providerName) continue;
    for (const auto& plugin : lPlugins) {
      // Null plug-ins are dropped here, which lets the entries call their provider without a test.
      if (!plugin || !engine::EqualsIgnoringAsciiCase(plugin->getName(), *providerName)) continue;
      // The tag is looked up under the plug-in's own name, not the spelling used in the order
      // list.
      std::optional<std::string> tag =
          metaData ? metaData->ParsePluginTag(plugin->getName()) : std::nullopt;
      entries.push_back(ProviderEntry{plugin, tag});
      if (DuskNetAdManager::LogMode() == DuskNetAdManager::LoggingMode::Verbose)
        DuskNetAdManager::DebugLog(
            engine::Format("Created Ad Sector:{0} with tag:{1}", sectorName, tag.value_or("")));
      break;
    }
  }
  DuskNetAdManager::DebugLog("Create Ad Sector " + sectorName + " Complete");
}

bool DVAdSector::isReady() const {
  for (const ProviderEntry& entry : entries)
    if (entry.isAvailable(sectorType)) return true;
  return false;
}

void DVAdSector::showAd(IAdProvider::ResultCallback callback) {
  for (const ProviderEntry& entry : entries) {
    if (!entry.isAvailable(sectorType)) continue;
    MetricsManager::LogEventWithParameters("Advert", {{"Space", sectorName}});
    if (DuskNetAdManager::LogMode() == DuskNetAdManager::LoggingMode::Verbose)
      DuskNetAdManager::DebugLog(engine::Format("Showing advert with provider:{0} with tag:{1}",
                                                entry.provider->getName(), entry.tag.value_or("")));
    // The callback is moved away here, so the return must follow; the code below the loop would
    // find it empty.
    entry.showAd(sectorType, std::move(callback));
    return;
  }
  MetricsManager::LogEventWithParameters("Advert", {{"Failed", sectorName}});
  if (callback) callback(AdvertDisplayResult::Failed);
}
