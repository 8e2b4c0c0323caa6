/*
 * Turns values into text and fills the placeholders of a format string. Format finds each
 * placeholder, ParseItem splits it, and FormatValue picks a path by the argument's type. Integers
 * and finite floats become a Decimal, so scaling, rounding and layout work on decimal digits
 * instead of binary values. Classify then chooses between a one-letter standard format and a
 * custom pattern. A format that can't be applied comes back as nullopt, and Format then writes the
 * placeholder out unchanged.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// Also bounds the argument index, which must stay below it, while an alignment may equal it.
constexpr int kMaxAlignment = 1'000'000;
constexpr int kMaxPrecision = 999;
constexpr int kDefaultDecimals = 2;  // for f, n and p without digits
// Up to 15 integer digits stay fixed for floats: 1e14 is written in full and 1e15 becomes 1E+15.
constexpr int kGeneralFixedMaxExponent = 14;
constexpr int kGeneralFixedMinExponent = -4;  // 0.0001 stays fixed, 0.00001 is 1E-05

// A decimal number as a digit string: value = 0.d1d2d3... x 10^point.
// digits has no leading or trailing zeros; zero is the empty string.
struct Decimal {
  // 12.5 is "125" with point 2, 1200 is "12" with point 4, and 0.05 is "5" with point -1.
  bool negative = false;
  std::string digits;
  int point = 0;

  bool IsZero() const { return digits.empty(); }

  // The digit for 10^power ('0' outside the stored digits).
  char DigitAt(int power) const {
    // For 12.5, power 1 maps to index 0 ('1') and power -1 to index 2 ('5'). Powers outside the
    // digits read as '0', which gives the layouts their padding.
    const int index = point - 1 - power;
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
  }

  // Counts from the point and not from the stored digits, so 1200, stored as "12", still has four.
  int IntegerDigits() const { return IsZero() ? 0 : std::max(point, 0); }

  // Number of significant digits after the point.
  int FractionDigits() const {
    // 12.5 has 3 - 2 = 1, 0.05 has 1 + 1 = 2, and 1200 has none.
    return IsZero() ? 0 : std::max(static_cast<int>(digits.size()) - point, 0);
  }

  // Dropping a leading zero moves the point, dropping a trailing one doesn't: "0050" with point 4
  // becomes "5" with point 2, still 50.
  void Normalise() {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
      digits.clear();
      point = 0;
      return;
    }
    digits.erase(0, first);
    point -= static_cast<int>(first);
    digits.erase(digits.find_last_not_of('0') + 1);
  }

  // Keeps `keep` leading digits, rounding half away from zero.
  void RoundToDigits(int keep) {
    if (keep >= static_cast<int>(digits.size())) return;
    // The first digit lies more than one place below the last one kept, so the value rounds to
    // zero: 0.004 to one decimal gives keep -1.
    if (keep < 0) {
      digits.clear();
      point = 0;
      return;
    }
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    // Carries through nines. 9.96 to one decimal keeps "99", which turns to "00" and gains a
    // leading 1 and a higher point: 10.0. With keep 0 the same path turns 0.06 into 0.1.
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
    Normalise();
  }

  // The digits before the point plus the decimals are kept: 12.345 to two decimals keeps 2 + 2
  // digits and gives 12.35. A negative point lowers the count.
  void RoundToFraction(int decimals) { RoundToDigits(point + decimals); }

  // True when the sign should be written: negative and not zero once rounded.
  bool ShowsSign() const { return negative && !IsZero(); }
};

Decimal FromInteger(const FormatArg::Integer& integer) {
  Decimal d;
  d.negative = integer.IsNegative();
  // The largest 64-bit magnitude has 20 digits, so the conversion fits.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, integer.Magnitude());
  d.digits.assign(buffer, end);
  d.point = static_cast<int>(d.digits.size());
  d.Normalise();
  return d;
}

// Finite values only: the shortest round-trip digits of the value.
template <class T>
Decimal FromFloating(T value) {
  Decimal d;
  d.negative = std::signbit(value);
  char buffer[64];
  // The text always has one digit before the point, which makes it simple to split: 12.5 arrives
  // as 1.25e+01.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const auto e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  int exponent = 0;
  const std::string_view exp = text.substr(e + 1);
  // from_chars doesn't accept a plus sign, so it is stepped over.
  const char* from = exp.data() + (exp.front() == '+' ? 1 : 0);
  std::from_chars(from, exp.data() + exp.size(), exponent);
  // The exponent counts from the first digit, but point counts from in front of it, hence the 1:
  // 1.25e+01 gives "125" with point 2.
  d.point = exponent + 1;
  d.Normalise();
  return d;
}

void AppendExponent(std::string& out, int exponent) {
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  // The exponent has at least two digits: 5 is written E+05, and 100 is written E+100.
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

// Fixed layout with exactly `decimals` digits after the point, optionally grouped.
void AppendFixed(std::string& out, const Decimal& d, int decimals, bool grouped) {
  // At least one integer digit is written, so 0.5 doesn't start with the point. Callers round
  // first, because digits past `decimals` are simply left out here.
  const int integerDigits = std::max(d.IntegerDigits(), 1);
  for (int power = integerDigits - 1; power >= 0; --power) {
    out += d.DigitAt(power);
    // A comma follows a digit when a multiple of three digits remains: 1234567 gets one after
    // powers 6 and 3.
    if (grouped && power > 0 && power % 3 == 0) out += ',';
  }
  if (decimals > 0) {
    out += '.';
    for (int i = 1; i <= decimals; ++i) out += d.DigitAt(-i);
  }
}

// The general layout: fixed when the decimal exponent is within [-4, maxFixedExponent],
// scientific otherwise.
std::string GeneralText(const Decimal& d, int maxFixedExponent) {
  std::string out;
  // The sign is written even for zero, so a negative zero gives "-0". Callers that don't want this
  // clear `negative` first.
  if (d.negative) out += '-';
  if (d.IsZero()) {
    out += '0';
    return out;
  }
  const int exponent = d.point - 1;
  if (exponent >= kGeneralFixedMinExponent && exponent <= maxFixedExponent) {
    AppendFixed(out, d, d.FractionDigits(), false);
    return out;
  }
  // One digit goes before the point and the rest after it: "123" with exponent 3 becomes 1.23E+03.
  out += d.digits.front();
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  AppendExponent(out, exponent);
  return out;
}

template <class T>
std::optional<std::string> NonFiniteText(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return std::nullopt;
}

template <class T>
std::string FloatingText(T value) {
  // Must come first, since FromFloating expects digits and an exponent in the text, which NaN and
  // infinity don't have.
  if (auto nonFinite = NonFiniteText(value)) return *nonFinite;
  return GeneralText(FromFloating(value), kGeneralFixedMaxExponent);
}

// A standard format: one letter and an optional precision.
struct StandardFormat {
  char letter = 0;
  std::optional<int> precision;
};

enum class FormatKind { kNone, kStandard, kCustom, kInvalid };

// "f2" is standard with precision 2, and "0.00" or "f-1" is custom. "f1234" is invalid instead of
// custom, because it has the standard shape but too many digits.
FormatKind Classify(std::string_view format, StandardFormat& standard) {
  if (format.empty()) return FormatKind::kNone;
  const char first = format.front();
  const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
  const std::string_view rest = format.substr(1);
  const bool digitsOnly =
      std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!letter || !digitsOnly) return FormatKind::kCustom;
  // Both cases share one path from here. FormatInteger looks at the original text again to choose
  // the case of hex digits.
  standard.letter = static_cast<char>(first | 0x20);  // lower case
  if (!rest.empty()) {
    if (rest.size() > 3) return FormatKind::kInvalid;
    int precision = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), precision);
    if (precision > kMaxPrecision) return FormatKind::kInvalid;
    standard.precision = precision;
  }
  return FormatKind::kStandard;
}

// Custom numeric patterns: '0' (digit or zero), '#' (digit if significant), '.' (the first
// is the decimal point), ',' between integer placeholders (thousands grouping) or right
// before the point (divide by 1000), '%' (times 100), quoted '...' or "..." text, '\' escape.
// Any other character is written as is.
std::string FormatCustom(Decimal d, std::string_view pattern) {
  struct Token {
    enum Kind { kDigit, kPoint, kLiteral } kind;
    std::string text;  // for kLiteral
  };
  // The pattern is read in full before anything is written, because scaling, rounding and padding
  // depend on how many placeholders and commas it has.
  std::vector<Token> tokens;
  int integerPlaceholders = 0;
  // Every integer place from the first '0' on must be filled, even where a later placeholder is
  // '#'.
  int firstIntegerZero = -1;
  int fractionPlaceholders = 0;
  int lastFractionZero = 0;
  bool seenPoint = false;
  bool grouped = false;
  int pendingCommas = 0;  // commas since the last integer placeholder
  int scaleCommas = 0;
  int percents = 0;

  auto closeIntegerCommas = [&](bool atPointOrEnd) {
    // Commas still pending when the integer part ends scale the value. Those followed by another
    // placeholder were already spent on grouping.
    if (pendingCommas > 0 && atPointOrEnd) scaleCommas += pendingCommas;
    pendingCommas = 0;
  };

  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '0' || c == '#') {
      if (!seenPoint) {
        // In "#,##0" the comma lies between placeholders and turns on grouping for the whole
        // number; its exact position doesn't matter.
        if (pendingCommas > 0 && integerPlaceholders > 0) grouped = true;
        pendingCommas = 0;
        if (c == '0' && firstIntegerZero < 0) firstIntegerZero = integerPlaceholders;
        ++integerPlaceholders;
      } else {
        ++fractionPlaceholders;
        if (c == '0') lastFractionZero = fractionPlaceholders;
      }
      tokens.push_back({Token::kDigit, {}});
    } else if (c == '.' && !seenPoint) {
      closeIntegerCommas(true);
      seenPoint = true;
      tokens.push_back({Token::kPoint, {}});
    } else if (c == ',') {
      // Commas before the first integer placeholder or after the point are dropped without effect.
      if (!seenPoint && integerPlaceholders > 0) ++pendingCommas;
    } else if (c == '%') {
      ++percents;
      tokens.push_back({Token::kLiteral, "%"});
    } else if (c == '\'' || c == '"') {
      const auto close = pattern.find(c, i + 1);
      // A quote that is never closed takes the rest of the pattern as text.
      const auto end = close == std::string_view::npos ? pattern.size() : close;
      tokens.push_back({Token::kLiteral, std::string(pattern.substr(i + 1, end - i - 1))});
      // Stops on the closing quote, and the loop's own increment steps past it.
      i = end;
    } else if (c == '\\' && i + 1 < pattern.size()) {
      tokens.push_back({Token::kLiteral, std::string(1, pattern[++i])});
    } else if (c != '.') {
      tokens.push_back({Token::kLiteral, std::string(1, c)});
    }
  }
  if (!seenPoint) closeIntegerCommas(true);

  // Scaling comes before rounding, so the digits shown are the rounded ones: 0.256 with "0%"
  // becomes 25.6 and then 26%. Each comma takes three places, so 12345 with "0," gives 12.
  if (!d.IsZero()) d.point += 2 * percents - 3 * scaleCommas;
  d.RoundToFraction(fractionPlaceholders);

  // "##00" has four placeholders with the first zero at 2, so at least two integer digits are
  // written.
  const int minInteger = firstIntegerZero < 0 ? 0 : integerPlaceholders - firstIntegerZero;
  const int totalInteger = std::max(d.IntegerDigits(), minInteger);
  // Zeros force digits and '#' only allows them: "0.0##" shows one decimal for 1.5, two for 1.25
  // and three for 1.2345, which rounds to 1.235.
  const int fractionShown =
      std::max(lastFractionZero, std::min(d.FractionDigits(), fractionPlaceholders));

  std::string out;
  // The sign goes in front of everything, leading text included: -5 with "a0" gives "-a5". A
  // pattern made only of text shows no sign.
  if (d.ShowsSign() && integerPlaceholders + fractionPlaceholders > 0) out += '-';
  auto emitDigit = [&](int power) {
    out += d.DigitAt(power);
    if (grouped && power > 0 && power % 3 == 0) out += ',';
  };
  int integerIndex = 0;
  int fractionIndex = 0;
  for (const Token& token : tokens) {
    switch (token.kind) {
      case Token::kLiteral:
        out += token.text;
        break;
      case Token::kPoint:
        // With no integer placeholder to carry them, the integer digits are written at the point:
        // 12.5 with ".00" gives 12.50, and 0.5 gives .50.
        if (integerPlaceholders == 0) {
          for (int power = totalInteger - 1; power >= 0; --power) emitDigit(power);
        }
        // The point disappears when no decimals follow it: 3 with "0.##" is just 3.
        if (fractionShown > 0) out += '.';
        break;
      case Token::kDigit:
        if (integerIndex < integerPlaceholders) {
          // Placeholders line up from the right. For 1234 with "00", the first has power 1 and
          // writes 1, 2 and 3, and the second writes 4.
          const int power = integerPlaceholders - 1 - integerIndex;
          if (integerIndex == 0) {
            // The first placeholder takes every digit the pattern has no room for.
            for (int p = totalInteger - 1; p > power; --p) emitDigit(p);
          }
          // A '#' to the left of the number's first digit writes nothing, so 5 with "###" is a
          // single digit.
          if (power < totalInteger) emitDigit(power);
          ++integerIndex;
        } else {
          if (fractionIndex < fractionShown) out += d.DigitAt(-1 - fractionIndex);
          ++fractionIndex;
        }
        break;
    }
  }
  return out;
}

std::string Hex(const FormatArg::Integer& integer, int width, bool upper) {
  uint64_t bits = integer.bits;
  // Keeps only the bits of the value's own width, 0xFF for one byte. Eight bytes skip the mask,
  // since a shift by 64 is undefined.
  if (integer.bytes < 8) bits &= (uint64_t{1} << (8 * integer.bytes)) - 1;
  char buffer[20];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
  std::string digits(buffer, end);
  if (upper) {
    for (char& c : digits) {
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  // The width is a minimum: longer numbers are never cut.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// f, n, p and g on a decimal value (integers and finite floats alike).
std::optional<std::string> FormatDecimalStandard(Decimal d, const StandardFormat& format,
                                                 bool fromFloat) {
  std::string out;
  switch (format.letter) {
    case 'f':
    case 'n': {
      const int decimals = format.precision.value_or(kDefaultDecimals);
      // Rounding comes before the sign check, so -0.001 with two decimals is written 0.00 without
      // a minus.
      d.RoundToFraction(decimals);
      if (d.ShowsSign()) out += '-';
      AppendFixed(out, d, decimals, format.letter == 'n');
      return out;
    }
    case 'p': {
      const int decimals = format.precision.value_or(kDefaultDecimals);
      // Moves the point two places for the percentage: 0.1234 becomes 12.34 %. Zero is left alone
      // because its point stays 0.
      if (!d.IsZero()) d.point += 2;
      d.RoundToFraction(decimals);
      if (d.ShowsSign()) out += '-';
      AppendFixed(out, d, decimals, true);
      out += " %";
      return out;
    }
    case 'g':
    case 'r': {
      // The precision counts significant digits and applies to 'g' only; 'r' ignores it, and so
      // does 'g' when it is 0.
      const int precision = format.precision.value_or(0);
      if (format.letter == 'g' && precision > 0) {
        d.RoundToDigits(precision);
        // A negative zero loses its sign here, so it is written 0 with g3 but -0 with plain g.
        if (!d.ShowsSign()) d.negative = false;
        // The precision also limits the fixed layout: with g3, 123 stays 123 and 1234 becomes
        // 1.23E+03.
        return GeneralText(d, precision - 1);
      }
      if (!fromFloat) {
        // An integer keeps every digit.
        return GeneralText(d, std::max(d.point - 1, 0));
      }
      return GeneralText(d, kGeneralFixedMaxExponent);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string> FormatInteger(const FormatArg::Integer& integer,
                                         std::string_view format) {
  StandardFormat standard;
  switch (Classify(format, standard)) {
    case FormatKind::kNone:
      // The largest 64-bit value has exponent 19, so integers without a format never turn
      // scientific.
      return GeneralText(FromInteger(integer), 20);
    case FormatKind::kCustom:
      return FormatCustom(FromInteger(integer), format);
    case FormatKind::kInvalid:
      return std::nullopt;
    case FormatKind::kStandard:
      break;
  }
  if (standard.letter == 'x') {
    return Hex(integer, standard.precision.value_or(0), format.front() == 'X');
  }
  if (standard.letter == 'd') {
    const Decimal d = FromInteger(integer);
    std::string out = d.negative ? "-" : "";
    // The Decimal dropped its trailing zeros, so they are put back: 1200 is "12" and point 4,
    // which adds two.
    std::string digits = d.IsZero() ? "0" : d.digits + std::string(d.point - d.digits.size(), '0');
    const int width = standard.precision.value_or(0);
    // Padding goes between the sign and the digits and doesn't count the sign: -5 with d3 is -005.
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    return out + digits;
  }
  return FormatDecimalStandard(FromInteger(integer), standard, false);
}

template <class T>
std::optional<std::string> FormatFloating(T value, std::string_view format) {
  StandardFormat standard;
  const FormatKind kind = Classify(format, standard);
  if (kind == FormatKind::kInvalid) return std::nullopt;
  // Tested before the value is looked at, so these formats fail for NaN and infinity as well.
  if (kind == FormatKind::kStandard && (standard.letter == 'd' || standard.letter == 'x')) {
    return std::nullopt;  // integer-only formats
  }
  // NaN and infinity ignore the format, custom text included, once it has passed the checks above.
  if (auto nonFinite = NonFiniteText(value)) return nonFinite;
  switch (kind) {
    case FormatKind::kNone:
      return FloatingText(value);
    case FormatKind::kCustom:
      return FormatCustom(FromFloating(value), format);
    default:
      return FormatDecimalStandard(FromFloating(value), standard, true);
  }
}

std::optional<std::string> FormatEnum(const FormatArg::Enum& e, std::string_view format) {
  const bool byName = format.empty() || format == "g" || format == "G";
  // A value without a name falls through and is written as its number, and so is any value with a
  // format other than g.
  if (byName && !e.name.empty()) return std::string(e.name);
  return FormatInteger(e.value, byName ? std::string_view() : format);
}

// Parses the inside of a placeholder: index[,alignment][:format].
struct Item {
  size_t index = 0;
  int alignment = 0;
  std::string_view format;
};

// "0,-8:f2" gives index 0, alignment -8 and format "f2". Spaces are allowed around the alignment
// but not before the index.
std::optional<Item> ParseItem(std::string_view text) {
  Item item;
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  auto parseNumber = [&](int& out) {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // Seven digits at most, so the number fits an int and from_chars can't overflow.
    if (i == start || i - start > 7) return false;
    std::from_chars(text.data() + start, text.data() + i, out);
    return true;
  };
  int index = 0;
  if (!parseNumber(index) || index >= kMaxAlignment) return std::nullopt;
  item.index = static_cast<size_t>(index);
  skipSpaces();
  if (i < text.size() && text[i] == ',') {
    ++i;
    skipSpaces();
    // A minus sign asks for left alignment and must touch its number.
    const bool left = i < text.size() && text[i] == '-';
    if (left) ++i;
    int width = 0;
    if (!parseNumber(width) || width > kMaxAlignment) return std::nullopt;
    item.alignment = left ? -width : width;
    skipSpaces();
  }
  if (i < text.size()) {
    if (text[i] != ':') return std::nullopt;
    // Everything after the colon belongs to the format, spaces included. With nothing after it,
    // the format is empty and the default layout applies.
    item.format = text.substr(i + 1);
  }
  return item;
}

void AppendAligned(std::string& out, const std::string& value, int alignment) {
  // The width counts bytes, so text with multi-byte characters gets less padding. A value longer
  // than the width is written whole.
  const size_t width = static_cast<size_t>(std::abs(alignment));
  const size_t pad = value.size() < width ? width - value.size() : 0;
  if (alignment > 0) out.append(pad, ' ');
  out += value;
  if (alignment < 0) out.append(pad, ' ');
}

}  // namespace

// Booleans, characters and strings ignore the format, so they never fail; only numbers and enums
// can return nullopt.
std::optional<std::string> FormatValue(const FormatArg& arg, std::string_view format) {
  struct Visitor {
    std::string_view format;
    std::optional<std::string> operator()(bool v) const { return v ? "True" : "False"; }
    std::optional<std::string> operator()(char v) const { return std::string(1, v); }
    std::optional<std::string> operator()(const FormatArg::Integer& v) const {
      return FormatInteger(v, format);
    }
    std::optional<std::string> operator()(float v) const { return FormatFloating(v, format); }
    std::optional<std::string> operator()(double v) const { return FormatFloating(v, format); }
    std::optional<std::string> operator()(std::string_view v) const { return std::string(v); }
    std::optional<std::string> operator()(const FormatArg::Enum& v) const {
      return FormatEnum(v, format);
    }
  };
  return std::visit(Visitor{format}, arg.value());
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  // A guess at the final length that saves regrowth; the text may still grow past it.
  out.reserve(format.size() + 8 * args.size());
  size_t i = 0;
  while (i < format.size()) {
    const size_t brace = format.find_first_of("{}", i);
    if (brace == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    out.append(format.substr(i, brace - i));
    i = brace;
    const bool doubled = i + 1 < format.size() && format[i + 1] == format[i];
    if (doubled || format[i] == '}') {
      // "{{", "}}" or a stray '}'.
      out += format[i];
      i += doubled ? 2 : 1;
      continue;
    }
    const size_t next = format.find_first_of("{}", i + 1);
    // Only this brace is written, and the scan goes on behind it, so the next one can still open a
    // placeholder: "{a{0}" gives "{a" and then the first argument.
    if (next == std::string_view::npos || format[next] == '{') {
      // An opening brace that is never closed before the next one: plain text.
      out += '{';
      ++i;
      continue;
    }
    const std::string_view whole = format.substr(i, next - i + 1);
    const auto item = ParseItem(whole.substr(1, whole.size() - 2));
    std::optional<std::string> value;
    // A malformed item, an index past the arguments and a format that doesn't fit the type all
    // leave value empty, so the placeholder appears as written.
    if (item && item->index < args.size()) value = FormatValue(args[item->index], item->format);
    if (value) {
      AppendAligned(out, *value, item->alignment);
    } else {
      out.append(whole);
    }
    i = next + 1;
  }
  return out;
}

// The float isn't widened to double, so 0.1f gives 0.1 and not the longer digits of its double
// value.
std::string FloatText(float value) {
  return FloatingText(value);
}

std::string FloatText(double value) {
  return FloatingText(value);
}

}  // namespace engine
