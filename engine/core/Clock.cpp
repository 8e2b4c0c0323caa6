/*
 * Answers the time from a frozen instant when one is set and from the system clock otherwise.
 * UtcNowTicks makes that choice and the other current-time calls go through it, so freezing the
 * clock changes them all together.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {

Clock::Clock() : zone_(TimeZone::FromEnvironment()) {}

Clock::Clock(TimeZone zone) : zone_(std::move(zone)) {}

int64_t Clock::UtcNowTicks() const {
  if (frozenTicks_) return *frozenTicks_;
  using Tick = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return AddTicks(kUnixEpochTicks, std::chrono::duration_cast<Tick>(sinceEpoch).count());
}

int64_t Clock::UtcNowMs() const {
  return TicksToEpochMs(UtcNowTicks());
}

int64_t Clock::LocalNowTicks() const {
  return zone_.UtcToLocal(UtcNowTicks());
}

Span Clock::UtcOffset() const {
  return zone_.UtcOffset(UtcNowTicks());
}

std::string Clock::FormatLocal(int64_t utcTicks, std::string_view pattern) const {
  return FormatDateTime(zone_.UtcToLocal(utcTicks), pattern, zone_.UtcOffset(utcTicks));
}

void Clock::SetWallClock(int64_t utcEpochMs) {
  frozenTicks_ = EpochMsToTicks(utcEpochMs);
}

void Clock::Advance(int64_t milliseconds) {
  // Limits the step before multiplying, as a huge millisecond count would overflow int64_t as
  // ticks. AddTicks then saturates the sum.
  if (milliseconds > kMaxTicks / kTicksPerMillisecond)
    milliseconds = kMaxTicks / kTicksPerMillisecond;
  if (milliseconds < -kMaxTicks / kTicksPerMillisecond)
    milliseconds = -kMaxTicks / kTicksPerMillisecond;
  AdvanceTicks(milliseconds * kTicksPerMillisecond);
}

void Clock::AdvanceTicks(int64_t ticks) {
  // The sum stops at the ends of the tick range.
  if (frozenTicks_) frozenTicks_ = AddTicks(*frozenTicks_, ticks);
}

}  // namespace engine
