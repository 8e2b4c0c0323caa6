/*
 * Keeps a run counter and a rated flag in the device's preferences and decides on each call
 * whether to prompt.
 */
#include "game/online/platform/RateThisApp.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace {

engine::Prefs& Device() {
  return engine::Engine::Current().Service<engine::PrefsService>().Device();
}

}  // namespace

void RateThisApp::OpenOrResume(const std::function<void()>& ShowRateThisAppPrompt) {
  engine::Prefs& device = Device();
  if (device.GetInt(HAS_RATED_APP) == 1) return;
  int32_t count = std::max(device.GetInt(APP_RUN_COUNT), 0);
  engine::Log::Info("Run counter = " + std::to_string(count) +
                    "  vs threshold = " + std::to_string(runsBeforePrompt));
  // Calls one to five raise the stored count from 0 to 5; the sixth reads 5, prompts and stores 0.
  // A missing callback still resets the count.
  if (count < runsBeforePrompt) {
    ++count;
  } else {
    if (ShowRateThisAppPrompt) ShowRateThisAppPrompt();
    count = 0;
  }
  device.SetInt(APP_RUN_COUNT, count);
  device.Save();
}

void RateThisApp::UserHasRated() {
  engine::Prefs& device = Device();
  device.SetInt(HAS_RATED_APP, 1);
  device.Save();
}
