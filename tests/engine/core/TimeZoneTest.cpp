#include "engine/core/TimeZone.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kUsEastern = "EST5EDT,M3.2.0,M11.1.0";

int64_t At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return *TicksFromDate(year, month, day, hour, minute, second);
}

TimeZone Zone(const char* rule) {
  auto zone = TimeZone::FromPosix(rule);
  EXPECT_TRUE(zone.has_value()) << rule;
  return zone.value_or(TimeZone::Utc());
}

// The 2024 changes: Europe on the last Sundays of March (31st, 01:00 UTC) and October (27th,
// 01:00 UTC); the US on the second Sunday of March (10th, 02:00 EST = 07:00 UTC) and the
// first of November (3rd, 02:00 EDT = 06:00 UTC); Sydney on the first Sundays of April (7th,
// 03:00 AEDT = 6th 16:00 UTC) and October (6th, 02:00 AEST = 5th 16:00 UTC).
TEST(TimeZoneTest, OffsetsOnBothSidesOfEachChange) {
  struct Case {
    const char* rule;
    int64_t utc;
    int offsetMinutes;
  };
  const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
  const std::vector<Case> cases = {
      {kCentralEurope, At(2024, 1, 15), 60},
      {kCentralEurope, At(2024, 3, 31, 0, 59, 59), 60},
      {kCentralEurope, At(2024, 3, 31, 1), 120},
      {kCentralEurope, At(2024, 10, 27, 0, 59, 59), 120},
      {kCentralEurope, At(2024, 10, 27, 1), 60},
      {kUsEastern, At(2024, 3, 10, 6, 59, 59), -300},
      {kUsEastern, At(2024, 3, 10, 7), -240},
      {kUsEastern, At(2024, 11, 3, 5, 59, 59), -240},
      {kUsEastern, At(2024, 11, 3, 6), -300},
      {"EST5EDT", At(2024, 3, 10, 7), -240},  // default dates
      {"EST5EDT", At(2024, 11, 3, 6), -300},
      {kSydney, At(2024, 1, 1), 660},
      {kSydney, At(2024, 4, 6, 15, 59, 59), 660},
      {kSydney, At(2024, 4, 6, 16), 600},
      {kSydney, At(2024, 10, 5, 15, 59, 59), 600},
      {kSydney, At(2024, 10, 5, 16), 660},
      {kSydney, At(2024, 12, 31, 23), 660},
      {"UTC0", At(2024, 7, 1), 0},
      {"<+0330>-3:30", At(2024, 7, 1), 210},
      {"<-03>3", At(2024, 7, 1), -180},
      {"AAA0BBB-2,M3.5.0/-1,M10.5.0/26", At(2024, 3, 30, 22, 59), 0},  // Saturday 23:00
      {"AAA0BBB-2,M3.5.0/-1,M10.5.0/26", At(2024, 3, 30, 23), 120},
      // J counts 1..365 and never 29 February: J60 is 1 March even in a leap year.
      {"AAA0BBB,J60,J300", At(2024, 3, 1, 1, 59), 0},
      {"AAA0BBB,J60,J300", At(2024, 3, 1, 2), 60},
      // Plain n counts from 0 with 29 February: day 59 is 29 February in 2024.
      {"AAA0BBB,59,300", At(2024, 2, 29, 2), 60},
      {"AAA0BBB,59,300", At(2023, 2, 28, 23), 0},
      {"AAA0BBB,59,300", At(2023, 3, 1, 2), 60},
      // Daylight all year.
      {"EST5EDT,0/0,J365/25", At(2024, 1, 1), -240},
      {"EST5EDT,0/0,J365/25", At(2024, 7, 1), -240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " at " + FormatDateTime(c.utc, "yyyy-MM-dd HH:mm:ss"));
    const TimeZone zone = Zone(c.rule);
    EXPECT_EQ(zone.UtcOffset(c.utc), Span::FromMinutes(c.offsetMinutes));
    EXPECT_EQ(zone.UtcToLocal(c.utc), c.utc + Span::FromMinutes(c.offsetMinutes).Ticks());
  }
}

