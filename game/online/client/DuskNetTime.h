#pragma once
// The server-corrected clock: the device's UTC clock plus the delta to the server's, which the
// connectivity monitor's heartbeat sets and the device store keeps across restarts. Date-times
// are UTC ticks (engine/core/DateTime.h), so the device's time zone plays no part in the offer
// windows and stamps that read it. Back-end times are epoch milliseconds.
//
//   int64_t now = DuskNetTime::UtcNow();
//   int64_t ends = DuskNetTime::EpochToDateTime(offer.EndTime);

#include <cstdint>
#include <string_view>

class DuskNetTime {
 public:
  static constexpr std::string_view CACHED_DELTA_KEY = "ServerTimeCachedDelta";
  // A server clock is believed only between 2000-01-01 and the end of 9999.
  static constexpr int64_t MIN_SERVER_TIME = 946684800000;
  static constexpr int64_t MAX_SERVER_TIME = 253402300799999;
  // A stored delta beyond this reads 0.
  static constexpr int64_t MAX_DELTA = 253402300799999;

  // Milliseconds to add to the device clock to get the server's. The first read loads the
  // stored delta.
  static int64_t ServerDeltaMillis();
  // Stores the delta when it differs from the held one.
  static void ServerDeltaMillis(int64_t value);

  // The device's UTC clock in epoch milliseconds.
  static int64_t _localUtcMillis();

  // The device clock corrected to the server's, at millisecond resolution.
  static int64_t UtcNow();

  // 1970-01-01 UTC plus pEpoch milliseconds (plus the server delta unless told not to). Raises
  // std::out_of_range when the result leaves the years 1 to 9999.
  static int64_t EpochToDateTime(int64_t pEpoch, bool includeServerOffset = true);
  // The epoch milliseconds of a date-time, minus the server delta unless told to keep it; the
  // inverse of EpochToDateTime with the defaults.
  static int64_t DateTimeToEpoch(int64_t pTime, bool includeServerOffset = false);
  static int64_t GetStartOfDay(int64_t lTime);
  static int64_t GetEndOfDay(int64_t lTime);

  // Takes the server's clock; false (with a warning) when it lies outside the believable
  // years, and the delta is then left alone.
  static bool SynchroniseWithServerTime(int64_t serverTime);
};
