#include "engine/io/JsonMembers.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(JsonMembersTest, MembersKeepOrderAndTheirTextForms) {
  auto members = ParseJsonMembers(
      R"({"b": "two words", "a": 5, "flag": true, "none": null, "list": [1, "x"], "e": ""})");
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), 6u);
  const std::pair<const char*, std::optional<std::string>> expected[] = {
      {"b", "two words"},    {"a", "5"}, {"flag", "true"}, {"none", {}},
      {"list", "[1,\"x\"]"}, {"e", ""}};
  for (size_t i = 0; i < members->size(); ++i) {
    EXPECT_EQ((*members)[i].key, expected[i].first);
    EXPECT_EQ((*members)[i].text, expected[i].second) << expected[i].first;
  }
}

TEST(JsonMembersTest, AnythingButAnObjectIsRefused) {
  for (const char* text : {"", "[1, 2]", "\"text\"", "{\"a\": ", "null", "{\"a\": 1} x"})
    EXPECT_FALSE(ParseJsonMembers(text)) << text;
  EXPECT_TRUE(ParseJsonMembers("{}"));
}

}  // namespace
}  // namespace engine
