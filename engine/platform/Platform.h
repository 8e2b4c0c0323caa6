#pragma once
// Facts about the device, and a stand-in for the bridge to the phone's system: static calls
// are recorded and answer what was configured, web addresses are checked and recorded.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct StaticCall {
  std::string className;
  std::string method;
  std::vector<std::string> args;
  bool operator==(const StaticCall&) const = default;
};

class Platform : public EngineService {
 public:
  explicit Platform(Engine& engine);

  // The user's languages, most preferred first.
  const std::vector<std::string>& SystemLanguages() const { return languages_; }
  void SetSystemLanguages(std::vector<std::string> languages) { languages_ = std::move(languages); }
  // The most preferred language, or "" when none is known.
  std::string_view SystemLanguage() const;

  const std::string& DeviceName() const { return deviceName_; }
  void SetDeviceName(std::string name) { deviceName_ = std::move(name); }
  const std::string& DeviceModel() const { return deviceModel_; }
  void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }
  const std::string& BoardName() const { return boardName_; }
  void SetBoardName(std::string name) { boardName_ = std::move(name); }

  const std::string& PackageName() const { return packageName_; }
  void SetPackageName(std::string name) { packageName_ = std::move(name); }
  int32_t VersionCode() const { return versionCode_; }
  void SetVersionCode(int32_t code) { versionCode_ = code; }

  bool HasSystemFeature(std::string_view name) const;
  void SetSystemFeatures(std::set<std::string, std::less<>> features) {
    features_ = std::move(features);
  }
  void AddSystemFeature(std::string name) { features_.insert(std::move(name)); }

  const std::string& ExternalStorageState() const { return storageState_; }
  void SetExternalStorageState(std::string state) { storageState_ = std::move(state); }
  // The set path, else "external" under the data directory of the stores.
  std::filesystem::path ExternalStoragePath() const;
  void SetExternalStoragePath(std::filesystem::path path) { storagePath_ = std::move(path); }

  // A static method of a named class of the system. Recorded; answers the result set for the
  // pair, or "".
  template <class... Args>
  requires(std::constructible_from<std::string, const Args&>&&...) std::string
      CallStatic(std::string_view className, std::string_view method, const Args&... args) {
    return CallStaticWith(className, method, {std::string(args)...});
  }
  std::string CallStaticWith(std::string_view className, std::string_view method,
                             std::vector<std::string> args);
  void SetStaticResult(std::string_view className, std::string_view method, std::string result);
  const std::vector<StaticCall>& StaticCalls() const { return staticCalls_; }

  // Takes absolute http:// and https:// addresses naming a host (an optional port after it);
  // anything else is refused with an error line. Accepted addresses are logged and recorded; a
  // front may hand them on to the desktop.
  static bool IsWebAddress(std::string_view url);
  bool OpenUrl(std::string_view url);
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

 private:
  Engine& engine_;
  std::vector<std::string> languages_{"English"};
  std::string deviceName_ = "pelk-device";
  std::string deviceModel_ = "Headless";
  std::string boardName_ = "headless";
  std::string packageName_ = "com.pelk.game";
  int32_t versionCode_ = 1;
  std::set<std::string, std::less<>> features_;
  std::string storageState_ = "mounted";
  std::optional<std::filesystem::path> storagePath_;
  std::map<std::pair<std::string, std::string>, std::string> staticResults_;
  std::vector<StaticCall> staticCalls_;
  std::vector<std::string> openedUrls_;
};

}  // namespace engine