TEST(TimeZoneTest, NamesAndDefaults) {
  const TimeZone cet = Zone(kCentralEurope);
  EXPECT_EQ(cet.Name(), kCentralEurope);
  EXPECT_EQ(cet.StandardName(), "CET");
  EXPECT_EQ(cet.DaylightName(), "CEST");
  EXPECT_EQ(cet.Abbreviation(At(2024, 7, 1)), "CEST");
  EXPECT_EQ(cet.Abbreviation(At(2024, 1, 1)), "CET");
  EXPECT_TRUE(cet.HasDaylight());
  EXPECT_EQ(cet.StandardOffset(), Span::FromHours(1));
  EXPECT_EQ(cet.DaylightOffset(), Span::FromHours(2));

  const TimeZone indian = Zone("<+0330>-3:30");
  EXPECT_EQ(indian.StandardName(), "+0330");
  EXPECT_FALSE(indian.HasDaylight());

  EXPECT_EQ(TimeZone().Name(), "UTC");
  EXPECT_EQ(TimeZone::Fixed(Span::FromMinutes(-90)).Name(), "UTC-01:30");
  EXPECT_EQ(TimeZone::Fixed(Span::FromHours(9), "Game").Name(), "Game");
  EXPECT_EQ(TimeZone::Fixed(Span::FromHours(9)).UtcOffset(At(2024, 7, 1)), Span::FromHours(9));
}

TEST(TimeZoneTest, RejectsMalformedRules) {
  const std::vector<const char*> rejected = {
      "",
      "CE-1",    // names have three letters or more
      "CET",     // offset required
      "CET-25",  // offset beyond 24 hours
      "CET-1:60",
      "CET-1CEST,M3.5.0",  // end date missing
      "CET-1CEST,M13.5.0,M10.5.0",
      "CET-1CEST,M3.6.0,M10.5.0",
      "CET-1CEST,M3.5.7,M10.5.0",
      "CET-1CEST,J0,J365",
      "CET-1CEST,0,366",
      "CET-1CEST,M3.5.0,M10.5.0/168",
      "CET-1CEST,M3.5.0,M10.5.0/3x",
      "CET-1 CEST",
      "<AB>1",
      "<+0330-3:30",
      "<+03 30>-3",
      "Europe/Berlin",
  };
  for (const char* rule : rejected) {
    SCOPED_TRACE(rule);
    EXPECT_FALSE(TimeZone::FromPosix(rule).has_value());
  }
}

