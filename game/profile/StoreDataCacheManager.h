#pragma once
// The store catalogue's local copy in the device-level store, its shipped copy among the
// resources, and the version rules that decide when a fresh copy is fetched.
//
// The copy heals itself: a local text that does not read into a catalogue is dropped and the
// shipped copy installed again. Its revision only grows: an online copy is stored only while
// its revision is still above the stored one when it arrives.

#include <functional>
#include <memory>
#include <string_view>

#include "game/online/client/DuskNetter.h"
#include "game/profile/store/StoreCore.h"

class StoreDataCacheManager {
 public:
  using GetStoreFrontsResponse = DuskNetClient::Store::Core::GetStoreFrontsResponse;
  using GetStoreDataVersionResponse = DuskNetClient::Store::Cache::GetStoreDataVersionResponse;
  using Callback = std::function<void(std::shared_ptr<GetStoreFrontsResponse>)>;

  // Device-level store keys.
  static constexpr std::string_view CACHED_STORE_DATA_KEY =
      "CachedStoreData_GetStoreFrontsResponse";
  static constexpr std::string_view CACHED_STORE_VERSION_KEY = "CachedStoreData_Version";
  // Shipped files, under CacheManager's folder.
  static constexpr std::string_view PREMIUM_PREFIX = "Premium_";
  static constexpr std::string_view PRECACHED_STORE_VERSION = "PreCached_StoreVersion";
  static constexpr std::string_view PRECACHED_STORE_FRONTS = "PreCached_StoreFronts";

  // Delivers the best available catalogue: without a netter within the call, else once for
  // every completed request flow, on a later frame.
  static void GetCachedStoreData(std::shared_ptr<DuskNetter> duskNetter, Callback callback);
  // Installs the shipped copy when it is newer, then answers the local copy.
  static std::shared_ptr<GetStoreFrontsResponse> ForceLoadCachedStoreData();

 private:
  static void InstallShippedIfNewer();
  static std::shared_ptr<GetStoreFrontsResponse> LoadLocal();
  static bool AcceptsOnlineVersion(const GetStoreDataVersionResponse& online);
  static void FetchStoreFronts(const std::shared_ptr<DuskNetter>& duskNetter,
                               int32_t acceptedRevision, Callback callback);
};
