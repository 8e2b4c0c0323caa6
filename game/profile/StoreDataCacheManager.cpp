/*
 * Chooses between three copies of the store catalogue: the shipped files, the device-level store
 * and the online service. Both public calls first let the shipped copy replace the stored one if
 * its revision is higher. The online path then runs in two requests, the version first and the
 * store fronts second, and a failure in either falls back to the stored text. Text and revision
 * number sit under two separate keys and describe one catalogue, so a new catalogue writes both
 * before a single Save.
 */
#include "game/profile/StoreDataCacheManager.h"

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/CacheManager.h"

using DuskNetClient::Store::Cache::GetStoreDataVersion;
using DuskNetClient::Store::Core::GetStoreFronts;

namespace {

engine::Prefs& Device() {
  return engine::Engine::Current().Service<engine::PrefsService>().Device();
}

// With nothing stored the answer is -1, so a shipped or online revision of 0 or more counts as
// newer.
int32_t StoredVersion() {
  return Device().GetInt(StoreDataCacheManager::CACHED_STORE_VERSION_KEY, -1);
}

// A wire object read from a text, or nothing when the text is not a JSON object of that form.
template <class T>
std::shared_ptr<T> ReadText(std::string_view text) {
  try {
    JsonValue root = WireJson::Parse(text);
    // The map points into root, so root has to stay alive until Deserialise has finished.
    const JsonMap* map = root.Get<JsonMap>();
    if (!map) return nullptr;
    auto object = std::make_shared<T>();
    object->Deserialise(*map);
    return object;
  } catch (const DuskNetException& e) {
    engine::Log::Error("[StoreDataCacheManager] Cannot read " + std::string(T::CLASS_NAME) + ": " +
                       e.what());
    return nullptr;
  }
}

std::shared_ptr<StoreDataCacheManager::GetStoreDataVersionResponse> ReadVersionFile(
    std::string_view fileName) {
  auto asset = CacheManager::Instance().LoadCachedFile(fileName);
  if (!asset) return nullptr;
  return ReadText<StoreDataCacheManager::GetStoreDataVersionResponse>(asset->Text());
}

std::string Prefixed(std::string_view fileName) {
  return std::string(StoreDataCacheManager::PREMIUM_PREFIX) + std::string(fileName);
}

}  // namespace

void StoreDataCacheManager::InstallShippedIfNewer() {
  // Both files must be there, so that a version never stands over an empty text.
  auto versionAsset = CacheManager::Instance().LoadCachedFile(Prefixed(PRECACHED_STORE_VERSION));
  auto frontsAsset = CacheManager::Instance().LoadCachedFile(Prefixed(PRECACHED_STORE_FRONTS));
  if (!versionAsset || !frontsAsset) return;
  auto version = ReadText<GetStoreDataVersionResponse>(versionAsset->Text());
  if (!version) return;
  // An equal revision is not installed again: with 7 stored, a shipped 7 stops here and a shipped
  // 8 replaces the text.
  if (version->RevisionNumber <= StoredVersion()) return;
  engine::Prefs& device = Device();
  device.SetString(CACHED_STORE_DATA_KEY, frontsAsset->Text());
  device.SetInt(CACHED_STORE_VERSION_KEY, version->RevisionNumber);
  device.Save();
}

std::shared_ptr<StoreDataCacheManager::GetStoreFrontsResponse> StoreDataCacheManager::LoadLocal() {
  auto read = [] {
    engine::Log::Info("[StoreDataCacheManager] Using locally cached content at version " +
                      std::to_string(StoredVersion()));
    return ReadText<GetStoreFrontsResponse>(Device().GetString(CACHED_STORE_DATA_KEY, ""));
  };
  auto response = read();
  if (response && response->StoreFronts) return response;
  // Heal: forget the broken copy and install the shipped one again.
  engine::Log::Warning(
      "[StoreDataCacheManager] The cached catalogue cannot be read; installing the shipped copy");
  // InstallShippedIfNewer compares against this number, so without the reset a broken text at
  // revision 12 would keep out a readable shipped copy at revision 9.
  Device().SetInt(CACHED_STORE_VERSION_KEY, -1);
  Device().Save();
  InstallShippedIfNewer();
  response = read();
  // The second read can fail too, for instance when the shipped files are absent. An empty
  // response is then answered, so callers get an object in every case but must still check its
  // StoreFronts.
  return response ? response : std::make_shared<GetStoreFrontsResponse>();
}

