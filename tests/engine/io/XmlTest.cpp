/*
 * Runs the XML reader over small documents held in memory and over one temporary file. A
 * successful read gives a tree of elements with names, text and children; a refusal gives no tree
 * and fills an XmlError with a message and a byte offset. Refusals are matched by a fragment of
 * the message, so the wording around that fragment may change freely.
 */
#include "engine/io/Xml.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct XmlCase {
  const char* name;
  std::string text;
  // The root's first child's text when read; empty `error` means it must read.
  std::string firstText;
  // A fragment the message must contain, not the whole message.
  std::string error;
};

// The first element child's text, or the root's own when it has none.
std::string FirstText(const XmlElement& root) {
  // Comments do not become children, so the front child is the first real element even when a
  // comment precedes it.
  return root.children.empty() ? root.text : root.children.front().text;
}

TEST(XmlTest, ReadsWhatTheOldFilesHoldAndRefusesTheRest) {
  // 200000 open elements would use up the call stack of a reader that recursed without a limit, so
  // this has to end in an error and not a crash.
  const std::string deep = [] {
    std::string s;
    for (int i = 0; i < 200000; ++i) s += "<a>";
    for (int i = 0; i < 200000; ++i) s += "</a>";
    return s;
  }();
  const XmlCase cases[] = {
      {"declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r><c>1</c></r>", "1", ""},
      {"bom", "\xEF\xBB\xBF<r><c>2</c></r>", "2", ""},
      {"cdata", "<r><c><![CDATA[<3>]]></c></r>", "<3>", ""},
      {"comments skipped", "<r><!-- no --><c>4<!-- x -->5</c><!-- y --></r>", "45", ""},
      {"entities", "<r><c>&lt;&gt;&amp;&quot;&apos;</c></r>", "<>&\"'", ""},
      {"numeric references", "<r><c>&#65;&#x42;</c></r>", "AB", ""},
      {"undeclared entity stays literal", "<r><c>&nope;</c></r>", "&nope;", ""},
      {"doctype", "<!DOCTYPE r><r><c>1</c></r>", "", "DOCTYPE"},
      {"entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
       "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
       "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
       "<r><c>&lol3;</c></r>",
       "", "DOCTYPE"},
      {"malformed", "<r><c>1</d></r>", "", "mismatch"},
      {"empty", "", "", "No document element"},
      {"deep nesting", deep, "", "nested deeper"},
  };
  for (const XmlCase& c : cases) {
    SCOPED_TRACE(c.name);
    XmlError error;
    std::optional<XmlElement> root = ParseXml(c.text, error);
    if (c.error.empty()) {
      ASSERT_TRUE(root) << error.message;
      EXPECT_EQ(FirstText(*root), c.firstText);
    } else {
      EXPECT_FALSE(root);
      EXPECT_NE(error.message.find(c.error), std::string::npos) << error.message;
    }
  }
}

TEST(XmlTest, ElementChildrenKeepTheirOrderAndErrorsTheirOffset) {
  XmlError error;
  // The processing instruction leaves no child behind, so only b, a and b are counted.
  std::optional<XmlElement> root = ParseXml("<r><b>1</b><?pi x?><a>2</a><b/></r>", error);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "r");
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->children[0].name, "b");
  EXPECT_EQ(root->children[1].name, "a");
  EXPECT_EQ(root->children[2].text, "");

  // The offset counts the BOM as given.
  EXPECT_FALSE(ParseXml("\xEF\xBB\xBF<r><c>1</d></r>", error));
  // 3 bytes of BOM, then 9 bytes up to the name in the mismatched closing tag: the d of </d> is at
  // index 9 of the text after the BOM.
  EXPECT_EQ(error.offset, 3u + 9u);
}

TEST(XmlTest, AFileOverTheCapIsRefusedUnread) {
  // The process id keeps test processes running side by side from sharing a file.
  const fs::path path = fs::temp_directory_path() / ("pelk-xml-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the data is on file before the
  // reads below. The file has 3 + 2000 + 4 = 2007 bytes, between the two caps used.
  std::ofstream(path, std::ios::binary) << "<r>" << std::string(2000, 'x') << "</r>";
  XmlError error;
  EXPECT_FALSE(ReadXmlFile(path, 1000, error));
  EXPECT_NE(error.message.find("larger than 1000 bytes"), std::string::npos) << error.message;
  std::optional<XmlElement> root = ReadXmlFile(path, 4000, error);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text.size(), 2000u);
  fs::remove(path);
}

}  // namespace
}  // namespace engine
