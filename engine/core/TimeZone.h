#pragma once

// A time zone: a fixed UTC offset, or standard and daylight offsets switched by the yearly
// rules of a POSIX TZ string ("CET-1CEST,M3.5.0,M10.5.0/3"). A zone read from a compiled
// zone file also knows the file's table of past changes: instants before its last change use
// the table, later ones the rule.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"

namespace engine {

class TimeZone {
 public:
  // UTC.
  TimeZone();

  static TimeZone Utc();
  // Named "UTC+01:00" (or "UTC") when no name is given.
  static TimeZone Fixed(Span offset, std::string name = {});

  // POSIX TZ rules: std offset [dst [offset] [,start[/time],end[/time]]].
  // Names are 3+ letters or <quoted> ("<+0330>"); offsets are hours west of UTC, so "CET-1"
  // is UTC+1. The daylight offset defaults to one hour ahead of standard time and the
  // dates to M3.2.0,M11.1.0. Dates are Mm.w.d (day d of week w, 5 = last, of month m),
  // Jn (day 1..365, never counting 29 February) or n (day 0..365); times default to 02:00
  // and may be negative or up to 167 hours. nullopt when the text is not such a rule.
  static std::optional<TimeZone> FromPosix(std::string_view rule);

  // A compiled zone file (TZif version 2 or later): its table of changes with 64-bit times
  // and the rule of its footer ("\n<rule>\n"; an empty rule keeps the last change's offset).
  // nullopt for anything malformed. name defaults to the rule.
  static std::optional<TimeZone> FromTzif(std::string_view fileBytes, std::string name = {});

  // Reads zoneDir/name, e.g. "Europe/Berlin". Names that climb out of zoneDir are refused.
  static std::optional<TimeZone> FromZoneName(std::string_view name,
                                              std::string_view zoneDir = "/usr/share/zoneinfo");

  // Reads a zone file by path, named after the zone a link to it names ("Europe/Berlin").
  static std::optional<TimeZone> FromZoneFile(const std::filesystem::path& file);

  // The zone named by the TZ environment variable: a POSIX rule, or a zone name looked up
  // with FromZoneName. When TZ is unset, the system's zone file (localZoneFile). UTC when TZ
  // is empty or unusable, or the system's file is missing or unusable. Tests that need a
  // repeatable zone set one on the clock.
  static TimeZone FromEnvironment(const std::filesystem::path& localZoneFile = "/etc/localtime");

  // What the zone was made from: the rule, the zone name or the fixed offset's name.
  const std::string& Name() const { return name_; }
  const std::string& StandardName() const { return standardName_; }
  const std::string& DaylightName() const { return daylightName_; }
  bool HasDaylight() const { return hasDaylight_; }
  Span StandardOffset() const { return Span(standardOffset_); }
  Span DaylightOffset() const { return Span(daylightOffset_); }

  Span UtcOffset(int64_t utcTicks) const;
  bool IsDaylight(int64_t utcTicks) const;
  const std::string& Abbreviation(int64_t utcTicks) const;

  int64_t UtcToLocal(int64_t utcTicks) const;
  // A local time that happens twice (clocks going back) is read as its first occurrence,
  // in daylight time. A local time skipped by clocks going forward is read with the offset
  // in effect before the skip, so it lands just after the change (02:30 in a 02:00 -> 03:00
  // skip becomes 03:30 local).
  int64_t LocalToUtc(int64_t localTicks) const;
  // The offset that LocalToUtc applies.
  Span OffsetForLocal(int64_t localTicks) const;

  // The instant of the next local midnight after the local date of utcTicks. Days are 23
  // or 25 hours long across daylight changes.
  int64_t NextLocalMidnightUtc(int64_t utcTicks) const;

 private:
  struct Rule {
    enum class Kind { kMonthWeekDay, kJulianNoLeap, kZeroBasedDay };
    Kind kind = Kind::kMonthWeekDay;
    int month = 0;
    int week = 0;
    int weekday = 0;
    int day = 0;
    int64_t time = 2 * kTicksPerHour;  // local wall time of the change on that day
  };

  // A local time type and a change to it, from a zone file's table.
  struct LocalType {
    int64_t offset = 0;  // local minus UTC, in ticks
    bool daylight = false;
    std::string abbreviation;
  };
  struct Transition {
    int64_t utcTicks = 0;
    size_t type = 0;
  };

  static bool ParseRule(std::string_view& text, Rule& rule);
  // The table's type for an instant before its last change; nullptr from then on.
  const LocalType* TableType(int64_t utcTicks) const;
  Span TableOffsetForLocal(int64_t localTicks) const;
  // Local ticks of a rule's change in a year (may fall outside the tick range).
  static int64_t ChangeTicks(const Rule& rule, int year);

  std::string name_;
  std::string standardName_;
  std::string daylightName_;
  int64_t standardOffset_ = 0;  // local minus UTC, in ticks
  int64_t daylightOffset_ = 0;
  bool hasDaylight_ = false;
  Rule start_;  // into daylight time, given in standard time
  Rule end_;    // back to standard time, given in daylight time
  std::vector<LocalType> types_;
  std::vector<Transition> transitions_;  // in time order
};

}  // namespace engine
