#include "engine/io/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/content/Resources.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// The reader drops the layout around punctuation before parsing: what it reads, and what it
// refuses, is what the text as written says.
TEST(JsonTextTest, ReadsTheTextAsWrittenWhateverItsLayout) {
  struct Case {
    const char* text;
    const char* value;  // the document written back compactly, or empty when refused
    const char* problem = "";
  };
  const Case cases[] = {
      {"{\n \"a\" : [ 1 ,\t2 ] ,\r\n \"b\" :{ } }\n", R"({"a":[1,2],"b":{}})"},
      {R"(  ["two  words", " \" ", "\\", "x\"]"]  )", R"(["two  words"," \" ","\\","x\"]"])"},
      {"[true, false, null, -1.5e3]", "[true,false,null,-1500.0]"},
      {"\"lone\"", "\"lone\""},
      {"[1 2]", "", "syntax error"},
      {"[tru e]", "", "syntax error"},
      {"{\"a\": 1} {}", "", "syntax error"},
      // Lines and columns are those of the text as written.
      {"{\n\n   \"a\": nope\n}", "", "line 3, column"},
      {"[1e400]", "", "number overflow"},
      {"", "", "syntax error"},
  };
  for (const Case& c : cases) {
    nlohmann::json doc;
    std::string problem;
    const bool read = ParseJsonText(c.text, doc, problem);
    if (*c.value) {
      ASSERT_TRUE(read) << c.text << ": " << problem;
      EXPECT_EQ(doc.dump(), c.value) << c.text;
    } else {
      EXPECT_FALSE(read) << c.text;
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
    }
  }
}

// The same value, number kinds (unsigned, signed, floating) and the sign of zero included.
::testing::AssertionResult SameDocument(const nlohmann::json& a, const nlohmann::json& b,
                                        const std::string& at = "") {
  auto differ = [&] {
    return ::testing::AssertionFailure()
           << "at '" << at << "': " << a.dump() << " against " << b.dump();
  };
  if (a.type() != b.type() || a.size() != b.size()) return differ();
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (auto same = SameDocument(a[i], b[i], at + "/" + std::to_string(i)); !same) return same;
  } else if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return differ();
      if (auto same = SameDocument(it.value(), b[it.key()], at + "/" + it.key()); !same)
        return same;
    }
  } else if (a != b || (a.is_number_float() &&
                        std::signbit(a.get<double>()) != std::signbit(b.get<double>()))) {
    return differ();
  }
  return ::testing::AssertionSuccess();
}

// Well-formed documents take a quicker reader than nlohmann-json's own parse: what they read as
// must be exactly what that parse gives, and what the quick reader does not take still reads
// (or is refused) as that parse says.
TEST(JsonTextTest, ReadsEveryDocumentAsTheLibrarysOwnParseDoes) {
  const char* cases[] = {
      R"({"a": 1, "a": 2, "b": [0, 18446744073709551615, -9223372036854775808]})",
      R"([18446744073709551616, -9223372036854775809, 1e-400, 4.9e-324, 1.7976931348623157e308])",
      R"([-0.0, 0.0, 1E2, 1e+2, 2.5e-3, 123456789012345678901234567890])",
      R"(["\u0000", "\ud83d\ude00", "\u00e9\n\t\"\\\/", "é", ""])",
      "\xEF\xBB\xBF{\"bom\": true}",
      R"({"deep": [[[[[[[[[[{"x": null}]]]]]]]]]], "e": {}, "f": [], "g": false})",
      "  7  ",
  };
  for (const char* text : cases) {
    nlohmann::json doc;
    std::string problem;
    ASSERT_TRUE(ParseJsonText(text, doc, problem)) << text << ": " << problem;
    EXPECT_TRUE(SameDocument(doc, nlohmann::json::parse(text))) << text;
  }
  // "-0" is the integer 0 whichever reader takes it.
  nlohmann::json zero;
  std::string problem;
  ASSERT_TRUE(ParseJsonText("[-0]", zero, problem)) << problem;
  EXPECT_TRUE(zero[0].is_number_integer() && zero[0] == 0) << zero.dump();
  // A lone surrogate, a raw control character, a leading zero, a stray comma: refused, as by
  // the library.
  for (const char* text : {R"(["\ud800"])", "[\"a\x01\"]", "[01]", "[1,]", "{\"a\" 1}"}) {
    nlohmann::json doc;
    EXPECT_FALSE(ParseJsonText(text, doc, problem)) << text;
    EXPECT_FALSE(nlohmann::json::accept(text)) << text;
    EXPECT_FALSE(problem.empty()) << text;
  }
  // Every shipped document.
  int documents = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DefaultContentRoot())) {
    if (entry.path().extension() != ".json") continue;
    const auto text = ReadText(entry.path());
    ASSERT_TRUE(text) << entry.path();
    nlohmann::json doc;
    ASSERT_TRUE(ParseJsonText(*text, doc, problem)) << entry.path() << ": " << problem;
    EXPECT_TRUE(SameDocument(doc, nlohmann::json::parse(*text))) << entry.path();
    ++documents;
  }
  EXPECT_GT(documents, 100);
}

// The nesting cap holds whichever reader takes the text: 128 levels read, 129 do not.
TEST(JsonTextTest, NestingIsCappedAtTheSameDepthWhicheverReaderTakesIt) {
  for (const bool object : {false, true}) {
    for (const int depth : {kMaxJsonDepth, kMaxJsonDepth + 1}) {
      std::string text;
      for (int i = 0; i < depth; ++i) text += object ? "{\"k\":" : "[";
      text += "1";
      for (int i = 0; i < depth; ++i) text += object ? "}" : "]";
      nlohmann::json doc;
      std::string problem;
      EXPECT_EQ(ParseJsonText(text, doc, problem), depth <= kMaxJsonDepth) << depth << problem;
      if (depth > kMaxJsonDepth) {
        EXPECT_NE(problem.find("nested deeper"), std::string::npos) << problem;
      }
    }
  }
}

}  // namespace
}  // namespace engine
