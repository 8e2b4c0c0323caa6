// A score row's picture, fed through the download's test stand-in: a PNG
// becomes the row's RGB565 texture, the refused and failed downloads write
// their line and keep the scene's picture, and a row that goes away in the
// middle leaves neither the transfer nor a texture behind. Without the
// stand-in the picture comes over real HTTP from a server on loopback.

#include "game/ui/lists/LeaderboardItem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/ui/lists/ImageDownload.h"
#include "tests/engine/EngineTest.h"
#include "tools/backend/Backend.h"

namespace {

using engine::LogType;

// A download the test finishes when it likes; it tells when it is released.
class HeldDownload : public ImageDownload {
 public:
  // The flag isn't owned and is written from the destructor, so it has to outlive the download.
  HeldDownload(bool* released) : released_(released) {}
  ~HeldDownload() override { *released_ = true; }
  bool IsDone() const override { return done; }
  std::string Error() const override { return error; }
  std::span<const uint8_t> Bytes() const override { return bytes; }

  // Public and mutable because the test goes on changing them through a raw pointer after the row
  // has taken ownership of the download.
  bool done = false;
  std::string error;
  std::vector<uint8_t> bytes;

 private:
  bool* released_;
};

// Goes through the engine's own encoder, so the row is given genuine PNG data of exactly the size
// asked for.
std::vector<uint8_t> Png(int width, int height, engine::Color colour) {
  engine::Texture image("image", width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, colour);
  return image.EncodeToPng();
}

// Its header is whole; its pixels are not.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
  // Cuts only when size is below the current length; a larger size would append zero bytes
  // instead. The one caller keeps 60 bytes: a PNG's signature and header chunk take the first 33,
  // so the dimensions can still be read while the image data breaks off.
  bytes.resize(size);
  return bytes;
}

class LeaderboardItemTest : public engine::testing::EngineTest {
 protected:
  LeaderboardItemTest() {
    ImageDownload::Start = [this](const std::string& url) {
      urls.push_back(url);
      auto download = std::make_unique<HeldDownload>(&released);
      // Reply and error are copied when the transfer starts, so a test has to set them before the
      // row fetches.
      download->bytes = reply;
      download->error = replyError;
      // Taken before ownership passes to the caller. It doesn't keep the download alive, so it
      // must not be followed once released has turned true.
      held = download.get();
      return download;
    };
    engine::SceneObject& o = engine.CreateObject("Score");
    row = &o.AddComponent<LeaderboardItem>();
    row->m_ProfilePicture =
        &engine.CreateObject("Picture", &o.GetTransform()).AddComponent<engine::UITexture>();
  }

  // Counts the textures made at run time, which is how the tests notice a leak: 2 while a picture
  // is being converted, 1 once it is shown, 0 after the row is disabled.
  size_t Textures() { return engine.Service<engine::RuntimeTextureStore>().Count(); }

  // Starts the row's fetch and lets the reply arrive.
  void Fetch(const std::string& url) {
    // The address is given before the first step, so it is already there when the row starts.
    row->InitAsScore("Kim", "1200", false, url);
    engine.Step();  // the row starts
    // Stays null when the address was refused, because Start is then not called; the steps below
    // still run so that the error line can be written.
    if (held) held->done = true;
    Steps(4);
  }

  int ErrorLines(const std::string& url) {
    // Matches only up to "error: ", so the tests fix the address and the number of lines but not
    // the wording of the reason.
    return CountLines(LogType::Info, "[UI] Error downloading image at url:" + url + "  error: ");
  }

  LeaderboardItem* row;
  std::vector<std::string> urls;
  std::vector<uint8_t> reply = Png(4, 2, engine::Color::Red());
  std::string replyError;
  HeldDownload* held = nullptr;
  bool released = false;
};