// In Europe, 2024-03-31 02:00..03:00 local is skipped and 2024-10-27 02:00..03:00 happens
// twice.
TEST(TimeZoneTest, LocalToUtcAcrossGapsAndOverlaps) {
  const TimeZone cet = Zone(kCentralEurope);
  struct Case {
    int64_t local;
    int64_t utc;
  };
  const std::vector<Case> cases = {
      {At(2024, 3, 31, 1, 59), At(2024, 3, 31, 0, 59)},
      {At(2024, 3, 31, 2, 30), At(2024, 3, 31, 1, 30)},  // skipped: read in winter time
      {At(2024, 3, 31, 3), At(2024, 3, 31, 1)},
      {At(2024, 10, 27, 1, 59), At(2024, 10, 26, 23, 59)},
      {At(2024, 10, 27, 2, 30), At(2024, 10, 27, 0, 30)},  // twice: the first, summer time
      {At(2024, 10, 27, 3), At(2024, 10, 27, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDateTime(c.local, "yyyy-MM-dd HH:mm"));
    EXPECT_EQ(cet.LocalToUtc(c.local), c.utc);
  }
  EXPECT_EQ(cet.UtcToLocal(cet.LocalToUtc(At(2024, 3, 31, 2, 30))), At(2024, 3, 31, 3, 30));

  const TimeZone eastern = Zone(kUsEastern);
  EXPECT_EQ(eastern.LocalToUtc(At(2024, 3, 10, 2, 30)), At(2024, 3, 10, 7, 30));
  EXPECT_EQ(eastern.LocalToUtc(At(2024, 11, 3, 1, 30)), At(2024, 11, 3, 5, 30));
  EXPECT_EQ(eastern.OffsetForLocal(At(2024, 11, 3, 1, 30)), Span::FromHours(-4));
}

TEST(TimeZoneTest, NextLocalMidnightFollowsDaylightChanges) {
  const TimeZone cet = Zone(kCentralEurope);
  struct Case {
    int64_t localMidnight;
    double hoursToNext;
  };
  const std::vector<Case> cases = {
      {At(2024, 3, 30), 24},  {At(2024, 3, 31), 23},  {At(2024, 4, 1), 24},
      {At(2024, 10, 27), 25}, {At(2024, 12, 31), 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDateTime(c.localMidnight, "yyyy-MM-dd"));
    const int64_t utc = cet.LocalToUtc(c.localMidnight);
    const int64_t next = cet.NextLocalMidnightUtc(utc);
    EXPECT_DOUBLE_EQ(Span(next - utc).TotalHours(), c.hoursToNext);
    EXPECT_EQ(cet.UtcToLocal(next), c.localMidnight + kTicksPerDay);
    // From any time of the day, not only its midnight.
    EXPECT_EQ(cet.NextLocalMidnightUtc(utc + 13 * kTicksPerHour), next);
  }
}

// A compiled zone file, version 2: an empty 32-bit part, then the changes (Unix seconds and
// a type index) and the types (offset in seconds, daylight, abbreviation), then the rule.
struct TzifType {
  int32_t offset;
  bool daylight;
  std::string abbreviation;
};
std::string Tzif(const std::vector<std::pair<int64_t, uint8_t>>& changes,
                 const std::vector<TzifType>& types, std::string_view rule) {
  std::string out;
  const auto put = [&](uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(char(value >> (8 * i)));
  };
  const auto header = [&](uint64_t times, uint64_t typeCount, uint64_t chars) {
    out += "TZif2";
    out.append(15, '\0');
    for (uint64_t count : {uint64_t(0), uint64_t(0), uint64_t(0), times, typeCount, chars})
      put(count, 4);
  };
  header(0, 1, 1);
  out.append(7, '\0');  // one type and one character
  std::string names;
  header(changes.size(), types.size(), 0);  // the character count is patched below
  const size_t charsAt = out.size() - 4;
  for (const auto& change : changes) put(uint64_t(change.first), 8);
  for (const auto& change : changes) put(change.second, 1);
  for (const TzifType& type : types) {
    put(uint32_t(type.offset), 4);
    put(type.daylight, 1);
    put(names.size(), 1);
    names += type.abbreviation;
    names.push_back('\0');
  }
  for (int i = 0; i < 4; ++i) out[charsAt + size_t(i)] = char(names.size() >> (8 * (3 - i)));
  out += names;
  out.append("\n").append(rule).append("\n");
  return out;
}

// A Berlin-like zone: local mean time until 1893, then CET; daylight time in 1980 and from
// 1996, the rule taking over after its last change.
std::string BerlinLike() {
  return Tzif({{-2422051200, 1}, {323830800, 2}, {338950800, 1}, {828234000, 2}, {846378000, 1}},
              {{3208, false, "LMT"}, {3600, false, "CET"}, {7200, true, "CEST"}}, kCentralEurope);
}

TEST(TimeZoneTest, ReadsTheRuleAtTheEndOfAZoneFile) {
  using namespace std::string_literals;
  const std::string body = Tzif({}, {{0, false, "UTC"}}, "");
  const auto zone =
      TimeZone::FromTzif(Tzif({}, {{3600, false, "CET"}}, kCentralEurope), "Europe/Somewhere");
  ASSERT_TRUE(zone.has_value());
  EXPECT_EQ(zone->Name(), "Europe/Somewhere");
  EXPECT_EQ(zone->UtcOffset(At(2024, 7, 1)), Span::FromHours(2));
  EXPECT_EQ(zone->UtcOffset(At(1900, 7, 1)), Span::FromHours(2));  // no table: the rule

  EXPECT_FALSE(TimeZone::FromTzif("TZif\0\0\0\nCET-1\n"s).has_value());  // version 1: no rule
  const std::string whole = Tzif({}, {{0, false, "UTC"}}, kCentralEurope);
  EXPECT_FALSE(TimeZone::FromTzif(whole.substr(0, whole.size() - 1)).has_value());  // no newline
  EXPECT_FALSE(TimeZone::FromTzif(body).has_value());  // no rule and no change to keep
  EXPECT_FALSE(TimeZone::FromTzif("TZif2\0\0\0binary\ndata\xff\n"s + kCentralEurope + "\n"));
  EXPECT_FALSE(TimeZone::FromTzif(BerlinLike().substr(0, 100) + "\n" + kCentralEurope + "\n"));
  EXPECT_FALSE(TimeZone::FromTzif(Tzif({{0, 5}}, {{0, false, "UTC"}}, "UTC0")));  // no type 5
  EXPECT_FALSE(TimeZone::FromTzif(Tzif({{10, 0}, {5, 0}}, {{0, false, "UTC"}}, "UTC0")));
  EXPECT_FALSE(TimeZone::FromTzif("").has_value());

  const auto dir =
      std::filesystem::temp_directory_path() / ("zone-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Test");
  std::ofstream(dir / "Test" / "Zone", std::ios::binary)
      << Tzif({}, {{-5 * 3600, false, "EST"}}, kUsEastern);
  const auto named = TimeZone::FromZoneName("Test/Zone", dir.string());
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->Name(), "Test/Zone");
  EXPECT_EQ(named->UtcOffset(At(2024, 1, 1)), Span::FromHours(-5));
  EXPECT_FALSE(TimeZone::FromZoneName("Test/Missing", dir.string()).has_value());
  EXPECT_FALSE(TimeZone::FromZoneName("../Test/Zone", (dir / "Test").string()).has_value());
  EXPECT_FALSE(TimeZone::FromZoneName((dir / "Test" / "Zone").string()).has_value());
  std::filesystem::remove_all(dir);
}

