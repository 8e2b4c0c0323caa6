#include "engine/core/TimeZone.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

constexpr int64_t kMaxZoneFileBytes = 1 << 20;

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A zone abbreviation: 3+ letters, or <3+ letters, digits, '+' or '-'>.
bool ParseName(std::string_view& text, std::string& name) {
  size_t length = 0;
  if (!text.empty() && text.front() == '<') {
    const size_t close = text.find('>');
    if (close == std::string_view::npos || close < 4) return false;
    const std::string_view inside = text.substr(1, close - 1);
    const bool valid = std::all_of(inside.begin(), inside.end(), [](char c) {
      return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-';
    });
    if (!valid) return false;
    name = std::string(inside);
    text.remove_prefix(close + 1);
    return true;
  }
  while (length < text.size() && IsAlpha(text[length])) ++length;
  if (length < 3) return false;
  name = std::string(text.substr(0, length));
  text.remove_prefix(length);
  return true;
}

bool ParseNumber(std::string_view& text, int minDigits, int maxDigits, int& value) {
  value = 0;
  int digits = 0;
  while (digits < maxDigits && !text.empty() && IsDigit(text.front())) {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  return digits >= minDigits;
}

// [+-]h[h[h]][:mm[:ss]] as signed ticks.
bool ParseTime(std::string_view& text, int maxHours, int64_t& ticks) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  if (!ParseNumber(text, 1, 3, hours) || hours > maxHours) return false;
  if (!text.empty() && text.front() == ':') {
    text.remove_prefix(1);
    if (!ParseNumber(text, 2, 2, minutes) || minutes > 59) return false;
    if (!text.empty() && text.front() == ':') {
      text.remove_prefix(1);
      if (!ParseNumber(text, 2, 2, seconds) || seconds > 59) return false;
    }
  }
  ticks = hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond;
  if (negative) ticks = -ticks;
  return true;
}

bool Consume(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

std::string OffsetName(Span offset) {
  if (offset.Ticks() == 0) return "UTC";
  return "UTC" + FormatDateTime(0, "zzz", offset);
}

}  // namespace

TimeZone::TimeZone() : name_("UTC"), standardName_("UTC"), daylightName_("UTC") {}

TimeZone TimeZone::Utc() {
  return TimeZone();
}

TimeZone TimeZone::Fixed(Span offset, std::string name) {
  TimeZone zone;
  zone.name_ = name.empty() ? OffsetName(offset) : std::move(name);
  zone.standardName_ = zone.daylightName_ = zone.name_;
  zone.standardOffset_ = zone.daylightOffset_ = offset.Ticks();
  return zone;
}

bool TimeZone::ParseRule(std::string_view& text, Rule& rule) {
  if (Consume(text, 'M')) {
    rule.kind = Rule::Kind::kMonthWeekDay;
    if (!ParseNumber(text, 1, 2, rule.month) || rule.month < 1 || rule.month > 12) return false;
    if (!Consume(text, '.') || !ParseNumber(text, 1, 1, rule.week) || rule.week < 1 ||
        rule.week > 5) {
      return false;
    }
    if (!Consume(text, '.') || !ParseNumber(text, 1, 1, rule.weekday) || rule.weekday > 6) {
      return false;
    }
  } else if (Consume(text, 'J')) {
    rule.kind = Rule::Kind::kJulianNoLeap;
    if (!ParseNumber(text, 1, 3, rule.day) || rule.day < 1 || rule.day > 365) return false;
  } else {
    rule.kind = Rule::Kind::kZeroBasedDay;
    if (!ParseNumber(text, 1, 3, rule.day) || rule.day > 365) return false;
  }
  if (Consume(text, '/')) return ParseTime(text, 167, rule.time);
  return true;
}

std::optional<TimeZone> TimeZone::FromPosix(std::string_view rule) {
  TimeZone zone;
  zone.name_ = std::string(rule);
  std::string_view text = rule;
  int64_t offset = 0;
  if (!ParseName(text, zone.standardName_) || !ParseTime(text, 24, offset)) return std::nullopt;
  zone.standardOffset_ = zone.daylightOffset_ = -offset;
  zone.daylightName_ = zone.standardName_;
  if (text.empty()) return zone;

  if (!ParseName(text, zone.daylightName_)) return std::nullopt;
  zone.hasDaylight_ = true;
  zone.daylightOffset_ = zone.standardOffset_ + kTicksPerHour;
  if (!text.empty() && text.front() != ',') {
    if (!ParseTime(text, 24, offset)) return std::nullopt;
    zone.daylightOffset_ = -offset;
  }
  if (text.empty()) {
    // The customary default: second Sunday of March to first Sunday of November.
    zone.start_ = {Rule::Kind::kMonthWeekDay, 3, 2, 0, 0, 2 * kTicksPerHour};
    zone.end_ = {Rule::Kind::kMonthWeekDay, 11, 1, 0, 0, 2 * kTicksPerHour};
    return zone;
  }
  if (!Consume(text, ',') || !ParseRule(text, zone.start_) || !Consume(text, ',') ||
      !ParseRule(text, zone.end_) || !text.empty()) {
    return std::nullopt;
  }
  return zone;
}

