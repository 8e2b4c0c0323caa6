/*
 * Converts between ticks counted from the start of year 1 and calendar fields, and formats and
 * parses dates by letter patterns. Adding to a tick count saturates at the ends of the range,
 * while fields or text that name no real date give an empty optional. FormatDateTime and
 * ParseExactWithOffset both split their pattern with Tokenize, so quotes, escapes and repeat
 * counts are read alike in both directions. Nothing here keeps state between calls.
 */
#include "engine/core/DateTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Ascii.h"

namespace engine {
namespace {

// Leap days included: 400 years hold 97 of them, 100 years 24 and 4 years 1, as in 400 * 365 + 97
// = 146,097.
constexpr int kDaysPer400Years = 146'097;
constexpr int kDaysPer100Years = 36'524;
constexpr int kDaysPer4Years = 1'461;
constexpr int kDaysPerYear = 365;

// Entry m - 1 is the number of days before month m in a common year. The thirteenth entry lets
// DaysInMonth subtract for December too; callers add the leap day themselves.
constexpr std::array<int, 13> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151, 181,
                                                  212, 243, 273, 304, 334, 365};

// The order must agree with DayOfWeek, where Sunday is 0, since its result indexes this table and
// is compared with the index ReadName returns.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

int64_t Clamp(int64_t ticks) {
  return std::clamp(ticks, kMinTicks, kMaxTicks);
}

int64_t RoundedTicks(double value, int64_t unit) {
  // NaN fails the first comparison below and so ends at -kMaxTicks. The 9.0e18 limits lie inside
  // the range of int64_t, which keeps the final cast defined.
  const double ticks = std::round(value * static_cast<double>(unit));
  // Beyond the tick range either way: saturate rather than overflow.
  if (!(ticks > -9.0e18)) return -kMaxTicks;
  if (ticks > 9.0e18) return kMaxTicks;
  return static_cast<int64_t>(ticks);
}

// Counts the days of the y full years before this one. For 2024, y is 2023: 738,395 + 505 - 20 + 5
// = 738,885.
int64_t DaysBeforeYear(int year) {
  const int64_t y = year - 1;
  return y * kDaysPerYear + y / 4 - y / 100 + y / 400;
}

// Rounds toward minus infinity where C++ division rounds toward zero: -1 / 10,000 gives -1 here,
// not 0. The quotient is lowered only when there is a remainder and the signs differ.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Pattern tokens: a field letter with its repeat count, or literal text.
struct Token {
  char field = 0;  // 0 for literal text
  int count = 0;
  std::string text;
};

bool IsField(char c) {
  return std::string_view("dMyHhmsfFtz").find(c) != std::string_view::npos;
}

// Splits "yyyy-MM" into y with count 4, the literal "-", and M with count 2. No pattern is
// refused: a character without a special meaning stands for itself.
std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  auto literal = [&tokens](std::string_view text) {
    // Neighbouring literal pieces join into one token, whether they were quoted, escaped or plain.
    if (tokens.empty() || tokens.back().field != 0) tokens.push_back({});
    tokens.back().text += text;
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (IsField(c)) {
      size_t end = i;
      while (end < pattern.size() && pattern[end] == c) ++end;
      tokens.push_back({c, static_cast<int>(end - i), {}});
      // Stops one short of the next character because the loop's own increment follows.
      i = end - 1;
    } else if (c == '\'' || c == '"') {
      // A quote runs to the next one of the same kind, so "'" may hold '"' and the reverse.
      // Without a closing quote, the rest of the pattern is literal text.
      const size_t close = pattern.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      literal(pattern.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '\\' && i + 1 < pattern.size()) {
      // Takes the next character as text even if it is a field letter. A backslash at the very end
      // falls through to the last branch and stands for itself.
      literal(pattern.substr(++i, 1));
    } else if (c == '%' && i + 1 < pattern.size()) {
      // "%d" is the single-letter field d.
    } else {
      literal(pattern.substr(i, 1));
    }
  }
  return tokens;
}

// The minimum counts digits without the sign, so -5 with two digits gives "-05". Longer numbers
// are not cut.
void AppendNumber(std::string& out, int64_t value, int minDigits) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

void AppendOffset(std::string& out, Span offset, int count) {
  const int64_t minutes = offset.Ticks() / kTicksPerMinute;
  out += minutes < 0 ? '-' : '+';
  // The sign is split off first so that the hours and minutes below are both taken from a
  // non-negative number. With count 3, 330 minutes give "+05:30" and -90 give "-01:30"; counts 1
  // and 2 leave the minutes out.
  const int64_t magnitude = minutes < 0 ? -minutes : minutes;
  AppendNumber(out, magnitude / 60, count >= 2 ? 2 : 1);
  if (count >= 3) {
    out += ':';
    AppendNumber(out, magnitude % 60, 2);
  }
}

// Zero or a negative n gives 1.
int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Reads between minDigits and maxDigits decimal digits at text[pos].
std::optional<int> ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits) {
  int value = 0;
  int digits = 0;
  // Stopping at maxDigits is what lets fields stand side by side: "20240131" under yyyyMMdd reads
  // as 2024, 01 and 31.
  while (digits < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  // The position has already moved past the digits read, so a caller has to give up on the text
  // rather than try again from there.
  if (digits < minDigits) return std::nullopt;
  return value;
}

// Matches one of names (full, or their first three letters when abbreviated) at text[pos].
template <size_t N>
std::optional<int> ReadName(std::string_view text, size_t& pos,
                            const std::array<std::string_view, N>& names, bool abbreviated) {
  for (size_t i = 0; i < N; ++i) {
    const std::string_view name = abbreviated ? names[i].substr(0, 3) : names[i];
    // The comparison is case-sensitive. Text that ends too early is simply shorter than the name
    // and does not match, and without a match pos stays put.
    if (text.substr(pos, name.size()) == name) {
      pos += name.size();
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

// Puts 00 to 49 in the 2000s and 50 to 99 in the 1900s: 49 is 2049, 50 is 1950.
int TwoDigitYear(int value) {
  return value < 50 ? 2000 + value : 1900 + value;
}

}  // namespace

// Like the conversions after it, rounds to the nearest whole tick, halves away from zero, and
// saturates on huge values.
Span Span::FromDays(double days) {
  return Span(RoundedTicks(days, kTicksPerDay));
}
Span Span::FromHours(double hours) {
  return Span(RoundedTicks(hours, kTicksPerHour));
}
Span Span::FromMinutes(double minutes) {
  return Span(RoundedTicks(minutes, kTicksPerMinute));
}
Span Span::FromSeconds(double seconds) {
  return Span(RoundedTicks(seconds, kTicksPerSecond));
}
Span Span::FromMilliseconds(double milliseconds) {
  return Span(RoundedTicks(milliseconds, kTicksPerMillisecond));
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  // Zero for an impossible month or year makes every day number too large, which ToTicks relies on
  // to refuse such dates.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
  const int days = kDaysBeforeMonth[month] - kDaysBeforeMonth[month - 1];
  return month == 2 && IsLeapYear(year) ? days + 1 : days;
}

std::optional<int64_t> ToTicks(const DateTime& d) {
  // Checks year and month along with the day, and must come before the table lookup below, which
  // uses the month as an index.
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
  if (d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59 ||
      d.millisecond < 0 || d.millisecond > 999 || d.subTicks < 0 ||
      d.subTicks >= kTicksPerMillisecond) {
    return std::nullopt;
  }
  // Whole days before this date. For 2024-03-01 that is 738,885 + 59 + 1 - 1 = 738,944, and the
  // leap day added next makes it 738,945.
  int64_t days = DaysBeforeYear(d.year) + kDaysBeforeMonth[d.month - 1] + d.day - 1;
  if (d.month > 2 && IsLeapYear(d.year)) ++days;
  return days * kTicksPerDay + d.hour * kTicksPerHour + d.minute * kTicksPerMinute +
         d.second * kTicksPerSecond + d.millisecond * kTicksPerMillisecond + d.subTicks;
}

std::optional<int64_t> TicksFromDate(int year, int month, int day, int hour, int minute, int second,
                                     int millisecond) {
  return ToTicks({year, month, day, hour, minute, second, millisecond});
}

DateTime ToDateTime(int64_t ticks, DateKind kind) {
  // Clamping comes first, so ticks outside the range give its first or last moment rather than an
  // error.
  ticks = Clamp(ticks);
  int64_t days = ticks / kTicksPerDay;
  const int64_t n400 = days / kDaysPer400Years;
  days %= kDaysPer400Years;
  const int64_t n100 = std::min<int64_t>(days / kDaysPer100Years, 3);  // 3: last day of 400
  days -= n100 * kDaysPer100Years;
  const int64_t n4 = days / kDaysPer4Years;
  days %= kDaysPer4Years;
  const int64_t n1 = std::min<int64_t>(days / kDaysPerYear, 3);  // 3: day 366 of a leap year
  days -= n1 * kDaysPerYear;

  DateTime d;
  d.kind = kind;
  // Each count is of completed periods, hence the + 1. Day 738,944 splits into 5, 0, 5 and 3 with
  // 59 days left: 2000 + 0 + 20 + 3 + 1 = 2024.
  d.year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
  const bool leap = IsLeapYear(d.year);
  int month = 1;
  while (month < 12) {
    // Days before the following month, one more from February's end on in a leap year. With 59
    // days left in 2024, January's 31 is passed but February's 60 is not, so the date is February
    // 29.
    const int64_t before = kDaysBeforeMonth[month] + (leap && month >= 2 ? 1 : 0);
    if (days < before) break;
    ++month;
  }
  d.month = month;
  d.day = static_cast<int>(days - kDaysBeforeMonth[month - 1] - (leap && month > 2 ? 1 : 0)) + 1;
  const int64_t time = ticks % kTicksPerDay;
  d.hour = static_cast<int>(time / kTicksPerHour);
  d.minute = static_cast<int>(time / kTicksPerMinute % 60);
  d.second = static_cast<int>(time / kTicksPerSecond % 60);
  d.millisecond = static_cast<int>(time / kTicksPerMillisecond % 1000);
  d.subTicks = static_cast<int>(time % kTicksPerMillisecond);
  return d;
}

// 0001-01-01 was a Monday.
int DayOfWeek(int64_t ticks) {
  // Day 0 therefore gives 1, with Sunday as 0. For 2024-03-01, (738,945 + 1) % 7 is 5, a Friday.
  return static_cast<int>((Clamp(ticks) / kTicksPerDay + 1) % 7);
}

int DayOfYear(int64_t ticks) {
  const DateTime d = ToDateTime(ticks);
  // January 1 of a year taken from clamped ticks is a valid date, so the optional holds a value.
  // The result starts at 1.
  return static_cast<int>((DateOf(ticks) - *TicksFromDate(d.year, 1, 1)) / kTicksPerDay) + 1;
}

int64_t DateOf(int64_t ticks) {
  ticks = Clamp(ticks);
  return ticks - ticks % kTicksPerDay;
}

Span TimeOfDay(int64_t ticks) {
  return Span(Clamp(ticks) % kTicksPerDay);
}

int64_t AddTicks(int64_t ticks, int64_t delta) {
  // Clamping first keeps the two subtractions below from overflowing. They compare the step with
  // the room left, because the sum itself could overflow.
  ticks = Clamp(ticks);
  if (delta > kMaxTicks - ticks) return kMaxTicks;
  if (delta < kMinTicks - ticks) return kMinTicks;
  return ticks + delta;
}

int64_t AddSpan(int64_t ticks, Span span) {
  return AddTicks(ticks, span.Ticks());
}
int64_t AddDays(int64_t ticks, double days) {
  return AddTicks(ticks, RoundedTicks(days, kTicksPerDay));
}
int64_t AddHours(int64_t ticks, double hours) {
  return AddTicks(ticks, RoundedTicks(hours, kTicksPerHour));
}
int64_t AddMinutes(int64_t ticks, double minutes) {
  return AddTicks(ticks, RoundedTicks(minutes, kTicksPerMinute));
}
int64_t AddSeconds(int64_t ticks, double seconds) {
  return AddTicks(ticks, RoundedTicks(seconds, kTicksPerSecond));
}
int64_t AddMilliseconds(int64_t ticks, double milliseconds) {
  return AddTicks(ticks, RoundedTicks(milliseconds, kTicksPerMillisecond));
}

int64_t EpochMsToTicks(int64_t epochMs) {
  // The limits are worked out in milliseconds so that the clamp comes before the multiplication,
  // which could otherwise overflow.
  constexpr int64_t kMaxMs = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
  constexpr int64_t kMinMs = -kUnixEpochTicks / kTicksPerMillisecond;
  return kUnixEpochTicks + std::clamp(epochMs, kMinMs, kMaxMs) * kTicksPerMillisecond;
}

int64_t TicksToEpochMs(int64_t ticks) {
  // Flooring keeps instants before 1970 in the right millisecond: one tick before the epoch is -1,
  // not 0.
  return FloorDiv(ticks - kUnixEpochTicks, kTicksPerMillisecond);
}

// The offset is only printed, by z fields, and does not shift the time. Ticks must already be
// local when local time is wanted, as Clock::FormatLocal passes them.
std::string FormatDateTime(int64_t ticks, std::string_view pattern, Span offset) {
  const DateTime d = ToDateTime(ticks);
  std::string out;
  for (const Token& t : Tokenize(pattern)) {
    const int n = t.count;
    switch (t.field) {
      case 0:
        out += t.text;
        break;
      case 'd':
        // One or two letters print the day number, three the short weekday name, four or more the
        // full one. Months below follow the same scheme.
        if (n <= 2) {
          AppendNumber(out, d.day, n);
        } else {
          const std::string_view name = kDayNames[DayOfWeek(ticks)];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'M':
        if (n <= 2) {
          AppendNumber(out, d.month, n);
        } else {
          const std::string_view name = kMonthNames[d.month - 1];
          out += n == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'y':
        // The year 2005 prints as 5 for y, 05 for yy and 2005 for yyyy.
        AppendNumber(out, n <= 2 ? d.year % 100 : d.year, n);
        break;
      case 'H':
        AppendNumber(out, d.hour, std::min(n, 2));
        break;
      case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        AppendNumber(out, d.hour % 12 == 0 ? 12 : d.hour % 12, std::min(n, 2));
        break;
      case 'm':
        AppendNumber(out, d.minute, std::min(n, 2));
        break;
      case 's':
        AppendNumber(out, d.second, std::min(n, 2));
        break;
      case 'f':
      case 'F': {
        const int digits = std::min(n, 7);
        // Cuts the fraction rather than rounding it: 9,876,543 ticks past the second under fff is
        // divided by 10,000 and gives 987.
        const int64_t fraction = ticks % kTicksPerSecond / Pow10(7 - digits);
        std::string text;
        AppendNumber(text, fraction, digits);
        // F drops trailing zeros, so half a second under FFF gives "5". When all digits are zero
        // the search finds nothing, npos + 1 wraps to 0, and the whole text is erased.
        if (t.field == 'F') text.erase(text.find_last_not_of('0') + 1);
        out += text;
        break;
      }
      case 't':
        out += d.hour < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
        break;
      case 'z':
        AppendOffset(out, offset, n);
        break;
    }
  }
  return out;
}

std::string LongTimeText(int64_t ticks) {
  return FormatDateTime(ticks, kLongTimePattern);
}

std::string GeneralDateText(int64_t ticks) {
  return FormatDateTime(ticks, kGeneralDatePattern);
}

std::optional<ParsedDateTime> ParseExactWithOffset(std::string_view text,
                                                   std::string_view pattern) {
  // Fields that the pattern does not mention keep the defaults of DateTime.
  DateTime d;
  std::optional<int> dayOfWeek;
  std::optional<bool> pm;
  bool twelveHour = false;
  std::optional<Span> offset;
  size_t pos = 0;

  for (const Token& t : Tokenize(pattern)) {
    const int n = t.count;
    // Each field must fill this in, or the check after the switch refuses the text. Literals skip
    // that check with continue.
    std::optional<int> value;
    switch (t.field) {
      case 0:
        if (text.substr(pos, t.text.size()) != t.text) return std::nullopt;
        pos += t.text.size();
        continue;
      case 'd':
        if (n <= 2) {
          value = ReadNumber(text, pos, n, 2);
          if (value) d.day = *value;
        } else {
          // The weekday cannot set the date; it is kept and compared once the date is known.
          value = dayOfWeek = ReadName(text, pos, kDayNames, n == 3);
        }
        break;
      case 'M':
        value = n <= 2 ? ReadNumber(text, pos, n, 2) : ReadName(text, pos, kMonthNames, n == 3);
        if (value) d.month = n <= 2 ? *value : *value + 1;
        break;
      case 'y':
        if (n <= 2) {
          value = ReadNumber(text, pos, n, 2);
          if (value) d.year = TwoDigitYear(*value);
        } else {
          // Three letters accept three or four digits; four or more letters want exactly that
          // many.
          value = ReadNumber(text, pos, n, std::max(n, 4));
          if (value) d.year = *value;
        }
        break;
      case 'H':
      case 'h':
        value = ReadNumber(text, pos, std::min(n, 2), 2);
        if (value) d.hour = *value;
        twelveHour = twelveHour || t.field == 'h';
        if (t.field == 'h' && value && *value > 12) return std::nullopt;
        break;
      case 'm':
        value = ReadNumber(text, pos, std::min(n, 2), 2);
        if (value) d.minute = *value;
        break;
      case 's':
        value = ReadNumber(text, pos, std::min(n, 2), 2);
        if (value) d.second = *value;
        break;
      case 'f':
      case 'F': {
        // A tick is the seventh decimal of a second, so finer digits have nowhere to go.
        if (n > 7) return std::nullopt;
        const size_t start = pos;
        // f wants exactly n digits, while F takes up to n and accepts none at all.
        value = ReadNumber(text, pos, t.field == 'f' ? n : 0, n);
        if (value) {
          // Scales by the digits really read: "25" is 25 * 100,000 = 2,500,000 ticks, or 250
          // milliseconds.
          const int64_t fraction = *value * Pow10(7 - static_cast<int>(pos - start));
          d.millisecond = static_cast<int>(fraction / kTicksPerMillisecond);
          d.subTicks = static_cast<int>(fraction % kTicksPerMillisecond);
        }
        break;
      }
      case 't': {
        const std::string_view am = n == 1 ? "A" : "AM";
        const std::string_view designator = text.substr(pos, am.size());
        if (EqualsIgnoringAsciiCase(designator, am)) {
          pm = false;
        } else if (EqualsIgnoringAsciiCase(designator, n == 1 ? "P" : "PM")) {
          pm = true;
        } else {
          return std::nullopt;
        }
        pos += am.size();
        // Only marks the field as read; the z case does the same.
        value = 0;
        break;
      }
      case 'z': {
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
        const bool negative = text[pos++] == '-';
        const auto hours = ReadNumber(text, pos, n == 1 ? 1 : 2, 2);
        if (!hours || *hours > 14) return std::nullopt;
        int minutes = 0;
        if (n >= 3) {
          if (pos >= text.size() || text[pos++] != ':') return std::nullopt;
          const auto m = ReadNumber(text, pos, 2, 2);
          if (!m || *m > 59) return std::nullopt;
          minutes = *m;
        }
        const int64_t ticks = (*hours * 60 + minutes) * kTicksPerMinute;
        // The offset is handed back beside the ticks and not applied to them.
        offset = Span(negative ? -ticks : ticks);
        value = 0;
        break;
      }
    }
    if (!value) return std::nullopt;
  }
  // Text left over after the pattern is a failure.
  if (pos != text.size()) return std::nullopt;

  // Settled after the loop because the designator may come before the hour in the pattern. 12 AM
  // becomes 0, 12 PM stays 12 and 3 PM becomes 15.
  if (pm) {
    if (d.hour > 12) return std::nullopt;
    if (*pm && d.hour < 12) d.hour += 12;
    if (!*pm && d.hour == 12) d.hour = 0;
  } else if (twelveHour && d.hour == 12) {
    d.hour = 0;
  }
  const auto ticks = ToTicks(d);
  if (!ticks) return std::nullopt;
  // A weekday that contradicts the date refuses the whole text.
  if (dayOfWeek && *dayOfWeek != DayOfWeek(*ticks)) return std::nullopt;
  return ParsedDateTime{*ticks, offset};
}

// Any offset in the text is still checked but then dropped, so the ticks are the time as written.
std::optional<int64_t> ParseExact(std::string_view text, std::string_view pattern) {
  const auto parsed = ParseExactWithOffset(text, pattern);
  if (!parsed) return std::nullopt;
  return parsed->ticks;
}

}  // namespace engine
