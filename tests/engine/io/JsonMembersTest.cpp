/*
 * Holds ParseJsonMembers to its contract: the top-level object of a JSON text becomes a list of
 * key and text pairs in written order. Strings arrive without their quotes, other values as
 * compact JSON and null as an empty optional. The remaining tests cover refusals and the reasons
 * given for them, repeated keys, equal results from a flat and a nested table, and the time a
 * large table takes.
 */
#include "engine/io/JsonMembers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace engine {
namespace {

TEST(JsonMembersTest, MembersKeepOrderAndTheirTextForms) {
  auto members = ParseJsonMembers(
      R"({"b": "two words", "a": 5, "flag": true, "none": null, "list": [1, "x"], "e": ""})");
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), 6u);
  // The null member expects no text at all and the empty string an empty text, so the optional
  // must tell the two apart.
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

TEST(JsonMembersTest, NestedValuesKeepTheirTextAndARepeatedKeyItsFirstPlace) {
  auto members = ParseJsonMembers(
      R"({"a": {"z": 1, "b": [true, null, {"k": "v\"q"}], "e": {}}, "b": 1.5, "a": [[]], "c": -2})");
  ASSERT_TRUE(members);
  // Four members are written but "a" comes twice: the later [[]] takes over the first one's place,
  // leaving "b" at 1 and "c" at 2.
  ASSERT_EQ(members->size(), 3u);
  EXPECT_EQ((*members)[0].key, "a");
  EXPECT_EQ((*members)[0].text, "[[]]");
  EXPECT_EQ((*members)[1].text, "1.5");
  EXPECT_EQ((*members)[2].text, "-2");
  members = ParseJsonMembers(R"({"a": {"z": 1, "b": [true, null, {"k": "v\"q"}], "e": {}}})");
  ASSERT_TRUE(members);
  EXPECT_EQ((*members)[0].text, R"({"z":1,"b":[true,null,{"k":"v\"q"}],"e":{}})");
}

// A flat table takes a quicker reader than one with a nested value: both give the same members.
TEST(JsonMembersTest, AFlatTableReadsAsTheSameTableWithANestedValueDoes) {
  const std::string flat =
      R"({"s": "a \"b\" \u00e9 \ud83d\ude00", "i": -7, "u": 18446744073709551615, "big": 1e300,)"
      R"( "f": 0.1, "z": -0.0, "t": true, "n": null, "s": "later", "e": "")";
  const auto quick = ParseJsonMembers(flat + "}");
  const auto collected = ParseJsonMembers(flat + R"(, "nested": [1]})");
  ASSERT_TRUE(quick);
  ASSERT_TRUE(collected);
  // The nested member comes last, so the indexes of the flat table line up in both.
  ASSERT_EQ(quick->size() + 1, collected->size());
  for (size_t i = 0; i < quick->size(); ++i) {
    EXPECT_EQ((*quick)[i].key, (*collected)[i].key);
    EXPECT_EQ((*quick)[i].text, (*collected)[i].text) << (*quick)[i].key;
  }
  EXPECT_EQ((*quick)[0].text, "later");
}

// A text table is the whole text or nothing, and a bad one says why instead of ending the game.
TEST(JsonMembersTest, BadTablesAreRefusedWithTheReason) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* why;
  };
  // The s suffix keeps a NUL within the string's length. The first such text has a whole object in
  // its bytes 0 to 9, so the NUL sits at offset 10.
  const Case cases[] = {
      {R"({"a": 1e400})", "number overflow"},
      {R"({"a": [-1e400]})", "number overflow"},
      {"{\"a\": \"x\"}\0garbage"s, "a NUL byte at offset 10"},
      {"{\"a\": \"x\0y\"}"s, "a NUL byte"},
      {R"({"a": "x"} {"b": "y"})", "parse error"},
      {"{\"a\": " + std::string(200'000, '[') + std::string(200'000, ']') + "}",
       "nested deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseJsonMembers(c.text, &why)) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(JsonMembersTest, ALargeTableReadsInLinearTime) {
  std::string text = "{";
  // The keys all differ, so comparing each new key with those before it would take about five
  // billion comparisons.
  for (int i = 0; i < 100'000; ++i)
    text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\": \"text\"";
  text += "}";
  const auto start = std::chrono::steady_clock::now();
  auto members = ParseJsonMembers(text);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), 100'000u);
  EXPECT_EQ(members->back().key, "key99999");
  // The order-keeping DOM took 22 s for this; a linear read takes well under one even here.
  EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace engine
