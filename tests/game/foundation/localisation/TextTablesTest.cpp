// The shipped text tables: each holds every key once, fills in the same
// placeholders as English, and keeps the texts the game parses.

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/io/JsonMembers.h"
#include "game/foundation/localisation/LanguageEnum.h"
#include "game/foundation/localisation/LocalisationEnum.h"
#include "tests/engine/EngineTest.h"

namespace {

using Table = std::map<std::string, std::string>;

class TextTablesTest : public engine::testing::EngineTest {
 protected:
  // The table's members in order, or nothing when the language ships none.
  std::optional<std::vector<engine::JsonMember>> Members(std::string_view code) {
    auto asset = engine::Resources::Load<engine::TextAsset>(code);
    if (!asset) return std::nullopt;
    auto members = engine::ParseJsonMembers(asset->Text());
    EXPECT_TRUE(members) << code << " is not a JSON object";
    return members ? members : std::vector<engine::JsonMember>{};
  }
};

// "{0}", "{1}" and "%s" in order of appearance, sorted: a translation may move them.
std::vector<std::string> Placeholders(const std::string& text) {
  static const std::regex kPlaceholder(R"(\{\d+\}|%s)");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder);
       it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  std::sort(found.begin(), found.end());
  return found;
}

// Every brace opens or closes a placeholder, so a table cannot break formatting.
bool BracesBalanced(const std::string& text) {
  static const std::regex kPlaceholder(R"(\{\d+\})");
  const std::string rest = std::regex_replace(text, kPlaceholder, "");
  return rest.find_first_of("{}") == std::string::npos;
}

TEST_F(TextTablesTest, EveryShippedTableHoldsEveryKeyWithEnglishPlaceholders) {
  const auto keys = engine::EnumTable<LocalisationEnum>::Entries();
  ASSERT_EQ(keys.size(), 594u);

  auto english = Members("en");
  ASSERT_TRUE(english);
  Table en;
  for (auto& m : *english) en[m.key] = m.text.value_or("");

  std::vector<std::string> shipped;
  for (const auto& [language, code] : engine::EnumTable<LanguageEnum>::Entries()) {
    auto members = Members(code);
    if (!members) continue;
    shipped.emplace_back(code);
    SCOPED_TRACE(std::string(code));
    ASSERT_EQ(members->size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      const engine::JsonMember& m = (*members)[i];
      ASSERT_EQ(m.key, keys[i].name) << "key " << i;
      ASSERT_TRUE(m.text) << m.key << " is null";
      EXPECT_EQ(Placeholders(*m.text), Placeholders(en[m.key])) << m.key;
      EXPECT_TRUE(BracesBalanced(*m.text)) << m.key;
    }
    // The daily prizes are whole numbers the game reads, the same in every language.
    for (int day = 1; day <= 5; ++day) {
      const std::string key = "daily_challenge_prize" + std::to_string(day);
      const std::string& text =
          *(*members)[size_t(LocalisationEnum::daily_challenge_prize1) + size_t(day - 1)].text;
      int32_t value = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << key;
      EXPECT_EQ(text, en[key]) << key;
    }
  }
  EXPECT_GE(shipped.size(), 2u);  // at least en and Gibberish
  EXPECT_NE(std::find(shipped.begin(), shipped.end(), "Gibberish"), shipped.end());
}

TEST_F(TextTablesTest, TheFilledInTextsHoldTheirPlaceholders) {
  auto english = Members("en");
  ASSERT_TRUE(english);
  Table en;
  for (auto& m : *english) en[m.key] = m.text.value_or("");
  for (const char* key : {"pickup_gold", "buy_gold_amount", "daily_challenge_coins_for_you"})
    EXPECT_EQ(Placeholders(en[key]), std::vector<std::string>{"%s"}) << key;
  for (const char* key : {"PercentageOff_Exclaim", "Days", "Hours", "Minutes", "OnlineGeneric"})
    EXPECT_EQ(Placeholders(en[key]), std::vector<std::string>{"{0}"}) << key;
}

}  // namespace
