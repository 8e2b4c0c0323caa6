#pragma once
// Facts about the running application and its screen, with the pause and quit requests.
// Each fact has a default that suits the headless build; fronts and tests set them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

enum class PlatformKind { Android, Desktop };

enum class Reachability { None, Carrier, LocalNetwork };

class Application : public EngineService {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  explicit Application(Engine& engine);

  // Tells the active behaviours through OnApplicationPause, only on a real change.
  void Pause(bool paused);
  bool IsPaused() const { return paused_; }

  // Only records the wish; the front stops stepping and runs Engine::ApplicationQuit.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Quality levels, lowest first. Setting new names keeps the level inside them; an empty
  // list is refused.
  const std::vector<std::string>& QualityNames() const { return qualityNames_; }
  void SetQualityNames(std::vector<std::string> names);
  int QualityLevel() const { return qualityLevel_; }
  // Clamped to the known levels.
  void SetQualityLevel(int level);
  // Ignores case; false (and no change) for an unknown name.
  bool SetQualityLevelByName(std::string_view name);

  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);
  float ScreenDpi() const { return screenDpi_; }
  void SetScreenDpi(float dpi) { screenDpi_ = dpi; }

  // Seconds of inactivity before the screen dims, or kNeverSleep, or kSystemSetting.
  int SleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

  PlatformKind RunningOn() const { return platform_; }
  void SetRunningOn(PlatformKind platform) { platform_ = platform; }
  // "android" or "linux".
  std::string_view PlatformName() const;

  // Whether touches can arrive; the scripted input turns it on when a script touches.
  bool HasTouch() const { return hasTouch_; }
  void SetHasTouch(bool hasTouch) { hasTouch_ = hasTouch; }
  // How the player drives the game, apart from the platform identity: the
  // headless front is a touch screen, the window a desktop.
  enum class InputKind { Touch, Console, Desktop };
  InputKind GetInputKind() const { return inputKind_; }
  void SetInputKind(InputKind kind) { inputKind_ = kind; }

  const std::string& ProductName() const { return productName_; }
  void SetProductName(std::string name) { productName_ = std::move(name); }
  const std::string& Version() const { return version_; }
  void SetVersion(std::string version) { version_ = std::move(version); }
  const std::string& CompanyName() const { return companyName_; }
  void SetCompanyName(std::string name) { companyName_ = std::move(name); }

  bool IsEditor() const { return editor_; }
  void SetEditor(bool editor) { editor_ = editor; }
  bool IsPlaying() const { return playing_; }
  void SetPlaying(bool playing) { playing_ = playing; }

  Reachability InternetReachability() const { return reachability_; }
  void SetInternetReachability(Reachability reachability) { reachability_ = reachability; }

 private:
  Engine& engine_;
  bool paused_ = false;
  bool quitRequested_ = false;
  std::vector<std::string> qualityNames_;
  int qualityLevel_ = 2;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  float screenDpi_ = 160;
  int sleepTimeout_ = kSystemSetting;
  PlatformKind platform_ = PlatformKind::Android;
  bool hasTouch_ = false;
  InputKind inputKind_ = InputKind::Touch;
  std::string productName_ = "Pelk";
  std::string version_ = "1.0.0";
  std::string companyName_ = "Pelk";
  bool editor_ = false;
  bool playing_ = true;
  Reachability reachability_ = Reachability::LocalNetwork;
};

}  // namespace engine
