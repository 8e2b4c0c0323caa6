/*
 * Keeps the identifier in memory and in the device preferences, beside a mark that tells whether
 * it is still provisional. New values go through _SetAnonymousIdentifier, which checks them,
 * stores them and then tells the listener if a held value was replaced. Login adopts an identifier
 * from outside and logout makes a fresh one; both then ask the primary link's monitor for a new
 * session, and without a monitor they complete at once.
 */
#include "game/online/client/AnonymousIdentifierManager.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/Prefs.h"
#include "engine/io/SecureRandom.h"
#include "game/online/client/ConnectivityMonitor.h"

namespace {

struct IdentifierState {
  // Unset until the first read. An empty string counts as read, so later reads return it without
  // trying the store or the random source again.
  std::optional<std::string> identifier;
  AnonymousIdentifierManager::AnonymousIdentifierChangedCallback changed;
};

IdentifierState& State() {
  static IdentifierState state;
  // The static initialiser registers the reset hook once, on first use of the state.
  static const bool registered = [] {
    engine::Engine::AddResetHook([] { state = IdentifierState(); });
    return true;
  }();
  (void)registered;
  return state;
}

engine::Prefs& Device() {
  return engine::Engine::Current().Service<engine::PrefsService>().Device();
}

}  // namespace

bool AnonymousIdentifierManager::IsVisibleAscii(std::string_view value, size_t limit) {
  if (value.empty() || value.size() > limit) return false;
  for (char c : value)
    if (c <= ' ' || c > '~') return false;
  return true;
}

AnonymousIdentifierManager::AnonymousIdentifierChangedCallback&
AnonymousIdentifierManager::OnAnonymousIdentifierChanged() {
  return State().changed;
}

std::string AnonymousIdentifierManager::AnonymousIdentifier() {
  IdentifierState& state = State();
  if (!state.identifier) {
    state.identifier = Device().GetString(IDENTIFIER_KEY);
    // Fills the same state that the reference names. The held value is still empty at this point,
    // so making the first identifier does not call the listener.
    if (state.identifier->empty()) GenerateNewAnonymousIdentifier();
  }
  return *state.identifier;
}

void AnonymousIdentifierManager::AnonymousIdentifier(const std::string& value) {
  _SetAnonymousIdentifier(value, false);
}

bool AnonymousIdentifierManager::AnonymousIdentifierIsProvisional() {
  return Device().GetString(PROVISIONAL_KEY, "false") == "true";
}

bool AnonymousIdentifierManager::GenerateNewAnonymousIdentifier() {
  const std::optional<std::vector<uint8_t>> bytes = engine::SecureRandomBytes(RANDOM_BYTES);
  if (!bytes) {
    engine::Log::Error(
        "[AnonymousIdentifier] No strong random bytes could be had; no identifier was made.");
    return false;
  }
  // Thirty bytes are ten groups of three, so the Base64 text has no "=" padding.
  return _SetAnonymousIdentifier(engine::Base64Encode(*bytes), true);
}

bool AnonymousIdentifierManager::_SetAnonymousIdentifier(const std::string& value,
                                                         bool provisional) {
  if (!IsVisibleAscii(value, MAX_IDENTIFIER_CHARS)) {
    engine::Log::Error(
        "[AnonymousIdentifier] Refused an identifier that is not 1-256 visible ASCII "
        "characters; the current one stays.");
    return false;
  }
  IdentifierState& state = State();
  // Taken before the overwrite for the comparison below. The listener stays silent when nothing
  // was held before and when the same value is stored again.
  const std::string old = state.identifier.value_or("");
  state.identifier = value;
  engine::Prefs& device = Device();
  device.SetString(IDENTIFIER_KEY, value);
  device.SetString(PROVISIONAL_KEY, provisional ? "true" : "false");
  // Saved before the listener runs, so whatever it reads from the store is already the new value.
  device.Save();
  if (!old.empty() && old != value && state.changed) {
    // Copied: the callback may replace itself.
    AnonymousIdentifierChangedCallback changed = state.changed;
    changed();
  }
  return true;
}

bool AnonymousIdentifierManager::OnNewIdentifierProvidedByServer(const std::string& Identifier) {
  engine::Log::Info(
      "[AnonymousIdentifier] New Identifier has been provided by server, clash must have been "
      "detected.");
  return _SetAnonymousIdentifier(Identifier, false);
}

// Stores the same value again only to clear the provisional mark, so the listener is not called.
// An empty identifier is refused by the check and confirms nothing.
void AnonymousIdentifierManager::ConfirmProvisionalIdentifier() {
  _SetAnonymousIdentifier(AnonymousIdentifier(), false);
}

void AnonymousIdentifierManager::OnSocialNetworkLogin(
    const std::string& Identifier, std::function<void()> newIdentifierProcessComplete) {
  // This read also loads the stored identifier into memory, which lets the set below notice that
  // it replaces one.
  if (Identifier == AnonymousIdentifier()) {
    engine::Log::Info(
        "[AnonymousIdentifier] Incoming Identifier (from Social Login) is already in place, no "
        "session refresh required!");
    if (newIdentifierProcessComplete) newIdentifierProcessComplete();
    return;
  }
  // A refused identifier leaves the current one and its session in place, so there is nothing to
  // refresh.
  if (!_SetAnonymousIdentifier(Identifier, false)) {
    if (newIdentifierProcessComplete) newIdentifierProcessComplete();
    return;
  }
  std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = ConnectivityMonitor::Primary();
  std::shared_ptr<ConnectivityMonitor> monitor = link ? link->Monitor() : nullptr;
  if (!monitor) {
    // Answered as the logout twin does without a primary link.
    if (newIdentifierProcessComplete) newIdentifierProcessComplete();
    return;
  }
  // The request's error is not looked at: the caller learns that the process ended, not that the
  // sign-in succeeded.
  monitor->RefreshSession([newIdentifierProcessComplete](DuskNetRequest&) {
    if (newIdentifierProcessComplete) newIdentifierProcessComplete();
  });
}

void AnonymousIdentifierManager::OnSocialNetworkLogout(std::function<void()> callback) {
  // Must come before the refresh, because RefreshSession reads the identifier when it builds the
  // sign-in.
  GenerateNewAnonymousIdentifier();
  std::shared_ptr<ConnectivityMonitor::DuskNetterLink> link = ConnectivityMonitor::Primary();
  std::shared_ptr<ConnectivityMonitor> monitor = link ? link->Monitor() : nullptr;
  if (!monitor) {
    if (callback) callback();
    return;
  }
  monitor->RefreshSession([callback](DuskNetRequest&) {
    if (callback) callback();
  });
}
