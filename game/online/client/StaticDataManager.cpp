/*
 * Keeps a named static data document current and gives callers the best copy at hand.
 * GetLatestStaticData loads the local copy, asks the server for its time stamp and fetches the
 * full document if that stamp is newer, saving it before it is handed on. When the network fails,
 * the local copy is the answer. Each StaticDataManager builds one such cache in Start and enters
 * itself by name in a shared collection, which OnDestroy and an engine reset clear again. The
 * pending requests hold the cache alive, so it has to be owned by a shared pointer.
 */
#include "game/online/client/StaticDataManager.h"

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/online/dusknet/DuskNetterManager.h"
#include "game/online/wire/WireJson.h"

ENGINE_REGISTER(StaticDataManager);

using DuskNetClient::StaticDataAPI::Core::GetStaticDataRequest;
using DuskNetClient::StaticDataAPI::Core::GetStaticDataResponse;
using DuskNetClient::StaticDataAPI::Core::GetStaticDataTimeStampRequest;
using DuskNetClient::StaticDataAPI::Core::GetStaticDataTimeStampResponse;

namespace {

// Looked up on each call instead of being kept, so the reference belongs to the engine that is
// current at that moment.
engine::Prefs& Device() {
  return engine::Engine::Current().Service<engine::PrefsService>().Device();
}

// Separates failures that the local copy can cover from answers the server really gave. A null
// error yields false, since the cast of a null pointer is null.
bool IsNetworkError(const std::shared_ptr<DuskNetError>& error) {
  return dynamic_cast<const DusknetNetworkAccessError*>(error.get()) != nullptr;
}

// A netter that is not there fails every transfer.
std::shared_ptr<DusknetNetworkAccessError> NoNetter() {
  auto error = std::make_shared<DusknetNetworkAccessError>();
  error->message = "no netter";
  return error;
}

}  // namespace

// A null netter is accepted: the cache can still read local data, and its requests report a
// network error.
DuskNetStaticDataCache::DuskNetStaticDataCache(std::shared_ptr<DuskNetter> duskNetter,
                                               std::string staticDataDocumentName,
                                               std::string knownVariationName)
    : m_DuskNetter(std::move(duskNetter)),
      m_StaticDataDocumentName(std::move(staticDataDocumentName)),
      m_KnownVariationName(std::move(knownVariationName)) {}

// Document "Shop" with variation "A" gives "PreCache/StaticDataPreCache_Shop_A". The shipped
// resources have to follow this pattern, or they are not found.
std::string DuskNetStaticDataCache::GetPreCacheFileName(std::string_view staticDataDocumentName,
                                                        std::string_view variationName) {
  return "PreCache/StaticDataPreCache_" + std::string(staticDataDocumentName) + "_" +
         std::string(variationName);
}

// Returns an object in every case, so callers need no null check. With nothing usable it is an
// empty response whose TimeStamp is 0.
std::shared_ptr<GetStaticDataResponse> DuskNetStaticDataCache::GetCachedStaticData() const {
  std::string text = Device().GetString(CacheKey());
  // The shipped copy is for a device that has saved nothing yet; once UpdateCache has stored a
  // text, that one is used.
  if (text.empty()) {
    const std::string resource =
        GetPreCacheFileName(m_StaticDataDocumentName, m_KnownVariationName);
    if (auto shipped = engine::Resources::Load<engine::TextAsset>(resource))
      text = shipped->Text();
    else
      engine::Log::Error("No precache text file exists for static data: " + resource);
  }
  // Text that does not parse, or whose root is not an object, falls through to the empty response
  // below.
  if (!text.empty()) {
    try {
      JsonValue root = WireJson::Parse(text);
      if (const JsonMap* map = root.Get<JsonMap>()) {
        auto data = std::make_shared<GetStaticDataResponse>();
        data->Deserialise(*map);
        return data;
      }
    } catch (const DuskNetException&) {
    }
  }
  engine::Log::Error("[StaticDataCache] No valid cached data / no valid precached data.");
  return std::make_shared<GetStaticDataResponse>();
}

