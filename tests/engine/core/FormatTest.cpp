/*
 * Checks text formatting with numbered placeholders, each with an optional width and format.
 * Format replaces what it can and copies a placeholder it cannot serve as written, where
 * FormatValue reports the same failure as an empty optional. Most tests are tables of format,
 * arguments and expected text run through ExpectAll; the rest cover the variadic call, single
 * values and independence from the process locale. Rounding, grouping and shortest float digits
 * are compared character by character.
 */
#include "engine/core/Format.h"

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

enum class Lane { kLeft, kMiddle, kRight };

// Names only the first two lanes, so kRight exercises the fallback to the integer.
std::string_view EnumName(Lane lane) {
  switch (lane) {
    case Lane::kLeft:
      return "Left";
    case Lane::kMiddle:
      return "Middle";
    default:
      return {};
  }
}

// Backed by a byte, so the tests also show that such an enum prints as a number, not as the
// character with that code.
enum class Unnamed : uint8_t { kThree = 3 };

struct Case {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

// Passes the arguments as a span because their number varies from row to row; a variadic call
// fixes it at compile time.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Format(c.format, std::span<const FormatArg>(c.args)), c.expected);
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FormatTest, PlaceholdersAlignmentAndBraces) {
  // A positive width pads on the left, a negative one on the right, and longer text is never cut.
  // Padding comes after formatting: 1.25 under f1 becomes "1.3" and then fills six columns.
  // Doubled braces stand for one brace, so "{{{0}}}" is a brace, the item and a brace.
  ExpectAll({
      {"MISSING TEXT - {0}", {"KEY"}, "MISSING TEXT - KEY"},
      {"{0} / {1}", {3, 10}, "3 / 10"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"no placeholders", {}, "no placeholders"},
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0,6:f1}]", {1.25}, "[   1.3]"},
      {"[{0,-6:00}|]", {7}, "[07    |]"},
      {"[{0,2}]", {"long"}, "[long]"},
      {"[{0 , -3 }]", {1}, "[1  ]"},
      {"{{{0}}}", {1}, "{1}"},
      {"{{0}}", {1}, "{0}"},
      {"{0}", {true}, "True"},
      {"{0} {1:00}", {false, true}, "False True"},
      {"{0}{1}", {'x', std::string_view("yz")}, "xyz"},
      {"{0:00}", {"text ignores formats"}, "text ignores formats"},
  });
}

TEST(FormatTest, MalformedOrMissingItemsAreLeftAsWritten) {
  // A bad item does not spoil the rest. In "{0 {1}" the unfinished "{0 " is copied and reading
  // resumes at the second brace, which gives "{0 2".
  ExpectAll({
      {"{1}", {7}, "{1}"},
      {"{0} and {1}", {7}, "7 and {1}"},
      {"{0}", {}, "{0}"},
      {"{}", {1}, "{}"},
      {"{x}", {1}, "{x}"},
      {"{-1}", {1}, "{-1}"},
      {"{0,}", {1}, "{0,}"},
      {"{0,abc}", {1}, "{0,abc}"},
      {"{0;1}", {1}, "{0;1}"},
      {"{0,99999999}", {1}, "{0,99999999}"},
      {"{0:q5}", {1}, "{0:q5}"},  // unknown standard format
      {"{0:x}", {1.5}, "{0:x}"},  // integer-only format on a float
      {"{0:d2}", {2.0f}, "{0:d2}"},
      {"{0:f1234}", {2}, "{0:f1234}"},  // precision out of range
      {"a}b", {}, "a}b"},
      {"a{b", {}, "a{b"},
      {"{0", {1}, "{0"},
      {"{", {}, "{"},
      {"}", {}, "}"},
      {"{0 {1}", {1, 2}, "{0 2"},
  });
}

