// Bad content through the real loaders: each small file gives one error that names the file, and
// nothing crashes. Scenes, data assets and the scene list are written to a content folder of
// their own and loaded as the game loads them.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Fields.h"
#include "engine/content/JsonContent.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/io/JsonText.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {

// The one-byte underlying type sets the range that the loader accepts for a number, 0 to 255.
enum class Size : uint8_t { Small, Large };

}  // namespace engine::testing

ENGINE_ENUM_NAMES(engine::testing::Size, {engine::testing::Size::Small, "Small"},
                  {engine::testing::Size::Large, "Large"});

namespace engine::testing {
namespace {

// A component with one field for each kind of number range. The number defaults are not zero, so a
// test can tell a field left alone from one that was overwritten with 0.
struct BadProbe : Behaviour {
  int count = 3;
  int16_t small = 4;
  uint32_t unsignedCount = 5;
  Size size = Size::Small;
  std::string note;
  void Fields(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("small", small);
    v.Field("unsignedCount", unsignedCount);
    v.Field("size", size);
    v.Field("note", note);
  }
};
// Lets the "$class" entry of a scene file name this type.
ENGINE_REGISTER(BadProbe);

// The same idea as an asset, for files that are loaded as data instead of as part of a scene.
struct BadData : Asset {
  int count = 3;
  std::string note;
  void Fields(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("note", note);
  }
};
ENGINE_REGISTER(BadData);

// Repeats the opening and closing text around the inner text: a depth of 2 with "[", "" and "]"
// gives "[[]]". It loops instead of recursing, so 200,000 levels cost no stack here.
std::string Nested(int depth, std::string_view open, std::string_view inner,
                   std::string_view close) {
  std::string text;
  text.reserve(size_t(depth) * (open.size() + close.size()) + inner.size());
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// An object tree nested `depth` levels through "children".
std::string NestedChildren(int depth) {
  // The leaf comes on top of the depth: a depth of 1 gives one object "n" with "leaf" as its
  // child.
  return R"({"$objects": [)" +
         Nested(depth, R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}") + "]}";
}

class BadContentTest : public EngineTest {
 protected:
  BadContentTest() {
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place. The folder is new for each test, so runs do not share files.
    char dir[] = "/tmp/pelk_bad_content_XXXXXX";
    root_ = mkdtemp(dir);
    std::filesystem::create_directories(root_ / "Scenes");
    std::filesystem::create_directories(root_ / "Resources" / "Data");
    // Has to happen before a test loads anything, so that names resolve inside the temporary
    // folder.
    engine.Service<ResourceService>().SetContentRoot(root_);
  }
  ~BadContentTest() override { std::filesystem::remove_all(root_); }

  void Write(const std::string& file, std::string_view text) {
    // Binary mode and a view with its own length write the text byte for byte, including a NUL.
    // The stream is a temporary, so the file is flushed and closed before a loader opens it.
    std::ofstream(root_ / file, std::ios::binary) << text;
  }
  int Errors() const { return CountLines(LogType::Error); }

