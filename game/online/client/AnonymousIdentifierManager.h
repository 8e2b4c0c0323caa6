#pragma once
// The device's anonymous identifier, the credential of its back-end account: 40 characters of
// standard Base64 from 30 strong random bytes, kept in the device store and confirmed by the
// first sign-in. It is never written to the log.
//
//   std::string id = AnonymousIdentifierManager::AnonymousIdentifier();  // made on first read

#include <functional>
#include <string>
#include <string_view>

class AnonymousIdentifierManager {
 public:
  using AnonymousIdentifierChangedCallback = std::function<void()>;

  static constexpr std::string_view IDENTIFIER_KEY = "AnonymousIdentifier";
  static constexpr std::string_view PROVISIONAL_KEY = "AnonymousIdentifierIsProvisional";
  static constexpr size_t RANDOM_BYTES = 30;
  static constexpr size_t MAX_IDENTIFIER_CHARS = 256;

  // The held identifier; read from the store, or made, on first use. Empty only when no strong
  // random bytes could be had.
  static std::string AnonymousIdentifier();
  static void AnonymousIdentifier(const std::string& value);
  static bool AnonymousIdentifierIsProvisional();

  // False (with an error line, nothing stored) when the strong random source fails.
  static bool GenerateNewAnonymousIdentifier();
  // Refuses (with an error line) a value that is not 1-256 visible ASCII characters.
  static bool _SetAnonymousIdentifier(const std::string& value, bool provisional = false);
  static bool OnNewIdentifierProvidedByServer(const std::string& Identifier);
  static void ConfirmProvisionalIdentifier();
  static void OnSocialNetworkLogin(const std::string& Identifier,
                                   std::function<void()> newIdentifierProcessComplete);
  static void OnSocialNetworkLogout(std::function<void()> callback = nullptr);

  static AnonymousIdentifierChangedCallback& OnAnonymousIdentifierChanged();

  // 1 to `limit` characters, each printable ASCII other than space.
  static bool IsVisibleAscii(std::string_view value, size_t limit);
};
