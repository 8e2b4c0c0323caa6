/*
 * Detects a crash by leaving a flag in the user's settings during a watched stretch and looking
 * for it at the next start. setCheckFlag raises the flag, beginCheck starts its delayed clearing,
 * and Start turns a leftover flag into an active whitelist, which isWhitelisted then applies. The
 * server steers this with a trigger index: a higher one permits a new check, and 0 switches the
 * detector off.
 */
#include "game/online/platform/WebViewCrashDetector.h"

#include <algorithm>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "game/profile/User.h"

ENGINE_REGISTER(WebViewCrashDetector);

void WebViewCrashDetector::SetFlag(bool lValue) {
  if (engine::Ref<User> user = User::Instance()) user->SetSetting(CHECK_FLAG_KEY, lValue);
}

void WebViewCrashDetector::Start() {
  GetEngine().KeepAcrossLoads(Owner());
  engine::Ref<User> user = User::Instance();
  int32_t index = -1;
  if (!user || !user->GetSetting(LOCAL_TRIGGER_INDEX_KEY, index)) index = -1;
  _localTriggerIndex = index;
  engine::Log::Info("WebViewCrashDetector: LocalTriggerIndex is " + std::to_string(index));
  bool flag = false;
  if (!user || !user->GetSetting(CHECK_FLAG_KEY, flag)) {
    engine::Log::Info(
        "WebViewCrashDetector: Check flag was never set. Must be a clean install/data "
        "clear/update from 1.02");
  } else if (flag) {
    engine::Log::Info(
        "WebViewCrashDetector: Check flag is still set. Crash detected. Hold on to your hats! "
        "She's going down!");
    // The flag stays set in the profile, so later starts come here too until the server sends a
    // newer index or 0.
    _whitelistActive = true;
  } else {
    engine::Log::Info(
        "WebViewCrashDetector: Check flag is deactivated. A crash did not occur during a "
        "previous check.");
    _whitelistActive = false;
  }
}

void WebViewCrashDetector::setCheckFlag() {
  // Each server index allows one check: with local 3 and server 4 the first call stores 4 and
  // raises the flag, the next finds 4 >= 4 and returns.
  if (_localTriggerIndex >= _serverTriggerIndex || _isDisabledByServer) return;
  _localTriggerIndex = _serverTriggerIndex;
  if (engine::Ref<User> user = User::Instance())
    user->SetSetting(LOCAL_TRIGGER_INDEX_KEY, int32_t(_localTriggerIndex));
  SetFlag(true);
  m_CheckRaised = true;
}

void WebViewCrashDetector::beginCheck() {
  if (!m_CheckRaised || _isDisabledByServer) return;
  StartRoutine(_ClearCheckFlag());
}

engine::Routine WebViewCrashDetector::_ClearCheckFlag() {
  co_await engine::Seconds(CHECK_DELAY_SECONDS);
  m_CheckRaised = false;
  SetFlag(false);
}

void WebViewCrashDetector::setServerTriggerIndex(int index) {
  if (index == 0) {
    _serverTriggerIndex = 0;
    _localTriggerIndex = 0;
    _isDisabledByServer = true;
    SetFlag(false);
    return;
  }
  _serverTriggerIndex = index;
  if (index > _localTriggerIndex) {
    _whitelistActive = false;
    SetFlag(false);
  }
}

void WebViewCrashDetector::setWhitelist(std::string_view serverFlag) {
  if (!_whiteList) _whiteList.emplace();
  _whiteList->clear();
  size_t start = serverFlag.find('|');
  // The first item names the flag.
  while (start != std::string_view::npos) {
    const size_t next = serverFlag.find('|', start + 1);
    // For "flag|a|b" the bars at 4 and 6 yield "a", then the last bar yields the rest, "b".
    // Without a bar the list stays empty.
    _whiteList->emplace_back(serverFlag.substr(
        start + 1, next == std::string_view::npos ? std::string_view::npos : next - start - 1));
    start = next;
  }
}

bool WebViewCrashDetector::isWhitelisted(std::string_view item) const {
  if (_isDisabledByServer || !_whitelistActive || !_whiteList) return DEFAULT_WHITELIST_RESPONSE;
  // Just the query is lowered, so list entries have to arrive in lower case to match.
  const std::string lower = engine::AsciiLower(item);
  return std::find(_whiteList->begin(), _whiteList->end(), lower) != _whiteList->end();
}
