#pragma once
// Watches the first seconds of every run for a crash of the advert web views. A run start
// raises a check flag in the profile before the run and clears it five seconds of game time
// after the run is under way, so a flag still set at the next start reveals a crash inside that
// window; after one, isWhitelisted answers only for whitelisted items until the server moves
// its trigger index on. While the server index stays -1 nothing is ever checked.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "game/foundation/base/SingletonBehaviour.h"

class WebViewCrashDetector : public SingletonBehaviour<WebViewCrashDetector> {
 public:
  static constexpr bool DEFAULT_WHITELIST_RESPONSE = true;
  static constexpr std::string_view CHECK_FLAG_KEY = "CrashCheckActive";
  static constexpr std::string_view LOCAL_TRIGGER_INDEX_KEY = "LocalTriggerIndex";
  static constexpr float CHECK_DELAY_SECONDS = 5;

  void Start() override;

  virtual void setCheckFlag();
  virtual void beginCheck();
  void setServerTriggerIndex(int index);
  void setWhitelist(std::string_view serverFlag);
  bool isWhitelisted(std::string_view item) const;

  bool whitelistActive() const { return _whitelistActive; }
  bool isDisabledByServer() const { return _isDisabledByServer; }

 private:
  engine::Routine _ClearCheckFlag();
  void SetFlag(bool lValue);

  std::optional<std::vector<std::string>> _whiteList;
  int _serverTriggerIndex = -1;
  int _localTriggerIndex = -1;
  bool _whitelistActive = false;
  bool _isDisabledByServer = false;
  bool m_CheckRaised = false;
};
