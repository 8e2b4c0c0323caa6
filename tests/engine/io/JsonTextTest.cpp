#include "engine/io/JsonText.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace engine
