#pragma once
// The analytics facade: every event is checked against the event-analytics service's limits
// and written to the debug console's log. Nothing is forwarded to a service. Class-wide, so it
// works before its scene object exists and without one.
//
// Values are logged as they are: events must never carry the anonymous identifier, session
// values or any other identifier.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/foundation/base/SingletonBehaviour.h"

// Parameters in the order they are logged.
using MetricsParameters = std::vector<std::pair<std::string, std::string>>;

class MetricsManager : public SingletonBehaviour<MetricsManager> {
 public:
  // A record that nothing fills.
  struct GaTimedEventData {
    int64_t startTick = 0;
    MetricsParameters eventParams;
  };

  static constexpr size_t MAX_PARAMETERS = 10;
  // In characters; a value this long passes, one longer is an error.
  static constexpr size_t MAX_VALUE_LENGTH = 255;

  static void LogEvent(std::string_view lEventName, bool lIsTimed = false, bool lLogGoogle = false);
  static void LogEventWithParameters(std::string_view lEventName,
                                     const MetricsParameters& lParameters, bool lIsTimed = false);
  static void LogGoogleEvent(std::string_view lEventName, std::string_view lAction, int64_t lValue);
  static void LogGoogleEvent(std::string_view lEventName, std::string_view lAction,
                             std::string_view lLabel, int64_t lValue);
  // Without parameters when the list is empty.
  static void EndTimedEvent(std::string_view lEventName, const MetricsParameters& lParameters = {});
  static void GlobalStatS(std::string_view lEventName,
                          const std::vector<std::pair<std::string, int32_t>>& lParameters = {});
  static void SetAge(int32_t /*age*/) {}
  static void LogStorePurchase(std::string_view /*productName*/, std::string_view /*currency*/,
                               double /*value*/) {}
  static void SetUserData(std::string_view /*userID*/, int32_t /*rank*/, int32_t /*friendCount*/) {}
  static void InitGoogleAnalytics() {}
  // Logs every entry that does not come back unchanged from a JSON round trip.
  static void ValidateJSONConversion(const MetricsParameters& parameters);

  // UTF-8 text counted in characters (code points), not bytes.
  static size_t CharacterCount(std::string_view lText);
};
