// The resource cache as a user of Resources::Load meets it: one object per path
// and type, a destroyed asset read again from its file, and paths kept inside
// the resource folder (symbolic links included).

#include <unistd.h>

#include <fstream>

#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/render/RuntimeTexture.h"
#include "tests/engine/EngineTest.h"

namespace engine::testing {

// A data asset with a single string field. Registration lets the "$class" entry of a JSON file
// name it, which is how the mismatch test below gets one from disk.
struct CacheProbe : Asset {
  std::string title;
  void Fields(FieldVisitor& v) override { v.Field("title", title); }
};
ENGINE_REGISTER(CacheProbe);

namespace {

class ResourceCacheTest : public EngineTest {
 protected:
  // The process id and the test name make the folder unique, so tests running side by side do not
  // delete each other's files. Removing it first clears what an aborted run with the same name
  // left behind. The content root is the parent of "Resources", while load paths start below
  // "Resources" and carry no extension.
  ResourceCacheTest()
      : dir(std::filesystem::temp_directory_path() /
            ("pelk-cache-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Resources" / "Data");
    engine.Service<ResourceService>().SetContentRoot(dir);
  }
  ~ResourceCacheTest() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the next Load. Its folder must exist already, since ofstream creates none and a failed open
  // would pass unnoticed here.
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(dir / "Resources" / relative) << text;
  }
  std::filesystem::path dir;
};

TEST_F(ResourceCacheTest, ADestroyedAssetIsReadAgainFromItsFile) {
  Write("Data/note.txt", "first");
  Ref<TextAsset> note = Resources::Load<TextAsset>("Data/note");
  ASSERT_TRUE(note);
  EXPECT_EQ(Resources::Load<TextAsset>("Data/note"), note);  // the same while loaded
  engine.Destroy(*note);
  EXPECT_FALSE(note);
  // The new text tells a fresh read from a cached one: a stale entry would still answer "first".
  Write("Data/note.txt", "second");
  Ref<TextAsset> again = Resources::Load<TextAsset>("Data/note");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Text(), "second");
  // Destroyed inside a frame, the next load of the frame reads it again too.
  engine.AddFrameHook(FrameHook::Animation, [&] {
    if (!again) return;
    engine.Destroy(*again);
    again = Resources::Load<TextAsset>("Data/note");
  });
  // Keeps a reference to the object the hook destroys. It must be dead after the step while
  // "again", which the hook reassigns, is alive; that proves the load made a new object.
  Ref<TextAsset> before = again;
  engine.Step();
  EXPECT_FALSE(before);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Text(), "second");
  Resources::Unload(*again);
  EXPECT_FALSE(again);
  EXPECT_TRUE(Resources::Load<TextAsset>("Data/note"));
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

TEST_F(ResourceCacheTest, OnePathAnswersEachTypeItHoldsAndNamesTheMismatch) {
  Write("Data/probe.json", R"({"$class": "CacheProbe", "title": "hello"})");
  // The same JSON file serves as raw text and as a parsed object. Loading one type must not
  // displace the other, so both references are compared again afterwards.
  Ref<TextAsset> text = Resources::Load<TextAsset>("Data/probe");
  ASSERT_TRUE(text);
  Ref<CacheProbe> probe = Resources::Load<CacheProbe>("Data/probe");
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->title, "hello");
  EXPECT_EQ(Resources::Load<TextAsset>("Data/probe"), text);
  EXPECT_EQ(Resources::Load<CacheProbe>("Data/probe"), probe);
  EXPECT_EQ(CountLines(LogType::Error), 0);

  EXPECT_FALSE(Resources::Load<Template>("Data/probe"));
  ASSERT_EQ(CountLines(LogType::Error), 1);
  EXPECT_EQ(CountLines(LogType::Error, "\"Data/probe\" holds a CacheProbe, not a Template"), 1);
  // A text file asked for as a data asset says so too; a plain miss stays quiet.
  Write("Data/plain.txt", "words");
  ASSERT_TRUE(Resources::Load<TextAsset>("Data/plain"));
  EXPECT_FALSE(Resources::Load<CacheProbe>("Data/plain"));
  EXPECT_EQ(CountLines(LogType::Error, "\"Data/plain\" holds a TextAsset, not a CacheProbe"), 1);
  EXPECT_FALSE(Resources::Load<CacheProbe>("Data/missing"));
  EXPECT_EQ(CountLines(LogType::Error), 2);
}

TEST_F(ResourceCacheTest, LinksInsideTheFolderWorkAndLinksOutOfItAreRefused) {
  Write("Data/inner.txt", "inside");
  std::filesystem::create_directories(dir / "secret");
  { std::ofstream(dir / "secret" / "key.txt") << "hidden"; }
  // "alias" points to a folder within "Resources", so it is followed. The key link leads to
  // "secret", a sibling of "Resources": still below the content root, yet outside the permitted
  // folder.
  std::filesystem::create_symlink(dir / "Resources" / "Data", dir / "Resources" / "alias");
  std::filesystem::create_symlink(dir / "secret" / "key.txt",
                                  dir / "Resources" / "Data" / "key.txt");
  Ref<TextAsset> inner = Resources::Load<TextAsset>("alias/inner");
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->Text(), "inside");
  EXPECT_FALSE(Resources::Load<TextAsset>("Data/key"));
  EXPECT_FALSE(Resources::Load<TextAsset>("alias/key"));
  // One line for each refused load, by the direct path and through the alias. This is counted
  // before the Locate calls, so they play no part in it.
  EXPECT_EQ(CountLines(LogType::Error, "outside"), 2);
  EXPECT_TRUE(engine.Service<ResourceService>().Locate("Data/inner", ".txt").string().size());
  EXPECT_TRUE(engine.Service<ResourceService>().Locate("alias/key", ".txt").empty());
}

TEST_F(EngineTest, ADestroyedRuntimeTextureLeavesItsStore) {
  // One RGBA32 pixel is four bytes, which is all a 1 by 1 texture needs.
  const uint8_t pixel[] = {1, 2, 3, 4};
  auto& store = engine.Service<RuntimeTextureStore>();
  Ref<RuntimeTexture> a = RuntimeTexture::Create("a", 1, 1, PixelFormat::RGBA32, pixel);
  Ref<RuntimeTexture> b = RuntimeTexture::Create("b", 1, 1, PixelFormat::RGBA32, pixel);
  ASSERT_EQ(store.Count(), 2u);
  engine.Destroy(*a);  // through the engine, as game code does
  EXPECT_FALSE(a);
  EXPECT_EQ(store.Count(), 1u);
  RuntimeTexture::Destroy(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(store.Count(), 0u);
}

}  // namespace
}  // namespace engine::testing