std::optional<TimeZone> TimeZone::FromTzif(std::string_view bytes, std::string name) {
  if (bytes.size() < 6 || bytes.substr(0, 4) != "TZif" || bytes[4] < '2' || bytes.back() != '\n') {
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 1);
  const size_t newline = body.rfind('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  auto zone = FromPosix(body.substr(newline + 1));
  if (zone && !name.empty()) zone->name_ = std::move(name);
  return zone;
}

std::optional<TimeZone> TimeZone::FromZoneName(std::string_view name, std::string_view zoneDir) {
  const bool valid =
      !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
      std::all_of(name.begin(), name.end(), [](char c) {
        return IsAlpha(c) || IsDigit(c) || c == '/' || c == '_' || c == '+' || c == '-';
      });
  if (!valid) return std::nullopt;
  std::ifstream file(std::string(zoneDir) + "/" + std::string(name), std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes;
  bytes.resize(kMaxZoneFileBytes + 1);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto read = file.gcount();
  if (read <= 0 || read > kMaxZoneFileBytes) return std::nullopt;
  bytes.resize(static_cast<size_t>(read));
  return FromTzif(bytes, std::string(name));
}

TimeZone TimeZone::FromEnvironment() {
  const char* value = std::getenv("TZ");
  std::string_view tz = value ? value : "";
  if (!tz.empty() && tz.front() == ':') tz.remove_prefix(1);
  if (tz.empty()) return Utc();
  if (auto zone = FromPosix(tz)) return *zone;
  if (auto zone = FromZoneName(tz)) return *zone;
  return Utc();
}

int64_t TimeZone::ChangeTicks(const Rule& rule, int year) {
  const int64_t january1 = *TicksFromDate(year, 1, 1);
  int64_t day = january1;
  switch (rule.kind) {
    case Rule::Kind::kMonthWeekDay: {
      const int64_t first = *TicksFromDate(year, rule.month, 1);
      int date = 1 + (rule.weekday - DayOfWeek(first) + 7) % 7 + (rule.week - 1) * 7;
      while (date > DaysInMonth(year, rule.month)) date -= 7;
      day = first + (date - 1) * kTicksPerDay;
      break;
    }
    case Rule::Kind::kJulianNoLeap: {
      const int n = IsLeapYear(year) && rule.day >= 60 ? rule.day + 1 : rule.day;
      day = january1 + (n - 1) * kTicksPerDay;
      break;
    }
    case Rule::Kind::kZeroBasedDay:
      day = january1 + rule.day * kTicksPerDay;
      break;
  }
  return day + rule.time;
}

bool TimeZone::IsDaylight(int64_t utcTicks) const {
  if (!hasDaylight_) return false;
  const int year = ToDateTime(AddTicks(utcTicks, standardOffset_)).year;
  const int64_t start = ChangeTicks(start_, year) - standardOffset_;
  const int64_t end = ChangeTicks(end_, year) - daylightOffset_;
  if (start < end) return utcTicks >= start && utcTicks < end;
  // Southern hemisphere: daylight time spans the new year.
  return utcTicks < end || utcTicks >= start;
}

Span TimeZone::UtcOffset(int64_t utcTicks) const {
  return Span(IsDaylight(utcTicks) ? daylightOffset_ : standardOffset_);
}

const std::string& TimeZone::Abbreviation(int64_t utcTicks) const {
  return IsDaylight(utcTicks) ? daylightName_ : standardName_;
}

int64_t TimeZone::UtcToLocal(int64_t utcTicks) const {
  return AddTicks(utcTicks, UtcOffset(utcTicks).Ticks());
}

Span TimeZone::OffsetForLocal(int64_t localTicks) const {
  if (!hasDaylight_) return Span(standardOffset_);
  const bool standardFits = !IsDaylight(localTicks - standardOffset_);
  const bool daylightFits = IsDaylight(localTicks - daylightOffset_);
  if (standardFits && daylightFits) {
    // Happens twice: the first occurrence is the earlier instant, the larger offset.
    return Span(std::max(standardOffset_, daylightOffset_));
  }
  if (standardFits) return Span(standardOffset_);
  if (daylightFits) return Span(daylightOffset_);
  // Skipped: clocks moved forward, from the smaller offset.
  return Span(std::min(standardOffset_, daylightOffset_));
}

int64_t TimeZone::LocalToUtc(int64_t localTicks) const {
  return AddTicks(localTicks, -OffsetForLocal(localTicks).Ticks());
}

int64_t TimeZone::NextLocalMidnightUtc(int64_t utcTicks) const {
  const int64_t nextMidnight = AddTicks(DateOf(UtcToLocal(utcTicks)), kTicksPerDay);
  return LocalToUtc(nextMidnight);
}

}  // namespace engine
