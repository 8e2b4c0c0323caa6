// The content-bundle loader over a local folder and over HTTP from the local stand-in back end:
// every file is checked against the manifest before anything of it is read.

#include "engine/content/BundleLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Http.h"
#include "engine/io/Md5.h"
#include "tests/engine/EngineTest.h"
#include "tools/backend/Backend.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// The two literals join into one JSON document. "Thing" is a root with one child, so its template
// lists 2 objects. "en" and "note" both lie under "texts", one as a JSON object and one as plain
// text, which is why asking for "note" as a Template is a wrong kind and not a missing name.
constexpr std::string_view kBundle =
    R"({"templates": {"Thing": {"$objects": [{"name": "Thing", "children": [{"name": "Part"}]}]}},)"
    R"( "texts": {"en": {"hello": "Hello"}, "note": "plain text"}})";

// Views the characters as bytes without copying them, so the text has to live only for the length
// of the call.
std::string Digest(std::string_view text) {
  return Sha256Hex(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

class BundleLoaderTest : public testing::EngineTest {
 protected:
  BundleLoaderTest() {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder. What an earlier process with the same id left there is cleared before use.
    folder = fs::temp_directory_path() /
             ("bundles-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    server.SetBundleFolder(folder.string());
    // A request to a hanging node ends after 1000 ms, well inside the 8000 ms that Await grants by
    // default, so the test sees the failed operation and not a wait that ran out.
    Http().SetConnectTimeoutMs(1000);
    Http().SetTotalTimeoutMs(1000);
  }
  ~BundleLoaderTest() override { fs::remove_all(folder); }

  HttpClient& Http() { return engine.Service<HttpClient>(); }
  BundleLoader& Loader() { return engine.Service<BundleLoader>(); }

  void Write(const std::string& name, std::string_view bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is whole before the next call reads it.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  // The bundle "b" with its manifest entry; size and digest as given, else the file's own.
  void Publish(std::string_view bytes, std::optional<uint64_t> size = {},
               std::optional<std::string> sha = {}) {
    Write("b", bytes);
    // The given size and digest change the manifest only, never the file. Publish(good,
    // good.size() + 1) therefore writes a sound file under an entry that claims one byte more.
    Write("manifest.json", R"({"bundles": {"b": {"size": )" +
                               std::to_string(size.value_or(bytes.size())) + R"(, "sha256": ")" +
                               sha.value_or(Digest(bytes)) + R"("}}})");
  }

  std::string HttpRoot() { return "http://" + server.Address(0) + "/bundles"; }

  // Paced frames until done, bounded in frames and wall time.
  bool Await(const std::shared_ptr<BundleOperation>& op, std::chrono::milliseconds wall = 8000ms) {
    const auto deadline = SteadyClock::now() + wall;
    // Operations advance only while frames run. Each pass sleeps at least 1 ms, so 20000 frames
    // take 20 s or more and the default 8 s deadline ends the wait first; the frame bound matters
    // for longer waits.
    for (int frame = 0; frame < 20000 && !op->Done() && SteadyClock::now() < deadline; ++frame) {
      engine.Step();
      std::this_thread::sleep_for(1ms);
    }
    // Asks again instead of reporting why the loop ended, so an operation that finishes in the
    // last allowed frame still counts as done.
    return op->Done();
  }

  bool Init(const std::string& source) {
    Loader().SetSource(source);
    std::shared_ptr<BundleOperation> op = Loader().Initialize();
    // Initialize gives null for a refused source, so op is tested before Await uses it. A finished
    // operation alone is no success: it must also carry no error and leave a manifest.
    return op && Await(op) && op->Error().empty() && Loader().HasManifest();
  }

  fs::path folder;
  backend::Backend server{1};
};

