/*
 * Checks that case folding and caseless comparison act on ASCII letters alone. One test folds a
 * mixed string and then sweeps all 256 byte values; the other runs a table of pairs through
 * equality, order and prefix checks, then sorts with the same ordering.
 */
#include "engine/core/Ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

// Only A-Z and a-z fold; digits, punctuation and the bytes of UTF-8 letters stay.
TEST(AsciiTest, FoldsOnlyAsciiLetters) {
  const std::string mixed = "Gold_Sack-2 \xC3\x84\xC3\xA4 [Z]";
  EXPECT_EQ(AsciiLower(mixed), "gold_sack-2 \xC3\x84\xC3\xA4 [z]");
  EXPECT_EQ(AsciiUpper(mixed), "GOLD_SACK-2 \xC3\x84\xC3\xA4 [Z]");
  // The counter is an int because a char could not reach 256. A letter changes under one of the
  // two folds and stays the same under the other, hence the "or".
  for (int c = 0; c < 256; ++c) {
    const char ch = char(c);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(AsciiLower(ch) != ch || AsciiUpper(ch) != ch, letter) << c;
    EXPECT_EQ(IsAsciiLower(ch), c >= 'a' && c <= 'z') << c;
  }
}

TEST(AsciiTest, ComparesWithoutLetterCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal, less, prefix;  // a == b, a < b, b starts a
  };
  const Case cases[] = {
      {"MainMenu", "mainmenu", true, false, true},
      {"all", "ALL", true, false, true},
      {"all", "al", false, false, true},
      {"al", "all", false, true, false},
      {"HTTPS://x", "https://", false, false, true},
      {"Desert", "eldorado", false, true, false},
      {"desert", "Eldorado", false, true, false},
      {"", "", true, false, true},
      {"\xC3\x84", "\xC3\xA4", false, true, false},  // UTF-8 letters are not folded
      {"a_b", "AZ", false, true, false},             // '_' sorts before the lower-case letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(LessIgnoringAsciiCase(c.a, c.b), c.less) << c.a << " / " << c.b;
    EXPECT_EQ(StartsWithIgnoringAsciiCase(c.a, c.b), c.prefix) << c.a << " / " << c.b;
  }
  std::vector<std::string> names = {"b", "A", "c", "B", "a"};
  // Names differing only in case compare as equal, so a stable sort keeps their input order: "A"
  // before "a", but "b" before "B".
  std::stable_sort(names.begin(), names.end(), LessIgnoringAsciiCase);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "B", "c"}));
}

}  // namespace
}  // namespace engine
