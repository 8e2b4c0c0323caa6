#pragma once
// The build table: fixed facts of this build, and the deployment values that come from the
// build-settings file (the text resource "BuildSettings"). Service keys live only in that file,
// so a release build replaces them without touching code, and they are never logged.

#include <string>
#include <string_view>

class BuildConfig {
 public:
  static constexpr std::string_view APP_VERSION_KEY = "AppVersion";
  static constexpr std::string_view USE_ENCRYPTION_KEY = "DuskNetUseEncryption";
  static constexpr std::string_view USE_DEV_SERVER_KEY = "DuskNetUseDevServer";
  // The store's web page for an application; the application id is appended.
  static constexpr std::string_view STORE_PAGE_KEY = "StorePage";
  static constexpr std::string_view ConfigName = "Android";
  // The resource that holds the deployment values: a JSON object of texts.
  static constexpr std::string_view SETTINGS_RESOURCE = "BuildSettings";

  // The value, or "" when the key is absent.
  static std::string GetData(std::string_view key);
};