TEST_F(LeaderboardItemTest, APngBecomesTheRowsRgb565Picture) {
  const std::string url = "https://pictures.example/kim.png";
  Fetch(url);
  ASSERT_EQ(urls, std::vector<std::string>{url});
  engine::Ref<engine::Texture> shown = row->m_ProfilePicture->GetTexture();
  ASSERT_TRUE(shown);
  // The row keeps the very texture it shows, not a second copy, which is why the store's count
  // below is 1.
  EXPECT_TRUE(shown == engine::Ref<engine::Texture>(row->m_LoadedProfilePic));
  EXPECT_EQ(shown->Name(), "ProfilePic_" + url);
  EXPECT_EQ(row->m_LoadedProfilePic->Format(), engine::PixelFormat::RGB565);
  EXPECT_FALSE(row->m_LoadedProfilePic->HasMipmaps());
  EXPECT_EQ(shown->Width(), 4);
  EXPECT_EQ(shown->Height(), 2);
  // The far corner of the 4x2 image. Pure red has one channel full and the others empty, so it
  // survives the reduction to 5-6-5 bits and can be compared exactly.
  EXPECT_EQ(shown->GetPixel(3, 1), engine::Color::Red());
  EXPECT_EQ(Textures(), 1u) << "the temporary texture is gone";
  EXPECT_TRUE(released);
  EXPECT_EQ(ErrorLines(url), 0);

  row->Owner().SetActive(false);  // the disable step
  EXPECT_FALSE(row->m_ProfilePicture->GetTexture());
  EXPECT_FALSE(row->m_LoadedProfilePic);
  EXPECT_EQ(Textures(), 0u);
}