  std::filesystem::path root_;
};

// Where a case's file goes and how the game reads it.
enum class Via { Scene, DataAsset, SceneList };

struct BadCase {
  // Also the file name for scenes and assets, so it has to be unique and fit to be part of a path.
  const char* name;
  Via via;
  // A string and not a C string, since some cases hold a NUL byte in the middle.
  std::string text;
  std::string error;  // a fragment of the one error line
};

// The cases fall into four groups: numbers no double can hold, bytes after the end of the
// document, nesting past the cap, and numbers too big for their field. Literals with a NUL need
// the s suffix, or the text would end there. The out-of-range values would turn into plausible
// ones if simply cut down: 4294967296 would become 0 in 32 bits, and 256 would become 0, which is
// Small, in one byte.
std::vector<BadCase> BadCases() {
  using namespace std::string_literals;
  // Left open inside the component. Each case adds one field and then closes the component, its
  // array, the object, "$objects" and the document with "}]}]}".
  const std::string probe = R"({"$objects": [{"name": "A", "components": [{"$class": "BadProbe", )";
  return {
      {"number_beyond_double", Via::Scene, "[1e400]", "not valid JSON"},
      {"number_beyond_double_in_field", Via::Scene,
       R"({"$objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "not valid JSON"},
      {"number_beyond_double_in_asset", Via::DataAsset, R"({"$class": "BadData", "count": 1e400})",
       "not valid JSON"},
      {"number_beyond_double_in_list", Via::SceneList, R"({"scenes": ["a", -1e400]})",
       "not valid JSON"},
      {"nul_then_garbage", Via::Scene, "{\"$objects\": []}\0garbage"s, "a NUL byte at offset 16"},
      {"nul_then_garbage_in_asset", Via::DataAsset, "{\"$class\": \"BadData\"}\0{"s, "a NUL byte"},
      {"nul_then_garbage_in_list", Via::SceneList, "{\"scenes\": []}\0x"s, "a NUL byte"},
      {"bytes_after_document", Via::Scene, R"({"$objects": []} {"$objects": []})",
       "not valid JSON"},
      {"deep_array", Via::Scene, Nested(200'000, "[", "", "]"), "nested deeper than 128 levels"},
      {"deep_children", Via::Scene, NestedChildren(10'000), "nested deeper than 128 levels"},
      {"deep_value_in_asset", Via::DataAsset,
       R"({"$class": "BadData", "note": )" + Nested(129, "[", "", "]") + "}",
       "nested deeper than 128 levels"},
      {"deep_list", Via::SceneList, R"({"scenes": )" + Nested(5'000, "[", "", "]") + "}",
       "nested deeper than 128 levels"},
      {"int_beyond_32_bits", Via::Scene, probe + R"("count": 4294967296}]}]})",
       "A BadProbe.count: expected a whole number from -2147483648 to 2147483647, got 4294967296"},
      {"int_beyond_64_bits", Via::Scene, probe + R"("count": 18446744073709551615}]}]})",
       "A BadProbe.count: expected a whole number from"},
      {"short_beyond_16_bits", Via::Scene, probe + R"("small": -40000}]}]})",
       "A BadProbe.small: expected a whole number from -32768 to 32767, got -40000"},
      {"negative_unsigned", Via::Scene, probe + R"("unsignedCount": -1}]}]})",
       "A BadProbe.unsignedCount: expected a whole number from 0 to 4294967295, got -1"},
      {"enum_beyond_its_type", Via::Scene, probe + R"("size": 256}]}]})",
       "A BadProbe.size: expected a name or a number from 0 to 255, got 256"},
      {"int_beyond_32_bits_in_asset", Via::DataAsset,
       R"({"$class": "BadData", "count": -2147483649})",
       "BadData.count: expected a whole number from -2147483648 to 2147483647"},
  };
}

TEST_F(BadContentTest, EachBadFileGivesOneErrorNamingTheFile) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    // Both the count and lines.back() below must belong to this case alone.
    lines.clear();
    std::string file;
    switch (c.via) {
      case Via::Scene:
        file = "Scenes/" + std::string(c.name) + ".json";
        Write(file, c.text);
        // True even for a document that cannot be parsed: the fault shows up in the log, not in
        // the result.
        EXPECT_TRUE(engine.LoadScene(c.name));
        Steps(1);
        break;
      case Via::DataAsset: {
        file = "Resources/Data/" + std::string(c.name) + ".json";
        Write(file, c.text);
        const Ref<BadData> data = Resources::Load<BadData>("Data/" + std::string(c.name));
        // A number that does not fit leaves the field as it was; a broken document loads nothing.
        if (data) {
          EXPECT_EQ(data->count, 3);
        }
        break;
      }
      case Via::SceneList:
        file = "Scenes/scenes.json";
        Write(file, c.text);
        // Each list case overwrites the same file and expects an error of its own, so BuildScenes
        // has to read the file again on each call.
        EXPECT_TRUE(engine.Service<ResourceService>().BuildScenes().empty());
        break;
    }
    // Stops before lines.back() is used on an empty log. The error must also be the last line
    // logged, as the checks below read that one.
    ASSERT_EQ(Errors(), 1) << (lines.empty() ? "" : lines.back().text);
    const std::string& line = lines.back().text;
    EXPECT_NE(line.find(file), std::string::npos) << line;
    EXPECT_NE(line.find(c.error), std::string::npos) << line;
  }
}

TEST_F(BadContentTest, NumbersThatFitAreTakenAndThoseThatDoNotKeepTheDefault) {
  // Object A takes values at the edge of each range, such as 32767 for the short. B goes one past
  // an edge each time, with 32768, or with -1 for the enum.
  Write("Scenes/fits.json", R"({"$objects": [{"name": "A", "components": [{"$class": "BadProbe",
      "count": -2147483648, "small": 32767, "unsignedCount": 4294967295, "size": 1}]},
      {"name": "B", "components": [{"$class": "BadProbe", "count": 2147483648, "small": 32768,
      "unsignedCount": 4294967296, "size": -1}]}]})");
  ASSERT_TRUE(engine.LoadScene("fits"));
  Steps(1);
  // One for each field of B. A bad field does not stop the ones after it from being read.
  EXPECT_EQ(Errors(), 4);
  auto* a = engine.Find("A")->GetComponent<BadProbe>();
  auto* b = engine.Find("B")->GetComponent<BadProbe>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->count, -2147483648);
  EXPECT_EQ(a->small, 32767);
  EXPECT_EQ(a->unsignedCount, 4294967295u);
  EXPECT_EQ(a->size, Size::Large);
  EXPECT_EQ(b->count, 3);
  EXPECT_EQ(b->small, 4);
  EXPECT_EQ(b->unsignedCount, 5u);
  EXPECT_EQ(b->size, Size::Small);
}

