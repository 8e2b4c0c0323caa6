/*
 * Answers whether the device is a television by asking the system's feature list, then falling
 * back on the device's name and model, and keeps the result in isAndroidTV so later calls return
 * at once.
 */
#include "game/online/platform/Platform_AndroidTV.h"

#include <string>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"

ENGINE_REGISTER(Platform_AndroidTV);

bool Platform_AndroidTV::IsAndroidTV() {
  if (isAndroidTV == 0 || isAndroidTV == 1) return isAndroidTV == 1;
  const engine::Platform& platform = GetEngine().Service<engine::Platform>();
  // The system's feature list is only reachable on the phone itself.
  if (GetEngine().Service<engine::Application>().RunningOn() == engine::PlatformKind::Android) {
    const bool tv = platform.HasSystemFeature("android.software.leanback") ||
                    platform.HasSystemFeature("android.hardware.type.television");
    isAndroidTV = tv ? 1 : 0;
    engine::Log::Info("Platform_AndroidTV: Using native Android calls, isAndroidTV is " +
                      std::to_string(isAndroidTV) + ".");
  } else {
    engine::Log::Warning(
        "WARNING: Platform_AndroidTV: Failed to use native Android calls. Not running on "
        "Android.");
  }
  // A 0 from the feature check is not final: the test below can still turn it into 1. Off Android
  // the field is still -1 here, so name and model alone decide. The search for "TV" is
  // case-sensitive.
  if (isAndroidTV == 1) return true;
  if (platform.DeviceName().find("TV") != std::string::npos ||
      platform.DeviceModel().find("TV") != std::string::npos) {
    isAndroidTV = 1;
    engine::Log::Info("Platform_AndroidTV: Is a TV, according to the device name or model.");
    return true;
  }
  isAndroidTV = 0;
  engine::Log::Info("Platform_AndroidTV: Not a TV.");
  return false;
}
