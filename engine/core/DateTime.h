#pragma once

// Dates on one time line: int64 ticks of 100 ns since 0001-01-01T00:00:00 in the proleptic
// Gregorian calendar, up to 9999-12-31T23:59:59.9999999. Ticks carry no zone: whether a value
// is UTC or local wall time is the caller's to know (DateTime keeps a flag for it). Ticks are
// what the game stores, so this file is mostly conversions to and from them.
//
// Out-of-range results saturate to [kMinTicks, kMaxTicks]; invalid calendar fields give
// nullopt.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 1'000 * kTicksPerMillisecond;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
inline constexpr int64_t kMinTicks = 0;
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
// 1970-01-01T00:00:00, the origin of epoch milliseconds.
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// A signed duration in ticks. The component getters split it like a duration, each
// truncated toward zero (-90 minutes is -1 hour and -30 minutes).
class Span {
 public:
  constexpr Span() = default;
  constexpr explicit Span(int64_t ticks) : ticks_(ticks) {}

  // Rounded to the nearest tick.
  static Span FromDays(double days);
  static Span FromHours(double hours);
  static Span FromMinutes(double minutes);
  static Span FromSeconds(double seconds);
  static Span FromMilliseconds(double milliseconds);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  constexpr int Milliseconds() const {
    return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
  }

  double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

  constexpr Span operator-() const { return Span(-ticks_); }
  constexpr Span operator+(Span other) const { return Span(ticks_ + other.ticks_); }
  constexpr Span operator-(Span other) const { return Span(ticks_ - other.ticks_); }
  constexpr auto operator<=>(const Span&) const = default;

 private:
  int64_t ticks_ = 0;
};

enum class DateKind : uint8_t { kUtc, kLocal };

// Calendar fields of a tick value.
struct DateTime {
  int year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int subTicks = 0;  // 100 ns units below the millisecond, 0..9999
  DateKind kind = DateKind::kUtc;

  bool operator==(const DateTime&) const = default;
};

bool IsLeapYear(int year);
// 0 when the year or month is out of range.
int DaysInMonth(int year, int month);

// nullopt when a field is out of range (day 30 of February, hour 24, year 10000, ...).
std::optional<int64_t> ToTicks(const DateTime& date);
std::optional<int64_t> TicksFromDate(int year, int month, int day, int hour = 0, int minute = 0,
                                     int second = 0, int millisecond = 0);
DateTime ToDateTime(int64_t ticks, DateKind kind = DateKind::kUtc);

int DayOfWeek(int64_t ticks);   // 0 = Sunday .. 6 = Saturday
int DayOfYear(int64_t ticks);   // 1..366
int64_t DateOf(int64_t ticks);  // midnight starting the same day
Span TimeOfDay(int64_t ticks);

int64_t AddTicks(int64_t ticks, int64_t delta);
int64_t AddSpan(int64_t ticks, Span span);
// Fractions are rounded to the nearest tick.
int64_t AddDays(int64_t ticks, double days);
int64_t AddHours(int64_t ticks, double hours);
int64_t AddMinutes(int64_t ticks, double minutes);
int64_t AddSeconds(int64_t ticks, double seconds);
int64_t AddMilliseconds(int64_t ticks, double milliseconds);

// Epoch milliseconds are floored when going from ticks.
int64_t EpochMsToTicks(int64_t epochMs);
int64_t TicksToEpochMs(int64_t ticks);

// Custom date patterns in the invariant culture:
//   d dd ddd dddd    day, 2-digit day, "Mon", "Monday"
//   M MM MMM MMMM    month, 2-digit month, "Jan", "January"
//   y yy yyy yyyy    year % 100, 2-digit year % 100, year padded to 3 / 4 (or more) digits
//   H HH h hh        hour 0-23, hour 1-12 (with or without a leading zero)
//   m mm s ss        minute and second
//   f..fffffff       fraction of the second, 1 to 7 digits; F..FFFFFFF drops trailing zeros
//   t tt             "A"/"P", "AM"/"PM"
//   z zz zzz         offset "+1", "+01", "+01:00"
//   '...' "..." \c   literal text; '%' before a single letter is ignored
// Any other character is literal. Parsing reads two-digit years as 1950..2049.
inline constexpr std::string_view kLongTimePattern = "HH:mm:ss";
inline constexpr std::string_view kGeneralDatePattern = "MM/dd/yyyy HH:mm:ss";

// offset is written by the z patterns; it is the offset of the local time being formatted.
std::string FormatDateTime(int64_t ticks, std::string_view pattern, Span offset = Span());
std::string LongTimeText(int64_t ticks);
std::string GeneralDateText(int64_t ticks);

struct ParsedDateTime {
  int64_t ticks = 0;           // the fields as written, with no offset applied
  std::optional<Span> offset;  // when the pattern has a z field
};

// Reads text that matches pattern exactly: every literal in place, every field in range,
// nothing left over. Fields the pattern lacks default to 0001-01-01 00:00:00.
std::optional<ParsedDateTime> ParseExactWithOffset(std::string_view text, std::string_view pattern);
// As above, keeping only the ticks; an offset in the text is checked but not applied.
std::optional<int64_t> ParseExact(std::string_view text, std::string_view pattern);

}  // namespace engine
