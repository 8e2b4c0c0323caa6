#pragma once
// The back end's generic key-value configuration. When the component starts it waits for the
// run controller's netter, asks once, and takes the answer (or the profile's copy of an earlier
// one) into ConfigKeyValues; _ConfigLoaded is the hook through which a subclass reads it.
// CR1GenericConfig is the game's one kept instance.

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/online/client/GenericConfiguration.h"

class DuskNetGlobalConfig : public engine::Behaviour {
 public:
  using GetGenericConfigurationResponse =
      DuskNetClient::GenericConfiguration::Core::GetGenericConfigurationResponse;

  static constexpr std::string_view CACHED_GENERIC_CONFIGURATION_KEY = "CachedGenericConfiguration";

  void Start() override;

  virtual const JsonMap& ConfigKeyValues() const { return _configKeyValues; }
  virtual void ConfigKeyValues(JsonMap lValues) { _configKeyValues = std::move(lValues); }

 protected:
  virtual void _ConfigLoaded() {}

 private:
  engine::Routine _RequestConfig();
  void OnConfigReceived(DuskNetRequest& lRequest);
  void Take(const GetGenericConfigurationResponse& lResponse);

  JsonMap _configKeyValues;
};

class CR1GenericConfig : public DuskNetGlobalConfig {
 public:
  static engine::Ref<CR1GenericConfig> Instance();

  // The first instance is kept across scene loads; a later one destroys its own object.
  void Awake() override;
  void OnDestroy() override;
};