TEST_F(BundleLoaderTest, ALocalFolderAndAnHttpRootDeliverCheckedAssetsOfTheAskedKind) {
  Publish(kBundle);
  for (const std::string& source : {folder.string(), HttpRoot()}) {
    SCOPED_TRACE(source);
    // Drops what the folder pass loaded, so that the HTTP pass has to fetch the bundle itself. The
    // request count at the end rests on this.
    Loader().ClearAll();
    ASSERT_TRUE(Init(source));
    EXPECT_EQ(CountLines(LogType::Info, "BundleLoader: loaded the manifest of " + source), 1);
    auto thing = Loader().LoadAssetAsync<Template>("b", "Thing");
    ASSERT_TRUE(thing);
    EXPECT_FALSE(thing->Done());  // never within the call
    ASSERT_TRUE(Await(thing));
    Ref<Template> t = thing->GetAsset().As<Template>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->objects.size(), 2u);
    auto text = Loader().LoadAssetAsync<TextAsset>("b", "en");
    ASSERT_TRUE(Await(text));
    ASSERT_TRUE(text->GetAsset().As<TextAsset>());
    // The entry is a JSON object, and its text comes back in compact form: the space after the
    // colon in kBundle is gone.
    EXPECT_EQ(text->GetAsset().As<TextAsset>()->Text(), R"({"hello":"Hello"})");
    // A missing asset and a wrong kind end with nothing; neither reads the file again.
    auto missing = Loader().LoadAssetAsync<TextAsset>("b", "nowhere");
    auto wrongKind = Loader().LoadAssetAsync<Template>("b", "note");
    ASSERT_TRUE(Await(missing) && Await(wrongKind));
    EXPECT_FALSE(missing->GetAsset());
    EXPECT_FALSE(wrongKind->GetAsset());
    // Finished operations leave the list although the test still holds pointers to them.
    EXPECT_TRUE(Loader().InProgressList().empty());
  }
  // Over HTTP the manifest and the bundle were each fetched once.
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(CountLines(LogType::Error), 0);
}

TEST_F(BundleLoaderTest, UnloadFreesOnlyThatBundlesOwnAssetsAndCopiesStay) {
  Publish(kBundle);
  ASSERT_TRUE(Init(folder.string()));
  auto op = Loader().LoadAssetAsync<Template>("b", "Thing");
  ASSERT_TRUE(Await(op));
  Ref<Template> t = op->GetAsset().As<Template>();
  ASSERT_TRUE(t);
  // The copy is made while the template is still loaded; its objects belong to the scene and not
  // to the bundle.
  Ref<SceneObject> copy(Instantiate(*t));
  ASSERT_TRUE(copy);
  Loader().Unload("b");
  engine.Step();
  EXPECT_FALSE(t);
  EXPECT_FALSE(Loader().IsLoaded("b"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetTransform().ChildCount(), 1);
  // A later load reads the bundle again.
  auto again = Loader().LoadAssetAsync<Template>("b", "Thing");
  // No second Initialize is needed, because the manifest outlasts the unloading of a bundle.
  ASSERT_TRUE(Await(again));
  EXPECT_TRUE(again->GetAsset());
}

TEST_F(BundleLoaderTest, NoOperationWithoutAManifestForAnUnlistedBundleOrARefusedSource) {
  Publish(kBundle);
  // The file is already on disk, but without a manifest there is nothing to check it against, so
  // no operation starts.
  EXPECT_FALSE(Loader().LoadAssetAsync<Template>("b", "Thing"));  // before any manifest
  ASSERT_TRUE(Init(folder.string()));
  EXPECT_FALSE(Loader().LoadAssetAsync<Template>("other", "Thing"));
  // In this table plain http passes for the loopback address and fails for a named host, while
  // https passes for a named host and fails when the host is absent.
  const std::pair<std::string, bool> sources[] = {
      {"", false},
      {"ftp://127.0.0.1/bundles", false},
      {"http://example.org/bundles", false},
      {"https://?x", false},
      {"https://cdn.example.org/bundles", true},
      {"http://127.0.0.1:18080/bundles", true},
      {"/some/folder", true},
  };
  for (const auto& [source, ok] : sources) {
    SCOPED_TRACE(source);
    EXPECT_EQ(BundleLoader::SourceAllowed(source), ok);
  }
  Loader().SetSource("http://example.org/bundles");
  // The refusal shows here, as a null operation, and not as an operation that ends with an error.
  EXPECT_FALSE(Loader().Initialize());
}

TEST_F(BundleLoaderTest, EveryFaultyDownloadEndsWithNothingAndOneErrorLine) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // A part of the expected message, looked for anywhere in the operation's error.
    std::string error;
    bool afterManifest = false;  // the manifest itself loads well
  };
  const std::string good(kBundle);
  // The false digest is 64 hex digits, so the manifest itself reads well and the fault appears
  // only when the bundle is checked. The 64-byte cap is set before the manifest is fetched, and
  // the manifest is longer than that, so the case also shows that the cap does not apply to it.
  const Case cases[] = {
      {"a size that differs from the manifest", [&] { Publish(good, good.size() + 1); },
       "bytes, the manifest says"},
      {"a digest that differs from the manifest", [&] { Publish(good, {}, std::string(64, 'a')); },
       "does not match the manifest's SHA-256"},
      {"a file over the cap stops at the cap", [&] { Loader().SetMaxBundleBytes(64); },
       "reply larger than 64 bytes"},
      {"an HTTP error status",
       [this] {
         server.SetMode(0, {backend::Mode::Status, 500});
       },
       "HTTP 500", true},
      {"a node that hangs past the time-out", [this] { server.SetMode(0, {backend::Mode::Hang}); },
       "the download of 'b' failed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes whatever the previous case changed: the node's mode, the cap, the loaded state and
    // the published files. Publish comes before arrange because some cases publish again over it.
    server.SetMode(0, {backend::Mode::Up});
    Loader().SetMaxBundleBytes(BundleLoader::kDefaultMaxBundleBytes);
    Loader().ClearAll();
    Publish(good);
    // Faults of the node must wait until the manifest is in, or Init would fail and the download
    // would never be tried. Faults in the manifest's content must be in place before it is read.
    if (!c.afterManifest) c.arrange();
    ASSERT_TRUE(Init(HttpRoot()));
    if (c.afterManifest) c.arrange();
    // Counted after Init, so the difference below covers the bundle's download alone.
    const int errors = CountLines(LogType::Error);
    auto op = Loader().LoadAssetAsync<Template>("b", "Thing");
    ASSERT_TRUE(op);
    EXPECT_FALSE(Loader().InProgressList().empty());
    ASSERT_TRUE(Await(op));
    EXPECT_FALSE(op->GetAsset());
    EXPECT_NE(op->Error().find(c.error), std::string::npos) << op->Error();
    EXPECT_EQ(CountLines(LogType::Error) - errors, 1);
    EXPECT_FALSE(Loader().IsLoaded("b"));  // nothing parsed
  }
  server.SetMode(0, {backend::Mode::Up});
}