// The document's kind comes from its top-level record, not from text found anywhere in it.
TEST_F(BadContentTest, TheKindOfADocumentIsItsTopLevelRecord) {
  Write("Resources/Data/mention.json",
        R"({"$class": "BadData", "note": "a text that says \"$objects\": here"})");
  const Ref<BadData> data = Resources::Load<BadData>("Data/mention");
  ASSERT_TRUE(data);
  // The quotes that were escaped in the file come back as plain quotes.
  EXPECT_EQ(data->note, "a text that says \"$objects\": here");
  // Here both marker words are only strings in a list, so the document loads as plain text.
  Write("Resources/Data/plain.json", R"({"list": ["$class", "$objects"]})");
  const Ref<TextAsset> text = Resources::Load<TextAsset>("Data/plain");
  ASSERT_TRUE(text);
  EXPECT_EQ(Errors(), 0);
}

// A tree as deep as the cap allows loads whole, with each object's path right.
TEST_F(BadContentTest, ATreeJustInsideTheCapLoads) {
  // Each level is an object and its "children" array, inside "$objects" and the document.
  const int levels = (kMaxJsonDepth - 2) / 2 - 1;
  // With the cap of 128 that the errors above state, levels is 62: the document and "$objects"
  // take 2, the levels 124 and the leaf 1, which makes 127. One more level would reach 129.
  Write("Scenes/deep.json", NestedChildren(levels));
  ASSERT_TRUE(engine.LoadScene("deep"));
  EXPECT_EQ(Errors(), 0) << (lines.empty() ? "" : lines.back().text);
  SceneObject* leaf = engine.Find("leaf");
  ASSERT_TRUE(leaf);
  // Counts the leaf's ancestors by walking up to the root, so the leaf itself is left out.
  int above = 0;
  for (const Transform* t = leaf->GetTransform().Parent(); t; t = t->Parent()) ++above;
  EXPECT_EQ(above, levels);
  // A fault below the top names the whole path.
  Write("Scenes/deep_fault.json",
        R"({"$objects": [{"name": "a", "children": [{"name": "b", "children": [{"name": "c",
            "colour": 1}]}, {"name": "d", "colour": 2}]}]})");
  lines.clear();
  ASSERT_TRUE(engine.LoadScene("deep_fault"));
  // The two faults sit in different branches. The second path shows that "b" and "c" are dropped
  // again once their objects are done; otherwise "d" would be reported below them.
  EXPECT_EQ(CountLines(LogType::Error, "a/b/c: unknown entry \"colour\""), 1);
  EXPECT_EQ(CountLines(LogType::Error, "a/d: unknown entry \"colour\""), 1);
}

}  // namespace
}  // namespace engine::testing
