/*
 * Fetches the generic configuration once after start and keeps a copy in the user's settings for
 * when the server gives no usable answer. Start runs _RequestConfig, whose completion callback
 * leads to OnConfigReceived; a fresh or stored response then goes through Take, which fills the
 * values before calling the hook. CR1GenericConfig adds a kept instance, managed by Awake and
 * OnDestroy.
 */
#include "game/profile/DuskNetGlobalConfig.h"

#include <memory>
#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/online/client/DuskNetter.h"
#include "game/online/wire/WireJson.h"
#include "game/profile/User.h"

ENGINE_REGISTER(DuskNetGlobalConfig);
ENGINE_REGISTER(CR1GenericConfig);

using DuskNetClient::GenericConfiguration::Core::GetGenericConfiguration;

namespace {

engine::Ref<CR1GenericConfig>& Kept() {
  static engine::Ref<CR1GenericConfig> instance;
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { instance.Reset(); });
    return true;
  }();
  (void)registered;
  return instance;
}

// A stored text that is not a JSON object counts as no copy.
std::shared_ptr<DuskNetGlobalConfig::GetGenericConfigurationResponse> ReadStored(
    std::string_view text) {
  try {
    JsonValue root = WireJson::Parse(text);
    const JsonMap* map = root.Get<JsonMap>();
    if (!map) return nullptr;
    auto response = std::make_shared<DuskNetGlobalConfig::GetGenericConfigurationResponse>();
    response->Deserialise(*map);
    return response;
  } catch (const DuskNetException&) {
    // Covers Parse and Deserialise alike: a damaged copy ends as null, and the caller keeps its
    // current values.
    return nullptr;
  }
}

}  // namespace

void DuskNetGlobalConfig::Start() {
  StartRoutine("_RequestConfig", _RequestConfig());
}

engine::Routine DuskNetGlobalConfig::_RequestConfig() {
  while (!RunControllerNetter::Get()) co_await engine::NextFrame();
  auto request = std::make_shared<GetGenericConfiguration>();
  RunControllerNetter::Get()->Send(request, DuskNetter::ReportNetworkErrors());
  // The callback captures this reference instead of a bare this, and tests it before the call.
  engine::Ref<DuskNetGlobalConfig> self(this);
  request->dusknetRequestCompleteCallback = [self](DuskNetRequest& done) {
    if (self) self->OnConfigReceived(done);
  };
}

void DuskNetGlobalConfig::OnConfigReceived(DuskNetRequest& lRequest) {
  auto response =
      std::dynamic_pointer_cast<GetGenericConfigurationResponse>(lRequest.dusknetResponse);
  // A network access error overrules a response that is present; other errors do not.
  const bool networkError =
      dynamic_cast<const DusknetNetworkAccessError*>(lRequest.dusknetError.get()) != nullptr;
  engine::Ref<User> user = User::Instance();
  if (response && !networkError) {
    // Storing is optional: a DuskNetException from it is logged and the fresh values are still
    // taken below.
    try {
      if (user) user->SetSetting(CACHED_GENERIC_CONFIGURATION_KEY, response->Serialise());
    } catch (const DuskNetException& e) {
      engine::Log::Error(std::string("[DuskNetGlobalConfig] The configuration cannot be stored: ") +
                         e.what());
    }
    Take(*response);
    return;
  }
  engine::Log::Error(
      "Could not get generic config from server. Checking for cached version. " +
      (lRequest.dusknetError ? lRequest.dusknetError->message.value_or("") : std::string()));
  std::string text;
  // With no user or stored copy the hook is not called and the values stay as they were.
  if (!user || !user->GetSetting(CACHED_GENERIC_CONFIGURATION_KEY, text)) return;
  if (auto stored = ReadStored(text)) Take(*stored);
}

void DuskNetGlobalConfig::Take(const GetGenericConfigurationResponse& lResponse) {
  // An answer without Elements still counts as loaded, with an empty map.
  ConfigKeyValues(lResponse.Elements.value_or(JsonMap()));
  _ConfigLoaded();
}

engine::Ref<CR1GenericConfig> CR1GenericConfig::Instance() {
  return Kept();
}

void CR1GenericConfig::Awake() {
  engine::Ref<CR1GenericConfig>& kept = Kept();
  if (kept && !(kept == engine::Ref<CR1GenericConfig>(this))) {
    GetEngine().Destroy(Owner());
    return;
  }
  kept = engine::Ref<CR1GenericConfig>(this);
  GetEngine().KeepAcrossLoads(Owner());
}

void CR1GenericConfig::OnDestroy() {
  engine::Ref<CR1GenericConfig>& kept = Kept();
  // A duplicate destroyed by Awake also ends up here, and must not clear the slot of the kept
  // instance.
  if (kept == engine::Ref<CR1GenericConfig>(this)) kept.Reset();
}