// Past instants follow the changes the file lists, not today's rule.
TEST(TimeZoneTest, PastInstantsUseTheFilesTable) {
  const auto zone = TimeZone::FromTzif(BerlinLike(), "Test/Berlin");
  ASSERT_TRUE(zone.has_value());
  struct Case {
    int64_t utc;
    double hours;
    bool daylight;
    const char* abbreviation;
    bool once = true;  // the local time happens once, so it reads back as the instant
  };
  const Case cases[] = {
      {At(1850, 1, 1), 3208.0 / 3600, false, "LMT"},  // before the first change
      {At(1975, 7, 1), 1, false, "CET"},  // no daylight time that summer, whatever the rule says
      {At(1980, 4, 6, 0, 59), 1, false, "CET"},
      {At(1980, 4, 6, 1, 0), 2, true, "CEST"},
      {At(1980, 9, 28, 0, 59), 2, true, "CEST"},
      {At(1980, 9, 28, 1, 0), 1, false, "CET", false},
      {At(1996, 10, 27, 1, 0), 1, false, "CET", false},  // the last change: the rule from here
      {At(2024, 7, 1), 2, true, "CEST"},
      {At(2024, 12, 1), 1, false, "CET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatDateTime(c.utc, "yyyy-MM-dd HH:mm"));
    EXPECT_EQ(zone->UtcOffset(c.utc), Span(int64_t(c.hours * 3600) * kTicksPerSecond));
    EXPECT_EQ(zone->IsDaylight(c.utc), c.daylight);
    EXPECT_EQ(zone->Abbreviation(c.utc), c.abbreviation);
    if (c.once) {
      EXPECT_EQ(zone->LocalToUtc(zone->UtcToLocal(c.utc)), c.utc);
    }
  }
  // The table's own gap and overlap read as the rules' do.
  EXPECT_EQ(zone->LocalToUtc(At(1980, 4, 6, 2, 30)), At(1980, 4, 6, 1, 30));
  EXPECT_EQ(zone->LocalToUtc(At(1980, 9, 28, 2, 30)), At(1980, 9, 28, 0, 30));
  EXPECT_DOUBLE_EQ(
      Span(zone->NextLocalMidnightUtc(At(1980, 4, 5, 12)) - zone->LocalToUtc(At(1980, 4, 5)))
          .TotalHours(),
      24);

  // The system's own file, where there is one.
  if (const auto berlin = TimeZone::FromZoneName("Europe/Berlin")) {
    EXPECT_EQ(berlin->UtcOffset(At(1975, 7, 1)), Span::FromHours(1));
    EXPECT_EQ(berlin->UtcOffset(At(1945, 7, 1)), Span::FromHours(3));  // the 1945 double hour
    EXPECT_EQ(berlin->UtcOffset(At(2024, 7, 1)), Span::FromHours(2));
  }
}

TEST(TimeZoneTest, FromEnvironmentReadsTz) {
  const char* saved = std::getenv("TZ");
  const std::string previous = saved ? saved : "";

  ::setenv("TZ", kCentralEurope, 1);
  EXPECT_EQ(TimeZone::FromEnvironment().UtcOffset(At(2024, 7, 1)), Span::FromHours(2));
  ::setenv("TZ", ":EST5", 1);
  EXPECT_EQ(TimeZone::FromEnvironment().UtcOffset(At(2024, 7, 1)), Span::FromHours(-5));
  ::setenv("TZ", "Nowhere/Atlantis", 1);
  EXPECT_EQ(TimeZone::FromEnvironment().Name(), "UTC");
  ::setenv("TZ", "", 1);
  EXPECT_EQ(TimeZone::FromEnvironment().Name(), "UTC");

  // Without TZ the system's zone file holds, named after the zone its link names.
  const auto dir =
      std::filesystem::temp_directory_path() / ("zone-local-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "zoneinfo" / "Test");
  std::ofstream(dir / "zoneinfo" / "Test" / "Berlin", std::ios::binary) << BerlinLike();
  std::filesystem::create_symlink(dir / "zoneinfo" / "Test" / "Berlin", dir / "localtime");
  ::unsetenv("TZ");
  const TimeZone local = TimeZone::FromEnvironment(dir / "localtime");
  EXPECT_EQ(local.Name(), "Test/Berlin");
  EXPECT_EQ(local.UtcOffset(At(1975, 7, 1)), Span::FromHours(1));
  EXPECT_EQ(local.UtcOffset(At(2024, 7, 1)), Span::FromHours(2));
  EXPECT_EQ(TimeZone::FromEnvironment(dir / "missing").Name(), "UTC");
  std::ofstream(dir / "broken", std::ios::binary) << "not a zone file\n";
  EXPECT_EQ(TimeZone::FromEnvironment(dir / "broken").Name(), "UTC");
  ::setenv("TZ", "", 1);
  EXPECT_EQ(TimeZone::FromEnvironment(dir / "localtime").Name(), "UTC");
  std::filesystem::remove_all(dir);
  ::unsetenv("TZ");

  if (saved) ::setenv("TZ", previous.c_str(), 1);
}

}  // namespace
}  // namespace engine
