#pragma once

// Composite text formatting: "Score: {0:f1}", "{0,-8}|", "{1} / {2:00}".
//
// Placeholders are {index[,alignment][:format]}. "{{" and "}}" are literal braces. The
// alignment pads with spaces to that many bytes: on the left when positive, on the right when
// negative. The format runs to the first '}' and cannot hold braces.
// A placeholder that cannot be honoured (no argument at that index, a malformed item, or a
// format that does not apply to the argument) is copied to the output as written, so a broken
// text shows where it broke instead of failing. Formatting never throws.
//
// Numbers are always written in the invariant style: '.' as the decimal point and ',' as the
// group separator, whatever the global locale.
//
// Number formats (letters in either case, n = digits after the letter):
//   fn    fixed, n decimals (default 2)        "{0:f1}" of 0.25 -> "0.3"
//   nn    fixed and grouped (default 2)        "{0:n}" of 1234.5 -> "1,234.50"
//   pn    percent: x100, grouped, " %"         "{0:p}" of 0.125 -> "12.50 %"
//   dn    integers only, zero-padded to n      "{0:d3}" of -5 -> "-005"
//   xn    integers only, hex of the type's two's complement, zero-padded to n
//   g, gn general form, gn with n significant digits
//   other custom patterns of 0 # . , % and quoted text: "00", "0.00", "#,##0.0", "0 'pts'"
// Rounding is half away from zero on the decimal value as written by the general form, so
// 2.675 rounds to "2.68" although its binary value is a little below. A value that rounds to
// zero loses its sign ("0.00", not "-0.00"). Infinity and NaN ignore the format.
//
// Other arguments: bool is "True"/"False", char is that character, text is itself (all three
// ignore formats). Enums format by name (see EnumName below) without a format or with "g"; any
// other format formats their underlying integer.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

namespace format_detail {

// Enums are named through an ADL customisation point: declare, next to the enum,
//   std::string_view EnumName(MyEnum value);
// (a const char* result works too). An empty result, or no such function, formats the
// underlying integer instead. The returned text must outlive the Format call.
template <class E>
concept HasEnumName = std::is_enum_v<E> && requires(E e) {
  { EnumName(e) } -> std::convertible_to<std::string_view>;
  requires std::same_as<std::decay_t<decltype(EnumName(e))>, std::string_view> ||
      std::same_as < std::decay_t<decltype(EnumName(e))>,
  const char* > ;
};

}  // namespace format_detail

// One argument of Format. It is a view: text arguments are not copied, so a FormatArg must
// not outlive the value it was made from (keep it to the argument list of a call).
class FormatArg {
 public:
  // An integer of any width, kept as its two's complement bits so that hex output can use
  // the width of the original type.
  struct Integer {
    uint64_t bits = 0;
    bool isSigned = false;
    uint8_t bytes = 8;

    bool IsNegative() const { return isSigned && static_cast<int64_t>(bits) < 0; }
    uint64_t Magnitude() const { return IsNegative() ? ~bits + 1 : bits; }
  };

  struct Enum {
    std::string_view name;  // empty when the enum has no name for this value
    Integer value;
  };

  using Value = std::variant<bool, char, Integer, float, double, std::string_view, Enum>;

  // bool, char and every other integer type. A template so that pointers do not quietly
  // turn into bool.
  template <std::integral T>
  FormatArg(T v) : value_(FromIntegral(v)) {}  // NOLINT(google-explicit-constructor)

  FormatArg(float v) : value_(v) {}   // NOLINT(google-explicit-constructor)
  FormatArg(double v) : value_(v) {}  // NOLINT(google-explicit-constructor)

  // A null pointer formats as empty text.
  FormatArg(const char* s)  // NOLINT(google-explicit-constructor)
      : value_(std::string_view(s ? s : "")) {}
  FormatArg(std::string_view s) : value_(s) {}  // NOLINT(google-explicit-constructor)
  FormatArg(const std::string& s) : value_(std::string_view(s)) {}  // NOLINT

  template <class E>
  requires std::is_enum_v<E> FormatArg(E e)
      : value_(FromEnum(e)) {}  // NOLINT(google-explicit-constructor)

  const Value& value() const { return value_; }

 private:
  template <std::integral T>
  static Value FromIntegral(T v) {
    if constexpr (std::same_as<T, bool>) {
      return v;
    } else if constexpr (std::same_as<T, char>) {
      return v;
    } else if constexpr (std::is_signed_v<T>) {
      return Integer{static_cast<uint64_t>(static_cast<int64_t>(v)), true, sizeof(T)};
    } else {
      return Integer{static_cast<uint64_t>(v), false, sizeof(T)};
    }
  }

  template <class E>
  static Value FromEnum(E e) {
    using U = std::underlying_type_t<E>;
    Value number = FromIntegral(static_cast<U>(e));
    Enum result;
    if (const auto* integer = std::get_if<Integer>(&number)) {
      result.value = *integer;
    } else {
      // bool or char as the underlying type: still a number here.
      result.value =
          Integer{static_cast<uint64_t>(static_cast<U>(e)), std::is_signed_v<U>, sizeof(U)};
    }
    if constexpr (format_detail::HasEnumName<E>) {
      result.name = std::string_view(EnumName(e));
    }
    return result;
  }

  Value value_;
};

// Formats args into format; see the top of this file for the placeholder rules.
std::string Format(std::string_view format, std::span<const FormatArg> args);

inline std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
}

template <class... Args>
requires(std::constructible_from<FormatArg, const Args&>&&...) std::string
    Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return Format(format, std::span<const FormatArg>());
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return Format(format, std::span<const FormatArg>(list));
  }
}

// Formats one value with a format as it would appear after ':' in a placeholder ("f2", "00",
// "#,##0", "x8", ...). nullopt when the format does not apply to the value.
std::optional<std::string> FormatValue(const FormatArg& arg, std::string_view format = {});

// The general text of a floating point value: the shortest digits that read back to the
// same value (of the float for a float, of the double for a double), fixed notation from
// 0.0001 up to below 1E+15 (decimal exponents -4..14), "1.5E+20" / "1E-05" outside,
// "-0" for negative zero, "Infinity", "-Infinity" and "NaN".
std::string FloatText(float value);
std::string FloatText(double value);

}  // namespace engine