TEST(FormatTest, IntegerTypesAndStandardFormats) {
  // D pads the digits without counting the sign, so -42 under D5 is "-00042". N, F and P take two
  // decimals unless told otherwise, and P multiplies by 100 first. Negative hexadecimal follows
  // the argument's own width: -1 has two digits as int8_t and sixteen as int64_t.
  ExpectAll({
      {"{0}", {int8_t{-128}}, "-128"},
      {"{0}", {uint8_t{255}}, "255"},
      {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
      {"{0:d}", {42L}, "42"},
      {"{0:D5}", {-42}, "-00042"},
      {"{0:d1}", {123u}, "123"},
      {"{0:x}", {255}, "ff"},
      {"{0:X4}", {255}, "00FF"},
      {"{0:X}", {-1}, "FFFFFFFF"},  // the width of the argument's type
      {"{0:x}", {int8_t{-1}}, "ff"},
      {"{0:X}", {int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
      {"{0:n}", {1234567}, "1,234,567.00"},
      {"{0:N0}", {-1000}, "-1,000"},
      {"{0:f}", {3}, "3.00"},
      {"{0:p0}", {2}, "200 %"},
      {"{0:G3}", {12345}, "1.23E+04"},
  });
}

TEST(FormatTest, CustomNumericPatterns) {
  // A 0 forces a digit and a # prints one only if it is significant, so zero under "#" is empty.
  // Integer digits beyond the pattern are kept. A comma between digit places groups thousands,
  // while one at the end divides: 12345 becomes 12.345 and prints "12". A percent sign multiplies
  // before rounding, so 0.125 is 12.5 and then "13%".
  ExpectAll({
      {"{0:00}", {5}, "05"},
      {"{0:00}", {-5}, "-05"},
      {"{0:00}", {123}, "123"},
      {"{0:000}", {7u}, "007"},
      {"{0:00}", {2.5}, "03"},  // floats round half away from zero first
      {"{0:00}", {-2.5}, "-03"},
      {"{0:0}", {-0.4}, "0"},  // no sign on a value that rounds to zero
      {"{0:0.0}", {2.25}, "2.3"},
      {"{0:0.00}", {1}, "1.00"},
      {"{0:0.00}", {0.005}, "0.01"},
      {"{0:0.##}", {1.5}, "1.5"},
      {"{0:0.##}", {2.0}, "2"},
      {"{0:#}", {0}, ""},
      {"{0:#,##0}", {1234567}, "1,234,567"},
      {"{0:#,##0}", {-1234567}, "-1,234,567"},
      {"{0:#,##0}", {999}, "999"},
      {"{0:#,##0}", {0}, "0"},
      {"{0:#,##0.00}", {1234.5}, "1,234.50"},
      {"{0:#,0}", {1e9}, "1,000,000,000"},
      {"{0:0,}", {12345}, "12"},  // a comma before the point scales by 1000
      {"{0:0%}", {0.125}, "13%"},
      {"{0:0 'pts'}", {12}, "12 pts"},
      {"{0:Score 0}", {5}, "Score 5"},
      {"{0:.00}", {12.5}, "12.50"},
  });
}

TEST(FormatTest, FixedNumberAndPercentRoundHalfAwayFromZero) {
  // Rounding can carry into a new group, as -999.96 does to "-1,000.0", and a result of zero loses
  // its minus sign. Percent scales first: -0.0125 is -1.25 and rounds to -1.3. Infinities ignore
  // the format.
  ExpectAll({
      {"Score: {0:f1}", {0.25}, "Score: 0.3"},
      {"{0:f1}", {-0.25}, "-0.3"},
      {"{0:f2}", {0.125}, "0.13"},
      {"{0:F0}", {2.5}, "3"},
      {"{0:F0}", {-2.5}, "-3"},
      {"{0:f}", {1.0f}, "1.00"},
      {"{0:f6}", {1.5}, "1.500000"},
      {"{0:f10}", {0.5}, "0.5000000000"},
      {"{0:f2}", {-0.001}, "0.00"},
      // The decimal value is what rounds: 9.95 and 2.675 are just below in binary.
      {"{0:f1}", {9.95}, "10.0"},
      {"{0:f2}", {2.675}, "2.68"},
      // A float rounds its own shortest digits, not those of its double widening.
      {"{0:f9}", {0.1f}, "0.100000000"},
      {"{0:n}", {1234567.891}, "1,234,567.89"},
      {"{0:N0}", {1234.5}, "1,235"},
      {"{0:n1}", {-999.96}, "-1,000.0"},
      {"{0:p}", {0.125}, "12.50 %"},
      {"{0:P0}", {0.5}, "50 %"},
      {"{0:p1}", {-0.0125}, "-1.3 %"},
      {"{0:f2}", {kInf}, "Infinity"},
      {"{0:00}", {-kInf}, "-Infinity"},
  });
}

TEST(FormatTest, GeneralFloatText) {
  // Plain output uses the fewest digits that read back as the same value of the argument's own
  // type, so a third has 8 digits as float and 16 as double. Exponents start at 1E+15 and below
  // 0.0001, with at least two digits. Negative zero keeps its sign here, unlike in the fixed and
  // custom formats.
  ExpectAll({
      {"{0}", {3.0}, "3"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {1.0 / 3}, "0.3333333333333333"},
      {"{0}", {1.0f / 3}, "0.33333334"},
      {"{0}", {123456789.0f}, "123456790"},
      {"{0}", {123456789.0}, "123456789"},
      {"{0}", {-0.0}, "-0"},
      {"{0}", {-0.0f}, "-0"},
      {"{0}", {0.0}, "0"},
      {"{0}", {-2.5}, "-2.5"},
      {"{0}", {1e14}, "100000000000000"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {1.5e20}, "1.5E+20"},
      {"{0}", {1e100}, "1E+100"},
      {"{0}", {0.0001}, "0.0001"},
      {"{0}", {1e-5}, "1E-05"},
      {"{0}", {-1.25e-7f}, "-1.25E-07"},
      {"{0}", {5e-324}, "5E-324"},
      {"{0}", {1.7976931348623157e308}, "1.7976931348623157E+308"},
      {"{0}", {kInf}, "Infinity"},
      {"{0}", {-kInf}, "-Infinity"},
      {"{0}", {std::numeric_limits<double>::quiet_NaN()}, "NaN"},
      {"{0:g}", {1.5}, "1.5"},
      {"{0:G2}", {0.000123}, "0.00012"},
  });
  EXPECT_EQ(FloatText(2.5f), "2.5");
  EXPECT_EQ(FloatText(1e21), "1E+21");
}

TEST(FormatTest, EnumsFormatByNameOrUnderlyingValue) {
  // Only the plain and G forms use the name. A numeric format turns even a named value into its
  // number, so kMiddle under "00" is "01".
  ExpectAll({
      {"{0}", {Lane::kMiddle}, "Middle"},
      {"{0:G}", {Lane::kLeft}, "Left"},
      {"{0}", {Lane::kRight}, "2"},  // no name for this value
      {"{0:d}", {Lane::kMiddle}, "1"},
      {"{0:00}", {Lane::kMiddle}, "01"},
      {"{0}", {Unnamed::kThree}, "3"},  // no EnumName at all
      {"{0:X2}", {Unnamed::kThree}, "03"},
  });
}

TEST(FormatTest, VariadicAndOwnedStrings) {
  const std::string name = "Ana";
  EXPECT_EQ(Format("{0} has {1:#,##0} gold", name, 12500), "Ana has 12,500 gold");
  EXPECT_EQ(Format("{0}", {std::string("temporary")}), "temporary");
  EXPECT_EQ(Format("plain"), "plain");
  const char* nothing = nullptr;
  // A null C string counts as empty text; reading its length would be undefined.
  EXPECT_EQ(Format("[{0}]", nothing), "[]");
}

TEST(FormatTest, FormatValueReportsFormatsThatDoNotApply) {
  EXPECT_EQ(FormatValue(7, "000"), "007");
  EXPECT_EQ(FormatValue(0.5), "0.5");
  EXPECT_EQ(FormatValue(0.5, "x"), std::nullopt);
}

// A locale with ',' as the decimal point must not leak into the output.
TEST(FormatTest, IgnoresTheGlobalLocale) {
  // Supplies a foreign decimal point and groups of three without needing any locale installed on
  // the machine.
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale owns the facet and deletes it with its last copy, so the bare new needs no matching
  // delete.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  // Copied into a string because a later setlocale call may overwrite the returned buffer. The C
  // locale is switched separately, since a C++ locale with a custom facet has no name to pass on
  // to it.
  const std::string cLocale = std::setlocale(LC_ALL, nullptr);
  // Where this locale is not installed, setlocale returns null and changes nothing; the test then
  // relies on the C++ facet alone.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

  EXPECT_EQ(Format("{0} {1:f2} {2:n0} {3:#,##0.0}", 1.5, 2.25, 1234567, 9876.54),
            "1.5 2.25 1,234,567 9,876.5");

  // Both locales belong to the whole process, so they are put back before later tests run.
  if (german) std::setlocale(LC_ALL, cLocale.c_str());
  std::locale::global(previous);
}

}  // namespace
}  // namespace engine
