// Reading wire text back, and what the reader refuses.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/online/wire/WireJson.h"
#include "tests/game/online/wire/TestWireClasses.h"

namespace {

using namespace wiretest;

// Text goes through WireJson::Parse and the resulting JsonValue is compared with an expected one,
// first for numbers, then for strings and structure. Malformed, too deep and too long texts must
// raise DuskNetException instead of yielding a value. The last test joins writer and reader: a
// record is serialised, parsed, and deserialised into a fresh record whose members must match.
TEST(WireReader, NumberKinds) {
  struct Case {
    const char* text;
    // The expected kind matters as well as the size: text without fraction or exponent stands here
    // as int64_t, except -0, whose sign an integer cannot hold.
    JsonValue value;
  };
  // The 15-digit text 1.79769313486232E+308 lies just above the true maximum,
  // 1.7976931348623157E+308, so the reader has to bring it back to max() while still refusing
  // 1e400.
  const Case cases[] = {
      {"5", int64_t(5)},
      {"-0", -0.0},
      {"0", int64_t(0)},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"5.0", 5.0},
      {"0.100000001490116", 0.100000001490116},
      {"1E-05", 1e-5},
      {"1E+15", 1e15},
      {"2e3", 2000.0},
      {"-1.5e-2", -0.015},
      {"4.94065645841247E-324", 4.94065645841247E-324},
      // What the writer makes of the largest doubles.
      {"1.79769313486232E+308", std::numeric_limits<double>::max()},
      {"-1.79769313486232E+308", -std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WireJson::Parse(c.text), c.value) << c.text;
  }
}

TEST(WireReader, StringsAndStructure) {
  // The surrogate pair d83d de00 joins into one code point, 0x1F600, which takes the four bytes f0
  // 9f 98 80.
  EXPECT_EQ(WireJson::Parse(R"("\u00e9\u20AC\ud83d\ude00\/\b\f")"),
            JsonValue("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80/\b\f"));
  EXPECT_EQ(WireJson::Parse("\"\xc3\xa9\""), JsonValue("\xc3\xa9"));

  // A repeated name keeps its first place and takes the last value.
  const JsonValue doc = WireJson::Parse(" {\"b\": [1, {}, []], \"a\": null, \"b\": false}\r\n");
  const JsonMap* map = doc.Get<JsonMap>();
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), 2u);
  EXPECT_EQ(map->KeyAt(0), "b");
  EXPECT_EQ(map->ValueAt(0), JsonValue(false));
  EXPECT_TRUE(map->ValueAt(1).IsNull());
}

TEST(WireReader, MalformedTextsFailCleanly) {
  const std::string deep(WireJson::MAX_DEPTH + 1, '[');
  // An integer one past either int64_t limit is refused, not turned into a double. Surrogates must
  // come as a high and low pair, and raw bytes must be complete UTF-8.
  const char* const texts[] = {
      "",
      " ",
      "{",
      "[1,",
      "[1 2]",
      "{\"a\":}",
      "{\"a\" 1}",
      "{\"a\":1,}",
      "[1,]",
      "{a:1}",
      "'a'",
      "01",
      "-01",
      "1.",
      ".5",
      "-",
      "+1",
      "1e",
      "1e+",
      "0x10",
      "NaN",
      "Infinity",
      "tru",
      "nul",
      "[1]x",
      "\"abc",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\u12G4\"",
      "\"\\ud800\"",
      "\"\\udc00\"",
      "\"\\ud800\\u0041\"",
      "\"\\ud800x\"",
      "\"a\x01\"",
      "\"\xff\"",
      "\"\xc3\"",
      "9223372036854775808",
      "-9223372036854775809",
      "1e400",
      "-1e400",
  };
  for (const char* text : texts) {
    EXPECT_THROW(WireJson::Parse(text), DuskNetException) << text;
  }
  EXPECT_THROW(WireJson::Parse(deep), DuskNetException);
  EXPECT_THROW(WireJson::Parse(std::string(WireJson::MAX_DEPTH + 1, '{')), DuskNetException);

  // Exactly MAX_DEPTH levels still parse, so the limit itself is allowed.
  std::string nested(WireJson::MAX_DEPTH, '[');
  nested += std::string(WireJson::MAX_DEPTH, ']');
  EXPECT_NO_THROW(WireJson::Parse(nested));

  // A zero followed by blanks is valid JSON, so the length alone causes the refusal.
  std::string huge(WireJson::MAX_TEXT_BYTES + 1, ' ');
  huge[0] = '0';
  EXPECT_THROW(WireJson::Parse(huge), DuskNetException);
}

TEST(WireReader, RecordRoundTrip) {
  TestRecord record;
  record.Text = "q\" b\\ n\n t\t \xc3\xa9";
  record.Flag = true;
  record.Count = -7;
  record.Stamp = 1700000000123;
  record.Ratio = 5;
  record.Scale = 0.25f;
  record.Steps = std::vector<int32_t>{1, -2};
  record.Leaf = std::make_shared<TestLeaf>();
  // An empty name must come back as a present empty string, not as a missing one.
  record.Leaf->Name = "";
  JsonMap table;
  table.Set("x", 2.5);
  record.Table = table;

  TestRecord back;
  back.Deserialise(*WireJson::Parse(record.Serialise()).Get<JsonMap>());
  EXPECT_EQ(back.Text, record.Text);
  EXPECT_TRUE(back.Flag);
  EXPECT_EQ(back.Count, -7);
  EXPECT_EQ(back.Stamp, 1700000000123);
  EXPECT_EQ(back.Ratio, 5.0);
  EXPECT_EQ(back.Scale, 0.25f);
  EXPECT_EQ(back.Steps, record.Steps);
  ASSERT_TRUE(back.Leaf);
  EXPECT_EQ(back.Leaf->Name, std::optional<std::string>(""));
  EXPECT_EQ(back.Table, record.Table);

  // Absent is not empty: missing members come back missing.
  TestRecord empty;
  TestRecord emptyBack;
  emptyBack.Deserialise(*WireJson::Parse(empty.Serialise()).Get<JsonMap>());
  EXPECT_FALSE(emptyBack.Text);
  EXPECT_FALSE(emptyBack.Steps);
  EXPECT_FALSE(emptyBack.Leaf);
  EXPECT_FALSE(emptyBack.Table);
}

}  // namespace
