/*
 * Converts between UTC and local ticks, with zones built from a fixed offset, a POSIX rule string
 * or a compiled zone file. The parsers take text off the front of a view and report failure to
 * their caller, so a malformed source gives no zone instead of a partial one. A query for a UTC
 * instant looks in the transition table first, and from the last transition on, or without a
 * table, uses the rule. Local times are resolved by trying offsets and checking each against the
 * UTC query, so both directions rest on the same data.
 */
#include "engine/core/TimeZone.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr int64_t kMaxZoneFileBytes = 1 << 20;

// Plain ASCII ranges, independent of the locale and well defined for negative char values, which
// std::isalpha is not.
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
    // The position of '>' gives the length: in "<+03>" it is 4, with three characters inside,
    // while "<ab>" has it at 3 and is refused.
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

// Reads at most maxDigits and leaves the rest in the text: "123" with a maximum of 2 gives 12 and
// leaves "3", which the caller's next check then meets. Digits read before a failure stay
// consumed. Callers ask for three digits at most, so the value cannot overflow.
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
  // The sign covers the whole time, so "-3:30" is minus three and a half hours, not minus three
  // hours plus thirty minutes.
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
  // Both offsets and all names are the same, so standard and daylight answers cannot differ.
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
    // ParseNumber takes no sign, so only the upper bound needs a check; 0 is Sunday.
    if (!Consume(text, '.') || !ParseNumber(text, 1, 1, rule.weekday) || rule.weekday > 6) {
      return false;
    }
  } else if (Consume(text, 'J')) {
    rule.kind = Rule::Kind::kJulianNoLeap;
    // Days 1 to 365 that never count February 29; ChangeTicks makes up for it in leap years.
    if (!ParseNumber(text, 1, 3, rule.day) || rule.day < 1 || rule.day > 365) return false;
  } else {
    rule.kind = Rule::Kind::kZeroBasedDay;
    // Days from 0 that do count February 29, so 365 is the last day of a leap year.
    if (!ParseNumber(text, 1, 3, rule.day) || rule.day > 365) return false;
  }
  // Up to 167 hours either way, so a change can fall days away from the date named: "/-1" is 23:00
  // on the day before.
  if (Consume(text, '/')) return ParseTime(text, 167, rule.time);
  return true;
}

std::optional<TimeZone> TimeZone::FromPosix(std::string_view rule) {
  TimeZone zone;
  zone.name_ = std::string(rule);
  std::string_view text = rule;
  int64_t offset = 0;
  if (!ParseName(text, zone.standardName_) || !ParseTime(text, 24, offset)) return std::nullopt;
  // POSIX counts offsets west of Greenwich as positive, the reverse of the offsets kept here:
  // "EST5" is stored as minus five hours, "CET-1" as plus one.
  zone.standardOffset_ = zone.daylightOffset_ = -offset;
  zone.daylightName_ = zone.standardName_;
  if (text.empty()) return zone;

  if (!ParseName(text, zone.daylightName_)) return std::nullopt;
  zone.hasDaylight_ = true;
  // Daylight time is an hour ahead of standard unless the text gives its own offset: "EST5EDT"
  // gets minus four hours.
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
  // Each step takes its part off the text, so the order matters: comma, start, comma, end. Both
  // rules are required, and anything left over refuses the whole string.
  if (!Consume(text, ',') || !ParseRule(text, zone.start_) || !Consume(text, ',') ||
      !ParseRule(text, zone.end_) || !text.empty()) {
    return std::nullopt;
  }
  return zone;
}