// The callback gets either an error and 0, or null and the stamp. Without a netter it runs before
// this method returns, so callers must be ready for that.
void DuskNetStaticDataCache::RequestLatestTimeStamp(IncomingTimeStampDelegate callback) {
  if (!m_DuskNetter) {
    if (callback) callback(NoNetter(), 0);
    return;
  }
  auto request = std::make_shared<GetStaticDataTimeStampRequest>();
  request->DocumentName = m_StaticDataDocumentName;
  m_DuskNetter->Send(request, DuskNetter::ReportNetworkErrors());
  // Held by the completion callback, so the cache outlives its owner if the manager is destroyed
  // while the request is under way.
  std::shared_ptr<DuskNetStaticDataCache> self = shared_from_this();
  request->dusknetRequestCompleteCallback = [self, callback](DuskNetRequest& done) {
    if (done.dusknetError) {
      if (callback) callback(done.dusknetError, 0);
      return;
    }
    // The cast gives null for a missing answer as well as for one of another class, so both end in
    // the exception.
    auto answer = std::dynamic_pointer_cast<GetStaticDataTimeStampResponse>(done.dusknetResponse);
    if (!answer)
      throw DuskNetException("[StaticDataCache] The timestamp answer is of another class.");
    const std::string variation = answer->VariationName.value_or("");
    // A difference is logged and nothing more; the stamp is still delivered and used.
    if (variation != self->m_KnownVariationName)
      engine::Log::Warning("[StaticDataCache] WARNING Incoming timestamp variation '" + variation +
                           "' differs from client's shipped variation '" +
                           self->m_KnownVariationName + "'.");
    if (callback) callback(nullptr, answer->TimeStamp);
  };
}

// Follows the same pattern as RequestLatestTimeStamp. On success the data is not null, which
// GetLatestStaticData relies on when it saves it.
void DuskNetStaticDataCache::RequestLatestStaticData(IncomingStaticDataDelegate callback) {
  if (!m_DuskNetter) {
    if (callback) callback(NoNetter(), nullptr);
    return;
  }
  auto request = std::make_shared<GetStaticDataRequest>();
  request->DocumentName = m_StaticDataDocumentName;
  m_DuskNetter->Send(request, DuskNetter::ReportNetworkErrors());
  std::shared_ptr<DuskNetStaticDataCache> self = shared_from_this();
  request->dusknetRequestCompleteCallback = [self, callback](DuskNetRequest& done) {
    if (done.dusknetError) {
      if (callback) callback(done.dusknetError, nullptr);
      return;
    }
    auto answer = std::dynamic_pointer_cast<GetStaticDataResponse>(done.dusknetResponse);
    if (!answer)
      throw DuskNetException("[StaticDataCache] The staticdata answer is of another class.");
    const std::string variation = answer->VariationName.value_or("");
    if (variation != self->m_KnownVariationName)
      engine::Log::Warning("[StaticDataCache] WARNING Incoming staticdata variation '" + variation +
                           "' differs from client's shipped variation '" +
                           self->m_KnownVariationName + "'.");
    if (callback) callback(nullptr, answer);
  };
}

// Stores the whole response, time stamp included, so that the next start can compare it with the
// server's. The save follows at once, so the copy does not wait for some later one.
void DuskNetStaticDataCache::UpdateCache(const GetStaticDataResponse& staticData) {
  engine::Prefs& device = Device();
  device.SetString(CacheKey(), staticData.Serialise());
  device.Save();
}

// With a local stamp of 100, a server stamp of 100 gives the local copy after one request, and 120
// leads to a second request for the data.
void DuskNetStaticDataCache::GetLatestStaticData(IncomingStaticDataDelegate callback) {
  // Read before anything is sent, so that both fallbacks below have it ready, including the one
  // for a missing netter.
  std::shared_ptr<GetStaticDataResponse> local = GetCachedStaticData();
  std::shared_ptr<DuskNetStaticDataCache> self = shared_from_this();
  // Puts the check for an empty callback in one place, so the branches below can call it freely.
  auto answer = [callback](std::shared_ptr<DuskNetError> error,
                           std::shared_ptr<GetStaticDataResponse> data) {
    if (callback) callback(std::move(error), std::move(data));
  };
  // Reports success with a null error, so the caller cannot tell from the error that the data may
  // be old.
  auto offline = [self, local, answer] {
    engine::Log::Info("[StaticDataCache] Could not contact Dusknet, using locally cached " +
                      self->m_StaticDataDocumentName);
    answer(nullptr, local);
  };
  RequestLatestTimeStamp(
      [self, local, answer, offline](std::shared_ptr<DuskNetError> error, int64_t stamp) {
        if (error) {
          // Other errors are passed on with null data, because there the server was reached and
          // refused; the local copy would hide that.
          if (IsNetworkError(error))
            offline();
          else
            answer(error, nullptr);
          return;
        }
        // Equal stamps count as current. An empty local copy has stamp 0, so any positive server
        // stamp triggers the download.
        if (local->TimeStamp >= stamp) {
          answer(nullptr, local);
          return;
        }
        self->RequestLatestStaticData(
            [self, answer, offline](std::shared_ptr<DuskNetError> error,
                                    std::shared_ptr<GetStaticDataResponse> data) {
              if (!error) {
                // Saved before the answer goes out, so the copy is already stored when the
                // callback runs.
                self->UpdateCache(*data);
                answer(nullptr, data);
              } else if (IsNetworkError(error)) {
                offline();
              } else {
                answer(error, nullptr);
              }
            });
      });
}

