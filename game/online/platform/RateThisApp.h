#pragma once
// Counts calls towards the rate-this-app prompt in the device-level store: the prompt comes on
// every sixth call until the player has rated.

#include <cstdint>
#include <functional>
#include <string_view>

class RateThisApp {
 public:
  static constexpr std::string_view APP_RUN_COUNT = "APP_RUN_COUNT";
  static constexpr std::string_view HAS_RATED_APP = "HAS_RATED_APP";
  static constexpr int32_t runsBeforePrompt = 5;

  static void OpenOrResume(const std::function<void()>& ShowRateThisAppPrompt);
  static void UserHasRated();
};
