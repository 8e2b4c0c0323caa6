/*
 * Keeps the quality level a valid index into a list that is never empty, floors screen sizes at
 * zero and forwards real pause changes to the engine.
 */
#include "engine/platform/Application.h"

#include <algorithm>

#include "engine/core/Ascii.h"
#include "engine/core/Log.h"

namespace engine {
Application::Application(Engine& engine)
    : engine_(engine), qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {}

void Application::Pause(bool paused) {
  if (paused == paused_) return;
  // Stored before the engine is told, so a callback that asks IsPaused already sees the new value.
  paused_ = paused;
  engine_.ApplicationPause(paused);
}

void Application::SetQualityNames(std::vector<std::string> names) {
  if (names.empty()) {
    Log::Error("Application: the list of quality levels cannot be empty");
    return;
  }
  qualityNames_ = std::move(names);
  // Fits the old level to the new list: level 5 with three new names becomes 2.
  SetQualityLevel(qualityLevel_);
}

void Application::SetQualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, int(qualityNames_.size()) - 1);
}

bool Application::SetQualityLevelByName(std::string_view name) {
  for (size_t i = 0; i < qualityNames_.size(); ++i) {
    if (EqualsIgnoringAsciiCase(qualityNames_[i], name)) {
      qualityLevel_ = int(i);
      return true;
    }
  }
  return false;
}

void Application::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 0);
  screenHeight_ = std::max(height, 0);
}

std::string_view Application::PlatformName() const {
  return platform_ == PlatformKind::Android ? "android" : "linux";
}

}  // namespace engine