TEST_F(BundleLoaderTest, AManifestThatDoesNotReadLeavesNoManifest) {
  // In order: no JSON, a list where an object belongs, a negative size, a fractional size, a
  // digest that is too short, and a bundle name that climbs out of the folder. Apart from the
  // short one, the digests are well formed, so that each entry has a single fault.
  const std::string bad[] = {
      "not json",
      R"({"bundles": []})",
      R"({"bundles": {"b": {"size": -1, "sha256": ")" + std::string(64, 'a') + R"("}}})",
      R"({"bundles": {"b": {"size": 1.5, "sha256": ")" + std::string(64, 'a') + R"("}}})",
      R"({"bundles": {"b": {"size": 1, "sha256": "abc"}}})",
      R"({"bundles": {"../b": {"size": 1, "sha256": ")" + std::string(64, 'a') + R"("}}})",
  };
  for (const std::string& manifest : bad) {
    SCOPED_TRACE(manifest);
    Write("manifest.json", manifest);
    const int errors = CountLines(LogType::Error);
    Loader().SetSource(HttpRoot());
    auto op = Loader().Initialize();
    // The source is allowed, so an operation does start, and the failure shows only once it is
    // done. Init is not used here because it reports success alone.
    ASSERT_TRUE(op && Await(op));
    EXPECT_FALSE(op->Error().empty());
    EXPECT_FALSE(Loader().HasManifest());
    EXPECT_EQ(CountLines(LogType::Error) - errors, 1);
  }
  // An unreachable source is a warning: every offline start meets it.
  server.SetMode(0, {backend::Mode::Status, 404});
  Loader().SetSource(HttpRoot());
  auto op = Loader().Initialize();
  ASSERT_TRUE(op && Await(op));
  EXPECT_FALSE(Loader().HasManifest());
  // The log is not cleared in this test, so a count of 1 also shows that none of the unreadable
  // manifests above gave this warning.
  EXPECT_EQ(CountLines(LogType::Warning, "BundleLoader: no manifest from"), 1);
}

}  // namespace
}  // namespace engine
