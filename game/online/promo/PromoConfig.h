#pragma once
// The cross-promotion document's parts: the frequency settings and one promotion with its
// buttons' actions.

#include <map>
#include <optional>
#include <string>
#include <string_view>

class PromoConfig {
 public:
  static constexpr std::string_view CONFIG_KEY = "Config";
  static constexpr std::string_view MIN_FREQUENCY_HOURS = "MinFrequencyHours";
  static constexpr std::string_view GRACE_PERIOD_HOURS = "GracePeriodHours";
  static constexpr std::string_view FIXED_VISIT_INTERVAL = "FixedVisitInterval";

  // Menu returns between promotions; 0 or less: the hour rules decide.
  int FixedVisitInterval = 0;
  double GracePeriodHours = 0;
  double MinFrequencyHours = 0;
};

class PromoData {
 public:
  static constexpr std::string_view PROMO_KEY = "PromoDefs";
  static constexpr std::string_view NAME_KEY = "Name";
  static constexpr std::string_view BUNDLE_KEY = "Bundle";
  static constexpr std::string_view MIN_VERSION_KEY = "MinVersion";
  static constexpr std::string_view BUTTONS_KEY = "Buttons";

  struct ButtonAction {
    std::string Action;  // lower-cased: "url" or a registered action
    std::optional<std::string> Data;
  };

  std::optional<std::string> Name;
  std::optional<std::string> Bundle;
  std::optional<std::string> MinVersion;
  // Lower-cased button object name -> action; none until the first button.
  std::optional<std::map<std::string, ButtonAction>> Buttons;
};