namespace {

// Big-endian fields of a compiled zone file, read front to back; any read past the end
// fails and every later one with it.
class TzifReader {
 public:
  explicit TzifReader(std::string_view bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  size_t At() const { return at_; }

  std::string_view Take(uint64_t count) {
    // The count is compared with what is left, not added to the position, so a huge count cannot
    // wrap around. The position never passes the end, so the subtraction cannot either.
    if (!ok_ || count > bytes_.size() - at_) {
      ok_ = false;
      return {};
    }
    const std::string_view part = bytes_.substr(at_, size_t(count));
    at_ += size_t(count);
    return part;
  }
  uint64_t Unsigned(int size) {
    const std::string_view part = Take(uint64_t(size));
    uint64_t value = 0;
    // The cast keeps bytes of 0x80 and above from being sign-extended over the bits already read.
    // After a failed Take the loop has nothing to read and the value is 0, which lets callers read
    // a batch and test Ok once.
    for (char c : part) value = value << 8 | uint8_t(c);
    return value;
  }
  int64_t Signed64() { return int64_t(Unsigned(8)); }
  int32_t Signed32() { return int32_t(uint32_t(Unsigned(4))); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

struct TzifCounts {
  uint64_t isUt = 0, isStd = 0, leaps = 0, times = 0, types = 0, chars = 0;
};

bool ReadTzifHeader(TzifReader& in, TzifCounts& counts) {
  // The magic, one version byte and fifteen reserved bytes; the six counts that follow bring the
  // header to 44 bytes.
  const std::string_view head = in.Take(20);
  if (!in.Ok() || head.substr(0, 4) != "TZif") return false;
  for (uint64_t* count :
       {&counts.isUt, &counts.isStd, &counts.leaps, &counts.times, &counts.types, &counts.chars})
    *count = in.Unsigned(4);
  return in.Ok();
}

// Unix seconds as ticks, held to the tick range (files start with a far-past sentinel).
int64_t TicksFromUnixSeconds(int64_t seconds) {
  constexpr int64_t kFirst = -kUnixEpochTicks / kTicksPerSecond;
  constexpr int64_t kLast = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
  // Clamping comes before the multiplication, which could otherwise overflow for far-off seconds.
  return kUnixEpochTicks + std::clamp(seconds, kFirst, kLast) * kTicksPerSecond;
}

// What a zone file's local time types may hold: offsets within a day and a bit.
constexpr int32_t kMaxTypeOffsetSeconds = 26 * 3600;

std::optional<std::string> ReadZoneFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // Read in small pieces up to the cap: zone files are a few kilobytes, and a buffer of the
  // cap's size made zeroed costs every start a megabyte of memory touched.
  std::string bytes;
  char piece[8192];
  // The last piece is usually short, which makes read fail though bytes arrived; gcount keeps
  // them. A file of 10000 bytes comes as 8192 and then 1808, and the next read brings 0 and ends
  // the loop.
  while (file.read(piece, sizeof piece) || file.gcount() > 0) {
    bytes.append(piece, static_cast<size_t>(file.gcount()));
    if (std::ssize(bytes) > kMaxZoneFileBytes) return std::nullopt;
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

// The layout (version 2 and later): a header and the data with 32-bit times, which is
// skipped, a second header and the data with 64-bit times, then "\n<rule>\n".
std::optional<TimeZone> TimeZone::FromTzif(std::string_view bytes, std::string name) {
  // The size test comes first so that the version byte at index 4 exists. Version 1 files are
  // refused, as they have neither 64-bit times nor a rule at the end.
  if (bytes.size() < 6 || bytes.substr(0, 4) != "TZif" || bytes[4] < '2' || bytes.back() != '\n') {
    return std::nullopt;
  }
  TzifReader in(bytes);
  TzifCounts counts;
  if (!ReadTzifHeader(in, counts)) return std::nullopt;
  // Sizes with 32-bit times: 4 bytes and a type index per transition, 6 per type, 8 per leap
  // second and 1 per flag. The counts are 32-bit values held in 64 bits, so the sum cannot
  // overflow.
  in.Take(counts.times * 5 + counts.types * 6 + counts.chars + counts.leaps * 8 + counts.isStd +
          counts.isUt);
  // At least one type is needed, because TableType falls back on the first.
  if (!ReadTzifHeader(in, counts) || counts.types == 0) return std::nullopt;

  // Every transition takes more than one byte, so a count above the file's size must be false. The
  // cap keeps such a count from allocating gigabytes before the next line refuses it.
  std::vector<Transition> transitions(size_t(std::min<uint64_t>(counts.times, bytes.size())));
  if (counts.times > transitions.size()) return std::nullopt;
  // The file holds all the times first and then all the type indices, hence two loops.
  for (Transition& t : transitions) t.utcTicks = TicksFromUnixSeconds(in.Signed64());
  for (Transition& t : transitions) t.type = size_t(in.Unsigned(1));
  std::vector<LocalType> types(size_t(std::min<uint64_t>(counts.types, bytes.size())));
  if (counts.types > types.size()) return std::nullopt;
  std::vector<uint64_t> nameAt(types.size());
  for (size_t i = 0; i < types.size(); ++i) {
    const int32_t offset = in.Signed32();
    types[i].daylight = in.Unsigned(1) != 0;
    nameAt[i] = in.Unsigned(1);
    if (offset < -kMaxTypeOffsetSeconds || offset > kMaxTypeOffsetSeconds) return std::nullopt;
    types[i].offset = int64_t(offset) * kTicksPerSecond;
  }
  const std::string_view names = in.Take(counts.chars);
  // Leap second entries take 12 bytes here, not 8, since their times are 64-bit too.
  in.Take(counts.leaps * 12 + counts.isStd + counts.isUt);
  // One test covers all reads since the second header; until it passes, the values may be zeros
  // from reads past the end.
  if (!in.Ok()) return std::nullopt;
  for (size_t i = 0; i < types.size(); ++i) {
    if (nameAt[i] >= names.size()) return std::nullopt;
    // A name index is a byte position in the shared block, and the name runs to the next NUL: in
    // "LMT\0CET\0" index 4 gives "CET".
    const std::string_view rest = names.substr(size_t(nameAt[i]));
    types[i].abbreviation = std::string(rest.substr(0, rest.find('\0')));
  }
  for (size_t i = 0; i < transitions.size(); ++i) {
    if (transitions[i].type >= types.size()) return std::nullopt;
    // TableType searches by halves and needs rising times. Equal ones are allowed, since several
    // far-past times may have been clamped to the same tick.
    if (i > 0 && transitions[i].utcTicks < transitions[i - 1].utcTicks) return std::nullopt;
  }

  // The footer: the rule for instants after the last transition.
  const std::string_view tail = bytes.substr(in.At());
  // A lone newline would pass as both the first and the last one, so two characters are the least.
  if (tail.size() < 2 || tail.front() != '\n') return std::nullopt;
  const std::string_view rule = tail.substr(1, tail.size() - 2);
  if (rule.find('\n') != std::string_view::npos) return std::nullopt;
  std::optional<TimeZone> zone;
  if (!rule.empty()) {
    zone = FromPosix(rule);
  } else if (!transitions.empty()) {
    // No rule: the last transition's type holds from then on.
    const LocalType& last = types[transitions.back().type];
    zone = Fixed(Span(last.offset), last.abbreviation);
  }
  // Reached without a zone when the rule does not parse, or when there is neither a rule nor a
  // transition to continue from.
  if (!zone) return std::nullopt;
  if (!name.empty()) zone->name_ = std::move(name);
  zone->types_ = std::move(types);
  zone->transitions_ = std::move(transitions);
  return zone;
}

std::optional<TimeZone> TimeZone::FromZoneName(std::string_view name, std::string_view zoneDir) {
  // The name becomes part of a path, so a leading slash or ".." is refused to keep the lookup
  // under the zone directory.
  const bool valid =
      !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
      std::all_of(name.begin(), name.end(), [](char c) {
        return IsAlpha(c) || IsDigit(c) || c == '/' || c == '_' || c == '+' || c == '-';
      });
  if (!valid) return std::nullopt;
  const auto bytes = ReadZoneFile(std::string(zoneDir) + "/" + std::string(name));
  if (!bytes) return std::nullopt;
  return FromTzif(*bytes, std::string(name));
}

std::optional<TimeZone> TimeZone::FromZoneFile(const std::filesystem::path& file) {
  const auto bytes = ReadZoneFile(file);
  if (!bytes) return std::nullopt;
  // Named after the zone the system's link points at ("Europe/Berlin"), else the file.
  std::string name = file.string();
  std::error_code error;
  // For a file that is not a link this sets the error instead of throwing, and the name stays the
  // file's own path.
  const std::string target = std::filesystem::read_symlink(file, error).string();
  if (const size_t at = target.find("zoneinfo/"); !error && at != std::string::npos)
    name = target.substr(at + 9);
  return FromTzif(*bytes, std::move(name));
}

TimeZone TimeZone::FromEnvironment(const std::filesystem::path& localZoneFile) {
  const char* value = std::getenv("TZ");
  if (value == nullptr) return FromZoneFile(localZoneFile).value_or(Utc());
  std::string_view tz = value;
  if (!tz.empty() && tz.front() == ':') tz.remove_prefix(1);
  if (tz.empty()) return Utc();
  // Rules are tried before names. "Europe/Berlin" fails as a rule because no offset follows
  // "Europe", and is then looked up as a file; "EST5EDT" is taken as a rule. What fits neither
  // gives UTC, not the system's zone.
  if (auto zone = FromPosix(tz)) return *zone;
  if (auto zone = FromZoneName(tz)) return *zone;
  return Utc();
}

const TimeZone::LocalType* TimeZone::TableType(int64_t utcTicks) const {
  // Null hands the question to the rule or the fixed offsets, which hold from the very instant of
  // the last transition.
  if (transitions_.empty() || utcTicks >= transitions_.back().utcTicks) return nullptr;
  const auto next =
      std::upper_bound(transitions_.begin(), transitions_.end(), utcTicks,
                       [](int64_t ticks, const Transition& t) { return ticks < t.utcTicks; });
  // Before the first transition the first type holds.
  return &types_[next == transitions_.begin() ? 0 : std::prev(next)->type];
}

// Gives the change in local clock time; the caller subtracts the offset in force just before it.
// The month must be valid, as ParseRule ensures, because the date results are used unchecked.
int64_t TimeZone::ChangeTicks(const Rule& rule, int year) {
  const int64_t january1 = *TicksFromDate(year, 1, 1);
  int64_t day = january1;
  switch (rule.kind) {
    case Rule::Kind::kMonthWeekDay: {
      const int64_t first = *TicksFromDate(year, rule.month, 1);
      // For the second Sunday of March 2024 the 1st is a Friday, so (0 - 5 + 7) % 7 is 2 and the
      // date is 1 + 2 + 7 = 10. Week 5 means the last one: for Sundays in February 2023 the sum is
      // 33, which the loop takes back to 26.
      int date = 1 + (rule.weekday - DayOfWeek(first) + 7) % 7 + (rule.week - 1) * 7;
      while (date > DaysInMonth(year, rule.month)) date -= 7;
      day = first + (date - 1) * kTicksPerDay;
      break;
    }
    case Rule::Kind::kJulianNoLeap: {
      // Day 60 is March 1 in every year; in a leap year that is the 61st day, so days from there
      // on move by one.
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
  if (const LocalType* type = TableType(utcTicks)) return type->daylight;
  if (!hasDaylight_) return false;
  // Rules are laid out by local year, which near New Year can differ from the UTC year.
  const int year = ToDateTime(AddTicks(utcTicks, standardOffset_)).year;
  // The start is read on a standard time clock and the end on a daylight one. With the default
  // rule and offsets of -5 and -4 hours, 2024 has daylight time from March 10 07:00 UTC to
  // November 3 06:00 UTC.
  const int64_t start = ChangeTicks(start_, year) - standardOffset_;
  const int64_t end = ChangeTicks(end_, year) - daylightOffset_;
  if (start < end) return utcTicks >= start && utcTicks < end;
  // Southern hemisphere: daylight time spans the new year.
  return utcTicks < end || utcTicks >= start;
}

Span TimeZone::UtcOffset(int64_t utcTicks) const {
  if (const LocalType* type = TableType(utcTicks)) return Span(type->offset);
  return Span(IsDaylight(utcTicks) ? daylightOffset_ : standardOffset_);
}

// The reference points into this zone and must not outlive it.
const std::string& TimeZone::Abbreviation(int64_t utcTicks) const {
  if (const LocalType* type = TableType(utcTicks)) return type->abbreviation;
  return IsDaylight(utcTicks) ? daylightName_ : standardName_;
}

int64_t TimeZone::UtcToLocal(int64_t utcTicks) const {
  return AddTicks(utcTicks, UtcOffset(utcTicks).Ticks());
}

Span TimeZone::OffsetForLocal(int64_t localTicks) const {
  // A zone with a table goes this way even for times past its last transition, where UtcOffset
  // falls back on the rule.
  if (!transitions_.empty()) return TableOffsetForLocal(localTicks);
  if (!hasDaylight_) return Span(standardOffset_);
  // An offset fits if the instant it leads to really uses it. With the default rule at -5 and -4
  // hours, 01:30 on November 3 2024 fits both ways and takes -4, giving 05:30 UTC. 02:30 on March
  // 10 fits neither and takes -5, giving 07:30 UTC, which reads as 03:30.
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

// The offsets a day either side stand for the two sides of any change near the local time
// (changes lie far more than two days apart); the same choices as for the rules follow.
Span TimeZone::TableOffsetForLocal(int64_t localTicks) const {
  const int64_t before = UtcOffset(AddTicks(localTicks, -kTicksPerDay)).Ticks();
  const int64_t after = UtcOffset(AddTicks(localTicks, kTicksPerDay)).Ticks();
  const auto fits = [&](int64_t offset) {
    return UtcOffset(AddTicks(localTicks, -offset)).Ticks() == offset;
  };
  const bool beforeFits = fits(before);
  const bool afterFits = fits(after);
  if (beforeFits && afterFits) return Span(std::max(before, after));  // the first occurrence
  if (afterFits) return Span(after);
  return Span(before);  // fits, or skipped: the offset in effect before the skip
}

int64_t TimeZone::LocalToUtc(int64_t localTicks) const {
  // Not an exact inverse of UtcToLocal: an instant in the second pass of a repeated hour comes
  // back as the one in the first pass.
  return AddTicks(localTicks, -OffsetForLocal(localTicks).Ticks());
}

int64_t TimeZone::NextLocalMidnightUtc(int64_t utcTicks) const {
  // The day is added in local time and converted afterwards, so days of 23 or 25 hours come out
  // right. An instant exactly at local midnight gives the following midnight, not itself.
  const int64_t nextMidnight = AddTicks(DateOf(UtcToLocal(utcTicks)), kTicksPerDay);
  return LocalToUtc(nextMidnight);
}

}  // namespace engine