bool StoreDataCacheManager::AcceptsOnlineVersion(const GetStoreDataVersionResponse& online) {
  auto cap = ReadVersionFile(PRECACHED_STORE_VERSION);
  // Without the cap nothing online can be known to suit this client.
  if (!cap) return false;
  // The shipped critical version is the ceiling for this client: with 3 shipped, an online 4 is
  // refused however high its revision, while an online 3 goes on to the revision check.
  if (online.CriticalVersion > cap->CriticalVersion) return false;
  return online.RevisionNumber > StoredVersion();
}

void StoreDataCacheManager::GetCachedStoreData(std::shared_ptr<DuskNetter> duskNetter,
                                               Callback callback) {
  InstallShippedIfNewer();
  if (!duskNetter) {
    if (callback) callback(LoadLocal());
    return;
  }
  auto request = std::make_shared<GetStoreDataVersion>();
  duskNetter->Send(request, DuskNetter::ReportNetworkErrors());
  // The callback holds the netter weakly, so a pending request does not keep it alive. If it is
  // gone when the answer arrives, the local copy is delivered.
  std::weak_ptr<DuskNetter> weakNetter = duskNetter;
  request->dusknetRequestCompleteCallback = [weakNetter, callback](DuskNetRequest& done) {
    auto online = std::dynamic_pointer_cast<GetStoreDataVersionResponse>(done.dusknetResponse);
    auto netter = weakNetter.lock();
    if (done.dusknetError || !online || !netter || !AcceptsOnlineVersion(*online)) {
      if (callback) callback(LoadLocal());
      return;
    }
    FetchStoreFronts(netter, online->RevisionNumber, callback);
  };
}

void StoreDataCacheManager::FetchStoreFronts(const std::shared_ptr<DuskNetter>& duskNetter,
                                             int32_t acceptedRevision, Callback callback) {
  auto request = std::make_shared<GetStoreFronts>();
  duskNetter->Send(request, DuskNetter::ReportNetworkErrors());
  // The revision from the first request travels in the capture and is stored with the fetched
  // text.
  request->dusknetRequestCompleteCallback = [acceptedRevision, callback](DuskNetRequest& done) {
    auto response = std::dynamic_pointer_cast<GetStoreFrontsResponse>(done.dusknetResponse);
    // Another fetch may have stored a newer revision meanwhile.
    if (done.dusknetError || !response || !response->StoreFronts ||
        acceptedRevision <= StoredVersion()) {
      if (callback) callback(LoadLocal());
      return;
    }
    std::string text;
    // The text is made before the store is touched, so a catalogue that cannot be serialised
    // leaves the stored text and number as they were.
    try {
      text = response->Serialise();
    } catch (const DuskNetException& e) {
      engine::Log::Error("[StoreDataCacheManager] The fetched catalogue cannot be stored: " +
                         std::string(e.what()));
      if (callback) callback(LoadLocal());
      return;
    }
    engine::Prefs& device = Device();
    device.SetString(CACHED_STORE_DATA_KEY, text);
    device.SetInt(CACHED_STORE_VERSION_KEY, acceptedRevision);
    device.Save();
    if (callback) callback(response);
  };
}

std::shared_ptr<StoreDataCacheManager::GetStoreFrontsResponse>
StoreDataCacheManager::ForceLoadCachedStoreData() {
  InstallShippedIfNewer();
  return LoadLocal();
}
