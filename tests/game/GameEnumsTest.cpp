/*
 * Checks the game's enum names in both directions: EnumParse turns a name into its number, and
 * EnumToString turns the number back into the same name. The first test runs sample pairs through
 * one shared template. The second covers input with no match, where parsing throws and printing
 * falls back to decimal digits.
 */
#include "game/GameEnums.h"

#include <gtest/gtest.h>

namespace {

// Each name must read back as the value the back end and the profile keys use.
template <class E>
void ExpectNames(std::initializer_list<std::pair<const char*, int32_t>> cases) {
  for (const auto& [name, value] : cases) {
    EXPECT_EQ(static_cast<int32_t>(EnumParse<E>(name)), value) << name;
    EXPECT_EQ(EnumToString(static_cast<E>(value)), name) << value;
  }
}

TEST(GameEnums, NamesAndValues) {
  ExpectNames<WorldsEnum>({{"all", 0}, {"great_bridge", 2}, {"ice_age", 9}, {"transition", 10}});
  ExpectNames<CharacterEnum>({{"all", 0}, {"pelk", 1}, {"indy_pelk", 9}, {"new_char", 12}});
  ExpectNames<DeathType>({{"obstacle", 0}, {"mamoth", 2}, {"dynomite", 4}, {"energy", 5}});
  ExpectNames<TokenType>({{"Kib", 0}, {"Kab", 1}, {"Kub", 2}});
  ExpectNames<WaterfallPrize>({{"None", 0},
                               {"Coin", 32768},
                               {"Trollcopter", 32770},
                               {"Rocket", 327710},
                               {"SuperRocket", 32772},
                               {"Battery", 32774}});
}

TEST(GameEnums, UnknownNamesRaiseAndUnnamedValuesGiveDigits) {
  EXPECT_THROW(EnumParse<CharacterEnum>("Pelk"), UnknownEnumName);  // case-sensitive
  EXPECT_THROW(EnumParse<WorldsEnum>(""), UnknownEnumName);
  // Digits are no substitute for a name, so the text that EnumToString gives for an unnamed value
  // does not parse back.
  EXPECT_THROW(EnumParse<WaterfallPrize>("32771"), UnknownEnumName);
  try {
    // The member is spelled dynomite, so this spelling must throw; FAIL is reached only when it
    // does not.
    EnumParse<DeathType>("dynamite");
    FAIL();
  } catch (const UnknownEnumName& e) {
    EXPECT_STREQ(e.what(), "'dynamite' is not a value of DeathType");
  }
  EXPECT_EQ(EnumToString(static_cast<WaterfallPrize>(32771)), "32771");
  EXPECT_EQ(EnumToString(static_cast<CharacterEnum>(-3)), "-3");
}

}  // namespace
