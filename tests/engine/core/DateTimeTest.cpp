/*
 * Checks date arithmetic on 64-bit tick counts that start at 0001-01-01, where one tick is a
 * ten-thousandth of a millisecond. Calendar fields are converted to ticks and back, ticks are
 * shifted, split into spans and turned into epoch milliseconds, and text is formatted and parsed
 * with the same pattern letters. Invalid dates and unreadable text give an empty optional, whereas
 * arithmetic past either end of the range stops at that end. Most expected values are built with
 * At, so the conversion tests underpin the others.
 */
#include "engine/core/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Dereferences the optional without a check, so it may be given valid dates only; the invalid ones
// below go through ToTicks directly.
int64_t At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0) {
  return *TicksFromDate(year, month, day, hour, minute, second, millisecond);
}

// Day counts below are from 0001-01-01; 1970-01-01 is day 719,162 (the epoch ticks / ticks
// per day), so a date's day is 719,162 plus its days since 1970.
TEST(DateTimeTest, TicksAndCalendarFieldsAgree) {
  // The day of the week counts from Sunday as 0, so 0001-01-01, a Monday, gives 1. The day of the
  // year counts from 1 and reaches 366 in a leap year.
  struct Case {
    DateTime date;
    int64_t ticks;
    int dayOfWeek;
    int dayOfYear;
  };
  const std::vector<Case> cases = {
      {{1, 1, 1}, 0, 1, 1},
      {{1970, 1, 1}, 621'355'968'000'000'000, 4, 1},
      // 10,957 days from 1970 to 2000, then 31 + 28.
      {{2000, 2, 29}, 730'178 * kTicksPerDay, 2, 60},
      // 130 years with 32 leap days to 2100, then 31 + 28: 2100 is not a leap year.
      {{2100, 3, 1}, 766'703 * kTicksPerDay, 1, 60},
      {{2000, 12, 31, 12}, (730'119 + 365) * kTicksPerDay + 12 * kTicksPerHour, 0, 366},
      {{9999, 12, 31, 23, 59, 59, 999, 9999}, kMaxTicks, 5, 365},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    EXPECT_EQ(ToTicks(c.date), c.ticks);
    EXPECT_EQ(ToDateTime(c.ticks), c.date);
    EXPECT_EQ(DayOfWeek(c.ticks), c.dayOfWeek);
    EXPECT_EQ(DayOfYear(c.ticks), c.dayOfYear);
  }
  EXPECT_EQ(ToDateTime(0, DateKind::kLocal).kind, DateKind::kLocal);
}

TEST(DateTimeTest, CalendarRules) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));

  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  // A month or year out of range gives 0 days, so no day number can be valid in it.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  EXPECT_EQ(DaysInMonth(0, 1), 0);

  // Each entry has one field just outside its range. The last field counts ticks below the
  // millisecond, so 9,999 is its highest value and 10,000 is refused.
  const std::vector<DateTime> invalid = {
      {2023, 2, 29},
      {2023, 4, 31},
      {2023, 0, 1},
      {2023, 1, 0},
      {10000, 1, 1},
      {0, 12, 31},
      {2023, 1, 1, 24},
      {2023, 1, 1, 0, 60},
      {2023, 1, 1, 0, 0, 60},
      {2023, 1, 1, 0, 0, 0, 1000},
      {2023, 1, 1, 0, 0, 0, 0, 10000},
  };
  for (const DateTime& d : invalid) {
    SCOPED_TRACE(d.year * 10000 + d.month * 100 + d.day);
    EXPECT_EQ(ToTicks(d), std::nullopt);
  }
}

TEST(DateTimeTest, ArithmeticSaturatesAtTheEndsOfTime) {
  const int64_t start = At(2024, 2, 28, 23, 30);
  EXPECT_EQ(AddDays(start, 1), At(2024, 2, 29, 23, 30));
  // Fractions of a day count: half a day before 23:30 is 11:30 on the same date.
  EXPECT_EQ(AddDays(start, -0.5), At(2024, 2, 28, 11, 30));
  EXPECT_EQ(AddHours(start, 1), At(2024, 2, 29, 0, 30));
  EXPECT_EQ(AddMinutes(start, -90), At(2024, 2, 28, 22, 0));
  EXPECT_EQ(AddSeconds(start, 1.5), At(2024, 2, 28, 23, 30, 1, 500));
  EXPECT_EQ(AddMilliseconds(start, 0.25), start + 2'500);
  EXPECT_EQ(AddSpan(start, Span(7)), start + 7);
  EXPECT_EQ(AddDays(kMaxTicks - 1, 1), kMaxTicks);
  // This many days fits no 64-bit integer, so the limit has to apply before the conversion from
  // double.
  EXPECT_EQ(AddDays(1, -1e300), kMinTicks);
  // The plain sum would overflow a signed 64-bit integer, which is undefined, so the limit cannot
  // be applied after adding.
  EXPECT_EQ(AddTicks(kMaxTicks, INT64_MAX), kMaxTicks);

  EXPECT_EQ(DateOf(start), At(2024, 2, 28));
  EXPECT_EQ(TimeOfDay(start), Span::FromMinutes(23 * 60 + 30));
}

TEST(DateTimeTest, EpochMillisecondsAndTicks) {
  EXPECT_EQ(EpochMsToTicks(0), kUnixEpochTicks);
  EXPECT_EQ(EpochMsToTicks(1'700'000'000'000), At(2023, 11, 14, 22, 13, 20));
  EXPECT_EQ(EpochMsToTicks(-1), kUnixEpochTicks - kTicksPerMillisecond);
  EXPECT_EQ(TicksToEpochMs(At(2023, 11, 14, 22, 13, 20)), 1'700'000'000'000);
  EXPECT_EQ(TicksToEpochMs(kUnixEpochTicks + 9'999), 0);
  EXPECT_EQ(TicksToEpochMs(kUnixEpochTicks - 1), -1);  // floored, not truncated
  // The last representable instant lies 9,999 ticks into its millisecond. Whole milliseconds
  // therefore end that much earlier.
  EXPECT_EQ(EpochMsToTicks(INT64_MAX), kMaxTicks - 9'999);
}

TEST(DateTimeTest, SpanSplitsLikeADuration) {
  const Span span(2 * kTicksPerDay + 3 * kTicksPerHour + 4 * kTicksPerMinute + 5 * kTicksPerSecond +
                  6 * kTicksPerMillisecond + 7);
  EXPECT_EQ(span.Days(), 2);
  EXPECT_EQ(span.Hours(), 3);
  EXPECT_EQ(span.Minutes(), 4);
  EXPECT_EQ(span.Seconds(), 5);
  EXPECT_EQ(span.Milliseconds(), 6);

  const Span back = Span::FromMinutes(-90);
  // Negative spans split toward zero, and both parts carry the sign: -90 minutes is -1 hour and
  // -30 minutes, not -2 hours and +30.
  EXPECT_EQ(back.Hours(), -1);
  EXPECT_EQ(back.Minutes(), -30);
  EXPECT_DOUBLE_EQ(back.TotalHours(), -1.5);
  EXPECT_DOUBLE_EQ(back.TotalMinutes(), -90);
  EXPECT_DOUBLE_EQ(back.TotalSeconds(), -5400);
  EXPECT_DOUBLE_EQ(back.TotalMilliseconds(), -5.4e6);
  EXPECT_DOUBLE_EQ(Span::FromHours(36).TotalDays(), 1.5);
  EXPECT_EQ(Span::FromSeconds(1) + Span::FromMilliseconds(500), Span::FromSeconds(1.5));
  EXPECT_EQ(-Span::FromDays(1), Span(-kTicksPerDay));
  EXPECT_LT(Span::FromHours(1), Span::FromMinutes(61));
}

TEST(DateTimeTest, FormatsPatterns) {
  const int64_t morning = At(2024, 3, 5, 7, 8, 9, 120);  // a Tuesday
  const int64_t evening = At(1999, 12, 31, 19, 5, 0);    // a Friday
  struct Case {
    int64_t ticks;
    const char* pattern;
    Span offset;
    const char* expected;
  };
  // The offset is only printed by the z fields and does not shift the time: 7:08:09 stays so
  // beside +01:00. F fields drop trailing zeros, so 120 ms under FFFFFFF gives "12", while a
  // literal point before them remains even when no digit follows. On the 12-hour clock both hour 0
  // and hour 12 print as 12, told apart by tt.
  const std::vector<Case> cases = {
      {morning, "dd/MM/yyyy HH:mm:ss", {}, "05/03/2024 07:08:09"},
      {morning, "H:mm:ss zzz dd/MM/yy", Span::FromHours(1), "7:08:09 +01:00 05/03/24"},
      {morning, "zzz zz z", Span::FromMinutes(-330), "-05:30 -05 -5"},
      {morning, "zzz", {}, "+00:00"},
      {morning, "d/M/y", {}, "5/3/24"},
      {morning, "yyyy-MM-ddTHH:mm:ss.fff", {}, "2024-03-05T07:08:09.120"},
      {morning, "s.f F FF FFFFFFF", {}, "9.1 1 12 12"},
      {At(2024, 1, 1), "ss.FFF", {}, "00."},
      {morning, "dddd, MMMM d, yyyy h:mm tt", {}, "Tuesday, March 5, 2024 7:08 AM"},
      {evening, "ddd MMM dd hh:mm t", {}, "Fri Dec 31 07:05 P"},
      {At(2024, 1, 1, 0, 30), "h:mm tt", {}, "12:30 AM"},
      {At(2024, 1, 1, 12, 30), "h:mm tt", {}, "12:30 PM"},
      {morning, "'Day' d \"of\" M \\d %d", {}, "Day 5 of 3 d 5"},
      {At(5, 1, 1), "yyyy yyy yy y", {}, "0005 005 05 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatDateTime(c.ticks, c.pattern, c.offset), c.expected);
  }
  EXPECT_EQ(LongTimeText(morning), "07:08:09");
  EXPECT_EQ(GeneralDateText(morning), "03/05/2024 07:08:09");
}

TEST(DateTimeTest, ParseExactRoundTrips) {
  // The patterns hold no fraction of a second, so only instants on a whole second can survive the
  // round trip. The first and last years are included to cover the four-digit padding.
  const std::vector<int64_t> instants = {0, At(1970, 1, 1), At(2000, 2, 29, 23, 59, 59),
                                         At(2024, 10, 27, 2, 30), At(9999, 12, 31, 23, 59, 59)};
  for (const int64_t ticks : instants) {
    SCOPED_TRACE(ticks);
    const std::string text = FormatDateTime(ticks, "dd/MM/yyyy HH:mm:ss");
    EXPECT_EQ(ParseExact(text, "dd/MM/yyyy HH:mm:ss"), ticks);
    EXPECT_EQ(ParseExact(GeneralDateText(ticks), kGeneralDatePattern), ticks);
  }

  const auto parsed = ParseExactWithOffset("7:08:09 +01:00 05/03/24", "H:mm:ss zzz dd/MM/yy");
  ASSERT_TRUE(parsed.has_value());
  // The offset is returned beside the ticks and not subtracted from them; the caller decides
  // whether to convert to UTC.
  EXPECT_EQ(parsed->ticks, At(2024, 3, 5, 7, 8, 9));
  EXPECT_EQ(parsed->offset, Span::FromHours(1));
  EXPECT_EQ(ParseExactWithOffset("-05:30", "zzz")->offset, Span::FromMinutes(-330));
  // Without a z field the offset is empty, which keeps "not given" distinct from an offset of
  // zero.
  EXPECT_EQ(ParseExactWithOffset("01/01/2024", "dd/MM/yyyy")->offset, std::nullopt);
}

TEST(DateTimeTest, ParseExactReadsEveryField) {
  struct Case {
    const char* text;
    const char* pattern;
    int64_t expected;
  };
  // Fields that the pattern lacks default to 0001-01-01 at midnight, so "12:00 AM" alone is tick 0
  // and "Day 5" is the fifth of that first month. Two-digit years turn at 50: 49 is read as 2049
  // and 50 as 1950. FFF accepts fewer digits or none, and ".5" is half a second, 5,000,000 ticks.
  const std::vector<Case> cases = {
      {"12:34:56", "HH:mm:ss", 12 * kTicksPerHour + 34 * kTicksPerMinute + 56 * kTicksPerSecond},
      {"5/3/2024 7:08", "d/M/yyyy H:mm", At(2024, 3, 5, 7, 8)},
      {"05/03/49", "dd/MM/yy", At(2049, 3, 5)},
      {"05/03/50", "dd/MM/yy", At(1950, 3, 5)},
      {"07:08 pm", "hh:mm tt", At(1, 1, 1, 19, 8)},
      {"12:00 AM", "hh:mm tt", 0},
      {"12:00 P", "hh:mm t", At(1, 1, 1, 12)},
      {"Tuesday 05 Mar 2024", "dddd dd MMM yyyy", At(2024, 3, 5)},
      {"2024-03-05T07:08:09.120", "yyyy-MM-ddTHH:mm:ss.fff", At(2024, 3, 5, 7, 8, 9, 120)},
      {"00:00:00.5", "HH:mm:ss.FFF", 5'000'000},
      {"00:00:00.", "HH:mm:ss.FFF", 0},
      {"Day 5", "'Day' d", At(1, 1, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseExact(c.text, c.pattern), c.expected);
  }
}

TEST(DateTimeTest, ParseExactRejectsBadInput) {
  const char* kPattern = "dd/MM/yyyy HH:mm:ss";
  const std::vector<const char*> rejected = {
      "",
      "05-03-2024 07:08:09",   // wrong separators
      "05/03/2024T07:08:09",   // wrong separator
      "05/03/2024 07:08:09 ",  // trailing junk
      "05/03/2024 07:08:09x",
      "05/03/2024 07:08",    // too short
      "5/03/2024 07:08:09",  // dd needs two digits
      "05/03/24 07:08:09",   // yyyy needs four
      "32/01/2024 00:00:00",
      "29/02/2023 00:00:00",
      "00/01/2024 00:00:00",
      "01/13/2024 00:00:00",
      "01/01/2024 24:00:00",
      "01/01/2024 00:60:00",
      "01/01/2024 00:00:60",
      "01/01/0000 00:00:00",
      "aa/01/2024 00:00:00",
      "+1/01/2024 00:00:00",
  };
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseExact(text, kPattern), std::nullopt);
  }
  // A weekday name adds nothing to the date but must agree with it.
  EXPECT_EQ(ParseExact("Monday 05/03/2024", "dddd dd/MM/yyyy"), std::nullopt);  // a Tuesday
  EXPECT_EQ(ParseExact("13:00 PM", "hh:mm tt"), std::nullopt);
  EXPECT_EQ(ParseExact("07:00 XM", "hh:mm tt"), std::nullopt);
  EXPECT_EQ(ParseExact("01:00", "zzz"), std::nullopt);   // sign required
  EXPECT_EQ(ParseExact("+15:00", "zzz"), std::nullopt);  // beyond any zone
  EXPECT_EQ(ParseExact("+01", "zzz"), std::nullopt);     // minutes required
  EXPECT_EQ(ParseExact("1.5", "s.ff"), std::nullopt);    // ff needs two digits
}

}  // namespace
}  // namespace engine
