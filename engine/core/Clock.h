#pragma once

// The wall clock the engine owns: UTC now, in epoch milliseconds or ticks, and the local time
// of one time zone. Tests and replays freeze it at an instant and move it by hand; otherwise
// it reads the system clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/DateTime.h"
#include "engine/core/TimeZone.h"

namespace engine {

class Clock {
 public:
  // System time in the zone named by the environment (see TimeZone::FromEnvironment).
  Clock();
  explicit Clock(TimeZone zone);

  int64_t UtcNowMs() const;
  int64_t UtcNowTicks() const;
  int64_t LocalNowTicks() const;
  // The zone's offset now.
  Span UtcOffset() const;

  int64_t UtcToLocal(int64_t utcTicks) const { return zone_.UtcToLocal(utcTicks); }
  int64_t LocalToUtc(int64_t localTicks) const { return zone_.LocalToUtc(localTicks); }
  int64_t NextLocalMidnightUtc(int64_t utcTicks) const {
    return zone_.NextLocalMidnightUtc(utcTicks);
  }
  // The local time of an instant, with that instant's offset for the z fields.
  std::string FormatLocal(int64_t utcTicks, std::string_view pattern) const;

  // Freezes the clock at an instant; from then on only Advance moves it.
  void SetWallClock(int64_t utcEpochMs);
  // Moves a frozen clock; a negative step goes back. No effect on system time.
  void Advance(int64_t milliseconds);
  void AdvanceTicks(int64_t ticks);
  void UseSystemTime() { frozenTicks_.reset(); }
  bool IsFrozen() const { return frozenTicks_.has_value(); }

  void SetTimeZone(TimeZone zone) { zone_ = std::move(zone); }
  const TimeZone& Zone() const { return zone_; }

 private:
  std::optional<int64_t> frozenTicks_;
  TimeZone zone_;
};

}  // namespace engine
