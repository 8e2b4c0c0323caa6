#pragma once
// Named static-data documents from the back end, each with a local copy: the last download in
// the device store ("StaticDataCache_" + document) or, failing that, the copy shipped among the
// resources ("PreCache/StaticDataPreCache_" + document + "_" + variation). A document is
// downloaded only when the server's time stamp is newer than the local copy's.
//
//   cache.GetLatestStaticData([](std::shared_ptr<DuskNetError> error,
//                                std::shared_ptr<GetStaticDataResponse> data) { ... });

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/online/client/DuskNetter.h"
#include "game/online/client/ServiceMessages.h"

class DuskNetStaticDataCache : public std::enable_shared_from_this<DuskNetStaticDataCache> {
 public:
  using GetStaticDataResponse = DuskNetClient::StaticDataAPI::Core::GetStaticDataResponse;
  using IncomingStaticDataDelegate =
      std::function<void(std::shared_ptr<DuskNetError>, std::shared_ptr<GetStaticDataResponse>)>;
  using IncomingTimeStampDelegate = std::function<void(std::shared_ptr<DuskNetError>, int64_t)>;

  static constexpr std::string_view CACHE_KEY_PREFIX = "StaticDataCache_";

  // A missing netter answers every request with the local copy, as a network failure would.
  DuskNetStaticDataCache(std::shared_ptr<DuskNetter> duskNetter, std::string staticDataDocumentName,
                         std::string knownVariationName);

  void GetLatestStaticData(IncomingStaticDataDelegate callback);
  // Never nothing: the empty document when no local copy can be read.
  std::shared_ptr<GetStaticDataResponse> GetCachedStaticData() const;
  void RequestLatestTimeStamp(IncomingTimeStampDelegate callback);
  void RequestLatestStaticData(IncomingStaticDataDelegate callback);
  void UpdateCache(const GetStaticDataResponse& staticData);

  static std::string GetPreCacheFileName(std::string_view staticDataDocumentName,
                                         std::string_view variationName);

  std::string CacheKey() const { return std::string(CACHE_KEY_PREFIX) + m_StaticDataDocumentName; }

 private:
  std::shared_ptr<DuskNetter> m_DuskNetter;
  std::string m_StaticDataDocumentName;
  std::string m_KnownVariationName;
};

class StaticDataManager : public engine::Behaviour {
 public:
  class ManagerCollection {
   public:
    // Registers unless that manager is registered under any name already.
    void Add(const std::string& lName, engine::Ref<StaticDataManager> lManager);
    void Remove(const std::string& lName);
    bool ContainsValue(const StaticDataManager& lManager) const;
    bool ContainsKey(const std::string& lName) const;
    engine::Ref<StaticDataManager> operator[](const std::string& lName) const;

   private:
    std::map<std::string, engine::Ref<StaticDataManager>> m_ActiveManagers;
  };

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

  std::shared_ptr<DuskNetStaticDataCache> Data() const { return m_Data; }
  // Class-wide; every engine clears it.
  static ManagerCollection& Managers();

  std::string m_ManagerName;
  std::string m_DocumentName;
  std::string m_VariantName = "Default";
  std::string m_DuskNetterName;
  bool m_UpdateRequestOnStart = false;

 private:
  std::shared_ptr<DuskNetStaticDataCache> m_Data;
};
