/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32 against tables of byte-exact cases.
 * Well-formed rows go through every direction, while ill-formed input must come out with U+FFFD in
 * place of what cannot be decoded. Strings of code units are turned into little-endian bytes by a
 * local helper, so one table serves both the unit-based and the byte-based functions.
 */
#include "engine/io/Utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// Writes each unit low byte first whatever the host's byte order, so U+20AC becomes AC 20.
// Surrogates are not checked, which lets the ill-formed cases use it too.
std::vector<uint8_t> LeBytes(std::u16string_view units) {
  std::vector<uint8_t> bytes;
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// One text spelt in three encodings. All three must agree, since each serves both as input and as
// expected output.
struct ValidCase {
  std::string utf8;
  std::u16string utf16;
  std::u32string utf32;
};

// Boundaries of each encoded length, the edges around the surrogate block, and supplementary
// planes, which need surrogate pairs in UTF-16.
const ValidCase kValidCases[] = {
    {"", u"", U""},
    {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u32string(U"a\0b", 3)},
    {"\x7F", u"\x7F", U"\x7F"},
    {"\xC2\x80", u"\x80", U"\x80"},
    {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", U"\u00E9t\u00E9"},
    {"\xDF\xBF", u"\u07FF", U"\u07FF"},
    {"\xE0\xA0\x80", u"\u0800", U"\u0800"},
    {"\xE2\x82\xAC", u"\u20AC", U"\u20AC"},
    {"\xED\x9F\xBF", u"\uD7FF", U"\uD7FF"},
    {"\xEE\x80\x80", u"\uE000", U"\uE000"},
    {"\xEF\xBF\xBD", u"\uFFFD", U"\uFFFD"},
    {"\xEF\xBF\xBF", u"\uFFFF", U"\uFFFF"},
    {"\xF0\x90\x80\x80", {0xD800, 0xDC00}, U"\U00010000"},
    {"x\xF0\x9F\x98\x80y", {u'x', 0xD83D, 0xDE00, u'y'}, U"x\U0001F600y"},
    {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {0xD83D, 0xDC4D, 0xD83C, 0xDFFD}, U"\U0001F44D\U0001F3FD"},
    {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, U"\U0010FFFF"},
};

TEST(UtfTest, ValidTextConvertsBothWays) {
  for (const ValidCase& c : kValidCases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_TRUE(IsValidUtf8(c.utf8));
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(Utf8ToUtf32(c.utf8), c.utf32);
    EXPECT_EQ(Utf32ToUtf8(c.utf32), c.utf8);
    EXPECT_EQ(EncodeUtf16Le(c.utf8), LeBytes(c.utf16));
    EXPECT_EQ(DecodeUtf16Le(LeBytes(c.utf16)), c.utf8);
  }
}

// Holds UTF-8 that must fail validation and the code points it decodes to, replacements included.
struct InvalidUtf8Case {
  std::string input;
  std::u32string decoded;
};

// Each maximal ill-formed subpart becomes one U+FFFD; decoding resumes right after it.
const InvalidUtf8Case kInvalidUtf8Cases[] = {
    {"\x80", U"\uFFFD"},
    {"a\xBF"
     "b",
     U"a\uFFFDb"},
    {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
    {"\xC1\xBF", U"\uFFFD\uFFFD"},                      // overlong 2-byte
    {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong 3-byte
    {"\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong 4-byte
    {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // encoded high surrogate
    {"\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD"},            // encoded low surrogate
    {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
    {"\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // lead byte never used
    {"\xFE\xFF", U"\uFFFD\uFFFD"},
    {"\xC3", U"\uFFFD"},  // truncated at the end
    {"\xE2\x82", U"\uFFFD"},
    {"\xE2\x82"
     "A",
     U"\uFFFDA"},  // truncated before ASCII
    {"a\xF0\x9F\x98"
     "b",
     U"a\uFFFDb"},
    {"\xC3\xC3\xA9", U"\uFFFD\u00E9"},  // truncated before a new lead
    {"\xF0\x9F\x98\xF0\x9F\x98\x80", U"\uFFFD\U0001F600"},
};

TEST(UtfTest, InvalidUtf8BecomesReplacementCharacters) {
  for (const InvalidUtf8Case& c : kInvalidUtf8Cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_FALSE(IsValidUtf8(c.input));
    EXPECT_EQ(Utf8ToUtf32(c.input), c.decoded);
    // Going through UTF-16 must lose nothing compared with the direct UTF-32 decoding, so both
    // routes have to place the same number of replacements at the same spots.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.input)), Utf32ToUtf8(c.decoded));
  }
}

// A high surrogate counts only when a low one follows at once. In D83D D83D DE00 the first unit is
// alone and becomes U+FFFD, while the second still pairs with DE00 to give U+1F600, so a failed
// pairing must not consume the next unit.
TEST(UtfTest, LoneSurrogatesInUtf16BecomeReplacementCharacters) {
  const struct {
    std::u16string input;
    std::string utf8;
  } cases[] = {
      {{0xD83D}, kFffd},
      {{0xDE00}, kFffd},
      {{0xD83D, u'A'}, kFffd + "A"},
      {{0xDE00, 0xD83D}, kFffd + kFffd},
      {{0xD83D, 0xD83D, 0xDE00}, kFffd + "\xF0\x9F\x98\x80"},
      {{u'a', 0xDBFF}, "a" + kFffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf16ToUtf8(c.input), c.utf8);
    EXPECT_EQ(DecodeUtf16Le(LeBytes(c.input)), c.utf8);
  }
}

// A byte left over after the last whole unit gives one U+FFFD of its own. For 3D D8 00 the first
// two bytes form the unpaired D83D and the 00 is left over, hence two replacements.
TEST(UtfTest, DecodeUtf16LeReadsLittleEndianAndFlagsAnOddByte) {
  const struct {
    std::vector<uint8_t> bytes;
    std::string utf8;
  } cases[] = {
      {{}, ""},
      {{0xAC, 0x20}, "\xE2\x82\xAC"},
      {{0x41}, kFffd},
      {{0x41, 0x00, 0x42}, "A" + kFffd},
      {{0x3D, 0xD8, 0x00}, kFffd + kFffd},  // half a pair, then a stray byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(DecodeUtf16Le(c.bytes), c.utf8);
  }
}

// Surrogate values and anything above U+10FFFF are not scalar values, so each becomes one U+FFFD
// and its neighbours stay intact.
TEST(UtfTest, Utf32ToUtf8ReplacesValuesThatAreNotScalars) {
  const std::u32string input = {U'a', 0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF, U'b'};
  EXPECT_EQ(Utf32ToUtf8(input), "a" + kFffd + kFffd + kFffd + kFffd + "b");
}

// The offset is advanced by the length of the sequence read: 1 for the letter, 3 for the euro
// sign, 4 for the emoji and 1 for the invalid FF, giving 1, 4, 8 and 9.
TEST(UtfTest, NextCodePointStepsOverWholeSequences) {
  const std::string text = "a\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
  std::size_t offset = 0;
  const std::vector<std::pair<char32_t, std::size_t>> expected = {
      {U'a', 1}, {U'\u20AC', 4}, {U'\U0001F600', 8}, {kReplacementChar, 9}};
  for (const auto& [codePoint, next] : expected) {
    EXPECT_EQ(NextCodePoint(text, offset), codePoint);
    EXPECT_EQ(offset, next);
  }
  // At the end the result is the same as for a bad byte and the offset stays put, so a loop has to
  // stop by comparing the offset with the size, not by looking at the returned value.
  EXPECT_EQ(NextCodePoint(text, offset), kReplacementChar);
  EXPECT_EQ(offset, text.size());
}

}  // namespace
}  // namespace engine
