/*
 * Checks a clock that can be frozen at a chosen instant or follow system time, and that converts
 * between UTC and local time through its zone. Frozen cases compare exact values, while the
 * system-time case has to allow tolerances. SetWallClock freezes the clock and UseSystemTime
 * releases it.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cstdint>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr int64_t kSomeInstantMs = 1'700'000'000'000;  // 2023-11-14T22:13:20Z

// POSIX offsets count westward, so "CET-1" is one hour ahead of UTC. Summer time runs from the
// last Sunday of March to the last Sunday of October.
TimeZone CentralEurope() {
  return *TimeZone::FromPosix("CET-1CEST,M3.5.0,M10.5.0/3");
}

TEST(ClockTest, FrozenClockMovesOnlyWhenAdvanced) {
  Clock clock(TimeZone::Fixed(Span::FromHours(2)));
  clock.SetWallClock(kSomeInstantMs);
  EXPECT_TRUE(clock.IsFrozen());
  EXPECT_EQ(clock.UtcNowMs(), kSomeInstantMs);
  EXPECT_EQ(clock.UtcNowTicks(), *TicksFromDate(2023, 11, 14, 22, 13, 20));
  // Two hours past 22:13:20 crosses midnight, so the local date is already the 15th.
  EXPECT_EQ(clock.LocalNowTicks(), *TicksFromDate(2023, 11, 15, 0, 13, 20));
  EXPECT_EQ(clock.UtcOffset(), Span::FromHours(2));

  clock.Advance(1'500);
  EXPECT_EQ(clock.UtcNowMs(), kSomeInstantMs + 1'500);
  clock.Advance(-500);
  clock.AdvanceTicks(5);
  // 1,500 - 500 leaves 1,000 ms. The 5 extra ticks are less than a millisecond and vanish from
  // UtcNowMs.
  EXPECT_EQ(clock.UtcNowTicks(), EpochMsToTicks(kSomeInstantMs + 1'000) + 5);
  EXPECT_EQ(clock.UtcNowMs(), kSomeInstantMs + 1'000);
}

TEST(ClockTest, SystemTimeFollowsTheSystemClock) {
  Clock clock{TimeZone()};
  clock.SetWallClock(0);
  clock.UseSystemTime();
  EXPECT_FALSE(clock.IsFrozen());
  const int64_t systemMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  EXPECT_NEAR(static_cast<double>(clock.UtcNowMs()), static_cast<double>(systemMs), 5'000);
  const int64_t before = clock.UtcNowMs();
  clock.Advance(1'000'000'000);  // no effect on system time
  EXPECT_LT(clock.UtcNowMs() - before, 1'000'000);
}

TEST(ClockTest, UsesTheZoneItIsGiven) {
  Clock clock(TimeZone::Utc());
  clock.SetWallClock(kSomeInstantMs);
  clock.SetTimeZone(CentralEurope());
  EXPECT_EQ(clock.Zone().StandardName(), "CET");
  EXPECT_EQ(clock.UtcOffset(), Span::FromHours(1));  // November: winter time

  const int64_t summer = *TicksFromDate(2024, 7, 1, 10, 0, 0);
  EXPECT_EQ(clock.UtcToLocal(summer), summer + kTicksPerHour * 2);
  EXPECT_EQ(clock.LocalToUtc(summer), summer - kTicksPerHour * 2);
  EXPECT_EQ(clock.FormatLocal(summer, "H:mm:ss zzz dd/MM/yy"), "12:00:00 +02:00 01/07/24");

  // Clocks skip an hour on this date, so its two midnights are 23 hours apart.
  const int64_t springMidnight = clock.LocalToUtc(*TicksFromDate(2024, 3, 31));
  EXPECT_EQ(clock.NextLocalMidnightUtc(springMidnight) - springMidnight, 23 * kTicksPerHour);
}

}  // namespace
}  // namespace engine