TEST_F(LeaderboardItemTest, RefusedAndFailedDownloadsKeepTheScenePictureAndLogTheirLine) {
  struct Case {
    const char* name;
    std::string url;
    std::vector<uint8_t> reply;
    std::string error;
    // Whether the address gets as far as starting a download; false means it is refused
    // beforehand.
    bool fetched;
  };
  const std::string https = "https://pictures.example/a.png";
  // The first three rows copy the fixture's valid PNG before the loop overwrites reply, so only
  // the address can make them fail. The two cap cases sit exactly one past their limit, one in
  // bytes and one in pixels of width.
  const Case cases[] = {
      {"plain http", "http://pictures.example/a.png", reply, "", false},
      {"another scheme", "file:///etc/passwd", reply, "", false},
      {"a blank inside", "https://pictures.example/a b.png", reply, "", false},
      {"network error", https, {}, "Cannot resolve host", true},
      {"reply over the byte cap", https,
       std::vector<uint8_t>(ImageDownload::kMaxReplyBytes + 1, 0x89), "", true},
      {"image over the size cap", https,
       Png(ImageDownload::kMaxImageSide + 1, 1, engine::Color::Red()), "", true},
      {"bytes that are no image", https, {'n', 'o', 't', ' ', 'p', 'n', 'g'}, "", true},
      {"a PNG cut short", https, Truncated(Png(64, 64, engine::Color::Red()), 60), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    urls.clear();
    // Must be cleared, since Fetch writes through it and the previous case's download is already
    // gone.
    held = nullptr;
    released = false;
    reply = c.reply;
    replyError = c.error;
    // The log isn't emptied between cases and five of them share one address, so each case checks
    // for one line more than before.
    const int before = ErrorLines(c.url);
    Fetch(c.url);
    EXPECT_EQ(urls.size(), c.fetched ? 1u : 0u);
    EXPECT_EQ(ErrorLines(c.url), before + 1);
    EXPECT_FALSE(row->m_ProfilePicture->GetTexture()) << "the scene's picture stays";
    EXPECT_EQ(Textures(), 0u);
    if (c.fetched) {
      // Asked only of fetched cases: a refused address never creates a download that could set the
      // flag.
      EXPECT_TRUE(released);
    }
    // A fresh row for the next case.
    engine.Destroy(row->Owner());
    engine::SceneObject& o = engine.CreateObject("Score");
    row = &o.AddComponent<LeaderboardItem>();
    row->m_ProfilePicture =
        &engine.CreateObject("Picture", &o.GetTransform()).AddComponent<engine::UITexture>();
  }
}

TEST_F(LeaderboardItemTest, OfflineTheDownloadAnswersANetworkError) {
  ImageDownload::Start = nullptr;
  const std::string url = "https://pictures.example/b.png";
  Fetch(url);
  EXPECT_EQ(ErrorLines(url), 1);
  EXPECT_FALSE(row->m_ProfilePicture->GetTexture());
}

TEST_F(LeaderboardItemTest, WithoutAStandInThePictureComesOverHttp) {
  ImageDownload::Start = nullptr;
  // The test server speaks plain http, which is refused unless this switch is on.
  ImageDownload::AllowLoopback = true;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pelk-pictures-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // 8x4 rather than the fixture's 4x2, so a width of 8 proves that the picture came from the
  // server.
  const std::vector<uint8_t> png = Png(8, 4, engine::Color(0, 1, 0, 1));
  std::ofstream(folder / "kim.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  backend::Options options;
  options.bundleFolder = folder.string();
  backend::Backend server(1, options);
  ASSERT_TRUE(server.Listening(0));

  const std::string url = "http://" + server.Address(0) + "/bundles/kim.png";
  const std::string missing = "http://" + server.Address(0) + "/bundles/nobody.png";
  row->InitAsScore("Kim", "1200", false, url);
  engine::SceneObject& o = engine.CreateObject("Nobody");
  auto& other = o.AddComponent<LeaderboardItem>();
  other.m_ProfilePicture =
      &engine.CreateObject("Picture", &o.GetTransform()).AddComponent<engine::UITexture>();
  other.InitAsScore("Nobody", "900", false, missing);
  // Real transfers take real time, so this steps until both rows have their outcome. 500 rounds of
  // 2 ms allow at least a second of waiting before the checks below fail.
  for (int i = 0; i < 500 && !(row->m_ProfilePicture->GetTexture() && ErrorLines(missing)); ++i) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(row->m_ProfilePicture->GetTexture());
  EXPECT_EQ(row->m_ProfilePicture->GetTexture()->Width(), 8);
  EXPECT_EQ(ErrorLines(url), 0);
  EXPECT_EQ(ErrorLines(missing), 1) << "a 404 is a failed download";
  EXPECT_FALSE(other.m_ProfilePicture->GetTexture());
  std::filesystem::remove_all(folder);
}

TEST_F(LeaderboardItemTest, LoopbackHttpIsAcceptedOnlyWhenAllowed) {
  EXPECT_FALSE(ImageDownload::IsAcceptableAddress("http://127.0.0.1:8080/a.png"));
  ImageDownload::AllowLoopback = true;
  EXPECT_TRUE(ImageDownload::IsAcceptableAddress("http://127.0.0.1:8080/a.png"));
  // The host merely begins with the loopback address, so a plain prefix comparison would wrongly
  // let it through.
  EXPECT_FALSE(ImageDownload::IsAcceptableAddress("http://127.0.0.1.example/a.png"));
  EXPECT_FALSE(ImageDownload::IsAcceptableAddress("https://"));
  Fetch("http://127.0.0.1:8080/a.png");
  EXPECT_TRUE(row->m_ProfilePicture->GetTexture());
}

TEST_F(LeaderboardItemTest, AHeadingFetchesNothingAndAScoreWaitsForItsAddress) {
  row->InitAsHeading("Friends");
  Steps(3);
  EXPECT_TRUE(urls.empty());
  EXPECT_FALSE(row->m_ProfilePicture->Owner().ActiveSelf());

  engine::SceneObject& o = engine.CreateObject("Later");
  auto& later = o.AddComponent<LeaderboardItem>();
  // With an empty address the row keeps waiting instead of logging a failure or asking for
  // nothing; setting m_ProfileURL later is enough to start the fetch on the next step.
  later.InitAsScore("Kim", "1200", true, "");
  Steps(3);
  EXPECT_TRUE(urls.empty());
  later.m_ProfileURL = "https://pictures.example/c.png";
  engine.Step();
  EXPECT_EQ(urls.size(), 1u);
}

TEST_F(LeaderboardItemTest, ARowThatGoesAwayMidDownloadLeavesNothingBehind) {
  // While the transfer runs.
  row->InitAsScore("Kim", "1200", false, "https://pictures.example/d.png");
  engine.Step();
  ASSERT_NE(held, nullptr);
  row->Owner().SetActive(false);
  // Checked without another step: disabling the row has to drop the transfer at once.
  EXPECT_TRUE(released);

  // Once the temporary texture and the picture exist.
  engine::SceneObject& o = engine.CreateObject("Second");
  auto& second = o.AddComponent<LeaderboardItem>();
  second.m_ProfilePicture =
      &engine.CreateObject("Picture", &o.GetTransform()).AddComponent<engine::UITexture>();
  // The first row's download has already set the flag, so without this reset the later check would
  // pass by itself.
  released = false;
  second.InitAsScore("Kim", "1200", false, "https://pictures.example/e.png");
  engine.Step();
  held->done = true;
  engine.Step();  // decoded: the temporary texture and the blank picture
  ASSERT_EQ(Textures(), 2u);
  o.SetActive(false);
  EXPECT_EQ(Textures(), 0u);
  EXPECT_TRUE(released);
  EXPECT_FALSE(second.m_LoadedProfilePic);
  // Further steps would bring out any work still pending on the disabled rows as a logged
  // exception.
  Steps(3);
  EXPECT_EQ(CountLines(LogType::Exception), 0);
}

}  // namespace
