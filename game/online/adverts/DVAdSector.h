#pragma once
// A runtime advert sector: one placement of the priority list with its type, its metadata and
// the providers that may fill it, in priority order, each with the sector's tag for it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/adverts/IAdProvider.h"
#include "game/online/client/ServiceMessages.h"

class DVAdSector {
 public:
  using AdType = ::AdType;
  using MetaData = DuskNetClient::AdPriority::AdPriority::AdSectorMetaData;

  struct ProviderEntry {
    std::shared_ptr<IAdProvider> provider;
    std::optional<std::string> tag;
    bool isAvailable(AdType type) const { return provider->isAvailable(type, tag); }
    void showAd(AdType type, IAdProvider::ResultCallback callback) const {
      provider->showAd(type, tag, std::move(callback));
    }
  };

  // Takes, for each name of lOrder, the first of lPlugins whose name matches it without regard
  // to case; names without a provider are passed over.
  DVAdSector(std::string name, AdType type, const std::vector<std::optional<std::string>>& lOrder,
             const std::vector<std::shared_ptr<IAdProvider>>& lPlugins,
             std::shared_ptr<MetaData> meta);

  // Whether any entry, asked in priority order, can show now.
  bool isReady() const;
  // Shows through the first available entry, or reports Failed.
  void showAd(IAdProvider::ResultCallback callback);

  std::string sectorName;
  AdType sectorType = AdType::Unknown;
  std::shared_ptr<MetaData> metaData;
  std::vector<ProviderEntry> entries;
  // The sector's two profile keys, built once so that availability tests never allocate.
  std::string impressionsKey;
  std::string cooldownKey;
};

std::string_view AdTypeName(AdType type);
// The type of that exact name, or Unknown.
AdType ParseAdType(std::string_view name);
