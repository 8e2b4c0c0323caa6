#pragma once
// The server-corrected clock. Until the connectivity monitor synchronises it, the delta to the
// server is 0, so this is the device's UTC clock. Date-times are UTC ticks
// (engine/core/DateTime.h), so the device's time zone plays no part in the offer windows that read
// it.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"

class DuskNetTime {
 public:
  // Milliseconds to add to the device clock to get the server's.
  static int64_t ServerDeltaMillis() { return 0; }

  // The device clock corrected to the server's, at millisecond resolution.
  static int64_t UtcNow() {
    return EpochToDateTime(engine::Engine::Current().GetClock().UtcNowMs(), true);
  }

  // 1970-01-01 UTC plus pEpoch milliseconds (plus the server delta unless told not to). Raises
  // std::out_of_range when the date-time leaves the calendar's range.
  static int64_t EpochToDateTime(int64_t pEpoch, bool includeServerOffset = true) {
    int64_t ms = pEpoch;
    if (includeServerOffset && __builtin_add_overflow(ms, ServerDeltaMillis(), &ms))
      throw std::out_of_range("epoch milliseconds out of range");
    constexpr int64_t kMinMs =
        (engine::kMinTicks - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
    constexpr int64_t kMaxMs =
        (engine::kMaxTicks - engine::kUnixEpochTicks) / engine::kTicksPerMillisecond;
    if (ms < kMinMs || ms > kMaxMs)
      throw std::out_of_range("epoch milliseconds out of the calendar's range: " +
                              std::to_string(pEpoch));
    return engine::kUnixEpochTicks + ms * engine::kTicksPerMillisecond;
  }
};