// ---- Managers ----

StaticDataManager::ManagerCollection& StaticDataManager::Managers() {
  // Created on first use and shared by all managers. The second static adds the reset hook just
  // once, and the hook empties the collection so that no manager from before a reset can be found
  // after it.
  static ManagerCollection managers;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { managers = ManagerCollection(); });
    return true;
  }();
  (void)registered;
  return managers;
}

void StaticDataManager::ManagerCollection::Add(const std::string& lName,
                                               engine::Ref<StaticDataManager> lManager) {
  // A manager can be entered under one name at a time. A name already in use would be overwritten
  // below, which is why Start checks ContainsKey first.
  if (!lManager || ContainsValue(*lManager.Get())) return;
  m_ActiveManagers[lName] = lManager;
}

void StaticDataManager::ManagerCollection::Remove(const std::string& lName) {
  m_ActiveManagers.erase(lName);
}

// Compares addresses, so two managers with equal settings still count as different.
bool StaticDataManager::ManagerCollection::ContainsValue(const StaticDataManager& lManager) const {
  for (const auto& [name, manager] : m_ActiveManagers)
    if (manager.Get() == &lManager) return true;
  return false;
}

bool StaticDataManager::ManagerCollection::ContainsKey(const std::string& lName) const {
  return m_ActiveManagers.count(lName) > 0;
}

// Unlike the operator of std::map, this does not insert a missing name; it returns an empty
// reference, which callers have to test.
engine::Ref<StaticDataManager> StaticDataManager::ManagerCollection::operator[](
    const std::string& lName) const {
  auto it = m_ActiveManagers.find(lName);
  return it == m_ActiveManagers.end() ? engine::Ref<StaticDataManager>() : it->second;
}

void StaticDataManager::Fields(engine::FieldVisitor& v) {
  v.Field("m_ManagerName", m_ManagerName);
  v.Field("m_DocumentName", m_DocumentName);
  v.Field("m_VariantName", m_VariantName);
  v.Field("m_DuskNetterName", m_DuskNetterName);
  v.Field("m_UpdateRequestOnStart", m_UpdateRequestOnStart);
}

// A manager with a duplicate name still builds its own cache and can update it; lookups by that
// name go on finding the first one.
void StaticDataManager::Start() {
  ManagerCollection& managers = Managers();
  if (managers.ContainsKey(m_ManagerName)) {
    engine::Log::Error("Duplicate name detected for StaticDataManager > '" + m_ManagerName +
                           "'. Ensure your managers have unique names or you may get the wrong "
                           "manager back at runtime when requesting it.",
                       this);
  } else {
    managers.Add(m_ManagerName, engine::Ref<StaticDataManager>(this));
  }
  std::shared_ptr<AuthenticatedDuskNetter> netter =
      DuskNetterManager::Instance().GetDuskNetter(m_DuskNetterName);
  if (!netter)
    engine::Log::Error("[StaticDataCache] There is no DuskNetter '" + m_DuskNetterName +
                           "'; the local copy of " + m_DocumentName + " is used.",
                       this);
  // Made through make_shared because the requests call shared_from_this. This happens even without
  // a netter, so that m_Data is set and local data can be read.
  m_Data = std::make_shared<DuskNetStaticDataCache>(netter, m_DocumentName, m_VariantName);
  if (m_UpdateRequestOnStart) {
    // The callback captures nothing, so it may run after the manager is gone. An answer from the
    // local copy is logged as received data too.
    m_Data->GetLatestStaticData(
        [](std::shared_ptr<DuskNetError> error, std::shared_ptr<GetStaticDataResponse>) {
          if (error)
            engine::Log::Error("Error getting data: " + error->message.value_or(""));
          else
            engine::Log::Info("Data recieved.");
        });
  }
}

void StaticDataManager::OnDestroy() {
  ManagerCollection& managers = Managers();
  // Removes the entry only if it is this manager's own; otherwise destroying a duplicate would
  // make the first manager impossible to find.
  if (managers[m_ManagerName].Get() == this) managers.Remove(m_ManagerName);
}
